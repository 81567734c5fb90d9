// Bodies mapping: a body maps onto a copy of itself, moved as a whole with
// it, within the tolerance; not onto a body moved apart, turned inside out
// or of other cells.
#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>

#include <cmath>
#include <memory>
#include <string>

#include "KELBodiesMapping.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLnull.h"
#include "KELTransfoManager.h"
#include "KELVolume.h"

namespace {
struct OperatorRemove {
  // Operators are ended through Remove and not delete. The unique_ptr does not call this on null,
  // so a refused creation needs no special care.
  void operator()(KELGeometricOperator* o) const { o->Remove(); }
};
using Mapping = std::unique_ptr<KELBodiesMapping, OperatorRemove>;

class BodiesMappingTest : public KELOperatorsTest {
 protected:
  // Works in copy mode, so the body passed in stays where it was. The image can be read only after
  // Run, and it is null if it is not a body.
  KELBody* Moved(KELBody* iBody, const KELMathTransformation& iMotion) {
    KELTransfoManager manager(iMotion, _Factory, KELTransfoManagerCopy, static_cast<KELSoftwareConfiguration*>(nullptr));
    EXPECT_TRUE(manager.Add(iBody));
    EXPECT_EQ(manager.Run(), 0);
    return dynamic_cast<KELBody*>(manager.ReadImage(iBody));
  }
  KELBody* FromShape(const TopoDS_Shape& iShape) {
    KELOcctCellMap map;
    KELBody* body = KELOcctBridge::ToBody(iShape, _Factory, nullptr, map);
    body->Completed();
    return body;
  }
  int Map(KELBody* iFirst, KELBody* iSecond) {
    Mapping mapping(CreateBodiesMapping(iFirst, iSecond, nullptr));
    EXPECT_NE(mapping, nullptr);
    mapping->SetTolerance(_Factory->GetResolution());
    // Zero from Run says that the comparison was carried out, not that the bodies match. The match
    // is in GetResult: 0 when they map, 1 when they do not.
    EXPECT_EQ(mapping->Run(), 0);
    return mapping->GetResult();
  }
};

TEST_F(BodiesMappingTest, SameBodiesMapAndOthersDoNot) {
  const double tolerance = _Factory->GetResolution();
  // The factor 0.3 leaves room for the motion applied later, which scales by 2: the offset grows
  // to 0.6 of the tolerance and must still map. The other offset grows from 10 to 20 times and
  // must still fail.
  const KELMathTransformation near(KELMathVector(0.3 * tolerance, 0, 0));
  const KELMathTransformation apart(KELMathVector(10.0 * tolerance, 0, 0));
  // A quarter turn about z, with no translation. The turned cylinder fills the same space, but its
  // seam edge has moved, so its cells no longer coincide and the expected result is 1.
  const KELMathTransformation turn(KELMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), KELMathVector());
  struct Case {
    const char* Name;
    KELBody* First;
    KELBody* Second;
    int Result;
  };
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  KELBody* sphere = FromShape(BRepPrimAPI_MakeSphere(1.0).Shape());
  KELBody* cylinder = FromShape(BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape());
  KELBody* insideOut = KELFixtures::MakeUnitBox(_Factory, false);
  std::vector<KELCell*> volumes;
  insideOut->GetAllCells(3, volumes);
  // The box is completed only after its shell is inverted. Its geometry equals that of the plain
  // box, so orientation alone has to make the mapping fail.
  static_cast<KELVolume*>(volumes[0])->GetShell(1)->Invert();
  insideOut->Completed();
  const Case cases[] = {
      {"box onto its twin", box, KELFixtures::MakeUnitBox(_Factory), 0},
      {"box onto itself", box, box, 0},
      {"box within the tolerance", box, Moved(box, near), 0},
      {"box moved apart", box, Moved(box, apart), 1},
      {"box turned inside out", box, insideOut, 1},
      {"box onto a plate", box, KELFixtures::MakePlateWithHole(_Factory), 1},
      {"sphere onto its copy", sphere, Moved(sphere, KELMathTransformation()), 0},
      {"sphere onto a larger one", sphere, Moved(sphere, KELMathTransformation(KELMathPoint(), 1.01)), 1},
      {"cylinder turned about its axis", cylinder, Moved(cylinder, turn), 1},
  };
  // Each pair as given, and both moved by one motion.
  const double c = std::cos(0.4), s = std::sin(0.4);
  const KELMathTransformation motion =
      KELMathTransformation(KELMathPoint(1, 1, 1), 2.0) *
      KELMathTransformation(KELMath3x3Matrix(c, 0, s, 0, 1, 0, -s, 0, c), KELMathVector(3, -1, 2));
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.Name);
    // Stops before Map is given a null body, such as a failed image from Moved.
    ASSERT_TRUE(cs.First && cs.Second);
    EXPECT_EQ(Map(cs.First, cs.Second), cs.Result);
    if (cs.First != cs.Second) {
      EXPECT_EQ(Map(Moved(cs.First, motion), Moved(cs.Second, motion)), cs.Result) << "moved";
    }
  }
  // Here the cells are checked and not just the verdict. Run has to come first, since it finds the
  // images.
  Mapping mapping(CreateBodiesMapping(box, box, nullptr));
  mapping->Run();
  std::vector<KELCell*> cells;
  box->GetAllCells(-1, cells);
  for (KELCell* cell : cells) EXPECT_EQ(mapping->GetImage(cell), cell) << "a body maps onto itself cell by cell";

  KELPYLnullCounter asserts;
  EXPECT_EQ(CreateBodiesMapping(nullptr, box, nullptr), nullptr);
  EXPECT_EQ(CreateBodiesMapping(box, nullptr, nullptr), nullptr);
  const int option = 1;
  EXPECT_EQ(CreateBodiesMapping(box, box, &option), nullptr);
  // A null first body, a null second body and an option that is not null are each refused with a
  // null result and one report, three in all.
  EXPECT_EQ(asserts.Count(), 3);
}
}  // namespace
