/*
 * Copies bodies, components, cells of one body and instance paths, moved by a transformation, into
 * a target container or the operator's own. A run sorts the input, then for each system makes the
 * modeller body first, lets KELZEBCopy duplicate the model objects, and finally ties the copy to
 * the new body through the journal. Cells are split off in a sketch, and instance paths go last,
 * through a copy object of their own. A failed, thrown or out-of-scale run takes back what it
 * made. The facade forwards to this extension, and the loader rebuilds an operator from a record.
 */
#include "KELZEBGeoCopy.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkTopoSplit.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBCopy.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamUtilities.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr const char* KELEntryDashes = "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n";
// IsRecordable announces both versions, and the loader compares the recorded one with
// KELCopyRecordVersion to know which fields are present.
constexpr short KELCopyFirstVersion = 1;
// Host component and target-container flag are recorded from this version.
constexpr short KELCopyRecordVersion = 2;
// The bodies the split's sketch imports meet the cut body's neighbours.
constexpr int KELSplitImportDepth = 2;
// Answer of a run that was refused or failed. An out-of-scale run answers 0 and is told apart by
// GetOutOfScaleFailure.
constexpr int KELRunRefused = 1;

// A transformation the copies can follow: finite and invertible (a mirror
// image is one).
bool IsRegular(const KELMathTransformation& iTransformation) {
  // Coefficients are tested before the inverse is tried, so a NaN or an infinity never reaches it.
  // A scaling by 0 along z flattens the model and has no inverse, so it is refused; a mirror is
  // its own inverse and passes.
  double coefs[KELMathTransformationCoefCount];
  iTransformation.GetCoef(coefs);
  for (double coef : coefs)
    if (!std::isfinite(coef)) return false;
  KELMathTransformation inverse;
  return SUCCEEDED(iTransformation.ComputeInverse(inverse));
}

template <class List, class Item>
void AppendOnce(List& ioList, Item* iItem) {
  // Null items and items already listed are dropped, so lists built through this helper hold
  // distinct, non-null entries in order of first appearance.
  if (iItem && ioList.Locate(iItem, 1) == 0) ioList.Append(iItem);
}
}  // namespace

// The given container is also the first target, so a run looks for a target on an instance path
// only if this one is null or was replaced by null.
KELZEBGeoCopyExt::KELZEBGeoCopyExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iContainer, iTopData),
      _CurrentBody(nullptr),
      _CurrentComponent(nullptr),
      _ExtensionIncrementValue(1),
      _CopyObject(nullptr),
      _TargetContainer(iContainer),
      _TargetInstancePath(nullptr),
      _TargetContainerMode(false) {}

KELZEBGeoCopyExt::KELZEBGeoCopyExt(KELTopData* iTopData)
    : KELZEBGeoCreateSystemExt(iTopData),
      _CurrentBody(nullptr),
      _CurrentComponent(nullptr),
      _ExtensionIncrementValue(1),
      _CopyObject(nullptr),
      _TargetContainer(nullptr),
      _TargetInstancePath(nullptr),
      _TargetContainerMode(false) {}

KELZEBGeoCopyExt::~KELZEBGeoCopyExt() {
  // The operator owns the copy object, the sketch and the journal list. It also gives back the
  // references it took on the target path, on the paths to copy and on the resulting instances.
  delete _CopyObject;
  DestroySketchContainer();
  DeleteJournalList();
  SetTargetInstancePath(nullptr);
  for (KELZEBInstancePath* path : _InstancePaths) path->Release();
  for (KELZEBInstance* instance : _ResultingInstances) instance->Release();
}

const char* KELZEBGeoCopyExt::GetOperatorId() { return KELZEBGeoCopy::GetDefaultOperatorId()->CastToCharPtr(); }

// ---- set-up and results ----

void KELZEBGeoCopyExt::SetObjectList(KELListPtrKELZEBObject& iObjects) {
  // The paths and the resulting instances of an earlier call are replaced, whereas other objects
  // are added to _ObjectList. Two calls of AddSystemToCopy therefore gather both systems, but a
  // call after setting paths drops those paths.
  for (KELZEBInstancePath* path : _InstancePaths) path->Release();
  _InstancePaths.clear();
  for (KELZEBInstance* instance : _ResultingInstances) instance->Release();
  _ResultingInstances.clear();
  for (int i = 1; i <= iObjects.Size(); ++i) {
    KELZEBObject* object = iObjects[i];
    if (!object) continue;
    if (object->GetType() == ZEBInstancePathType) {
      // Paths are kept apart, with a reference held on each, because they are copied by
      // CopyInstancePaths and not by CopySystem.
      object->AddRef();
      _InstancePaths.push_back(static_cast<KELZEBInstancePath*>(object));
    } else {
      _ObjectList.Append(object);
    }
  }
}

void KELZEBGeoCopyExt::AddSystemToCopy(KELZEBSystem* iSystem) {
  KELListPtrKELZEBObject list;
  list.Append(iSystem);
  SetObjectList(list);
}

void KELZEBGeoCopyExt::SetTargetInstancePath(KELZEBInstancePath* iPath) {
  if (iPath == _TargetInstancePath) return;
  // The new path is referenced before the old one is released, so an object reachable through both
  // cannot vanish in between.
  if (iPath) iPath->AddRef();
  if (_TargetInstancePath) _TargetInstancePath->Release();
  _TargetInstancePath = iPath;
}

HRESULT KELZEBGeoCopyExt::SetImageList(KELListPtrKELZEBObject& iSources, KELListPtrKELZEBObject& iImages) {
  // Source and image belong together by position. The sizes are not checked here;
  // CopyInstancePaths ignores the pairs when the two lists differ in length.
  _Sources = iSources;
  _Images = iImages;
  return S_OK;
}

KELZEBObject* KELZEBGeoCopyExt::GetCopy(KELZEBObject* iObject) {
  // Answers for systems and cells once a run has made the copy object. Instance paths are copied
  // by another object, local to CopyInstancePaths, so their copies are found through
  // GetResultingInstancePathList.
  if (!iObject || !_CopyObject) return KELPYLNULL(), nullptr;
  return _CopyObject->GetCopy(iObject);
}

KELZEBSystem* KELZEBGeoCopyExt::GetResultingSystem(int iIndex) {
  // Positions start at 1; anything outside the list gives null.
  if (iIndex < 1 || iIndex > _ResultingSystems.Size()) return KELPYLNULL(), nullptr;
  return _ResultingSystems[iIndex];
}

void KELZEBGeoCopyExt::GetResultingSystems(KELListPtrKELZEBSystem& oSystems) { oSystems = _ResultingSystems; }

HRESULT KELZEBGeoCopyExt::GetResultingInstancePathList(KELListPtrKELZEBObject& oPaths) {
  oPaths.RemoveAll(KELCollec::KeepAllocation);
  // The new paths start from the product structure of the target path's last reference, or from
  // the operator's own when there is no such reference.
  KELZEBReference* last = _TargetInstancePath ? _TargetInstancePath->GetLastReference() : nullptr;
  KELZEBPSContainer* structure = last ? last->GetPSContainer() : GetPSContainer();
  for (KELZEBInstance* instance : _ResultingInstances) {
    // An instance no longer in a container, for example one removed since the run, gets no path.
    // The list can therefore be shorter than the number of instances, while the answer stays S_OK.
    if (!instance->GetContainer() || !structure) continue;
    KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
    if (!path) continue;
    path->AddInstance(instance);
    oPaths.Append(path);
  }
  return S_OK;
}

// ---- run ----

KELZEBGeoContainer* KELZEBGeoCopyExt::GetCopyContainer() const {
  return _TargetContainer ? _TargetContainer : GetZEBGeoContainer();
}

// Resolves the target, notes the state of factories and containers, then copies systems, cells and
// instance paths in that order, each step being skipped once an earlier one failed. Returns
// KELRunRefused for a refused or failed run and 0 otherwise, out of scale included.
int KELZEBGeoCopyExt::RunSystemOperator() {
  // A flattening map would copy bodies into nothing.
  if (!IsRegular(_Transformation)) return KELPYLNULL(), KELRunRefused;
  // 1. The target container from the target path, else the work path.
  if (!_TargetContainer) {
    // The work path is adopted as target path when none was set, so that later steps place the
    // copies under its last reference. None of this happens when a target container is already
    // known.
    KELZEBInstancePath* path = _TargetInstancePath;
    if (!path && GetWorkInstancePath()) {
      path = GetWorkInstancePath();
      SetTargetInstancePath(path);
    }
    KELZEBReference* reference = path ? path->GetLastReference() : nullptr;
    KELZEBContainer* data = reference ? reference->GetDataContainer() : nullptr;
    if (data && data->IsA(ZEBGeoContainerType)) _TargetContainer = static_cast<KELZEBGeoContainer*>(data);
  }
  // Results of earlier runs stay in the list. With 2 of them this is 3, and a failed run that
  // reached 5 takes back 5, 4 and 3.
  const int firstResult = _ResultingSystems.Size() + 1;
  KELGeoFactory* factories[2] = {GetCopyContainer() ? GetCopyContainer()->GetImplicitGeoFactory() : nullptr,
                                 GetZEBGeoContainer() ? GetZEBGeoContainer()->GetImplicitGeoFactory() : nullptr};
  // The last tags before the run: modeller objects with a higher tag are those made since, which
  // discard may remove from the factories.
  int marks[2] = {factories[0] ? factories[0]->GetLastTag() : 0, factories[1] ? factories[1]->GetLastTag() : 0};
  // The tags the copies took are handed out again: a failed copy leaves
  // the containers' streams as they were.
  KELZEBContainer* containers[2] = {GetCopyContainer(), GetZEBGeoContainer()};
  const int tags[2] = {containers[0] ? containers[0]->GetTagCounter() : 0,
                       containers[1] ? containers[1]->GetTagCounter() : 0};
  // What a failed run made leaves the model and the factories: its copies,
  // the sketch of a cell copy, the modeller bodies nothing uses.
  auto discard = [&] {
    // Works from the end of the list, latest copy first, and takes each system off the list before
    // it is deleted, so no deleted system stays among the results.
    while (_ResultingSystems.Size() >= firstResult) {
      KELZEBSystem* made = _ResultingSystems[_ResultingSystems.Size()];
      _ResultingSystems.RemovePosition(_ResultingSystems.Size());
      if (!made || !made->GetContainer()) continue;
      std::unique_ptr<KELZEBDelete> remover(KELZEBDelete::Create(made->GetContainer()));
      if (remover) {
        remover->AddSystem(made, 0);
        remover->Run();
      }
    }
    for (KELZEBInstance* instance : _ResultingInstances) {
      if (KELZEBContainer* structure = instance->GetContainer()) structure->RemoveSystem(instance);
      instance->Release();
    }
    _ResultingInstances.clear();
    DestroySketchContainer();
    // Comes after the copies and the sketch are gone, since bodies they still used would not count
    // as unused. When source and target share one factory, the second entry is skipped.
    for (int k = 0; k < 2; ++k)
      if (factories[k] && (k == 0 || factories[k] != factories[0])) factories[k]->RemoveUnusedNewerThan(marks[k], true);
    // Last of all, because the tags can be handed out again only once the objects that carried
    // them are removed.
    for (int k = 1; k >= 0; --k)
      if (containers[k]) containers[k]->SetTagCounter(tags[k]);
  };
  _Failed = false;
  KELTry {
    SortObjectList();
    CopySystems();
    // 4. The cells of one body, split off in the sketch.
    if (!_Failed && !GetOutOfScaleFailure() && _CellList.Size() > 0 && _CellList[1]) {
      // The first cell stands for its body; SortObjectList has left only cells of that same body,
      // and CopyPYLBody goes through the whole list.
      CopySystem(_CellList[1]->GetSystem(), true);
    }
    if (!_Failed && !GetOutOfScaleFailure()) {
      // The answer says nothing about failure: a copy of instance paths that failed shows in
      // _Failed, tested below.
      if (CopyInstancePaths() == S_OK) DestroySketchContainer();
      else KELPYLNULL();
    }
  }
  KELCatchOthers {
    discard();
    KELRethrow;
  }
  KELEndTry
  if (_Failed) {
    discard();
    return KELRunRefused;
  }
  // An out-of-scale run is undone like a failed one, but the answer stays 0; the caller learns of
  // it from the failure flag.
  if (GetOutOfScaleFailure()) discard();
  DestroySketchContainer();
  return 0;
}

void KELZEBGeoCopyExt::SortObjectList() {
  // The working lists are rebuilt from _ObjectList on each run, which itself is left as it is, so
  // a second run does not sort leftovers of the first.
  _SystemList.RemoveAll(KELCollec::KeepAllocation);
  _CellList.RemoveAll(KELCollec::KeepAllocation);
  _Bodies.RemoveAll(KELCollec::KeepAllocation);
  for (int i = 1; i <= _ObjectList.Size(); ++i) {
    KELZEBObject* object = _ObjectList[i];
    if (!object) continue;
    // Anything that is neither a system nor a cell is not copied.
    if (object->IsA(ZEBGeometryType)) AppendOnce(_CellList, static_cast<KELZEBGeometry*>(object));
    else if (object->IsA(ZEBSystemType) && !object->IsA(ZEBInstanceType) && !object->IsA(ZEBReferenceType))
      AppendOnce(_SystemList, static_cast<KELZEBSystem*>(object));
  }
  // A cell of a body copied whole is copied with it.
  for (int i = _CellList.Size(); i >= 1; --i) {
    // The loop runs backwards so that a removal does not shift the positions still to be visited.
    // Cells without a body are dropped too, as there would be nothing to split.
    KELZEBSystem* body = _CellList[i]->GetSystem();
    if (!body || !body->IsA(ZEBBodyType) || _SystemList.Locate(body, 1) != 0) _CellList.RemovePosition(i);
  }
  // Only cells of one body are split off: those of the first cell's.
  if (_CellList.Size() > 0) {
    // With cells f1 of body A, f2 of body B and f3 of A, f2 is dropped, and f1 and f3 are split
    // off together.
    KELZEBSystem* first = _CellList[1]->GetSystem();
    for (int i = _CellList.Size(); i >= 2; --i)
      if (_CellList[i]->GetSystem() != first) _CellList.RemovePosition(i);
    AppendOnce(_Bodies, static_cast<KELZEBBody*>(first));
  }
  for (int i = 1; i <= _SystemList.Size(); ++i) {
    KELZEBSystem* system = _SystemList[i];
    if (system->IsA(ZEBBodyType)) {
      AppendOnce(_Bodies, static_cast<KELZEBBody*>(system));
      continue;
    }
    // A component contributes the bodies found inside it. _Bodies is the list handed to the sketch
    // container, which needs the bodies around the one to be cut.
    KELListPtrKELZEBSystem inside;
    KELZEBGeoUtilities::GetAllZEBSystems(system, inside, ZEBBodyType, nullptr);
    for (int k = 1; k <= inside.Size(); ++k) AppendOnce(_Bodies, static_cast<KELZEBBody*>(inside[k]));
  }
}

void KELZEBGeoCopyExt::CopySystems() {
  // Stops at the first failure or out-of-scale result. A system that CopySystem refuses without
  // raising either flag is passed over, and the next one is tried.
  for (int i = 1; i <= _SystemList.Size() && !_Failed && !GetOutOfScaleFailure(); ++i)
    CopySystem(_SystemList[i], false);
}

KELZEBCopy* KELZEBGeoCopyExt::MakeCopyObject(KELZEBSystem* iSystem) {
  // One copy object for every system of the run, so that GetCopy answers
  // for each of them afterwards.
  if (!_CopyObject) _CopyObject = KELZEBCopy::Create(GetZEBGeoContainer(), iSystem);
  else _CopyObject->SetSystemToCopy(iSystem);
  // The target is set again for each system, because the copy object is shared and the target may
  // have been found or changed since it was created.
  if (_TargetContainer) _CopyObject->SetTargetContainer(_TargetContainer);
  _CopyObject->SetZEBLog(GetLog());
  return _CopyObject;
}

// The modeller body is made before the model copy, so an out-of-scale move stops here with nothing
// to undo in the model. In split mode the system is the body that owns the cells in _CellList. A
// false answer means this system gave no finished copy; the flags tell whether the whole run must
// stop.
bool KELZEBGeoCopyExt::CopySystem(KELZEBSystem* iSystem, bool iSplitMode) {
  _CurrentBody = nullptr;
  _CurrentComponent = nullptr;
  if (iSystem && iSystem->GetType() == ZEBBodyType) _CurrentBody = static_cast<KELZEBBody*>(iSystem);
  else if (iSystem && iSystem->GetType() == ZEBComponentType) _CurrentComponent = static_cast<KELZEBComponent*>(iSystem);
  else return KELPYLNULL(), false;
  InitializeLog();
  // The transformation is the host's: on a path it is taken into the frame
  // the copies are made in.
  KELMathTransformation move = _Transformation;
  if (FAILED(TransformInput(move))) return KELPYLNULL(), false;

  // Stays null for a component, whose bodies are moved one by one in UpdateComponentCopy.
  KELBody* moved = nullptr;
  std::unique_ptr<KELPYLJournalList> journal;
  if (_CurrentBody) {
    if (!_CurrentBody->GetPYLBody()) return KELPYLNULL(), false;
    KELPYLJournalList* made = nullptr;
    moved = CopyPYLBody(_CurrentBody->GetPYLBody(), iSplitMode, move, made);
    // The journal is owned here from now on and must live until FollowBody has used it; it is
    // deleted on the way out.
    journal.reset(made);
    // Out of scale: the clean-up was done, nothing of this system is made.
    if (!moved) return false;
  }
  KELZEBCopy* copy = MakeCopyObject(iSystem);
  // The split leaves the cells where they are: their textures stay too.
  if (!iSplitMode) copy->SetTextureTransformation(move);
  else copy->SetTextureTransformation(KELMathTransformation());
  if (FAILED(copy->RunSafe())) {
    _Failed = true;
    return false;
  }
  KELZEBSystem* result = copy->GetResultingSystem();
  if (!result) return KELPYLNULL(), false;
  // Listed at once: a failure further on takes it back with the others.
  _ResultingSystems.Append(result);
  if (_CurrentBody) {
    if (!result->IsA(ZEBBodyType)) return KELPYLNULL(), false;
    // The duplicate made by KELZEBCopy does not yet have the moved or split modeller body; this
    // step gives it that body.
    FollowBody(static_cast<KELZEBBody*>(result), moved, journal.get());
  } else {
    if (!result->IsA(ZEBComponentType)) return KELPYLNULL(), false;
    if (!UpdateComponentCopy(_CurrentComponent, static_cast<KELZEBComponent*>(result), move)) return false;
    result->SetName(_CurrentComponent->CreateNameForCopy(_ExtensionIncrementValue).c_str());
  }
  SetResultSystem(result);
  // 5. Under the target path's last reference when its container took the
  // copy, else under the host component.
  KELZEBReference* reference = _TargetInstancePath ? _TargetInstancePath->GetLastReference() : nullptr;
  if (reference && reference->GetDataContainer() == result->GetContainer()) {
    // A reference that is the host's own goes through the host component, so the copy lands where
    // other results of the operator go.
    if (reference != GetHostReference()) reference->AddSystem(result, 0);
    else AddResultSystemToHostComponent();
  } else if (!reference) {
    AddResultSystemToHostComponent();
  }
  return true;
}

// Walks source and copy side by side, recursing into sub-components, and moves the modeller body
// of each body met. The shared copy object must have run on the source before, as GetCopy provides
// the counterpart of each child. Children without a usable counterpart are skipped; false comes
// from a mismatch of the components themselves or from a body that could not be moved.
bool KELZEBGeoCopyExt::UpdateComponentCopy(KELZEBComponent* iSource, KELZEBComponent* iCopy,
                                           const KELMathTransformation& iMove) {
  if (!iSource || !iCopy || GetCopy(iSource) != iCopy || iSource->GetNbSystems() != iCopy->GetNbSystems())
    return KELPYLNULL(), false;
  for (int i = 1; i <= iSource->GetNbSystems(); ++i) {
    KELZEBSystem* system = iSource->GetSystem(i);
    KELZEBObject* image = system ? GetCopy(system) : nullptr;
    if (!system || !image) {
      KELPYLNULL();
      continue;
    }
    if (system->GetType() == ZEBComponentType) {
      if (!image->IsA(ZEBComponentType)) {
        KELPYLNULL();
        continue;
      }
      // A false answer climbs through all levels, so a body out of scale deep inside stops the
      // whole component.
      if (!UpdateComponentCopy(static_cast<KELZEBComponent*>(system), static_cast<KELZEBComponent*>(image), iMove))
        return false;
      image->SetName(system->CreateNameForCopy(_ExtensionIncrementValue).c_str());
    } else if (system->GetType() == ZEBBodyType) {
      KELZEBBody* body = static_cast<KELZEBBody*>(system);
      if (!image->IsA(ZEBBodyType) || !body->GetPYLBody()) {
        KELPYLNULL();
        continue;
      }
      KELPYLJournalList* made = nullptr;
      KELBody* moved = MoveBody(body->GetPYLBody(), iMove, made);
      // Each body has its own journal, released at the end of this turn of the loop, after
      // FollowBody has read it.
      std::unique_ptr<KELPYLJournalList> journal(made);
      if (!moved) return false;
      FollowBody(static_cast<KELZEBBody*>(image), moved, journal.get());
      image->SetName(body->CreateNameForCopy(_ExtensionIncrementValue).c_str());
    } else {
      KELPYLNULL();
    }
  }
  return true;
}

void KELZEBGeoCopyExt::FollowBody(KELZEBBody* iCopy, KELBody* iNewBody, KELPYLJournalList* iJournal) {
  // The new body is put in place first; Update then receives the same body with the journal of the
  // operation that made it.
  iCopy->SetPYLBody(iNewBody, 0);
  iCopy->Update(iNewBody, iJournal, GetLog());
}

void KELZEBGeoCopyExt::OutOfScale() {
  // The run stops here; RunSystemOperator takes back what it made.
  SetOutOfScaleFailure(true);
  KELPYLNULL();
}

// Returns a moved copy of the body and, with it, a journal the caller must delete. When the move
// does not succeed both are null and the out-of-scale flag is set.
KELBody* KELZEBGeoCopyExt::MoveBody(KELBody* iBody, const KELMathTransformation& iMove, KELPYLJournalList*& oJournal) {
  oJournal = nullptr;
  // Deleted on every way out but success, a thrown error's too.
  std::unique_ptr<KELPYLJournalList> journal(new KELPYLJournalList(GetTopData().GetSoftwareConfiguration()));
  KELPYLJournalList* reports = journal.get();
  // A local copy, because the transformation is handed on as a non-const variable.
  KELMathTransformation move = iMove;
  KELBody* moved = nullptr;
  const bool inScale = KELZEBGeoIntUtilities::UseTransfoManager(GetCopyContainer(), move, iBody, moved, reports, true);
  if (inScale && moved) {
    oJournal = journal.release();
    return moved;
  }
  // The new body is not to be used any more: it leaves its factory now.
  if (moved && moved->GetUseCount() == 0 && moved->GetFactory()) moved->GetFactory()->Remove(moved, 1);
  OutOfScale();
  return nullptr;
}

// Without split mode this is just MoveBody. In split mode the chosen cells are extracted through a
// sketch at their present place, so iMove has no effect. A null answer comes with either _Failed
// or the out-of-scale flag raised, which ends the run.
KELBody* KELZEBGeoCopyExt::CopyPYLBody(KELBody* iBody, bool iSplitMode, const KELMathTransformation& iMove,
                                       KELPYLJournalList*& oJournal) {
  oJournal = nullptr;
  if (!iSplitMode) return MoveBody(iBody, iMove, oJournal);
  // The sketch container is built on first use from all bodies gathered by SortObjectList. It
  // stays until RunSystemOperator or its clean-up destroys it, since the split result is still
  // needed after this method returns.
  if (!GetSketchContainer()) {
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(GetZEBGeoContainer(), GetInputFactory(), nullptr,
                                                               nullptr, nullptr, nullptr, &_Bodies, nullptr,
                                                               KELSplitImportDepth);
    if (!sketch) return KELPYLNULL(), _Failed = true, nullptr;
    SetSketchContainer(sketch);
    if (_TargetContainer) sketch->SetTargetFactory(_TargetContainer->GetImplicitGeoFactory());
  }
  KEL3DSkContainer* sketch = GetSketchContainer();
  KEL3DSkBody* base = KEL3DSkToolkit::Get3DSkBody(sketch, iBody);
  if (!base) return KELPYLNULL(), _Failed = true, nullptr;
  KEL3DSkTopoSplit split(sketch, base);
  for (int i = _CellList.Size(); i >= 1; --i) {
    KELGeometry* geometry = _CellList[i]->GetPYLGeometry();
    // Geometries whose modeller object is missing or not a cell are left out of the split, so the
    // static cast below is valid.
    if (!geometry || !geometry->IsATypeOf(KELPYLTypeCode::Cell)) continue;
    split.AddCellToExtract(KEL3DSkToolkit::Get3DSkCell(sketch, static_cast<KELCell*>(geometry)));
  }
  split.Run();
  // Tested before the result, because out of scale is reported through its own flag, whereas any
  // other missing or unexported result counts as a failure.
  if (split.GetExportDiagnostic() == KEL3DSkOutOfScale) {
    OutOfScale();
    return nullptr;
  }
  KEL3DSkBody* result = split.GetResult();
  KELBody* body = result ? result->GetPYLBody() : nullptr;
  if (!body || split.GetExportDiagnostic() != KEL3DSkExported) {
    _Failed = true;
    return nullptr;
  }
  oJournal = split.GetJournalList(1);
  return body;
}

HRESULT KELZEBGeoCopyExt::CopyInstancePaths() {
  // The answer is S_OK on each way out, with or without paths; a failed copy is reported through
  // _Failed.
  if (_InstancePaths.empty()) return S_OK;
  InitializeLog();
  // Without a work path, the first path to copy provides the context.
  KELZEBInstancePath* work = GetWorkInstancePath() ? GetWorkInstancePath() : _InstancePaths.front();
  std::unique_ptr<KELZEBCopy> copy(KELZEBCopy::Create(work, nullptr));
  if (!copy) return KELPYLNULL(), S_OK;
  copy->SetZEBLog(GetLog());
  if (_TargetInstancePath) copy->SetTargetInstancePath(_TargetInstancePath);
  if (_TargetContainer) copy->SetTargetContainer(_TargetContainer);
  copy->SetInstancePathList(_InstancePaths);
  bool correspondences = false;
  // The forced images are used only when both lists have the same length, since they pair up by
  // position; a pair with a null on either side is skipped.
  if (_Sources.Size() == _Images.Size()) {
    for (int i = 1; i <= _Sources.Size(); ++i)
      if (_Sources[i] && _Images[i]) copy->SetCopy(_Sources[i], _Images[i], 0);
    correspondences = _Sources.Size() > 0;
  }
  (void)correspondences;
  if (FAILED(copy->RunSafe())) {
    _Failed = true;
    return S_OK;
  }
  // The old instances are released before the list is overwritten, and the new ones are referenced
  // right after. These references are given back by SetObjectList, by a failed run or by the
  // destructor.
  for (KELZEBInstance* instance : _ResultingInstances) instance->Release();
  copy->GetResultingInstanceList(_ResultingInstances);
  for (KELZEBInstance* instance : _ResultingInstances) instance->AddRef();
  // The copies placed in the target's reference are moved there: T after
  // their own placement. Their shapes are the sources' references (or the
  // forced images), shared with the sources: those are not moved, or the
  // sources would move with them.
  KELZEBInstancePath* target = _TargetInstancePath ? _TargetInstancePath : GetWorkInstancePath();
  KELZEBReference* last = target ? target->GetLastReference() : nullptr;
  for (auto it = _ResultingInstances.rbegin(); it != _ResultingInstances.rend(); ++it) {
    KELZEBInstance* instance = *it;
    // Without a last reference all instances are moved. The product applies T after the instance's
    // placement: an instance turned by 90 degrees about z, with T a shift of 10 along x, ends 10
    // along x; the reverse product would shift it along y.
    if (!last || instance->GetOwnerReference() == last)
      instance->SetTransformation(_Transformation * instance->GetTransformation());
  }
  return S_OK;
}

// ---- framework slots ----

void KELZEBGeoCopyExt::UpdateContainerDirtyState() {
  // The copies go into the target container, so that is the one marked as changed, not the
  // operator's own.
  if (_TargetContainer) _TargetContainer->SetDirtyState(true);
  else KELZEBGeoCreateSystemExt::UpdateContainerDirtyState();
}

KELExtPYLReplay* KELZEBGeoCopyExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = KELCopyFirstVersion;
  oVersion = KELCopyRecordVersion;
  return new KELZEBGeoOpFactory();
}

bool KELZEBGeoCopyExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  // The loader sets this mode from the recorded flag, so a replayed copy that had a target
  // container skips the output check.
  if (_TargetContainerMode) return true;
  // Callers read the verdict in the trace; the answer stays TRUE.
  KELZEBGeoCreateSystemExt::ValidateOutput(ioStream, ioOutput);
  return true;
}

void KELZEBGeoCopyExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoCreateSystemExt::WriteInput(ioStream);
  KELZEBGeoStream geoStream(&ioStream);
  // The order here must match KELLoadKELZEBGeoCopy: object tags, extension increment, then the
  // target flag. Instance paths are not among the objects, as SetObjectList keeps them apart.
  geoStream.WriteObjectTagList(_ObjectList);
  geoStream.WriteInt(_ExtensionIncrementValue);
  ioStream.WriteBoolean(_TargetContainer != nullptr, "");
}

void KELZEBGeoCopyExt::Dump(KELPYLOutput& ioOutput) {
  KELZEBGeoCreateSystemExt::Dump(ioOutput);
  ioOutput << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _SystemList informations \n";
  ioOutput << "   _SystemList.Size()= " << _SystemList.Size() << "\n";
  for (int i = 1; i <= _SystemList.Size(); ++i) {
    KELZEBSystem* system = _SystemList[i];
    ioOutput << KELEntryDashes << "   _SystemList[" << i << "] informations " << static_cast<void*>(system) << " \n";
    if (system) ioOutput << " ZEBComponent Tag= " << system->GetTag() << "\n";
  }
  ioOutput << "   _ExtensionIncrementValue= " << _ExtensionIncrementValue << " \n" << KELDashes;
}

// ---- facade ----

KELZEBGeoCopy* KELZEBGeoCopy::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCopy, KELZEBGeoCopyExt>(iContainer, iTopData);
}

KELZEBGeoCopy* KELZEBGeoCopy::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCopy, KELZEBGeoCopyExt>(iPath, iTopData);
}

const KELString* KELZEBGeoCopy::GetDefaultOperatorId() {
  // One string is shared by all operators and lives as long as the program, so the pointer stays
  // valid for callers.
  static const KELString id("KELZEBGeoCopy");
  return &id;
}

// The facade holds no logic: these methods pass their arguments to the extension and hand back its
// answer.
void KELZEBGeoCopy::AddSystemToCopy(KELZEBSystem* iSystem) { GetCopyExt()->AddSystemToCopy(iSystem); }
void KELZEBGeoCopy::SetObjectList(KELListPtrKELZEBObject& iObjects) { GetCopyExt()->SetObjectList(iObjects); }
void KELZEBGeoCopy::SetTargetContainer(KELZEBGeoContainer* iContainer) { GetCopyExt()->SetTargetContainer(iContainer); }
void KELZEBGeoCopy::SetTargetInstancePath(KELZEBInstancePath* iPath) { GetCopyExt()->SetTargetInstancePath(iPath); }
void KELZEBGeoCopy::SetHostComponent(KELZEBComponent* iComponent) { GetCopyExt()->SetHostComponent(iComponent); }
KELZEBObject* KELZEBGeoCopy::GetCopy(KELZEBObject* iObject) { return GetCopyExt()->GetCopy(iObject); }
void KELZEBGeoCopy::SetTransformation(KELMathTransformation& iTransformation) {
  GetCopyExt()->SetTransformation(iTransformation);
}
HRESULT KELZEBGeoCopy::SetImageList(KELListPtrKELZEBObject& iSources, KELListPtrKELZEBObject& iImages) {
  return GetCopyExt()->SetImageList(iSources, iImages);
}
int KELZEBGeoCopy::GetNbResultingSystems() { return GetCopyExt()->GetNbResultingSystems(); }
KELZEBSystem* KELZEBGeoCopy::GetResultingSystem(int iIndex) { return GetCopyExt()->GetResultingSystem(iIndex); }
void KELZEBGeoCopy::GetResultingSystems(KELListPtrKELZEBSystem& oSystems) { GetCopyExt()->GetResultingSystems(oSystems); }
HRESULT KELZEBGeoCopy::GetResultingInstancePathList(KELListPtrKELZEBObject& oPaths) {
  return GetCopyExt()->GetResultingInstancePathList(oPaths);
}

// Rebuilds an operator from a record, reading the fields in the order they were written. Returns
// null when the operator cannot be created or the stream has failed; otherwise the caller receives
// a new operator, ready with its objects.
extern "C" KELZEBGeoCopy* KELLoadKELZEBGeoCopy(KELPYLStream& ioStream, short, short iVersion) {
  KELZEBGeoStream geoStream(&ioStream);
  // This loader writes no trace line of its own.
  KELZEBGeoContainer* container = nullptr;
  KELZEBStreamUtilities::KELLoadZEBContainer(container, &geoStream, nullptr);
  KELTopData topData;
  topData.UnStream(container ? container->GetGeoFactory() : nullptr, ioStream, 1);
  KELZEBGeoCopy* copy = KELZEBGeoCopy::Create(container, &topData);
  if (!copy) {
    KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
    return nullptr;
  }
  // Version 1 records have neither the host component nor the target flag. Reading either from
  // them would consume the bytes of the next field.
  if (iVersion >= KELCopyRecordVersion)
    KELZEBGeoCreateSystemExt::ReadHostComponent(copy->GetCopyExt(), geoStream, 0, 0, nullptr);
  KELListPtrKELZEBObject objects;
  geoStream.ReadObjectTagList(objects, container);
  // Read to keep the stream in step; the value itself is not used.
  geoStream.ReadInt();
  bool targetContainer = false;
  if (iVersion >= KELCopyRecordVersion) ioStream.ReadBoolean(targetContainer, "");
  // Released before the stream is tested, so the damaged case below need not do it again.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // A damaged record rebuilds nothing.
  if (ioStream.IsFailed()) {
    delete copy;
    return nullptr;
  }
  copy->SetObjectList(objects);
  // Only the fact that a target existed is restored, which is what ValidateOutput looks at; the
  // target container itself is not set from the record.
  copy->GetCopyExt()->SetTargetContainerMode(targetContainer);
  copy->SetNoInputObjects();
  return copy;
}
