// Export of sketch edges, faces and volumes into a new modeller body: the
// old curves and surfaces reused when nothing moved, new curves through
// moved vertices, and failures that leave nothing behind.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELBodyMeasures.h"
#include "KELTopologyCheck.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlanarMeasures.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
// Distance below which two points count as the same place, both in the lookups by position and in
// the corner checks of the touching loops. The curve checks in ExpectEdgeOnItsVertices allow a
// looser 1e-7.
constexpr double KELClose = 1e-9;

// Gives the sketch side's current position, so after SetPoint it is the moved point, whatever
// modeller vertex is attached at that time. PointOf is its modeller counterpart; comparing the two
// shows whether a move reached the modeller.
KELMathPoint At(KEL3DSkVertex* iVertex) {
  KELMathPoint point;
  iVertex->EvaluateGeometry(point);
  return point;
}

// The point object is cast unchecked: the vertex must be non-null and carry a KELPoint.
KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint point;
  static_cast<const KELPoint*>(iVertex->GetPoint())->GetMathPoint(point);
  return point;
}

// The cast is unchecked. Pass oOrientation when the direction matters: the same curve can serve
// edges running either way along it.
KELCurve* CurveOf(const KELEdge* iEdge, short* oOrientation = nullptr) {
  return static_cast<KELCurve*>(iEdge->GetCurve(oOrientation));
}

// Each test runs in the same order: Import, look cells up by position, move or flag them, export,
// then compare the new modeller cells with the old ones. FinishAndCheck, where used, comes last
// because it closes the new body.
class CellExportTest : public SketchImportTest {
 protected:
  // Imports the body and gives its sketch body a new modeller body to
  // export into; the imported one becomes the old one.
  void Import(const KELBodyBuilder& iBuilder) {
    _Body = ImportOne(iBuilder);
    // A failed ASSERT leaves this helper but not the test that called it. A test that must not go
    // on has to ask HasFatalFailure after Import, as the touching loops test does.
    ASSERT_NE(_Body, nullptr);
    // Read before CreatePYLObject, after which GetPYLBody answers with the new body.
    _OldBody = _Body->GetPYLBody();
    // The flag has to be set before the call that follows; the assertions below require that call
    // to give a body other than the imported one.
    _Body->SetPYLTopologyToBeExported(1);
    _Body->CreatePYLObject();
    ASSERT_NE(_Body->GetPYLBody(), nullptr);
    ASSERT_NE(_Body->GetPYLBody(), _OldBody);
  }
  // Copies the 1-based list into a 0-based vector. It is a snapshot, so a test can export or
  // change cells while looping over it, and every call gathers the cells afresh.
  std::vector<KEL3DSkCell*> Cells(KEL3DSkCellDimension iDimension) {
    KELListPtrKEL3DSkCell cells;
    _Body->GetAllCells(iDimension, cells);
    std::vector<KEL3DSkCell*> result;
    for (int i = 1; i <= cells.Size(); ++i) result.push_back(cells[i]);
    return result;
  }
  // Matches on the current position, so look a vertex up before moving it: once (3, 3, 0) has gone
  // to (4, 3.5, 0), the old point finds nothing and the result is null. The first match wins.
  KEL3DSkVertex* VertexAt(const KELMathPoint& iPoint) {
    for (KEL3DSkCell* cell : Cells(KEL3DSkVertexDimension))
      if (At(static_cast<KEL3DSkVertex*>(cell)).DistanceTo(iPoint) < KELClose) return static_cast<KEL3DSkVertex*>(cell);
    return nullptr;
  }
  // The edge between the two points, whichever way it runs.
  KEL3DSkEdge* EdgeBetween(const KELMathPoint& iA, const KELMathPoint& iB) {
    for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      KEL3DSkVertex* s = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
      KEL3DSkVertex* e = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
      // An edge lacking an end vertex cannot be told by two points, and At would dereference null.
      if (!s || !e) continue;
      const KELMathPoint p = At(s), q = At(e);
      if ((p.DistanceTo(iA) < KELClose && q.DistanceTo(iB) < KELClose) ||
          (p.DistanceTo(iB) < KELClose && q.DistanceTo(iA) < KELClose))
        return edge;
    }
    return nullptr;
  }
  // Checks a new modeller edge against its sketch edge: its ends are the
  // sketch ends' modeller vertices, the curve passes through both points at
  // the edge's parameters, and its tangent runs from start to end.
  void ExpectEdgeOnItsVertices(KEL3DSkEdge* iEdge) {
    KELEdge* edge = iEdge->GetPYLEdge();
    ASSERT_NE(edge, nullptr);
    // The sign convention of the sketch: an edge's start vertex bounds it on the positive side,
    // its end vertex on the negative side.
    KEL3DSkVertex* start = iEdge->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* end = iEdge->GetBoundaryVertex(KEL3DSkNegativeSide);
    EXPECT_EQ(edge->GetStartVertex(), start->GetPYLVertex());
    EXPECT_EQ(edge->GetEndVertex(), end->GetPYLVertex());
    short orientation = 0;
    KELCurve* curve = CurveOf(edge, &orientation);
    ASSERT_NE(curve, nullptr);
    EXPECT_LT(curve->EvalPoint(edge->GetStartParam()).DistanceTo(At(start)), 1e-7);
    EXPECT_LT(curve->EvalPoint(edge->GetEndParam()).DistanceTo(At(end)), 1e-7);
    EXPECT_LT(PointOf(edge->GetStartVertex()).DistanceTo(At(start)), 1e-7);
    EXPECT_LT(PointOf(edge->GetEndVertex()).DistanceTo(At(end)), 1e-7);
    const KELMathVector chord = At(end) - At(start);
    const double middle = 0.5 * (edge->GetStartParam() + edge->GetEndParam());
    // The curve may run against the edge, hence the factor. For a chord of (1, 3.5, 0), a line
    // drawn the other way has a derivative along (-1, -3.5, 0); with orientation -1 the product
    // with the chord is positive again. A wrong orientation makes it negative although both end
    // points still match.
    const KELMathVector tangent = orientation * curve->EvalFirstDerivative(middle);
    EXPECT_GT(tangent * chord, 0.0) << "the edge runs against its vertices";
  }

  // Flags cells of the dimensions for export (their modeller cells become
  // old ones) and exports the given top cells.
  void Flag(std::initializer_list<KEL3DSkCellDimension> iDimensions) {
    // Dimensions left out keep their present modeller cells. Leaving out the vertices, for
    // instance, is what lets new edges stand on the old vertices and curves.
    for (KEL3DSkCellDimension d : iDimensions)
      for (KEL3DSkCell* cell : Cells(d)) cell->SetPYLTopologyToBeExported(1);
  }
  // Tests call this for the top dimension alone and then read the modeller cells of the faces and
  // edges below, so they rely on a cell's Export to bring its flagged boundary along.
  void Export(KEL3DSkCellDimension iDimension) {
    for (KEL3DSkCell* cell : Cells(iDimension)) cell->Export(0);
  }
  // Finishes the new modeller body with a lump per volume, or a shell per
  // face when it has none, and runs the modeller's body checker on it.
  std::string FinishAndCheck() {
    // Works on the modeller cells present at this moment, so everything must have been exported
    // already. Call it once per body: a second call would add the lumps or the shell again.
    KELBody* body = _Body->GetPYLBody();
    std::vector<KELCell*> volumes, faces;
    body->GetAllCells(3, volumes);
    body->GetAllCells(2, faces);
    for (KELCell* volume : volumes) {
      KELDomain* lump = body->CreateDomain(3, 3, 3);
      lump->AddCell(volume, 1);
      body->AddDomain(lump, 3);
    }
    // Without volumes all faces go into one common shell, each with side +1.
    if (volumes.empty()) {
      KELDomain* shell = body->CreateShell();
      for (KELCell* face : faces) shell->AddCell(face, 1);
      body->AddDomain(shell, 3);
    }
    // The body is completed after its domains are added and before the checker looks at it.
    body->Completed(true, "", 0);
    KELBodyChecker checker(_Factory, nullptr, body, nullptr);
    checker.Run();
    // The faults are joined into one string, so that comparing it with "" prints each of them when
    // a test fails.
    std::string faults;
    for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
    return faults;
  }

  // Null until Import has run; the helpers below dimension lookups and export all dereference it.
  KEL3DSkBody* _Body = nullptr;
  // The imported modeller body, kept to show that the export target is a different one.
  KELBody* _OldBody = nullptr;
};

// ---- edges ----

TEST_F(CellExportTest, UntouchedEdgeKeepsItsOldCurveAndVertices) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, true); });
  KELPYLnullCounter asserts;
  for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
    auto* edge = static_cast<KEL3DSkEdge*>(cell);
    KELEdge* old = edge->GetPYLEdge();
    ASSERT_NE(old, nullptr);
    // The vertices are not flagged, which is why the new edge is expected on the very same
    // vertices, curve and parameters. The old edge was fetched first, since GetPYLEdge gives the
    // new one after the export.
    edge->SetPYLTopologyToBeExported(1);
    edge->Export(0);
    KELEdge* made = edge->GetPYLEdge();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, old);
    EXPECT_EQ(edge->GetOldPYLEdge(), old);
    // The curve alone does not settle the edge's direction: the same curve with the opposite
    // orientation would be a reversed edge.
    short o1 = 0, o2 = 0;
    EXPECT_EQ(CurveOf(made, &o1), CurveOf(old, &o2));
    EXPECT_EQ(o1, o2);
    EXPECT_EQ(made->GetStartVertex(), old->GetStartVertex());
    EXPECT_EQ(made->GetEndVertex(), old->GetEndVertex());
    EXPECT_DOUBLE_EQ(made->GetStartParam(), old->GetStartParam());
    EXPECT_DOUBLE_EQ(made->GetEndParam(), old->GetEndParam());
    EXPECT_TRUE(_Body->GetPYLBody()->ContainsCell(made));
  }
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
}

TEST_F(CellExportTest, EdgeWithExportedVerticesIsThePlanesIntersection) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, true); });
  KELPYLnullCounter asserts;
  // No vertex moves here. Being flagged is enough for the edges to get new curves, in contrast to
  // the test above. The vertices are not exported by hand: ExpectEdgeOnItsVertices shows that the
  // edge's export has given them modeller vertices.
  for (KEL3DSkCell* cell : Cells(KEL3DSkVertexDimension)) cell->SetPYLTopologyToBeExported(1);
  for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
    auto* edge = static_cast<KEL3DSkEdge*>(cell);
    KELEdge* old = edge->GetPYLEdge();
    edge->SetPYLTopologyToBeExported(1);
    edge->Export(0);
    KELEdge* made = edge->GetPYLEdge();
    ASSERT_NE(made, nullptr);
    KELCurve* curve = CurveOf(made);
    EXPECT_NE(curve, CurveOf(old));
    ASSERT_TRUE(curve->IsATypeOf(KELPYLTypeCode::EdgeCurve));
    ExpectEdgeOnItsVertices(edge);
    // The intersection carries the edge on both planes of its faces.
    KELListPtrKEL3DSkFace faces;
    // Each box edge lies between two faces, so the curve must have a p-curve on both of their
    // planes.
    edge->GetBoundFaces(faces);
    ASSERT_EQ(faces.Size(), 2);
    for (int i = 1; i <= 2; ++i)
      EXPECT_NE(static_cast<KELEdgeCurve*>(curve)->GetPCurve(faces[i]->Get3DSkPlane()->GetPYLSurface()), nullptr);
  }
  EXPECT_EQ(asserts.Count(), 0);
}

TEST_F(CellExportTest, MovedVertexGivesNewLinesOnItsPlane) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f, true); });
  // The corner and its edges are fetched before the move, because the lookups go by current
  // position.
  KEL3DSkVertex* corner = VertexAt(KELMathPoint(3, 3, 0));
  ASSERT_NE(corner, nullptr);
  KEL3DSkEdge* right = EdgeBetween(KELMathPoint(3, 0, 0), KELMathPoint(3, 3, 0));
  KEL3DSkEdge* top = EdgeBetween(KELMathPoint(3, 3, 0), KELMathPoint(0, 3, 0));
  ASSERT_TRUE(right && top);
  // The point stays in the plate's plane z = 0 but leaves both old lines, x = 3 and y = 3. Neither
  // line can be stretched to it, so both edges need new ones.
  KELMathPoint moved(4, 3.5, 0);
  corner->SetPoint(moved);
  corner->SetGeometryIsMoved(1);
  // The far ends of its edges on the one plane go with it.
  corner->SetPYLVertexToBeExported(1, 1);
  KELPYLnullCounter asserts;
  for (KEL3DSkEdge* edge : {right, top}) {
    edge->SetPYLTopologyToBeExported(1);
    edge->Export(0);
    ExpectEdgeOnItsVertices(edge);
    KELCurve* curve = CurveOf(edge->GetPYLEdge());
    // Stops the test before the cast to KELEdgeCurve below would be applied to a curve of another
    // type.
    ASSERT_TRUE(curve->IsATypeOf(KELPYLTypeCode::EdgeCurve));
    KELSurface* plane = static_cast<KEL3DSkFace*>(Cells(KEL3DSkFaceDimension)[0])->Get3DSkPlane()->GetPYLSurface();
    EXPECT_NE(static_cast<KELEdgeCurve*>(curve)->GetPCurve(plane), nullptr);
  }
  // Closed forms: the new lines run through (4, 3.5, 0) and their far ends.
  KELEdge* r = right->GetPYLEdge();
  EXPECT_LT(CurveOf(r)->EvalPoint(r->GetEndParam()).DistanceTo(moved), 1e-9);
  // From (3, 0, 0) to (4, 3.5, 0) the steps are 1 and 3.5, so the length is sqrt(13.25), about
  // 3.640. The parameters measure distance along the line; the absolute value allows for a curve
  // running against its edge.
  EXPECT_NEAR(std::fabs(r->GetEndParam() - r->GetStartParam()), std::sqrt(1.0 + 3.5 * 3.5), 1e-9);
  KELEdge* t = top->GetPYLEdge();
  // This edge leaves the moved corner where the right one arrives at it, so the start is checked.
  // Its far end (0, 3, 0) is 4 and 0.5 away, which gives sqrt(16.25), about 4.031.
  EXPECT_LT(CurveOf(t)->EvalPoint(t->GetStartParam()).DistanceTo(moved), 1e-9);
  EXPECT_NEAR(std::fabs(t->GetEndParam() - t->GetStartParam()), std::sqrt(16.0 + 0.25), 1e-9);
  EXPECT_EQ(asserts.Count(), 0);
}

TEST_F(CellExportTest, EndMovedAlongTheOldLineStretchesIt) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f, true); });
  KEL3DSkVertex* corner = VertexAt(KELMathPoint(3, 3, 0));
  KEL3DSkEdge* right = EdgeBetween(KELMathPoint(3, 0, 0), KELMathPoint(3, 3, 0));
  ASSERT_TRUE(corner && right);
  KELEdge* old = right->GetPYLEdge();
  KELCurve* oldLine = CurveOf(old);
  // Still on the line x = 3, one unit beyond the old end, so the old curve can be kept.
  KELMathPoint moved(3, 4, 0);
  corner->SetPoint(moved);
  // The second argument is 0 here, unlike in the test above: the far end is not taken along and
  // keeps its old modeller vertex, as checked below.
  corner->SetPYLVertexToBeExported(1, 0);
  KELPYLnullCounter asserts;
  right->SetPYLTopologyToBeExported(1);
  right->Export(0);
  ExpectEdgeOnItsVertices(right);
  KELEdge* made = right->GetPYLEdge();
  // The old line itself, grown by the distance moved, under the new edge;
  // the start keeps its old vertex and parameter.
  auto* curve = static_cast<KELEdgeCurve*>(CurveOf(made));
  ASSERT_TRUE(curve->IsATypeOf(KELPYLTypeCode::EdgeCurve));
  EXPECT_EQ(curve->GetReferenceCurve(), oldLine);
  // The old line is lengthened in place, from a high limit of 3 to 4, and the old edge shares it.
  // That does no harm to the old edge, because its own parameters bound it.
  EXPECT_NEAR(oldLine->GetLimits().GetHighValue(), 4.0, 1e-9);
  EXPECT_EQ(made->GetStartVertex(), old->GetStartVertex());
  EXPECT_DOUBLE_EQ(made->GetStartParam(), old->GetStartParam());
  EXPECT_NEAR(made->GetEndParam(), 4.0, 1e-9);
  EXPECT_EQ(asserts.Count(), 0);
}

TEST_F(CellExportTest, EdgeWithoutCurveFailsAndLeavesNothing) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f, true); });
  KEL3DSkEdge* first = EdgeBetween(KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  ASSERT_NE(first, nullptr);
  KEL3DSkVertex* a = first->GetBoundaryVertex(KEL3DSkPositiveSide);
  KEL3DSkVertex* b = first->GetBoundaryVertex(KEL3DSkNegativeSide);
  // Both ends on one point: no line can be drawn between them.
  KELMathPoint onA = At(a);
  b->SetPoint(onA);
  // The ends are exported before the objects are counted. From then on the edge's attempt is the
  // one thing that can change the counts.
  for (KEL3DSkVertex* v : {a, b}) {
    v->SetPYLTopologyToBeExported(1);
    v->Export(0);
  }
  first->SetPYLTopologyToBeExported(1);
  const int objects = _Factory->GetNbObjects();
  const int edges = _Body->GetPYLBody()->GetNbCells(1);
  KELPYLnullCounter asserts;
  // The failure shows in two ways, a thrown KELError and at least one soft assertion. Afterwards
  // the edge has no modeller object, and the counts of edges and factory objects are back at their
  // earlier values, so whatever was made on the way must have been removed.
  EXPECT_THROW(first->CreatePYLObject(), KELError);
  EXPECT_GT(asserts.Count(), 0);
  EXPECT_EQ(first->GetPYLObject(), nullptr);
  EXPECT_EQ(_Body->GetPYLBody()->GetNbCells(1), edges);
  EXPECT_EQ(_Factory->GetNbObjects(), objects);
}

// ---- faces and volumes ----

TEST_F(CellExportTest, UntouchedFaceKeepsItsSurfaceEdgesAndPCurves) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, true); });
  KELPYLnullCounter asserts;
  for (KEL3DSkCell* cell : Cells(KEL3DSkFaceDimension)) {
    auto* face = static_cast<KEL3DSkFace*>(cell);
    KELFace* old = face->GetPYLFace();
    // The edges are not flagged, so the new face has to be built on the old edges themselves and
    // not on copies.
    face->SetPYLTopologyToBeExported(1);
    face->Export(0);
    KELFace* made = face->GetPYLFace();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, old);
    short o1 = 0, o2 = 0;
    EXPECT_EQ(made->GetSurface(&o1), old->GetSurface(&o2));
    EXPECT_EQ(o1, o2);
    ASSERT_EQ(made->GetNbLoops(), 1);
    short kind = 0;
    KELDomain* loop = made->GetLoop(1, &kind);
    KELDomain* oldLoop = old->GetLoop(1);
    EXPECT_EQ(kind, KELLoopOuter);
    ASSERT_EQ(loop->GetNbCells(), 4);
    // Both loops are compared position by position: the new one must also begin at the same edge
    // and go round in the same direction.
    for (int i = 1; i <= 4; ++i) {
      short side = 0, oldSide = 0;
      auto* edge = static_cast<KELEdge*>(loop->GetCell(i, &side));
      EXPECT_EQ(edge, oldLoop->GetCell(i, &oldSide));
      EXPECT_EQ(side, oldSide);
      // A p-curve belongs to an edge on one side of one face, so both the face and the side are
      // needed to fetch it. The new face must take over the same objects.
      EXPECT_EQ(edge->GetPCurve(made, side), edge->GetPCurve(old, side));
    }
  }
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
}

TEST_F(CellExportTest, WholeBoxExportsToASoundBodyOfItsVolume) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, true); });
  KELPYLnullCounter asserts;
  // Vertices stay unflagged, which keeps the old lines under the new edges; the type check further
  // down depends on it.
  Flag({KEL3DSkEdgeDimension, KEL3DSkFaceDimension, KEL3DSkVolumeDimension});
  Export(KEL3DSkVolumeDimension);
  auto* volume = static_cast<KEL3DSkVolume*>(Cells(KEL3DSkVolumeDimension)[0]);
  KELVolume* made = volume->GetPYLVolume();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetNbShells(), 1);
  KELDomain* shell = made->GetShell(1);
  ASSERT_EQ(shell->GetNbCells(), 6);
  for (int i = 1; i <= volume->GetNbBoundaryCells(); ++i) {
    // The sign of a face in the sketch volume must come back as its side in the new shell. A
    // flipped side would turn that face inside out although all six faces are present.
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    auto* face = static_cast<KEL3DSkFace*>(volume->GetBoundaryCell(i, &sign));
    short side = 0;
    EXPECT_TRUE(shell->Contains(face->GetPYLFace(), &side));
    EXPECT_EQ(side, sign);
  }
  // Old curves and surfaces throughout: the volume is the unit box's.
  std::vector<KELCell*> edges;
  _Body->GetPYLBody()->GetAllCells(1, edges);
  // Six faces with four edges each make 24 uses, and every edge serves two faces: 12. A higher
  // count would mean that neighbouring faces each got their own copy of an edge.
  EXPECT_EQ(edges.size(), 12u);
  for (KELCell* edge : edges) EXPECT_TRUE(static_cast<KELEdge*>(edge)->GetCurve()->IsATypeOf(KELPYLTypeCode::Line));
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(FinishAndCheck(), "");
  // Measured once FinishAndCheck has put the volume in a lump and completed the body.
  EXPECT_NEAR(KELBodyMeasures::GetVolume(_Body->GetPYLBody()), 1.0, 1e-9);
}

TEST_F(CellExportTest, PlateWithAMovedCornerExportsASoundFaceThroughIt) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f, true); });
  KEL3DSkVertex* corner = VertexAt(KELMathPoint(3, 3, 0));
  KELMathPoint moved(4, 3.5, 0);
  corner->SetPoint(moved);
  corner->SetGeometryIsMoved(1);
  corner->SetPYLVertexToBeExported(1, 1);
  // All edges are flagged, those of the hole included, although the corner touches two of them.
  Flag({KEL3DSkEdgeDimension, KEL3DSkFaceDimension});
  KELPYLnullCounter asserts;
  Export(KEL3DSkFaceDimension);
  auto* face = static_cast<KEL3DSkFace*>(Cells(KEL3DSkFaceDimension)[0]);
  KELFace* made = face->GetPYLFace();
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetNbLoops(), 2);
  short kind = 0;
  made->GetLoop(2, &kind);
  EXPECT_EQ(kind, KELLoopInner);
  // The outer loop's corners, the moved one among them.
  std::vector<std::vector<double>> corners;
  KELDomain* outer = made->GetLoop(1);
  ASSERT_EQ(outer->GetNbCells(), 4);
  for (int i = 1; i <= 4; ++i) {
    short side = 0;
    auto* edge = static_cast<KELEdge*>(outer->GetCell(i, &side));
    // The corner at which the loop enters the edge: the start vertex when the edge is used along
    // its direction, the end vertex when used against it. Each corner is thus taken once around
    // the loop.
    const KELMathPoint p = PointOf(side > 0 ? edge->GetStartVertex() : edge->GetEndVertex());
    corners.push_back({p.GetX(), p.GetY(), p.GetZ()});
  }
  // Sorting by x, then y, then z makes the comparison independent of where the loop begins. The
  // expected corners are listed in that order.
  std::sort(corners.begin(), corners.end());
  const std::vector<std::vector<double>> expected = {{0, 0, 0}, {0, 3, 0}, {3, 0, 0}, {4, 3.5, 0}};
  for (size_t i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(corners[i][k], expected[i][k], 1e-9);
  EXPECT_EQ(asserts.Count(), 0);
  // The checker evaluates every p-curve onto its edge's curve.
  EXPECT_EQ(FinishAndCheck(), "");
}

TEST_F(CellExportTest, CylinderFlankKeepsItsSeamOnBothSides) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f, true); });
  auto* face = static_cast<KEL3DSkFace*>(Cells(KEL3DSkFaceDimension)[0]);
  // The sketch face holds two loops, while the modeller face, before and after export, has a
  // single one that passes along the seam twice.
  ASSERT_EQ(face->GetNbLoops(), 2);
  KELFace* old = face->GetPYLFace();
  Flag({KEL3DSkEdgeDimension, KEL3DSkFaceDimension});
  KELPYLnullCounter asserts;
  Export(KEL3DSkFaceDimension);
  KELFace* made = face->GetPYLFace();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetSurface(), old->GetSurface());
  ASSERT_EQ(made->GetNbLoops(), 1);
  // One seam used twice and two other edges used once make the four uses.
  EXPECT_EQ(made->GetLoop(1)->GetNbCells(), 4);
  int seams = 0;
  for (KEL3DSkCell* cell : Cells(KEL3DSkEdgeDimension)) {
    KELEdge* edge = static_cast<KEL3DSkEdge*>(cell)->GetPYLEdge();
    // An edge on both sides of the face has no single side, so it answers KELOrientationNone; that
    // marks the seam.
    if (made->GetEdgeSide(edge) != KELOrientationNone) continue;
    ++seams;
    // The two sides of the seam lie at opposite ends of the unrolled surface and need separate
    // p-curves. Sharing one would collapse the loop.
    EXPECT_NE(edge->GetPCurve(made, 1), edge->GetPCurve(made, -1));
  }
  EXPECT_EQ(seams, 1);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(FinishAndCheck(), "");
}

// Faces whose loops meet themselves or each other at one vertex: each loop
// comes back as a closed walk of its edges in the face's own order and
// senses, turning counterclockwise about the face's normal when outer and
// clockwise when inner, so the areas are those of the shape.
struct TouchingLoopsCase {
  // Becomes the test's name once its spaces are replaced, so names must differ from one another.
  const char* Name;
  KELBodyBuilder Build;
  std::vector<std::vector<std::array<double, 2>>> Loops;  // each use's start, in loop order, outer first
  // Positive for a counterclockwise loop, negative for a clockwise one; one entry for each entry
  // of Loops.
  std::vector<double> LoopAreas;                           // signed, about +z
  // The sum of the loop areas, for example 16.0 - 1.5 = 14.5.
  double FaceArea;
};

// Both shapes cover the same area and touch at (0, 0). They differ in how the walk is cut: seven
// uses in one loop, or four and three in two loops. An export that joined or split loops at the
// shared vertex would fail on one of them.
const TouchingLoopsCase KELTouchingLoops[] = {
    // 16 less the notch's 1.5, in one loop leaving (0,0) twice.
    {"pinched outer loop", [](KELGeoFactory* f) { return KELFixtures::MakePinchedPlate(f); },
     {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 2}, {2, 1}}},
     {14.5},
     14.5},
    {"hole touching the outer loop",
     [](KELGeoFactory* f) { return KELFixtures::MakePlateWithCornerHole(f, true); },
     {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{0, 0}, {1, 2}, {2, 1}}},
     {16.0, -1.5},
     14.5},
};

class TouchingLoopsTest : public CellExportTest, public ::testing::WithParamInterface<TouchingLoopsCase> {};

TEST_P(TouchingLoopsTest, LoopsThroughOneVertexTwiceComeBackAsTheFacesWalks) {
  const TouchingLoopsCase& c = GetParam();
  Import(c.Build);
  // Import may have failed inside the helper, which does not end this test by itself.
  if (HasFatalFailure()) return;
  Flag({KEL3DSkEdgeDimension, KEL3DSkFaceDimension});
  KELPYLnullCounter asserts;
  Export(KEL3DSkFaceDimension);
  EXPECT_EQ(asserts.Count(), 0);
  auto* face = static_cast<KEL3DSkFace*>(Cells(KEL3DSkFaceDimension)[0]);
  KELFace* made = face->GetPYLFace();
  ASSERT_NE(made, nullptr);
  short sense = 0;
  made->GetSurface(&sense);
  // The signed areas below are taken about +z, so they tell outer from inner only if the face runs
  // along its surface's own sense.
  EXPECT_EQ(sense, 1);
  ASSERT_EQ(made->GetNbLoops(), static_cast<int>(c.Loops.size()));
  for (int l = 1; l <= made->GetNbLoops(); ++l) {
    SCOPED_TRACE(l);
    short kind = 0;
    KELDomain* loop = made->GetLoop(l, &kind);
    EXPECT_EQ(kind, l == 1 ? KELLoopOuter : KELLoopInner);
    const std::vector<std::array<double, 2>>& expected = c.Loops[static_cast<size_t>(l - 1)];
    const int n = static_cast<int>(expected.size());
    // Must hold before the loop below, which indexes the expected corners and the cells by the
    // same count.
    ASSERT_EQ(loop->GetNbCells(), n);
    // Gathers from.x * to.y - to.x * from.y over the uses. For the hole (0, 0), (1, 2), (2, 1) the
    // terms are 0, 1 * 1 - 2 * 2 = -3 and 0; half of that is -1.5, negative because the walk is
    // clockwise.
    double twiceArea = 0.0;
    for (int i = 0; i < n; ++i) {
      short side = 0;
      auto* edge = static_cast<KELEdge*>(loop->GetCell(i + 1, &side));
      const KELMathPoint from = PointOf(side > 0 ? edge->GetStartVertex() : edge->GetEndVertex());
      const KELMathPoint to = PointOf(side > 0 ? edge->GetEndVertex() : edge->GetStartVertex());
      const std::array<double, 2>& a = expected[static_cast<size_t>(i)];
      // The index wraps round, so the last use must end where the first one starts: this is what
      // proves the loop closed.
      const std::array<double, 2>& b = expected[static_cast<size_t>((i + 1) % n)];
      EXPECT_LT(from.DistanceTo(KELMathPoint(a[0], a[1], 0)), KELClose) << "use " << i + 1;
      EXPECT_LT(to.DistanceTo(KELMathPoint(b[0], b[1], 0)), KELClose) << "use " << i + 1;
      twiceArea += from.GetX() * to.GetY() - to.GetX() * from.GetY();
    }
    EXPECT_NEAR(0.5 * twiceArea, c.LoopAreas[static_cast<size_t>(l - 1)], 1e-9);
  }
  double area = 0.0;
  // An independent measure of the whole face, which also depends on the hole being subtracted.
  EXPECT_TRUE(KELPlanarMeasures::GetFaceArea(made, area));
  EXPECT_NEAR(area, c.FaceArea, 1e-9);
  EXPECT_EQ(FinishAndCheck(), "");
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Shapes, TouchingLoopsTest, ::testing::ValuesIn(KELTouchingLoops),
                         [](const ::testing::TestParamInfo<TouchingLoopsCase>& i) {
                           std::string name = i.param.Name;
                           // Test names cannot contain spaces: "pinched outer loop" becomes
                           // "pinched_outer_loop".
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(CellExportTest, FaceWhoseLoopDoesNotCloseFailsAndLeavesNothing) {
  Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f, true); });
  auto* face = static_cast<KEL3DSkFace*>(Cells(KEL3DSkFaceDimension)[0]);
  face->SetPYLTopologyToBeExported(1);
  // One side of the square taken away: three edges that do not close.
  face->RemoveBoundaryCell(face->GetBoundaryCell(2));
  // The boundary has just changed, so the loops held by the face are marked stale; the export must
  // work from the three edges left and not from the old closed loop.
  face->SetInternalLoopsAreUpToDate(false);
  // Counted after the boundary change, so that a difference can come from the failed creation
  // alone.
  const int objects = _Factory->GetNbObjects();
  KELPYLnullCounter asserts;
  EXPECT_THROW(face->CreatePYLObject(), KELError);
  EXPECT_GT(asserts.Count(), 0);
  EXPECT_EQ(face->GetPYLObject(), nullptr);
  // No face was exported into the new body before, so none may be there now, not even a half-built
  // one.
  EXPECT_EQ(_Body->GetPYLBody()->GetNbCells(2), 0);
  EXPECT_EQ(_Factory->GetNbObjects(), objects);
}

}  // namespace
