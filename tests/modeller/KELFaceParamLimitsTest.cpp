/*
 * Checks the parameter box a face reports against one computed here from its boundary, for several
 * fixture bodies. Each body is built in a factory that lives for one test, then used as built and
 * again as a turned and moved copy. For each face a helper walks the loops, samples the edges in
 * the surface's parameters and grows a box. The test then asks the face for its own box and
 * compares the four sides exactly, so a difference in the last bit fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPCurve.h"
#include "KELPlane.h"
#include "KELSurLimits.h"
#include "KELTolerance.h"
#include "KELTransfoManager.h"

namespace {
class FaceParamLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Factory = PYLCreateRootContainer(nullptr, KELGeoFactory::ClassName(), KELToleranceDefaultCategory);
    ASSERT_NE(_Factory, nullptr);
  }
  void TearDown() override { _Factory->Release(); }
  KELGeoFactory* _Factory = nullptr;
};

// The box of every boundary curve sampled 17 times, as the general walk takes it.
bool SampledBox(const KELFace* iFace, double oBox[4]) {
  // Null for a surface that is not a plane. An edge without a p-curve then adds no points, since
  // only a plane offers the projection used below.
  const auto* plane = dynamic_cast<const KELPlane*>(iFace->GetSurface());
  bool any = false;
  auto add = [&](double u, double v) {
    // The first point sets both corners, so the box never mixes in what the caller left in oBox.
    // With no point at all, oBox stays untouched and the result is false.
    if (!any) oBox[0] = oBox[2] = u, oBox[1] = oBox[3] = v, any = true;
    oBox[0] = std::min(oBox[0], u), oBox[1] = std::min(oBox[1], v);
    oBox[2] = std::max(oBox[2], u), oBox[3] = std::max(oBox[3], v);
  };
  for (int l = 1; l <= iFace->GetNbLoops(); ++l) {
    short kind = 0;
    const KELDomain* loop = iFace->GetLoop(l, &kind);
    if (kind == KELLoopLying) continue;
    for (int c = 1; c <= loop->GetNbCells(); ++c) {
      short side = 0;
      const auto* edge = dynamic_cast<const KELEdge*>(loop->GetCell(c, &side));
      // The side reported by the loop selects the p-curve, since one edge can have a different one
      // for each side of the same face.
      const auto* pcurve = edge ? dynamic_cast<const KELPCurve*>(edge->GetPCurve(iFace, side)) : nullptr;
      const auto* curve = edge ? dynamic_cast<const KELCurve*>(edge->GetCurve()) : nullptr;
      for (int k = 0; k <= 16; ++k) {
        if (pcurve) {
          // Limits 0 and 8 give 0, 0.5, 1 and so on up to 8. The result is compared to the bit, so
          // even the order of these operations matters.
          const double low = pcurve->GetLimits().GetLowValue(), high = pcurve->GetLimits().GetHighValue();
          KELSurParam p;
          if (pcurve->EvalOnSurface(KELCrvParam(low + (high - low) * k / 16, const_cast<KELPCurve*>(pcurve)), p))
            add(p.GetU(), p.GetV());
        } else if (plane && curve) {
          double u = 0.0, v = 0.0;
          plane->GetMathPlane().Project(
              curve->EvalPoint(edge->GetStartParam() + (edge->GetEndParam() - edge->GetStartParam()) * k / 16), &u, &v);
          add(u, v);
        }
      }
    }
  }
  return any;
}

// A face's parameter box is the sampled walk's to the bit, p-lines (taken at
// their ends only) or not, straight on the axes or turned.
TEST_F(FaceParamLimitsTest, BoxIsTheSampledWalks) {
  struct Case {
    const char* Name;
    KELBody* (*Make)(KELGeoFactory*, bool);
  };
  const Case cases[] = {
      {"unit box", KELFixtures::MakeUnitBox},
      {"plate with a hole", KELFixtures::MakePlateWithHole},
      {"plate with a corner hole", KELFixtures::MakePlateWithCornerHole},
      {"fillet box", [](KELGeoFactory* f, bool c) { return KELFixtures::MakeFilletBox(f, 0.5, c); }},
      {"solid cylinder", KELFixtures::MakeSolidCylinder},
      {"cylinder flank", KELFixtures::MakeCylinderFlank},
  };
  const double c = std::cos(0.5), s = std::sin(0.5);
  // Turns by 0.5 radian about z, so straight edges no longer follow the model's x and y axes.
  const KELMathTransformation turn(KELMath3x3Matrix(c, -s, 0, s, c, 0, 0, 0, 1), KELMathVector(1, 2, -3));
  const KELMathTransformation moved = KELMathTransformation(KELMathPoint(), 2.0) * turn;
  for (const Case& cs : cases) {
    for (const bool inFrame : {false, true}) {
      SCOPED_TRACE(std::string(cs.Name) + (inFrame ? " moved" : ""));
      KELBody* body = cs.Make(_Factory, true);
      if (inFrame) {
        KELTransfoManager manager(moved, _Factory, KELTransfoManagerCopy,
                                  static_cast<KELSoftwareConfiguration*>(nullptr));
        ASSERT_TRUE(manager.Add(body));
        ASSERT_EQ(manager.Run(), 0);
        // From here on the faces come from the copy, not from the body that was built.
        body = dynamic_cast<KELBody*>(manager.ReadImage(body));
        ASSERT_NE(body, nullptr);
      }
      std::vector<KELCell*> faces;
      body->GetAllCells(2, faces);
      for (KELCell* cell : faces) {
        const auto* face = static_cast<KELFace*>(cell);
        double expected[4] = {0, 0, 0, 0};
        KELSurLimits box;
        const bool sampled = SampledBox(face, expected);
        ASSERT_TRUE(face->GetParamLimits(box));
        // The call above must succeed even for a face that gave no samples; only the comparison is
        // skipped, as expected then holds just its zeros.
        if (!sampled) continue;
        EXPECT_EQ(box.GetULow(), expected[0]);
        EXPECT_EQ(box.GetVLow(), expected[1]);
        EXPECT_EQ(box.GetUHigh(), expected[2]);
        EXPECT_EQ(box.GetVHigh(), expected[3]);
      }
    }
  }
}
}  // namespace
