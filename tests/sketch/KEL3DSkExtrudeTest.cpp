// Sweeping sketch cells along a vector: a face into a block, an edge into a
// face, a vertex into an edge; the result exported to the modeller and
// checked there; degenerate sweeps refused with the sketch unchanged.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "KEL3DSkContext.h"
#include "KEL3DSkCreateEdge.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkExtrude.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCurve.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathAxis.h"
#include "KELPYLTypeCode.h"
#include "KEL3DSkUtilities.h"
#include "KELBodyChecker.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBSysUtilities.h"

namespace {

class SketchExtrudeTest : public SketchImportTest {
 public:
  // An empty sketch with one body to build in.
  void MakeEmpty() {
    MakeSketch();
    _Body = KEL3DSkToolkit::CreateBody(_Sketch);
    ASSERT_NE(_Body, nullptr);
  }
  // An edge that closes no face.
  KEL3DSkEdge* LooseEdge(KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd) {
    KEL3DSkCreateEdge edge(_Sketch, _Body);
    edge.SetStartVertex(iStart);
    edge.SetEndVertex(iEnd);
    edge.SetAutomaticFaceCreationMode(0, nullptr);
    edge.Run();
    return edge.GetCreatedEdge();
  }
  // The face of z = 0 on the outer square [0, 3]^2 with the hole [1, 2]^2,
  // made in the sketch: the edges first, then one face search over them.
  KEL3DSkCell* SketchPlate() {
    MakeEmpty();
    KELListPtrKEL3DSkEdge edges;
    const std::array<std::array<double, 2>, 2> squares = {{{0, 3}, {1, 2}}};
    for (const auto& [lo, hi] : squares) {
      std::array<KEL3DSkVertex*, 4> v = {V(lo, lo, 0), V(hi, lo, 0), V(hi, hi, 0), V(lo, hi, 0)};
      for (int i = 0; i < 4; ++i) edges.Append(LooseEdge(v[i], v[(i + 1) % 4]));
    }
    KEL3DSkCreateFaces faces(_Sketch, _Body);
    faces.SetEdgeForClosedLoopDetection(edges[1]);
    faces.SetEdgesForPropagationRestriction(edges);
    faces.SetAllEdges(1);
    faces.Run();
    EXPECT_EQ(faces.GetNbCreatedFaces(), 1);
    return faces.GetCreatedFace(1);
  }
  // The only face of an imported model body (the first of several).
  KEL3DSkCell* ImportedFace(const KELBodyBuilder& iBuilder, int iFaces = 1) {
    _Body = ImportOne(iBuilder);
    KELListPtrKEL3DSkCell faces;
    if (_Body) KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkFaceDimension, faces);
    EXPECT_EQ(faces.Size(), iFaces);
    return faces.Size() >= 1 ? faces[1] : nullptr;
  }
  // The face of the body whose vertices' mean is at (x, y, 0).
  KEL3DSkCell* FaceAt(double iX, double iY) {
    KELListPtrKEL3DSkCell faces;
    KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkFaceDimension, faces);
    for (int i = 1; i <= faces.Size(); ++i) {
      KELMathPoint middle;
      KEL3DSkToolkit::GetMiddlePoint(faces[i], middle);
      if (middle.DistanceTo(KELMathPoint(iX, iY, 0)) < 1e-9) return faces[i];
    }
    return nullptr;
  }
  // Appends the vertices of the cell (the cell itself for a vertex), each once.
  static void VerticesOf(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& ioVertices) {
    KELListPtrKEL3DSkCell found;
    if (iCell->IsATypeOf(KEL3DSkVertexType))
      found.Append(iCell);
    else
      iCell->GetAllBoundaryCells(KEL3DSkVertexDimension, found, 0, 0);
    for (int i = 1; i <= found.Size(); ++i)
      if (!ioVertices.Locate(found[i], 1)) ioVertices.Append(found[i]);
  }
  KEL3DSkVertex* V(double iX, double iY, double iZ) {
    return static_cast<KEL3DSkVertex*>(KEL3DSkToolkit::CreateVertex(_Body, iX, iY, iZ));
  }
  KEL3DSkEdge* E(KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd) {
    return static_cast<KEL3DSkEdge*>(KEL3DSkToolkit::CreateEdge(_Body, iStart, iEnd, nullptr));
  }
  // The face closed by the polygon's edges, made in order.
  KEL3DSkCell* Polygon(const std::vector<std::array<double, 3>>& iCorners) {
    MakeEmpty();
    std::vector<KEL3DSkVertex*> v;
    for (const auto& c : iCorners) v.push_back(V(c[0], c[1], c[2]));
    for (size_t i = 0; i < v.size(); ++i) E(v[i], v[(i + 1) % v.size()]);
    EXPECT_EQ(Check(), "");
    return OnlyCell(KEL3DSkFaceDimension);
  }
  // The top face of the unit cube swept up from the unit square.
  KEL3DSkCell* UnitBlockTop() {
    KEL3DSkCell* face = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    if (!face) return nullptr;
    KELMathDirection up(0, 0, 1);
    KELListPtrKEL3DSkCell tops;
    KEL3DSkToolkit::Extrude(_Body, face, 1.0, up, &tops, nullptr, 0, 0, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(tops.Size(), 1);
    return tops.Size() == 1 ? tops[1] : nullptr;
  }
  KEL3DSkCell* OnlyCell(KEL3DSkCellDimension iDimension) {
    KELListPtrKEL3DSkCell cells;
    KEL3DSkToolkit::GetAllCells(_Body, iDimension, cells);
    EXPECT_EQ(cells.Size(), 1);
    return cells.Size() == 1 ? cells[1] : nullptr;
  }
  std::array<int, 3> Counts() {
    std::array<int, 3> n{};
    for (int d = 0; d < 3; ++d) {
      KELListPtrKEL3DSkCell cells;
      KEL3DSkToolkit::GetAllCells(_Body, static_cast<KEL3DSkCellDimension>(d), cells);
      n[d] = cells.Size();
    }
    return n;
  }
  static KELMathPoint At(KEL3DSkCell* iVertex) {
    KELMathPoint p;
    static_cast<KEL3DSkVertex*>(iVertex)->EvaluateGeometry(p);
    return p;
  }
  // Faults of the modeller's body checker on the exported body, one line.
  std::string BodyCheck() {
    KELBody* body = KEL3DSkToolkit::GetPYLBody(_Body);
    if (!body) return "no modeller body";
    KELBodyChecker checker(_Factory, nullptr, body, nullptr);
    checker.Run();
    std::string faults;
    for (const KELTopologyFault& fault : checker.GetFaults()) faults += fault.Check + ": " + fault.Text + "; ";
    return faults;
  }
  // The volume bounded by the straight-edged planar faces, from their
  // oriented boundary edges: one sixth of the sum of p . (a x b) over each
  // face's edges a -> b (as the face runs them), p a point of the face. The
  // top face runs as the bottom face does, so it counts reversed.
  double EnclosedVolume(KEL3DSkCell* iTop) {
    KELListPtrKEL3DSkCell faces;
    KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkFaceDimension, faces);
    double sum = 0;
    for (int f = 1; f <= faces.Size(); ++f) {
      KEL3DSkCell* face = faces[f];
      KELListPtrKEL3DSkCell corners;
      face->GetAllBoundaryCells(KEL3DSkVertexDimension, corners, 0, 0);
      const KELMathVector p = At(corners[1]) - KELMathPoint(0, 0, 0);
      for (int i = 1; i <= face->GetNbBoundaryCells(); ++i) {
        KEL3DSkSign sign = KEL3DSkUnknownSide;
        auto* edge = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i, &sign));
        KELMathPoint a = At(edge->GetBoundaryVertex(KEL3DSkPositiveSide));
        KELMathPoint b = At(edge->GetBoundaryVertex(KEL3DSkNegativeSide));
        if ((sign == KEL3DSkNegativeSide) != (face == iTop)) std::swap(a, b);
        sum += p * ((a - KELMathPoint(0, 0, 0)) ^ (b - KELMathPoint(0, 0, 0)));
      }
    }
    return std::fabs(sum) / 6.0;
  }
  // Edges of the closed block that its faces do not run as a sheet
  // oriented throughout would: as often one way as the other, the top face
  // taken reversed (two faces, or four where loops meet at an edge).
  int MisorientedEdges(KEL3DSkCell* iTop) {
    KELListPtrKEL3DSkCell edges;
    KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkEdgeDimension, edges);
    int bad = 0;
    for (int i = 1; i <= edges.Size(); ++i) {
      KELListPtrKEL3DSkCell bound;
      KELRawCollint signs;
      edges[i]->GetBoundCells(bound, &signs);
      int sum = 0;
      bool signed_ = bound.Size() >= 2;
      for (int j = 1; j <= bound.Size(); ++j) {
        signed_ = signed_ && signs[j] != 0;
        sum += bound[j] == iTop ? -signs[j] : signs[j];
      }
      if (!signed_ || sum != 0) ++bad;
    }
    return bad;
  }

  KEL3DSkBody* _Body = nullptr;
};

// What one sweep must give.
struct SweepCase {
  const char* Name;
  // Builds the sketch (setting _Body) and answers the cells to sweep.
  std::function<std::vector<KEL3DSkCell*>(SketchExtrudeTest&)> Make;
  std::array<double, 3> Direction;
  double Distance;
  std::array<int, 3> Cells;     // sketch vertices, edges, faces after the sweep
  int TopDimension;             // of each top cell
  int Created;                  // lateral and top faces
  std::array<int, 4> Exported;  // modeller cells by dimension
  double Volume;                // closed form; < 0 when the result is open
  int TopLoops = 1;             // of a top face
  int Tops = 1;                 // top cells
  unsigned char KeepFreeBorders = 0;
  int NonManifold = 0;          // lateral faces on an edge of more than two cells
  unsigned char Intersect = 0;
};

const double KELRoot2 = std::sqrt(2.0);

const SweepCase KELSweeps[] = {
    {"square_face_to_block",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> { return {s.Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})}; },
     {0, 0, 1}, 2.0, {8, 12, 6}, 2, 5, {8, 12, 6, 0}, 1.0 * 2.0},
    // Cut against the rest of the body, the new cells of a lone block stay
    // as they were made.
    {"square_face_intersected",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> { return {s.Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})}; },
     {0, 0, 1}, 2.0, {8, 12, 6}, 2, 5, {8, 12, 6, 0}, 1.0 * 2.0, 1, 1, 0, 0, 1},
    // Swept downwards the block lies under the face.
    {"square_face_downwards",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> { return {s.Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})}; },
     {0, 0, -1}, 3.0, {8, 12, 6}, 2, 5, {8, 12, 6, 0}, 3.0},
    // A slanted sweep gives a prism of height distance x cos(45 degrees).
    {"square_face_slanted",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> { return {s.Polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}})}; },
     {1, 0, 1}, KELRoot2, {8, 12, 6}, 2, 5, {8, 12, 6, 0}, 4.0 * 1.0},
    {"l_shaped_face",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       return {s.Polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}})};
     },
     {0, 0, 1}, 1.5, {12, 18, 8}, 2, 7, {12, 18, 8, 0}, 3.0 * 1.5},
    // A triangle on the plane x = 0, swept along +x.
    {"triangle_across_x",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> { return {s.Polygon({{0, 0, 0}, {0, 4, 0}, {0, 0, 3}})}; },
     {1, 0, 0}, 0.5, {6, 9, 5}, 2, 4, {6, 9, 5, 0}, 6.0 * 0.5},
    // The hole's own top face is folded into the outer one as its hole.
    {"face_with_a_hole",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       return {s.ImportedFace([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); })};
     },
     {0, 0, 1}, 0.5, {16, 24, 10}, 2, 9, {16, 24, 10, 0}, 8.0 * 0.5, 2},
    {"face_with_two_holes",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       return {s.ImportedFace([](KELGeoFactory* f) { return KELFixtures::MakePlateWithTwoHoles(f); })};
     },
     {0, 0, 1}, 2.0, {24, 36, 14}, 2, 13, {24, 36, 14, 0}, 13.0 * 2.0, 3},
    // The corner the hole touches gets one top vertex for both loops.
    {"face_with_a_hole_at_its_corner",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       return {s.ImportedFace([](KELGeoFactory* f) { return KELFixtures::MakePlateWithCornerHole(f); })};
     },
     {0, 0, 1}, 1.0, {12, 20, 9}, 2, 8, {12, 20, 9, 0}, 14.5 * 1.0, 2},
    // The same plate made in the sketch, whose hole lists its edges against
    // their chain.
    {"sketch_face_with_a_hole", [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> { return {s.SketchPlate()}; },
     {0, 0, 1}, 0.5, {16, 24, 10}, 2, 9, {16, 24, 10, 0}, 8.0 * 0.5, 2},
    {"edge_to_face",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       s.MakeEmpty();
       return {s.E(s.V(0, 0, 0), s.V(2, 0, 0))};
     },
     {0, 1, 0}, 3.0, {4, 4, 1}, 1, 1, {4, 4, 1, 0}, -1},
    {"vertex_to_edge",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       s.MakeEmpty();
       return {s.V(1, 2, 3)};
     },
     {0, 0, 1}, 4.0, {2, 1, 0}, 0, 0, {2, 1, 0, 0}, -1},
    // Three edges of an open chain, given one by one: a top edge each.
    {"open_chain_of_three_edges",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       s.MakeEmpty();
       KEL3DSkVertex* a = s.V(0, 0, 0);
       KEL3DSkVertex* b = s.V(1, 0, 0);
       KEL3DSkVertex* c = s.V(1, 1, 0);
       KEL3DSkVertex* d = s.V(0, 1, 0);
       return {s.E(a, b), s.E(b, c), s.E(c, d)};
     },
     {0, 0, 1}, 1.0, {8, 10, 3}, 1, 3, {8, 10, 3, 0}, -1, 1, 3},
    // The same edges closing a triangle without a face: the face that the
    // last top edge closes on top is erased, an open chain has no top face.
    {"closed_chain_of_three_edges",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       s.MakeEmpty();
       std::array<KEL3DSkVertex*, 3> v = {s.V(0, 0, 0), s.V(2, 0, 0), s.V(0, 2, 0)};
       std::vector<KEL3DSkCell*> edges;
       for (int i = 0; i < 3; ++i) edges.push_back(s.LooseEdge(v[i], v[(i + 1) % 3]));
       return edges;
     },
     {0, 0, 1}, 1.0, {6, 9, 3}, 1, 3, {6, 9, 3, 0}, -1, 1, 3},
    // Two squares side by side, the right one swept keeping free borders:
    // only the common edge, which two faces share, is swept sideways; the
    // top face still closes on the four top edges.
    {"keeping_free_borders",
     [](SketchExtrudeTest& s) -> std::vector<KEL3DSkCell*> {
       s.ImportedFace([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); }, 2);
       return {s.FaceAt(1.5, 0.5)};
     },
     {0, 0, 1}, 1.0, {10, 13, 4}, 2, 2, {10, 13, 4, 0}, -1, 1, 1, 1, 1},
};

class SketchSweepTest : public SketchExtrudeTest, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SketchSweepTest, SweepMakesTheLateralAndTopCellsAndExportsThem) {
  const SweepCase& c = GetParam();
  const std::vector<KEL3DSkCell*> made = c.Make(*this);
  ASSERT_EQ(Check(), "");
  KELListPtrKEL3DSkCell cells, bottom;
  for (KEL3DSkCell* cell : made) {
    ASSERT_NE(cell, nullptr);
    cells.Append(cell);
    VerticesOf(cell, bottom);
  }

  KELMathDirection direction(c.Direction[0], c.Direction[1], c.Direction[2]);
  KELListPtrKEL3DSkCell tops, created, nonManifold;
  KELPYLJournalList* journal = nullptr;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Extrude(_Body, cells, c.Distance, direction, &tops, &created, 0, c.KeepFreeBorders, c.Intersect,
                          0, &nonManifold, &journal, &diagnostic);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(Counts(), c.Cells);
  EXPECT_EQ(created.Size(), c.Created);
  EXPECT_EQ(nonManifold.Size(), c.NonManifold);

  // The top cells (for a vertex, its top vertex): every one of their
  // vertices a bottom vertex moved by the vector.
  ASSERT_EQ(tops.Size(), c.Tops);
  KEL3DSkCell* top = tops[1];
  KELListPtrKEL3DSkCell raised;
  for (int i = 1; i <= tops.Size(); ++i) {
    EXPECT_EQ(tops[i]->GetDimension(), c.TopDimension);
    VerticesOf(tops[i], raised);
  }
  ASSERT_EQ(raised.Size(), bottom.Size());
  const KELMathVector shift = c.Distance * KELMathVector(direction);
  for (int i = 1; i <= raised.Size(); ++i) {
    double nearest = 1e9;
    for (int j = 1; j <= bottom.Size(); ++j) nearest = std::min(nearest, At(raised[i]).DistanceTo(At(bottom[j]) + shift));
    EXPECT_LT(nearest, 1e-9) << "top vertex " << i;
  }
  // The top face of a block lies on the bottom plane moved by the vector.
  if (c.TopDimension == 2) {
    KEL3DSkPlane* plane = KEL3DSkToolkit::GetPlane(top);
    ASSERT_NE(plane, nullptr);
    EXPECT_NEAR(plane->GetMathPlane()->DistanceTo(At(bottom[1]) + shift), 0.0, 1e-9);
    EXPECT_NE(created.Locate(top, 1), 0);
    EXPECT_EQ(static_cast<KEL3DSkFace*>(top)->GetNbLoops(), c.TopLoops);
  }
  if (c.Volume >= 0) {
    EXPECT_EQ(MisorientedEdges(top), 0);
    EXPECT_NEAR(EnclosedVolume(top), c.Volume, 1e-9);
  }

  // The export made the model body and handed its journal over.
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  ASSERT_NE(journal, nullptr);
  EXPECT_GE(journal->GetNbItems(), 1);
  delete journal;
  KELBody* model = KEL3DSkToolkit::GetPYLBody(_Body);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ((std::array<int, 4>{model->GetNbCells(0), model->GetNbCells(1), model->GetNbCells(2),
                                model->GetNbCells(3)}),
            c.Exported);
  EXPECT_EQ(BodyCheck(), "");
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchSweepTest, ::testing::ValuesIn(KELSweeps),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// Sweeps that would make degenerate or foreign cells.
struct RefusalCase {
  const char* Name;
  std::array<double, 3> Direction;
  double Distance;
  bool ForeignVertex;  // also sweep a vertex of another body
};

const RefusalCase KELRefusals[] = {
    {"zero_vector", {0, 0, 1}, 0.0, false},
    {"vector_in_the_face_plane", {1, 1, 0}, 2.0, false},
    {"cells_of_two_bodies", {0, 0, 1}, 2.0, true},
};

class SketchSweepRefusalTest : public SketchExtrudeTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SketchSweepRefusalTest, RefusedWithASoftAssertionAndTheSketchUnchanged) {
  const RefusalCase& c = GetParam();
  KEL3DSkCell* face = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_NE(face, nullptr);
  KELListPtrKEL3DSkCell cells;
  cells.Append(face);
  KEL3DSkBody* other = KEL3DSkToolkit::CreateBody(_Sketch);
  if (c.ForeignVertex) cells.Append(KEL3DSkToolkit::CreateVertex(other, 5, 5, 5));
  const auto before = Counts();
  const int containerVertices = _Sketch->GetNbVertices();

  KELMathDirection direction(c.Direction[0], c.Direction[1], c.Direction[2]);
  KELListPtrKEL3DSkCell tops, created;
  KELPYLJournalList* journal = nullptr;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkExported;
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Extrude(_Body, cells, c.Distance, direction, &tops, &created, 0, 0, 0, 0, nullptr, &journal,
                          &diagnostic);
  EXPECT_GE(asserts.Count(), 1);
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(_Sketch->GetNbVertices(), containerVertices);
  EXPECT_EQ(tops.Size(), 0);
  EXPECT_EQ(created.Size(), 0);
  EXPECT_EQ(journal, nullptr);
  EXPECT_EQ(diagnostic, KEL3DSkNotExported);
  EXPECT_EQ(KEL3DSkToolkit::GetPYLBody(_Body), nullptr);
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchSweepRefusalTest, ::testing::ValuesIn(KELRefusals),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// The operator's life: the container's operation type, its results read
// out of range, and a straight edge swept along itself.
TEST_F(SketchExtrudeTest, OperatorKeepsTheExtrusionTypeAndAnswersNullOutOfRange) {
  MakeEmpty();
  KEL3DSkEdge* edge = E(V(0, 0, 0), V(1, 0, 0));
  ASSERT_NE(edge, nullptr);
  _Sketch->SetZEBGeoOpType(KELZEBGeoOpCreateEdge);
  {
    KEL3DSkExtrude op(_Sketch, _Body);
    EXPECT_EQ(_Sketch->GetZEBGeoOpType(), KELZEBGeoOpExtrude);
    op.AddCellToExtrude(nullptr);
    op.AddCellToExtrude(edge);
    KELMathDirection along(1, 0, 0);
    op.SetExtrudeDirection(along);
    op.SetExtrudeDistance(1.0);
    const auto before = Counts();
    KELPYLnullCounter asserts;
    op.Run();
    EXPECT_EQ(asserts.Count(), 1);
    EXPECT_EQ(Counts(), before);

    KEL3DSkExtrude sweep(_Sketch, _Body);
    sweep.AddCellToExtrude(edge);
    KELMathDirection up(0, 0, 1);
    sweep.SetExtrudeDirection(up);
    sweep.SetExtrudeDistance(1.0);
    sweep.Run();
    ASSERT_EQ(sweep.GetNbTopCells(), 1);
    ASSERT_EQ(sweep.GetNbCreatedCells(), 1);
    EXPECT_EQ(sweep.GetTopCell(0), nullptr);
    EXPECT_EQ(sweep.GetTopCell(2), nullptr);
    EXPECT_EQ(sweep.GetCreatedCell(2), nullptr);
    EXPECT_TRUE(sweep.GetTopCell(1)->IsATypeOf(KEL3DSkEdgeType));
    EXPECT_TRUE(sweep.GetCreatedCell(1)->IsATypeOf(KEL3DSkFaceType));
    EXPECT_EQ(sweep.GetExportDiagnostic(), KEL3DSkExported);
  }
  EXPECT_EQ(_Sketch->GetZEBGeoOpType(), KELZEBGeoOpCreateEdge);
  EXPECT_EQ(Check(), "");
}

}  // namespace

namespace {

// A block swept again from its top face, the result simplified: the face
// between the two blocks goes and each pair of side faces becomes one, which
// leaves one block as high as both. The re-export waits for the collision
// inhibitor switch.
class SketchSweepSimplifyTest : public SketchExtrudeTest, public ::testing::WithParamInterface<int> {};

TEST_P(SketchSweepSimplifyTest, SecondSweepOfATopFaceMergesIntoOneTallerBlock) {
  const int inhibitor = GetParam();
  KELZEBSysSwitchGuard guard(KELZEBSwitch::CollisionInhibitor, inhibitor);
  KEL3DSkCell* top = UnitBlockTop();
  ASSERT_NE(top, nullptr);
  KELMathDirection up(0, 0, 1);
  ASSERT_EQ(Check(), "");
  KELZEBBody* zeb = KELZEBGeoIntUtilities::FindZEBBody(_Geo, _Body->GetPYLBody(), nullptr);
  ASSERT_NE(zeb, nullptr);

  KELListPtrKEL3DSkCell second;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KELPYLJournalList* journal = nullptr;
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Extrude(_Body, top, 2.0, up, &second, nullptr, 1, 0, 0, 0, nullptr, &journal, &diagnostic);
  EXPECT_EQ(asserts.Count(), 0);
  delete journal;
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(Counts(), (std::array<int, 3>{8, 12, 6}));
  ASSERT_EQ(second.Size(), 1);
  EXPECT_EQ(MisorientedEdges(second[1]), 0);
  EXPECT_NEAR(EnclosedVolume(second[1]), 3.0, 1e-9);
  // Without the switch the model keeps the body of the sweep's own export.
  KELBody* model = zeb->GetPYLBody();
  ASSERT_NE(model, nullptr);
  const std::array<int, 3> exported = {model->GetNbCells(0), model->GetNbCells(1), model->GetNbCells(2)};
  EXPECT_EQ(exported, inhibitor ? (std::array<int, 3>{8, 12, 6}) : (std::array<int, 3>{12, 20, 11}));
  if (inhibitor) {
    EXPECT_EQ(model, _Body->GetPYLBody());
    EXPECT_EQ(BodyCheck(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Switch, SketchSweepSimplifyTest, ::testing::Values(0, 1),
                         [](const auto& iInfo) { return iInfo.param ? "reexported" : "not_reexported"; });

}  // namespace

namespace {

// An arc that the context lists to extrude sweeps in circle mode: its
// lateral face lies on the cylinder of the arc's circle and its top edge is
// the circle moved by the vector.
TEST_F(SketchExtrudeTest, ArcListedToExtrudeSweepsIntoACylindricalFace) {
  const KELMathPoint centre(1, 2, 0);
  const double radius = 2.0, height = 3.0;
  KELMathAxis frame(centre, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  _Body = ImportOne([&](KELGeoFactory* f) { return KELFixtures::MakeSplitCircle(f, frame, radius); });
  ASSERT_NE(_Body, nullptr);
  ASSERT_EQ(Check(), "");
  // The arc through (1, 4, 0): the upper half.
  KELListPtrKEL3DSkCell edges;
  KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkEdgeDimension, edges);
  ASSERT_EQ(edges.Size(), 2);
  KEL3DSkEdge* arc = nullptr;
  for (int i = 1; i <= edges.Size(); ++i) {
    KELEdge* edge = static_cast<KEL3DSkEdge*>(edges[i])->GetPYLEdge();
    auto* curve = static_cast<KELCurve*>(edge->GetCurve());
    const KELMathPoint middle = curve->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
    if (middle.DistanceTo(KELMathPoint(1, 4, 0)) < 1e-9) arc = static_cast<KEL3DSkEdge*>(edges[i]);
  }
  ASSERT_NE(arc, nullptr);
  auto* context = new KEL3DSkContext();
  context->SetContainer(_Sketch);
  context->AddType(KEL3DSkContext::KELExtrudeType);
  context->AddToExtrude(arc);
  _Sketch->SetContext(context);

  KELMathDirection up(0, 0, 1);
  KELListPtrKEL3DSkCell tops, created;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Extrude(_Body, arc, height, up, &tops, &created, 0, 0, 0, 0, nullptr, nullptr, &diagnostic);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(Counts(), (std::array<int, 3>{4, 5, 1}));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  ASSERT_EQ(created.Size(), 1);
  ASSERT_EQ(tops.Size(), 1);
  ASSERT_TRUE(tops[1]->IsATypeOf(KEL3DSkEdgeType));

  // The lateral face: on the arc's cylinder, about the arc's axis.
  auto* face = static_cast<KEL3DSkFace*>(created[1]);
  EXPECT_NE(face->Get3DSkCylinder(), nullptr);
  ASSERT_NE(face->GetPYLFace(), nullptr);
  KELGeometry* surface = face->GetPYLFace()->GetSurface();
  ASSERT_TRUE(surface && surface->IsATypeOf(KELPYLTypeCode::Cylinder));
  auto* cylinder = static_cast<KELCylinder*>(surface);
  EXPECT_NEAR(cylinder->GetRadius(), radius, 1e-9);
  KELMathPoint origin;
  KELMathVector first, second, axis;
  cylinder->GetAxis(origin, first, second, axis);
  EXPECT_NEAR((KELMathDirection(axis) ^ KELMathDirection(0, 0, 1)).GetNorm(), 0.0, 1e-9);
  const KELMathVector off = origin - centre;
  EXPECT_NEAR((off ^ KELMathDirection(0, 0, 1)).GetNorm(), 0.0, 1e-9);

  // The top edge: the arc's circle raised by the height, through (1, 4, 3).
  auto* top = static_cast<KEL3DSkEdge*>(tops[1]);
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  ASSERT_TRUE(KEL3DSkUtilities::IsCircle(top, r, cx, cy, cz, nx, ny, nz, nullptr, face, 0));
  EXPECT_NEAR(r, radius, 1e-9);
  EXPECT_NEAR(KELMathPoint(cx, cy, cz).DistanceTo(KELMathPoint(1, 2, height)), 0.0, 1e-9);
  KELEdge* pylTop = top->GetPYLEdge();
  ASSERT_NE(pylTop, nullptr);
  auto* topCurve = static_cast<KELCurve*>(pylTop->GetCurve());
  const KELMathPoint middle = topCurve->EvalPoint(0.5 * (pylTop->GetStartParam() + pylTop->GetEndParam()));
  EXPECT_NEAR(middle.DistanceTo(KELMathPoint(1, 4, height)), 0.0, 1e-9);
  EXPECT_EQ(BodyCheck(), "");
}

}  // namespace

namespace {

// The cells swept from a face of the model come from its modeller face in
// the journal.
TEST_F(SketchExtrudeTest, CreatedCellsComeFromTheSweptModellerFace) {
  KEL3DSkCell* face = ImportedFace([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); }, 2);
  ASSERT_NE(face, nullptr);
  KELCell* origin = face->GetPYLCell();
  ASSERT_NE(origin, nullptr);
  KELMathDirection up(0, 0, 1);
  KELListPtrKEL3DSkCell created;
  KEL3DSkToolkit::Extrude(_Body, face, 1.0, up, nullptr, &created, 0, 0, 0, 0, nullptr, nullptr, nullptr);
  ASSERT_EQ(created.Size(), 5);
  for (int i = 1; i <= created.Size(); ++i) EXPECT_EQ(created[i]->GetPYLJournalOriginCell(), origin) << i;
  EXPECT_EQ(Check(), "");
}

}  // namespace

namespace {

// What the simplification of a lone block removes: nothing when the swept
// face still closes it, the face itself when asked to erase it, and nothing
// at all when the option is off.
struct SimplifyCase {
  const char* Name;
  unsigned char Simplify;
  unsigned char EraseCell;
  std::array<int, 3> Cells;  // sketch vertices, edges, faces afterwards
};

const SimplifyCase KELSimplifyCases[] = {
    {"simplify_off", 0, 1, {8, 12, 6}},
    {"swept_face_kept", 1, 0, {8, 12, 6}},
    {"swept_face_erased", 1, 1, {8, 12, 5}},
};

class SketchSweepResultTest : public SketchExtrudeTest, public ::testing::WithParamInterface<SimplifyCase> {};

TEST_P(SketchSweepResultTest, SimplificationRemovesWhatTheOptionsAsk) {
  const SimplifyCase& c = GetParam();
  KEL3DSkCell* face = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_NE(face, nullptr);
  KEL3DSkExtrude op(_Sketch, _Body);
  op.AddCellToExtrude(face);
  KELMathDirection up(0, 0, 1);
  op.SetExtrudeDirection(up);
  op.SetExtrudeDistance(1.0);
  op.SetSimplifyResult(c.Simplify);
  op.SetEraseCellToExtrude(c.EraseCell);
  KELPYLnullCounter asserts;
  op.Run();
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Counts(), c.Cells);
  EXPECT_EQ(Check(), "");
  // The top face and the lateral faces stay, whatever went.
  ASSERT_EQ(op.GetNbTopCells(), 1);
  KELListPtrKEL3DSkCell faces;
  KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= op.GetNbCreatedCells(); ++i) EXPECT_NE(faces.Locate(op.GetCreatedCell(i), 1), 0) << i;
  EXPECT_EQ(faces.Locate(face, 1) != 0, c.Cells[2] == 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchSweepResultTest, ::testing::ValuesIn(KELSimplifyCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// A simplification without run, on two cells, changes nothing.
TEST_F(SketchExtrudeTest, SimplificationOfTwoCellsChangesNothing) {
  KEL3DSkCell* face = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_NE(face, nullptr);
  KEL3DSkCell* far = V(5, 5, 5);
  const auto before = Counts();
  KEL3DSkExtrude op(_Sketch, _Body);
  op.AddCellToExtrude(face);
  op.AddCellToExtrude(far);
  op.SetSimplifyResult(1);
  op.SetEraseCellToExtrude(1);
  KELPYLnullCounter asserts;
  op.Simplify(1);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Counts(), before);
  EXPECT_EQ(op.GetExportDiagnostic(), KEL3DSkNotExported);
  EXPECT_EQ(Check(), "");
}

}  // namespace

namespace {

// A face swept again and again from its top face, simplified each time
// (the first sweep simplified or not): every sweep starts from live cells
// only, and the stack stays one block of 6 faces, one high per sweep.
struct RepeatedSweepCase {
  int Runs;
  unsigned char SimplifyFirst;
};

class SketchRepeatedSweepTest : public SketchExtrudeTest, public ::testing::WithParamInterface<RepeatedSweepCase> {};

TEST_P(SketchRepeatedSweepTest, EachSimplifiedSweepGivesOneTallerBlock) {
  const RepeatedSweepCase& c = GetParam();
  KELZEBSysSwitchGuard guard(KELZEBSwitch::CollisionInhibitor, 1);
  KEL3DSkCell* top = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_NE(top, nullptr);
  KELMathDirection up(0, 0, 1);
  for (int n = 1; n <= c.Runs; ++n) {
    KELListPtrKEL3DSkCell tops;
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    KELPYLnullCounter asserts;
    const unsigned char simplify = n > 1 || c.SimplifyFirst;
    KEL3DSkToolkit::Extrude(_Body, top, 1.0, up, &tops, nullptr, simplify, 0, 0, 0, nullptr, nullptr, &diagnostic);
    EXPECT_EQ(asserts.Count(), 0) << "run " << n;
    ASSERT_EQ(Check(), "") << "run " << n;
    ASSERT_EQ(tops.Size(), 1) << "run " << n;
    top = tops[1];
    EXPECT_EQ(diagnostic, KEL3DSkExported) << "run " << n;
    EXPECT_EQ(Counts(), (std::array<int, 3>{8, 12, 6})) << "run " << n;
    EXPECT_EQ(MisorientedEdges(top), 0) << "run " << n;
    EXPECT_NEAR(EnclosedVolume(top), 1.0 * n, 1e-9) << "run " << n;
    KELBody* model = KEL3DSkToolkit::GetPYLBody(_Body);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ((std::array<int, 4>{model->GetNbCells(0), model->GetNbCells(1), model->GetNbCells(2),
                                  model->GetNbCells(3)}),
              (std::array<int, 4>{8, 12, 6, 0}))
        << "run " << n;
    EXPECT_EQ(BodyCheck(), "") << "run " << n;
    // The context lists the four vertical edges as made across the sweeps,
    // and none of the edges on top or at the bottom.
    KEL3DSkContext* context = _Sketch->GetContext();
    ASSERT_NE(context, nullptr);
    KELListPtrKEL3DSkCell edges;
    KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkEdgeDimension, edges);
    int vertical = 0, listed = 0;
    for (int i = 1; i <= edges.Size(); ++i) {
      auto* edge = static_cast<KEL3DSkEdge*>(edges[i]);
      const KELMathVector along = At(edge->GetBoundaryVertex(KEL3DSkNegativeSide)) -
                                  At(edge->GetBoundaryVertex(KEL3DSkPositiveSide));
      const bool up = std::fabs(along.GetZ()) > 0.5;
      vertical += up;
      if (context->IsTransversal(edge)) {
        ++listed;
        EXPECT_TRUE(up) << "run " << n << " edge " << i;
      }
    }
    EXPECT_EQ(vertical, 4) << "run " << n;
    EXPECT_EQ(listed, 4) << "run " << n;
  }
}

// The lateral edges that the simplification merges away leave the context
// with their cells: an edge made later at their address is not taken for
// one of them.
TEST_F(SketchExtrudeTest, MergedLateralEdgesLeaveTheContext) {
  KEL3DSkCell* top = UnitBlockTop();
  ASSERT_NE(top, nullptr);
  KELMathDirection up(0, 0, 1);
  KEL3DSkContext* context = _Sketch->GetContext();
  ASSERT_NE(context, nullptr);
  auto listed = [&] {
    std::vector<KEL3DSkEdge*> edges;
    for (int i = 1; i <= _Sketch->GetNbEdges(); ++i)
      if (KEL3DSkEdge* edge = _Sketch->GetEdge(i))
        if (context->IsTransversal(edge)) edges.push_back(edge);
    return edges;
  };
  ASSERT_EQ(listed().size(), 4u);

  // The second block swept, then simplified on its own.
  KEL3DSkExtrude op(_Sketch, _Body);
  op.AddCellToExtrude(top);
  op.SetExtrudeDirection(up);
  op.SetExtrudeDistance(1.0);
  op.Run();
  const std::vector<KEL3DSkEdge*> lateral = listed();
  ASSERT_EQ(lateral.size(), 8u);
  op.SetSimplifyResult(1);
  op.Simplify(0);
  // The export clears away the cells that no body holds any more.
  KEL3DSkBody* body = _Body;
  KEL3DSkToolkit::Visualize(body, 0, nullptr, 1, 0, 0, nullptr);
  ASSERT_EQ(Check(), "");
  EXPECT_EQ(Counts(), (std::array<int, 3>{8, 12, 6}));
  int gone = 0;
  for (KEL3DSkEdge* edge : lateral) {
    bool live = false;
    for (int i = 1; i <= _Sketch->GetNbEdges(); ++i) live = live || _Sketch->GetEdge(i) == edge;
    if (live) continue;
    ++gone;
    // Only the address is compared: the edge itself is gone.
    EXPECT_FALSE(context->IsTransversal(edge));
  }
  EXPECT_EQ(gone, 4);
  EXPECT_EQ(listed().size(), 4u);
}

// The same on a box of the model whose body lives in the root factory, as
// a model read from a file keeps it: its bottom face swept down three
// times. The box's face stays, as its volume needs it; the sweeps below
// it merge into one block as high as all three.
TEST_F(SketchExtrudeTest, RepeatedSimplifiedSweepsOfABoxReadFromAFile) {
  KELZEBSysSwitchGuard guard(KELZEBSwitch::CollisionInhibitor, 1);
  KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(_Geo, KELFixtures::MakeUnitBox(_Geo->GetGeoFactory()), nullptr,
                                                      nullptr, nullptr);
  ASSERT_NE(box, nullptr);
  MakeSketch();
  _Body = _Sketch->Get3DSkBody(box->GetPYLBody());
  ASSERT_NE(_Body, nullptr);
  KEL3DSkCell* top = FaceAt(0.5, 0.5);
  ASSERT_NE(top, nullptr);
  KELMathDirection down(0, 0, -1);
  for (int n = 1; n <= 3; ++n) {
    KELListPtrKEL3DSkCell tops;
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    KELPYLnullCounter asserts;
    KEL3DSkToolkit::Extrude(_Body, top, 1.0, down, &tops, nullptr, 1, 0, 0, 0, nullptr, nullptr, &diagnostic);
    EXPECT_EQ(asserts.Count(), 0) << "run " << n;
    ASSERT_EQ(Check(), "") << "run " << n;
    EXPECT_EQ(diagnostic, KEL3DSkExported) << "run " << n;
    EXPECT_EQ(Counts(), (std::array<int, 3>{12, 20, 11})) << "run " << n;
    ASSERT_EQ(tops.Size(), 1) << "run " << n;
    top = tops[1];
    KELListPtrKEL3DSkCell corners;
    top->GetAllBoundaryCells(KEL3DSkVertexDimension, corners, 0, 0);
    ASSERT_EQ(corners.Size(), 4) << "run " << n;
    for (int i = 1; i <= corners.Size(); ++i) EXPECT_NEAR(At(corners[i]).GetZ(), -1.0 * n, 1e-9) << "run " << n;
    KELBody* model = _Body->GetPYLBody();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetNbCells(3), 1) << "run " << n;
    EXPECT_EQ(BodyCheck(), "") << "run " << n;
    EXPECT_EQ(KELZEBGeoIntUtilities::FindZEBBody(_Geo, _Body->GetPYLBody(), nullptr), box) << "run " << n;
  }
}

std::vector<RepeatedSweepCase> RepeatedSweeps() {
  std::vector<RepeatedSweepCase> cases;
  for (unsigned char first : {0, 1})
    for (int runs = 1; runs <= 6; ++runs) cases.push_back({runs + (first ? 0 : 1), first});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Runs, SketchRepeatedSweepTest, ::testing::ValuesIn(RepeatedSweeps()),
                         [](const auto& iInfo) {
                           return std::to_string(iInfo.param.Runs) +
                                  (iInfo.param.SimplifyFirst ? "_all_simplified" : "_on_a_block");
                         });

}  // namespace

namespace {

// Shallow sweeps of the unit square, as multiples of the distance
// tolerance off its plane. The sketch tells lengths apart from the large
// length epsilon (ten tolerances) up: a block of that height above it,
// refused at or below it with the sketch as it was.
struct ShallowCase {
  const char* Name;
  std::array<double, 3> Direction;
  double Distance;  // in distance tolerances
  bool Block;       // else refused
};

const ShallowCase KELShallowSweeps[] = {
    {"up_1_5_tolerances", {0, 0, 1}, 1.5, false},
    {"up_5_tolerances", {0, 0, 1}, 5, false},
    {"up_10_tolerances", {0, 0, 1}, 10, false},
    {"up_11_tolerances", {0, 0, 1}, 11, true},
    {"up_20_tolerances", {0, 0, 1}, 20, true},
    {"down_5_tolerances", {0, 0, -1}, 5, false},
    {"down_20_tolerances", {0, 0, -1}, 20, true},
    // Along the plane but for a tilt: the height is distance x tilt.
    {"tilt_1e_minus_2", {1, 0, 1e-2}, 1000, false},
    {"tilt_1e_minus_4", {1, 0, 1e-4}, 1000, false},
    {"tilt_1e_minus_5", {1, 0, 1e-5}, 1000, false},
    {"tilt_1e_minus_6", {1, 0, 1e-6}, 1000, false},
    {"tilt_5e_minus_2", {1, 0, 5e-2}, 1000, true},
};

class SketchShallowSweepTest : public SketchExtrudeTest, public ::testing::WithParamInterface<ShallowCase> {};

TEST_P(SketchShallowSweepTest, BlockAboveTheLargeEpsilonRefusedAtOrBelow) {
  const ShallowCase& c = GetParam();
  KEL3DSkCell* face = Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  ASSERT_NE(face, nullptr);
  const double distance = c.Distance * _Body->GetDistanceTolerance();
  KELMathDirection direction(c.Direction[0], c.Direction[1], c.Direction[2]);
  const double height = std::fabs(distance * direction.GetZ());
  const auto before = Counts();
  const int containerVertices = _Sketch->GetNbVertices();

  KELListPtrKEL3DSkCell tops;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkExported;
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Extrude(_Body, face, distance, direction, &tops, nullptr, 0, 0, 0, 0, nullptr, nullptr,
                          &diagnostic);
  EXPECT_EQ(Check(), "");
  if (!c.Block) {
    EXPECT_GE(asserts.Count(), 1);
    EXPECT_EQ(Counts(), before);
    EXPECT_EQ(_Sketch->GetNbVertices(), containerVertices);
    EXPECT_EQ(tops.Size(), 0);
    EXPECT_EQ(diagnostic, KEL3DSkNotExported);
    EXPECT_EQ(KEL3DSkToolkit::GetPYLBody(_Body), nullptr);
    return;
  }
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Counts(), (std::array<int, 3>{8, 12, 6}));
  ASSERT_EQ(tops.Size(), 1);
  EXPECT_EQ(MisorientedEdges(tops[1]), 0);
  EXPECT_NEAR(EnclosedVolume(tops[1]), height, 1e-9);
  KEL3DSkPlane* plane = KEL3DSkToolkit::GetPlane(tops[1]);
  ASSERT_NE(plane, nullptr);
  EXPECT_NEAR(plane->GetMathPlane()->DistanceTo(KELMathPoint(0, 0, 0)), height, 1e-12);
  KELBody* model = KEL3DSkToolkit::GetPYLBody(_Body);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ((std::array<int, 3>{model->GetNbCells(0), model->GetNbCells(1), model->GetNbCells(2)}),
            (std::array<int, 3>{8, 12, 6}));
  EXPECT_EQ(BodyCheck(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchShallowSweepTest, ::testing::ValuesIn(KELShallowSweeps),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

}  // namespace

namespace {

// Keeping free borders leaves lateral cells out, and the simplification
// then removes the swept face all the same: its free borders bound it
// alone. Two squares side by side, the right one swept: what stays is the
// left square, the one lateral face on the common edge and the top face.
TEST_F(SketchExtrudeTest, SimplifiedSweepKeepingFreeBordersRemovesTheSweptFace) {
  KELZEBSysSwitchGuard guard(KELZEBSwitch::CollisionInhibitor, 1);
  KEL3DSkCell* face = ImportedFace([](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); }, 2);
  ASSERT_NE(face, nullptr);
  KEL3DSkCell* right = FaceAt(1.5, 0.5);
  ASSERT_NE(right, nullptr);
  KELMathDirection up(0, 0, 1);
  KELListPtrKEL3DSkCell tops;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KELPYLnullCounter asserts;
  KEL3DSkToolkit::Extrude(_Body, right, 1.0, up, &tops, nullptr, 1, 1, 0, 0, nullptr, nullptr, &diagnostic);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Counts(), (std::array<int, 3>{8, 10, 3}));
  KELListPtrKEL3DSkCell faces;
  KEL3DSkToolkit::GetAllCells(_Body, KEL3DSkFaceDimension, faces);
  EXPECT_EQ(faces.Locate(right, 1), 0);
  ASSERT_EQ(tops.Size(), 1);
  EXPECT_NE(faces.Locate(tops[1], 1), 0);
  EXPECT_NE(FaceAt(0.5, 0.5), nullptr);
  EXPECT_EQ(BodyCheck(), "");
}

}  // namespace
