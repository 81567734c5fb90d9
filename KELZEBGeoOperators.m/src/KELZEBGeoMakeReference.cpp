#include "KELZEBGeoMakeReference.h"

#include <memory>

#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELUnicodeString.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoRep.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBMakeReference.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

namespace {
// More systems or paths than this are no record of a reference making.
constexpr int KELMaxRecordedSystems = 1 << 16;

// A nested operator's own configuration, released with it.
struct KELNestedData {
  KELNestedData() : Configuration(new KELSoftwareConfiguration()), Data(Configuration, nullptr) {}
  ~KELNestedData() { Configuration->Release(); }
  KELNestedData(const KELNestedData&) = delete;
  KELNestedData& operator=(const KELNestedData&) = delete;
  KELSoftwareConfiguration* Configuration;
  KELTopData Data;
};

// Removes the systems a failed preparation copied into the target.
void KELRemoveCopies(KELZEBGeoContainer* iTarget, const std::vector<KELZEBSystem*>& iCopies, KELZEBLog* iLog) {
  for (KELZEBSystem* copy : iCopies) {
    if (!copy || copy->GetContainer() != iTarget) continue;
    if (copy->IsA(ZEBBodyType) && static_cast<KELZEBBody*>(copy)->GetPYLBody()) {
      KELZEBGeoDelete::DeleteZEBBody(iTarget, static_cast<KELZEBBody*>(copy)->GetPYLBody(), iLog);
    } else if (copy->RemoveFromSystemChain() != 0) {
      KELPYLNULL();
    }
  }
}
}  // namespace

void KELZEBGeoMakeReferenceExt::KELTargetRelease::operator()(KELZEBGeoContainer* iTarget) const {
  // A new container no reference took: its systems go before its factory.
  if (!iTarget->GetReference()) iTarget->CleanUp();
  iTarget->Release();
}

KELZEBGeoMakeReferenceExt::KELZEBGeoMakeReferenceExt(KELTopData* iTopData) : KELZEBGeoStructureOperatorExt(iTopData) {}

KELZEBGeoMakeReferenceExt::~KELZEBGeoMakeReferenceExt() {
  delete _ReferenceMaking;
  _ReferenceMaking = nullptr;
  for (KELZEBInstancePath*& path : _InstancePaths) {
    path->Release();
    path = nullptr;
  }
}

const char* KELZEBGeoMakeReferenceExt::GetOperatorId() {
  return KELZEBGeoMakeReference::GetDefaultOperatorId()->CastToCharPtr();
}

void KELZEBGeoMakeReferenceExt::MakeReferenceMaking() {
  if (_ReferenceMaking) return;
  KELZEBMakeReference* making = nullptr;
  KELZEBMakeReference::Create(GetWorkInstancePath(), making);
  _ReferenceMaking = making;
}

KELZEBReference* KELZEBGeoMakeReferenceExt::GetOwnerReference(KELZEBGeoRep* iRep) {
  // A component owner is no reference; a system its container lists
  // belongs to that container's reference.
  if (!iRep || iRep->GetOwnerComponent()) return nullptr;
  KELZEBContainer* container = iRep->GetContainer();
  return container ? container->GetReference() : nullptr;
}

HRESULT KELZEBGeoMakeReferenceExt::AddGeoRep(KELZEBGeoRep* iRep) {
  if (!iRep) return KELZEBSysUtilities::Failure(E_FAIL);
  // A system owned by nothing cannot be gathered: ignored.
  if (!iRep->GetOwnerComponent() && !GetOwnerReference(iRep)) return S_OK;
  if (!_Systems.Locate(iRep, 1)) _Systems.Append(iRep);
  return S_OK;
}

HRESULT KELZEBGeoMakeReferenceExt::AddInstance(KELZEBInstancePath* iPath) {
  if (!_ReferenceMaking || !iPath) return KELZEBSysUtilities::Failure(E_FAIL);
  iPath->AddRef();
  _InstancePaths.push_back(iPath);
  KELZEBInstance* instance = nullptr;
  const HRESULT found = iPath->GetLastInstance(instance);
  if (found != S_OK) return found;
  return _ReferenceMaking->AddSystem(instance);
}

bool KELZEBGeoMakeReferenceExt::CopyGroup(const std::vector<int>& iPositions, KELZEBGeoContainer* iTarget,
                                          KELZEBLog* iLog) {
  KELZEBGeoContainer* source = _Systems[iPositions.front()]->GetZEBGeoContainer();
  KELNestedData data;
  std::unique_ptr<KELZEBGeoCopy> copy(source ? KELZEBGeoCopy::Create(source, &data.Data) : nullptr);
  if (!copy) return KELPYLNULL(), false;
  copy->SetTargetContainer(iTarget);
  copy->SetLog(iLog);
  for (int position : iPositions) copy->AddSystemToCopy(_Systems[position]);
  const HRESULT ran = RunNoThrow(copy.get());
  std::vector<KELZEBSystem*> copies;
  for (int k = 1; k <= copy->GetNbResultingSystems(); ++k) copies.push_back(copy->GetResultingSystem(k));
  bool whole = ran == S_OK && copies.size() == iPositions.size();
  for (KELZEBSystem* made : copies) whole = whole && made && made->IsA(ZEBRepType);
  // Nothing of the sources goes before each has its copy.
  if (!whole) {
    KELRemoveCopies(iTarget, copies, iLog);
    return KELPYLNULL(), false;
  }
  for (size_t k = 0; k < copies.size(); ++k) _Systems[iPositions[k]] = static_cast<KELZEBGeoRep*>(copies[k]);
  return true;
}

bool KELZEBGeoMakeReferenceExt::Prepare(KELHeldTarget& oTarget, KELZEBLog* iCopyLog,
                                        std::vector<KELZEBGeoRep*>& oToDelete) {
  // 1. Every system's owner is a reference.
  std::vector<KELZEBReference*> owners;
  for (int i = 1; i <= _Systems.Size(); ++i) {
    KELZEBReference* owner = GetOwnerReference(_Systems[i]);
    if (!owner) return KELPYLNULL(), false;
    owners.push_back(owner);
  }
  // 2. Groups of one owner each, in the order of their first system.
  struct Group {
    KELZEBReference* Reference;
    std::vector<int> Positions;  // in the systems list, 1-based
  };
  std::vector<Group> groups;
  for (int i = 1; i <= _Systems.Size(); ++i) {
    Group* group = nullptr;
    for (Group& g : groups)
      if (g.Reference == owners[i - 1]) group = &g;
    if (!group) group = &groups.emplace_back(Group{owners[i - 1], {}});
    group->Positions.push_back(i);
  }
  // 3. A whole non-root reference keeps its own container.
  KELZEBGeoContainer* target = nullptr;
  bool lastWhole = false;
  for (const Group& group : groups) {
    lastWhole = static_cast<int>(group.Positions.size()) == group.Reference->GetNbGeoReps() &&
                !group.Reference->IsRootReference();
    if (!lastWhole) continue;
    target = _Systems[group.Positions.front()]->GetZEBGeoContainer();
    if (!target || target != group.Reference->GetDataContainer()) return KELPYLNULL(), false;
  }
  // 4. The target, held for the run.
  if (target) target->AddRef();
  else target = KELZEBGeoContainer::CreateContainer(static_cast<KELZEBReference*>(nullptr));
  if (!target) return KELPYLNULL(), false;
  oTarget.reset(target);
  // 5. The other groups are copied into it; their bodies go once the
  // reference is made.
  const bool oneWhole = groups.size() == 1 && lastWhole;
  std::vector<KELZEBGeoRep*> sources;
  for (int i = 1; i <= _Systems.Size(); ++i) sources.push_back(_Systems[i]);
  bool copied = true;
  for (size_t g = 0; copied && !oneWhole && g < groups.size(); ++g) {
    if (groups[g].Reference->GetDataContainer() == target) continue;
    copied = CopyGroup(groups[g].Positions, target, iCopyLog);
    for (int position : groups[g].Positions)
      if (copied && sources[position - 1]->IsA(ZEBBodyType)) oToDelete.push_back(sources[position - 1]);
  }
  // 6. Every system to the reference making.
  bool added = copied && _ReferenceMaking;
  for (int i = 1; added && i <= _Systems.Size(); ++i) added = _ReferenceMaking->AddSystem(_Systems[i]) == S_OK;
  if (!added) {
    for (int i = 1; _ReferenceMaking && i <= _Systems.Size(); ++i) _ReferenceMaking->RemoveSystem(_Systems[i]);
    // The copies made so far go with the new container, or one by one
    // from a container that stays.
    std::vector<KELZEBSystem*> copies;
    for (int i = 1; i <= _Systems.Size(); ++i)
      if (_Systems[i] != sources[i - 1]) copies.push_back(_Systems[i]);
    KELRemoveCopies(target, copies, iCopyLog);
    for (int i = 1; i <= _Systems.Size(); ++i) _Systems[i] = sources[i - 1];
    oToDelete.clear();
    return KELPYLNULL(), false;
  }
  return true;
}

int KELZEBGeoMakeReferenceExt::RunOperator() {
  KELZEBLog* log = InitializeLog();
  std::vector<KELZEBGeoRep*> toDelete;
  // The copies are logged apart until the reference holds them: a new
  // container that goes takes them along, and the log must hold none of
  // them then (declared after the target, the log goes first).
  KELHeldTarget target;
  std::unique_ptr<KELZEBLog> copyLog(KELZEBLog::Create(nullptr));
  // A failed preparation changed nothing; the reference making would
  // gather whatever was added so far.
  const KELListPtrKELZEBGeoRep sources = _Systems;
  if (!Prepare(target, copyLog.get(), toDelete)) return 1;
  // What the object layer's operator did not take goes back: its hold on
  // the copies first (they go with their container), then the sources to
  // the systems list.
  const auto giveBack = [this, &sources] {
    for (int i = 1; i <= _Systems.Size(); ++i) _ReferenceMaking->RemoveSystem(_Systems[i]);
    _Systems = sources;
  };
  _ReferenceMaking->SetZEBLog(log);
  HRESULT made = E_FAIL;
  try {
    made = _ReferenceMaking->RunSafe();
  } catch (...) {
    giveBack();
    throw;
  }
  int result = made == S_OK ? 0 : 1;
  if (result != 0) giveBack();
  // The copied bodies go, container by container, once their copies are
  // in the new reference.
  while (result == 0 && !toDelete.empty()) {
    KELNestedData data;
    KELZEBGeoContainer* source = toDelete.front()->GetZEBGeoContainer();
    std::unique_ptr<KELZEBGeoDelete> remover(source ? KELZEBGeoDelete::Create(source, &data.Data) : nullptr);
    std::vector<KELZEBGeoRep*> others;
    for (KELZEBGeoRep* body : toDelete) {
      if (body->GetZEBGeoContainer() != source) others.push_back(body);
      else if (remover) remover->AddGeoRep(body);
    }
    toDelete.swap(others);
    if (remover) remover->SetLog(log);
    HRESULT removed = E_FAIL;
    try {
      removed = remover ? RunNoThrow(remover.get()) : E_FAIL;
    } catch (...) {
      _ReferenceMaking->TakeBack();
      giveBack();
      throw;
    }
    // The sources that stay: the reference made of their copies goes
    // (the deletes that ran took back what they did).
    if (removed != S_OK) {
      _ReferenceMaking->TakeBack();
      giveBack();
      result = 1;
    }
  }
  if (result == 0) KELZEBLog::Merge(log, copyLog.get(), false);
  return result;
}

void KELZEBGeoMakeReferenceExt::WriteInput(KELPYLStream& ioStream) {
  if (!GetWorkInstancePath()) return;
  KELZEBGeoStream geoStream(&ioStream);
  WriteStructureAndTopData(ioStream, geoStream);
  int count = 0;
  for (int i = 1; i <= _Systems.Size(); ++i)
    if (_Systems[i]) ++count;
  geoStream.WriteInt(count);
  for (int i = 1; i <= _Systems.Size(); ++i)
    if (_Systems[i]) geoStream.WriteInt(_Systems[i]->GetTag());
  geoStream.WriteInt(static_cast<int>(_InstancePaths.size()));
  for (KELZEBInstancePath* path : _InstancePaths) path->Stream(&geoStream);
}

// ---- facade ----

KELZEBGeoMakeReference* KELZEBGeoMakeReference::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iPath) return KELPYLNULL(), nullptr;
  auto* ext = new KELZEBGeoMakeReferenceExt(iTopData);
  // The check-up, the copies and the record need the work reference's model.
  if (ext->SetWorkInstancePath(iPath) != S_OK || !ext->GetZEBGeoContainer()) {
    ext->Release();
    return KELPYLNULL(), nullptr;
  }
  ext->MakeReferenceMaking();
  auto* facade = new KELZEBGeoMakeReference(iTopData, ext);
  ext->Release();
  return facade;
}

const KELString* KELZEBGeoMakeReference::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoMakeReference");
  return &id;
}

HRESULT KELZEBGeoMakeReference::AddGeoRep(KELZEBGeoRep* iRep) { return GetMakeReferenceExt()->AddGeoRep(iRep); }
HRESULT KELZEBGeoMakeReference::AddInstance(KELZEBInstancePath* iPath) {
  return GetMakeReferenceExt()->AddInstance(iPath);
}

KELZEBReference* KELZEBGeoMakeReference::GetResultingReference() {
  KELZEBMakeReference* making = GetMakeReferenceExt()->GetReferenceMaking();
  return making ? making->GetResultingReference() : nullptr;
}

extern "C" KELZEBGeoMakeReference* KELLoadKELZEBGeoMakeReference(KELPYLStream& ioStream, short, short) {
  KELUnicodeString name;
  KELZEBSession* session = KELZEBGeoStructureOperatorExt::OpenRecordStructure(ioStream, name);
  if (!session) return nullptr;
  KELZEBPSContainer* structure = session->GetPSContainer();
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBInstancePath* work = KELZEBInstancePath::Create(structure);
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  if (work && work->UnStream(&geoStream, nullptr) == S_OK) {
    KELZEBReference* last = work->GetLastReference();
    KELZEBContainer* data = last ? last->GetDataContainer() : nullptr;
    if (data && data->IsA(ZEBGeoContainerType)) container = static_cast<KELZEBGeoContainer*>(data);
  }
  if (container) geoStream.SetContainer(container);
  topData.UnStream(container ? container->GetGeoFactory() : nullptr, ioStream, 1);
  KELZEBGeoMakeReference* making =
      container && !ioStream.IsFailed() ? KELZEBGeoMakeReference::Create(work, &topData) : nullptr;
  if (work) work->Release();
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(nullptr, topData);
  if (!making) {
    session->Release();
    return KELPYLNULL(), nullptr;
  }
  making->GetMakeReferenceExt()->AdoptReplaySession(session);
  making->SetNoInputObjects();
  making->SetPYLReplaySession();
  making->SetDataFileName(name);
  bool read = true;
  const int count = geoStream.ReadInt();
  read = !ioStream.IsFailed() && count >= 0 && count <= KELMaxRecordedSystems;
  for (int i = 0; read && i < count; ++i) {
    const int tag = geoStream.ReadInt();
    KELZEBSystem* found = ioStream.IsFailed() ? nullptr : container->FindObjectFromTag(tag);
    read = found && found->IsA(ZEBRepType);
    if (read) making->AddGeoRep(static_cast<KELZEBGeoRep*>(found));
  }
  const int paths = read ? geoStream.ReadInt() : 0;
  read = read && !ioStream.IsFailed() && paths >= 0 && paths <= KELMaxRecordedSystems;
  for (int i = 0; read && i < paths; ++i) {
    KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
    read = path && path->UnStream(&geoStream, nullptr) == S_OK;
    if (read) making->AddInstance(path);
    if (path) path->Release();
  }
  if (!read) {
    delete making;
    return KELPYLNULL(), nullptr;
  }
  return making;
}
