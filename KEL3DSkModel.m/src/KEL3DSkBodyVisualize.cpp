// The hand-back of an edited sketch body: export under a private journal,
// the checks, then either the hand-over of the journal with the model
// update, or the discard of the new modeller body and a re-import from the
// previous one.
#include <memory>
#include <new>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELBodyChecker.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"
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
// fails them must never reach the model, whatever the caller asked.
bool IsValidBody(KELGeoFactory* iFactory, KELBody* iBody) {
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
    FlagCellsOfAnotherFactory();
    PropagateExportFlags();
  }

  std::unique_ptr<KELPYLJournalList> journal(
      new (std::nothrow) KELPYLJournalList(container->GetSoftwareConfiguration(), nullptr));
  if (!journal) return KELPYLNULL(), 0;
  _NewPYLCells.RemoveAll(KELCollec::KeepAllocation);
  _NewPYLVertices.RemoveAll(KELCollec::KeepAllocation);
  FactoryMarks marks(container);
  // Gives the export up: the new modeller body goes, the sketch body is
  // imported again from the previous one, and the new cells and geometry
  // the sketch no longer holds leave their factories, so nothing stays.
  auto giveUp = [&] {
    journal.reset();
    _NewPYLCells.RemoveAll(KELCollec::KeepAllocation);
    _NewPYLVertices.RemoveAll(KELCollec::KeepAllocation);
    if (KELBody* body = GetPYLBody()) {
      ReleasePYLObject();
      if (body->GetUseCount() == 0)
        if (KELGeoFactory* factory = body->GetFactory()) factory->Remove(body, 1);
    }
    if (KELBody* old = GetOldPYLBody()) {
      Import(old);
      // Rebuilt from its modeller body, the sketch body has nothing left
      // to export.
      SetPYLTopologyToBeExported(0);
    }
    marks.RemoveUnusedNewObjects();
    if (iRemoveUnusedCells) container->RemoveUnusedCells();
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
  } else if (exported && !failed && (!IsValidBody(container->GetImplicitTargetGeoFactory(), GetPYLBody()) ||
                                      HasFaceCrossingItself(container->GetImplicitTargetGeoFactory(), GetPYLBody(),
                                                            _NewPYLCells))) {
    // Without the collision check the body still passes the checker's
    // other checks.
    failed = true;
    if (oDiagnostic) *oDiagnostic = KEL3DSkExportFailed;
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
    ok = KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(geo, vertices);
    if (!ok && oDiagnostic) *oDiagnostic = KEL3DSkOutOfScale;
  }
  _NewPYLCells.RemoveAll(KELCollec::KeepAllocation);
  _NewPYLVertices.RemoveAll(KELCollec::KeepAllocation);

  if (ok && !failed) {
    ioJournal->InsertJournal(journal.release());
    if (_PartialImportExport) UpdatePYLCellsForPartialImportExport();
  } else {
    exported = 0;
    giveUp();
  }
  if (ok && !failed && iRemoveUnusedCells) container->RemoveUnusedCells();

  if (ok && !failed && (exported || !zebBody)) {
    KELBody* old = GetOldPYLBody();
    if (old) RemoveOldPYLObjects();
    KELBody* current = GetPYLBody();
    if (current) current->Completed(true, "", 0);
    KELZEBGeoIntUtilities::UpdateZEB(geo, container->GetZEBLog(), ioJournal, old, current, zebBody,
                                     iUpdateModel != 0);
  }
  RemoveOldPYLObjects();
  return exported;
}
