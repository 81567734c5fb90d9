#include "KELZEBGeoIsolate.h"

#include <memory>
#include <vector>

#include "KELError.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBContainer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoInstancePathRecord.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

namespace {

constexpr int KELIsolateFailed = 1;

// The new reference and its container until the isolation is made: a
// failure anywhere takes them out of the structure again, with the copies
// they hold, and hands their tags back.
class KELNewReference {
 public:
  explicit KELNewReference(KELZEBPSContainer* iStructure)
      : _Structure(iStructure), _Tags(iStructure->GetTagCounter()), _Reference(KELZEBReference::Create(iStructure)) {
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(_Reference);
    if (!container) return;
    _Reference->SetDataContainer(container);
    _Container = container;
    container->Release();
  }
  ~KELNewReference() {
    if (!_Kept) {
      _Structure->RemoveSystem(_Reference);
      _Structure->SetTagCounter(_Tags);
    }
    _Reference->Release();
  }
  KELNewReference(const KELNewReference&) = delete;
  KELNewReference& operator=(const KELNewReference&) = delete;

  KELZEBReference* GetReference() const { return _Reference; }
  KELZEBGeoContainer* GetContainer() const { return _Container; }
  void Keep() { _Kept = true; }

 private:
  KELZEBPSContainer* _Structure;
  int _Tags;
  KELZEBReference* _Reference;              // one reference held
  KELZEBGeoContainer* _Container = nullptr;  // the reference holds it
  bool _Kept = false;
};

}  // namespace

KELZEBGeoIsolateExt::KELZEBGeoIsolateExt(KELTopData* iTopData) : KELZEBGeoStructureOperatorExt(iTopData) {}

KELZEBGeoIsolateExt::~KELZEBGeoIsolateExt() {
  _Instance = nullptr;
  if (_InstancePath) _InstancePath->Release();
  _InstancePath = nullptr;
}

const char* KELZEBGeoIsolateExt::GetOperatorId() { return KELZEBGeoIsolate::GetDefaultOperatorId()->CastToCharPtr(); }

HRESULT KELZEBGeoIsolateExt::SetInstancePath(KELZEBInstancePath* iPath) {
  if (!iPath) return S_OK;
  iPath->AddRef();
  if (_InstancePath) _InstancePath->Release();
  _InstancePath = iPath;
  KELZEBInstance* instance = nullptr;
  const HRESULT found = iPath->GetLastInstance(instance);
  if (found == S_OK && instance) {
    _Instance = instance;
    return S_OK;
  }
  return KELZEBSysUtilities::Failure(found);
}

void KELZEBGeoIsolateExt::WriteInput(KELPYLStream& ioStream) {
  if (!GetWorkInstancePath()) return;
  KELZEBGeoStream geoStream(&ioStream);
  WriteStructureAndTopData(ioStream, geoStream);
  KELWriteInstancePathTail(_InstancePath, geoStream);
}

int KELZEBGeoIsolateExt::RunOperator() {
  if (!_Instance || !_InstancePath) return KELPYLNULL(), KELIsolateFailed;
  KELZEBLog* log = InitializeLog();
  if (!log) return KELPYLNULL(), KELIsolateFailed;
  KELZEBPSContainer* structure = _InstancePath->GetPSContainer();
  KELZEBReference* old = _Instance->GetZEBReference();
  if (!GetWorkInstancePath() || !GetZEBGeoContainer() || !structure || !old || !old->GetDataContainer())
    return KELPYLNULL(), KELIsolateFailed;
  KELTopData topData;
  topData = GetTopData();
  old->AddRef();
  std::unique_ptr<KELZEBReference, void (*)(KELZEBReference*)> heldOld(old, [](KELZEBReference* iReference) {
    iReference->Release();
  });

  // Another instance of the old reference keeps it; the first of its chain
  // may be the isolated instance itself.
  KELZEBInstance* source = old->GetAccessInstance();
  if (source == _Instance) source = _Instance->GetNextZEBInstance(_Instance);
  const bool alone = source == nullptr;
  auto* models = static_cast<KELZEBGeoContainer*>(old->GetDataContainer());
  if (!models->IsA(ZEBGeoContainerType)) return KELPYLNULL(), KELIsolateFailed;

  KELNewReference made(structure);
  if (!made.GetContainer()) return KELPYLNULL(), KELIsolateFailed;
  // The copies log here: what a failed isolation made never reaches the
  // operator's log.
  std::unique_ptr<KELZEBLog> copyLog(KELZEBLog::Create(made.GetContainer()));
  for (int i = 1; i <= models->GetNbSystems(); ++i) {
    KELZEBSystem* system = models->GetSystem(i);
    // Only bodies and meshes have a shape to copy; anything else leaves the
    // isolation incomplete.
    if (!system || (system->GetType() != ZEBBodyType && system->GetType() != ZEBGeoMeshType))
      return KELPYLNULL(), KELIsolateFailed;
    // From the old model into the new one, both in the reference's frame:
    // the instance's path reaches the new model only once the instance has
    // moved, and a copy on a path would list its result in the path's
    // reference.
    std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(models, &topData));
    if (!copy) return KELPYLNULL(), KELIsolateFailed;
    copy->SetLog(copyLog.get());
    copy->SetTargetContainer(made.GetContainer());
    copy->AddSystemToCopy(system);
    if (KELZEBGeoOperatorExt::RunNoThrow(copy.get()) != S_OK || copy->GetNbResultingSystems() != 1 ||
        !copy->GetResultingSystem(1))
      return KELPYLNULL(), KELIsolateFailed;
  }
  if (_Instance->AddToSystemChain(made.GetReference()) != 0) return KELPYLNULL(), KELIsolateFailed;
  made.Keep();
  log->LogNewObject(made.GetReference(), nullptr, 0);
  KELZEBLog::Merge(log, copyLog.get(), false);
  if (alone) KELPYLNULL();
  return 0;
}

// ---- facade ----

KELZEBGeoIsolate* KELZEBGeoIsolate::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoIsolate, KELZEBGeoIsolateExt>(iPath, iTopData);
}

const KELString* KELZEBGeoIsolate::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoIsolate");
  return &id;
}

HRESULT KELZEBGeoIsolate::SetInstancePath(KELZEBInstancePath* iPath) { return GetIsolateExt()->SetInstancePath(iPath); }

extern "C" KELZEBGeoIsolate* KELLoadKELZEBGeoIsolate(KELPYLStream& ioStream, short, short) {
  return KELLoadOnInstancePath<KELZEBGeoIsolate>(ioStream);
}
