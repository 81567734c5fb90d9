// A box stretched by a drag: the new straight edges keep exact p-lines on
// the planes they bound (no fitted curves), so the body's measures are
// exact.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "KEL3DSkCell.h"
#include "KEL3DSkImportFixture.h"
#include "KELBodyMeasures.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathDirection.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELPoint.h"
#include "KELSurface.h"

namespace {

KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint p;
  static_cast<const KELPoint*>(iVertex->GetPoint())->GetMathPoint(p);
  return p;
}

// Whether a point is a corner of the box [0, size].
bool IsCorner(const KELMathPoint& iPoint, const std::array<double, 3>& iSize) {
  const double c[3] = {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()};
  for (int k = 0; k < 3; ++k)
    if (std::fabs(c[k]) > 1e-12 && std::fabs(c[k] - iSize[k]) > 1e-12) return false;
  return true;
}

struct StretchCase {
  std::string Name;
  std::array<double, 3> FaceCentre;
  KELMathDirection Along;
  double Distance;
  std::array<double, 3> Size;  // of the stretched box
};

using SketchDragPLineTest = SketchImportTest;

// The unit box with one face pulled out: every p-curve its faces keep is a
// p-line running from one end of its edge to the other at a constant speed.
TEST_F(SketchDragPLineTest, AStretchedBoxKeepsExactPLinesOnItsPlanes) {
  const std::vector<StretchCase> cases = {
      {"top up by 10", {0.5, 0.5, 1.0}, KELMathDirection(0, 0, 1), 10.0, {1.0, 1.0, 11.0}},
      {"side out by 2", {1.0, 0.5, 0.5}, KELMathDirection(1, 0, 0), 2.0, {3.0, 1.0, 1.0}},
  };
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    _Sketch = nullptr;
    KELZEBBody* model = AddModelBody([](KELGeoFactory* f) {
      KELBody* body = f->CreateBody(1, "Unknown");
      KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 1.0);
      body->Completed(true, "", 0);
      return body;
    });
    MakeSketch();
    KEL3DSkBody* body = _Sketch->Get3DSkBody(model->GetPYLBody());
    KEL3DSkCell* face = _Sketch->Get3DSkCell(ModelCellAt(model, 2, c.FaceCentre));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(face, nullptr);
    KELMathDirection along = c.Along;
    KEL3DSkCell* dragged = nullptr;
    ASSERT_TRUE(KEL3DSkToolkit::Drag(body, face, along, c.Distance, 0, &dragged, nullptr, 0));

    KELBody* result = model->GetPYLBody();
    EXPECT_NEAR(KELBodyMeasures::GetVolume(result), c.Size[0] * c.Size[1] * c.Size[2], 1e-12);
    std::vector<KELCell*> faces, edges;
    result->GetAllCells(2, faces);
    result->GetAllCells(1, edges);
    ASSERT_EQ(faces.size(), 6u);
    ASSERT_EQ(edges.size(), 12u);
    int stretchedPLines = 0;
    for (KELCell* cell : edges) {
      auto* edge = static_cast<KELEdge*>(cell);
      const KELMathPoint a = PointOf(edge->GetStartVertex()), b = PointOf(edge->GetEndVertex());
      ASSERT_TRUE(IsCorner(a, c.Size) && IsCorner(b, c.Size));
      const bool stretched = std::fabs(a.DistanceTo(b) - 1.0) > 1e-9;
      for (KELCell* f : faces) {
        auto* onFace = static_cast<KELFace*>(f);
        if (!onFace->GetEdgeSide(edge)) continue;
        KELGeometry* pcurve = edge->GetPCurve(onFace);
        if (!pcurve) continue;
        ASSERT_TRUE(pcurve->IsATypeOf(KELPYLTypeCode::PLine)) << "a p-curve of type " << pcurve->GetTypeCode();
        auto* pline = static_cast<KELPLine*>(pcurve);
        EXPECT_EQ(static_cast<KELGeometry*>(pline->GetSurface()), onFace->GetSurface());
        stretchedPLines += stretched;
        // The p-line's parameter is a length along the edge, one way or the
        // other: its point at a fraction is the edge's at that fraction.
        const KELCrvLimits limits = pline->GetLimits();
        const double low = limits.GetLowValue(), high = limits.GetHighValue();
        EXPECT_NEAR(high - low, a.DistanceTo(b), 1e-12);
        const bool forward = pline->EvalPoint(low).DistanceTo(a) <= 1e-12;
        const KELMathPoint from = forward ? a : b, to = forward ? b : a;
        for (double fraction : {0.0, 0.2, 0.5, 0.75, 1.0}) {
          const KELMathPoint expected = from + fraction * (to - from);
          EXPECT_LE(pline->EvalPoint(low + fraction * (high - low)).DistanceTo(expected), 1e-12)
              << "at fraction " << fraction;
        }
      }
    }
    // The four stretched edges on both their faces at least.
    EXPECT_GE(stretchedPLines, 8);
    EXPECT_EQ(model->CheckUp(0), S_OK);
    EXPECT_EQ(Check(), "");
  }
}

}  // namespace
