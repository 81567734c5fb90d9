// The swept solid of one run: in the sketch at the first run, by a drag of
// its top at later runs, or anew by the modeller's sweeps at every run.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELBodyMeasures.h"
#include "KELMathBox.h"
#include "KELMathTransformation.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLJournalRequest.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSweepBasic.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoExtrude.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKELGeometry.h"

namespace {
// Builds the swept solid of one run by one of three routes: the modeller's sweeps, a sketch
// extrusion at run count 1, or a drag of top cells already built. The two building routes leave
// their cells in _TopCellsBeforeMerge, _CreatedCells and _NonManifoldLateralFaces;
// MergeSweptBodies then joins the bodies that own those cells and records the first one through
// SetExtrusionBody. The drag depends on an earlier run having filled _TopCellsBeforeMerge.
// Journals collect in _ExtrusionJournal, which BuildExtrusionBody finally duplicates for the
// operator. An out-of-scale result is flagged, whereas a drag that fails for another reason
// throws.
constexpr int KELPrism = 1;
constexpr int KELNeighbourhoodDepth = 2;
constexpr short KELDomainDescriptor = 3;
constexpr int KELBodyDomainMode = 3;
constexpr int KELRemoveWithParts = 1;
// ClassifySweptCells compares journal reports with these two numbers: 1 drops the cell from the
// classification, 2 sends a face to the top list.
constexpr int KELInfoSweptFace = 1;
constexpr int KELInfoTop = 2;
constexpr int KELFirstsThroughAll = 1;

// The product of the vector with itself is its squared length, so (3, 4, 0) gives 25 and then 5.
double Length(const KELMathVector& iV) { return std::sqrt(iV * iV); }

// The pointer is taken by reference and set to null, which ExtrudeWithModeler relies on: a result
// removed for its scale is then handled like a sweep that gave no result.
void Remove(KELBody*& ioBody) {
  if (ioBody && ioBody->GetFactory()) ioBody->GetFactory()->Remove(ioBody, KELRemoveWithParts);
  ioBody = nullptr;
}
}  // namespace

// _ExtrudeFromScratch takes precedence over the run count, so with it set even the first run goes
// to the modeller. The drag needs no merge afterwards, since it moves cells of a solid that is
// already built.
void KELZEBGeoExtrudeExt::BuildExtrusionBody() {
  if (_ExtrudeFromScratch) {
    ExtrudeWithModeler();
    MergeSweptBodies();
  } else if (_RunCount == 1) {
    ExtrudeInSketch();
    MergeSweptBodies();
  } else {
    DragTopCells();
  }
  // The journal is duplicated and not handed over, because later drags insert into
  // _ExtrusionJournal again. This step also follows a drag that returned early as out of scale; a
  // drag that throws skips it.
  KELPYLJournalList* journal = GetJournalList(false);
  if (journal && _ExtrusionJournal) _ExtrusionJournal->Duplicate(journal);
  else KELPYLNULL();
}

// Moves the top by the pending translation plus this run's. The scale is tested on the moved
// bounding box first, so a hopeless move is refused before the drag operator runs.
void KELZEBGeoExtrudeExt::DragTopCells() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  // The drag operator is created once and kept. It receives its cells here, at creation, and later
  // runs change just its transformation.
  if (!_Drag) {
    KELTopData topData;
    topData = GetTopData();
    _Drag = KELZEBGeoDrag::Create(container, &topData);
    if (!_Drag) KELPYLNULL();
    if (_Drag) {
      _Drag->SetLog(_ExtrusionLog);
      KELListPtrKELZEBBody none;
      _Drag->SetCells(_TopCellsBeforeMerge, none, 0);
      _Drag->SetDragForExtrudeMode(1);
    }
  }
  bool dragged = false;
  // With (0, 0, 5) pending and (0, 0, 2) for this run, the top is moved by (0, 0, 7).
  const KELMathVector translation = _PendingVector + _ExtrudeVector;
  // A top the translation takes out of the model's box is out of scale:
  // no drag, the translation stays pending.
  KELMathBox box;
  for (int i = 1; i <= _TopCellsBeforeMerge.Size(); ++i)
    if (KELCell* cell = _TopCellsBeforeMerge[i] ? _TopCellsBeforeMerge[i]->GetPYLCell() : nullptr)
      KELBodyMeasures::AddBoundingBox(cell, box);
  // Without a usable top cell the box stays empty and has no corners to test, so the scale check
  // is left to the drag itself.
  if (!box.IsEmpty()) {
    // The limit applies to absolute coordinates, so the allowed region is a cube centred on the
    // origin. With a model size of 1000 and a tolerance of 0.001, a top whose high Z is 990
    // reaches 1010 when moved by 20 and is refused.
    const double size = container->GetModelSize() + container->GetDistanceTolerance();
    const KELMathPoint low = box.GetLow() + translation, high = box.GetHigh() + translation;
    const double limits[6] = {low.GetX(), low.GetY(), low.GetZ(), high.GetX(), high.GetY(), high.GetZ()};
    // The comparison is written negated so that a NaN coordinate is refused too: a plain "greater
    // than" would be false for it and let it through.
    for (double limit : limits)
      if (!(std::abs(limit) <= size)) {
        SetOutOfScaleFailure(true);
        return;
      }
  }
  if (_Drag) {
    KELMathTransformation move(translation);
    _Drag->SetTransformation(move, 0.0);
    dragged = RunNoThrow(_Drag) == S_OK;
    // The flag is written after a run whether it is true or false, so a drag back in scale clears
    // the failure left by an earlier one.
    const bool outOfScale = _Drag->GetOutOfScaleFailure();
    SetOutOfScaleFailure(outOfScale);
    // The journal belongs to this method until it is released into _ExtrusionJournal; without a
    // journal to take it, the unique_ptr deletes it.
    std::unique_ptr<KELPYLJournalList> journal(_Drag->GetJournalList(true));
    if (!journal) KELPYLNULL();
    else if (_ExtrusionJournal) _ExtrusionJournal->InsertJournal(journal.release());
    else KELPYLNULL();
  }
  // A drag that cannot be made leaves no half-built result: the model goes
  // back to the swept solid of the previous run, and the run says so.
  if (!dragged && !GetOutOfScaleFailure()) {
    KELThrow(KELTopOpInError("KELZEBGeoExtrude", "DragFailed", 1));
  }
}

// Gathers the distinct bodies behind the swept cells and merges the others into the first, one at
// a time: bodies A, B and C give A with B, then A with C. A merge that fails does not stop the
// ones after it.
void KELZEBGeoExtrudeExt::MergeSweptBodies() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  // The created cells stand in when the sweep has no top, as with a revolution that closes on
  // itself.
  const KELListPtrKELZEBGeometry& cells = _TopCellsBeforeMerge.Size() > 0 ? _TopCellsBeforeMerge : _CreatedCells;
  KELListPtrKELZEBBody bodies;
  for (int i = 1; i <= cells.Size(); ++i) {
    KELZEBBody* body = cells[i] ? cells[i]->GetBody() : nullptr;
    // Several cells can lie in the same body. Listing it twice would make the loop below merge a
    // body with itself.
    if (body && bodies.Locate(body, 1) <= 0) bodies.Append(body);
  }
  if (bodies.Size() == 0) return KELPYLNULL();
  for (int i = 2; i <= bodies.Size(); ++i) {
    KELTopData topData;
    topData = GetTopData();
    std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(container, &topData));
    if (!merge) {
      KELPYLNULL();
      continue;
    }
    merge->Set(bodies[1], bodies[i]);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    merge->SetLog(_ExtrusionLog);
    if (RunNoThrow(merge.get()) != S_OK) KELPYLNULL();
    std::unique_ptr<KELPYLJournalList> journal(merge->GetJournalList(true));
    if (journal && _ExtrusionJournal) _ExtrusionJournal->InsertJournal(journal.release());
  }
  SetExtrusionBody(bodies[1]);
}

// Extrudes the cells in a temporary sketch around them, along the total vector, then looks up the
// resulting model cells and copies attributes to them from the cells they came from.
void KELZEBGeoExtrudeExt::ExtrudeInSketch() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBBody* body = GetBody();
  KELZEBGeoIntUtilities::ReverseLinkActivation(container);
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(container, GetWorkFactory(), nullptr, nullptr,
                                                             _ExtrusionLog, nullptr, nullptr, &_CellsToExtrude,
                                                             KELNeighbourhoodDepth);
  // The deactivation comes before the null test, so the early return does not leave the activation
  // above without its counterpart.
  KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);
  if (!sketch) return KELPYLNULL();
  // Destroys the sketch on every way out from here on, exceptions included. It is set up after the
  // null test, so its destructor has a real container.
  struct SketchGuard {
    KEL3DSkContainer* _Sketch;
    ~SketchGuard() { KEL3DSkToolkit::DestroyContainer(_Sketch); }
  } guard{sketch};
  KELListPtrKEL3DSkCell cells;
  KEL3DSkBody* sketchBody = nullptr;
  for (int i = 1; i <= _CellsToExtrude.Size(); ++i) {
    KELCell* cell = _CellsToExtrude[i] ? _CellsToExtrude[i]->GetPYLCell() : nullptr;
    if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Cell)) {
      KELPYLNULL();
      continue;
    }
    KEL3DSkCell* skCell = KEL3DSkToolkit::Get3DSkCell(sketch, cell);
    if (!skCell) {
      KELPYLNULL();
      continue;
    }
    if (cells.Locate(skCell, 1) <= 0) cells.Append(skCell);
    if (!sketchBody) sketchBody = skCell->GetCurrentBody();
    else if (skCell->GetCurrentBody() != sketchBody) KELPYLNULL();
  }

  // A null entry, an entry that is no cell, one the sketch does not know, or a duplicate makes the
  // counts differ and ends the run before anything is extruded. Three entries naming two distinct
  // cells, for instance, stop here.
  if (!sketchBody || cells.Size() != _CellsToExtrude.Size()) return KELPYLNULL();
  if (!body || KEL3DSkToolkit::GetPYLBody(sketchBody) != body->GetPYLBody()) KELPYLNULL();
  if (sketch->GetContext()) KELPYLNULL();
  auto* context = new KEL3DSkContext();
  context->SetContainer(sketch);
  sketch->SetContext(context);
  context->AddType(KEL3DSkContext::KELExtrudeType);
  // The boundary edges are registered for extrusion along with the cells. Two neighbouring faces
  // both report their common edge; the IsToExtrude test keeps it from being added twice. The cast
  // to an edge rests on the dimension asked for in GetAllBoundaryCells.
  for (int i = 1; i <= cells.Size(); ++i) {
    KELListPtrKEL3DSkCell edges;
    cells[i]->GetAllBoundaryCells(KEL3DSkEdgeDimension, edges, 0, 0);
    if (edges.Size() == 0) KELPYLNULL();
    for (int e = 1; e <= edges.Size(); ++e) {
      auto* edge = static_cast<KEL3DSkEdge*>(edges[e]);
      if (edge && !context->IsToExtrude(edge)) context->AddToExtrude(edge);
    }
  }
  // Length and direction are passed separately: a total of (0, 0, -5) gives a distance of 5 along
  // (0, 0, -1), so the distance itself carries no sign.
  const double distance = Length(_TotalExtrudeVector);
  if (!(distance > container->GetLargeEpsgForLengthTest())) KELPYLNULL();
  KELMathDirection direction(_TotalExtrudeVector);
  sketchBody->SetNonIsotopologicalExportMode(1);
  KELListPtrKEL3DSkCell tops, created, lateral;
  KELPYLJournalList* journal = nullptr;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkToolkit::Extrude(sketchBody, cells, distance, direction, &tops, &created, 0, 0, 0, 1, &lateral, &journal,
                          &diagnostic);

  if (diagnostic == KEL3DSkOutOfScale) SetOutOfScaleFailure(true);
  if (!journal) KELPYLNULL();
  else if (_ExtrusionJournal) _ExtrusionJournal->InsertJournal(journal);
  else delete journal;
  KELZEBGeoIntUtilities::ReverseLinkActivation(container);
  // The lists are emptied before they are filled, so cells of an earlier sweep do not stay beside
  // the new ones.
  _TopCellsBeforeMerge.RemoveAll(KELCollec::KeepAllocation);
  _CreatedCells.RemoveAll(KELCollec::KeepAllocation);
  _NonManifoldLateralFaces.RemoveAll(KELCollec::KeepAllocation);
  KEL3DSkUtilities::FindZEBCells(tops, _TopCellsBeforeMerge);
  KEL3DSkUtilities::FindZEBCells(created, _CreatedCells);
  KEL3DSkUtilities::FindZEBCells(lateral, _NonManifoldLateralFaces);
  // Attributes of the face and its edges follow to the cells made from them.
  KELPYLJournalList* history = journal && _ExtrusionJournal ? _ExtrusionJournal : nullptr;
  // history is null unless the sketch gave a journal and _ExtrusionJournal took it. Otherwise that
  // journal has been deleted above, and the loop does not run.
  for (int i = 1; history && body && i <= _CreatedCells.Size(); ++i) {
    KELZEBGeometry* made = _CreatedCells[i];
    KELCell* cell = made ? made->GetPYLCell() : nullptr;
    if (!cell) continue;
    std::vector<KELIPYLObject*> origins;
    // Attributes are copied when the history leads to exactly one first object other than the cell
    // itself. A cell with several origins has no single source to copy from.
    if (history->FindFirsts(cell, origins, 0) != 1 || origins[0] == cell) continue;
    auto* origin = dynamic_cast<KELCell*>(origins[0]);
    KELZEBGeometry* source = origin ? body->FindGeometry(origin) : nullptr;
    if (source) made->CopyData(source, nullptr, 0);
  }
  KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);
}

// Walks the result from domains to faces, edges and vertices and sorts what it meets. Faces go to
// oTop or oOther, and every cell kept goes to oCreated as well. Without a journal nothing is
// recognised as top or swept, so the faces all land in oOther.
void KELZEBGeoExtrudeExt::ClassifySweptCells(KELBody* iResult, KELPYLJournalList* iJournal, KELBody* ioNew,
                                             KELListPtrKELCell& oTop, KELListPtrKELCell& oOther,
                                             KELListPtrKELCell& oCreated) {
  KELListPtrKELCell faces, edges, vertices;
  // The sides run parallel to faces and edges: entry i of a side list belongs to entry i of its
  // cell list. ExportDomains receives them as pairs, so the two must be appended together.
  KELRawCollint faceSides, edgeSides;
  // Info 1 wins over info 2 whatever the order of the reports, and other numbers are ignored:
  // reports 2, 7, 1 give 1, reports 2, 7 give 2, and no match gives 0.
  auto infoOf = [iJournal](KELCell* iCell) {
    std::vector<const KELPYLJournalItem*> reports;
    iJournal->SearchReportsAbout(iCell, reports);
    int info = 0;
    for (const KELPYLJournalItem* report : reports)
      if (report->GetInfoNumber() == KELInfoSweptFace || report->GetInfoNumber() == KELInfoTop)
        info = info == KELInfoSweptFace ? info : report->GetInfoNumber();
    return info;
  };
  // The body's domains; a volume's shells in place of its lump; each face
  // examined brings its loops' edges, each edge its vertices.
  std::vector<KELDomain*> domains;
  for (int d = 1; d <= iResult->GetNbDomains(); ++d) {
    KELDomain* domain = iResult->GetDomain(d);
    if (!domain) continue;
    if (domain->GetDimension() != 3) {
      domains.push_back(domain);
      continue;
    }
    for (int v = 1; v <= domain->GetNbCells(); ++v)
      if (auto* volume = dynamic_cast<KELVolume*>(domain->GetCell(v)))
        for (int k = 1; k <= volume->GetNbShells(); ++k) domains.push_back(volume->GetShell(k));
  }
  // Returns true when the cell is met for the first time and kept, which tells the caller to go on
  // to its boundary. An edge shared by two faces is thus handled once. A dropped face is not
  // descended into, though its edges can still arrive through a neighbour.
  auto examine = [&](KELCell* iCell, short iSide) {
    const int dimension = iCell->GetDimension();
    KELListPtrKELCell& list = dimension == 2 ? faces : dimension == 1 ? edges : vertices;
    if (list.Locate(iCell, 1) > 0) return false;
    const int info = iJournal ? infoOf(iCell) : 0;
    if (info == KELInfoSweptFace) return false;
    list.Append(iCell);
    if (dimension == 2) faceSides.Append(iSide);
    if (dimension == 1) edgeSides.Append(iSide);
    oCreated.Append(iCell);
    if (dimension == 2) (info == KELInfoTop ? oTop : oOther).Append(iCell);
    return true;
  };
  auto examineEdge = [&](KELCell* iEdge, short iSide) {
    if (!examine(iEdge, iSide) || !iEdge->IsATypeOf(KELPYLTypeCode::Edge)) return;
    auto* edge = static_cast<KELEdge*>(iEdge);
    if (KELCell* start = edge->GetStartVertex()) examine(start, 1);
    if (KELCell* end = edge->GetEndVertex()) examine(end, 1);
  };
  for (size_t d = 0; d < domains.size(); ++d) {
    KELDomain* domain = domains[d];
    if (!domain) continue;
    for (int c = 1; c <= domain->GetNbCells(); ++c) {
      short side = 1;
      KELCell* cell = domain->GetCell(c, &side);
      if (!cell) continue;
      if (cell->GetDimension() == 1) {
        examineEdge(cell, side);
        continue;
      }
      if (!examine(cell, side) || !cell->IsATypeOf(KELPYLTypeCode::Face)) continue;
      auto* face = static_cast<KELFace*>(cell);
      for (int k = 1; k <= face->GetNbLoops(); ++k) {
        KELDomain* loop = face->GetLoop(k);
        for (int e = 1; loop && e <= loop->GetNbCells(); ++e) {
          short edgeSide = 1;
          if (KELCell* edge = loop->GetCell(e, &edgeSide)) examineEdge(edge, edgeSide);
        }
      }
    }
  }
  // The faces bring their boundary with them; a sweep of edges alone is
  // its edges. Without a body only the lists are asked for.
  if (!ioNew) return;
  if (faces.Size() > 0) {
    KELZEBGeoIntUtilities::ExportDomains(ioNew, faces, &faceSides, true);
    return;
  }
  KELZEBGeoIntUtilities::ExportDomains(ioNew, edges, &edgeSides, true);
  // With neither faces nor edges, the vertices are exported by themselves and need no sides.
  if (edges.Size() == 0) KELZEBGeoIntUtilities::ExportDomains(ioNew, vertices, nullptr, true);
}

// Sweeps each distinct input cell on its own: a temporary profile body, a prism or revolution of
// it, a scale check, the classification, then the update of the model body. Extrusion types other
// than KELPrism are treated as revolutions here.
void KELZEBGeoExtrudeExt::ExtrudeWithModeler() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBBody* body = GetBody();
  KELBody* support = body ? body->GetPYLBody() : nullptr;
  KELGeoFactory* factory = GetWorkFactory();
  if (!factory) return KELPYLNULL();
  KELListPtrKELCell cells;
  for (int i = 1; i <= _CellsToExtrude.Size(); ++i) {
    KELCell* cell = _CellsToExtrude[i] ? _CellsToExtrude[i]->GetPYLCell() : nullptr;
    if (!cell || !cell->IsATypeOf(KELPYLTypeCode::Cell)) {
      KELPYLNULL();
      continue;
    }
    if (_CellsToExtrude[i]->GetBody() != body) KELPYLNULL();
    if (cells.Locate(cell, 1) <= 0) cells.Append(cell);
  }
  const bool prism = GetExtrusionType() == KELPrism;
  const double distance = Length(_TotalExtrudeVector);
  if (prism && !(distance > container->GetLargeEpsgForLengthTest())) KELPYLNULL();
  const KELMathDirection direction(_TotalExtrudeVector);
  double angle = _TotalRevolAngle;
  KELMathAxis axis = _RevolAxis;
  // A negative angle sweeps the other way about the reversed axis.
  if (!prism && angle < 0.0) {
    // An angle of -0.5 becomes 0.5. Negating two of the three directions, not one, keeps the axis
    // system's handedness.
    angle = -angle;
    axis.SetDirections(axis.GetFirstDirection(), -axis.GetSecondDirection(), -axis.GetThirdDirection());
  }
  // Read before the loop, because SetExtrusionBody inside it would make later cells of the same
  // run look like a rebuild.
  const bool firstBuild = _ExtrusionBody == nullptr;
  for (int i = 1; i <= cells.Size(); ++i) {
    KELCell* cell = cells[i];
    KELDomain* domain = nullptr;
    KELBody* profile = factory->CreateBody(1, "Unknown");
    if (profile) domain = profile->CreateDomain(static_cast<short>(cell->GetDimension()), KELDomainDescriptor,
                                                KELDomainDescriptor);
    // The sweep takes a body and not a cell, so the cell is wrapped in a domain of its own
    // dimension. If a step of the wrapping fails, the profile is removed and the next cell is
    // tried.
    if (!profile || !domain || !domain->AddCell(cell, 1) || !profile->AddDomain(domain, KELBodyDomainMode)) {
      KELPYLNULL();
      Remove(profile);
      continue;
    }
    profile->Completed();
    KELTopData topData;
    topData = GetTopData();
    // Each sweep has a journal of its own, so the classification sees this sweep alone. The raw
    // pointer ends in one of three ways: deleted on an exception, deleted when there is no result,
    // or handed to _ExtrusionJournal.
    auto* journal = new KELPYLJournalList(topData.GetSoftwareConfiguration());
    topData.SetJournal(journal);
    std::unique_ptr<KELSweepBasic> sweep(
        prism ? KELPrismBasic(factory, &topData, profile, direction, 0.0, distance)
              : KELRevolBasic(factory, &topData, profile, axis, 0.0, angle, 0));
    KELBody* result = nullptr;
    if (sweep) {
      sweep->SetBooleanForSurface(support);
      sweep->SetSurfacicResult(1);
      KELTry { result = sweep->Run() == 0 ? sweep->GetResult() : nullptr; }
      KELCatch(KELError, error) {
        (void)error;
        // The sweep was created on the journal and the profile, so it is destroyed before them.
        sweep.reset();
        delete journal;
        Remove(profile);
        KELRethrow;
      }
      KELEndTry
      sweep.reset();
    }
    journal->Tass();
    if (result) {
      std::vector<KELCell*> points;
      result->GetAllCells(0, points);
      KELListPtrKELGeometry checked;
      for (KELCell* point : points) checked.Append(point);
      // A revolution also has its curves checked, since an arc can reach further than its end
      // points: half a turn from (10, 0) to (-10, 0) passes through (0, 10).
      if (!prism) {
        std::vector<KELCell*> curves;
        result->GetAllCells(1, curves);
        for (KELCell* curve : curves) checked.Append(curve);
      }
      const bool inScale = KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(container, checked);
      SetOutOfScaleFailure(!inScale);
      if (!inScale) Remove(result);
    }
    _TopCellsBeforeMerge.RemoveAll(KELCollec::KeepAllocation);
    _CreatedCells.RemoveAll(KELCollec::KeepAllocation);
    _NonManifoldLateralFaces.RemoveAll(KELCollec::KeepAllocation);
    if (!result) {
      delete journal;
      Remove(profile);
      continue;
    }
    // The classification names the top, lateral and created cells; the
    // body merged is the swept solid itself, its volume bounded by the face
    // it shares with the face's body: the merge makes no volume of a shell.
    KELListPtrKELCell top, other, created, lateral;
    ClassifySweptCells(result, journal, nullptr, top, other, created);
    KELBody* swept = result;
    for (int f = 1; f <= other.Size(); ++f) {
      std::vector<KELIPYLObject*> origins;
      // A swept face counts as lateral when it comes from a single edge that bounds more than one
      // cell of the support. An edge between two faces of a box qualifies; a free border edge,
      // bounding one face, does not.
      if (journal->FindFirsts(other[f], origins, KELFirstsThroughAll) != 1) continue;
      auto* edge = dynamic_cast<KELCell*>(origins[0]);
      if (!edge || !edge->IsATypeOf(KELPYLTypeCode::Edge) || !support) continue;
      std::vector<KELCell*> bound;
      support->GetBoundCells(edge, bound);
      if (bound.size() > 1) lateral.Append(other[f]);
    }
    if (_ExtrusionJournal) _ExtrusionJournal->InsertJournal(journal);
    else {
      KELPYLNULL();
      delete journal;
    }
    Remove(profile);

    KELZEBBody* model = _ExtrusionBody;
    // On the first build the model is null and UpdateZEB has to supply one, or the run stops.
    // Later it gets the model's present body as the former and the new sweep as its replacement.
    // The lookups below need the updated model.
    KELZEBGeoIntUtilities::UpdateZEB(container, GetLog(), _ExtrusionJournal,
                                     model ? model->GetPYLBody() : nullptr, swept, model, true);
    if (!model) KELThrow(KELError("KELZEBGeoExtrude", "UpdateZEB", 1));
    SetExtrusionBody(model);
    KELZEBGeoIntUtilities::FindZEBGeometry(container, top, _TopCellsBeforeMerge, model);
    KELZEBGeoIntUtilities::FindZEBGeometry(container, created, _CreatedCells, model);
    KELZEBGeoIntUtilities::FindZEBGeometry(container, lateral, _NonManifoldLateralFaces, model);
    // Attributes come from the first input cell, and just on the first build, so a rebuild does
    // not overwrite what the model's cells carry by then.
    if (firstBuild && _CellsToExtrude.Size() > 0 && cell == _CellsToExtrude[1]->GetPYLCell()) {
      for (int k = 1; k <= _TopCellsBeforeMerge.Size(); ++k)
        if (_TopCellsBeforeMerge[k]) _TopCellsBeforeMerge[k]->CopyData(_CellsToExtrude[1], nullptr, 0);
      for (int k = 1; k <= _CreatedCells.Size(); ++k)
        if (_CreatedCells[k]) _CreatedCells[k]->CopyData(_CellsToExtrude[1], nullptr, 0);
    }
  }
}
