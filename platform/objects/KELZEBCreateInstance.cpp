/*
 * Places a new instance of one reference inside another within the same product structure. The
 * setters only gather inputs, each held by one reference; Run works out a missing target from the
 * path, checks that the placement keeps the structure free of cycles, then has the instance made,
 * placed and logged. The setters may be called in any order before Run, and the result stays held
 * until the next success or the operator's death.
 */
#include "KELZEBCreateInstance.h"

#include <vector>

#include "KELFailureSeam.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

namespace {
template <class T>
void KELHold(T*& ioField, T* iObject) {
  // The new object is referenced before the old one is released, so setting the same object again
  // cannot drop its last reference in between.
  if (iObject) iObject->AddRef();
  if (ioField) ioField->Release();
  ioField = iObject;
}
}  // namespace

HRESULT KELZEBCreateInstance::Create(KELZEBCreateInstance*& oOperator) {
  oOperator = new KELZEBCreateInstance();
  return S_OK;
}

KELZEBCreateInstance::~KELZEBCreateInstance() {
  KELHold(_Result, static_cast<KELZEBInstance*>(nullptr));
  KELHold(_Target, static_cast<KELZEBReference*>(nullptr));
  KELHold(_Reference, static_cast<KELZEBReference*>(nullptr));
  KELHold(_Path, static_cast<KELZEBInstancePath*>(nullptr));
}

HRESULT KELZEBCreateInstance::SetReferenceToInstanciate(KELZEBInstancePath* iPath) {
  if (!iPath) return E_POINTER;
  KELHold(_Path, iPath);
  // The reference is taken now: instances added to the path later do not change it, whereas Run
  // reads the path's last instance afresh.
  KELHold(_Reference, iPath->GetLastReference());
  return S_OK;
}

HRESULT KELZEBCreateInstance::SetReferenceToInstanciate(KELZEBReference* iReference) {
  if (!iReference) return E_POINTER;
  KELHold(_Path, static_cast<KELZEBInstancePath*>(nullptr));
  KELHold(_Reference, iReference);
  return S_OK;
}

HRESULT KELZEBCreateInstance::SetTargetReference(KELZEBReference* iReference) {
  if (!iReference) return E_POINTER;
  KELHold(_Target, iReference);
  return S_OK;
}

HRESULT KELZEBCreateInstance::SetTransformation(const KELMathTransformation& iTransformation) {
  _Transformation = iTransformation;
  return S_OK;
}

// Walks down from iOuter through the instances placed in it. If A holds an instance of B and B one
// of C, IsInside(C, A) tries C against A, then B, then C, and answers true. The recursion needs a
// structure without cycles, which is what Run's test protects.
bool KELZEBCreateInstance::IsInside(KELZEBReference* iInner, KELZEBReference* iOuter) {
  if (iInner == iOuter) return true;
  KELZEBPSContainer* ps = iOuter->GetPSContainer();
  if (!ps) return false;
  std::vector<KELZEBInstance*> placed;
  ps->GetInstances(iOuter, true, placed);
  for (KELZEBInstance* instance : placed)
    if (IsInside(iInner, instance->GetZEBReference())) return true;
  return false;
}

HRESULT KELZEBCreateInstance::Run() {
  // A run that did nothing answers so, not a failure of its own.
  if (KEL_SEAM_FAILS(KELSeamPoint::ObjectEdit)) return S_FALSE;
  KELZEBPSContainer* ps = _Reference ? _Reference->GetPSContainer() : nullptr;
  // Without a target the new instance goes beside the one the path ends at.
  KELZEBInstance* beside = nullptr;
  if (!_Target && _Path && _Path->GetLastInstance(beside) == S_OK && beside) KELHold(_Target, beside->GetOwnerReference());
  // The root may serve as target without being listed. IsInside comes last because it follows
  // iOuter's structure, which the earlier tests have shown to exist.
  if (!ps || !_Target || _Target->GetPSContainer() != ps || !ps->IsListed(_Reference) ||
      (!ps->IsListed(_Target) && !_Target->IsRootReference()) || IsInside(_Target, _Reference))
    return E_INVALIDARG;
  KELZEBInstance* instance = KELZEBInstance::Create(ps, _Reference, _Target);
  if (!instance) return E_INVALIDARG;
  // The placement is set before logging, so the log receives an instance already in position.
  instance->SetTransformation(_Transformation);
  if (KELZEBLog* log = GetZEBLog()) log->LogNewObject(instance, nullptr, 0);
  if (_Result) _Result->Release();
  _Result = instance;  // the creation's reference
  return S_OK;
}
