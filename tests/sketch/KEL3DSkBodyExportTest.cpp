// The sketch body's way back to the modeller: export into a new modeller
// body with its domains, the checks, and the hand-over to the model or the
// recovery from the previous modeller body, whose geometry and model bytes
// a refused export leaves as they were.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVORPoint.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkBody.h"
#include "KELFreeDrag.h"
#include "KELMathVector.h"
#include "KEL3DSkVolume.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELLine.h"
#include "KELSplineSurface.h"
#include "KELGeoFactory.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELPLine.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSplineSurface.h"
#include "KELSurParam.h"
#include "KELVertex.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"

namespace {

// The unit box with a wire edge from its corner (1,1,1) out to (2,2,2).
KELBody* MakeBoxWithWire(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELFixtures::AddBox(body, 0, 0, 0, 1);
  KELVertex* corner = nullptr;
  std::vector<KELCell*> vertices;
  body->GetAllCells(0, vertices);
  for (KELCell* cell : vertices) {
    KELVertex* v = static_cast<KELVertex*>(cell);
    KELMathPoint p;
    static_cast<KELPoint*>(v->GetPoint())->GetMathPoint(p);
    if (p.DistanceTo(KELMathPoint(1, 1, 1)) < 1e-9) corner = v;
  }
  KELVertex* far = body->CreateVertex(iFactory->CreatePoint(2, 2, 2));
  KELEdge* edge = body->CreateEdge();
  edge->SetGeometry(iFactory->CreateLine(KELMathPoint(1, 1, 1), KELMathPoint(2, 2, 2)), 1);
  edge->AddVertex(corner, 1, 0.0);
  edge->AddVertex(far, -1, std::sqrt(3.0));
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  wire->AddCell(edge, 1);
  body->AddDomain(wire, 3);
  body->Completed(true, "", 0);
  return body;
}

// The vertex of a body's vertex domain.
KELCell* IsolatedVertexOf(const KELBody* iBody) {
  for (int i = 1; i <= iBody->GetNbDomains(); ++i)
    if (iBody->GetDomain(i)->GetDimension() == 0) return iBody->GetDomain(i)->GetCell(1);
  return nullptr;
}

// A saddle: the bilinear spline patch over the unit square through
// (0,0,0), (1,0,0), (1,1,1), (0,1,0), bounded by its four straight sides,
// alone in a shell.
KELBody* MakeSaddle(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const std::vector<KELMathPoint> poles = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
  KELSplineSurface* surface = iFactory->CreateSplineSurface(poles, 2, 2, {0, 1}, {2, 2}, {0, 1}, {2, 2}, 1, 1);
  const KELMathPoint corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
  const double params[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  KELVertex* v[4];
  for (int i = 0; i < 4; ++i) v[i] = body->CreateVertex(iFactory->CreatePoint(corners[i].GetX(), corners[i].GetY(), corners[i].GetZ()));
  KELFace* face = body->CreateFace();
  face->SetSurface(surface, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  for (int i = 0; i < 4; ++i) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateLine(corners[i], corners[(i + 1) % 4]), 1);
    edge->AddVertex(v[i], 1, 0.0);
    edge->AddVertex(v[(i + 1) % 4], -1, corners[i].DistanceTo(corners[(i + 1) % 4]));
    const double* a = params[i];
    const double* b = params[(i + 1) % 4];
    face->AddEdge(loop, edge, 1,
                  iFactory->CreatePLine(surface, KELSurParam(a[0], a[1], surface), KELSurParam(b[0], b[1], surface)));
  }
  KELDomain* shell = body->CreateShell();
  shell->AddCell(face, 1);
  body->AddDomain(shell, 3);
  body->Completed(true, "", 0);
  return body;
}

std::array<int, 4> CellCounts(const KELBody* iBody) {
  return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3)};
}

// Domains of a body by dimension.
std::array<int, 4> DomainCounts(const KELBody* iBody) {
  std::array<int, 4> n{};
  for (int i = 1; i <= iBody->GetNbDomains(); ++i) ++n[iBody->GetDomain(i)->GetDimension()];
  return n;
}

std::set<KELCell*> CellSet(const KELBody* iBody) {
  std::vector<KELCell*> cells;
  iBody->GetAllCells(-1, cells);
  return {cells.begin(), cells.end()};
}

// Each cell's orientation in the body's domain holding it.
std::map<KELCell*, short> DomainOrientations(const KELBody* iBody) {
  std::map<KELCell*, short> out;
  for (int i = 1; i <= iBody->GetNbDomains(); ++i) {
    KELDomain* domain = iBody->GetDomain(i);
    for (int j = 1; j <= domain->GetNbCells(); ++j) {
      short o = 2;
      KELCell* cell = domain->GetCell(j, &o);
      out[cell] = o;
    }
  }
  return out;
}

// Top-level slots and all cells of a sketch body, by dimension.
std::array<int, 8> SketchShape(KEL3DSkBody* iBody) {
  auto count = [](const auto& iList) {
    int n = 0;
    for (int i = 1; i <= iList.Size(); ++i) n += iList[i] ? 1 : 0;
    return n;
  };
  std::array<int, 8> n{count(iBody->GetVertices()), count(iBody->GetEdges()), count(iBody->GetFaces()),
                       count(iBody->GetVolumes())};
  KELListPtrKEL3DSkCell cells;
  for (int d = 0; d < 4; ++d) {
    iBody->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
    n[4 + d] = cells.Size();
  }
  return n;
}

// What the model holds of a model body: its modeller body and each
// geometry atom with its modeller geometry.
struct ModelState {
  KELBody* Body = nullptr;
  std::vector<std::pair<KELZEBAtom*, KELGeometry*>> Atoms;
  bool operator==(const ModelState&) const = default;
};

ModelState StateOf(KELZEBBody* iBody) {
  ModelState state;
  state.Body = iBody->GetPYLBody();
  for (KELZEBAtom* atom = iBody->GetFirstAtom(); atom; atom = iBody->GetNextAtom(atom))
    state.Atoms.emplace_back(atom, atom->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(atom)->GetPYLGeometry()
                                                             : nullptr);
  return state;
}

struct FactoryState {
  std::vector<std::pair<int, unsigned int>> Objects;  // tag and type of every object
  bool operator==(const FactoryState&) const = default;
};

FactoryState StateOf(KELGeoFactory* iFactory) {
  FactoryState state;
  std::vector<KELIPYLObject*> objects;
  iFactory->GetObjects(objects);
  for (KELIPYLObject* o : objects) state.Objects.emplace_back(o->GetPersistentTag(), o->GetTypeCode());
  return state;
}

class SketchBodyExportTest : public SketchJournalTest {
 protected:
  // A model body and its sketch body.
  KEL3DSkBody* Import(const KELBodyBuilder& iBuilder) {
    _Model = AddModelBody(iBuilder);
    MakeSketch();
    return _Sketch->Get3DSkBody(_Model->GetPYLBody());
  }
  unsigned char Visualize(KEL3DSkBody* iBody, KEL3DSkExportDiagnostic& oDiagnostic, unsigned char iCollisions = 1) {
    oDiagnostic = KEL3DSkNotExported;
    return iBody->Visualize(_Journal, 1, 0, iCollisions, 1, &oDiagnostic);
  }
  // A sketch on the model's factories that imports nothing yet.
  void MakeEmptySketch() {
    _Sketch = new KEL3DSkContainer(_Geo, _Geo->GetGeoFactory(), nullptr, nullptr);
    _Sketch->DetermineFactories();
  }
  // Moves a sketch vertex by hand and flags it.
  static void Move(KEL3DSkVertex* iVertex, const KELMathPoint& iTo) {
    KELMathPoint p = iTo;
    iVertex->SetPoint(p);
    iVertex->SetPYLVertexToBeExported(1, 0);
  }
  KEL3DSkVertex* VertexAt(KEL3DSkBody* iBody, const KELMathPoint& iPoint) {
    KELListPtrKEL3DSkCell vertices;
    iBody->GetAllCells(KEL3DSkVertexDimension, vertices);
    for (int i = 1; i <= vertices.Size(); ++i) {
      KEL3DSkVertex* v = static_cast<KEL3DSkVertex*>(vertices[i]);
      KELMathPoint p;
      v->EvaluateGeometry(p);
      if (p.DistanceTo(iPoint) < 1e-9) return v;
    }
    return nullptr;
  }

  KELZEBBody* _Model = nullptr;
};

struct RoundTripCase {
  const char* Name;
  KELBodyBuilder Build;
  std::array<int, 4> Cells;    // vertices, edges, faces, volumes
  std::array<int, 4> Domains;  // vertex domains, wires, shells, lumps after the export
  double Volume;
};

const RoundTripCase KELRoundTrips[] = {
    {"box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }, {8, 12, 6, 1}, {0, 0, 0, 1}, 1.0},
    {"two boxes sharing a face", [](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); },
     {12, 20, 11, 2}, {0, 0, 0, 1}, 2.0},
    {"box with a wire at a corner", MakeBoxWithWire, {9, 13, 6, 1}, {0, 1, 0, 1}, 1.0},
    {"box with an isolated vertex", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); },
     {9, 12, 6, 1}, {1, 0, 0, 1}, 1.0},
    {"plate with a hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }, {8, 8, 1, 0}, {0, 0, 1, 0}, 0.0},
    {"book of faces", [](KELGeoFactory* f) { return KELFixtures::MakeBookOfFaces(f); }, {10, 13, 4, 0}, {0, 0, 1, 0}, 0.0},
    {"wire", [](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); }, {3, 2, 0, 0}, {0, 1, 0, 0}, 0.0},
    {"cylinder flank", [](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); }, {2, 3, 1, 0}, {0, 0, 1, 0}, 0.0},
};

class SketchBodyRoundTripTest : public SketchBodyExportTest,
                                public ::testing::WithParamInterface<RoundTripCase> {};

// Flagged but untouched, a body comes back as a new modeller body made of
// the same cells (their curves and surfaces with them), in the same kinds of
// domains with the same orientations; the model body follows it and the old
// body leaves the factory.
TEST_P(SketchBodyRoundTripTest, UntouchedBodyComesBackOnTheSameCellsAndTheModelFollows) {
  const RoundTripCase& c = GetParam();
  KEL3DSkBody* body = Import(c.Build);
  ASSERT_NE(body, nullptr);
  KELBody* old = _Model->GetPYLBody();
  const std::set<KELCell*> oldCells = CellSet(old);
  const std::map<KELCell*, short> oldOrientations = DomainOrientations(old);
  const std::array<int, 8> shape = SketchShape(body);
  ASSERT_EQ(CellCounts(old), c.Cells);

  body->SetPYLTopologyToBeExported(1);
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_TRUE(Visualize(body, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");

  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(now, old);
  EXPECT_FALSE(_Factory->Contains(old));
  EXPECT_TRUE(now->IsCompleted());
  EXPECT_EQ(_Model->GetPYLBody(), now);
  EXPECT_EQ(CellCounts(now), c.Cells);
  EXPECT_EQ(CellSet(now), oldCells);
  // Volumes meeting at a face are one lump.
  EXPECT_EQ(DomainCounts(now), c.Domains);
  EXPECT_EQ(DomainOrientations(now), oldOrientations);
  EXPECT_NEAR(KELBodyMeasures::GetVolume(now), c.Volume, 1e-9);
  EXPECT_EQ(_Model->CheckUp(0), S_OK);
  EXPECT_EQ(body->GetOldPYLObject(), nullptr);
  for (KELCell* cell : oldCells) {
    std::vector<KELIPYLObject*> lasts;
    EXPECT_GE(_Journal->FindLasts(cell, lasts), 1);
  }

  // A new sketch of the model gives the same body again.
  KEL3DSkToolkit::DestroyContainer(_Sketch);
  _Sketch = nullptr;
  MakeSketch();
  KEL3DSkBody* again = _Sketch->Get3DSkBody(now);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(SketchShape(again), shape);
  EXPECT_EQ(Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SketchBodyRoundTripTest, ::testing::ValuesIn(KELRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTripCase>& i) {
                           std::string name = i.param.Name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// Nothing flagged: nothing is exported, no check runs, the model stays.
TEST_F(SketchBodyExportTest, UnflaggedBodyIsNotExportedAndTheModelStays) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  const ModelState model = StateOf(_Model);
  const FactoryState factory = StateOf(_Factory);
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_FALSE(Visualize(body, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(StateOf(_Model), model);
  EXPECT_EQ(StateOf(_Factory), factory);
  EXPECT_EQ(body->GetPYLBody(), model.Body);
  EXPECT_EQ(Check(), "");
}

// A moved isolated vertex comes back as a new modeller vertex at its new
// point; the journal leads from the old vertex to it and the model's atom
// follows, while every other cell stays what it was.
TEST_F(SketchBodyExportTest, MovedIsolatedVertexIsANewVertexThatTheModelFollows) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  KEL3DSkVertex* vertex = VertexAt(body, KELMathPoint(2, 2, 2));
  ASSERT_NE(vertex, nullptr);
  KELVertex* oldVertex = vertex->GetPYLVertex();
  KELZEBGeometry* atom = _Model->FindGeometry(oldVertex);
  ASSERT_NE(atom, nullptr);
  KELBody* old = _Model->GetPYLBody();
  std::set<KELCell*> kept = CellSet(old);
  kept.erase(oldVertex);

  // Held here so that the journal can still be asked about it.
  KELZEBGeoIntUtilities::AddRefPYLGeometry(oldVertex);
  const int oldVertexUses = oldVertex->GetUseCount();
  Move(vertex, KELMathPoint(3, 4, 5));
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_TRUE(Visualize(body, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, old);
  KELVertex* newVertex = vertex->GetPYLVertex();
  ASSERT_NE(newVertex, nullptr);
  EXPECT_NE(newVertex, oldVertex);
  KELMathPoint p;
  static_cast<KELPoint*>(newVertex->GetPoint())->GetMathPoint(p);
  EXPECT_NEAR(p.DistanceTo(KELMathPoint(3, 4, 5)), 0.0, 1e-12);
  std::set<KELCell*> cells = CellSet(now);
  EXPECT_EQ(cells.count(newVertex), 1u);
  cells.erase(newVertex);
  EXPECT_EQ(cells, kept);
  EXPECT_EQ(DomainCounts(now), (std::array<int, 4>{1, 0, 0, 1}));
  std::vector<KELIPYLObject*> lasts;
  ASSERT_EQ(_Journal->FindLasts(oldVertex, lasts), 1);
  EXPECT_EQ(lasts[0], newVertex);
  EXPECT_EQ(_Model->GetPYLBody(), now);
  EXPECT_EQ(_Model->FindGeometry(newVertex), atom);
  EXPECT_EQ(atom->GetPYLGeometry(), newVertex);
  EXPECT_FALSE(_Factory->Contains(old));
  // The sketch and the model have let go of the old vertex.
  EXPECT_EQ(oldVertex->GetUseCount(), oldVertexUses - 2);
  KELZEBGeoIntUtilities::ReleasePYLGeometry(oldVertex, 1);
  EXPECT_FALSE(_Factory->Contains(oldVertex));
  EXPECT_EQ(_Model->CheckUp(0), S_OK);
}

struct RefusedCase {
  const char* Name;
  double MoveBy;  // the isolated vertex goes to (2 + MoveBy * model size, 2, 2); 0 leaves it
  KELMathPoint To;
  bool OtherTargetFactory;  // the container writes into a factory its cells are not of
  KEL3DSkExportDiagnostic Expected;
};

const RefusedCase KELRefused[] = {
    {"collision", 0.0, KELMathPoint(0.5, 0.5, 1.0), false, KEL3DSkCollisionFound},
    {"out of scale", 1.0, KELMathPoint(2, 2, 2), false, KEL3DSkOutOfScale},
    {"export error", 0.0, KELMathPoint(3, 3, 3), true, KEL3DSkExportFailed},
};

class SketchBodyRefusedTest : public SketchBodyExportTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused export gives its diagnostic and leaves everything as it was:
// the model, every factory object, the caller's journal, and the sketch body
// imported again from the previous modeller body. The same with no
// diagnostic asked.
TEST_P(SketchBodyRefusedTest, LeavesModelFactoryJournalAndSketchAsTheyWere) {
  const RefusedCase& c = GetParam();
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  KELGeoFactory* other = nullptr;
  if (c.OtherTargetFactory) {
    other = KELGeoFactory::CreateRoot(_Factory->GetScaleCategory());
    _Sketch->SetTargetFactory(other);
  }
  KELGeoFactory* root = _Geo->GetGeoFactory();
  const ModelState model = StateOf(_Model);
  const FactoryState implicit = StateOf(_Factory), main = StateOf(root);
  const FactoryState target = other ? StateOf(other->GetImplicitFactory()) : FactoryState{};
  const std::array<int, 8> shape = SketchShape(body);
  const int items = _Journal->GetNbItems();
  // Twice from the same state: the second run, with no diagnostic asked,
  // finds everything as the first left it.
  for (int asked = 1; asked >= 0; --asked) {
    SCOPED_TRACE(asked);
    KEL3DSkVertex* vertex = VertexAt(body, KELMathPoint(2, 2, 2));
    ASSERT_NE(vertex, nullptr);
    const double s = _Geo->GetModelSize();
    Move(vertex, c.MoveBy != 0.0 ? KELMathPoint(2 + c.MoveBy * s, 2, 2) : c.To);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    EXPECT_FALSE(body->Visualize(_Journal, 1, 0, 1, 1, asked ? &diagnostic : nullptr));
    EXPECT_EQ(diagnostic, asked ? c.Expected : KEL3DSkNotExported);

    EXPECT_EQ(StateOf(_Model), model);
    EXPECT_EQ(StateOf(_Factory), implicit);
    EXPECT_EQ(StateOf(root), main);
    if (other) {
      EXPECT_EQ(StateOf(other->GetImplicitFactory()), target);
    }
    EXPECT_EQ(_Journal->GetNbItems(), items);
    EXPECT_EQ(body->GetPYLBody(), model.Body);
    EXPECT_EQ(body->GetOldPYLObject(), nullptr);
    EXPECT_FALSE(body->GetPYLTopologyToBeExported());
    EXPECT_EQ(SketchShape(body), shape);
    EXPECT_NE(VertexAt(body, KELMathPoint(2, 2, 2)), nullptr);
    EXPECT_EQ(Check(), "");
    EXPECT_EQ(_Model->CheckUp(0), S_OK);
  }
  if (other) {
    KEL3DSkToolkit::DestroyContainer(_Sketch);
    _Sketch = nullptr;
    other->Release();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchBodyRefusedTest, ::testing::ValuesIn(KELRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) {
                           std::string name = i.param.Name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// A body imported in part: the isolated vertex of the box alone. Moved, it
// comes back in a new modeller body that keeps the box it was not given,
// whether the old domains are copied (isotopological) or rebuilt with the
// cells carried over; the partial lists then name the new vertex.
TEST_F(SketchBodyExportTest, PartialBodyKeepsWhatItWasNotGiven) {
  for (int rebuild = 0; rebuild <= 1; ++rebuild) {
    SCOPED_TRACE(rebuild);
    KEL3DSkToolkit::DestroyContainer(_Sketch);
    _Sketch = nullptr;
    _Model = AddModelBody([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
    MakeEmptySketch();
    KELBody* old = _Model->GetPYLBody();
    KELCell* isolated = IsolatedVertexOf(old);
    ASSERT_NE(isolated, nullptr);
    KELListPtrKELCell none, given;
    given.Append(isolated);
    KEL3DSkBody* body = _Sketch->Import(old, none, none, none, given);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->IsPartialImportExportActive());
    ASSERT_EQ(SketchShape(body), (std::array<int, 8>{1, 0, 0, 0, 1, 0, 0, 0}));
    body->SetNonIsotopologicalExportMode(static_cast<unsigned char>(rebuild));
    const std::map<KELCell*, short> oldOrientations = DomainOrientations(old);
    std::set<KELCell*> kept = CellSet(old);
    kept.erase(isolated);

    Move(body->GetVertices()[1], KELMathPoint(3, 4, 5));
    KEL3DSkExportDiagnostic diagnostic;
    EXPECT_TRUE(Visualize(body, diagnostic));
    EXPECT_EQ(diagnostic, KEL3DSkExported);
    EXPECT_EQ(Check(), "");
    KELBody* now = body->GetPYLBody();
    ASSERT_NE(now, old);
    KELCell* moved = body->GetVertices()[1]->GetPYLCell();
    std::set<KELCell*> cells = CellSet(now);
    EXPECT_EQ(cells.count(moved), 1u);
    cells.erase(moved);
    EXPECT_EQ(cells, kept);
    EXPECT_EQ(DomainCounts(now), (std::array<int, 4>{1, 0, 0, 1}));
    std::map<KELCell*, short> orientations = DomainOrientations(now);
    orientations.erase(moved);
    std::map<KELCell*, short> expected = oldOrientations;
    expected.erase(isolated);
    EXPECT_EQ(orientations, expected);
    EXPECT_NEAR(KELBodyMeasures::GetVolume(now), 1.0, 1e-9);
    KELListPtrKELCell partial;
    EXPECT_TRUE(body->GetPYLCellsForPartialImportExport(KEL3DSkVertexDimension, partial));
    ASSERT_EQ(partial.Size(), 1);
    EXPECT_EQ(partial[1], moved);
    EXPECT_EQ(_Model->GetPYLBody(), now);
    EXPECT_EQ(_Model->CheckUp(0), S_OK);
  }
}

// With only new objects exported no model body is looked up: the flagged
// vertex alone makes a new modeller body, mirrored by a new model body,
// and the model body of the old one stays on it.
TEST_F(SketchBodyExportTest, OnlyNewObjectsMakeANewModelBody) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  KELBody* old = _Model->GetPYLBody();
  const ModelState model = StateOf(_Model);
  Move(VertexAt(body, KELMathPoint(2, 2, 2)), KELMathPoint(3, 3, 3));
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  EXPECT_TRUE(body->Visualize(_Journal, 1, 1, 1, 1, &diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(CellCounts(now), (std::array<int, 4>{1, 0, 0, 0}));
  EXPECT_EQ(DomainCounts(now), (std::array<int, 4>{1, 0, 0, 0}));
  KELZEBBody* made = KELZEBGeoIntUtilities::FindZEBBody(_Geo, now, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, _Model);
  EXPECT_EQ(StateOf(_Model), model);
  EXPECT_TRUE(_Factory->Contains(old));
  EXPECT_EQ(Check(), "");
}

// What decides an export: the flags gathered from the cells, and whether
// the result would be empty.
TEST_F(SketchBodyExportTest, FlagsAndEmptinessDecideTheExport) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  body->PropagateExportFlags();
  EXPECT_FALSE(body->GetPYLTopologyToBeExported());
  EXPECT_FALSE(body->CheckIfExportedPYLBodyWillBeEmpty(1));
  KEL3DSkVertex* vertex = VertexAt(body, KELMathPoint(2, 2, 2));
  vertex->SetPYLVertexToBeExported(1, 0);
  body->PropagateExportFlags();
  EXPECT_TRUE(body->GetPYLTopologyToBeExported());
  // The flag only goes up from the cells, never down.
  vertex->SetPYLVertexToBeExported(0, 0);
  body->PropagateExportFlags();
  EXPECT_TRUE(body->GetPYLTopologyToBeExported());

  // A partial body emptied of what it was given: empty only when the old
  // body's other cells are not looked at.
  KEL3DSkToolkit::DestroyContainer(_Sketch);
  _Sketch = nullptr;
  MakeEmptySketch();
  KELBody* old = _Model->GetPYLBody();
  KELListPtrKELCell none, given;
  given.Append(IsolatedVertexOf(old));
  KEL3DSkBody* partial = _Sketch->Import(old, none, none, none, given);
  ASSERT_NE(partial, nullptr);
  partial->Remove(partial->GetVertices()[1], 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  partial->SetPYLTopologyToBeExported(1);
  EXPECT_TRUE(partial->CheckIfExportedPYLBodyWillBeEmpty(1));
  EXPECT_FALSE(partial->CheckIfExportedPYLBodyWillBeEmpty(0));
}

TEST_F(SketchBodyExportTest, CellsEnterTheBodyWithOneSideWordEach) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); });
  const int edges = body->GetEdges().Size();
  KELBody* pyl = _Model->GetPYLBody();
  std::vector<KELCell*> cells;
  pyl->GetAllCells(1, cells);
  {
    KELPYLnullCounter asserts;
    EXPECT_EQ(body->CreateCell(nullptr), nullptr);
    EXPECT_EQ(asserts.Count(), 1);
  }
  KEL3DSkEdge* made = body->CreateEdge(nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(body->GetEdges().Size(), edges + 1);
  EXPECT_EQ(body->GetEdges()[edges + 1], made);
  EXPECT_EQ(body->GetEdgeSide(edges + 1), KEL3DSkNoSide);
  EXPECT_EQ(made->GetCurrentBody(), body);
  // A modeller edge the body already mirrors gives its sketch edge.
  KEL3DSkCell* mirrored = _Sketch->Get3DSkCell(cells[0], body);
  EXPECT_EQ(body->CreateCell(cells[0]), mirrored);
  unsigned char done = body->ExportForHT(nullptr, nullptr);
  EXPECT_TRUE(done);
}

// Without the collision check a vertex may touch the box, but the body
// still has to pass the checker's other checks, which it does here.
TEST_F(SketchBodyExportTest, WithoutTheCollisionCheckAVertexMayTouchTheBox) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  KELBody* old = _Model->GetPYLBody();
  Move(VertexAt(body, KELMathPoint(2, 2, 2)), KELMathPoint(0.5, 0.5, 1.0));
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_TRUE(Visualize(body, diagnostic, 0));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_NE(body->GetPYLBody(), old);
  EXPECT_EQ(_Model->GetPYLBody(), body->GetPYLBody());
  EXPECT_EQ(CellCounts(body->GetPYLBody()), (std::array<int, 4>{9, 12, 6, 1}));
  EXPECT_EQ(Check(), "");
}

// Under the debug switch the visualisation names the bodies it works on:
// before the export the current one, after it the old and the new one.
TEST_F(SketchBodyExportTest, DebugTracesNameTheBodiesBeforeAndAfterTheExport) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); });
  KELBody* old = _Model->GetPYLBody();
  const std::string oldTag = std::to_string(old->GetPersistentTag());
  Move(VertexAt(body, KELMathPoint(2, 2, 2)), KELMathPoint(3, 3, 3));
  KELZEBSysSwitchGuard guard(KELZEBSwitch::Debug, 1);
  KELPYLOutputCapture capture;
  KEL3DSkExportDiagnostic diagnostic;
  ASSERT_TRUE(Visualize(body, diagnostic));
  const std::string text = capture.Text();
  const std::string newTag = std::to_string(body->GetPYLBody()->GetPersistentTag());
  // Before: the model body holds the current body, the sketch one use.
  EXPECT_NE(text.find(" KEL3DSKBody::Visualize KELZEBGeoIntUtilities::FindZEBBody CurTag = " + oldTag +
                      " UseCount= 2\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("FindZEBBody OldTag"), std::string::npos);
  EXPECT_NE(text.find(" KEL3DSKBody::Visualize Export(iExportOnlyNewObjects) OldTag = " + oldTag + " UseCount= 1\n"),
            std::string::npos);
  EXPECT_NE(text.find(" KEL3DSKBody::Visualize Export(iExportOnlyNewObjects) CurTag = " + newTag + " UseCount= 1\n"),
            std::string::npos);
}

// Under a constraint manager a face planes and cylinders cannot rebuild
// is left out of the direct export. Flagged while nothing around it moved,
// it comes back as its old modeller face; once a vertex of it moved without
// a displacement from the solver, the free drag that would carry it over has
// nothing to move and refuses: the export fails and everything is as before.
TEST_F(SketchBodyExportTest, FaceOnAFreeFormSurfaceComesBackOnlyWhenNothingMovedIt) {
  KEL3DSkBody* body = Import(MakeSaddle);
  ASSERT_NE(body, nullptr);
  KEL3DSkFace* face = body->GetFaces()[1];
  ASSERT_NE(face, nullptr);
  ASSERT_FALSE(body->IsCanonicalExportCandidate(face));
  // Only its presence is asked by the export.
  int manager = 0;
  _Sketch->SetConstraintManager(reinterpret_cast<KELZEBGeoConstraintManager*>(&manager));
  KELBody* old = _Model->GetPYLBody();
  KELCell* oldFace = face->GetPYLCell();

  face->SetPYLTopologyToBeExported(1);
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_TRUE(Visualize(body, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, old);
  EXPECT_EQ(face->GetPYLCell(), oldFace);
  EXPECT_EQ(CellCounts(now), (std::array<int, 4>{4, 4, 1, 0}));
  EXPECT_EQ(DomainCounts(now), (std::array<int, 4>{0, 0, 1, 0}));
  EXPECT_FALSE(body->GetNonIsotopologicalExportMode());
  EXPECT_EQ(Check(), "");

  const ModelState model = StateOf(_Model);
  const FactoryState factory = StateOf(_Factory);
  Move(VertexAt(body, KELMathPoint(1, 1, 1)), KELMathPoint(1, 1, 2));
  EXPECT_FALSE(Visualize(body, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExportFailed);
  EXPECT_EQ(StateOf(_Model), model);
  EXPECT_EQ(StateOf(_Factory), factory);
  EXPECT_EQ(body->GetPYLBody(), now);
  EXPECT_EQ(face->GetPYLCell(), oldFace);
  EXPECT_NE(VertexAt(body, KELMathPoint(1, 1, 1)), nullptr);
  EXPECT_EQ(Check(), "");
  _Sketch->SetConstraintManager(nullptr);
}

// A body emptied in the sketch would give an empty modeller body, which must
// not replace the model body's: a failed export, the model as it was.
TEST_F(SketchBodyExportTest, EmptiedBodyNeverReplacesTheModelBody) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  const ModelState model = StateOf(_Model);
  const FactoryState factory = StateOf(_Factory);
  const std::array<int, 8> shape = SketchShape(body);
  for (unsigned char collisions = 0; collisions <= 1; ++collisions) {
    SCOPED_TRACE(int(collisions));
    body->Remove(body->GetVolumes()[1], 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(body->CheckIfExportedPYLBodyWillBeEmpty(1));
    KEL3DSkExportDiagnostic diagnostic;
    EXPECT_FALSE(Visualize(body, diagnostic, collisions));
    EXPECT_EQ(diagnostic, KEL3DSkExportFailed);
    EXPECT_EQ(StateOf(_Model), model);
    EXPECT_EQ(StateOf(_Factory), factory);
    EXPECT_EQ(_Journal->GetNbItems(), 0);
    EXPECT_EQ(SketchShape(body), shape);
    EXPECT_EQ(Check(), "");
  }
}

// The top face of the box raised by h: its four vertices and its plane move,
// the bottom face with its edges and vertices stays. The new body is the box
// of height 1 + h; every moved cell has exactly one image of its dimension in
// the journal, and the model body follows onto the new cells.
TEST_F(SketchBodyExportTest, RaisedTopFaceGivesTheTallerBoxAndTheModelFollows) {
  const double h = 0.5;
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELBody* old = _Model->GetPYLBody();
  KEL3DSkFace* top = nullptr;
  KELListPtrKEL3DSkCell faces;
  body->GetAllCells(KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= faces.Size() && !top; ++i) {
    KEL3DSkFace* face = static_cast<KEL3DSkFace*>(faces[i]);
    KELListPtrKEL3DSkCell vertices;
    face->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    bool high = vertices.Size() == 4;
    for (int j = 1; j <= vertices.Size(); ++j) {
      KELMathPoint p;
      static_cast<KEL3DSkVertex*>(vertices[j])->EvaluateGeometry(p);
      high = high && std::abs(p.GetZ() - 1) < 1e-9;
    }
    if (high) top = face;
  }
  std::vector<KEL3DSkVertex*> raised;
  for (const KELMathPoint& p : {KELMathPoint(0, 0, 1), KELMathPoint(1, 0, 1), KELMathPoint(1, 1, 1), KELMathPoint(0, 1, 1)})
    raised.push_back(VertexAt(body, p));
  ASSERT_NE(top, nullptr);
  // The kept cells: those of the bottom face.
  std::set<KELCell*> kept;
  for (KELCell* cell : CellSet(old)) {
    std::vector<KELCell*> vertices;
    if (cell->GetDimension() == 0) {
      vertices.push_back(cell);
    } else {
      cell->GetBoundaryCells(0, vertices);
    }
    bool bottom = cell->GetDimension() < 3 && !vertices.empty();
    for (KELCell* v : vertices) {
      KELMathPoint p;
      static_cast<KELPoint*>(static_cast<KELVertex*>(v)->GetPoint())->GetMathPoint(p);
      bottom = bottom && std::abs(p.GetZ()) < 1e-9;
    }
    if (bottom) kept.insert(cell);
  }
  ASSERT_EQ(kept.size(), 9u);
  const std::set<KELCell*> oldCells = CellSet(old);
  // Held so that the journal can be asked about them afterwards.
  for (KELCell* cell : oldCells) KELZEBGeoIntUtilities::AddRefPYLGeometry(cell);

  KELMathPlane* plane = top->Get3DSkPlane()->GetMathPlane();
  *plane = KELMathPlane(KELMathPoint(0, 0, 1 + h), plane->GetFirstDirection(), plane->GetSecondDirection());
  top->Get3DSkPlane()->ReleasePYLObject();
  for (KEL3DSkVertex* v : raised) {
    KELMathPoint p;
    v->EvaluateGeometry(p);
    Move(v, KELMathPoint(p.GetX(), p.GetY(), 1 + h));
  }
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_TRUE(Visualize(body, diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(Check(), "");
  KELBody* now = body->GetPYLBody();
  ASSERT_NE(now, old);
  EXPECT_EQ(CellCounts(now), (std::array<int, 4>{8, 12, 6, 1}));
  EXPECT_EQ(DomainCounts(now), (std::array<int, 4>{0, 0, 0, 1}));
  EXPECT_NEAR(KELBodyMeasures::GetVolume(now), 1 + h, 1e-9);
  const std::set<KELCell*> cells = CellSet(now);
  for (KELCell* cell : kept) EXPECT_EQ(cells.count(cell), 1u);
  for (KELCell* cell : oldCells) {
    std::vector<KELIPYLObject*> lasts;
    ASSERT_EQ(_Journal->FindLasts(cell, lasts), 1);
    KELCell* image = static_cast<KELCell*>(lasts[0]);
    EXPECT_EQ(image->GetDimension(), cell->GetDimension());
    EXPECT_EQ(cells.count(image), 1u);
    EXPECT_EQ(image == cell, kept.count(cell) == 1);
  }
  EXPECT_EQ(_Model->GetPYLBody(), now);
  EXPECT_EQ(_Model->CheckUp(0), S_OK);
  for (KELZEBAtom* atom = _Model->GetFirstAtom(); atom; atom = _Model->GetNextAtom(atom)) {
    if (!atom->IsA(ZEBGeometryType)) continue;
    EXPECT_EQ(cells.count(static_cast<KELCell*>(static_cast<KELZEBGeometry*>(atom)->GetPYLGeometry())), 1u);
  }
  EXPECT_FALSE(_Factory->Contains(old));
  for (KELCell* cell : oldCells) KELZEBGeoIntUtilities::ReleasePYLGeometry(cell, 1);
}

// One corner of the box lifted alone leaves three faces off their planes:
// their export fails, with or without the collision check, and nothing of
// it stays.
TEST_F(SketchBodyExportTest, LiftedCornerAloneIsRefusedAndLeavesNothing) {
  KEL3DSkBody* body = Import([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELGeoFactory* root = _Geo->GetGeoFactory();
  const ModelState model = StateOf(_Model);
  const FactoryState implicit = StateOf(_Factory), main = StateOf(root);
  const std::array<int, 8> shape = SketchShape(body);
  for (unsigned char collisions = 0; collisions <= 1; ++collisions) {
    SCOPED_TRACE(int(collisions));
    Move(VertexAt(body, KELMathPoint(1, 1, 1)), KELMathPoint(1, 1, 1.5));
    KEL3DSkExportDiagnostic diagnostic;
    EXPECT_FALSE(Visualize(body, diagnostic, collisions));
    EXPECT_EQ(diagnostic, KEL3DSkExportFailed);
    EXPECT_EQ(StateOf(_Model), model);
    EXPECT_EQ(StateOf(_Factory), implicit);
    EXPECT_EQ(StateOf(root), main);
    EXPECT_EQ(_Journal->GetNbItems(), 0);
    EXPECT_EQ(body->GetPYLBody(), model.Body);
    EXPECT_EQ(SketchShape(body), shape);
    EXPECT_NE(VertexAt(body, KELMathPoint(1, 1, 1)), nullptr);
    EXPECT_EQ(Check(), "");
  }
}

// Moves the body's vertices that the test picks by a vector, flagged.
int MoveVerticesBy(KEL3DSkBody* iBody, const std::function<bool(const KELMathPoint&)>& iWhich,
                   const KELMathVector& iBy) {
  KELListPtrKEL3DSkCell vertices;
  iBody->GetAllCells(KEL3DSkVertexDimension, vertices);
  int moved = 0;
  for (int i = 1; i <= vertices.Size(); ++i) {
    auto* vertex = static_cast<KEL3DSkVertex*>(vertices[i]);
    KELMathPoint p;
    vertex->EvaluateGeometry(p);
    if (!iWhich(p)) continue;
    KELMathPoint to = p + iBy;
    vertex->SetPoint(to);
    vertex->SetPYLVertexToBeExported(1, 0);
    ++moved;
  }
  return moved;
}

int NbModelBodies(KELZEBGeoContainer* iContainer) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  return bodies.Size();
}

// Each edit moves vertices along the lines of their edges, so that the
// export extends those old lines in place before it is refused: the model
// writes the bytes it wrote before.
TEST_F(SketchBodyExportTest, ARefusedExportLeavesTheModelsBytes) {
  struct Case {
    const char* Name;
    KELBodyBuilder Build;
    std::function<bool(const KELMathPoint&)> Which;
    KELMathVector By;
    KEL3DSkExportDiagnostic Expected;
    // A move exported first, so that the refused one starts from curves an
    // export made (a kept line becomes an edge curve of its own).
    std::function<void(KEL3DSkBody*)> First = nullptr;
  };
  // The top face of the unit box dragged up by a half.
  auto raiseTop = [](KEL3DSkBody* iBody) {
    KELListPtrKEL3DSkCell faces;
    iBody->GetAllCells(KEL3DSkFaceDimension, faces);
    for (int i = 1; i <= faces.Size(); ++i) {
      KELMathPoint middle;
      KEL3DSkToolkit::GetMiddlePoint(faces[i], middle);
      if (middle.DistanceTo(KELMathPoint(0.5, 0.5, 1.0)) > 1e-9) continue;
      KELMathDirection up(0.0, 0.0, 1.0);
      ASSERT_TRUE(KEL3DSkToolkit::Drag(iBody, faces[i], up, 0.5, 0, nullptr, nullptr, 0));
      return;
    }
    FAIL() << "no top face";
  };
  const Case cases[] = {
      {"a corner lifted off its planes", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
       [](const KELMathPoint& p) { return p.DistanceTo(KELMathPoint(1, 1, 1)) < 1e-9; }, KELMathVector(0, 0, 0.5),
       KEL3DSkExportFailed},
      {"a block driven into another",
       [](KELGeoFactory* f) {
         KELBody* body = f->CreateBody();
         KELFixtures::AddBox(body, 0, 0, 0, 1);
         KELFixtures::AddBox(body, 2, 0, 0, 1);
         body->Completed();
         return body;
       },
       [](const KELMathPoint& p) { return p.GetX() > 0.5 && p.GetX() < 1.5; }, KELMathVector(1.5, 0, 0),
       KEL3DSkExportFailed},
      {"a free vertex driven onto the box", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); },
       [](const KELMathPoint& p) { return p.DistanceTo(KELMathPoint(2, 2, 2)) < 1e-9; },
       KELMathVector(-1.5, -1.5, -1.0), KEL3DSkCollisionFound},
      {"a corner of a raised top lifted off its planes", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
       [](const KELMathPoint& p) { return p.DistanceTo(KELMathPoint(1, 1, 1.5)) < 1e-9; }, KELMathVector(0, 0, 0.5),
       KEL3DSkExportFailed, raiseTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KELPYLOutputCapture quiet;
    KEL3DSkBody* body = Import(c.Build);
    ASSERT_NE(body, nullptr);
    if (c.First) {
      c.First(body);
      KEL3DSkExportDiagnostic first = KEL3DSkNotExported;
      body->Visualize(_Journal, 1, 0, 1, 1, &first);
      ASSERT_EQ(first, KEL3DSkExported);
      ASSERT_NE(KELFixtures::CellAt(_Model->GetPYLBody(), 0, {1.0, 1.0, 1.5}), nullptr) << "the top went up";
      body = _Sketch->Get3DSkBody(_Model->GetPYLBody());
      ASSERT_NE(body, nullptr);
    }
    const int items = _Journal->GetNbItems();
    const std::vector<unsigned char> before = KELContainerBytes(_Geo);
    ASSERT_GT(MoveVerticesBy(body, c.Which, c.By), 0);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    EXPECT_FALSE(body->Visualize(_Journal, 1, 0, 1, 1, &diagnostic));
    EXPECT_EQ(diagnostic, c.Expected);
    EXPECT_EQ(_Journal->GetNbItems(), items);
    EXPECT_TRUE(KELContainerBytes(_Geo) == before) << "the old body's geometry changed";
    EXPECT_EQ(Check(), "");
  }
}

// A segment reaching out of the model's box is refused as out of scale, and
// again on every export that follows: nothing reaches the model. Within
// the box it is exported.
TEST_F(SketchBodyExportTest, AnOutOfScaleBodyStaysRefusedOnEveryExport) {
  KELPYLOutputCapture quiet;
  MakeSketch();
  const double size = _Geo->GetModelSize();
  for (double far : {2.0 * size, 0.5 * size}) {
    SCOPED_TRACE(far);
    KEL3DSkBody* body = KEL3DSkToolkit::CreateBody(_Sketch);
    KEL3DSkCell* start = KEL3DSkToolkit::CreateVertex(body, 0.0, 0.0, 0.0);
    KEL3DSkCell* end = KEL3DSkToolkit::CreateVertex(body, 0.0, 0.0, far);
    ASSERT_NE(KEL3DSkToolkit::CreateEdge(body, start, end, nullptr), nullptr);
    const bool inScale = far <= size;
    for (int run = 1; run <= 3 && body; ++run) {
      SCOPED_TRACE(run);
      KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
      const unsigned char exported = KEL3DSkToolkit::Visualize(body, 0, nullptr, 1, 0, 0, &diagnostic);
      if (inScale) {
        EXPECT_EQ(diagnostic, KEL3DSkExported);
        EXPECT_EQ(NbModelBodies(_Geo), 1);
        break;
      }
      EXPECT_FALSE(exported);
      EXPECT_EQ(diagnostic, KEL3DSkOutOfScale);
      EXPECT_EQ(NbModelBodies(_Geo), 0) << "the segment reached the model";
      EXPECT_EQ(Check(), "");
    }
  }
}

// ---- the free drag that carries the deferred faces over ----

struct KELHandedToTheDrag {
  int Drags = 0;
  std::vector<KELCell*> Cells;
  std::vector<KELMathVector> Vectors;
  KELListPtrKELCell Sources, Images;
};
KELHandedToTheDrag gHanded;
void KELSpyOnTheDrag(KELFreeDrag* iDrag) {
  ++gHanded.Drags;
  const KELFreeDragExt* ext = iDrag->GetFreeDragExt();
  for (int i = 1; i <= ext->GetCells().Size(); ++i) gHanded.Cells.push_back(ext->GetCells()[i]);
  gHanded.Vectors = ext->GetVectors();
  ext->GetImagePairs(gHanded.Sources, gHanded.Images);
}

class SketchNonCanonicalExportTest : public SketchBodyExportTest {
 protected:
  void SetUp() override {
    SketchBodyExportTest::SetUp();
    gHanded = KELHandedToTheDrag();
    KEL3DSkBody::SetFreeDragSpy(&KELSpyOnTheDrag);
  }
  void TearDown() override {
    KEL3DSkBody::SetFreeDragSpy(nullptr);
    if (_Sketch) _Sketch->SetConstraintManager(nullptr);
    SketchBodyExportTest::TearDown();
  }
  // The saddle under a constraint manager (only its presence is asked).
  KEL3DSkBody* Saddle() {
    KEL3DSkBody* body = Import(MakeSaddle);
    _Sketch->SetConstraintManager(reinterpret_cast<KELZEBGeoConstraintManager*>(&_Manager));
    return body;
  }
  int _Manager = 0;
};

// Nothing deferred (no manager, or nothing moved): no free drag is made.
TEST_F(SketchNonCanonicalExportTest, WithoutADeferredFaceNoFreeDragIsMade) {
  KEL3DSkBody* body = Saddle();
  KEL3DSkExportDiagnostic diagnostic;
  body->GetFaces()[1]->SetPYLTopologyToBeExported(1);
  EXPECT_TRUE(Visualize(body, diagnostic));
  EXPECT_EQ(gHanded.Drags, 0) << "the unmoved face takes its old modeller face back";
  _Sketch->SetConstraintManager(nullptr);
  Move(VertexAt(body, KELMathPoint(1, 1, 1)), KELMathPoint(1, 1, 1.5));
  Visualize(body, diagnostic);
  EXPECT_EQ(gHanded.Drags, 0);
}

// The saddle alone: every edge is an inner edge, so nothing is fixed and no
// border reaches the drag; the corner the solver moved is the one cell
// dragged, by its displacement; the unmoved corners are paired with
// themselves, each once. The export ends with the saddle's corner moved.
TEST_F(SketchNonCanonicalExportTest, AnInnerVertexMovedByTheSolverIsDraggedByItsDisplacement) {
  KEL3DSkBody* body = Saddle();
  KEL3DSkVertex* corner = VertexAt(body, KELMathPoint(1, 1, 1));
  ASSERT_NE(corner, nullptr);
  KELCell* oldCorner = corner->GetPYLCell();
  Move(corner, KELMathPoint(1, 1, 1.5));
  auto* point = dynamic_cast<KEL3DSkVORPoint*>(corner->GetVORGeometry());
  ASSERT_NE(point, nullptr);
  const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double shift[3] = {0, 0, 0.5};
  point->ApplyTransformation(identity, shift);
  KEL3DSkExportDiagnostic diagnostic;
  const unsigned char exported = Visualize(body, diagnostic);
  ASSERT_EQ(gHanded.Drags, 1);
  ASSERT_EQ(gHanded.Cells.size(), 1u);
  EXPECT_EQ(gHanded.Cells[0], oldCorner);
  ASSERT_EQ(gHanded.Vectors.size(), 1u);
  EXPECT_EQ(gHanded.Vectors[0].GetX(), 0.0);
  EXPECT_EQ(gHanded.Vectors[0].GetY(), 0.0);
  EXPECT_NEAR(gHanded.Vectors[0].GetZ(), 0.5, 1e-12);
  // Each source once (inner edges carry a mark of their own).
  for (int i = 1; i <= gHanded.Sources.Size(); ++i) {
    EXPECT_EQ(gHanded.Sources.Locate(gHanded.Sources[i], 1), i);
    EXPECT_NE(gHanded.Sources[i], oldCorner) << "the moved corner is dragged, not paired";
  }
  EXPECT_TRUE(exported);
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  if (exported) {
    EXPECT_NE(VertexAt(body, KELMathPoint(1, 1, 1.5)), nullptr);
    EXPECT_EQ(CellCounts(body->GetPYLBody()), (std::array<int, 4>{4, 4, 1, 0}));
    EXPECT_EQ(Check(), "");
  }
}

// A displacement that collapses an edge of the saddle: the free drag
// refuses, so the export fails (never taking a null body) and the model,
// its bytes and the sketch body's modeller body are as they were.
TEST_F(SketchNonCanonicalExportTest, AFreeDragThatRefusesFailsTheExportAndKeepsTheModel) {
  KEL3DSkBody* body = Saddle();
  KEL3DSkVertex* corner = VertexAt(body, KELMathPoint(1, 1, 1));
  Move(corner, KELMathPoint(1, 1, 1.5));
  auto* point = dynamic_cast<KEL3DSkVORPoint*>(corner->GetVORGeometry());
  ASSERT_NE(point, nullptr);
  const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double onto[3] = {-1, 0, -1};  // the corner onto (0, 1, 0)
  point->ApplyTransformation(identity, onto);
  KELBody* old = body->GetPYLBody();
  const ModelState model = StateOf(_Model);
  const std::vector<unsigned char> bytes = KELContainerBytes(_Geo);
  KEL3DSkExportDiagnostic diagnostic;
  EXPECT_FALSE(Visualize(body, diagnostic));
  EXPECT_EQ(gHanded.Drags, 1);
  ASSERT_EQ(gHanded.Vectors.size(), 1u);
  EXPECT_NEAR(gHanded.Vectors[0].GetX(), -1.0, 1e-12);
  EXPECT_EQ(diagnostic, KEL3DSkExportFailed);
  EXPECT_EQ(body->GetPYLBody(), old);
  EXPECT_EQ(StateOf(_Model), model);
  EXPECT_EQ(KELContainerBytes(_Geo), bytes);
  EXPECT_EQ(Check(), "");
}

}  // namespace
