#include "KELZEBGeoEditInPlace.h"

#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBContainer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoMadeSystems.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

namespace {

constexpr int KELEditFailed = 1;
constexpr const char* KELDashes = "-----------------------------------------------\n";

KELZEBGeoContainer* KELGeoContainerOf(KELZEBReference* iReference) {
  KELZEBContainer* data = iReference ? iReference->GetDataContainer() : nullptr;
  return data && data->IsA(ZEBGeoContainerType) ? static_cast<KELZEBGeoContainer*>(data) : nullptr;
}

// The copies of the systems into the target container, moved; false unless
// each system has exactly one, appended in order.
bool KELCopyInto(KELZEBGeoContainer* iFrom, KELZEBGeoContainer* iTarget, const KELListPtrKELZEBSystem& iSystems,
                 int iFirst, int iCount, const KELMathTransformation& iMove, const KELTopData& iTopData,
                 KELZEBLog* iLog, KELZEBGeoMadeSystems& ioMade, KELListPtrKELZEBSystem& ioCopies) {
  KELTopData topData;
  topData = iTopData;
  std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(iFrom, &topData));
  if (!copy) return false;
  copy->SetLog(iLog);
  copy->SetTargetContainer(iTarget);
  KELMathTransformation move = iMove;
  copy->SetTransformation(move);
  for (int i = iFirst; i < iFirst + iCount; ++i) copy->AddSystemToCopy(iSystems[i]);
  ioMade.Watch(iTarget);
  const bool ran = KELZEBGeoOperatorExt::RunNoThrow(copy.get()) == S_OK && !copy->GetOutOfScaleFailure();
  for (int i = 1; i <= copy->GetNbResultingSystems(); ++i) ioMade.Add(copy->GetResultingSystem(i));
  if (!ran || copy->GetNbResultingSystems() != iCount) return false;
  for (int i = 1; i <= iCount; ++i) ioCopies.Append(copy->GetResultingSystem(i));
  return true;
}

// Whether the container lists the system itself (a deleted one keeps its
// container but is no longer listed).
bool KELLists(KELZEBContainer* iContainer, KELZEBSystem* iSystem) {
  for (int i = 1; iContainer && i <= iContainer->GetNbSystems(); ++i)
    if (iContainer->GetSystem(i) == iSystem) return true;
  return false;
}

}  // namespace

KELZEBGeoEditInPlaceExt::KELZEBGeoEditInPlaceExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

KELZEBGeoEditInPlaceExt::~KELZEBGeoEditInPlaceExt() {
  if (_EditedPath) _EditedPath->Release();
  _EditedPath = nullptr;
  ForgetLevels();
}

void KELZEBGeoEditInPlaceExt::ForgetLevels() {
  _Transformations.clear();
  _Counts.clear();
  for (KELZEBInstancePath* path : _InstancePaths) path->Release();
  _InstancePaths.clear();
}

const char* KELZEBGeoEditInPlaceExt::GetOperatorId() {
  return KELZEBGeoEditInPlace::GetDefaultOperatorId()->CastToCharPtr();
}

void KELZEBGeoEditInPlaceExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
}

void KELZEBGeoEditInPlaceExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
}

HRESULT KELZEBGeoEditInPlaceExt::SetInstancePath(KELZEBInstancePath* iPath) {
  if (_EditedPath || !iPath) {
    KELZEBSysUtilities::Failure(E_FAIL);
    return E_FAIL;
  }
  iPath->AddRef();
  _EditedPath = iPath;
  return S_OK;
}

HRESULT KELZEBGeoEditInPlaceExt::GetDuplicatedSystemList(KELListPtrKELZEBSystem& oList) const {
  if (oList.Size() != 0) {
    KELZEBSysUtilities::Failure(E_FAIL);
    return E_FAIL;
  }
  for (int i = 1; i <= _DuplicatedSystems.Size(); ++i) oList.Append(_DuplicatedSystems[i]);
  return S_OK;
}

bool KELZEBGeoEditInPlaceExt::GetWorkFrame(KELMathTransformation& oFrame) const {
  oFrame = KELMathTransformation();
  KELZEBInstancePath* work = GetWorkInstancePath();
  if (!work || work->GetNbInstances() == 0) return true;
  return work->ComputeCompleteTransformation(oFrame, 0) == 0;
}

int KELZEBGeoEditInPlaceExt::RunOperator() {
  if (!GetZEBGeoContainer() || !_EditedPath) return KELPYLNULL(), KELEditFailed;
  DeleteLog();
  if (!InitializeLog()) return KELPYLNULL(), KELEditFailed;
  if (_RunCount == 0) return Collect();
  if (_RunCount == 1) return PutBack();
  return 0;
}

int KELZEBGeoEditInPlaceExt::Collect() {
  if (_DuplicatedSystems.Size() != 0) return KELPYLNULL(), KELEditFailed;
  std::vector<KELZEBInstance*> instances;
  if (_EditedPath->GetInstanceList(instances) != S_OK) return KELPYLNULL(), KELEditFailed;
  KELMathTransformation frame, toWork;
  if (!GetWorkFrame(frame) || frame.ComputeInverse(toWork) != S_OK) return KELPYLNULL(), KELEditFailed;
  // The levels the work path walks are the work context itself: their
  // systems are there already.
  std::vector<KELZEBInstance*> work;
  if (GetWorkInstancePath()) GetWorkInstancePath()->GetInstanceList(work);
  size_t skipped = 0;
  while (skipped < work.size() && skipped < instances.size() && work[skipped] == instances[skipped]) ++skipped;

  KELZEBInstancePath* path = nullptr;
  for (size_t k = 0; k < instances.size(); ++k) {
    KELZEBInstancePath* next = nullptr;
    if (!path) next = KELZEBInstancePath::Create(_EditedPath->GetPSContainer());
    else KELZEBSysUtilities::CloneInstancePath(path, next);
    if (path) path->Release();
    path = next;
    if (!path || path->AddInstance(instances[k]) != S_OK) {
      if (path) path->Release();
      ForgetLevels();
      _SourceSystems.RemoveAll(KELCollec::KeepAllocation);
      return KELPYLNULL(), KELEditFailed;
    }
    if (k < skipped) continue;
    KELZEBGeoContainer* models = KELGeoContainerOf(instances[k]->GetZEBReference());
    int count = 0;
    for (int i = 1; models && i <= models->GetNbSystems(); ++i) {
      KELZEBSystem* system = models->GetSystem(i);
      if (!system || (system->GetType() != ZEBBodyType && system->GetType() != ZEBComponentType)) continue;
      if (system->IsA(ZEBReferenceType) || system->IsA(ZEBInstanceType)) {
        KELPYLNULL();
        continue;
      }
      _SourceSystems.Append(system);
      ++count;
    }
    if (count == 0) continue;
    // The level's frame in the work reference's: the path's placements,
    // root first (the deepest instance moves first), seen from the work
    // reference.
    KELMathTransformation complete;
    if (path->ComputeCompleteTransformation(complete, 0) != 0) {
      path->Release();
      ForgetLevels();
      _SourceSystems.RemoveAll(KELCollec::KeepAllocation);
      return KELPYLNULL(), KELEditFailed;
    }
    _Transformations.push_back(std::make_unique<KELMathTransformation>(toWork * complete));
    _Counts.push_back(count);
    path->AddRef();
    _InstancePaths.push_back(path);
  }
  if (path) path->Release();

  KELZEBGeoMadeSystems made;
  std::unique_ptr<KELZEBLog> copyLog(KELZEBLog::Create(GetZEBGeoContainer()));
  KELListPtrKELZEBSystem duplicates;
  bool copied = _Transformations.size() == _Counts.size() && _Counts.size() == _InstancePaths.size();
  for (size_t level = 0, first = 1; copied && level < _Counts.size(); first += _Counts[level], ++level) {
    KELZEBGeoContainer* from = KELGeoContainerOf(_InstancePaths[level]->GetLastReference());
    copied = from && KELCopyInto(from, GetZEBGeoContainer(), _SourceSystems, static_cast<int>(first), _Counts[level],
                                 *_Transformations[level], GetTopData(), copyLog.get(), made, duplicates);
  }
  // Each duplicate where the work reference keeps its models.
  copied = copied && duplicates.Size() == _SourceSystems.Size();
  for (int i = 1; copied && i <= duplicates.Size(); ++i)
    copied = _SourceSystems[i] && duplicates[i] && duplicates[i]->GetContainer() == GetZEBGeoContainer() &&
             !duplicates[i]->GetOwnerComponent();
  if (!copied) {
    ForgetLevels();
    _SourceSystems.RemoveAll(KELCollec::KeepAllocation);
    return KELPYLNULL(), KELEditFailed;
  }
  made.Keep();
  KELZEBLog::Merge(GetLog(), copyLog.get(), false);
  _DuplicatedSystems = duplicates;
  _RunCount = 1;
  return 0;
}

int KELZEBGeoEditInPlaceExt::PutBack() {
  if (_DuplicatedSystems.Size() == 0 || _Transformations.size() != _Counts.size() ||
      _SourceSystems.Size() != _DuplicatedSystems.Size())
    return KELPYLNULL(), KELEditFailed;
  // Every check before anything moves.
  std::vector<KELMathTransformation> back(_Transformations.size());
  for (size_t level = 0; level < _Transformations.size(); ++level)
    if (!_Transformations[level] || _Transformations[level]->ComputeInverse(back[level]) != S_OK)
      return KELPYLNULL(), KELEditFailed;
  for (int i = 1; i <= _SourceSystems.Size(); ++i) {
    KELZEBSystem* source = _SourceSystems[i];
    KELZEBSystem* duplicate = _DuplicatedSystems[i];
    // The duplicate still where the first run put it; the source a body of
    // a reference's model.
    if (!source || !duplicate || duplicate->GetType() != ZEBBodyType || source->GetType() != ZEBBodyType ||
        !KELLists(GetZEBGeoContainer(), duplicate) || source->GetOwnerComponent() ||
        !KELLists(source->GetContainer(), source) || !source->GetContainer()->GetReference() ||
        !source->GetContainer()->IsA(ZEBGeoContainerType))
      return KELPYLNULL(), KELEditFailed;
  }

  // The duplicates go back into the sources' models, moved by the inverse
  // of their level's placement: the stand-in's systems cannot change
  // container, so a copy does the drag and the move at once.
  KELZEBGeoMadeSystems made;
  std::unique_ptr<KELZEBLog> backLog(KELZEBLog::Create(GetZEBGeoContainer()));
  KELListPtrKELZEBSystem returned;
  int first = 1;
  for (size_t level = 0; level < _Counts.size(); first += _Counts[level], ++level) {
    auto* target = static_cast<KELZEBGeoContainer*>(_SourceSystems[first]->GetContainer());
    for (int i = first; i < first + _Counts[level]; ++i)
      if (_SourceSystems[i]->GetContainer() != target) return KELPYLNULL(), KELEditFailed;
    if (!KELCopyInto(GetZEBGeoContainer(), target, _DuplicatedSystems, first, _Counts[level], back[level], GetTopData(),
                     backLog.get(), made, returned))
      return KELPYLNULL(), KELEditFailed;
  }
  // The sources and the duplicates leave in one object-layer delete, which
  // fails before it changes anything: the models change all together or
  // not at all.
  std::unique_ptr<KELZEBDelete> remover(KELZEBDelete::Create(GetZEBGeoContainer()));
  if (!remover) return KELPYLNULL(), KELEditFailed;
  remover->SetZEBLog(backLog.get());
  for (int i = 1; i <= _SourceSystems.Size(); ++i) remover->AddSystem(_SourceSystems[i], 0);
  for (int i = 1; i <= _DuplicatedSystems.Size(); ++i) remover->AddSystem(_DuplicatedSystems[i], 0);
  if (remover->Run() != S_OK) return KELPYLNULL(), KELEditFailed;
  made.Keep();
  for (int i = 1; i <= _SourceSystems.Size(); ++i) backLog->LogReleasedObject(_SourceSystems[i], returned[i], 0);
  for (int i = 1; i <= _DuplicatedSystems.Size(); ++i) backLog->LogReleasedObject(_DuplicatedSystems[i], nullptr, 0);
  for (int i = 1; i <= returned.Size(); ++i)
    if (KELZEBReference* reference = returned[i]->GetContainer()->GetReference())
      backLog->LogModifiedObject(reference, nullptr, 0);
  KELZEBLog::Merge(GetLog(), backLog.get(), false);
  _SourceSystems.RemoveAll(KELCollec::KeepAllocation);
  _DuplicatedSystems = returned;
  _RunCount = 2;
  return 0;
}

// ---- facade ----

KELZEBGeoEditInPlace* KELZEBGeoEditInPlace::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  auto* ext = new KELZEBGeoEditInPlaceExt(iTopData);
  if (ext->SetWorkInstancePath(iPath) != S_OK) {
    ext->Release();
    return KELPYLNULL(), nullptr;
  }
  auto* facade = new KELZEBGeoEditInPlace(iTopData, ext);
  ext->Release();
  return facade;
}

const KELString* KELZEBGeoEditInPlace::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoEditInPlace");
  return &id;
}

HRESULT KELZEBGeoEditInPlace::SetInstancePath(KELZEBInstancePath* iPath) {
  return GetEditInPlaceExt()->SetInstancePath(iPath);
}

HRESULT KELZEBGeoEditInPlace::GetDuplicatedSystemList(KELListPtrKELZEBSystem& oList) {
  return GetEditInPlaceExt()->GetDuplicatedSystemList(oList);
}

extern "C" KELZEBGeoEditInPlace* KELLoadKELZEBGeoEditInPlace(KELPYLStream& ioStream, short, short) {
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELZEBGeoEditInPlace* rebuilt = KELZEBGeoEditInPlace::Create(nullptr, &topData);
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (rebuilt) rebuilt->SetNoInputObjects();
  return rebuilt;
}
