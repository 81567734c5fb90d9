/*
 * Offsets the outer boundary of chosen faces of one body and merges the resulting ring faces or
 * edges into that body. RunOperator runs one or more passes, each measured from the original faces
 * by the accumulated value, not from the previous result. A pass first computes the parallels on
 * the modeller alone and parks them in face records; only then does it undo the previous pass, cut
 * the parallels into their supports, join the pieces into one offset body and merge that into the
 * model. This order leaves the model untouched when no parallel can be made. Errors in the later
 * stages are thrown, and the pass is abandoned before they go further.
 */
#include "KELZEBGeoOffset.h"

#include <cmath>
#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCompatible.h"
#include "KELCreateBorder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELExtandSurLimits.h"
#include "KELFace.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELLaw.h"
#include "KELLoopExtension.h"
#include "KELMathConstants.h"
#include "KELParallelTools.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSurLimits.h"
#include "KELSurface.h"
#include "KELTopData.h"
#include "KELTopologicalBasic.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCompare.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUndoRedoMemento.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKELZEBObject.h"

namespace {
constexpr const char* KELFaceTag = "KELZEBGeoOffsetExt::AddCellForBoundaryOffset";
constexpr const char* KELFaceReleaseTag = "KELZEBGeoOffsetExt::RemoveCellsToOffset";
constexpr const char* KELOffsetBodyTag = "KELZEBGeoOffsetExt::SetOffsetBody";
constexpr const char* KELTimerName = "KELZEBGeoOffsetExt";
constexpr int KELTimerLevel = 2;
constexpr short KELOffsetRecordVersion = 1;
// Three passes that compute an offset and a closing one that keeps the last result.
constexpr int KELReplayPasses = 4;
constexpr short KELDomainDescriptor = 3;
constexpr int KELBodyDomainMode = 3;
constexpr int KELRemoveAlone = 0;
constexpr int KELRemoveWithParts = 1;
// Tells GetExtEdgesOffset which loop to collect. The input faces are walked on the outer one; the
// inner one is asked for only on a cut face whose hole is the offset contour.
constexpr short KELOuterLocation = 1;
constexpr short KELInnerLocation = -1;
constexpr short KELHoleFreeLocation = 10;
constexpr int KELReportGenerated = 21;
constexpr int KELReportDeleted = 26;
// The sides of the face's box the outward growth extends: all four.
constexpr int KELAllSides = 15;
constexpr double KELBorderClearance = 2.0;
const char* const KELSeparator = "-----------------------------------------------\n";

// Used once the model may already have been changed, where a return code would not be enough: the
// throw reaches the handlers in RunOnePass, which abandon the pass.
[[noreturn]] void KELFailPass(const char* iWhat) { KELThrow(KELError("KELZEBGeoOffset", iWhat, 1)); }

// A new body of the factory with one domain of the dimension.
KELBody* NewBody(KELGeoFactory* iFactory, short iDimension, KELDomain*& oDomain) {
  // The body and its domain are either both given or both null. A body whose domain could not be
  // created is removed at once, so callers test the returned pointer alone.
  oDomain = nullptr;
  KELBody* body = KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) ? nullptr : iFactory->CreateBody(1, "Unknown");
  if (body) oDomain = body->CreateDomain(iDimension, KELDomainDescriptor, KELDomainDescriptor);
  if (body && !oDomain) {
    iFactory->Remove(body, KELRemoveWithParts);
    body = nullptr;
  }
  return body;
}

// Clears the caller's pointer, so that clean-up paths may call it again on the same variable
// without a second removal. It does not clear other pointers to the same body.
void Remove(KELBody*& ioBody, int iMode) {
  if (!ioBody) return;
  if (KELGeoFactory* factory = ioBody->GetFactory()) factory->Remove(ioBody, iMode);
  ioBody = nullptr;
}
}  // namespace

KELZEBGeoOffsetExt::KELZEBGeoOffsetExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBGeoOffsetExt::KELZEBGeoOffsetExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData) {}

KELZEBGeoOffsetExt::~KELZEBGeoOffsetExt() {
  delete _OffsetJournal;
  _OffsetJournal = nullptr;
  for (int i = _CellsForBoundaryOffset.Size(); i >= 1; --i) _CellsForBoundaryOffset[i]->Release(KELFaceReleaseTag);
  _CellsForBoundaryOffset.RemoveAll(KELCollec::KeepAllocation);
  DeleteOffsetBody();
  _ZEBBody = nullptr;
  delete _PassLog;
  _PassLog = nullptr;
  // Frees what a first stage left behind when its later stages never ran.
  ClearFaceRecords();
  // Balances the AddRef made in RunOnePass when the undo point was set.
  if (_PointMemento) _PointMemento->Release();
}

const char* KELZEBGeoOffsetExt::GetOperatorId() { return KELZEBGeoOffset::GetDefaultOperatorId()->CastToCharPtr(); }

// ---- the host's input ----

void KELZEBGeoOffsetExt::AddCellForBoundaryOffset(KELZEBGeometry* iFace) {
  // A face is stored and referenced once however often it is added, which keeps the releases in
  // the destructor in step with the references.
  if (!iFace || _CellsForBoundaryOffset.Locate(iFace, 1) > 0) return;
  _CellsForBoundaryOffset.Append(iFace);
  iFace->AddRef(KELFaceTag);
}

// The caller's variable comes back transformed. Values add up: where the transformation changes
// nothing, 3 followed by -1 leaves an increment of -1 and a total of 2, and the next pass offsets
// the original faces by 2. A rejected value changes neither stored number.
void KELZEBGeoOffsetExt::SetOffsetValue(double& ioValue) {
  // A value the path cannot map is no increment.
  if (!std::isfinite(ioValue) || FAILED(TransformInput(ioValue)) || !std::isfinite(ioValue)) return KELPYLNULL();
  _OffsetValue = ioValue;
  _CumulatedOffsetValue += ioValue;
}

// The first flag ends the sequence without computing anything; the second then says whether the
// previous pass stays in the model or is undone. With the first flag off the second has no effect
// on the computation.
void KELZEBGeoOffsetExt::SetLastRunMode(unsigned char iLastRun, unsigned char iKeep) {
  _LastRunMode[0] = iLastRun ? 1 : 0;
  _LastRunMode[1] = iKeep ? 1 : 0;
}

// Appends to the caller's list without emptying it first.
void KELZEBGeoOffsetExt::GetOffsetCells(KELListPtrKELZEBGeometry& ioCells) const { ioCells.Append(_OffsetCells); }

void KELZEBGeoOffsetExt::SetReplayPasses(int iPasses) {
  _NbPasses = iPasses;
  _ReplayMode = 1;
}

// A kept offset changed the model, though its own run only renewed the log.
void KELZEBGeoOffsetExt::UpdateContainerDirtyState() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  // The run count is back at zero when the only run so far had a total within tolerance; nothing
  // was kept then, and the base class decides.
  if (container && _LastRunMode[0] && _LastRunMode[1] && _NbRuns > 0) container->SetDirtyState(true);
  else KELZEBGeoOperatorExt::UpdateContainerDirtyState();
}

// ---- the passes ----

int KELZEBGeoOffsetExt::RunOperator() {
  _OffsetCells.RemoveAll(KELCollec::KeepAllocation);
  // A kept last run hands out what the last pass made.
  if (!_LastRunMode[0] || !_LastRunMode[1]) _NewOffsetCells.RemoveAll(KELCollec::KeepAllocation);
  _PassFailed = false;
  // Whether this run changed the model: an earlier pass's change is not it.
  SetModelModified(false);
  // A replay asked for a single pass ends here with success and leaves the model alone.
  if (_ReplayMode && _NbPasses == 1) return KELPYLNULL(), 0;
  // Each pass after the first adds the increment again. With an increment of 2 that the
  // transformation leaves alone, the four passes of a replay have totals of 2, 4, 6 and 8, but the
  // fourth is the keeping run and computes nothing, so the model stays offset by 6.
  for (int pass = 1; pass <= _NbPasses; ++pass) {
    if (_ReplayMode && _NbPasses > 1 && pass == _NbPasses) SetLastRunMode(1, 1);
    if (pass > 1) {
      // TransformInput writes through its argument, so it is given a copy; _OffsetValue has to
      // start the next pass unchanged.
      double value = _OffsetValue;
      if (SUCCEEDED(TransformInput(value))) _CumulatedOffsetValue += value;
      else KELPYLNULL();
    }
    if (_NbPasses > 1) KELZEBSysUtilities::Reset_ZEB_Timer(KELTimerName, KELTimerLevel);
    RunOnePass();
    if (_NbPasses > 1) KELZEBSysUtilities::Print_ZEB_Timer(KELTimerName, KELTimerLevel, 0, nullptr);
  }
  _OffsetCells.Append(_NewOffsetCells);
  // The flag is cleared only at the start of the run, so one failed pass makes the whole run
  // answer 1 even if later passes succeed.
  return _PassFailed ? 1 : 0;
}

// Recording counts only if it is active for this operator's own container; recording on another
// container could not take this pass back.
bool KELZEBGeoOffsetExt::IsUndoRecording() const {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  return container && KELZEBSysUndoRedoFnb::GetActiveContainer() == container &&
         KELZEBSysUndoRedoFnb::IsMementoActive();
}

// Does nothing until a pass has set an undo point under active recording. The memento is put back
// before the result is tested, so that it is in place even when a failed undo throws.
void KELZEBGeoOffsetExt::UndoPreviousPass() {
  if (!_OwnUndoPoint) return;
  const HRESULT undone = KELZEBSysUndoRedoFnb::UndoAction();
  // Back at the point, the last action is again the one before it.
  KELZEBSysUndoRedoFnb::SetCurrentMemento(_PointMemento);
  if (undone != S_OK) KELFailPass("UndoAction");
}

// Takes one of three ways. A total within tolerance removes the earlier offset, a last run keeps
// or undoes it, and otherwise a new offset is computed and replaces it.
void KELZEBGeoOffsetExt::RunOnePass() {
  ++_NbRuns;
  // Cleared first so that a pass that throws leaves no result of an earlier pass for the replay;
  // the current body is set at the end.
  GetZEBGeoOperator()->SetResultForPYLReplay(nullptr);
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  const double tolerance = GetDistanceTolerance();
  // The negated test also catches a total that is not a number, which would fail either
  // comparison. Increments of 5 and then -5 give a total of 0, so the second run only takes the
  // first offset back.
  if (!(std::abs(_CumulatedOffsetValue) > tolerance)) {
    DeleteLog();
    InitializeLog();
    _NewOffsetCells.RemoveAll(KELCollec::KeepAllocation);
    // Nothing was done, so the run does not count. The next one is again the first, which means it
    // can still be recorded and it looks up the faces' cells.
    if (_NbRuns == 1) {
      _NbRuns = 0;
    } else {
      UndoPreviousPass();
      DeleteOffsetBody();
    }
  } else {
    delete _OffsetJournal;
    // One journal for each computed pass; the stages add their own journals to it before it goes
    // into the operator's.
    _OffsetJournal = new KELPYLJournalList(GetTopData().GetSoftwareConfiguration());
    if (_LastRunMode[0]) {
      DeleteLog();
      InitializeLog();
      // Without the keep flag the previous pass is undone. In both cases the operator then lets go
      // of its offset body.
      if (!_LastRunMode[1]) {
        _NewOffsetCells.RemoveAll(KELCollec::KeepAllocation);
        UndoPreviousPass();
      }
      DeleteOffsetBody();
    } else {
      DeleteJournalList();
      if (!InitJournalList()) KELPYLNULL();
      if (KELZEBSysUtilities::Is_ZEB_PYLBodyKeeper_Activated())
        if (KELZEBBody* body = GetZEBBody()) KELZEBGeoIntUtilities::AddRefPYLGeometry(body->GetPYLBody());
      // A later pass takes the previous one back: without the object
      // layer's recording it could not, and the pass changes nothing.
      const bool canUndo = !_OwnUndoPoint || IsUndoRecording();
      if (!canUndo) KELPYLNULL();
      // Computed while the previous pass is still in the model. If it fails, that earlier result
      // stays as it is, which would not hold if the undo came first.
      const bool computed = canUndo && ComputeBoundaryOffset();
      // A pass that made no offset says so: the model stays as it was, and
      // the faces' records go now, before any clean-up takes their bodies.
      if (!computed) {
        _PassFailed = true;
        ClearFaceRecords();
      }
      if (computed) {
        DeleteLog();
        InitializeLog();
        // The first computed pass marks the state to return to. Whether the point can be used
        // depends on recording being active at that moment, and the memento is referenced because
        // later passes go back to it.
        if (!_OwnUndoPoint) {
          KELZEBSysUndoRedoFnb::SetUndoPoint();
          _OwnUndoPoint = IsUndoRecording();
          _PointMemento = KELZEBSysUndoRedoFnb::GetCurrentMemento();
          if (_PointMemento) _PointMemento->AddRef();
        } else {
          UndoPreviousPass();
          DeleteOffsetBody();
        }
        _NewOffsetCells.RemoveAll(KELCollec::KeepAllocation);
        // From here on the model changes. The three steps share _PassLog and must run in this
        // order, since the merge needs the offset body and edges the creation leaves in the
        // members. After the merge the offset body is only released, not deleted.
        KELTry {
          _PassLog = KELZEBLog::Create(nullptr);
          CreateOffsetBody();
          MergeOffsetBody(GetZEBBody(), _OffsetBody, _CellsForBoundaryOffset, _MergedCells, _OffsetEdges,
                          _NewOffsetCells);
          SetOffsetBody(nullptr);
          delete _PassLog;
          _PassLog = nullptr;
        }
        KELCatch(KELError, error) {
          (void)error;
          AbandonPass();
          KELRethrow;
        }
        // An error of another class takes the pass back as well.
        KELCatchOthers {
          AbandonPass();
          KELRethrow;
        }
        KELEndTry
        SetModelModified();
      }
    }
  }
  KELZEBBody* body = GetZEBBody();
  if (!body) KELPYLNULL();
  GetZEBGeoOperator()->SetResultForPYLReplay(body ? body->GetPYLBody() : nullptr);
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
}

// Expects to be called from a handler, before the error is rethrown. The recorded action is
// forgotten first, so the reference count DeleteOffsetBody tests is the one left after that.
void KELZEBGeoOffsetExt::AbandonPass() {
  KELZEBSysUndoRedoFnb::ForgetAction();
  delete _PassLog;
  _PassLog = nullptr;
  _NewOffsetCells.RemoveAll(KELCollec::KeepAllocation);
  DeleteOffsetBody();
}

KELZEBBody* KELZEBGeoOffsetExt::GetZEBBody() {
  // Taken from the first face and kept from then on. Whether the other faces lie on the same body
  // is checked in ComputeBoundaryOffset, not here.
  if (!_ZEBBody && _CellsForBoundaryOffset.Size() > 0 && _CellsForBoundaryOffset[1])
    _ZEBBody = _CellsForBoundaryOffset[1]->GetBody();
  return _ZEBBody;
}

void KELZEBGeoOffsetExt::SetOffsetBody(KELZEBBody* iBody) {
  if (iBody == _OffsetBody) return;
  // The new body is referenced before the old one is released, and the test above makes setting
  // the same body again a no-op.
  if (iBody) iBody->AddRef(KELOffsetBodyTag);
  if (_OffsetBody) _OffsetBody->Release(KELOffsetBodyTag);
  _OffsetBody = iBody;
}

void KELZEBGeoOffsetExt::DeleteOffsetBody() {
  if (!_OffsetBody) return;
  // One reference is the operator's own. A count of 2 or more means something else, such as the
  // model, still holds the body, so it is deleted through the object layer; with a count of 1
  // releasing it is enough.
  if (_OffsetBody->GetRefCount() >= 2) {
    KELListPtrKELZEBObject objects;
    objects.Append(_OffsetBody);
    KELZEBGeoIntUtilities::ZEBObjectListDelete(objects);
  }
  SetOffsetBody(nullptr);
}

// A record holds a use of its bodies, so that no clean-up of unused objects
// takes them while it waits for the next stage.
void KELZEBGeoOffsetExt::ReleaseFaceRecord(FaceRecord& ioRecord) {
  KELZEBGeoIntUtilities::ReleasePYLGeometry(ioRecord._Parallel, KELRemoveAlone);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(ioRecord._Support, KELRemoveAlone);
}

// The uses are given up before the bodies are removed. The record ends up empty, so clearing it
// again finds nothing to free.
void KELZEBGeoOffsetExt::ClearFaceRecord(FaceRecord& ioRecord) {
  ReleaseFaceRecord(ioRecord);
  Remove(ioRecord._Parallel, KELRemoveWithParts);
  Remove(ioRecord._Support, KELRemoveWithParts);
  delete ioRecord._Journal;
  ioRecord = FaceRecord();
}

void KELZEBGeoOffsetExt::ClearFaceRecords() {
  for (FaceRecord& record : _FaceRecords) ClearFaceRecord(record);
}

// ---- stage 1: the parallels, on the modeller only ----

// The modeller work is done in the factory of the faces' body: a model read
// from a file keeps its bodies in the root factory, whose cells the
// implicit one cannot hold.
KELGeoFactory* KELZEBGeoOffsetExt::GetWorkFactory() const {
  if (_PYLBody && _PYLBody->GetFactory()) return _PYLBody->GetFactory();
  return GetInputFactory();
}

// For each face it builds a wire from the outer loop, a support surface for the parallel to lie
// on, and the parallel itself, then stores them in the record of the same index. It returns false
// if one face fails; records filled until then are left for the caller, which clears them.
bool KELZEBGeoOffsetExt::ComputeBoundaryOffset() {
  if (!GetInputFactory()) return KELPYLNULL(), false;
  KELTopData topData;
  topData = GetTopData();
  KELSoftwareConfiguration* configuration = topData.GetSoftwareConfiguration();
  // The cells are looked up once and then reused, because after a merge the model's cells are no
  // longer the ones the offset is measured from. They are looked up again only while no valid body
  // has been stored.
  if (_NbRuns == 1 || !_PYLBody) {
    _PYLCells.RemoveAll(KELCollec::KeepAllocation);
    _PYLBody = nullptr;
    KELBody* common = nullptr;
    bool oneBody = true;
    for (int i = 1; i <= _CellsForBoundaryOffset.Size(); ++i) {
      KELZEBGeometry* geometry = _CellsForBoundaryOffset[i];
      if (!geometry) {
        KELPYLNULL();
        continue;
      }
      KELCell* cell = geometry->GetPYLCell();
      if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Cell)) {
        KELPYLNULL();
        continue;
      }
      // A cell enters once, so three faces that share two cells give 2 against 3 and the set is
      // refused below. An accepted set therefore has equal sizes, and index i means the same face
      // in both lists, which BuildOffsetResults relies on when it copies face data.
      if (_PYLCells.Locate(cell, 1) <= 0) _PYLCells.Append(cell);
      KELZEBBody* body = geometry->GetBody();
      KELBody* pyl = body ? body->GetPYLBody() : nullptr;
      if (!common) common = pyl;
      else if (pyl != common) oneBody = false;
    }
    KELZEBBody* modelBody = GetZEBBody();
    // Faces of several bodies, or cells the model does not know, are no
    // single offset: the pass changes nothing.
    if (_PYLCells.Size() < _CellsForBoundaryOffset.Size() || !oneBody || !common || !modelBody ||
        modelBody->GetPYLBody() != common) {
      KELPYLNULL();
      _PYLCells.RemoveAll(KELCollec::KeepAllocation);
      return false;
    }
    // Stored only after the checks pass, so a refused set of faces is examined again on the next
    // run.
    _PYLBody = common;
  }
  // Has to come before the assign below, which would overwrite the plain pointers in the records
  // without freeing anything.
  ClearFaceRecords();
  KELGeoFactory* factory = GetWorkFactory();
  if (!factory) return KELPYLNULL(), false;
  const int count = _PYLCells.Size();
  _FaceRecords.assign(count, FaceRecord());
  // The direction and the length are handled apart. A total of -3 gives sign -1 and distance 3, an
  // outward offset; a total of 3 goes inward.
  const int sign = _CumulatedOffsetValue > 0.0 ? 1 : -1;
  const double distance = std::abs(_CumulatedOffsetValue);
  bool result = true;
  for (int i = 1; i <= count; ++i) {
    KELCell* f = _PYLCells[i];
    if (!f) continue;
    const bool isFace = f->IsATypeOf(KELPYLTypeCode::Face);
    // The wire of the outer loop.
    KELListPtrKELCell edges;
    KELRawCollint orientations;
    KELDomain* loop = nullptr;
    KELZEBGeoIntUtilities::GetExtEdgesOffset(f, edges, orientations, loop, KELOuterLocation);
    if (edges.Size() == 0) return KELPYLNULL(), false;
    KELDomain* wireDomain = nullptr;
    // One dimension below the cell: a face of dimension 2 gets a wire of dimension 1.
    KELBody* wire = NewBody(factory, static_cast<short>(f->GetDimension() - 1), wireDomain);
    if (!wire) return false;
    bool built = true;
    // After the first refused edge the short circuit skips the remaining calls, and the half-built
    // wire is removed below.
    for (int k = 1; k <= edges.Size(); ++k)
      built = built && wireDomain->AddCell(edges[k], static_cast<short>(orientations[k]));
    built = built && wire->AddDomain(wireDomain, KELBodyDomainMode);
    if (!built) {
      Remove(wire, KELRemoveWithParts);
      return KELPYLNULL(), false;
    }
    wire->Completed();
    // Remembered for the cut in the next stage, where the piece still bounded by this input edge
    // is the one to keep.
    KELCell* firstEdge = edges[1];
    // Each face has its own journal, so a failed one leaves no entries elsewhere. It is owned here
    // until release() passes it to the record.
    std::unique_ptr<KELPYLJournalList> journal(new KELPYLJournalList(configuration));
    topData.SetJournal(journal.get());
    // The support: the face itself to begin with.
    KELDomain* supportDomain = nullptr;
    KELBody* support = NewBody(factory, static_cast<short>(f->GetDimension()), supportDomain);
    // For exits before the parallel runs. It returns false so that it can stand directly in a
    // return statement.
    auto give_up = [&]() {
      Remove(wire, KELRemoveWithParts);
      Remove(support, KELRemoveWithParts);
      journal.reset();
      topData.SetJournal(nullptr);
      return false;
    };
    if (!support || !supportDomain->AddCell(f, 1)) return give_up();
    int extended = 0;
    auto* face = isFace ? static_cast<KELFace*>(f) : nullptr;
    KELSurLimits limits, surfaceLimits, extendedLimits;
    short faceOrientation = 1;
    auto* surface = face ? static_cast<KELSurface*>(face->GetSurface(&faceOrientation)) : nullptr;
    if (face && (!surface || !face->GetParamLimits(limits))) return give_up();
    if (surface) surface->GetMaxLimits(surfaceLimits);
    double uLow = 0.0, vLow = 0.0, uHigh = 0.0, vHigh = 0.0;
    limits.GetExtremities(uLow, vLow, uHigh, vHigh);
    if (face && sign < 0) {
      // Outward: the ring of extension faces around the outer loop.
      if (!loop || !loop->IsATypeOf(KELPYLTypeCode::Loop)) return give_up();
      // Each side of the box moves out by (ratio - 1) times its span: twice
      // the distance keeps the parallel off the border, so that the cut
      // gives the ring and one frame.
      const double ratio = 1.0 + KELBorderClearance * std::max(distance / (vHigh - vLow), distance / (uHigh - uLow));
      // With a box of 10 by 5 and a distance of 1 the ratio is 1 + 2 * max(1/5, 1/10) = 1.4. The
      // sides then move by 4 along the longer span and by 2 along the shorter, at least twice the
      // distance in each direction, within what the surface allows.
      KELExtandSurLimits(configuration, limits, surfaceLimits, ratio, extendedLimits, surface, KELAllSides, 0,
                         nullptr, nullptr, nullptr, nullptr, 0);
      KELLoopExtension extension;
      extension.SetLoopExtData(support, face, loop, configuration, false, &extendedLimits, nullptr, nullptr, nullptr,
                               nullptr);
      for (KELFace* ring : extension.GetExtensionFaces()) {
        if (!ring || !supportDomain->AddCell(ring, 1)) continue;
        // Reports each ring face as generated from the input face, so that the journal links the
        // new geometry to the old.
        journal->Report(KELReportGenerated, {f}, {ring}, nullptr);
      }
      // The domain held the input face alone before the ring was added. A count still at 1 means
      // no ring came out, and the face itself remains the support; otherwise it is taken out and
      // only the ring is left to be cut.
      if (supportDomain->GetNbCells() > 1) {
        supportDomain->RemoveCell(f);
        extended = 1;
      }
    } else if (face) {
      // Inward: a face on the same surface bounded by the face's box.
      KELFace* copy = support->CreateFace();
      if (!copy) return give_up();
      copy->SetSurface(surface, faceOrientation);
      KELMathPoint corner;
      KELMathVector derivatives[4][4];
      // The first derivatives at the low corner turn parameter spans into lengths. A u span of 2
      // with a derivative of length 5 gives 10, a v span of 4 with length 1 gives 4, so the size
      // is 10 and a distance of 1 yields a ratio of 1.1. A size of 0 gives a ratio of 1 instead of
      // a division by zero.
      surface->EvaluateDerivatives(uLow, vLow, corner, derivatives);
      const double size = std::max((uHigh - uLow) * derivatives[1][0].GetNorm(),
                                   (vHigh - vLow) * derivatives[0][1].GetNorm());
      // The box grows by the offset's share of the face's size (nothing here
      // for the sides: none is asked).
      const double ratio = size > 0.0 ? 1.0 + distance / size : 1.0;
      KELExtandSurLimits(configuration, limits, surfaceLimits, ratio, extendedLimits, nullptr, 0, 0, nullptr, nullptr,
                         nullptr, nullptr, 0);
      if (!CreateBorder(support, copy, extendedLimits)) return give_up();
      // The copy replaces the input face, so the support holds one face with a plain border and
      // without the input's holes.
      supportDomain->RemoveCell(f);
      if (!supportDomain->AddCell(copy, 1)) return give_up();
    }
    if (!support->AddDomain(supportDomain, KELBodyDomainMode)) return give_up();
    support->Completed();
    // The distance law.
    KELLaw* constant = factory->CreateConstantLaw(distance, -KELMathInfinite, KELMathInfinite);
    KELLaw* law = nullptr;
    if (constant) {
      std::vector<KELLaw*> pieces;
      std::vector<double> breaks;
      constant->GetPieces(pieces, breaks);
      law = factory->CreateCompositeLaw(pieces, breaks);
      factory->Remove(constant, KELRemoveAlone);
    }
    if (!law) return give_up();
    // Each tool is built on the one before, and a null at one step gives null at the next, so
    // testing the last is enough. They are destroyed in reverse order, and before the law they
    // were built with is removed.
    std::unique_ptr<KELTopEuclidianDistanceTool> distanceTool(
        KELCreateTopEuclidianDistanceTool(factory, &topData, sign, law));
    std::unique_ptr<KELExtrapolParallelTool> parallelTool(
        distanceTool ? CreateExtrapolParallelTool(factory, &topData, distanceTool.get(), support, 1) : nullptr);
    std::unique_ptr<KELNONL1ParallelLight> parallel(
        parallelTool ? CreateNONL1ParallelLight(parallelTool.get(), wire) : nullptr);
    if (!parallel) {
      factory->Remove(law, KELRemoveWithParts);
      return give_up();
    }
    parallel->SetClosedWire(true);
    parallel->SetLawTolerance(0.0);
    // Created after the support and the wire, so the clean-up that follows the run does not count
    // them as newer.
    KELBody* marker = factory->CreateBody(1, "Unknown");
    KELBody* parallelBody = nullptr;
    KELTry {
      parallel->Run();
      parallelBody = parallel->GetResult();
    }
    // An error on one face is flushed and treated as no result. The remaining faces are still
    // tried, but the function answers false.
    KELCatch(KELError, error) {
      Flush(error);
      parallelBody = nullptr;
    }
    KELEndTry
    if (parallelBody) KELZEBGeoIntUtilities::AddRefPYLGeometry(parallelBody);
    parallel.reset();
    parallelTool.reset();
    distanceTool.reset();
    factory->Remove(law, KELRemoveWithParts);
    Remove(wire, KELRemoveWithParts);
    if (marker) {
      // This clean-up takes explicit unused objects too, the parallel among them, so a use is held
      // on it meanwhile and given back just after.
      KELTopOperator::CleanAnyNewerUnused(marker);
      factory->Remove(marker, KELRemoveAlone);
    }
    if (parallelBody) KELZEBGeoIntUtilities::ReleasePYLGeometry(parallelBody, 0);
    if (!parallelBody) {
      journal.reset();
      topData.SetJournal(nullptr);
      Remove(support, KELRemoveWithParts);
      result = false;
      continue;
    }
    topData.SetJournal(nullptr);
    // These uses last until BuildOffsetResults takes the record over or ClearFaceRecord drops it.
    KELZEBGeoIntUtilities::AddRefPYLGeometry(parallelBody);
    KELZEBGeoIntUtilities::AddRefPYLGeometry(support);
    _FaceRecords[i - 1] = FaceRecord{parallelBody, support, journal.release(), extended, firstEdge};
  }
  return result;
}

// ---- stage 2: each parallel cut into its support, as a model body ----

namespace {
// A face of a body alone in a new finished body (the cut's other face given
// up), or null.
KELBody* KeepOneFace(KELGeoFactory* iFactory, KELCell* iFace) {
  // The given cell itself goes into the new body, not a copy, so the caller's pointer to the face
  // stays meaningful.
  KELDomain* shell = nullptr;
  KELBody* body = NewBody(iFactory, 2, shell);
  if (!body) return nullptr;
  if (!shell->AddCell(iFace, 1) || !body->AddDomain(shell, KELBodyDomainMode)) {
    Remove(body, KELRemoveWithParts);
    return nullptr;
  }
  body->Completed();
  return body;
}

// A copy of the face without its holes: a new face on its surface whose one
// loop is made of the edges of its outer loop.
KELBody* HoleFreeCopy(KELGeoFactory* iFactory, KELFace* iFace, KELPYLJournalList* iJournal) {
  KELDomain* shell = nullptr;
  KELBody* body = NewBody(iFactory, 2, shell);
  if (!body) return nullptr;
  short orientation = 1;
  KELGeometry* surface = iFace->GetSurface(&orientation);
  KELFace* copy = body->CreateFace();
  KELDomain* loop = body->CreateLoop(KELHoleFreeLocation);
  bool built = copy && loop && surface;
  // The surface and the loop must be in place before edges are added, since each edge is added to
  // that loop of that face.
  if (built) {
    copy->SetSurface(surface, orientation);
    built = copy->AddLoop(loop);
  }
  KELListPtrKELCell edges;
  KELRawCollint sides;
  KELDomain* outer = nullptr;
  KELZEBGeoIntUtilities::GetExtEdgesOffset(iFace, edges, sides, outer, KELOuterLocation);
  for (int k = 1; built && k <= edges.Size(); ++k) {
    auto* edge = static_cast<KELEdge*>(edges[k]);
    const auto side = static_cast<short>(sides[k]);
    // The curve of the edge on the input face can be used again because the copy lies on the same
    // surface.
    built = copy->AddEdge(loop, edge, side, edge->GetPCurve(iFace, side));
  }
  built = built && edges.Size() > 0 && TopologicalBasic::Done(loop) && shell->AddCell(copy, 1) &&
          body->AddDomain(shell, KELBodyDomainMode);
  if (!built) {
    Remove(body, KELRemoveWithParts);
    return nullptr;
  }
  body->Completed();
  // Reported only once the copy is complete, so a failed attempt leaves no entry in the journal.
  if (iJournal) iJournal->Report(KELReportGenerated, {iFace}, {copy}, nullptr);
  return body;
}

bool HasHole(const KELFace* iFace) {
  for (int k = 1; k <= iFace->GetNbLoops(); ++k) {
    short location = 0;
    if (iFace->GetLoop(k, &location) && location == KELInnerLocation) return true;
  }
  return false;
}
}  // namespace

// Turns each record into a model body of its own and collects in _OffsetEdges the edges that form
// the offset contour. The records are used up in the process, and a failure throws because the
// undo has already been done.
void KELZEBGeoOffsetExt::BuildOffsetResults() {
  KELGeoFactory* factory = GetWorkFactory();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  _OffsetEdges.RemoveAll(KELCollec::KeepAllocation);
  for (int i = 1; i <= static_cast<int>(_FaceRecords.size()) && i <= _PYLCells.Size(); ++i) {
    KELCell* f = _PYLCells[i];
    // The record is emptied in the member before work starts, so if something below throws, a
    // later ClearFaceRecords cannot remove the same bodies again.
    FaceRecord record = _FaceRecords[i - 1];
    _FaceRecords[i - 1] = FaceRecord();
    ReleaseFaceRecord(record);
    if (!f) {
      Remove(record._Parallel, KELRemoveWithParts);
      Remove(record._Support, KELRemoveWithParts);
      delete record._Journal;
      continue;
    }
    KELBody* parallel = record._Parallel;
    KELBody* support = record._Support;
    if (!parallel || !record._Journal || !record._FirstEdge) {
      Remove(record._Parallel, KELRemoveWithParts);
      Remove(record._Support, KELRemoveWithParts);
      delete record._Journal;
      continue;
    }
    std::unique_ptr<KELPYLJournalList> owned(record._Journal);
    KELPYLJournalList* journal = owned.get();
    const int dimension = record._FirstEdge->GetDimension();
    std::vector<KELCell*> parallelEdges;
    parallel->GetAllCells(dimension, parallelEdges);
    // These defaults serve the case without a cut, where the edges of the parallel are both the
    // result and the offset contour.
    std::vector<KELCell*> offsetCells = parallelEdges, keptCells = parallelEdges;
    const bool isFace = f->IsATypeOf(KELPYLTypeCode::Face);
    KELBody* copy = nullptr;
    // Chooses what the parallel cuts: the ring for an extended support, a copy without holes for a
    // face that has some. For a plain face there is no cut, and the parallel alone becomes the
    // result.
    if (record._Extended) copy = support;
    else if (isFace && HasHole(static_cast<KELFace*>(f))) copy = HoleFreeCopy(factory, static_cast<KELFace*>(f), journal);
    KELBody* cut = nullptr;
    // For an extended face copy and support are the same body, so the test keeps it from being
    // removed twice. The same test guards the later removal.
    auto dropBodies = [&]() {
      if (copy != support) Remove(copy, KELRemoveWithParts);
      Remove(support, KELRemoveWithParts);
      Remove(parallel, KELRemoveWithParts);
    };
    if (copy) {
      KELBody* marker = factory->CreateBody(1, "Unknown");
      KELTopData topData;
      topData = GetTopData();
      topData.SetJournal(journal);
      std::unique_ptr<KELCompatible> compatible(KELCreateCompatibleForZEB(factory, &topData, copy, parallel));
      if (!compatible) KELPYLNULL();
      KELTry {
        if (compatible && compatible->Run() == 0) cut = compatible->GetResult();
      }
      KELCatch(KELError, error) {
        (void)error;
        compatible.reset();
        dropBodies();
        if (marker) {
          KELTopOperator::CleanAnyNewerUnused(marker);
          factory->Remove(marker, KELRemoveAlone);
        }
        KELRethrow;
      }
      KELEndTry
      compatible.reset();
      // Holds the cut through the clean-up, as was done for the parallel.
      if (cut) KELZEBGeoIntUtilities::AddRefPYLGeometry(cut);
      if (marker) {
        KELTopOperator::CleanAnyNewerUnused(marker);
        factory->Remove(marker, KELRemoveAlone);
      }
      if (cut) KELZEBGeoIntUtilities::ReleasePYLGeometry(cut, 0);
      // Without the cut, the bare parallel would float off the face.
      if (!cut) {
        dropBodies();
        KELFailPass("KELCreateCompatibleForZEB");
      }
    }
    KELBody* kept = nullptr;
    if (cut) {
      // A usable cut has a single domain of one or two faces. With another shape no face is chosen
      // and the whole cut goes on as the result.
      KELDomain* domain = cut->GetNbDomains() == 1 ? cut->GetDomain(1) : nullptr;
      if (!domain || domain->GetNbCells() > 2) {
        KELPYLNULL();
      } else {
        KELCell* c1 = domain->GetCell(1);
        KELCell* c2 = domain->GetNbCells() == 2 ? domain->GetCell(2) : nullptr;
        KELCell* keptFace = nullptr;
        if (!c2) {
          // The piece to keep touches the input contour, so it is still bounded by the remembered
          // edge. The other piece is reported as deleted so that the journal does not lead to a
          // face that is given up.
          keptFace = c1;
        } else if (c1->IsBoundedBy(record._FirstEdge)) {
          journal->Report(KELReportDeleted, {c2}, {}, nullptr);
          keptFace = c1;
        } else if (c2->IsBoundedBy(record._FirstEdge)) {
          journal->Report(KELReportDeleted, {c1}, {}, nullptr);
          keptFace = c2;
        } else {
          KELPYLNULL();
        }
        if (keptFace) {
          kept = c2 ? KeepOneFace(factory, keptFace) : cut;
          if (!kept) {
            dropBodies();
            Remove(cut, KELRemoveWithParts);
            KELFailPass("KeepOneFace");
          }
          // Take a disc of radius 10 with a small hole. An inward offset of 2 keeps the ring from
          // 8 to 10, whose inner loop is the offset contour; an outward one keeps the ring from 10
          // to 12, where the contour is the outer loop.
          const short location =
              !record._Extended && static_cast<KELFace*>(keptFace)->GetNbLoops() == 2 ? KELInnerLocation
                                                                                       : KELOuterLocation;
          KELListPtrKELCell loopEdges;
          KELRawCollint sides;
          KELDomain* loop = nullptr;
          KELZEBGeoIntUtilities::GetExtEdgesOffset(keptFace, loopEdges, sides, loop, location);
          offsetCells.clear();
          for (int k = 1; k <= loopEdges.Size(); ++k) offsetCells.push_back(loopEdges[k]);
          keptCells.assign(1, keptFace);
        }
      }
    }
    journal->Tass();
    // Must come before UpdateZEB, which is handed the pass journal to relate the new body to the
    // input.
    if (_OffsetJournal) _OffsetJournal->InsertJournal(journal);
    else KELPYLNULL();
    owned.reset();
    // What stays of the modeller work: the kept cut, or the bare parallel.
    if (copy != support) Remove(copy, KELRemoveWithParts);
    Remove(support, KELRemoveWithParts);
    // With a cut the parallel is no longer needed on its own. When one of two faces was kept in a
    // new body, the cut it came from is removed as well.
    KELBody* result = parallel;
    if (cut) {
      result = kept ? kept : cut;
      if (kept && kept != cut) Remove(cut, KELRemoveWithParts);
      Remove(parallel, KELRemoveWithParts);
    }
    KELZEBBody* body = nullptr;
    KELZEBGeoIntUtilities::UpdateZEB(container, _PassLog, _OffsetJournal, nullptr, result, body, true);
    if (!body) KELFailPass("UpdateZEB");
    // The edges accumulate over all faces, while _KeptFaces is refilled for each one because it
    // serves only to copy data from the matching input face.
    for (KELCell* cell : offsetCells)
      if (KELZEBGeometry* geometry = body->FindGeometry(cell)) _OffsetEdges.Append(geometry);
    _KeptFaces.RemoveAll(KELCollec::KeepAllocation);
    for (KELCell* cell : keptCells)
      if (KELZEBGeometry* geometry = body->FindGeometry(cell)) _KeptFaces.Append(geometry);
    // The new ring face carries the input face's data (textures among them).
    for (int k = 1; k <= _KeptFaces.Size(); ++k) {
      KELCell* cell = _KeptFaces[k]->GetPYLCell();
      if (!isFace || !cell || cell == f || !cell->IsATypeOf(KELPYLTypeCode::Face)) continue;
      if (i <= _CellsForBoundaryOffset.Size() && _CellsForBoundaryOffset[i])
        _KeptFaces[k]->CopyData(_CellsForBoundaryOffset[i], nullptr, 0);
    }
  }
}

// ---- stage 3: one offset body ----

void KELZEBGeoOffsetExt::CreateOffsetBody() {
  BuildOffsetResults();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELListPtrKELZEBBody bodies;
  for (int i = 1; i <= _OffsetEdges.Size(); ++i) {
    KELZEBBody* body = _OffsetEdges[i] ? _OffsetEdges[i]->GetBody() : nullptr;
    // Several edges usually share a body, and each body must be merged only once.
    if (body && bodies.Locate(body, 1) <= 0) bodies.Append(body);
  }
  if (bodies.Size() == 0) {
    KELPYLNULL();
    KELFailPass("CreateOffsetBody");
  }
  // The bodies are joined one after another into the first: with three bodies, the second is
  // merged into it, then the third.
  for (int i = 2; i <= bodies.Size(); ++i) {
    KELTopData topData;
    topData = GetTopData();
    std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(container, &topData));
    if (!merge) KELFailPass("AdvancedMerge");
    merge->Set(bodies[1], bodies[i]);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    merge->SetLog(_PassLog);
    const HRESULT merged = RunNoThrow(merge.get());
    // The journal is taken over here and added to the pass journal before the outcome is tested.
    std::unique_ptr<KELPYLJournalList> journal(merge->GetJournalList(true));
    if (journal && _OffsetJournal) _OffsetJournal->InsertJournal(journal.get());
    // Offset bodies left unmerged in the model would be a half-done pass.
    if (merged != S_OK) {
      KELPYLNULL();
      KELFailPass("AdvancedMerge");
    }
  }
  SetOffsetBody(bodies[1]);
  // The offset edges of the merged bodies followed the merges.
  if (bodies.Size() > 1) {
    KELListPtrKELZEBGeometry followed;
    KELListPtrKELZEBBody targets;
    targets.Append(bodies[1]);
    // The merges can replace edges, so the list is carried over to the first body through the pass
    // journal. With a single body nothing was merged and the list is still right.
    KELZEBGeoIntUtilities::UpdateGeometryList(container, &targets, _OffsetJournal, &_OffsetEdges, &followed, _PassLog);
    _OffsetEdges = followed;
  }
  KELPYLJournalList* operatorJournal = GetJournalList(false);
  // Done after the merges, so that the operator's journal receives the complete history of the
  // pass.
  if (operatorJournal && _OffsetJournal) operatorJournal->InsertJournal(_OffsetJournal);
  else KELPYLNULL();
}

// ---- stage 4: the offset body merged into the model body ----

void KELZEBGeoOffsetExt::MergeOffsetBody(KELZEBBody* iBody, KELZEBBody* iOffsetBody, KELListPtrKELZEBGeometry& iCells,
                                         KELListPtrKELZEBGeometry& oMergedCells,
                                         KELListPtrKELZEBGeometry& iOffsetEdges,
                                         KELListPtrKELZEBGeometry& oNewOffsetCells) {
  KELZEBLog* mergeLog = nullptr;
  KELPYLJournalList* mergeJournal = nullptr;
  KELTopData topData;
  topData = GetTopData();
  // The two arrays run in parallel, the input faces giving the merged cells and the offset edges
  // giving the new offset cells. The count of 2 in the call must match their length.
  KELListPtrKELZEBGeometry* in[2] = {&iCells, &iOffsetEdges};
  KELListPtrKELZEBGeometry* out[2] = {&oMergedCells, &oNewOffsetCells};
  if (KELZEBGeoIntUtilities::MergeBodies(GetZEBGeoContainer(), &topData, mergeLog, mergeJournal, iBody, iOffsetBody, 2,
                                         in, out) != S_OK)
    KELFailPass("MergeBodies");
  std::unique_ptr<KELPYLJournalList> journal(mergeJournal);
  std::unique_ptr<KELZEBLog> log(mergeLog);
  if (!journal) KELFailPass("MergeBodies");
  if (KELPYLJournalList* operatorJournal = GetJournalList(false)) operatorJournal->InsertJournal(journal.get());
  else KELPYLNULL();
  if (KELZEBLog* operatorLog = GetLog()) {
    // The pass log covers the creation of the offset body and goes in before the log of the merge
    // that used it, which keeps the events in order.
    KELZEBLog::Merge(operatorLog, _PassLog, false);
    if (log) KELZEBLog::Merge(operatorLog, log.get(), false);
  }
}

// ---- replay ----

KELExtPYLReplay* KELZEBGeoOffsetExt::IsRecordable(short& oFirst, short& oVersion) {
  // Recorded only before the first counted run, when the stored increment and faces still describe
  // the whole input.
  if (_NbRuns != 0) return nullptr;
  oFirst = 1;
  oVersion = KELOffsetRecordVersion;
  return new KELZEBGeoOpFactory();
}

// The loader reads in this order. The keep flag is not written; the loader sets it to 1.
void KELZEBGeoOffsetExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  ioStream.WriteDouble(_OffsetValue, "");
  ioStream.WriteBoolean(_LastRunMode[0] != 0, "");
  geoStream.WriteListOfZEBGeometry(_CellsForBoundaryOffset);
}

void KELZEBGeoOffsetExt::WriteOutput(KELPYLStream& ioStream) {
  // The base output goes first, and ValidateOutput reads the cells after the container in the same
  // order.
  KELZEBGeoOperatorExt::WriteOutput(ioStream);
  KELZEBGeoStream geoStream(&ioStream);
  geoStream.WriteListOfZEBGeometry(_OffsetCells);
}

// The base validation, with the recorded offset cells read while the
// read-back container that their tags name is still there.
bool KELZEBGeoOffsetExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  ValidateUndoRedo(ioOutput);
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBPSContainer* structure = GetPSContainerForPYLReplay();
  KELZEBReference* reference = structure ? KELZEBReference::Create(structure) : nullptr;
  KELZEBGeoContainer* readBack = nullptr;
  KELZEBStreamUtilities::KELLoadZEBContainer(readBack, &geoStream, reference);
  KELZEBSysUndoRedoFnb::Deactivate();
  std::unique_ptr<KELZEBGeoCompare> compare(KELZEBGeoCompare::Create(GetZEBGeoContainer(), readBack));
  const bool equal = compare && compare->Run() != 0;
  if (!compare) KELPYLNULL();
  compare.reset();
  KELListPtrKELZEBGeometry recorded;
  if (readBack) geoStream.ReadListOfZEBGeometry(recorded);
  // Compares the number of cells and checks that both lists hold edges at each position; it does
  // not compare their geometry.
  bool cells = readBack && !ioStream.IsFailed() && !geoStream.IsFailed() && recorded.Size() == _NewOffsetCells.Size();
  for (int i = 1; cells && i <= recorded.Size(); ++i)
    cells = recorded[i] && _NewOffsetCells[i] && recorded[i]->GetPYLEdge() && _NewOffsetCells[i]->GetPYLEdge();
  // Read only to be compared: the reference holds it, or we do.
  if (reference) reference->Release();
  else if (readBack) readBack->Release();
  // The printed status covers only the comparison of the containers. The returned value also
  // requires the offset cells to match.
  KELPYLOutput::GetStatus() << (equal ? "   ZEBMapping : OK" : "   ZEBMapping : KO") << "\n";
  return equal && cells;
}

void KELZEBGeoOffsetExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELSeparator << " Operator " << GetOperatorId() << "\n" << KELSeparator;
  ioOutput << "   _OffsetValue informations \n" << _OffsetValue << "\n" << KELSeparator;
  ioOutput << "   _LastRunMode= " << static_cast<int>(_LastRunMode[0] ? 1 : 0) << "\n" << KELSeparator;
  ioOutput << "   _CellsForBoundaryOffset informations Size= " << _CellsForBoundaryOffset.Size() << " \n";
  for (int i = 1; i <= _CellsForBoundaryOffset.Size(); ++i) {
    ioOutput << "   _CellsForBoundaryOffset[" << i << "] informations "
             << static_cast<const void*>(_CellsForBoundaryOffset[i]) << "\n";
    // Called without a test because AddCellForBoundaryOffset does not store null faces.
    _CellsForBoundaryOffset[i]->Dump(&ioOutput.Stream());
  }
  ioOutput << KELSeparator;
}

// ---- facade ----

KELZEBGeoOffset::KELZEBGeoOffset(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoOffsetExt* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {
  SetCheckupSetting(-1);
}
KELZEBGeoOffset::KELZEBGeoOffset(KELTopData* iTopData, KELZEBGeoOffsetExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {
  SetCheckupSetting(-1);
}

KELZEBGeoOffset* KELZEBGeoOffset::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // Top data is mandatory here; without it no operator is created and the caller gets null.
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoOffset, KELZEBGeoOffsetExt>(iContainer, iTopData);
}

KELZEBGeoOffset* KELZEBGeoOffset::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoOffset, KELZEBGeoOffsetExt>(iPath, iTopData);
}

const KELString* KELZEBGeoOffset::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoOffset");
  return &id;
}

void KELZEBGeoOffset::AddCellForBoundaryOffset(KELZEBGeometry* iFace) { GetOffsetExt()->AddCellForBoundaryOffset(iFace); }
void KELZEBGeoOffset::SetOffsetValue(double& ioValue) { GetOffsetExt()->SetOffsetValue(ioValue); }
void KELZEBGeoOffset::SetLastRunMode(unsigned char iLastRun, unsigned char iKeep) {
  GetOffsetExt()->SetLastRunMode(iLastRun, iKeep);
  // Replaces the -1 set by the constructors once a kept last run is announced. A replay sets its
  // closing mode directly on the Ext object and so does not pass through here.
  if (iLastRun && iKeep) SetCheckupSetting(1);
}
void KELZEBGeoOffset::GetOffsetCells(KELListPtrKELZEBGeometry& ioCells) { GetOffsetExt()->GetOffsetCells(ioCells); }

extern "C" KELZEBGeoOffset* KELLoadKELZEBGeoOffset(KELPYLStream& ioStream, short, short iVersion) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  // The reads below must follow WriteInput field by field, since the stream is consumed in
  // sequence.
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  double increment = 0.0;
  bool lastRun = false;
  KELListPtrKELZEBGeometry faces;
  ioStream.ReadDouble(increment, "");
  ioStream.ReadBoolean(lastRun, "");
  // The list is one of geometries (faces), not of bodies.
  geoStream.ReadListOfZEBGeometry(faces);
  KELZEBGeoOffset* offset = nullptr;
  if (container && iVersion == KELOffsetRecordVersion && !ioStream.IsFailed() && !geoStream.IsFailed())
    offset = KELZEBGeoOffset::Create(container, &topData);
  // Runs before the null test, so the loaded container and top data are released even when no
  // operator was built.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (!offset) return nullptr;
  // Goes through the same checks as input from the host, so a recorded value that is not finite is
  // dropped and the total stays as it was.
  offset->SetOffsetValue(increment);
  offset->SetLastRunMode(lastRun ? 1 : 0, 1);
  // Null and repeated faces are skipped by the call, so the operator may hold fewer faces than the
  // record lists.
  for (int i = 1; i <= faces.Size(); ++i) offset->AddCellForBoundaryOffset(faces[i]);
  offset->SetNoInputObjects();
  offset->GetOffsetExt()->SetReplayPasses(KELReplayPasses);
  return offset;
}
