// The delete operator's product-structure side: instances (given as such or
// as the last instance of a path) and references with their systems.
#include <memory>

#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

namespace {
constexpr const char* KELDeleteHolder = "KELZEBGeoDeleteExt";
}  // namespace

void KELZEBGeoDeleteExt::HoldSystem(KELZEBSystem* iSystem) {
  if (!iSystem || _SystemList.Locate(iSystem, 1)) return;
  iSystem->AddRef(KELDeleteHolder);
  _SystemList.Append(iSystem);
}

HRESULT KELZEBGeoDeleteExt::AddInstance(KELZEBInstance* iInstance) {
  KELZEBInstancePath* path = GetWorkInstancePath();
  // Only an instance of the reference the operator works in can go; one
  // that already left the structure has no owner and is refused too.
  if (!iInstance || !path || !iInstance->GetOwnerReference() ||
      path->GetLastReference() != iInstance->GetOwnerReference())
    return KELZEBSysUtilities::Failure(E_FAIL);
  HoldSystem(iInstance);
  return S_OK;
}

void KELZEBGeoDeleteExt::AddInstancePath(KELZEBInstancePath* iPath) {
  KELZEBInstance* instance = nullptr;
  if (!iPath || iPath->GetLastInstance(instance) != S_OK) return;
  AddInstance(instance);
}

void KELZEBGeoDeleteExt::AddReference(KELZEBReference* iReference) {
  if (!iReference) return;
  for (int i = 1; i <= iReference->GetNbSystems(); ++i) {
    KELZEBSystem* system = iReference->GetSystem(i);
    if (!system) continue;
    if (system->IsA(ZEBBodyType)) {
      KELZEBBody* body = static_cast<KELZEBBody*>(system);
      if (_BodyList.Locate(body, 1)) continue;
      body->AddRef(KELDeleteHolder);
      _BodyList.Append(body);
      continue;
    }
    // Not a body: it goes with the reference rather than as a body.
    KELPYLNULL();
    HoldSystem(system);
  }
  HoldSystem(iReference);
}

int KELZEBGeoDeleteExt::DeleteSystems() {
  KELListPtrKELZEBSystem systems;
  for (int i = 1; i <= _SystemList.Size(); ++i)
    if (_SystemList[i]) systems.Append(_SystemList[i]);
  if (systems.Size() == 0) return 0;
  std::unique_ptr<KELZEBDelete> remover(KELZEBDelete::Create(GetZEBGeoContainer()));
  if (!remover) return KELPYLNULL(), 1;
  remover->SetZEBLog(GetLog());
  for (int i = 1; i <= systems.Size(); ++i) remover->AddSystem(systems[i], 1);
  if (remover->Run() != S_OK) return 1;
  for (int i = 1; i <= _SystemList.Size(); ++i) {
    if (!_SystemList[i]) continue;
    _SystemList[i]->Release(KELDeleteHolder);
    _SystemList[i] = nullptr;
  }
  _SystemList.RemoveNulls();
  _Changed = true;
  return 0;
}

// ---- facade ----

HRESULT KELZEBGeoDelete::AddInstance(KELZEBInstance* iInstance) { return GetDeleteExt()->AddInstance(iInstance); }
void KELZEBGeoDelete::AddInstancePath(KELZEBInstancePath* iPath) { GetDeleteExt()->AddInstancePath(iPath); }
void KELZEBGeoDelete::AddReference(KELZEBReference* iReference) { GetDeleteExt()->AddReference(iReference); }
