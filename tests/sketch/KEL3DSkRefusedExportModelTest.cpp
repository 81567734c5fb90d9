// What a refused export leaves: the model's bytes as before, whatever the
// export had done to the previous modeller body's geometry; and a body
// refused as out of scale stays refused however often it is exported.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkImportFixture.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"

namespace {

class RefusedExportModelTest : public SketchImportTest {
 protected:
  void SetUp() override {
    SketchImportTest::SetUp();
    _Configuration = new KELSoftwareConfiguration();
    _Journal = new KELPYLJournalList(_Configuration, nullptr);
  }
  void TearDown() override {
    delete _Journal;
    _Configuration->Release();
    SketchImportTest::TearDown();
  }
  int NbModelBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Geo, bodies, nullptr);
    return bodies.Size();
  }
  // Moves the body's vertices that the test picks by a vector, flagged.
  static int MoveVertices(KEL3DSkBody* iBody, const std::function<bool(const KELMathPoint&)>& iWhich,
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
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELPYLJournalList* _Journal = nullptr;
};

// Each edit moves vertices along the lines of their edges, so that the
// export extends those old lines in place before it is refused: the model
// writes the bytes it wrote before.
TEST_F(RefusedExportModelTest, ARefusedExportLeavesTheModelsBytes) {
  struct Case {
    const char* Name;
    KELBodyBuilder Build;
    std::function<bool(const KELMathPoint&)> Which;
    KELMathVector By;
    KEL3DSkExportDiagnostic Expected;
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    KELPYLOutputCapture quiet;
    KEL3DSkBody* body = ImportOne(c.Build);
    ASSERT_NE(body, nullptr);
    const std::vector<unsigned char> before = KELContainerBytes(_Geo);
    ASSERT_GT(MoveVertices(body, c.Which, c.By), 0);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    EXPECT_FALSE(body->Visualize(_Journal, 1, 0, 1, 1, &diagnostic));
    EXPECT_EQ(diagnostic, c.Expected);
    EXPECT_EQ(_Journal->GetNbItems(), 0);
    EXPECT_TRUE(KELContainerBytes(_Geo) == before) << "the old body's geometry changed";
    EXPECT_EQ(Check(), "");
  }
}

// A segment reaching out of the model's box is refused as out of scale, and
// again on every export that follows: nothing reaches the model. Within
// the box it is exported.
TEST_F(RefusedExportModelTest, AnOutOfScaleBodyStaysRefusedOnEveryExport) {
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
        EXPECT_EQ(NbModelBodies(), 1);
        break;
      }
      EXPECT_FALSE(exported);
      EXPECT_EQ(diagnostic, KEL3DSkOutOfScale);
      EXPECT_EQ(NbModelBodies(), 0) << "the segment reached the model";
      EXPECT_EQ(Check(), "");
    }
  }
}

}  // namespace
