/*
 * Forwards a modeller run to the held implementation: Run goes through the virtual RunOperator,
 * which a derived class can replace.
 */
#include "KELPYLOperator.h"

#include "KELError.h"
#include "KELExtGeoOperator.h"

const KELMetaClass* KELPYLOperator::MetaObject() {
  static const KELMetaClass meta("KELPYLOperator", nullptr, "KELGeometricObjects");
  return &meta;
}

const KELMetaClass* KELPYLOperator::GetMetaObject() const { return MetaObject(); }

KELPYLOperator::KELPYLOperator(KELExtGeoOperator* iExtensible) : _Extensible(iExtensible) {
  // Paired with the Release in the destructor; copying is deleted, so this reference is dropped
  // once.
  if (_Extensible) _Extensible->AddRef();
}

KELPYLOperator::~KELPYLOperator() {
  if (_Extensible) _Extensible->Release();
}

KELExtGeoOperator* KELPYLOperator::RequireExtensible() const {
  if (!_Extensible) KELThrow(KELTopOpIntError("KELTopologicalOperators", "TopOpIntBadTopology", 15));
  return _Extensible;
}

int KELPYLOperator::Run() { return RunOperator(); }

// A null implementation passes the constructor and throws here.
int KELPYLOperator::RunOperator() { return RequireExtensible()->RunOperator(); }

void KELPYLOperator::WriteOutput(KELPYLStream&) {}

int KELPYLOperator::ValidateOutput(KELPYLStream&, KELPYLOutput&, int) { return 1; }
