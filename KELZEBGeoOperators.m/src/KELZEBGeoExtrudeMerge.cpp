// The swept solid merged into the face's body, and the merged body
// simplified around the swept cells.
#include <cmath>
#include <memory>
#include <numbers>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkExtrude.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELError.h"
#include "KELFillVolumes.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtrude.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "ListPOfKEL3DSkCell.h"

namespace {
// Brings the swept solid into the face's body and then simplifies the merged body in a sketch.
// MergeWithBody fills the three after-merge lists, by plain copy if the sweep already lies in that
// body and through MergeBodies otherwise. SimplifyResult works from those lists, so it has to
// follow the merge, and it returns at once when the list of cells to extrude is empty.
// FillSweptVolume closes the merge by turning enclosed regions into volumes. The journals of these
// steps are passed on to the operator's journal.
constexpr int KELRevolution = 2;
constexpr int KELNeighbourhoodDepth = 2;
// Compared with the absolute angle, so a full turn either way counts as closed: -2 pi leaves a
// difference of 0, which passes, while 1.5 pi leaves about -1.57, which does not.
constexpr double KELFullTurn = 2.0 * std::numbers::pi;
constexpr const char* KELFollowTag = "KELZEBGeoExtrudeExt::SimplifyResult";

// A sketch extrusion set up only to simplify what a sweep made elsewhere:
// without a run it has no result body, and its simplification works on
// the result body; here that is the body given.
class KELExtrusionSimplification : public KEL3DSkExtrude {
 public:
  KELExtrusionSimplification(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody) : KEL3DSkExtrude(iContainer, iBody) {
    SetResult(iBody);
  }
};
}  // namespace

void KELZEBGeoExtrudeExt::MergeWithBody() {
  KELZEBBody* body = GetBody();
  if (!body || !_ExtrusionBody) return KELPYLNULL();
  KELZEBLog* mergeLog = nullptr;
  KELPYLJournalList* mergeJournal = nullptr;
  KELTopData topData;
  topData = GetTopData();
  _CellsToExtrudeAfterMerge.RemoveAll(KELCollec::KeepAllocation);
  _LateralFacesAfterMerge.RemoveAll(KELCollec::KeepAllocation);
  _TopCells.RemoveAll(KELCollec::KeepAllocation);
  // The two arrays correspond by index: out[k] receives the merged counterparts of in[k].
  // Reordering one without the other would mix faces, laterals and tops.
  KELListPtrKELZEBGeometry* in[3] = {&_CellsToExtrude, &_NonManifoldLateralFaces, &_TopCellsBeforeMerge};
  KELListPtrKELZEBGeometry* out[3] = {&_CellsToExtrudeAfterMerge, &_LateralFacesAfterMerge, &_TopCells};
  // The sketch exported the sweep into the face's body itself: nothing to
  // merge, every cell is where it was.
  if (_ExtrusionBody == body) {
    for (int k = 0; k < 3; ++k) out[k]->Append(*in[k]);
    if (KELZEBLog* operatorLog = GetLog(); operatorLog && _ExtrusionLog) KELZEBLog::Merge(operatorLog, _ExtrusionLog, false);
    FillSweptVolume();
    return;
  }
  if (KELZEBGeoIntUtilities::MergeBodies(GetZEBGeoContainer(), &topData, mergeLog, mergeJournal, body,
                                         _ExtrusionBody, 3, in, out) != S_OK)
    KELThrow(KELError("KELZEBGeoExtrude", "MergeBodies", 1));
  // MergeBodies returns both objects through raw pointers. They are wrapped at once so that the
  // early return below still frees them.
  std::unique_ptr<KELPYLJournalList> journal(mergeJournal);
  std::unique_ptr<KELZEBLog> log(mergeLog);
  if (!journal) KELPYLNULL();
  else if (KELPYLJournalList* operatorJournal = GetJournalList(false)) operatorJournal->InsertJournal(journal.release());
  else KELPYLNULL();
  KELZEBLog* operatorLog = GetLog();
  if (!operatorLog) return KELPYLNULL();
  if (_ExtrusionLog) KELZEBLog::Merge(operatorLog, _ExtrusionLog, false);
  if (log) KELZEBLog::Merge(operatorLog, log.get(), false);
  FillSweptVolume();
}

// Rebuilds a sketch around the merged cells, simplifies there, exports the outcome to the model
// and maps _TopCells onto the exported cells.
void KELZEBGeoExtrudeExt::SimplifyResult() {
  KELZEBBody* body = GetBody();
  if (!body || _CellsToExtrudeAfterMerge.Size() == 0) return;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELListPtrKELZEBGeometry geometries;
  // The sketch is created around all three lists, because collect later looks up the cells of each
  // of them in it.
  geometries.Append(_TopCells);
  geometries.Append(_CellsToExtrudeAfterMerge);
  geometries.Append(_LateralFacesAfterMerge);
  KELZEBGeoIntUtilities::ReverseLinkActivation(container);
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr, GetLog(),
                                                             nullptr, nullptr, &geometries, KELNeighbourhoodDepth);
  if (sketch) {
    auto* context = new KEL3DSkContext();
    context->SetContainer(sketch);
    sketch->SetContext(context);
    context->AddType(KEL3DSkContext::KELExtrudeType);
    context->AddType(KEL3DSkContext::KELSimplifyType);
  }
  KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);
  if (!sketch) return KELPYLNULL();
  struct SketchGuard {
    KEL3DSkContainer* _Sketch;
    ~SketchGuard() { KEL3DSkToolkit::DestroyContainer(_Sketch); }
  } guard{sketch};
  KEL3DSkBody* sketchBody = nullptr;
  // The three calls share sketchBody: the first cell found in the sketch fixes it, and later cells
  // are compared with it. Cells the sketch does not know are passed over and duplicates dropped.
  auto collect = [&](const KELListPtrKELZEBGeometry& iCells, KELListPtrKEL3DSkCell& oCells) {
    for (int i = 1; i <= iCells.Size(); ++i) {
      KELCell* cell = iCells[i] ? iCells[i]->GetPYLCell() : nullptr;
      KEL3DSkCell* skCell = cell ? KEL3DSkToolkit::Get3DSkCell(sketch, cell) : nullptr;
      if (!skCell) {
        KELPYLNULL();
        continue;
      }
      if (oCells.Locate(skCell, 1) <= 0) oCells.Append(skCell);
      if (!sketchBody) sketchBody = skCell->GetCurrentBody();
      else if (skCell->GetCurrentBody() != sketchBody) KELPYLNULL();
    }
  };
  KELListPtrKEL3DSkCell toExtrude, lateral, tops;
  collect(_CellsToExtrudeAfterMerge, toExtrude);
  collect(_LateralFacesAfterMerge, lateral);
  collect(_TopCells, tops);
  if (!sketchBody) return KELPYLNULL();
  if (KEL3DSkToolkit::GetPYLBody(sketchBody) != body->GetPYLBody()) KELPYLNULL();
  // Stays false when Simplify throws. The method then returns before the export, so the model
  // keeps its merged but unsimplified body.
  bool simplified = false;
  {
    KELExtrusionSimplification extrude(sketch, sketchBody);
    for (int i = 1; i <= toExtrude.Size(); ++i) extrude.AddCellToExtrude(toExtrude[i]);
    extrude.SetSimplifyResult(1);
    extrude.SetKeepFreeBorders(0);
    extrude.AddNonManifoldLateralFaces(lateral);
    extrude.AddTopCells(tops);
    // A revolution that closes on itself has no top: its start face goes.
    if (GetExtrusionType() == KELRevolution && std::abs(_RevolRadius * _TotalRevolAngle) >= GetDistanceTolerance() &&
        std::abs(_TotalRevolAngle) - KELFullTurn >= -GetAngleTolerance() && _TopCells.Size() == 0)
      extrude.SetEraseCellToExtrude(1);
    KELTry {
      extrude.Simplify(0);
      simplified = true;
    }
    KELCatch(KELError, error) { (void)error; }
    KELEndTry
  }
  if (!simplified) return;
  sketchBody->SetNonIsotopologicalExportMode(1);
  // The top cells are followed through the export's journal: their old
  // modeller cells must outlive the export that replaces the body.
  KELBody* former = body->GetPYLBody();
  KELZEBGeoIntUtilities::AddRefPYLGeometry(former);
  for (int i = 1; i <= _TopCells.Size(); ++i)
    if (_TopCells[i]) _TopCells[i]->AddRef(KELFollowTag);
  // A copy is needed because _TopCells is about to be replaced. The releases below must reach the
  // very cells that were referenced, not their successors.
  const KELListPtrKELZEBGeometry held = _TopCells;
  auto* journal = new KELPYLJournalList(GetTopData().GetSoftwareConfiguration());
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkToolkit::Visualize(sketchBody, 0, journal, 1, 0, 0, &diagnostic);
  KELListPtrKELZEBBody bodies;
  bodies.Append(body);
  KELListPtrKELZEBGeometry followed;
  KELZEBGeoIntUtilities::UpdateGeometryList(container, &bodies, journal, &_TopCells, &followed, GetLog());
  _TopCells = followed;
  for (int i = held.Size(); i >= 1; --i)
    if (held[i]) held[i]->Release(KELFollowTag);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(former, 0);
  // The journal is handed on after UpdateGeometryList has read it; with no operator journal to own
  // it, it is deleted here.
  if (KELPYLJournalList* operatorJournal = GetJournalList(false)) {
    operatorJournal->InsertJournal(journal);
  } else {
    KELPYLNULL();
    delete journal;
  }
}

// The sweep's faces close a region on the face's solid: the region becomes
// a volume of the body, as a merge of the swept solid would make it.
void KELZEBGeoExtrudeExt::FillSweptVolume() {
  // Works on bodies that already hold a volume; a body of faces or edges alone is left as it is.
  // The fill makes a second body, and UpdateZEB uses the fill's journal to put it in place of the
  // former one.
  KELZEBBody* body = GetBody();
  KELBody* former = body ? body->GetPYLBody() : nullptr;
  KELGeoFactory* factory = former ? former->GetFactory() : nullptr;
  if (!factory || former->GetNbCells(3) == 0) return;
  KELTopData topData;
  topData = GetTopData();
  auto journal = std::make_unique<KELPYLJournalList>(topData.GetSoftwareConfiguration());
  topData.SetJournal(journal.get());
  KELBody* filled = KELFillVolumes(factory, &topData, former);
  // Without a filled body the model is untouched, and the unique_ptr drops the unused journal.
  if (!filled) return;
  journal->Tass();
  KELZEBGeoIntUtilities::UpdateZEB(GetZEBGeoContainer(), GetLog(), journal.get(), former, filled, body, true);
  // Released after UpdateZEB, which still needs the journal; from here the operator's journal owns
  // it.
  if (KELPYLJournalList* operatorJournal = GetJournalList(false)) operatorJournal->InsertJournal(journal.release());
  else KELPYLNULL();
}
