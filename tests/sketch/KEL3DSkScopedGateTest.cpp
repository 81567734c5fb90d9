// The checks of an exported body look at what the edit changed only when
// the body it started from passed them: two models built alike, one whose
// body keeps that it passed and one that forgot it, take the same edit and
// must end alike (verdict, diagnostic, cells, atoms, journal, saved bytes),
// whether the edit is sound or must be refused.
#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KEL3DSkImportFixture.h"
#include "KEL3DSkVertex.h"
#include "KELContainerBytes.h"
#include "KELMathDirection.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELZEBBody.h"

namespace {
using Point = std::array<double, 3>;

using Moves = std::vector<std::pair<Point, Point>>;  // vertex from, to

struct GateCase {
  const char* Name;
  KELBodyBuilder Build;
  Point Primed;  // a vertex flagged in place first: the body then passed the checks
  Moves Edit;
  bool Exported;  // the edit's verdict, from its geometry
  // Or, when By is not 0, a drag of the face about this centre along z.
  Point Dragged = {0, 0, 0};
  double By = 0.0;
};

const GateCase KELGateCases[] = {
    // Sound edits.
    {"split square, corner along its edges' plane", [](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); },
     {0, 0, 0}, {{{2, 0, 0}, {2.5, 0, 0}}}, true},
    {"strip, far corner outwards", [](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 3); },
     {0, 0, 0}, {{{3, 1, 0}, {3.5, 1.5, 0}}}, true},
    {"box, isolated vertex", [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); },
     {0, 0, 0}, {{{2, 2, 2}, {3, 2, 2}}}, true},
    {"plate, hole corner inside the plate", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); },
     {0, 0, 0}, {{{2, 2, 0}, {2.25, 2.25, 0}}}, true},
    // Edits the checks of the changed cells must refuse.
    {"split square, corner lifted off the plane", [](KELGeoFactory* f) { return KELFixtures::MakeSplitSquare(f); },
     {0, 0, 0}, {{{2, 0, 0}, {2, 0, 0.5}}}, false},
    {"box, corner lifted off three planes", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
     {0, 0, 0}, {{{1, 1, 1}, {1, 1, 1.5}}}, false},
    {"plate, hole corner across the outer loop", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); },
     {0, 0, 0}, {{{2, 2, 0}, {3.5, 3.5, 0}}}, false},
    {"box, top pushed through the bottom", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
     {0, 0, 0},
     {{{0, 0, 1}, {0, 0, -1}}, {{1, 0, 1}, {1, 0, -1}}, {{1, 1, 1}, {1, 1, -1}}, {{0, 1, 1}, {0, 1, -1}}},
     false},
    {"box, top dragged up", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }, {0, 0, 0}, {}, true,
     {0.5, 0.5, 1}, 0.5},
    // Only the checks of the volume and the faces the drag moved see this one.
    {"box, top dragged through the bottom", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
     {0, 0, 0}, {}, false, {0.5, 0.5, 1}, -2.0},
    {"strip, middle corner over its neighbour", [](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 3); },
     {0, 0, 0}, {{{1, 1, 0}, {2.5, 1, 0}}}, false},
};

// One model and what an export left of it.
struct World {
  KELZEBGeoContainer* Geo = KELZEBGeoContainer::CreateContainer(nullptr);
  KELSoftwareConfiguration* Configuration = new KELSoftwareConfiguration();
  KELZEBBody* Model = nullptr;

  explicit World(const KELBodyBuilder& iBuild) {
    Model = KELZEBGeoUtilities::CreateZEBBody(Geo, iBuild(Geo->GetGeoFactory()->GetImplicitFactory()), nullptr,
                                              nullptr, nullptr);
  }
  ~World() {
    Configuration->Release();
    Geo->Release();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  struct Result {
    unsigned char Exported = 0;
    KEL3DSkExportDiagnostic Diagnostic = KEL3DSkNotExported;
    std::string Journal;
  };
  // A sketch on the model, the vertices moved and exported under a journal
  // of its own (the model following), the sketch dropped.
  Result Move(const Moves& iMoves, const Point& iDragged = {0, 0, 0}, double iBy = 0.0) {
    Result result;
    KELListPtrKELZEBBody bodies;
    bodies.Append(Model);
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(Geo, Geo->GetGeoFactory(), nullptr, nullptr, nullptr,
                                                               nullptr, &bodies, nullptr, 1);
    EXPECT_NE(sketch, nullptr);
    if (!sketch) return result;
    KEL3DSkBody* body = sketch->Get3DSkBody(Model->GetPYLBody());
    KELListPtrKEL3DSkCell vertices;
    if (body) body->GetAllCells(KEL3DSkVertexDimension, vertices);
    std::vector<KEL3DSkVertex*> moved;
    for (const auto& [from, to] : iMoves) {
      KEL3DSkVertex* vertex = nullptr;
      for (int i = 1; i <= vertices.Size() && !vertex; ++i) {
        KELMathPoint p;
        static_cast<KEL3DSkVertex*>(vertices[i])->EvaluateGeometry(p);
        if (p.DistanceTo(KELMathPoint(from[0], from[1], from[2])) < 1e-9) vertex = static_cast<KEL3DSkVertex*>(vertices[i]);
      }
      EXPECT_NE(vertex, nullptr);
      moved.push_back(vertex);
    }
    for (size_t k = 0; k < moved.size(); ++k) {
      if (!moved[k]) continue;
      KELMathPoint to(iMoves[k].second[0], iMoves[k].second[1], iMoves[k].second[2]);
      moved[k]->SetPoint(to);
      moved[k]->SetPYLVertexToBeExported(1, 1);
    }
    if (body && iBy != 0.0) {
      KELCell* face = KELFixtures::CellAt(Model->GetPYLBody(), 2, iDragged);
      KEL3DSkCell* cell = face ? sketch->Get3DSkCell(face) : nullptr;
      EXPECT_NE(cell, nullptr);
      KELMathDirection up(0, 0, 1);
      KELPYLOutputCapture quiet;
      if (cell) result.Exported = KEL3DSkToolkit::Drag(body, cell, up, iBy, 0, nullptr, nullptr, 0);
    } else if (body && !moved.empty()) {
      KELPYLJournalList journal(Configuration, nullptr);
      KELPYLOutputCapture quiet;
      result.Exported = body->Visualize(&journal, 1, 0, 0, 1, &result.Diagnostic);
      std::ostringstream text;
      journal.Dump(text);
      result.Journal = text.str();
    }
    KEL3DSkToolkit::DestroyContainer(sketch);
    return result;
  }
  std::array<int, 4> Cells() const {
    KELBody* body = Model->GetPYLBody();
    return {body->GetNbCells(0), body->GetNbCells(1), body->GetNbCells(2), body->GetNbCells(3)};
  }
};

TEST(SketchScopedGateTest, AnEditEndsAsTheWholeBodyCheckEndsIt) {
  for (const GateCase& c : KELGateCases) {
    SCOPED_TRACE(c.Name);
    World scoped(c.Build), whole(c.Build);
    ASSERT_FALSE(scoped.Model->GetPYLBody()->HasPassedChecks()) << "a body no export checked";
    for (World* world : {&scoped, &whole}) {
      const World::Result primed = world->Move({{c.Primed, c.Primed}});
      ASSERT_TRUE(primed.Exported);
      ASSERT_TRUE(world->Model->GetPYLBody()->HasPassedChecks());
    }
    whole.Model->GetPYLBody()->ForgetPassedChecks();
    const KELBody* before = scoped.Model->GetPYLBody();
    const World::Result a = scoped.Move(c.Edit, c.Dragged, c.By), b = whole.Move(c.Edit, c.Dragged, c.By);
    EXPECT_EQ(a.Exported != 0, c.Exported);
    EXPECT_EQ(a.Exported, b.Exported);
    EXPECT_EQ(a.Diagnostic, b.Diagnostic);
    EXPECT_EQ(a.Journal, b.Journal);
    EXPECT_EQ(scoped.Cells(), whole.Cells());
    EXPECT_EQ(scoped.Model->GetNbAtoms(), whole.Model->GetNbAtoms());
    EXPECT_EQ(KELContainerBytes(scoped.Geo), KELContainerBytes(whole.Geo));
    EXPECT_EQ(scoped.Model->GetPYLBody() != before, c.Exported);
    // A new body the checks passed, whichever way, keeps it; a refused edit
    // leaves the old one as it was.
    EXPECT_TRUE(scoped.Model->GetPYLBody()->HasPassedChecks());
    EXPECT_EQ(whole.Model->GetPYLBody()->HasPassedChecks(), c.Exported);
    EXPECT_EQ(scoped.Model->CheckUp(0), S_OK);
    EXPECT_EQ(KELBodyFaults(scoped.Geo->GetGeoFactory()->GetImplicitFactory(), scoped.Model->GetPYLBody()), "");
  }
}

}  // namespace
