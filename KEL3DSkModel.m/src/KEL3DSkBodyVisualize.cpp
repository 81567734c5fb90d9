// The hand-back of an edited sketch body: export under a private journal,
// the checks, then either the hand-over of the journal with the model
// update, or the discard of the new modeller body and a re-import from the
// previous one.
#include <iterator>
#include <memory>
#include <new>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVolume.h"
#include "KEL3DSkForeignSupports.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELBodyChecker.h"
#include "KELCrvLimits.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKELGeometry.h"

namespace {
// Traces of the bodies a visualisation works on, under the debug switch.
void TraceBodies(const char* iOldText, KELBody* iOld, const char* iCurText, KELBody* iCur) {
  if (!KELZEBSysUtilities::Is_ZEB_Debug_Activated()) return;
  if (iOld) KELPYLOutput::GetOut() << iOldText << iOld->GetPersistentTag() << " UseCount= " << iOld->GetUseCount() << "\n";
  if (iCur) KELPYLOutput::GetOut() << iCurText << iCur->GetPersistentTag() << " UseCount= " << iCur->GetUseCount() << "\n";
}

KELSoftwareConfiguration* NewConfiguration() { return new (std::nothrow) KELSoftwareConfiguration(); }

// Whether a face the export made has loops that cross or touch themselves:
// no collision mode lets one cell collide with itself. Only the new faces
// are measured (those of a new volume with it), so that the check costs
// what the edit touched.
bool HasFaceCrossingItself(KELGeoFactory* iFactory, KELBody* iBody, const KELListPtrKELCell& iNewCells) {
  KELGeoFactory* implicit = iFactory ? iFactory->GetImplicitFactory() : nullptr;
  if (!implicit || !iBody) return false;
  std::vector<const KELCell*> faces;
  for (int i = 1; i <= iNewCells.Size(); ++i) {
    KELCell* cell = iNewCells[i];
    if (!cell) continue;
    std::vector<KELCell*> below;
    if (cell->GetDimension() == 2) below.push_back(cell);
    if (cell->GetDimension() == 3) cell->GetBoundaryCells(2, below);
    faces.insert(faces.end(), below.begin(), below.end());
  }
  if (faces.empty()) return false;
  KELBodyChecker checker(implicit, nullptr, iBody, nullptr);
  checker.CheckFacesCrossingThemselves(faces);
  return !checker.GetFaults().empty();
}

// The body checker's checks other than the collisions: a new body that
// fails them must never reach the model, whatever the caller asked. With a
// scope, only the cells in it are checked (see ChangedCells).
bool IsValidBody(KELGeoFactory* iFactory, KELBody* iBody, const std::vector<KELCell*>* iScope) {
  KELGeoFactory* implicit = iFactory ? iFactory->GetImplicitFactory() : nullptr;
  KELSoftwareConfiguration* configuration = NewConfiguration();
  if (!implicit || !iBody || !configuration) {
    if (configuration) configuration->Release();
    return KELPYLNULL(), false;
  }
  bool valid = false;
  {
    KELTopData topData(configuration, nullptr);
    KELTry {
      KELBodyChecker checker(implicit, &topData, iBody, nullptr);
      if (iScope) checker.SetScope(*iScope);
      checker.CheckTopology();
      checker.CheckVerticesOnCurves();
      checker.CheckPCurvesOnSurfaces();
      checker.CheckLoopOrientations();
      checker.CheckAreasAndVolumes();
      valid = checker.GetFaults().empty();
    }
    KELCatch(KELError, error) {
      Flush(error);
      valid = false;
    }
    KELEndTry;
  }
  configuration->Release();
  return valid;
}

// What the checks of a new body made from iOld must look at, when iOld
// passed them: the cells iOld lacks, the edges on a curve whose limits the
// export changed in place, and every cell of iBody either bounds or lies in
// (the checks of one cell read the cells below it only). Every other cell
// is one of iOld's with all it is made of, checked as it is. Empty when
// nothing changed.
std::vector<KELCell*> ChangedCells(KELBody* iBody, const KELBody* iOld,
                                   const std::unordered_set<const KELGeometry*>& iChangedCurves) {
  std::vector<KELCell*> all, changed;
  iBody->GetAllCells(-1, all);
  std::unordered_set<const KELCell*> seen;
  auto onChangedCurve = [&](const KELCell* iCell) {
    if (iChangedCurves.empty() || iCell->GetDimension() != 1) return false;
    const KELGeometry* curve = static_cast<const KELEdge*>(iCell)->GetCurve();
    if (!curve) return false;
    if (iChangedCurves.count(curve)) return true;
    if (const KELEdgeCurve* edgeCurve = KELEdgeCurve::Of(static_cast<const KELCurve*>(curve)))
      for (int i = 1; i <= edgeCurve->GetNbCurves(); ++i)
        if (iChangedCurves.count(edgeCurve->GetCurve(i))) return true;
    return false;
  };
  for (KELCell* cell : all)
    if ((!iOld->ContainsCell(cell) || onChangedCurve(cell)) && seen.insert(cell).second) changed.push_back(cell);
  std::vector<KELCell*> above;
  for (size_t i = 0; i < changed.size(); ++i) {
    above.clear();
    iBody->GetBoundCells(changed[i], above);
    for (KELCell* cell : above)
      if (seen.insert(cell).second) changed.push_back(cell);
  }
  return changed;
}

// The old modeller objects of a sketch body and of its cells, as the
// export left them. The cells are those the body's forgetting of its old
// objects reaches (its lists and all their cells are made of); a cell
// without one has none once they are forgotten, and needs nothing back.
class OldObjects {
 public:
  explicit OldObjects(KEL3DSkBody* iBody) {
    _Kept.emplace_back(iBody, iBody->GetOldPYLObject());
    auto all = [this](const auto& iCells) {
      for (int i = 1; i <= iCells.Size(); ++i)
        if (iCells[i]) Keep(iCells[i]);
    };
    all(iBody->GetVolumes());
    all(iBody->GetFaces());
    all(iBody->GetEdges());
    all(iBody->GetVertices());
  }
  void Restore() const {
    for (const auto& [topology, old] : _Kept) topology->SetOldPYLObject(old);
  }

 private:
  // The cell and what it is made of, each met once.
  void Keep(KEL3DSkCell* iCell) {
    if (!_Seen.insert(iCell).second) return;
    if (KELIPYLObject* old = iCell->GetOldPYLObject()) _Kept.emplace_back(iCell, old);
    for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i)
      if (KEL3DSkCell* cell = iCell->GetBoundaryCell(i)) Keep(cell);
  }
  std::vector<std::pair<KEL3DSkTopology*, KELIPYLObject*>> _Kept;
  std::unordered_set<const KEL3DSkCell*> _Seen;
};

// A model body as an update may change it: its modeller body and each
// atom's modeller geometry, in order.
class ModelBodyState {
 public:
  explicit ModelBodyState(KELZEBBody* iBody) : _State(Of(iBody)) {}
  bool Holds(KELZEBBody* iBody) const { return Of(iBody) == _State; }

 private:
  static std::vector<const void*> Of(KELZEBBody* iBody) {
    std::vector<const void*> state;
    if (!iBody) return state;
    state.push_back(iBody->GetPYLBody());
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
      state.insert(state.end(), {a, static_cast<KELZEBGeometry*>(a)->GetPYLGeometry()});
    return state;
  }
  std::vector<const void*> _State;
};

// The limits of the curves a modeller body's edges lie on. An export may
// extend a curve it keeps in place (an edge whose end moved along its old
// line); a refused one gives the previous body its curves back as they were.
class CurveLimits {
 public:
  explicit CurveLimits(KELBody* iBody) {
    if (!iBody) return;
    std::vector<KELCell*> edges;
    iBody->GetAllCells(1, edges);
    for (KELCell* edge : edges)
      if (KELGeometry* curve = static_cast<KELEdge*>(edge)->GetCurve()) Keep(curve);
  }
  // The curves whose limits are not what they were. Appends.
  void GetChanged(std::unordered_set<const KELGeometry*>& oCurves) const {
    for (const auto& [curve, limits] : _Kept)
      if (!SameLimits(curve, limits)) oCurves.insert(curve);
  }
  void Restore() {
    // Merged curves first: their extension reaches their members, whose
    // own limits are then set as they were.
    for (bool merged : {true, false})
      for (const auto& [curve, limits] : _Kept) {
        KELEdgeCurve* edgeCurve = KELEdgeCurve::Of(curve);
        if ((edgeCurve != nullptr) != merged || SameLimits(curve, limits)) continue;
        if (edgeCurve)
          edgeCurve->Extend(limits.first, limits.second);
        else
          curve->SetLimits(KELCrvLimits(limits.first, limits.second, curve));
      }
  }

 private:
  void Keep(KELGeometry* iCurve) {
    if (!iCurve->IsATypeOf(KELPYLTypeCode::Curve) || _Seen.count(iCurve)) return;
    _Seen.insert(iCurve);
    auto* curve = static_cast<KELCurve*>(iCurve);
    const KELCrvLimits limits = curve->GetLimits();
    _Kept.emplace_back(curve, std::make_pair(limits.GetLowValue(), limits.GetHighValue()));
    if (const KELEdgeCurve* edgeCurve = KELEdgeCurve::Of(curve))
      for (int i = 1; i <= edgeCurve->GetNbCurves(); ++i)
        if (KELCurve* member = edgeCurve->GetCurve(i)) Keep(member);
  }
  static bool SameLimits(KELCurve* iCurve, const std::pair<double, double>& iLimits) {
    const KELCrvLimits now = iCurve->GetLimits();
    return now.GetLowValue() == iLimits.first && now.GetHighValue() == iLimits.second;
  }
  std::vector<std::pair<KELCurve*, std::pair<double, double>>> _Kept;
  std::unordered_set<const KELGeometry*> _Seen;
};

// Tag marks of the factories an export writes into, to take back what a
// discarded export left unused.
struct FactoryMarks {
  KELGeoFactory* Factories[2] = {nullptr, nullptr};
  int Marks[2] = {0, 0};
  explicit FactoryMarks(KEL3DSkContainer* iContainer) {
    Factories[0] = iContainer->GetImplicitTargetGeoFactory();
    Factories[1] = iContainer->GetGeoFactory();
    if (Factories[1] == Factories[0]) Factories[1] = nullptr;
    for (int i = 0; i < 2; ++i)
      if (Factories[i]) Marks[i] = Factories[i]->GetLastTag();
  }
  void RemoveUnusedNewObjects() {
    for (int i = 0; i < 2; ++i)
      if (Factories[i]) Factories[i]->RemoveUnusedNewerThan(Marks[i], true);
  }
};
}  // namespace

unsigned char KEL3DSkBody::Visualize(KELPYLJournalList* ioJournal, unsigned char iUpdateModel,
                                     unsigned char iExportOnlyNewObjects, unsigned char iCheckCollisions,
                                     unsigned char iRemoveUnusedCells, KEL3DSkExportDiagnostic* oDiagnostic) {
  if (oDiagnostic) *oDiagnostic = KEL3DSkExported;
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELZEBGeoContainer* geo = container ? container->GetZEBGeoContainer() : nullptr;
  if (!container || !geo) return KELPYLNULL(), 0;
  // Asked before anything changes: a late refusal would leave the new body
  // neither kept nor discarded.
  if (!ioJournal) return KELPYLNULL(), 0;

  KELZEBBody* zebBody = nullptr;
  std::unique_ptr<KEL3DSkForeignSupports> foreign;
  if (iExportOnlyNewObjects) {
    SetPYLTopologyToBeExported(1);
  } else {
    KELBody* current = GetPYLBody();
    KELBody* old = GetOldPYLBody();
    TraceBodies(" KEL3DSKBody::Visualize KELZEBGeoIntUtilities::FindZEBBody OldTag = ", old,
                " KEL3DSKBody::Visualize KELZEBGeoIntUtilities::FindZEBBody CurTag = ", current);
    if (current)
      zebBody = KELZEBGeoIntUtilities::FindZEBBody(geo, current, nullptr);
    else if (old)
      zebBody = KELZEBGeoIntUtilities::FindZEBBody(geo, old, nullptr);
    foreign = std::make_unique<KEL3DSkForeignSupports>(this, container->GetImplicitTargetGeoFactory());
    FlagCellsOfAnotherFactory();
    PropagateExportFlags();
  }

  std::unique_ptr<KELPYLJournalList> journal(
      new (std::nothrow) KELPYLJournalList(container->GetSoftwareConfiguration(), nullptr));
  if (!journal) return KELPYLNULL(), 0;
  _NewPYLCells.RemoveAll(KELCollec::KeepAllocation);
  _NewPYLVertices.RemoveAll(KELCollec::KeepAllocation);
  FactoryMarks marks(container);
  // The body the edit started from, when it passed the checks: the new one
  // is then checked where it differs only.
  KELBody* checkedBase = GetPYLBody() ? nullptr : GetOldPYLBody();
  if (checkedBase && !checkedBase->HasPassedChecks()) checkedBase = nullptr;
  CurveLimits curveLimits(GetPYLBody() ? GetPYLBody() : GetOldPYLBody());
  // Gives the export up: the new modeller body goes, the sketch body is
  // imported again from the previous one, and the new cells and geometry
  // the sketch no longer holds leave their factories, so nothing stays.
  auto giveUp = [&] {
    journal.reset();
    // Before a re-import replaces the supports.
    if (foreign) foreign->Restore();
    _NewPYLCells.RemoveAll(KELCollec::KeepAllocation);
    _NewPYLVertices.RemoveAll(KELCollec::KeepAllocation);
    KELBody* old = GetOldPYLBody();
    if (KELBody* body = GetPYLBody()) {
      // Without an old body to import again, the cells let go of the new
      // cells themselves.
      if (old)
        ReleasePYLObject();
      else
        ReleaseAllPYLObjects();
      if (body->GetUseCount() == 0)
        if (KELGeoFactory* factory = body->GetFactory()) factory->Remove(body, 1);
    }
    curveLimits.Restore();
    if (old) {
      Import(old);
      // Rebuilt from its modeller body, the sketch body has nothing left
      // to export.
      SetPYLTopologyToBeExported(0);
    }
    // The cells the edit made are held by no body once the old one is
    // imported again: they go, with their links to the cells that stay,
    // whatever the caller asked.
    container->RemoveUnusedCells();
    marks.RemoveUnusedNewObjects();
  };
  SetJournalList(journal.get());

  unsigned char exported = 0;
  bool failed = false;
  KELTry {
    // Counted as a modeller build: a test can make it fail as a refused build does.
    if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) {
      failed = true;
      if (oDiagnostic) *oDiagnostic = KEL3DSkExportFailed;
    } else {
      exported = Export(iExportOnlyNewObjects);
    }
  }
  KELCatch(KELError, error) {
    exported = 0;
    failed = true;
    if (oDiagnostic) *oDiagnostic = KEL3DSkExportFailed;
    Flush(error);
  }
  KELCatchOthers {
    // An error the platform does not know passes on, the sketch as it was.
    SetJournalList(nullptr);
    giveUp();
    RemoveOldPYLObjects();
    KELRethrow;
  }
  KELEndTry;
  TraceBodies(" KEL3DSKBody::Visualize Export(iExportOnlyNewObjects) OldTag = ", GetOldPYLBody(),
              " KEL3DSKBody::Visualize Export(iExportOnlyNewObjects) CurTag = ", GetPYLBody());
  SetJournalList(nullptr);

  bool ok = true;
  bool passedChecks = false;
  if (exported && iCheckCollisions) {
    KELSoftwareConfiguration* configuration = NewConfiguration();
    if (!configuration) {
      KELPYLNULL();
      ok = false;
      failed = true;
    } else {
      KELTopData topData(configuration, nullptr);
      ok = KELZEBGeoIntUtilities::CheckCollisions(container->GetImplicitTargetGeoFactory(), &topData, GetPYLBody(),
                                                  &_NewPYLCells);
      configuration->Release();
      if (!ok && oDiagnostic) *oDiagnostic = KEL3DSkCollisionFound;
    }
  } else if (exported && !failed) {
    // Without the collision check the body still passes the checker's
    // other checks.
    std::vector<KELCell*> scope;
    if (checkedBase && GetPYLBody()) {
      std::unordered_set<const KELGeometry*> changedCurves;
      curveLimits.GetChanged(changedCurves);
      scope = ChangedCells(GetPYLBody(), checkedBase, changedCurves);
    }
    KELGeoFactory* target = container->GetImplicitTargetGeoFactory();
    if (IsValidBody(target, GetPYLBody(), checkedBase ? &scope : nullptr) &&
        !HasFaceCrossingItself(target, GetPYLBody(), _NewPYLCells)) {
      passedChecks = true;
    } else {
      failed = true;
      if (oDiagnostic) *oDiagnostic = KEL3DSkExportFailed;
    }
  }
  // An empty result never replaces a model body (its update would delete
  // every atom).
  if (ok && exported && !failed && zebBody && iUpdateModel && (!GetPYLBody() || GetPYLBody()->GetNbCells(-1) == 0)) {
    failed = true;
    if (oDiagnostic) *oDiagnostic = KEL3DSkExportFailed;
  }
  if (ok && exported && !failed) {
    KELListPtrKELGeometry vertices;
    for (int i = 1; i <= _NewPYLVertices.Size(); ++i)
      if (_NewPYLVertices[i]) vertices.Append(_NewPYLVertices[i]);
    // A body the model never took may hold vertices an earlier, refused
    // export made: they are as new to the model as those made now.
    if (!zebBody && GetPYLBody()) {
      std::vector<KELCell*> all;
      GetPYLBody()->GetAllCells(0, all);
      for (KELCell* vertex : all) vertices.Append(vertex);
    }
    ok = KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(geo, vertices);
    if (!ok && oDiagnostic) *oDiagnostic = KEL3DSkOutOfScale;
  }
  _NewPYLCells.RemoveAll(KELCollec::KeepAllocation);
  _NewPYLVertices.RemoveAll(KELCollec::KeepAllocation);

  if (!ok || failed) {
    exported = 0;
    giveUp();
    RemoveOldPYLObjects();
    return exported;
  }
  KELPYLJournalList* handed = journal.get();
  ioJournal->InsertJournal(journal.release());
  // The cells a partial import took, for a take-back to import them again.
  std::vector<KELListPtrKELCell> partialCells;
  if (_PartialImportExport) {
    partialCells.assign(std::begin(_PartialCells), std::end(_PartialCells));
    UpdatePYLCellsForPartialImportExport();
  }
  if (iRemoveUnusedCells) container->RemoveUnusedCells();

  if (exported || !zebBody) {
    KELBody* old = GetOldPYLBody();
    // What the sketch remembers of the old body, for a refused update to
    // give the sketch back to it.
    const OldObjects remembered(this);
    if (old) RemoveOldPYLObjects();
    KELBody* current = GetPYLBody();
    if (current) current->Completed(true, "", 0);
    if (current && passedChecks) current->KeepPassedChecks();
    // A refused update takes the export back: the caller's journal loses
    // what it was handed (a nested journal leaves its parent when deleted),
    // and the sketch goes back to the old body.
    auto takeBack = [&] {
      remembered.Restore();
      for (size_t d = 0; d < partialCells.size(); ++d) _PartialCells[d] = partialCells[d];
      delete handed;
      giveUp();
      RemoveOldPYLObjects();
    };
    // Whether the update left the model as it was when it stopped: only
    // then can the export be taken back here; otherwise the error goes on
    // to the caller's undo.
    const ModelBodyState unchanged(zebBody);
    KELZEBBody* updated = zebBody;
    bool refused = false;
    KELTry {
      KELZEBGeoIntUtilities::UpdateZEB(geo, container->GetZEBLog(), ioJournal, old, current, updated,
                                       iUpdateModel != 0);
    }
    KELCatch(KELError, error) {
      if (updated != zebBody || !unchanged.Holds(zebBody)) KELRethrow;
      Flush(error);
      refused = true;
    }
    KELCatchOthers {
      if (updated == zebBody && unchanged.Holds(zebBody)) takeBack();
      KELRethrow;
    }
    KELEndTry;
    if (refused) {
      takeBack();
      if (oDiagnostic) *oDiagnostic = KEL3DSkExportFailed;
      return 0;
    }
  }
  RemoveOldPYLObjects();
  return exported;
}
