/*
 * Dissolves one reference: the systems under it are duplicated into the owner of each of its
 * instances, then the reference is deleted. The setters take an instance path or a reference, each
 * once, and the run works on the reference that either of them stored. For each instance the run
 * drives a nested edit-in-place operator and gathers its duplicates in a list that the caller
 * reads afterwards. The delete comes last, because the walk over the instances and the duplication
 * both need the reference alive. The facade class forwards to the extension, which holds the
 * state.
 */
#include "KELZEBGeoExplode.h"

#include <memory>

#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoEditInPlace.h"
#include "KELZEBGeoInstancePathRecord.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

namespace {

constexpr int KELExplodeFailed = 1;

// Gives back the counted reference a cloned or created path comes with. unique_ptr does not call
// its deleter on null, so no test is needed here.
struct KELPathRelease {
  void operator()(KELZEBInstancePath* iPath) const { iPath->Release(); }
};
using KELHeldPath = std::unique_ptr<KELZEBInstancePath, KELPathRelease>;

HRESULT KELRefused() { return KELZEBSysUtilities::Failure(E_FAIL); }

}  // namespace

KELZEBGeoExplodeExt::KELZEBGeoExplodeExt(KELTopData* iTopData) : KELZEBGeoStructureOperatorExt(iTopData) {}

KELZEBGeoExplodeExt::~KELZEBGeoExplodeExt() {
  _ResultingSystems.RemoveAll(KELCollec::KeepAllocation);
  if (_InstancePath) _InstancePath->Release();
  _InstancePath = nullptr;
}

const char* KELZEBGeoExplodeExt::GetOperatorId() { return KELZEBGeoExplode::GetDefaultOperatorId()->CastToCharPtr(); }

HRESULT KELZEBGeoExplodeExt::SetInstancePath(KELZEBInstancePath* iPath) {
  if (_InstancePath) return KELRefused();
  if (!iPath) return S_OK;
  iPath->AddRef();
  // The path is kept, with its own reference counted, before the lookup below can fail; the
  // destructor gives that count back in either case.
  _InstancePath = iPath;
  KELZEBInstance* last = nullptr;
  const HRESULT found = iPath->GetLastInstance(last);
  KELZEBReference* reference = found == S_OK && last ? last->GetZEBReference() : nullptr;
  if (!reference) return KELZEBSysUtilities::Failure(found);
  return SetReference(reference);
}

HRESULT KELZEBGeoExplodeExt::SetReference(KELZEBReference* iReference) {
  if (!iReference || _Reference) return KELRefused();
  _Reference = iReference;
  return S_OK;
}

HRESULT KELZEBGeoExplodeExt::SetUnfoldedComponent(KELZEBComponent* iComponent) {
  if (!iComponent || _UnfoldedComponent) return KELRefused();
  _UnfoldedComponent = iComponent;
  return S_OK;
}

// Appends to the caller's list without emptying it first. The lists count from 1.
HRESULT KELZEBGeoExplodeExt::GetResultingSystems(KELListPtrKELZEBSystem* oList) const {
  if (!oList) return KELRefused();
  for (int i = 1; i <= _ResultingSystems.Size(); ++i) oList->Append(_ResultingSystems[i]);
  return S_OK;
}

void KELZEBGeoExplodeExt::WriteInput(KELPYLStream& ioStream) {
  if (!GetWorkInstancePath()) return;
  KELZEBGeoStream geoStream(&ioStream);
  WriteStructureAndTopData(ioStream, geoStream);
  KELWriteInstancePathTail(_InstancePath, geoStream);
}

int KELZEBGeoExplodeExt::RunOperator() {
  if (!_Reference) return KELPYLNULL(), KELExplodeFailed;
  KELZEBLog* log = InitializeLog();
  if (!log) return KELPYLNULL(), KELExplodeFailed;
  // A reference the structure holds inside an instance is not a user's to
  // dissolve.
  if (KELZEBComponent* owner = _Reference->GetOwnerComponent(); owner && owner->IsA(ZEBInstanceType))
    return KELPYLNULL(), KELExplodeFailed;
  // The level the path's last instance is placed in: the run's own, the
  // work path stays the one the operator was made on.
  KELZEBInstancePath* clone = nullptr;
  if (KELZEBSysUtilities::CloneInstancePath(_InstancePath, clone) != S_OK) return KELPYLNULL(), KELExplodeFailed;
  // From here each early return gives the clone back.
  KELHeldPath parent(clone);
  if (parent->RemoveLastInstance() != S_OK) return KELPYLNULL(), KELExplodeFailed;
  KELZEBPSContainer* structure = parent->GetPSContainer();
  KELTopData topData;
  topData = GetTopData();
  KELZEBInstance* first = _Reference->GetAccessInstance();
  if (!first || !structure) return KELPYLNULL(), KELExplodeFailed;

  bool stopped = false;
  for (KELZEBInstance* instance = first; instance && !stopped; instance = instance->GetNextZEBInstance(first)) {
    KELZEBReference* owner = instance->GetOwnerReference();
    // The path leads to the reference that owns the instance; an owner without an access instance
    // leaves it empty. A null owner gives a null path, which stops the loop like a failed
    // creation.
    KELHeldPath ownerPath(owner ? KELZEBInstancePath::Create(structure) : nullptr);
    stopped = !ownerPath;
    if (stopped) break;
    if (KELZEBInstance* access = owner->GetAccessInstance()) stopped = ownerPath->AddInstance(access) != S_OK;
    // The variable still holds a pointer that another holder owns or has released. When the next
    // line skips or fails the cloning, a stale value would be released twice.
    clone = nullptr;
    stopped = stopped || KELZEBSysUtilities::CloneInstancePath(ownerPath.get(), clone) != S_OK;
    KELHeldPath instancePath(clone);
    stopped = stopped || instancePath->AddInstance(instance) != S_OK;
    if (stopped) break;
    // Declared after both paths, so it is destroyed before them at the end of each turn.
    std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(ownerPath.get(), &topData));
    stopped = !edit;
    if (stopped) break;
    edit->SetLog(log);
    stopped = edit->SetInstancePath(instancePath.get()) != S_OK || KELZEBGeoOperatorExt::RunNoThrow(edit.get()) != S_OK;
    if (stopped) break;
    KELListPtrKELZEBSystem duplicates;
    edit->GetDuplicatedSystemList(duplicates);
    // With three instances and a failure on the second, the list holds the duplicates of the first
    // and the delete below is not reached.
    for (int i = 1; i <= duplicates.Size(); ++i) _ResultingSystems.Append(duplicates[i]);
  }
  // The duplicates made before a stop stay, listed; the reference too.
  if (stopped) return KELPYLNULL(), KELExplodeFailed;
  std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(parent.get(), &topData));
  if (!remover) return KELPYLNULL(), KELExplodeFailed;
  remover->SetLog(log);
  remover->AddReference(_Reference);
  if (KELZEBGeoOperatorExt::RunNoThrow(remover.get()) != S_OK) return KELPYLNULL(), KELExplodeFailed;
  // The pointer would dangle after the delete. Cleared, it makes another run fail at its first
  // test until a new reference is set.
  _Reference = nullptr;
  return 0;
}

// ---- facade ----

KELZEBGeoExplode* KELZEBGeoExplode::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoExplode, KELZEBGeoExplodeExt>(iPath, iTopData);
}

const KELString* KELZEBGeoExplode::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoExplode");
  return &id;
}

HRESULT KELZEBGeoExplode::SetInstancePath(KELZEBInstancePath* iPath) { return GetExplodeExt()->SetInstancePath(iPath); }
HRESULT KELZEBGeoExplode::SetReference(KELZEBReference* iReference) { return GetExplodeExt()->SetReference(iReference); }
HRESULT KELZEBGeoExplode::SetUnfoldedComponent(KELZEBComponent* iComponent) {
  return GetExplodeExt()->SetUnfoldedComponent(iComponent);
}
HRESULT KELZEBGeoExplode::GetResultingSystems(KELListPtrKELZEBSystem* oList) {
  return GetExplodeExt()->GetResultingSystems(oList);
}

extern "C" KELZEBGeoExplode* KELLoadKELZEBGeoExplode(KELPYLStream& ioStream, short, short) {
  return KELLoadOnInstancePath<KELZEBGeoExplode>(ioStream);
}
