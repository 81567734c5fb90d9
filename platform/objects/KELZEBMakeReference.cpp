/*
 * Moves a group of representation systems and instances out of their place in the product
 * structure into a newly made reference, and puts one instance of that reference under the path's
 * last reference. Systems are gathered first; Run then checks the whole selection before it
 * changes anything, moves the data container and the instances, and remembers the former owner and
 * the moved instances. TakeBack uses that memory to reverse the last run, and clears it so that a
 * second call fails.
 */
#include "KELZEBMakeReference.h"

#include <algorithm>

#include "KELFailureSeam.h"
#include "KELZEBContainer.h"
#include "KELZEBHeldOnce.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSystem.h"

HRESULT KELZEBMakeReference::Create(KELZEBInstancePath* iWorkPath, KELZEBMakeReference*& oOperator) {
  oOperator = nullptr;
  if (!iWorkPath || !iWorkPath->GetPSContainer()) return E_POINTER;
  oOperator = new KELZEBMakeReference();
  oOperator->_Path = iWorkPath;
  iWorkPath->AddRef();
  return S_OK;
}

// The path is released last and without a test, because Create is the one place that makes an
// operator and it sets the path at once.
KELZEBMakeReference::~KELZEBMakeReference() {
  if (_Instance) _Instance->Release();
  if (_Result) _Result->Release();
  for (auto it = _Systems.rbegin(); it != _Systems.rend(); ++it) (*it)->Release();
  _Path->Release();
}

HRESULT KELZEBMakeReference::AddSystem(KELZEBSystem* iSystem) {
  if (!iSystem) return E_POINTER;
  if (!iSystem->IsA(ZEBRepType) && !iSystem->IsA(ZEBInstanceType)) return E_INVALIDARG;
  KELZEBAddHeldOnce(_Systems, iSystem);
  return S_OK;
}

HRESULT KELZEBMakeReference::RemoveSystem(KELZEBSystem* iSystem) {
  auto listed = std::find(_Systems.begin(), _Systems.end(), iSystem);
  if (!iSystem || listed == _Systems.end()) return E_INVALIDARG;
  // The entry leaves the list before the reference is given back, since that release may be the
  // last one and destroy the system.
  _Systems.erase(listed);
  iSystem->Release();
  return S_OK;
}

// A true answer with a null container means that only instances were gathered, which is a valid
// selection. On false the output may already hold a container and must not be used.
bool KELZEBMakeReference::GetRepContainer(KELZEBContainer*& oContainer) const {
  oContainer = nullptr;
  int reps = 0;
  for (KELZEBSystem* system : _Systems) {
    if (!system->IsA(ZEBRepType)) continue;
    // A system of a component would leave its component behind.
    KELZEBContainer* container = system->GetOwnerComponent() ? nullptr : system->GetContainer();
    if (!container || (oContainer && container != oContainer)) return false;
    if (container->GetNbSystems() == 0) return false;
    bool listed = false;
    // The system must really be found in the container it names, because the container moves as a
    // whole and takes along only what it lists.
    for (int i = 1; i <= container->GetNbSystems() && !listed; ++i) listed = container->GetSystem(i) == system;
    if (!listed) return false;
    oContainer = container;
    ++reps;
  }
  if (!oContainer) return true;
  KELZEBReference* owner = oContainer->GetReference();
  // A reference's model moves whole or not at all; the root keeps its own.
  return !owner || (!owner->IsRootReference() && owner->GetNbGeoReps() == reps);
}

HRESULT KELZEBMakeReference::Run() {
  if (KEL_SEAM_FAILS(KELSeamPoint::ObjectEdit)) return E_FAIL;
  KELZEBPSContainer* ps = _Path->GetPSContainer();
  KELZEBReference* last = _Path->GetLastReference();
  KELZEBContainer* container = nullptr;
  if (_Systems.empty() || !ps || !last || !GetRepContainer(container)) return E_INVALIDARG;
  for (KELZEBSystem* system : _Systems)
    if (system->IsA(ZEBInstanceType) && static_cast<KELZEBInstance*>(system)->GetOwnerReference() != last)
      return E_INVALIDARG;
  KELZEBReference* owner = container ? container->GetReference() : nullptr;
  // The replacement container is made before the new reference, so that a failure here can still
  // return with the structure unchanged.
  KELZEBContainer* emptied = owner ? container->CreateNewContainerOfSameType(owner) : nullptr;
  if (owner && !emptied) return E_INVALIDARG;
  KELZEBReference* made = KELZEBReference::Create(ps);
  if (container) {
    if (owner) {
      // The container stays alive while it changes hands.
      container->AddRef();
      // Without the extra reference taken just before, the owner letting go of the container could
      // destroy it before the new reference takes it.
      owner->SetDataContainer(emptied);
      emptied->Release();
    }
    made->SetDataContainer(container);
    if (owner) container->Release();
    for (KELZEBSystem* system : _Systems)
      if (system->IsA(ZEBRepType)) made->AddSystem(system, 0);
  }
  for (KELZEBSystem* system : _Systems)
    if (system->IsA(ZEBInstanceType)) static_cast<KELZEBInstance*>(system)->SetParentReference(made);
  // The gathered instances already hang under the new reference at this point, so the new instance
  // stands in for them under the path's last reference.
  KELZEBInstance* instance = KELZEBInstance::Create(ps, made, last);
  if (KELZEBLog* log = GetZEBLog()) {
    log->LogNewObject(made, nullptr, 0);
    if (instance) log->LogNewObject(instance, nullptr, 0);
  }
  // Results of an earlier run are let go only now, after success; a refused run leaves them, and
  // the ability to take them back, intact.
  if (_Instance) _Instance->Release();
  if (_Result) _Result->Release();
  _Result = made;
  _Instance = instance;
  _Owner = owner;
  _Moved.clear();
  for (KELZEBSystem* system : _Systems)
    if (system->IsA(ZEBInstanceType)) _Moved.push_back(static_cast<KELZEBInstance*>(system));
  return S_OK;
}

HRESULT KELZEBMakeReference::TakeBack() {
  if (!_Result) return E_FAIL;
  KELZEBReference* last = _Path->GetLastReference();
  // The instances go home before the new reference leaves the structure, otherwise they would
  // leave with it.
  for (KELZEBInstance* instance : _Moved) instance->SetParentReference(last);
  _Moved.clear();
  KELZEBLog* log = GetZEBLog();
  if (_Instance) {
    if (log) log->LogReleasedObject(_Instance, nullptr, 0);
    _Instance->RemoveFromSystemChain();
    _Instance->Release();
    _Instance = nullptr;
  }
  KELZEBContainer* container = _Result->GetDataContainer();
  // Keeps the container alive between leaving the new reference and returning to its former owner.
  // When it had no owner, it is just detached and this reference dropped.
  if (container) container->AddRef();
  _Result->SetDataContainer(nullptr);
  if (_Owner && container) _Owner->SetDataContainer(container);
  if (container) container->Release();
  _Owner = nullptr;
  if (log) log->LogReleasedObject(_Result, nullptr, 0);
  _Result->RemoveFromSystemChain();
  _Result->Release();
  _Result = nullptr;
  return S_OK;
}
