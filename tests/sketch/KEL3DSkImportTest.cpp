/*
 * Imports modeller bodies into a sketch container and compares the outcome with expectations
 * worked out by hand: cell counts, side words, planes, loop numbers, signs and boundary links. A
 * table of body builders drives one parameterised test, whose helpers reduce a sketch body to
 * plain arrays and vectors that compare directly. The other tests look closely at single links, a
 * repeated import, refused input, a lying edge, and imports started from moved geometries. Model
 * bodies must be in the geometric container before the sketch is made, because making the sketch
 * is what imports them.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathPoint.h"
#include "KELPoint.h"
#include "KELPlane.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"

namespace {

// Non-null slots of the body's four top-level lists: vertices, edges,
// faces, volumes.
std::array<int, 4> TopLevel(KEL3DSkBody* iBody) {
  // Generic, since the four lists hold different pointer types. The lists count from 1 and a slot
  // can be null, so Size() alone could overstate the number of cells.
  auto count = [](const auto& iList) {
    int n = 0;
    for (int i = 1; i <= iList.Size(); ++i) n += iList[i] ? 1 : 0;
    return n;
  };
  return {count(iBody->GetVertices()), count(iBody->GetEdges()), count(iBody->GetFaces()),
          count(iBody->GetVolumes())};
}

// Counts the cells of each dimension at any level, not just the top-level ones: a unit box gives
// {8, 12, 6, 1} here but {0, 0, 0, 1} from TopLevel. One list serves all four calls, so the counts
// rely on GetAllCells replacing its content; if it appended, the box would read 8, 20, 26, 27.
std::array<int, 4> AllCells(KEL3DSkBody* iBody) {
  std::array<int, 4> n{};
  KELListPtrKEL3DSkCell cells;
  for (int d = 0; d < 4; ++d) {
    iBody->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    n[d] = cells.Size();
  }
  return n;
}

// Side words of the non-null top-level faces (edges), in list order.
std::vector<int> FaceSides(KEL3DSkBody* iBody) {
  std::vector<int> sides;
  // GetFaceSide takes the slot number, not a running count, so a null slot is skipped without
  // shifting the sides of the faces after it.
  for (int i = 1; i <= iBody->GetFaces().Size(); ++i)
    if (iBody->GetFaces()[i]) sides.push_back(iBody->GetFaceSide(i));
  return sides;
}
std::vector<int> EdgeSides(KEL3DSkBody* iBody) {
  std::vector<int> sides;
  for (int i = 1; i <= iBody->GetEdges().Size(); ++i)
    if (iBody->GetEdges()[i]) sides.push_back(iBody->GetEdgeSide(i));
  return sides;
}

// Loop counts of every face, then shell counts of every volume, sorted.
std::vector<int> Loops(KEL3DSkBody* iBody, KEL3DSkCellDimension iDimension) {
  KELListPtrKEL3DSkCell cells;
  iBody->GetAllCells(iDimension, cells);
  std::vector<int> n;
  // Only the face and volume dimensions may be passed: anything that is not the face dimension is
  // cast to a volume.
  for (int i = 1; i <= cells.Size(); ++i)
    n.push_back(iDimension == KEL3DSkFaceDimension ? static_cast<KEL3DSkFace*>(cells[i])->GetNbLoops()
                                                   : static_cast<KEL3DSkVolume*>(cells[i])->GetNbShells());
  // Sorting frees the expected values from the order in which GetAllCells lists the cells.
  std::sort(n.begin(), n.end());
  return n;
}

// The wire (0,0,0) - (1,0,0) - (1,1,0) whose second edge runs against
// the wire.
KELBody* MakeTurnedWire(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathPoint p[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  KELVertex* v[3];
  for (int i = 0; i < 3; ++i) v[i] = body->CreateVertex(iFactory->CreatePoint(p[i].GetX(), p[i].GetY(), p[i].GetZ()));
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  for (int i = 0; i < 2; ++i) {
    KELEdge* edge = body->CreateEdge();
    // Both segments have length 1, so the end parameters 0.0 and 1.0 given to the vertices below
    // are distances along the line.
    edge->SetGeometry(iFactory->CreateLine(p[i], p[i + 1]), 1);
    edge->AddVertex(v[i], 1, 0.0);
    edge->AddVertex(v[i + 1], -1, 1.0);
    // The turn lies only in this orientation: the second edge's own line still goes from (1,0,0)
    // to (1,1,0), but the wire takes it with -1. That is where the expected edge sides {1, -1}
    // come from.
    wire->AddCell(edge, i == 0 ? 1 : -1);
  }
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

// One row of the table: a builder and what the import of its body must give. The side vectors have
// one entry per non-null top-level cell, so they are empty for a box, whose faces and edges are
// reached through its volume.
struct ImportCase {
  const char* Name;
  KELBodyBuilder Build;
  std::array<int, 4> Cells;     // every cell, by dimension
  std::array<int, 4> Top;       // top-level cells, by dimension
  std::vector<int> FaceSides;   // of the top-level faces
  std::vector<int> EdgeSides;   // of the top-level edges
  // Equals the number of faces in each row except the cylinder flank, whose single face gives no
  // plane.
  int Planes;                   // sketch planes made
  std::vector<int> FaceLoops;   // sorted
  std::vector<int> VolumeShells;
};

// Shared cells count once. Two boxes on a common square face have 8 + 8 - 4 = 12 vertices, 12 + 12
// - 4 = 20 edges and 6 + 6 - 1 = 11 faces. Each hole of a plate adds four vertices, four edges and
// one loop, but no top-level cell.
const ImportCase KELImportCases[] = {
    {"box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }, {8, 12, 6, 1}, {0, 0, 0, 1}, {}, {}, 6,
     {1, 1, 1, 1, 1, 1}, {1}},
    // The hole is an inner loop: domain 1.
    {"plate with hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }, {8, 8, 1, 0},
     {0, 0, 1, 0}, {1}, {}, 1, {2}, {}},
    // The seam is taken +1 then -1: both sides, so it is numbered as a
    // lying edge, beside the outer loop. No plane under a cylinder.
    {"plate with two holes", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithTwoHoles(f); },
     {12, 12, 1, 0}, {0, 0, 1, 0}, {1}, {}, 1, {3}, {}},
    {"cylinder flank", [](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); }, {2, 3, 1, 0},
     {0, 0, 1, 0}, {1}, {}, 0, {2}, {}},
    {"wire", [](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); }, {3, 2, 0, 0}, {0, 2, 0, 0}, {},
     {1, 1}, 0, {}, {}},
    {"turned wire", MakeTurnedWire, {3, 2, 0, 0}, {0, 2, 0, 0}, {}, {1, -1}, 0, {}, {}},
    {"box with isolated vertex", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); },
     {9, 12, 6, 1}, {1, 0, 0, 1}, {}, {}, 6, {1, 1, 1, 1, 1, 1}, {1}},
    {"two volumes on a face", [](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); },
     {12, 20, 11, 2}, {0, 0, 0, 2}, {}, {}, 11, std::vector<int>(11, 1), {1, 1}},
    {"book of faces", [](KELGeoFactory* f) { return KELFixtures::MakeBookOfFaces(f); }, {10, 13, 4, 0},
     {0, 0, 4, 0}, {1, 1, 1, 1}, {}, 4, {1, 1, 1, 1}, {}},
};

class SketchImportTableTest : public SketchImportTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(SketchImportTableTest, MirrorsTheModellerBody) {
  const ImportCase& c = GetParam();
  // Made before the import so that it counts the soft assertions raised during it; a good body
  // must raise none.
  KELPYLnullCounter asserts;
  KEL3DSkBody* body = ImportOne(c.Build);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(AllCells(body), c.Cells);
  EXPECT_EQ(TopLevel(body), c.Top);
  // The body is imported whole, so the imported counts must match the cells at every level, not
  // the top-level ones.
  for (int d = 0; d < 4; ++d) EXPECT_EQ(body->GetNbImportedCells(static_cast<KEL3DSkCellDimension>(d)), c.Cells[d]);
  EXPECT_EQ(FaceSides(body), c.FaceSides);
  EXPECT_EQ(EdgeSides(body), c.EdgeSides);
  EXPECT_EQ(_Sketch->GetNbPlanes(), c.Planes);
  EXPECT_EQ(Loops(body, KEL3DSkFaceDimension), c.FaceLoops);
  EXPECT_EQ(Loops(body, KEL3DSkVolumeDimension), c.VolumeShells);
  EXPECT_FALSE(body->IsPartialImportExportActive());
  EXPECT_EQ(body->GetPYLTopologyToBeExported(), 0);
  // Every modeller cell has exactly its sketch cell.
  std::vector<KELCell*> cells;
  // Dimension -1 asks for the cells of all dimensions in one list.
  body->GetPYLBody()->GetAllCells(-1, cells);
  for (KELCell* cell : cells) {
    KEL3DSkCell* sketch = _Sketch->Get3DSkCell(cell, body);
    // Fatal, because the lines below dereference the pointer. They check the way back: the sketch
    // cell found from a modeller cell must point to that same cell.
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->GetPYLObject(), cell);
    EXPECT_EQ(sketch->GetDimension(), cell->GetDimension());
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SketchImportTableTest, ::testing::ValuesIn(KELImportCases),
                         [](const auto& iInfo) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, and names must be unique within the suite: "plate
                           // with hole" becomes "plate_with_hole".
                           std::string name = iInfo.param.Name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// The sketch link of a modeller link, by its sketch cells.
KEL3DSkSign SignIn(KEL3DSkCell* iCell, KEL3DSkCell* iBoundary, int* oDomain = nullptr) {
  // An edge met on both sides, such as the seam of a flank, also has KEL3DSkUnknownSide. The
  // returned sign therefore cannot tell a missing link; the expectation below does, and it lets
  // the caller go on.
  KEL3DSkSign sign = KEL3DSkUnknownSide;
  EXPECT_TRUE(iBoundary->IsBoundaryOf(iCell, &sign, oDomain, 0));
  return sign;
}

TEST_F(SketchImportTest, BoxLinksCarryTheModellerOrientationsAndFacesShareNoPlane) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  std::vector<KELCell*> edges, faces;
  KELBody* pyl = body->GetPYLBody();
  pyl->GetAllCells(1, edges);
  for (KELCell* cell : edges) {
    auto* edge = static_cast<KELEdge*>(cell);
    KEL3DSkEdge* sketch = _Sketch->Get3DSkEdge(edge, body);
    // The start vertex must sit on the positive side and the end vertex on the negative one,
    // matching the +1 and -1 that AddVertex takes when an edge is built.
    EXPECT_EQ(sketch->GetBoundaryVertex(KEL3DSkPositiveSide)->GetPYLObject(), edge->GetStartVertex());
    EXPECT_EQ(sketch->GetBoundaryVertex(KEL3DSkNegativeSide)->GetPYLObject(), edge->GetEndVertex());
    // Two faces meet at every edge of a box, on two planes.
    EXPECT_EQ(sketch->GetNbSurfaces(), 2);
    EXPECT_EQ(sketch->GetNbBoundCells(), 2);
  }
  pyl->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    auto* face = static_cast<KELFace*>(cell);
    KEL3DSkFace* sketch = _Sketch->Get3DSkFace(face, body);
    ASSERT_NE(sketch->Get3DSkPlane(), nullptr);
    // Compares addresses, not shapes: the sketch plane must refer to the very surface object of
    // the modeller face. The cast brings both pointers to the same base type.
    EXPECT_EQ(static_cast<KELGeometry*>(sketch->Get3DSkPlane()->GetPYLPlane()), face->GetSurface());
    KELDomain* loop = face->GetLoop(1);
    for (int i = 1; i <= loop->GetNbCells(); ++i) {
      short o = 0;
      KELCell* edge = loop->GetCell(i, &o);
      // Starts at -1 so that a domain left unwritten cannot pass for the outer loop, which is 0.
      int domain = -1;
      EXPECT_EQ(SignIn(sketch, _Sketch->Get3DSkCell(edge, body), &domain), o);
      EXPECT_EQ(domain, 0);
    }
    EXPECT_EQ(SignIn(body->GetVolumes()[1], sketch), KEL3DSkPositiveSide);
  }
  KELListPtrKEL3DSkCell vertices;
  body->GetAllCells(KEL3DSkVertexDimension, vertices);
  // Three faces meet at each corner of a box, and each brings its own plane.
  for (int i = 1; i <= vertices.Size(); ++i) EXPECT_EQ(vertices[i]->GetNbSurfaces(), 3);
}

TEST_F(SketchImportTest, InnerLoopAndSeamAreNumberedAfterTheOuterLoop) {
  KEL3DSkBody* plate = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); });
  KEL3DSkFace* face = plate->GetFaces()[1];
  KELFace* pylFace = face->GetPYLFace();
  // Modeller loops count from 1 and sketch domains from 0, hence l - 1: the outer loop 1 is domain
  // 0 and the hole, loop 2, is domain 1.
  for (int l = 1; l <= 2; ++l) {
    KELDomain* loop = pylFace->GetLoop(l);
    for (int i = 1; i <= loop->GetNbCells(); ++i) {
      int domain = -1;
      SignIn(face, _Sketch->Get3DSkCell(loop->GetCell(i), plate), &domain);
      EXPECT_EQ(domain, l - 1);
    }
  }
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchImportTest, InnerLoopsAreNumberedInTheFacesOrder) {
  KEL3DSkBody* plate = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakePlateWithTwoHoles(f); });
  KEL3DSkFace* face = plate->GetFaces()[1];
  KELFace* pylFace = face->GetPYLFace();
  ASSERT_EQ(pylFace->GetNbLoops(), 3);
  // Two holes are needed to show the order among inner loops: loops 2 and 3 must become domains 1
  // and 2, and a swap would go unseen on the plate with one hole.
  for (int l = 1; l <= 3; ++l) {
    KELDomain* loop = pylFace->GetLoop(l);
    for (int i = 1; i <= loop->GetNbCells(); ++i) {
      int domain = -1;
      SignIn(face, _Sketch->Get3DSkCell(loop->GetCell(i), plate), &domain);
      EXPECT_EQ(domain, l - 1);
    }
  }
  EXPECT_EQ(face->GetNbLoops(), 3);
}

TEST_F(SketchImportTest, CylinderFlankSeamLinksBothSidesAndCirclesAreCanonical) {
  KEL3DSkBody* flank = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KEL3DSkFace* face = flank->GetFaces()[1];
  EXPECT_EQ(face->Get3DSkPlane(), nullptr);
  int circles = 0, lines = 0;
  // The seam appears twice in the modeller face, once per direction, but is a single boundary cell
  // here. The walk therefore meets three edges, and a seam linked once per direction would make
  // the line count 2.
  for (int i = 1; i <= face->GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = -1;
    auto* edge = static_cast<KEL3DSkEdge*>(face->GetBoundaryCell(i, &sign, &domain));
    if (edge->IsCanonicalLine()) {
      ++lines;
      EXPECT_EQ(sign, KEL3DSkUnknownSide);
      EXPECT_EQ(domain, 1);
    } else {
      ++circles;
      EXPECT_TRUE(edge->IsCanonical(KELPYLTypeCode::Circle));
      EXPECT_EQ(domain, 0);
      // A closed edge: one vertex under both signs.
      EXPECT_EQ(edge->GetNbBoundaryCells(), 1);
      // Starts at a definite side so that reading back KEL3DSkUnknownSide shows the call wrote it.
      KEL3DSkSign vertexSign = KEL3DSkPositiveSide;
      edge->GetBoundaryCell(1, &vertexSign);
      EXPECT_EQ(vertexSign, KEL3DSkUnknownSide);
      // No plane under a cylinder flank.
      EXPECT_EQ(edge->GetNbSurfaces(), 0);
    }
  }
  EXPECT_EQ(circles, 2);
  EXPECT_EQ(lines, 1);
}

TEST_F(SketchImportTest, SharedFaceBoundsBothVolumesWithOppositeSigns) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); });
  KEL3DSkVolume* first = body->GetVolumes()[1];
  KEL3DSkVolume* second = body->GetVolumes()[2];
  ASSERT_TRUE(first && second);
  // Each volume keeps its full six faces although the body has only 11, since the common face is a
  // boundary cell of both.
  EXPECT_EQ(first->GetNbBoundaryCells(), 6);
  EXPECT_EQ(second->GetNbBoundaryCells(), 6);
  int shared = 0;
  for (int i = 1; i <= first->GetNbBoundaryCells(); ++i) {
    KEL3DSkCell* face = first->GetBoundaryCell(i);
    KEL3DSkSign sign;
    // Faces of the first volume that do not bound the second are passed over; just one must
    // remain, positive in the first and negative in the second.
    if (!face->IsBoundaryOf(second, &sign, nullptr, 0)) continue;
    ++shared;
    EXPECT_EQ(sign, KEL3DSkNegativeSide);
    EXPECT_EQ(SignIn(first, face), KEL3DSkPositiveSide);
    EXPECT_EQ(face->GetNbBoundCells(), 2);
  }
  EXPECT_EQ(shared, 1);
}

TEST_F(SketchImportTest, IsolatedVertexStaysTopLevelAtItsPoint) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  KEL3DSkVertex* vertex = nullptr;
  // Keeps the last non-null slot, which is enough because this body has a single top-level vertex;
  // the corners of the box belong to its edges.
  for (int i = 1; i <= body->GetVertices().Size(); ++i)
    if (body->GetVertices()[i]) vertex = body->GetVertices()[i];
  ASSERT_NE(vertex, nullptr);
  KELMathPoint p;
  vertex->EvaluateGeometry(p);
  // Compared with exactly 0.0: the coordinate 2 has an exact floating-point value, so no rounding
  // is allowed for.
  EXPECT_EQ(p.DistanceTo(KELMathPoint(2, 2, 2)), 0.0);
  EXPECT_EQ(vertex->GetNbBoundCells(), 0);
  EXPECT_EQ(vertex->GetNbSurfaces(), 0);
}

TEST_F(SketchImportTest, ReimportReusesTheSketchCellsAndGivesTheSameBody) {
  KEL3DSkBody* body = ImportOne([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELListPtrKEL3DSkCell before, after;
  _Sketch->GetAll3DSkCells(before);
  KELPYLnullCounter asserts;
  body->Import(body->GetPYLBody());
  EXPECT_EQ(asserts.Count(), 0);
  _Sketch->GetAll3DSkCells(after);
  EXPECT_EQ(after.Size(), before.Size());
  // Locate gives 0 when the cell is not found. With equal sizes, finding each old pointer again
  // means that the cells were reused, not replaced by equal ones.
  for (int i = 1; i <= before.Size(); ++i) EXPECT_TRUE(after.Locate(before[i], 1));
  EXPECT_EQ(AllCells(body), (std::array<int, 4>{8, 12, 6, 1}));
  EXPECT_EQ(TopLevel(body), (std::array<int, 4>{0, 0, 0, 1}));
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchImportTest, BadBodiesLeaveTheSketchAsItWas) {
  KELZEBBody* box = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  // A model body whose modeller body is in a factory of another family.
  KELGeoFactory* other = KELGeoFactory::CreateRoot(_Geo->GetGeoFactory()->GetScaleCategory());
  // Ignores the factory handed in by AddModelBody and builds in the other family, so the geometric
  // container holds a model body that the import has to pass over.
  AddModelBody([other](KELGeoFactory*) { return KELFixtures::MakeUnitBox(other->GetImplicitFactory()); });
  MakeSketch();
  // Two model bodies were added, but only the box gets a sketch body.
  EXPECT_EQ(_Sketch->GetNbBodies(), 1);
  const int cells = _Sketch->GetNbVertices() + _Sketch->GetNbEdges() + _Sketch->GetNbFaces() +
                    _Sketch->GetNbVolumes();
  KELListPtrKELCell none;
  {
    KELPYLnullCounter asserts;
    // The box already has its sketch body from MakeSketch, so importing it directly is refused
    // with null and one soft assertion, just like the null body below.
    EXPECT_EQ(_Sketch->Import(box->GetPYLBody(), none, none, none, none), nullptr);
    EXPECT_EQ(asserts.Count(), 1);
  }
  {
    KELPYLnullCounter asserts;
    EXPECT_EQ(_Sketch->Import(nullptr, none, none, none, none), nullptr);
    EXPECT_EQ(asserts.Count(), 1);
  }
  {
    // The same model body given again.
    KELListPtrKELZEBBody bodies;
    bodies.Append(box);
    _Sketch->Import(nullptr, &bodies, nullptr, 1);
  }
  EXPECT_EQ(_Sketch->GetNbBodies(), 1);
  EXPECT_EQ(_Sketch->GetNbVertices() + _Sketch->GetNbEdges() + _Sketch->GetNbFaces() + _Sketch->GetNbVolumes(),
            cells);
  EXPECT_EQ(Check(), "");
  // The model goes before the factory that holds one of its bodies.
  KEL3DSkToolkit::DestroyContainer(_Sketch);
  // Cleared because TearDown destroys _Sketch and releases _Geo again if they still hold a
  // pointer.
  _Sketch = nullptr;
  _Geo->Release();
  _Geo = nullptr;
  other->Release();
}

// The plate with a hole and the edge (0.5,0.5,0) - (0.5,2.5,0) lying in it.
KELBody* MakePlateWithLyingEdge(KELGeoFactory* iFactory) {
  KELBody* body = KELFixtures::MakePlateWithHole(iFactory, false);
  std::vector<KELCell*> faces;
  body->GetAllCells(2, faces);
  const KELMathPoint a(0.5, 0.5, 0), b(0.5, 2.5, 0);
  KELEdge* edge = body->CreateEdge();
  edge->SetGeometry(iFactory->CreateLine(a, b), 1);
  edge->AddVertex(body->CreateVertex(iFactory->CreatePoint(a.GetX(), a.GetY(), a.GetZ())), 1, 0.0);
  // The end parameter is the length of the segment, 2.5 - 0.5 = 2.0.
  edge->AddVertex(body->CreateVertex(iFactory->CreatePoint(b.GetX(), b.GetY(), b.GetZ())), -1, 2.0);
  static_cast<KELFace*>(faces[0])->AddLyingCell(edge);
  body->Completed(true, "", 0);
  return body;
}

TEST_F(SketchImportTest, LyingEdgeLinksToItsFaceUnlessTheFullModelSwitchIsOn) {
  for (int full = 0; full <= 1; ++full) {
    SCOPED_TRACE(full);
    // Must be in place before MakeSketch, as the import is what depends on the switch.
    KELZEBSysSwitchGuard guard(KELZEBSwitch::FullModel, full);
    // Drops the sketch of the previous round before MakeSketch overwrites the pointer; in the
    // first round it is still null.
    KEL3DSkToolkit::DestroyContainer(_Sketch);
    _Sketch = nullptr;
    KELZEBBody* plate = AddModelBody(MakePlateWithLyingEdge);
    // Limits the import to this round's plate. In the second round the geometric container still
    // holds the first plate as well.
    KELListPtrKELZEBBody bodies;
    bodies.Append(plate);
    MakeSketch(&bodies);
    EXPECT_EQ(Check(), "");
    KEL3DSkBody* body = _Sketch->Get3DSkBody(plate->GetPYLBody());
    KEL3DSkFace* face = body->GetFaces()[1];
    KEL3DSkCell* lying = nullptr;
    for (int i = 1; i <= body->GetEdges().Size(); ++i)
      if (body->GetEdges()[i]) lying = body->GetEdges()[i];
    if (full) {
      // Left alone: a top-level edge, and the face keeps its two loops.
      ASSERT_NE(lying, nullptr);
      EXPECT_FALSE(lying->IsBoundaryOf(face, nullptr, nullptr, 0));
      EXPECT_EQ(face->GetNbLoops(), 2);
    } else {
      // The lying edge takes domain 1 and pushes the hole to 2.
      EXPECT_EQ(lying, nullptr);
      // Four outer edges, four edges of the hole and the lying edge: 4 + 4 + 1 = 9.
      EXPECT_EQ(face->GetNbBoundaryCells(), 9);
      EXPECT_EQ(face->GetNbLoops(), 3);
      int lyingEdges = 0, hole = 0;
      for (int i = 1; i <= face->GetNbBoundaryCells(); ++i) {
        KEL3DSkSign sign;
        int domain = -1;
        face->GetBoundaryCell(i, &sign, &domain);
        if (domain == 1) {
          ++lyingEdges;
          EXPECT_EQ(sign, KEL3DSkUnknownSide);
        }
        if (domain == 2) ++hole;
      }
      EXPECT_EQ(lyingEdges, 1);
      EXPECT_EQ(hole, 4);
    }
  }
}

TEST_F(SketchImportTest, MovedCellsOfABodyWithAVolumeImportItWhole) {
  KELZEBBody* box = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  std::vector<KELCell*> faces;
  box->GetPYLBody()->GetAllCells(2, faces);
  KELListPtrKELZEBGeometry moved;
  moved.Append(KELZEBGeoIntUtilities::FindZEBGeometry(_Geo, faces[0], nullptr));
  // A model geometry that was not found would leave a null entry in the list, and the import below
  // would then not start from a face.
  ASSERT_NE(moved[1], nullptr);
  // No bodies are named, only one moved face. Because its body has a volume, the import must still
  // bring all the cells and leave the partial mode off.
  MakeSketch(nullptr, &moved, 1);
  KEL3DSkBody* body = _Sketch->Get3DSkBody(box->GetPYLBody());
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->IsPartialImportExportActive());
  EXPECT_EQ(AllCells(body), (std::array<int, 4>{8, 12, 6, 1}));
  EXPECT_EQ(Check(), "");
}

TEST_F(SketchImportTest, MovedEdgeOfAWireBringsItsNeighboursAndTheirBoundaries) {
  KELZEBBody* wire = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); });
  std::vector<KELCell*> edges;
  wire->GetPYLBody()->GetAllCells(1, edges);
  KELListPtrKELZEBGeometry moved;
  moved.Append(KELZEBGeoIntUtilities::FindZEBGeometry(_Geo, edges[0], nullptr));
  KELPYLnullCounter asserts;
  // Depth 0 with a single moved edge. The wire has no volume, so unlike the box it is imported
  // partially.
  MakeSketch(nullptr, &moved, 0);
  KEL3DSkBody* body = _Sketch->Get3DSkBody(wire->GetPYLBody());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_TRUE(body->IsPartialImportExportActive());
  KELListPtrKELCell partialEdges, partialVertices;
  EXPECT_TRUE(body->GetPYLCellsForPartialImportExport(KEL3DSkEdgeDimension, partialEdges));
  body->GetPYLCellsForPartialImportExport(KEL3DSkVertexDimension, partialVertices);
  EXPECT_TRUE(partialEdges.Locate(edges[0], 1));
  std::vector<KELCell*> ends;
  edges[0]->GetBoundaryCells(0, ends);
  // The ends of the moved edge must be listed too, since a sketch edge needs its boundary
  // vertices.
  for (KELCell* v : ends) EXPECT_TRUE(partialVertices.Locate(v, 1));
  const std::array<int, 4> cells = AllCells(body);
  // Ties the sketch body to the partial lists: it must hold as many edges and vertices as they
  // name, so nothing outside them has come in.
  EXPECT_EQ(cells[1], partialEdges.Size());
  EXPECT_EQ(cells[0], partialVertices.Size());
  EXPECT_EQ(Check(), "");
}

}  // namespace
