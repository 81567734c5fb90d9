/*
 * Proposes constraints for one or two geometries from the way they stand now, and turns a chosen
 * proposal into a relation of the container. A run imports the model into a sketch, sorts the
 * geometries by canonicity so that each pair has one order to handle, and lets the matching
 * analysis measure and add proposals. Callers set the geometries, run, read the proposals by
 * 1-based index and then create from one, which uses it up. Handles follow the input order, so the
 * geometries must not change between run and creation. The facade at the end forwards to the Ext
 * class.
 */
#include "KELZEBGeoConstraintProvider.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELCylinder.h"
#include "KELFace.h"
#include "KELMathConstants.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "KELTopData.h"
#include "KELZEBAngle.h"
#include "KELZEBCoincidence.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintProviderExt.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoProposedConstraint.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBRadius.h"
#include "KELZEBRelationManager.h"

namespace {
// What RunOperator returns when no sketch could be created; an analysis that finds nothing to
// propose still counts as a success and gives 0.
constexpr int KELRunFailed = 1;
// The sketch reads the whole model, as the drag's sketch does.
constexpr int KELProviderImportMode = 2;
// A radius the analysis could not read.
constexpr double KELNoRadius = -1.0;
// In radians, as are the angles the analyses compare with it; degrees appear first in
// AddAngleProposal.
constexpr double KELRightAngle = std::numbers::pi / 2.0;
}  // namespace

KELZEBGeoConstraintProviderExt::KELZEBGeoConstraintProviderExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBGeoConstraintProviderExt::KELZEBGeoConstraintProviderExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData) {}

// Proposals nobody turned into a constraint still hold a reference to their relation, which goes
// here.
KELZEBGeoConstraintProviderExt::~KELZEBGeoConstraintProviderExt() { ClearProposals(); }

const char* KELZEBGeoConstraintProviderExt::GetOperatorId() {
  return KELZEBGeoConstraintProvider::GetDefaultOperatorId()->CastToCharPtr();
}

KELExtPYLReplay* KELZEBGeoConstraintProviderExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  oVersion = 1;
  return nullptr;
}

// The geometries and proposals are not written. The load function at the end reads back the same
// container and top data and marks the operator as having no input objects.
void KELZEBGeoConstraintProviderExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
}

// Each proposal holds one reference to its relation and is owned by the list. Null entries are
// normal: they stand for a proposal that could not be built or that CreateConstraint has used.
void KELZEBGeoConstraintProviderExt::ClearProposals() {
  for (int i = 1; i <= _Proposals.Size(); ++i) {
    auto* proposal = static_cast<KELZEBGeoProposedConstraint*>(_Proposals[i]);
    if (!proposal) continue;
    if (KELZEBRelation* relation = proposal->GetRelation()) relation->Release();
    delete proposal;
  }
  _Proposals.RemoveAll();
}

// Replaces the geometries and leaves earlier proposals alone until the next run, so a run has to
// follow before a proposal is read or created for the new list.
void KELZEBGeoConstraintProviderExt::SetGeometries(KELListPtrKELZEBGeometry& iGeometries) {
  _Geometries.RemoveAll(KELCollec::KeepAllocation);
  _Geometries.Append(iGeometries);
}

// Null entries are counted too, so this is the upper bound of the index and not the number of
// proposals that can still be used.
int KELZEBGeoConstraintProviderExt::GetNbProposedConstraints() { return _Proposals.Size(); }

// A null result has two meanings, and oInRange tells them apart: false for an index outside 1 to
// the size, which also calls KELPYLNULL, and true for an entry that is empty.
KELZEBGeoProposedConstraint* KELZEBGeoConstraintProviderExt::ProposalAt(int iIndex, bool& oInRange) const {
  oInRange = iIndex >= 1 && iIndex <= _Proposals.Size();
  if (!oInRange) return KELPYLNULL(), nullptr;
  return static_cast<KELZEBGeoProposedConstraint*>(_Proposals[iIndex]);
}

KELZEBObjectType KELZEBGeoConstraintProviderExt::GetProposedConstraint(int iIndex, double& oValue,
                                                                        KELRawCollint& oHandles,
                                                                        unsigned char& oFlag) {
  bool inRange = false;
  KELZEBGeoProposedConstraint* proposal = ProposalAt(iIndex, inRange);
  // The outputs are left untouched on this path, so the caller must not read them after
  // ZEBGeoConstraintType unless it set them beforehand.
  if (!proposal) return ZEBGeoConstraintType;
  // An angle comes back in degrees, because AddAngleProposal stored it so; a proposal without a
  // value gives 0.0.
  oValue = proposal->HasValue() ? proposal->GetValue() : 0.0;
  proposal->GetHandles(oHandles);
  oFlag = proposal->GetFlag() ? 1 : 0;
  KELZEBRelation* relation = proposal->GetRelation();
  return relation ? relation->GetType() : ZEBGeoConstraintType;
}

// Builds the relation manager from the stored proposal, hands it each geometry and the value with
// their handles, and runs it. Once the manager has run, the proposal is used up, whether the run
// succeeded or not.
KELZEBGeoConstraint* KELZEBGeoConstraintProviderExt::CreateConstraint(int iIndex) {
  bool inRange = false;
  KELZEBGeoProposedConstraint* proposal = ProposalAt(iIndex, inRange);
  if (!proposal) return nullptr;
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELZEBRelation* relation = proposal->GetRelation();
  KELRawCollint handles;
  proposal->GetHandles(handles);
  const int nbGeometries = _Geometries.Size();
  // One handle per geometry and one more for a value: a distance between two vertices needs three,
  // matching the 0, 0, 1 of AddDistanceProposal.
  const int nbNeeded = nbGeometries + (proposal->HasValue() ? 1 : 0);
  std::unique_ptr<KELZEBRelationManager> manager(
      relation && handles.Size() >= nbNeeded ? KELZEBRelationManager::Create(container, relation) : nullptr);
  // Leaving here keeps the proposal in its slot with its reference, since nothing has been taken
  // from it yet.
  if (!manager) return KELPYLNULL(), nullptr;
  // The unsorted list is used on purpose: the relation receives its geometries in the caller's
  // order, whatever order the analysis worked in.
  for (int j = 1; j <= nbGeometries; ++j) manager->SetHandleToAdd(_Geometries[j], handles[j]);
  if (proposal->HasValue()) {
    KELZEBDouble* value = KELZEBDouble::Create(container);
    if (value) {
      value->SetValue(proposal->GetValue());
      // The value's handle follows those of the geometries, so with two geometries it is the
      // third.
      manager->SetHandleToAdd(value, handles[nbGeometries + 1]);
      value->Release();  // the manager, then the relation, hold it
    }
  }
  const HRESULT result = manager->Run();
  // The manager was created for this relation, so it goes before a Release below can drop the
  // relation.
  manager.reset();
  // The entry is used whatever the outcome; the container now holds the
  // relation, the proposal's reference goes.
  _Proposals.Set(iIndex, nullptr);
  // The slot stays in the list as null, so the other indexes do not shift and a second call with
  // this one returns null. Deleting the proposal does not release the relation; its reference is
  // given back separately on both paths below.
  delete proposal;
  if (FAILED(result)) {
    // A relation the object layer did not complete is no constraint of the
    // model: it leaves the container again.
    if (relation->IsListed()) container->RemoveRelation(relation);
    relation->Release();
    return KELPYLNULL(), nullptr;
  }
  relation->Release();
  // The caller gets no reference of its own: the container keeps the relation alive, which is also
  // why it can be cast after the Release. A relation that is no KELZEBGeoConstraint gives null.
  return dynamic_cast<KELZEBGeoConstraint*>(relation);
}

// Imports the model into a fresh sketch, sorts, analyses and destroys the sketch again. The
// proposals outlive the sketch because they store values and relations and no sketch cells.
int KELZEBGeoConstraintProviderExt::RunOperator() {
  // Each run starts from empty lists: a second run proposes afresh.
  ClearProposals();
  _SortedGeometries.RemoveAll(KELCollec::KeepAllocation);
  _SortedPositions.RemoveAll();
  _SketchCells.RemoveAll(KELCollec::KeepAllocation);
  KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(GetZEBGeoContainer(), GetInputFactory(), nullptr,
                                                             nullptr, nullptr, nullptr, nullptr, nullptr,
                                                             KELProviderImportMode);
  if (!sketch) return KELPYLNULL(), KELRunFailed;
  // Held by the base so that an error of an analysis destroys it too.
  SetSketchContainer(sketch);
  // Has to follow the creation of the sketch, since it also looks up the sketch cell of each
  // geometry for the analyses.
  SortGeometries(sketch);
  // The count decides the analysis. Three geometries reach an empty method, and an empty list or
  // more than three add no proposal either.
  switch (_Geometries.Size()) {
    case 1: AnalyseOneGeometry(); break;
    case 2: AnalyseTwoGeometries(); break;
    case 3: AnalyseThreeGeometries(); break;
    default: break;
  }
  // The cells belong to the sketch, so the list is emptied before the sketch goes and keeps no
  // pointers to destroyed cells.
  _SketchCells.RemoveAll(KELCollec::KeepAllocation);
  DestroySketchContainer();
  return 0;
}

// A selection sort by descending canonicity, with _SortedPositions moved in step to remember where
// each geometry stood in the input. A vertex followed by a plane becomes plane, vertex with
// positions 2, 1, which is the order AnalyseTwoGeometries tests for.
void KELZEBGeoConstraintProviderExt::SortGeometries(KEL3DSkContainer* iSketch) {
  _SortedGeometries.RemoveAll(KELCollec::KeepAllocation);
  _SortedGeometries.Append(_Geometries);
  _SortedPositions.RemoveAll();
  const int n = _SortedGeometries.Size();
  for (int i = 1; i <= n; ++i) _SortedPositions.Append(i);
  for (int i = 1; i < n; ++i) {
    int best = i;
    int bestCanonicity = KELZEBGeoCellTools::GetCanonicity(_SortedGeometries[i]);
    for (int k = i + 1; k <= n; ++k) {
      const int canonicity = KELZEBGeoCellTools::GetCanonicity(_SortedGeometries[k]);
      // Strictly greater, so a pair of the same canonicity keeps its input order.
      if (canonicity > bestCanonicity) {
        best = k;
        bestCanonicity = canonicity;
      }
    }
    if (best == i) continue;
    _SortedGeometries.Swap(i, best);
    const int position = _SortedPositions[i];
    _SortedPositions[i] = _SortedPositions[best];
    _SortedPositions[best] = position;
  }
  for (int i = 1; i <= n; ++i) {
    KELZEBGeometry* geometry = _SortedGeometries[i];
    KELCell* cell = geometry ? geometry->GetPYLCell() : nullptr;
    KEL3DSkCell* sketchCell = cell ? KEL3DSkToolkit::Get3DSkCell(iSketch, cell) : nullptr;
    // A geometry without a sketch cell is skipped, which leaves this list shorter than the sorted
    // one; the analyses compare the sizes before they read it.
    if (sketchCell) _SketchCells.Append(sketchCell);
  }
}

template <class First, class Second>
bool KELZEBGeoConstraintProviderExt::Cells(First*& oFirst, Second*& oSecond) const {
  // Every sorted geometry needs its own sketch cell: with one missing the
  // list would pair the wrong cells (or be too short to read).
  if (_SketchCells.Size() != 2 || _SortedGeometries.Size() != 2) return false;
  // The casts follow the sorted order, so First must be the type of the higher canonicity, such as
  // the face in a pair of plane and vertex. A cell of another type gives null, and the analysis
  // then proposes nothing.
  oFirst = dynamic_cast<First*>(_SketchCells[1]);
  oSecond = dynamic_cast<Second*>(_SketchCells[2]);
  return oFirst && oSecond;
}

// Takes radians between 0 and pi. An angle of 3.1415 is folded to about 0.00009 and compared as
// that, so two opposite directions pass like two equal ones.
bool KELZEBGeoConstraintProviderExt::IsParallel(double iAngle) const {
  // Normals and mid-lines have arbitrary senses: 180 degrees is parallel too.
  return std::min(iAngle, std::numbers::pi - iAngle) < GetZEBGeoContainer()->GetAngleTolerance();
}

// Gives the line through both ends of the edge, anchored at the middle: ends (0,0,0) and (4,0,0)
// give the middle (2,0,0) and the direction (4,0,0).
bool KELZEBGeoConstraintProviderExt::MidLine(KEL3DSkEdge* iEdge, KELMathLine& oLine, KELMathPoint& oMiddle) {
  KEL3DSkVertex* from = iEdge->GetBoundaryVertex(KEL3DSkNegativeSide);
  KEL3DSkVertex* to = iEdge->GetBoundaryVertex(KEL3DSkPositiveSide);
  KELMathPoint start, end;
  if (from) from->EvaluateGeometry(start);
  if (to) to->EvaluateGeometry(end);
  const KELMathVector direction = end - start;
  // Ends at the same place give no direction, so no line can be built and the analysis proposes
  // nothing.
  if (direction.GetNorm() == 0.0) return false;
  oMiddle = start + 0.5 * direction;
  oLine = KELMathLine(oMiddle, direction);
  return true;
}

// Copies the plane out of the sketch. Callers ask for it before their first proposal, so a face
// without a sketch plane yields no proposals and not a partial set.
bool KELZEBGeoConstraintProviderExt::PlaneOf(KEL3DSkFace* iFace, KELMathPlane& oPlane) {
  KEL3DSkPlane* plane = iFace->Get3DSkPlane();
  KELMathPlane* math = plane ? plane->GetMathPlane() : nullptr;
  if (!math) return false;
  oPlane = *math;
  return true;
}

// Evaluates the modeller surface at the reference parameter of the face, so the distance between
// two planar faces is measured from the faces and not from the origins of their planes.
bool KELZEBGeoConstraintProviderExt::InnerPoint(KEL3DSkFace* iFace, KELMathPoint& oPoint) {
  KELFace* face = iFace->GetPYLFace();
  auto* surface = face ? dynamic_cast<KELSurface*>(face->GetSurface()) : nullptr;
  KELSurParam param;
  if (!surface || !face->GetReferenceParam(param)) return false;
  oPoint = surface->EvalPoint(param.GetU(), param.GetV());
  return true;
}

// Compares sketch vertices by identity and not by position: a vertex lying on the face without
// bounding it does not count as shared. A vertex passed as iCell is compared as itself, an edge or
// a face through its boundary.
bool KELZEBGeoConstraintProviderExt::ShareAVertex(KEL3DSkFace* iFace, KEL3DSkCell* iCell) {
  KELListPtrKEL3DSkCell faceVertices, cellVertices;
  iFace->GetAllBoundaryCells(KEL3DSkVertexDimension, faceVertices, 0, 0);
  if (iCell->GetDimension() == KEL3DSkVertexDimension)
    cellVertices.Append(iCell);
  else
    iCell->GetAllBoundaryCells(KEL3DSkVertexDimension, cellVertices, 0, 0);
  for (int i = 1; i <= cellVertices.Size(); ++i)
    if (faceVertices.Locate(cellVertices[i], 1) != 0) return true;
  return false;
}

// Proposes a fix for any geometry and, for a circle or a cylinder, a radius as well. The fix comes
// first and needs no sketch cell, so it is there even when the lookup in the sketch failed.
void KELZEBGeoConstraintProviderExt::AnalyseOneGeometry() {
  KELZEBGeometry* geometry = _SortedGeometries.Size() == 1 ? _SortedGeometries[1] : nullptr;
  // A fix on nothing means nothing.
  if (!geometry) return;
  AddFixProposal();
  const int canonicity = KELZEBGeoCellTools::GetCanonicity(geometry);
  if (canonicity != KELZEBCanonicityCircle && canonicity != KELZEBCanonicityCylinder) return;
  // The radius is read on the sketch cell: none, no radius.
  if (_SketchCells.Size() != 1) return;
  double radius = KELNoRadius;
  if (canonicity == KELZEBCanonicityCircle) {
    auto* edge = dynamic_cast<KEL3DSkEdge*>(_SketchCells[1]);
    // IsCircle also fills the centre and the normal, which are not used here; r is taken over just
    // when it answers true.
    double cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0, r = 0;
    if (edge && KEL3DSkUtilities::IsCircle(edge, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0)) radius = r;
  } else {
    auto* face = dynamic_cast<KEL3DSkFace*>(_SketchCells[1]);
    KELFace* pylFace = face ? face->GetPYLFace() : nullptr;
    if (auto* cylinder = pylFace ? dynamic_cast<KELCylinder*>(pylFace->GetSurface()) : nullptr)
      radius = cylinder->GetRadius();
  }
  // Reached also when the cast or the circle test failed; the proposal then carries -1.0, which no
  // real radius can have.
  AddRadiusProposal(radius);
}

void KELZEBGeoConstraintProviderExt::AnalyseTwoGeometries() {
  // The same geometry given twice has no distance or angle to itself worth proposing. The size
  // test also makes the indexed reads that follow valid.
  if (_Geometries.Size() != 2 || _Geometries[1] == _Geometries[2]) return;
  if (!_SortedGeometries[1] || !_SortedGeometries[2]) return;
  const int c1 = KELZEBGeoCellTools::GetCanonicity(_SortedGeometries[1]);
  const int c2 = KELZEBGeoCellTools::GetCanonicity(_SortedGeometries[2]);
  // Sorting has put the higher canonicity first, so each mixed pair is tested in one order. A
  // second geometry of no canonicity is let through with a vertex, and the cast in Cells then
  // decides whether it really is a sketch vertex. Pairs not listed, such as two circles, get no
  // proposals.
  if (c1 == KELZEBCanonicityVertex && (c2 == KELZEBCanonicityVertex || c2 == KELZEBCanonicityNone))
    AnalyseVertexVertex();
  else if (c1 == KELZEBCanonicityLine && c2 == KELZEBCanonicityVertex)
    AnalyseLineVertex();
  else if (c1 == KELZEBCanonicityLine && c2 == KELZEBCanonicityLine)
    AnalyseLineLine();
  else if (c1 == KELZEBCanonicityPlane && c2 == KELZEBCanonicityVertex)
    AnalysePlaneVertex();
  else if (c1 == KELZEBCanonicityPlane && c2 == KELZEBCanonicityLine)
    AnalysePlaneLine();
  else if (c1 == KELZEBCanonicityPlane && c2 == KELZEBCanonicityPlane)
    AnalysePlanePlane();
}

void KELZEBGeoConstraintProviderExt::AnalyseThreeGeometries() {}

void KELZEBGeoConstraintProviderExt::AnalyseVertexVertex() {
  KEL3DSkVertex* first = nullptr;
  KEL3DSkVertex* second = nullptr;
  if (!Cells(first, second)) return;
  KELMathPoint p1, p2;
  first->EvaluateGeometry(p1);
  second->EvaluateGeometry(p2);
  // Both proposals are added whatever the distance; the flag of the coincidence tells whether it
  // holds already. With a tolerance of 0.001, a distance of 5 gives a distance proposal of 5 and a
  // coincidence flagged false, while 0.0005 flags it true.
  const double d = p1.DistanceTo(p2);
  AddDistanceProposal(d, true);
  AddCoincidenceProposal(d < GetZEBGeoContainer()->GetDistanceTolerance());
}

void KELZEBGeoConstraintProviderExt::AnalyseLineVertex() {
  KEL3DSkEdge* edge = nullptr;
  KEL3DSkVertex* vertex = nullptr;
  if (!Cells(edge, vertex)) return;
  // An end of the line lies on it by construction, so neither a distance nor a coincidence would
  // say anything new.
  if (edge->GetBoundaryVertex(KEL3DSkNegativeSide) == vertex || edge->GetBoundaryVertex(KEL3DSkPositiveSide) == vertex)
    return;
  KELMathLine line;
  KELMathPoint middle, point;
  if (!MidLine(edge, line, middle)) return;
  vertex->EvaluateGeometry(point);
  // Measured to the whole line and not to the segment: for an edge from (0,0,0) to (4,0,0) the
  // point (10,3,0) is at 3.
  const double d = line.DistanceTo(point);
  AddDistanceProposal(d, true);
  AddCoincidenceProposal(d < GetZEBGeoContainer()->GetDistanceTolerance());
}

void KELZEBGeoConstraintProviderExt::AnalyseLineLine() {
  KEL3DSkEdge* first = nullptr;
  KEL3DSkEdge* second = nullptr;
  if (!Cells(first, second)) return;
  KELMathLine line1, line2;
  KELMathPoint middle1, middle2;
  if (!MidLine(first, line1, middle1) || !MidLine(second, line2, middle2)) return;
  // Not folded: two parallel edges that run in opposite senses are proposed at 180 degrees, and
  // IsParallel does the folding for the coincidence.
  const double a = line1.GetDirection().GetAngleTo(line2.GetDirection());
  AddAngleProposal(a);
  const double d = line1.DistanceTo(line2);
  AddDistanceProposal(d, true);
  // Both conditions are needed, because lines that cross are at distance 0 without lying on each
  // other.
  AddCoincidenceProposal(d <= GetZEBGeoContainer()->GetDistanceTolerance() && IsParallel(a));
}

void KELZEBGeoConstraintProviderExt::AnalysePlaneVertex() {
  KEL3DSkFace* face = nullptr;
  KEL3DSkVertex* vertex = nullptr;
  if (!Cells(face, vertex)) return;
  // A vertex that bounds the face is in its plane already, so there is nothing to propose.
  if (ShareAVertex(face, vertex)) return;
  KELMathPlane plane;
  if (!PlaneOf(face, plane)) return;
  KELMathPoint point;
  vertex->EvaluateGeometry(point);
  const double d = plane.DistanceTo(point);
  AddDistanceProposal(d, true);
  AddCoincidenceProposal(d < GetZEBGeoContainer()->GetDistanceTolerance());
}

void KELZEBGeoConstraintProviderExt::AnalysePlaneLine() {
  KEL3DSkFace* face = nullptr;
  KEL3DSkEdge* edge = nullptr;
  if (!Cells(face, edge)) return;
  KELMathPlane plane;
  KELMathLine line;
  KELMathPoint middle;
  if (!PlaneOf(face, plane) || !MidLine(edge, line, middle)) return;
  const bool touches = ShareAVertex(face, edge);
  // The angle is taken to the normal of the plane, so a line lying in the plane is proposed at 90
  // degrees and one standing upright on it at 0 or 180.
  const double a = KELMathVector(plane.GetNormal()).GetAngleTo(line.GetDirection());
  AddAngleProposal(a);
  // A line parallel to the plane stands at right angles to its normal.
  const bool parallel = std::abs(a - KELRightAngle) < GetZEBGeoContainer()->GetAngleTolerance();
  // When the edge shares a vertex with the face, being parallel is enough to lie in the plane, and
  // no distance is proposed. Otherwise the distance must be within tolerance as well.
  bool coincident = parallel;
  if (!touches) {
    const double d = plane.DistanceTo(middle);
    // Flagged by parallel because the distance from a line to a plane is the same all along it
    // just in that case; otherwise the value holds at the middle of the edge.
    AddDistanceProposal(d, parallel);
    coincident = coincident && d < GetZEBGeoContainer()->GetDistanceTolerance();
  }
  AddCoincidenceProposal(coincident);
}

void KELZEBGeoConstraintProviderExt::AnalysePlanePlane() {
  KEL3DSkFace* first = nullptr;
  KEL3DSkFace* second = nullptr;
  if (!Cells(first, second)) return;
  KELMathPlane plane1, plane2;
  if (!PlaneOf(first, plane1) || !PlaneOf(second, plane2)) return;
  const bool touch = ShareAVertex(first, second);
  const double a = KELMathVector(plane1.GetNormal()).GetAngleTo(KELMathVector(plane2.GetNormal()));
  AddAngleProposal(a);
  const bool parallel = IsParallel(a);
  bool coincident = parallel;
  if (!touch) {
    KELMathPoint inner1, inner2;
    // The angle has been added by now and stays; without both inner points the distance and the
    // coincidence are left out.
    if (!InnerPoint(first, inner1) || !InnerPoint(second, inner2)) return;
    // The mean of both ways round, so the result does not depend on the order of the faces.
    // Parallel planes 10 apart give 10 twice; with a slight tilt, 9.8 and 10.2 still give 10.
    const double d = 0.5 * (plane2.DistanceTo(inner1) + plane1.DistanceTo(inner2));
    AddDistanceProposal(d, parallel);
    coincident = coincident && d < GetZEBGeoContainer()->GetDistanceTolerance();
  }
  AddCoincidenceProposal(coincident);
}

void KELZEBGeoConstraintProviderExt::AddCoincidenceProposal(bool iFlag) {
  // One 0 for each geometry. In the handle tables below, a closing 1 belongs to the value.
  static constexpr int handles[] = {0, 0};
  AddProposal(KELZEBCoincidence::Create(GetZEBGeoContainer()), handles, 2, nullptr, iFlag);
}

void KELZEBGeoConstraintProviderExt::AddDistanceProposal(double iDistance, bool iFlag) {
  static constexpr int handles[] = {0, 0, 1};
  AddProposal(KELZEBDistance::Create(GetZEBGeoContainer()), handles, 3, &iDistance, iFlag);
}

void KELZEBGeoConstraintProviderExt::AddAngleProposal(double iAngle) {
  static constexpr int handles[] = {0, 0, 1};
  // Converted at this one place, so a right angle measured as pi / 2 is stored as 90.
  const double degrees = iAngle * KELRadianToDegree;
  AddProposal(KELZEBAngle::Create(GetZEBGeoContainer()), handles, 3, &degrees, true);
}

void KELZEBGeoConstraintProviderExt::AddRadiusProposal(double iRadius) {
  static constexpr int handles[] = {0, 1};
  AddProposal(KELZEBRadius::Create(GetZEBGeoContainer()), handles, 2, &iRadius, true);
}

void KELZEBGeoConstraintProviderExt::AddFixProposal() {
  static constexpr int handles[] = {0};
  AddProposal(KELZEBFix::Create(GetZEBGeoContainer()), handles, 1, nullptr, true);
}

// Takes over the caller's reference to the relation: it goes into the proposal, or is released
// here when the proposal cannot be built.
void KELZEBGeoConstraintProviderExt::AddProposal(KELZEBRelation* iRelation, const int* iHandles, int iNbHandles,
                                                 const double* iValue, bool iFlag) {
  const int n = _Geometries.Size() + (iValue ? 1 : 0);
  // A failure still appends an entry, a null one, so that later proposals keep their place. For
  // two lines the angle is 1, the distance 2 and the coincidence 3, and the coincidence stays 3
  // even if the distance could not be created.
  if (!iRelation || !iHandles || n > iNbHandles) {
    if (iRelation) iRelation->Release();
    _Proposals.Append(nullptr);
    return;
  }
  auto* proposal = new KELZEBGeoProposedConstraint();
  proposal->SetRelation(iRelation);
  proposal->SetFlag(iFlag);
  if (iValue) proposal->SetValue(*iValue);
  KELRawCollint handles;
  // Copies one handle per geometry, plus one if there is a value; the test above ensures the table
  // is long enough.
  for (int i = 0; i < n; ++i) handles.Append(iHandles[i]);
  proposal->SetHandles(handles);
  _Proposals.Append(proposal);
}

// ---- facade ----

KELZEBGeoConstraintProvider::KELZEBGeoConstraintProvider(KELZEBGeoContainer* iContainer, KELTopData* iTopData,
                                                         KELZEBGeoConstraintProviderExt* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {
  // The provider changes no modeller body.
  SetPYLCheckMode(false);
}

const KELMetaClass* KELZEBGeoConstraintProvider::MetaObject() {
  static const KELMetaClass meta("KELZEBGeoConstraintProvider", KELZEBGeoOperator::MetaObject(),
                                 "KELZEBGeoOperators");
  return &meta;
}

const KELMetaClass* KELZEBGeoConstraintProvider::GetMetaObject() const { return MetaObject(); }

KELZEBGeoConstraintProvider* KELZEBGeoConstraintProvider::Create(KELZEBGeoContainer* iContainer,
                                                                 KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoConstraintProvider, KELZEBGeoConstraintProviderExt>(iContainer, iTopData);
}

const KELString* KELZEBGeoConstraintProvider::GetDefaultOperatorId() {
  // Static because GetOperatorId hands out a character pointer taken from this string, which has
  // to stay valid after the call.
  static const KELString id("KELZEBGeoConstraintProvider");
  return &id;
}

KELZEBGeoConstraintProviderExt* KELZEBGeoConstraintProvider::GetProviderExt() const {
  // The static cast is valid because the constructor accepts no other extension type than
  // KELZEBGeoConstraintProviderExt.
  return static_cast<KELZEBGeoConstraintProviderExt*>(GetExt());
}

void KELZEBGeoConstraintProvider::SetGeometries(KELListPtrKELZEBGeometry& iGeometries) {
  GetProviderExt()->SetGeometries(iGeometries);
}

int KELZEBGeoConstraintProvider::GetNbProposedConstraints() { return GetProviderExt()->GetNbProposedConstraints(); }

KELZEBObjectType KELZEBGeoConstraintProvider::GetProposedConstraint(int iIndex, double& oValue,
                                                                    KELRawCollint& oHandles, unsigned char& oFlag) {
  return GetProviderExt()->GetProposedConstraint(iIndex, oValue, oHandles, oFlag);
}

KELZEBGeoConstraint* KELZEBGeoConstraintProvider::CreateConstraint(int iIndex) {
  return GetProviderExt()->CreateConstraint(iIndex);
}

// Rebuilds a provider from what WriteInput wrote; both short arguments are ignored. The result is
// null when the stream held no container or reading failed.
extern "C" KELZEBGeoConstraintProvider* KELLoadKELZEBGeoConstraintProvider(KELPYLStream& ioStream, short, short) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELZEBGeoConstraintProvider* provider =
      container && !ioStream.IsFailed() ? KELZEBGeoConstraintProvider::Create(container, &topData) : nullptr;
  // Runs whether or not a provider was created, so the container and top data read from the stream
  // are given up on both paths. It must stay after Create, which still needs them.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  // The stream holds no geometries, so the loaded provider has none until SetGeometries is called.
  if (provider) provider->SetNoInputObjects();
  return provider;
}
