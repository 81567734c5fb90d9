// Exports of sketch bodies after the edits that change their structure: a
// partial import whose export reaches its border, re-exports followed by the
// removal of cells, and the shells rebuilt after faces were removed or merged.
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBodyChecker.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELMathDirection.h"
#include "KELModellerFixtures.h"
#include "KELPLine.h"
#include "KELPoint.h"
#include "KELMathPlane.h"
#include "KELPlane.h"
#include "KELSurParam.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELVertex.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {

std::array<int, 3> CellCounts(const KELBody* iBody) {
  return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2)};
}

// Modeller vertices of a body at a point.
int VerticesAt(const KELBody* iBody, double iX, double iY) {
  std::vector<KELCell*> vertices;
  iBody->GetAllCells(0, vertices);
  int n = 0;
  for (KELCell* v : vertices) {
    KELMathPoint p;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(v), p);
    if (p.DistanceTo(KELMathPoint(iX, iY, 0)) < 1e-9) ++n;
  }
  return n;
}

// Edges that two faces of one shell of the body share and that both faces
// run the same way (a face's orientation in the shell times the edge's side
// in its loop), counted by hand from the domains.
int DisagreeingManifoldEdges(const KELBody* iBody) {
  int bad = 0;
  for (int d = 1; d <= iBody->GetNbDomains(); ++d) {
    const KELDomain* shell = iBody->GetDomain(d);
    if (shell->GetDimension() != 2) continue;
    std::map<const KELCell*, std::pair<int, int>> uses;  // edge -> (uses, net)
    for (int f = 1; f <= shell->GetNbCells(); ++f) {
      short faceSide = 0;
      const auto* face = static_cast<const KELFace*>(shell->GetCell(f, &faceSide));
      for (int l = 1; l <= face->GetNbLoops(); ++l) {
        short kind = 0;
        const KELDomain* loop = face->GetLoop(l, &kind);
        if (kind == KELLoopLying) continue;
        for (int e = 1; e <= loop->GetNbCells(); ++e) {
          short edgeSide = 0;
          const KELCell* edge = loop->GetCell(e, &edgeSide);
          ++uses[edge].first;
          uses[edge].second += faceSide * edgeSide;
        }
      }
    }
    for (const auto& [edge, use] : uses) bad += use.first == 2 && use.second != 0 ? 1 : 0;
  }
  return bad;
}

// A body of straight edges and planar faces on z = 0 made by hand, each
// edge a line from its +1 vertex to its -1 vertex, each p-line along its edge.
struct HandBuiltBody {
  explicit HandBuiltBody(KELGeoFactory* iFactory) : Factory(iFactory), Body(iFactory->CreateBody(1, "Unknown")) {}
  static KELMathPoint At(const KELVertex* iVertex) {
    KELMathPoint p;
    KELZEBGeoIntUtilities::GetMathPoint(const_cast<KELVertex*>(iVertex), p);
    return p;
  }
  KELVertex* Vertex(double iX, double iY) { return Body->CreateVertex(Factory->CreatePoint(iX, iY, 0)); }
  KELEdge* Line(KELVertex* iA, KELVertex* iB) {
    KELEdge* edge = Body->CreateEdge();
    edge->SetGeometry(Factory->CreateLine(At(iA), At(iB)), 1);
    edge->AddVertex(iA, 1, 0.0);
    edge->AddVertex(iB, -1, At(iA).DistanceTo(At(iB)));
    return edge;
  }
  // A face on z = 0 facing +z, or -z when turned, with one outer loop.
  KELFace* Face(bool iTurned, const std::vector<std::pair<KELEdge*, short>>& iUses) {
    const KELMathPlane plane = iTurned ? KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(0, 1, 0), KELMathVector(1, 0, 0))
                                       : KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
    KELPlane* surface = Factory->CreatePlane(plane);
    KELFace* face = Body->CreateFace();
    face->SetSurface(surface, 1);
    KELDomain* loop = Body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    for (const auto& [edge, side] : iUses) {
      double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
      plane.Project(At(edge->GetStartVertex()), &u0, &v0);
      plane.Project(At(edge->GetEndVertex()), &u1, &v1);
      face->AddEdge(loop, edge, side, Factory->CreatePLine(surface, KELSurParam(u0, v0, surface), KELSurParam(u1, v1, surface)));
    }
    return face;
  }
  // Three unit squares in a row: their corners, the edges across at
  // x = 0 .. 3, and the faces (the middle one turned when asked, its loop
  // running clockwise seen from +z).
  std::vector<KELFace*> Strip(bool iTurnMiddle) {
    for (int k = 0; k <= 3; ++k) Low.push_back(Vertex(k, 0)), High.push_back(Vertex(k, 1));
    for (int k = 0; k <= 3; ++k) Across.push_back(Line(Low[k], High[k]));
    std::vector<KELFace*> faces;
    for (int k = 0; k < 3; ++k) {
      const bool turned = iTurnMiddle && k == 1;
      KELEdge* bottom = Line(Low[k], Low[k + 1]);
      KELEdge* top = Line(High[k + 1], High[k]);
      Tops.push_back(top);
      faces.push_back(turned ? Face(true, {{Across[k], 1}, {top, -1}, {Across[k + 1], -1}, {bottom, -1}})
                             : Face(false, {{bottom, 1}, {Across[k + 1], 1}, {top, 1}, {Across[k], -1}}));
    }
    return faces;
  }
  KELBody* Finish(const std::vector<std::pair<KELFace*, short>>& iShell) {
    KELDomain* shell = Body->CreateShell();
    for (const auto& [face, orientation] : iShell) shell->AddCell(face, orientation);
    Body->AddDomain(shell, 3);
    Body->Completed(true, "", 0);
    return Body;
  }

  KELGeoFactory* Factory;
  KELBody* Body;
  std::vector<KELVertex*> Low, High;
  std::vector<KELEdge*> Across, Tops;
};

// Three unit squares in a row on z = 0 in one shell, the middle one turned
// over: its plane faces -z, its loop runs clockwise seen from +z and the
// shell holds it with orientation -1, so that the shell still runs each
// shared edge once each way.
KELBody* MakeStripWithTurnedSquare(KELGeoFactory* iFactory) {
  HandBuiltBody b(iFactory);
  const std::vector<KELFace*> f = b.Strip(true);
  return b.Finish({{f[0], 1}, {f[1], -1}, {f[2], 1}});
}

// The strip of three squares A | X | G along +z, and a flap: the triangle
// (1,0) (1,1) (2,1) over X, facing -z, on the edge A and X share (which it
// runs as A does, making that edge one of three faces) and on X's top edge
// (which it runs against X). Removing X turns the flap over, and only it:
// G lies beyond X's boundary.
KELBody* MakeStripWithFlap(KELGeoFactory* iFactory) {
  HandBuiltBody b(iFactory);
  const std::vector<KELFace*> f = b.Strip(false);
  KELEdge* diagonal = b.Line(b.High[2], b.Low[1]);
  KELFace* flap = b.Face(true, {{b.Across[1], 1}, {b.Tops[1], -1}, {diagonal, 1}});
  return b.Finish({{f[0], 1}, {f[1], 1}, {f[2], 1}, {flap, 1}});
}

// The volume the body's shells enclose, signed by the way their faces
// point: one sixth of the sum over each face, taken with its orientation in
// its shell, of p . (a x b) over the edges a -> b of its loops as the loops
// run them, p a point of the face. Straight edges only.
double SignedShellVolume(const KELBody* iBody) {
  auto at = [](const KELCell* iVertex) {
    KELMathPoint p;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(const_cast<KELCell*>(iVertex)), p);
    return p - KELMathPoint(0, 0, 0);
  };
  double sum = 0.0;
  for (int d = 1; d <= iBody->GetNbDomains(); ++d) {
    const KELDomain* shell = iBody->GetDomain(d);
    if (shell->GetDimension() != 2) continue;
    for (int f = 1; f <= shell->GetNbCells(); ++f) {
      short faceSide = 0;
      const auto* face = static_cast<const KELFace*>(shell->GetCell(f, &faceSide));
      const KELMathVector p = at(static_cast<const KELEdge*>(face->GetLoop(1)->GetCell(1))->GetStartVertex());
      for (int l = 1; l <= face->GetNbLoops(); ++l) {
        short kind = 0;
        const KELDomain* loop = face->GetLoop(l, &kind);
        if (kind == KELLoopLying) continue;
        for (int e = 1; e <= loop->GetNbCells(); ++e) {
          short side = 0;
          const auto* edge = static_cast<const KELEdge*>(loop->GetCell(e, &side));
          KELMathVector a = at(edge->GetStartVertex()), b = at(edge->GetEndVertex());
          if (side == -1) std::swap(a, b);
          sum += faceSide * (p * (a ^ b));
        }
      }
    }
  }
  return sum / 6.0;
}

class EditedExportTest : public SketchJournalTest {
 protected:
  unsigned char Visualize(KEL3DSkBody* iBody, unsigned char iUpdateModel, unsigned char iCollisions,
                          KEL3DSkExportDiagnostic& oDiagnostic) {
    oDiagnostic = KEL3DSkNotExported;
    return iBody->Visualize(_Journal, iUpdateModel, 0, iCollisions, 1, &oDiagnostic);
  }
  KEL3DSkVertex* VertexAt(KEL3DSkBody* iBody, double iX, double iY) {
    KELListPtrKEL3DSkCell vertices;
    iBody->GetAllCells(KEL3DSkVertexDimension, vertices);
    for (int i = 1; i <= vertices.Size(); ++i) {
      auto* v = static_cast<KEL3DSkVertex*>(vertices[i]);
      KELMathPoint p;
      v->EvaluateGeometry(p);
      if (p.DistanceTo(KELMathPoint(iX, iY, 0)) < 1e-9) return v;
    }
    return nullptr;
  }
};

// ---- a partial import whose export flags reach its border ----

struct BorderCase {
  const char* Name;
  bool Moved;
  unsigned char NonIsotopological;
  unsigned char Collisions;
};

const BorderCase KELBorderCases[] = {
    {"unmoved_copied_domains", false, 0, 1},      {"unmoved_rebuilt_domains", false, 1, 1},
    {"moved_copied_domains", true, 0, 1},         {"moved_rebuilt_domains", true, 1, 1},
    {"moved_copied_domains_unchecked", true, 0, 0}, {"moved_rebuilt_domains_unchecked", true, 1, 0},
};

class PartialBorderTest : public EditedExportTest, public ::testing::WithParamInterface<BorderCase> {};

// A strip of five unit squares imported around its middle square at depth
// one: the top corners of the middle square are flagged as the solution
// application flags them, which flags their far vertices too, two of them on
// the border of the import. The squares left out keep those border vertices
// and edges, so the export must keep them as well: one modeller vertex per
// point, whether the corners moved or not.
TEST_P(PartialBorderTest, FlagsReachingTheBorderMakeNoSecondVertexOrEdge) {
  const BorderCase& c = GetParam();
  KELZEBBody* strip = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 5); });
  KELCell* middle = ModelCellAt(strip, 2, {2.5, 0.5, 0});
  ASSERT_NE(middle, nullptr);
  KELListPtrKELZEBGeometry moved;
  moved.Append(KELZEBGeoIntUtilities::FindZEBGeometry(_Geo, middle, nullptr));
  MakeSketch(nullptr, &moved, 1);
  KEL3DSkBody* body = _Sketch->Get3DSkBody(strip->GetPYLBody());
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->IsPartialImportExportActive());
  ASSERT_EQ(KEL3DSkCellCounts(body), (std::array<int, 3>{8, 10, 3}));
  body->SetNonIsotopologicalExportMode(c.NonIsotopological);

  for (double x : {2.0, 3.0}) {
    KEL3DSkVertex* corner = VertexAt(body, x, 1.0);
    ASSERT_NE(corner, nullptr);
    if (c.Moved) {
      KELMathPoint to(x, 1.25, 0);
      corner->SetPoint(to);
    }
    corner->SetPYLVertexToBeExported(1, 1);
  }
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_TRUE(Visualize(body, 1, c.Collisions, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(CellCounts(now), (std::array<int, 3>{12, 16, 5}));
  for (double x : {0.0, 1.0, 4.0, 5.0}) {
    EXPECT_EQ(VerticesAt(now, x, 0.0), 1) << x;
    EXPECT_EQ(VerticesAt(now, x, 1.0), 1) << x;
  }
  EXPECT_EQ(VerticesAt(now, 2.0, c.Moved ? 1.25 : 1.0), 1);
  EXPECT_EQ(KELBodyFaults(_Factory, now), "");
  EXPECT_EQ(strip->GetPYLBody(), now);
  EXPECT_EQ(strip->CheckUp(0), S_OK);
}

INSTANTIATE_TEST_SUITE_P(Cases, PartialBorderTest, ::testing::ValuesIn(KELBorderCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- re-export, then removal: the reverse links of a destroyed cell ----

struct LookupCase {
  const char* Name;
  KELBodyBuilder Build;
  bool RemoveVolume;  // the faces bound a volume: it goes first
};

const LookupCase KELLookupCases[] = {
    {"open_box", [](KELGeoFactory* f) { return KELFixtures::MakeOpenBox(f); }, false},
    {"box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }, true},
};

class DestroyedCellLookupTest : public EditedExportTest, public ::testing::WithParamInterface<LookupCase> {};

// A face re-exported without model update is registered under its new
// modeller face while its first one lives on in the model. Removed and
// deleted, the face is named by neither key any more (a lookup of a freed
// cell is what the sanitizers would report).
TEST_P(DestroyedCellLookupTest, NoKeyOfADeletedCellAnswersIt) {
  const LookupCase& c = GetParam();
  KELZEBBody* model = AddModelBody(c.Build);
  MakeSketch();
  KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
  ASSERT_NE(body, nullptr);
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  ASSERT_GE(faces.Size(), 1);
  auto* face = static_cast<KEL3DSkFace*>(faces[1]);
  KELCell* first = face->GetPYLCell();
  ASSERT_NE(first, nullptr);
  face->SetPYLTopologyToBeExported(1);
  KEL3DSkExportDiagnostic diagnostic;
  ASSERT_TRUE(Visualize(body, 0, 1, diagnostic));
  KELCell* second = face->GetPYLCell();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, first);
  ASSERT_EQ(_Sketch->Get3DSkCell(second, nullptr), face);
  ASSERT_TRUE(model->GetPYLBody()->ContainsCell(first));

  if (c.RemoveVolume) body->Remove(body->GetVolumes()[1], 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  body->Remove(face, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  _Sketch->RemoveUnusedCells();
  bool listed = false;
  for (int i = 1; i <= _Sketch->GetNbFaces(); ++i) listed = listed || _Sketch->GetFace(i) == face;
  ASSERT_FALSE(listed);
  EXPECT_EQ(_Sketch->Get3DSkCell(first, nullptr), nullptr);
  EXPECT_EQ(_Sketch->Get3DSkCell(second, nullptr), nullptr);
  EXPECT_EQ(_Sketch->Get3DSkFace(static_cast<KELFace*>(first), nullptr), nullptr);
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyedCellLookupTest, ::testing::ValuesIn(KELLookupCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- shells after a removal or a merge of faces ----

struct ShellCase {
  const char* Name;
  KELBodyBuilder Build;
  std::array<double, 3> Removed;  // centre of the face removed, or of the edge simplified
  bool Merge;                     // simplify the edge (its faces merge) instead of removing a face
  unsigned char Simplify;
  std::array<int, 3> Cells;       // of the exported body
};

const auto KELBook = [](KELGeoFactory* f) { return KELFixtures::MakeBookOfFaces(f); };
const auto KELStrip = [](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 3); };

const ShellCase KELShellCases[] = {
    {"book_without_page_x", KELBook, {0.5, 0, 0.5}, false, 0, {8, 10, 3}},
    {"book_without_page_x_simplified", KELBook, {0.5, 0, 0.5}, false, 1, {8, 10, 3}},
    {"book_without_page_minus_x", KELBook, {-0.5, 0, 0.5}, false, 0, {8, 10, 3}},
    {"book_without_page_minus_x_simplified", KELBook, {-0.5, 0, 0.5}, false, 1, {8, 10, 3}},
    // The page on the outer face goes: the two left on the spine are one
    // plane, and merge when simplified.
    {"book_without_page_y", KELBook, {0, 0.5, 0.5}, false, 0, {10, 11, 3}},
    {"book_without_page_y_simplified", KELBook, {0, 0.5, 0.5}, false, 1, {8, 8, 2}},
    {"strip_merged_at_its_first_edge", KELStrip, {1, 0.5, 0}, true, 1, {8, 9, 2}},
    {"strip_merged_at_its_second_edge", KELStrip, {2, 0.5, 0}, true, 1, {8, 9, 2}},
    {"turned_strip_merged_at_its_first_edge", MakeStripWithTurnedSquare, {1, 0.5, 0}, true, 1, {8, 9, 2}},
    {"turned_strip_merged_at_its_second_edge", MakeStripWithTurnedSquare, {2, 0.5, 0}, true, 1, {8, 9, 2}},
    {"turned_strip_without_its_first_square", MakeStripWithTurnedSquare, {0.5, 0.5, 0}, false, 0, {6, 7, 2}},
};

class ShellAfterEditTest : public EditedExportTest, public ::testing::WithParamInterface<ShellCase> {};

// What is left of a shell after a face went (removed, or merged into its
// neighbour) is exported as a shell whose faces run every edge they share
// once each way, and the body checker finds it sound.
TEST_P(ShellAfterEditTest, FacesSharingAnEdgeRunItOnceEachWay) {
  const ShellCase& c = GetParam();
  KELZEBBody* model = AddModelBody(c.Build);
  MakeSketch();
  KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(DisagreeingManifoldEdges(model->GetPYLBody()), 0);
  ASSERT_EQ(KELBodyFaults(_Factory, model->GetPYLBody()), "");
  KELCell* target = ModelCellAt(model, c.Merge ? 1 : 2, c.Removed);
  ASSERT_NE(target, nullptr);
  KEL3DSkCell* cell = _Sketch->Get3DSkCell(target, body);
  ASSERT_NE(cell, nullptr);
  if (c.Merge)
    ASSERT_EQ(KEL3DSkToolkit::Simplify(body, cell, nullptr, nullptr, nullptr, nullptr, 1), 1);
  else
    body->Remove(cell, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, c.Simplify);
  ASSERT_EQ(Check(), "");
  body->SetPYLTopologyToBeExported(1);
  KEL3DSkExportDiagnostic diagnostic;
  ASSERT_TRUE(Visualize(body, 1, 1, diagnostic));
  EXPECT_EQ(Check(), "");
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(CellCounts(now), c.Cells);
  EXPECT_EQ(DisagreeingManifoldEdges(now), 0);
  EXPECT_EQ(KELBodyFaults(_Factory, now), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShellAfterEditTest, ::testing::ValuesIn(KELShellCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// Removing the middle square under the flap leaves the edge x = 1 to the
// left square and the flap, which run it the same way: the flap is turned
// over, and nothing beyond the removed square's boundary (the right square
// keeps its orientation, though the flap's sheet reached the removed square).
TEST_F(EditedExportTest, RemovalTurnsOverOnlyTheSheetOnItsSideOfTheRemovedFace) {
  KELZEBBody* model = AddModelBody(MakeStripWithFlap);
  MakeSketch();
  KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
  ASSERT_NE(body, nullptr);
  // The flap lies over the middle square until that one goes.
  KEL3DSkCell* middle = _Sketch->Get3DSkCell(ModelCellAt(model, 2, {1.5, 0.5, 0}), body);
  ASSERT_NE(middle, nullptr);
  body->Remove(middle, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_EQ(Check(), "");
  body->SetPYLTopologyToBeExported(1);
  KEL3DSkExportDiagnostic diagnostic;
  ASSERT_TRUE(Visualize(body, 1, 1, diagnostic));
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(CellCounts(now), (std::array<int, 3>{8, 10, 3}));
  const std::pair<std::array<double, 3>, short> expected[] = {
      {{0.5, 0.5, 0}, 1}, {{2.5, 0.5, 0}, 1}, {{4.0 / 3.0, 2.0 / 3.0, 0}, -1}};
  for (const auto& [centre, orientation] : expected) {
    KELCell* face = KELFixtures::CellAt(now, 2, centre);
    ASSERT_NE(face, nullptr) << centre[0];
    short side = 0;
    ASSERT_NE(now->GetDomainOf(face, &side), nullptr);
    EXPECT_EQ(side, orientation) << centre[0];
  }
  EXPECT_EQ(DisagreeingManifoldEdges(now), 0);
  EXPECT_EQ(KELBodyFaults(_Factory, now), "");
  EXPECT_EQ(Check(), "");
}

// ---- blocks swept in the sketch ----

struct SweptBlock {
  const char* Name;
  std::vector<std::array<double, 3>> Corners;  // of the face swept, in order
  std::array<double, 3> Direction;
  double Distance;
  double Volume;  // closed form
};

const SweptBlock KELSweptBlocks[] = {
    {"square_up", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, 1}, 2.0, 2.0},
    {"square_down", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, -1}, 2.0, 2.0},
    {"square_clockwise_up", {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}, {0, 0, 1}, 2.0, 2.0},
    {"triangle_across_x", {{0, 0, 0}, {0, 4, 0}, {0, 0, 3}}, {1, 0, 0}, 0.5, 3.0},
};

class SweptBlockTest : public EditedExportTest, public ::testing::WithParamInterface<SweptBlock> {};

// A face swept into a block exports a shell without volume that encloses
// the block with every face pointing out, and runs each edge once each way.
TEST_P(SweptBlockTest, ItsShellEnclosesTheBlockPointingOut) {
  const SweptBlock& c = GetParam();
  MakeSketch();
  KEL3DSkBody* body = KEL3DSkToolkit::CreateBody(_Sketch);
  ASSERT_NE(body, nullptr);
  std::vector<KEL3DSkCell*> v;
  for (const auto& p : c.Corners) v.push_back(KEL3DSkToolkit::CreateVertex(body, p[0], p[1], p[2]));
  for (size_t i = 0; i < v.size(); ++i)
    ASSERT_NE(KEL3DSkToolkit::CreateEdge(body, v[i], v[(i + 1) % v.size()], nullptr), nullptr);
  KELListPtrKEL3DSkCell faces;
  KEL3DSkToolkit::GetAllCells(body, KEL3DSkFaceDimension, faces);
  ASSERT_EQ(faces.Size(), 1);
  KELMathDirection direction(c.Direction[0], c.Direction[1], c.Direction[2]);
  KELListPtrKEL3DSkCell tops, created, nonManifold;
  KELPYLJournalList* journal = nullptr;
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkToolkit::Extrude(body, faces, c.Distance, direction, &tops, &created, 0, 0, 0, 0, &nonManifold, &journal,
                          &diagnostic);
  delete journal;
  ASSERT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");
  KELBody* now = KEL3DSkToolkit::GetPYLBody(body);
  ASSERT_NE(now, nullptr);
  ASSERT_EQ(now->GetNbCells(3), 0);
  EXPECT_EQ(DisagreeingManifoldEdges(now), 0);
  EXPECT_NEAR(SignedShellVolume(now), c.Volume, 1e-9);
  EXPECT_EQ(KELBodyFaults(_Factory, now), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, SweptBlockTest, ::testing::ValuesIn(KELSweptBlocks),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- exports after the modeller objects were given up ----

struct ReleaseCase {
  const char* Name;
  bool ThroughTheToolkit;  // its release argument, or the body's own release
};

const ReleaseCase KELReleaseCases[] = {{"toolkit_release_argument", true}, {"body_released", false}};

class ReleasedExportTest : public EditedExportTest, public ::testing::WithParamInterface<ReleaseCase> {};

// A body that gave its modeller objects up still knows them as its old
// ones: the export finds the model body mirroring them, and that one model
// body follows, its atoms kept, instead of a second one beside it.
TEST_P(ReleasedExportTest, TheModelBodyFollowsAndNoSecondOneIsMade) {
  const ReleaseCase& c = GetParam();
  KELZEBBody* model = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  MakeSketch();
  KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
  ASSERT_NE(body, nullptr);
  KELBody* old = model->GetPYLBody();
  std::vector<KELZEBAtom*> atoms;
  for (KELZEBAtom* atom = model->GetFirstAtom(); atom; atom = model->GetNextAtom(atom)) atoms.push_back(atom);
  ASSERT_FALSE(atoms.empty());
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  unsigned char shown = 0;
  if (c.ThroughTheToolkit) {
    shown = KEL3DSkToolkit::Visualize(body, 1, _Journal, 1, 0, 1, &diagnostic);
  } else {
    body->ReleaseAllPYLObjects();
    shown = Visualize(body, 1, 1, diagnostic);
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(_Geo, bodies, nullptr);
  EXPECT_EQ(bodies.Size(), 1);
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, old);
  EXPECT_EQ(model->GetPYLBody(), now);
  std::vector<KELZEBAtom*> after;
  for (KELZEBAtom* atom = model->GetFirstAtom(); atom; atom = model->GetNextAtom(atom)) after.push_back(atom);
  EXPECT_EQ(after, atoms);
  EXPECT_EQ(model->CheckUp(0), S_OK);
  EXPECT_EQ(KELBodyFaults(_Factory, now), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleasedExportTest, ::testing::ValuesIn(KELReleaseCases),
                         [](const auto& iInfo) { return std::string(iInfo.param.Name); });

// ---- faces that cross or touch themselves ----

struct CrossingCase {
  const char* Name;
  // Where the corners of the square (0,0) (2,0) (2,2) (0,2) go, in order.
  std::array<std::array<double, 2>, 4> Corners;
};

const CrossingCase KELCrossingCases[] = {
    {"bow_tie", {{{0, 0}, {2, 2}, {2, 0.5}, {0, 2}}}},
    {"spike", {{{0, 0}, {2, 0}, {1, 0}, {1, 1}}}},
    // The last corner on the first edge: the loop runs back along it.
    {"corner_on_an_edge", {{{0, 0}, {2, 0}, {2, 2}, {1, 0}}}},
};

class CrossingFaceTest : public EditedExportTest,
                         public ::testing::WithParamInterface<std::tuple<CrossingCase, unsigned char>> {};

// A face whose corners are moved until its loop crosses or touches itself
// never reaches the model, with or without the collision check: the export
// is refused and the model and the sketch are as they were.
TEST_P(CrossingFaceTest, IsRefusedWhateverTheCollisionFlag) {
  const auto& [c, collisions] = GetParam();
  KELZEBBody* model = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 2.0); });
  MakeSketch();
  KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
  ASSERT_NE(body, nullptr);
  KELBody* old = model->GetPYLBody();
  const double start[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  std::array<KEL3DSkVertex*, 4> corners{};
  for (int k = 0; k < 4; ++k) ASSERT_NE(corners[k] = VertexAt(body, start[k][0], start[k][1]), nullptr);
  for (int k = 0; k < 4; ++k) {
    KELMathPoint to(c.Corners[k][0], c.Corners[k][1], 0);
    corners[k]->SetPoint(to);
    corners[k]->SetPYLVertexToBeExported(1, 1);
  }
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_FALSE(Visualize(body, 1, collisions, diagnostic));
  EXPECT_NE(diagnostic, KEL3DSkExported);
  EXPECT_EQ(model->GetPYLBody(), old);
  EXPECT_EQ(body->GetPYLBody(), old);
  EXPECT_EQ(model->CheckUp(0), S_OK);
  EXPECT_EQ(Check(), "");
  EXPECT_EQ(KEL3DSkCellCounts(body), (std::array<int, 3>{4, 4, 1}));
  EXPECT_NE(VertexAt(body, 2, 2), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossingFaceTest,
                         ::testing::Combine(::testing::ValuesIn(KELCrossingCases), ::testing::Values(0, 1)),
                         [](const auto& iInfo) {
                           return std::string(std::get<0>(iInfo.param).Name) +
                                  (std::get<1>(iInfo.param) ? "_checked" : "_unchecked");
                         });

}  // namespace
