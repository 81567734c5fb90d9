/*
 * Pastes extracted objects, or an instance of a reference, from a source container or structure
 * into a target, and can then merge the pasted bodies into a target body. The extract data must be
 * set before the run: RunOperator passes through Prepare, then PasteReference or PasteObjects,
 * then MergeStep, which calls Sew to find the geometry to delete. These steps share one
 * KELPasteRun, which also holds what is needed to undo them. Pasted bodies travel from the paste
 * to the merge in _Results, and the caller collects the final results with GetObjectList.
 */
#include "KELZEBGeoCopyPaste.h"

#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoCreateInstance.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoDeleteRollback.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoExtractExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr const char* KELTransferHolder = "KELZEBGeoCopyPasteExt::Transfer";
constexpr int KELRunFailed = 1;
constexpr int KELTracePrecision = 20;
// Sew also uses this value as its fallback, when a cell is not a face or an edge, or when a pair
// has no recorded side.
constexpr short KELBothSides = 2;
constexpr short KELInnerLoop = -1;
// The merge of each pasted body into the target body.
constexpr KELZEBGeoMerge::Type KELPasteBoolean = KELZEBGeoMerge::CompatibleBoolean;
}  // namespace

// What one run works with, and what a failed run takes back.
struct KELZEBGeoCopyPasteExt::KELPasteRun {
  // Must be built before anything is pasted: the last tag of each factory is read here and later
  // separates what the run made from what was there. Without a target container the factories stay
  // null and TakeBack skips them.
  explicit KELPasteRun(KELZEBGeoContainer* iTarget, const KELTopData& iTopData)
      : TopData(iTopData), Rollback(std::make_unique<KELZEBGeoDeleteRollback>(iTarget)) {
    if (!iTarget) return;
    Factories[0] = iTarget->GetImplicitGeoFactory();
    Factories[1] = iTarget->GetGeoFactory();
    // When both calls give the same factory the second slot is cleared, so that TakeBack does not
    // purge it twice.
    if (Factories[1] == Factories[0]) Factories[1] = nullptr;
    for (int k = 0; k < 2; ++k) Marks[k] = Factories[k] ? Factories[k]->GetLastTag() : 0;
  }
  // Releases what the run still holds but does not undo the paste; a failure has to call TakeBack
  // explicitly.
  ~KELPasteRun() {
    ReleaseHeldBodies();
    if (SourcePath) SourcePath->Release();
  }
  // The modeller bodies held through the merges go back on every way out.
  void ReleaseHeldBodies() {
    // Each entry matches one AddRefPYLGeometry made in MergeStep. The list is cleared afterwards,
    // so calling this again from a later exit releases nothing twice.
    for (KELBody* body : Held) KELZEBGeoIntUtilities::ReleasePYLGeometry(body, 1);
    Held.clear();
  }
  // The document as before the run: what was pasted leaves it, the target
  // body gets its cells back, the modeller objects made go.
  void TakeBack() {
    ReleaseHeldBodies();
    // Restoring comes before the reference is moved back, so a new instance registered with Made
    // is dealt with while its reference is still in the target structure.
    Rollback->Restore();
    if (Moved) {
      // The reference goes back to the root of its structure, as it was.
      KELListPtrKELZEBObject back;
      // The counter is read before the transfer and written back after it, so any tags drawn by
      // the transfer itself do not change the count.
      const int counter = MovedFrom->GetTagCounter();
      if (SUCCEEDED(Moved->TransferTo(MovedFrom, back))) {
        Moved->SetTag(MovedTag);
        MovedFrom->SetTagCounter(counter);
        MovedFrom->SetRootReference(Moved);
        if (TargetPS) TargetPS->SetTagCounter(TargetPSTags);
      }
      // Cleared even when the transfer back did not succeed, so the move is not tried a second
      // time.
      Moved = nullptr;
    }
    // The images it kept hold the modeller bodies the run made.
    Rollback.reset();
    // Marks[k] is the last tag seen before the run and serves as the limit for the purge of its
    // factory.
    for (int k = 0; k < 2; ++k)
      if (Factories[k]) Factories[k]->RemoveUnusedNewerThan(Marks[k], true);
  }

  KELTopData TopData;  // the copy every nested operator works with
  // After a successful Prepare exactly one of SourceGeo and SourcePS is set, and SourcePath is
  // created only together with SourcePS.
  KELZEBGeoContainer* SourceGeo = nullptr;
  KELZEBPSContainer* SourcePS = nullptr;
  KELZEBInstancePath* SourcePath = nullptr;  // one reference held
  KELZEBGeoContainer* TargetGeo = nullptr;
  KELZEBInstancePath* WorkPath = nullptr;
  // Stays null unless the work path has a container of the PS type; PasteReference refuses to run
  // without it.
  KELZEBPSContainer* TargetPS = nullptr;
  KELListPtrKELZEBObject Objects;
  KELMathTransformation Transformation;
  std::unique_ptr<KELZEBGeoDeleteRollback> Rollback;  // null once kept or taken back
  std::vector<KELBody*> Held;  // one use each, raised by the merge step
  KELGeoFactory* Factories[2] = {nullptr, nullptr};
  int Marks[2] = {0, 0};
  bool Pasted = false;  // something entered the document: a failure takes it back
  // A reference moved in from another structure, with what moving it back
  // needs; the run holds it meanwhile.
  KELZEBReference* Moved = nullptr;
  KELZEBPSContainer* MovedFrom = nullptr;
  // The tag and the counter below are read before the transfer, because TakeBack has to write the
  // old values back.
  int MovedTag = 0;
  int TargetPSTags = 0;
  // Set to a nonzero value when a nested operator fails. A step may still return 0 in that case,
  // and RunOperator then turns the whole run into a failure.
  int NestedResult = 0;
};

KELZEBGeoCopyPasteExt::KELZEBGeoCopyPasteExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData), _ExtractData(nullptr), _HostComponent(nullptr),
      _IsMergeActivated(0) {}

KELZEBGeoCopyPasteExt::KELZEBGeoCopyPasteExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData), _ExtractData(nullptr), _HostComponent(nullptr), _IsMergeActivated(0) {}

// Instance paths that were never fetched with GetObjectList are still owned here and are released
// with the results.
KELZEBGeoCopyPasteExt::~KELZEBGeoCopyPasteExt() {
  KELZEBGeoExtractData::Release(_ExtractData);
  _ExtractData = nullptr;
  ReleaseResults();
  _IsMergeActivated = 0;
  _HostComponent = nullptr;
}

// Only instance paths carry a reference that belongs to this operator, so bodies are dropped from
// the list without a Release. Positions in these lists start at 1.
void KELZEBGeoCopyPasteExt::ReleaseResults() {
  for (int i = 1; i <= _Results.Size(); ++i)
    if (KELZEBObject* result = _Results[i]; result && result->GetType() == ZEBInstancePathType) result->Release();
  _Results.RemoveAll(KELCollec::KeepAllocation);
}

const char* KELZEBGeoCopyPasteExt::GetOperatorId() { return KELZEBGeoCopyPaste::GetDefaultOperatorId()->CastToCharPtr(); }

void KELZEBGeoCopyPasteExt::WriteInput(KELPYLStream&) {}

KELExtPYLReplay* KELZEBGeoCopyPasteExt::IsRecordable(short&, short&) { return nullptr; }

void KELZEBGeoCopyPasteExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _IsMergeActivated  = " << (_IsMergeActivated ? 1 : 0) << " \n" << KELDashes;
  if (_ExtractData) _ExtractData->Dump(&ioOutput.Stream());
  ioOutput << KELDashes;
}

// A null argument leaves the current data in place. Passing the data already set returns at once,
// which matters because the old data is released before the new one gets its AddRef: with the same
// object, that release could be the last one.
void KELZEBGeoCopyPasteExt::SetExtractData(KELZEBGeoExtractData* iData) {
  if (iData == _ExtractData) return;
  if (!iData) {
    KELPYLNULL();
    return;
  }
  if (_ExtractData) {
    KELPYLNULL();
    KELZEBGeoExtractData::Release(_ExtractData);
  }
  iData->AddRef();
  _ExtractData = iData;
}

// The list is emptied without releasing, so the reference on each instance path passes to the
// caller. A second call gives an empty list.
void KELZEBGeoCopyPasteExt::GetObjectList(KELListPtrKELZEBObject& oObjects) {
  oObjects = _Results;
  _Results.RemoveAll(KELCollec::KeepAllocation);
}

// Null is ignored and keeps the component already set. If none is set, PasteObjects takes the
// owner component of the target body.
void KELZEBGeoCopyPasteExt::SetHostComponent(KELZEBComponent* iComponent) {
  if (!iComponent) return;
  if (iComponent->GetContainer() != GetZEBGeoContainer()) KELPYLNULL();
  _HostComponent = iComponent;
}

// Counts the loops whose location is -1, so a face with loops at 1, -1 and -1 gives 2. A null cell
// or one that is not a face gives 0.
int KELZEBGeoCopyPasteExt::GetNbInnerDomains(KELCell* iFace) {
  auto* face = dynamic_cast<KELFace*>(iFace);
  if (!face) return 0;
  int inner = 0;
  for (int i = 1; i <= face->GetNbLoops(); ++i) {
    short location = 0;
    if (face->GetLoop(i, &location) && location == KELInnerLoop) ++inner;
  }
  return inner;
}

// ---- run ----

int KELZEBGeoCopyPasteExt::RunOperator() {
  // Results of an earlier run that nobody fetched are released first. The method returns 0 on
  // success and KELRunFailed otherwise; an exception is passed on after the same undoing as a
  // failure.
  ReleaseResults();
  if (!_ExtractData) return KELPYLNULL(), KELRunFailed;
  // The data stays alive through the run whatever the host does meanwhile.
  KELZEBGeoExtractData* data = _ExtractData;
  data->AddRef();
  // Declared before the run record and therefore destroyed after it, so the data outlives
  // everything the run cleans up.
  struct DataHold {
    KELZEBGeoExtractData* Data;
    ~DataHold() { Data->Release(); }
  } hold{data};
  // Built before Prepare so that the factory marks describe the target as it was before any nested
  // operator worked on it.
  KELPasteRun run(GetZEBGeoContainer(), GetTopData());
  int result = KELRunFailed;
  KELTry {
    result = Prepare(run);
    if (result == 0) {
      // The merge only starts after a successful paste, since it takes its bodies from the results
      // the paste appended.
      result = data->GetExtractDataType() == KELZEBGeoExtractData::ReferenceToInstantiate ? PasteReference(run)
                                                                                          : PasteObjects(run);
      if (result == 0) result = MergeStep(run);
    }
    if (result == 0 && run.NestedResult != 0) result = (KELPYLNULL(), KELRunFailed);
    if (result != 0 && run.Pasted) {
      // A failed paste leaves the document as it found it. The log goes
      // first: it holds what the run made.
      ReleaseResults();
      DeleteLog();
      run.TakeBack();
    }
  }
  KELCatchOthers {
    ReleaseResults();
    if (run.Pasted) {
      DeleteLog();
      run.TakeBack();
    }
    KELRethrow;
  }
  KELEndTry
  // Kept: the images let the target's old modeller body go.
  run.Rollback.reset();
  // End of every path.
  if (KELZEBSysUtilities::Is_ZEB_Debug_Extract_Activated() &&
      data->GetExtractDataType() == KELZEBGeoExtractData::ExtractedObjects)
    if (KELZEBBody* target = data->GetTargetBody()) target->Dump(&KELPYLOutput::GetOut().Stream());
  run.ReleaseHeldBodies();
  // A container that is both source and target is checked once, hence the comparisons on the
  // target side.
  if (run.SourceGeo) KELZEBGeoIntUtilities::CheckUp(run.SourceGeo, nullptr);
  if (run.SourcePS) KELZEBGeoIntUtilities::CheckUp(run.SourcePS);
  if (run.TargetGeo && run.TargetGeo != run.SourceGeo) KELZEBGeoIntUtilities::CheckUp(run.TargetGeo, nullptr);
  if (run.TargetPS && run.TargetPS != run.SourcePS) KELZEBGeoIntUtilities::CheckUp(run.TargetPS);
  return result;
}

// Fills the run record from the extract data and the operator's own target. Nothing has been
// marked as pasted yet, so a failure here returns without a take back.
int KELZEBGeoCopyPasteExt::Prepare(KELPasteRun& ioRun) {
  KELZEBGeoExtractData* data = _ExtractData;
  if (KELZEBSysUtilities::Is_ZEB_Debug_Extract_Activated()) {
    KELPYLOutput& trace = KELPYLOutput::GetOut();
    trace.precision(KELTracePrecision);
    data->Dump(&trace.Stream());
  }
  // The source.
  ioRun.SourceGeo = data->GetZEBGeoContainer();
  // The geometric container takes precedence; the PS container is asked for only when there is
  // none. With neither there is no source and the run fails.
  if (ioRun.SourceGeo) {
    KELZEBGeoIntUtilities::CheckUp(ioRun.SourceGeo, nullptr);
  } else if ((ioRun.SourcePS = data->GetZEBPSContainer())) {
    KELZEBGeoIntUtilities::CheckUp(ioRun.SourcePS);
    ioRun.SourcePath = KELZEBInstancePath::Create(ioRun.SourcePS);
  } else {
    return KELPYLNULL(), KELRunFailed;
  }
  // The target.
  ioRun.TargetGeo = GetZEBGeoContainer();
  ioRun.WorkPath = GetWorkInstancePath();
  if (ioRun.WorkPath && ioRun.WorkPath->GetPSContainer() && ioRun.WorkPath->GetPSContainer()->IsA(ZEBPSContainerType))
    ioRun.TargetPS = ioRun.WorkPath->GetPSContainer();
  if (ioRun.TargetGeo && ioRun.TargetGeo != ioRun.SourceGeo) KELZEBGeoIntUtilities::CheckUp(ioRun.TargetGeo, nullptr);
  if (ioRun.TargetPS && ioRun.TargetPS != ioRun.SourcePS) KELZEBGeoIntUtilities::CheckUp(ioRun.TargetPS);
  // The objects and their move.
  data->GetObjectList(ioRun.Objects);
  if (ioRun.Objects.Size() == 0) return KELPYLNULL(), KELRunFailed;
  ioRun.Transformation = KELMathTransformation();
  data->GetTransformation(ioRun.Transformation);
  // The log has to be ready before the paste steps, which hand it to their nested operators.
  InitializeLog();
  return 0;
}

// Moves a root reference from its own structure into the target one and records what TakeBack
// needs to reverse that. A reference that is not the root of its structure is refused before
// anything changes.
int KELZEBGeoCopyPasteExt::TransferReference(KELPasteRun& ioRun, KELZEBReference* iReference) {
  KELZEBPSContainer* from = iReference->GetPSContainer();
  if (!from || !iReference->IsRootReference()) return KELPYLNULL(), KELRunFailed;
  // Mementos are switched off around the transfer only if they were on, and switched on again
  // before the failure return, so the caller finds the same state on both outcomes.
  const bool mementos = KELZEBSysUndoRedoFnb::IsMementoActive();
  if (mementos) KELZEBSysUndoRedoFnb::MementoDeactivation();
  KELListPtrKELZEBObject moved;
  // Both values must be read before TransferTo, while the reference still has its old tag and the
  // target its old count.
  const int tag = iReference->GetTag();
  const int tags = ioRun.TargetPS->GetTagCounter();
  const HRESULT moving = iReference->TransferTo(ioRun.TargetPS, moved);
  if (SUCCEEDED(moving)) {
    // The source structure has lost its root with the move; TakeBack sets it again when it moves
    // the reference home.
    from->SetRootReference(nullptr);
    ioRun.Moved = iReference;
    ioRun.MovedFrom = from;
    ioRun.MovedTag = tag;
    ioRun.TargetPSTags = tags;
    ioRun.Pasted = true;
  }
  if (mementos) KELZEBSysUndoRedoFnb::MementoActivation();
  if (FAILED(moving)) return KELPYLNULL(), KELRunFailed;
  // The transferred objects are logged as new, and for each reference among them the bodies with
  // their atoms and the meshes of its data container are logged too. Without a log the loop does
  // not start.
  KELZEBLog* log = GetLog();
  for (int i = 1; log && i <= moved.Size(); ++i) {
    KELZEBObject* object = moved[i];
    if (!object) continue;
    log->LogNewObject(object, nullptr, 0);
    if (object->GetType() != ZEBReferenceType) continue;
    KELZEBContainer* data = static_cast<KELZEBReference*>(object)->GetDataContainer();
    for (int s = 1; data && s <= data->GetNbSystems(); ++s) {
      KELZEBSystem* system = data->GetSystem(s);
      if (!system) continue;
      if (system->GetType() == ZEBBodyType) {
        log->LogNewObject(system, nullptr, 0);
        std::vector<KELZEBAtom*> atoms;
        system->GetAtoms(atoms);
        for (KELZEBAtom* atom : atoms) log->LogNewObject(atom, nullptr, 0);
      } else if (system->GetType() == ZEBGeoMeshType) {
        log->LogNewObject(system, nullptr, 0);
      }
    }
  }
  return 0;
}

// Expects exactly one object, an instance path. Its last reference is instantiated under the last
// reference of the work path, and the result is a new path leading to that instance.
int KELZEBGeoCopyPasteExt::PasteReference(KELPasteRun& ioRun) {
  if (ioRun.Objects.Size() != 1) return KELPYLNULL(), KELRunFailed;
  KELZEBObject* object = ioRun.Objects[1];
  auto* source = object && object->GetType() == ZEBInstancePathType ? static_cast<KELZEBInstancePath*>(object)
                                                                     : nullptr;
  KELZEBPSContainer* from = source ? source->GetPSContainer() : nullptr;
  if (!from || !ioRun.WorkPath || !ioRun.TargetPS) return KELPYLNULL(), KELRunFailed;
  KELZEBReference* reference = source->GetLastReference();
  KELZEBReference* targetReference = ioRun.WorkPath->GetLastReference();
  if (!reference || !targetReference) return KELPYLNULL(), KELRunFailed;
  // AddRef and Release use the same holder name. The hold keeps the reference through the transfer
  // and the nested operator, and ends on every return.
  reference->AddRef(KELTransferHolder);
  struct ReferenceHold {
    KELZEBReference* Reference;
    ~ReferenceHold() { Reference->Release(KELTransferHolder); }
  } hold{reference};
  // A reference that already lives in the target structure needs no transfer and is instantiated
  // directly.
  if (from != ioRun.TargetPS && TransferReference(ioRun, reference) != 0) return KELRunFailed;

  std::unique_ptr<KELZEBGeoCreateInstance> creation(KELZEBGeoCreateInstance::Create(ioRun.WorkPath, &ioRun.TopData));
  if (!creation) return KELPYLNULL(), KELRunFailed;
  creation->SetLog(GetLog());
  KELMathTransformation move = ioRun.Transformation;
  if (FAILED(creation->SetReferenceToInstanciate(reference)) || FAILED(creation->SetTargetReference(targetReference)) ||
      FAILED(creation->SetTransformation(move)))
    return KELPYLNULL(), KELRunFailed;
  const HRESULT ran = creation->RunSafe();
  // The instance is asked for before the result code is tested, because an operator that failed
  // may still have put one in the structure, and it must then be registered for the rollback.
  KELZEBInstance* instance = creation->GetResultingInstance();
  if (instance && instance->GetContainer()) {
    // The new instance leaves the structure again should the run fail.
    ioRun.Rollback->Made(instance);
    ioRun.Pasted = true;
  }
  if (FAILED(ran) || !instance) return KELPYLNULL(), KELRunFailed;
  KELZEBInstancePath* path = KELZEBInstancePath::Create(ioRun.TargetPS);
  if (!path) return KELPYLNULL(), KELRunFailed;
  // The new path repeats the work path and ends with the new instance: a work path of A and B
  // gives A, B, new. Its creation reference goes into the results and is released or handed over
  // from there.
  for (int i = 1; i <= ioRun.WorkPath->GetNbInstances(); ++i) path->AddInstance(ioRun.WorkPath->GetInstance(i));
  path->AddInstance(instance);
  AppendResult(path);
  return 0;
}

// Copies the objects into the target, takes over what the copy made, and leaves instance paths and
// bodies in the results. Systems of other types are deleted again.
int KELZEBGeoCopyPasteExt::PasteObjects(KELPasteRun& ioRun) {
  KELZEBGeoExtractData* data = _ExtractData;
  KELZEBBody* target = data->GetTargetBody();
  if (!_HostComponent && target) _HostComponent = target->GetOwnerComponent();
  KELListPtrKELZEBObject clipboard, images;
  data->GetImageList(ioRun.WorkPath, clipboard, images);
  std::unique_ptr<KELZEBGeoCopy> copy(ioRun.SourcePath ? KELZEBGeoCopy::Create(ioRun.SourcePath, &ioRun.TopData)
                                                       : KELZEBGeoCopy::Create(ioRun.SourceGeo, &ioRun.TopData));
  if (!copy) return 0;
  // Without a work path the target is a container, otherwise it is the path. Nothing is set when
  // the target equals the source.
  if (!ioRun.WorkPath) {
    if (ioRun.TargetGeo != ioRun.SourceGeo) copy->SetTargetContainer(ioRun.TargetGeo);
    if (_HostComponent) copy->SetHostComponent(_HostComponent);
  } else if (ioRun.WorkPath != ioRun.SourcePath) {
    copy->SetTargetInstancePath(ioRun.WorkPath);
  }
  copy->SetTransformation(ioRun.Transformation);
  copy->SetObjectList(ioRun.Objects);
  copy->SetImageList(clipboard, images);
  copy->SetLog(GetLog());
  // What the copy made is this run's from now on, however the copy ends.
  struct Adopt {
    KELZEBGeoCopy* Copy;
    KELPasteRun& Run;
    ~Adopt() {
      KELListPtrKELZEBSystem systems;
      Copy->GetResultingSystems(systems);
      for (int i = 1; i <= systems.Size(); ++i)
        if (systems[i]) {
          Run.Rollback->Made(systems[i]);
          Run.Pasted = true;
        }
    }
  };
  {
    // The inner block ends the adoption before the results are read. Since it happens in a
    // destructor, it also takes place when Run throws, so RunOperator then finds Pasted set and
    // undoes the copy.
    Adopt adopt{copy.get(), ioRun};
    copy->Run();
  }
  KELListPtrKELZEBObject paths;
  copy->GetResultingInstancePathList(paths);
  for (int i = 1; i <= paths.Size(); ++i) AppendResult(paths[i]);
  SetOutOfScaleFailure(copy->GetOutOfScaleFailure());
  // A local copy is passed by address, so the transformation kept in the run record cannot be
  // altered by the call.
  KELMathTransformation move = ioRun.Transformation;
  data->SetSewImage(copy.get(), &move);
  KELListPtrKELZEBSystem systems;
  copy->GetResultingSystems(systems);
  KELListPtrKELZEBObject others;
  for (int i = 1; i <= systems.Size(); ++i) {
    KELZEBSystem* system = systems[i];
    if (!system) continue;
    if (system->GetType() != ZEBBodyType) {
      others.Append(system);
      continue;
    }
    AppendResult(system);
    // A body without modeller geometry, or with geometry outside both target factories, fails the
    // run. The systems are already adopted at this point, so they are taken back.
    KELBody* body = static_cast<KELZEBBody*>(system)->GetPYLBody();
    KELGeoFactory* factory = body ? body->GetFactory() : nullptr;
    // A model read from a file keeps its bodies in the root factory; the
    // operators make theirs in the implicit one.
    if (!factory || !ioRun.TargetGeo ||
        (factory != ioRun.TargetGeo->GetImplicitGeoFactory() && factory != ioRun.TargetGeo->GetGeoFactory()))
      return KELPYLNULL(), KELRunFailed;
  }
  if (others.Size() > 0) KELZEBGeoIntUtilities::ZEBObjectListDelete(others);
  // The copy answers 0 when its steps failed and it took back what it made:
  // a paste of nothing is no success.
  if (systems.Size() == 0 && paths.Size() == 0) return KELPYLNULL(), KELRunFailed;
  return 0;
}

// Merges the pasted bodies one by one into the target body, then deletes the geometry Sew
// selected. It does nothing when merging is off or there is no target body. After a success the
// target body takes the place of the merged ones in the results.
int KELZEBGeoCopyPasteExt::MergeStep(KELPasteRun& ioRun) {
  KELZEBGeoExtractData* data = _ExtractData;
  KELZEBBody* target = data->GetTargetBody();
  if (!_IsMergeActivated || !target) return 0;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  const bool boolean = KELZEBSysUtilities::Is_PYL_Boolean_Activated();
  // The target body as it is now comes back should the run fail.
  if (!ioRun.Rollback->Keep(target, true)) return KELPYLNULL(), KELRunFailed;
  // Collects the journals of all merges: the first one becomes the base and later ones are
  // inserted into it, so Sew can follow a pasted cell through the whole series.
  std::unique_ptr<KELPYLJournalList> journal;
  std::vector<KELCell*> pasted;
  bool failed = false;
  while (_Results.Size() > 0 && !failed) {
    // Bodies are taken from the end, so B1, B2, B3 are merged as B3, B2, B1. Each leaves the
    // results before its merge, because it is absorbed into the target.
    KELZEBObject* result = _Results[_Results.Size()];
    _Results.RemovePosition(_Results.Size());
    if (!result) continue;
    if (result->GetType() == ZEBInstancePathType) {
      // The path leaves the list here, so its reference must be released now; ReleaseResults will
      // no longer see it.
      result->Release();
      continue;
    }
    if (result->GetType() != ZEBBodyType) continue;
    auto* body = static_cast<KELZEBBody*>(result);
    KELBody* pyl = body->GetPYLBody();
    if (!pyl) continue;
    const bool intelligent = data->IsIntelligentMergeAllowed();
    // The pasted cells are looked up in the merge's journal afterwards:
    // their body must outlive the merge, which would free it otherwise.
    if (boolean || intelligent) {
      KELZEBGeoIntUtilities::AddRefPYLGeometry(pyl);
      ioRun.Held.push_back(pyl);
    }
    if (intelligent) {
      // The cells are collected before the merge because they are the keys Sew looks up in the
      // journal afterwards.
      std::vector<KELCell*> cells;
      pyl->GetAllCells(-1, cells);
      pasted.insert(pasted.end(), cells.begin(), cells.end());
    }
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(container, &ioRun.TopData));
    // Each merge writes to its own log, which is joined to the operator's log only after that
    // merge succeeded.
    std::unique_ptr<KELZEBLog> log(KELZEBLog::Create(container));
    if (!merge || !log) return KELPYLNULL(), KELRunFailed;
    merge->Set(target, body);
    merge->SetBooleanType(KELPasteBoolean);
    merge->SetLog(log.get());
    // Set before the merge runs, since a merge that fails halfway may already have changed the
    // target body.
    ioRun.Pasted = true;
    if (FAILED(RunNoThrow(merge.get()))) {
      ioRun.NestedResult = -1;
      failed = true;
    } else {
      // The journal list received here belongs to this method: it becomes the base, is taken in by
      // InsertJournal, or is deleted when the insertion is refused.
      KELPYLJournalList* merged = merge->GetJournalList(true);
      if (merged) {
        if (!journal) journal.reset(merged);
        else if (!journal->InsertJournal(merged)) delete merged;
      }
    }
    // The merge operator points to the local log, which was declared later and would be destroyed
    // first. The explicit reset makes the operator go before its log.
    merge.reset();
    if (!failed && GetLog()) KELZEBLog::Merge(GetLog(), log.get(), false);
  }
  KELListPtrKELZEBGeometry toDelete;
  if (journal && !failed) {
    Sew(ioRun, journal.get(), pasted, toDelete);
    if (ioRun.NestedResult != 0) return KELRunFailed;
  }
  // The lookups are over, so the journal goes first and then the holds on the bodies whose cells
  // it was searched for.
  journal.reset();
  ioRun.ReleaseHeldBodies();
  if (failed) return KELPYLNULL(), KELRunFailed;
  if (toDelete.Size() > 0) {
    std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(container, &ioRun.TopData));
    if (!remover) return KELPYLNULL(), KELRunFailed;
    remover->SetLog(GetLog());
    for (int i = 1; i <= toDelete.Size(); ++i) remover->AddCell(toDelete[i]);
    remover->GetDeleteExt()->SetIsConnexityToBeChecked(0);
    // A failed deletion is reported through NestedResult; the return value stays 0 and RunOperator
    // makes the failure of it.
    if (FAILED(RunNoThrow(remover.get()))) ioRun.NestedResult = -1;
  }
  AppendResult(target);
  return 0;
}

// Selects geometry of the target body to delete after the merges and only fills oToDelete;
// MergeStep does the deleting. Faces start as candidates in left, are ruled out edge by edge by
// comparing sides, and the remaining ones are taken singly or with their whole connected domain.
// Failures are reported through NestedResult.
void KELZEBGeoCopyPasteExt::Sew(KELPasteRun& ioRun, KELPYLJournalList* iJournal, const std::vector<KELCell*>& iPasted,
                                KELListPtrKELZEBGeometry& oToDelete) {
  KELZEBGeoExtractData* data = _ExtractData;
  KELZEBBody* target = data->GetTargetBody();
  const int request = KELZEBSysUtilities::Is_PYL_Boolean_Activated() ? 1 : 0;
  // The cells the pasted ones became, none of a higher dimension.
  KELListPtrKELCell merged;
  std::vector<KELIPYLObject*> lasts;
  for (KELCell* cell : iPasted) {
    iJournal->FindLasts(cell, lasts, request);
    for (KELIPYLObject* last : lasts) {
      // A pasted edge that ended in a face is skipped, since dimension 2 exceeds 1. The Locate
      // test keeps a cell once when several pasted cells became the same one.
      auto* lastCell = dynamic_cast<KELCell*>(last);
      if (lastCell && lastCell->GetDimension() <= cell->GetDimension() && !merged.Locate(lastCell, 1))
        merged.Append(lastCell);
    }
  }
  KELBody* body = target->GetPYLBody();
  if (!body) {
    KELPYLNULL();
    ioRun.NestedResult = -1;
    return;
  }
  // pairs holds an edge and its face alternately, and sides holds one value for each pair.
  KELListPtrKELCell left, pairs;
  KELRawCollint sides;
  KELBody* partial = KELZEBGeoExtractExt::ComputePartialPYLBody(body, merged, &left, &pairs, &sides, nullptr, nullptr);
  if (!partial) {
    // No seam to sew: the paste would leave the enclosed faces behind.
    KELPYLNULL();
    ioRun.NestedResult = -1;
    return;
  }
  // Runs parallel to left: 0 is undecided, 1 means an edge had no sewn counterpart, 2 means the
  // sides disagreed. Any removal from left must be repeated here.
  std::vector<int> marks(static_cast<size_t>(left.Size()), 0);
  // Pair p sits at positions 2p-1 and 2p: p = 1 reads 1 and 2, p = 2 reads 3 and 4. With an odd
  // size of 5 the loop stops after p = 2.
  for (int p = 1; 2 * p <= pairs.Size(); ++p) {
    KELCell* edge = pairs[2 * p - 1];
    KELCell* face = pairs[2 * p];
    // Gives 0 for a face an earlier pair already removed, and the pair is then skipped.
    const int at = edge && face ? left.Locate(face, 1) : 0;
    if (at == 0) continue;
    auto* modellerFace = dynamic_cast<KELFace*>(face);
    auto* modellerEdge = dynamic_cast<KELEdge*>(edge);
    const short o = modellerFace && modellerEdge ? modellerFace->GetEdgeSide(modellerEdge) : KELBothSides;
    if (o == KELBothSides) continue;
    KELCell* sewn = nullptr;
    const short s = data->GetSewKELSide(edge, face, sewn, iJournal);
    const int r = p <= sides.Size() ? sides[p] : KELBothSides;
    int& mark = marks[static_cast<size_t>(at - 1)];
    // With o = 0 the face leaves the candidates whatever s is. With o = 1: s = 1 removes it, s =
    // -1 marks it 2 and keeps it, and s = 0 removes it only if r is 0 as well.
    if (o != 0) {
      if (!sewn) {
        // Only an undecided face is marked 1, so an earlier 2 is not lowered.
        if (mark == 0) mark = 1;
        continue;
      }
      if (s == KELBothSides) continue;
      if (o != s) {
        mark = 2;
        if (s != 0 || r != 0) continue;
      }
    }
    left.RemovePosition(at);
    // List positions start at 1 and vector indexes at 0, so position 3 in left is index 2 here.
    marks.erase(marks.begin() + (at - 1));
  }
  bool sewing = false;
  if (left.Size() > 0) {
    std::vector<KELIPYLObject*> targets;
    KELZEBObject* targetInterface = data->GetTargetInterface();
    if (KELCell* targetFace = targetInterface && targetInterface->IsA(ZEBGeometryType)
                                  ? static_cast<KELZEBGeometry*>(targetInterface)->GetPYLCell()
                                  : nullptr)
      iJournal->FindLasts(targetFace, targets, request);
    // Faces marked 2 are kept in every case. Of the others, those with inner loops are dropped;
    // the rest turn sewing on and are kept only if they are among the cells the target face
    // became.
    KELListPtrKELCell kept;
    for (int i = 1; i <= left.Size(); ++i) {
      KELCell* face = left[i];
      const int mark = marks[static_cast<size_t>(i - 1)];
      if (mark == 2) {
        kept.Append(face);
        continue;
      }
      if (GetNbInnerDomains(face) > 0) continue;
      sewing = true;
      for (KELIPYLObject* candidate : targets)
        if (candidate == face && face->GetDimension() == 2) {
          kept.Append(face);
          break;
        }
    }
    // From here on marks no longer lines up with left and must not be used with it.
    left = kept;
  }
  if (partial != body) {
    KELListPtrKELZEBGeometry inside, outside;
    if (sewing && left.Size() > 0) {
      std::vector<KELZEBAtom*> atoms;
      target->GetAtoms(atoms);
      std::vector<KELCell*> partialCells;
      partial->GetAllCells(-1, partialCells);
      for (KELZEBAtom* atom : atoms) {
        if (!atom || atom->GetType() != ZEBGeometryType) continue;
        auto* geometry = static_cast<KELZEBGeometry*>(atom);
        KELCell* cell = geometry->GetPYLCell();
        bool in = false;
        // Sorts each geometry of the target by whether its cell also belongs to the partial body.
        for (KELCell* c : partialCells) in = in || c == cell;
        (in ? inside : outside).Append(geometry);
      }
    }
    // The partial body is a separate working body here, not the target's own. It is removed only
    // after the sorting above, which compares against its cells.
    if (KELGeoFactory* factory = partial->GetFactory()) factory->Remove(partial, 1);
    if (sewing && left.Size() > 0) {
      KELRawCollint sizes;
      KELListPtrKELZEBGeometry domains;
      KELZEBGeoDeleteExt::ComputeConnexDomains(GetZEBGeoContainer(), outside, sizes, domains);
      // With fewer than two domains nothing is selected; otherwise a single marked domain would
      // take all the outside geometry with it.
      if (sizes.Size() < 2) left.RemoveAll(KELCollec::KeepAllocation);
      // The domains lie one after another in a flat list. Sizes of 3 and 2 put the first at
      // positions 1 to 3 and the second at 4 to 5; end is one past the last position.
      int start = 1;
      for (int d = 1; d <= sizes.Size(); ++d) {
        const int end = start + sizes[d];
        bool marked = false;
        // One remaining candidate face is enough to select its whole domain.
        for (int i = start; i < end && !marked; ++i)
          for (int f = 1; f <= left.Size() && !marked; ++f) marked = domains[i]->GetPYLCell() == left[f];
        for (int i = start; marked && i < end; ++i) oToDelete.Append(domains[i]);
        start = end;
      }
      return;
    }
  }
  // Reached when the domains were not used. The candidates are deleted singly only when sewing
  // stayed off, which means those left are all faces marked 2. A face without geometry in the
  // target is passed over.
  if (!sewing)
    for (int f = 1; f <= left.Size(); ++f)
      if (KELZEBGeometry* geometry = target->FindGeometry(left[f])) oToDelete.Append(geometry);
}

// ---- facade ----

const KELMetaClass* KELZEBGeoCopyPaste::MetaObject() {
  // Built on the first call and kept until the program ends; asking the parent for its meta object
  // here makes sure that one exists first.
  static const KELMetaClass meta("KELZEBGeoCopyPaste", KELZEBGeoOperator::MetaObject(), "KELZEBGeoOperators");
  return &meta;
}

const KELMetaClass* KELZEBGeoCopyPaste::GetMetaObject() const { return MetaObject(); }

KELZEBGeoCopyPaste* KELZEBGeoCopyPaste::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCopyPaste, KELZEBGeoCopyPasteExt>(iContainer, iTopData);
}

// Pasting a reference depends on a work instance path, which the container form has no argument
// for.
KELZEBGeoCopyPaste* KELZEBGeoCopyPaste::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoCopyPaste, KELZEBGeoCopyPasteExt>(iPath, iTopData);
}

// The string is static and stays owned by this function. GetOperatorId returns a pointer into it,
// which is valid because the string is never replaced.
const KELString* KELZEBGeoCopyPaste::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoCopyPaste");
  return &id;
}

void KELZEBGeoCopyPaste::SetExtractData(KELZEBGeoExtractData* iData) { GetCopyPasteExt()->SetExtractData(iData); }

// Empties the operator's list as it fills the caller's, so the results can be fetched once per
// run.
void KELZEBGeoCopyPaste::GetObjectList(KELListPtrKELZEBObject& oObjects) { GetCopyPasteExt()->GetObjectList(oObjects); }

void KELZEBGeoCopyPaste::MergeGeometry() { GetCopyPasteExt()->MergeGeometry(); }

void KELZEBGeoCopyPaste::SetHostComponent(KELZEBComponent* iComponent) { GetCopyPasteExt()->SetHostComponent(iComponent); }
