/*
 * Ties an operator to its implementation object, runs it, takes over the body it produced and
 * completes that body when the freeze mode asks for it. The implementation holds a pointer back to
 * the operator, set by the constructor and cleared by the destructor. The static cleaning calls
 * all end in the factory's RemoveUnusedNewerThan and differ only in the starting tag and in
 * whether explicit objects go too.
 */
#include "KELTopOperator.h"

#include "KELBody.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELPYLOutput.h"

namespace {
// Mark 0: every object has a greater tag.
constexpr int KELAllObjects = 0;
constexpr int KELFreezeResult = 1;

int KELCleanAfter(KELIPYLObject* iMarker, bool iAlsoExplicit) {
  if (!iMarker || !iMarker->GetFactory()) return 0;
  return iMarker->GetFactory()->RemoveUnusedNewerThan(iMarker->GetPersistentTag(), iAlsoExplicit);
}
}  // namespace

const KELMetaClass* KELTopOperator::MetaObject() {
  static const KELMetaClass meta("KELTopOperator", KELPYLOperator::MetaObject(), "KELTopologicalObjects");
  return &meta;
}

const KELMetaClass* KELTopOperator::GetMetaObject() const { return MetaObject(); }

KELTopOperator::KELTopOperator(KELGeoFactory* iFactory, KELTopData* iTopData, int iFreezeMode,
                               KELExtTopOperator* iExtensible)
    : KELPYLOperator(iExtensible),
      _Factory(iFactory),
      _TopData(iTopData ? *iTopData : KELTopData()),
      _FreezeMode(iFreezeMode),
      _Result(nullptr) {
  if (iExtensible) {
    iExtensible->_TopOperator = this;
    if (!iExtensible->GetInputFactory()) iExtensible->SetFactory(iFactory);
    // The implementation receives the address of this operator's own copy, so that pointer is good
    // only while the operator lives. A factory already set on the implementation is kept.
    iExtensible->SetTopData(&_TopData);
  }
}

KELTopOperator::~KELTopOperator() {
  // An implementation that outlives the operator must not keep a pointer to it.
  if (KELExtTopOperator* ext = GetTopExtensible()) ext->_TopOperator = nullptr;
}

KELExtTopOperator* KELTopOperator::GetTopExtensible(bool iRequired) const {
  KELExtTopOperator* ext = dynamic_cast<KELExtTopOperator*>(GetExtensible());
  // The cast also gives null for an implementation of another kind, so that case raises the error
  // too.
  if (!ext && iRequired) KELThrow(KELTopOpIntError("KELTopologicalOperators", "TopOpIntBadTopology", 15));
  return ext;
}

int KELTopOperator::Run() {
  KELExtTopOperator* top = GetTopExtensible();
  const int result = RunOperator();
  // The library's own operators are not the modeller's: the seam counts
  // only what they call, and fails them once their work is done, so that
  // what they made must be cleaned up.
  const bool library = top && (top->GetFlags() & KELLibraryOperatorFlag) != 0;
  // This leaves before the result is taken over, so _Result keeps its earlier value and nothing is
  // frozen.
  if (!library && KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return 1;
  KELExtTopOperator* ext = GetTopExtensible();
  // A null result from the implementation leaves a body given through SetResult in place. The
  // result is taken whatever code the run returned; only the freezing below needs 0.
  if (ext && ext->GetResult()) _Result = ext->GetResult();
  if (result == 0 && _Result && _FreezeMode == KELFreezeResult && !_Result->IsCompleted()) _Result->Completed();
  return result;
}

int KELTopOperator::ValidateTopOutput(KELTopCheckJournal*, KELPYLOutput&) { return 1; }

void KELTopOperator::Dump(KELPYLOutput& ioOutput) {
  ioOutput << GetMetaObject()->ClassName() << " Result= " << (_Result ? _Result->GetPersistentTag() : 0) << "\n";
  if (KELExtTopOperator* ext = GetTopExtensible()) ext->Dump(ioOutput);
}

int KELTopOperator::CleanNewerUnused(KELGeoFactory* iFactory) {
  return iFactory ? iFactory->RemoveUnusedNewerThan(KELAllObjects, false) : 0;
}

int KELTopOperator::CleanAnyNewerUnused(KELGeoFactory* iFactory) {
  return iFactory ? iFactory->RemoveUnusedNewerThan(KELAllObjects, true) : 0;
}

int KELTopOperator::CleanNewerUnused(KELIPYLObject* iMarker) { return KELCleanAfter(iMarker, false); }

int KELTopOperator::CleanAnyNewerUnused(KELIPYLObject* iMarker) { return KELCleanAfter(iMarker, true); }
