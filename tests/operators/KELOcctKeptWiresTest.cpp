// The kept face borders of the body-to-body distance: a border asked again
// is answered by its kept wire, and a border that reads otherwise (edited in
// place, or a new one where an old one was) is bridged anew; every answer
// against its closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELDistanceBodyBodyLight.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELOcctKeptWires.h"
#include "KELOperatorsTestSupport.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"

namespace {
constexpr double KELNear = 1e-9;

class OcctKeptWiresTest : public KELOperatorsTest {
 protected:
  void SetUp() override {
    KELOperatorsTest::SetUp();
    KELOcctKeptWires::Forget();
    _TopData = KELTopData(_Configuration);
  }
  void TearDown() override {
    KELOcctKeptWires::Forget();
    KELOperatorsTest::TearDown();
  }
  ~OcctKeptWiresTest() override { _Configuration->Release(); }

  struct Answer {
    bool Ran = false;
    double Distance = -1.0;
    KELCell* Cell = nullptr;
  };
  // The distance from the point to the domain, the run's points removed.
  Answer DistanceTo(double iX, double iY, double iZ, KELDomain* iDomain) {
    const int mark = _Factory->GetLastTag();
    KELBody* point = KELFixtures::MakePointBody(_Factory, iX, iY, iZ);
    Answer answer;
    KELDistanceBodyBodyLight* distance =
        KELCreateDistanceBodyBodyLight(&_TopData, point->GetDomain(1), iDomain, 2, 2, 1);
    if (distance) {
      answer.Ran = distance->Run() == 0;
      answer.Distance = distance->GetDistance();
      answer.Cell = distance->GetCell(2);
      distance->Remove();
    }
    _Factory->RemoveUnusedNewerThan(mark, true);
    return answer;
  }
  // The square's border: (0,0,0) (s,0,0) (s,s,0) (0,s,0).
  KELDomain* SquareBorder(double iSize) {
    KELBody* square = KELFixtures::MakeSquare(_Factory, iSize);
    std::vector<KELCell*> faces;
    square->GetAllCells(2, faces);
    return faces.size() == 1 ? static_cast<KELFace*>(faces[0])->GetLoop(1) : nullptr;
  }

  KELSoftwareConfiguration* _Configuration = new KELSoftwareConfiguration();
  KELTopData _TopData;
};

// Asked again, the border is answered by its kept wire, with the same foot
// on the same edge; another border is kept beside it.
TEST_F(OcctKeptWiresTest, ABorderAskedAgainIsAnsweredByItsKeptWire) {
  KELDomain* border = SquareBorder(2.0);
  ASSERT_NE(border, nullptr);
  // Off the bottom side (y = 0) by 3 and above the plane by 4: 5 away.
  const Answer first = DistanceTo(1.0, -3.0, 4.0, border);
  ASSERT_TRUE(first.Ran);
  EXPECT_NEAR(first.Distance, 5.0, KELNear);
  ASSERT_NE(first.Cell, nullptr);
  EXPECT_EQ(first.Cell->GetDimension(), 1);
  EXPECT_EQ(KELOcctKeptWires::GetNbKept(), 1) << "the point's vertex domain is not kept";
  const long long answered = KELOcctKeptWires::GetNbAnswered();
  // Beyond the corner (2, 0, 0): sqrt(1 + 9 + 16).
  const Answer again = DistanceTo(3.0, -3.0, 4.0, border);
  ASSERT_TRUE(again.Ran);
  EXPECT_NEAR(again.Distance, std::sqrt(26.0), KELNear);
  ASSERT_NE(again.Cell, nullptr);
  EXPECT_EQ(again.Cell->GetDimension(), 0);
  EXPECT_EQ(KELOcctKeptWires::GetNbAnswered(), answered + 1);
  EXPECT_EQ(DistanceTo(1.0, -3.0, 4.0, border).Cell, first.Cell);
  EXPECT_EQ(KELOcctKeptWires::GetNbAnswered(), answered + 2);
  // A second border; the first stays kept.
  KELDomain* other = SquareBorder(4.0);
  EXPECT_NEAR(DistanceTo(3.0, -3.0, 4.0, other).Distance, 5.0, KELNear);
  EXPECT_EQ(KELOcctKeptWires::GetNbKept(), 2);
  EXPECT_NEAR(DistanceTo(3.0, -3.0, 4.0, border).Distance, std::sqrt(26.0), KELNear);
  EXPECT_EQ(KELOcctKeptWires::GetNbAnswered(), answered + 3);
}

// A wire edited in place keeps its domain and tag: the edge's new line and
// the vertices' new points are read and the wire bridged anew.
TEST_F(OcctKeptWiresTest, AWireEditedInPlaceIsBridgedAnew) {
  KELBody* body = _Factory->CreateBody(1, "Unknown");
  KELVertex* start = body->CreateVertex(_Factory->CreatePoint(0, 0, 0));
  KELVertex* end = body->CreateVertex(_Factory->CreatePoint(2, 0, 0));
  KELEdge* edge = body->CreateEdge();
  edge->SetGeometry(_Factory->CreateLine(KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0)), 1);
  edge->AddVertex(start, 1, 0.0);
  edge->AddVertex(end, -1, 2.0);
  KELDomain* wire = body->CreateDomain(1, 3, 3);
  ASSERT_TRUE(wire->AddCell(edge, 1));
  ASSERT_TRUE(body->AddDomain(wire, 3));
  EXPECT_NEAR(DistanceTo(1.0, -3.0, 4.0, wire).Distance, 5.0, KELNear);
  const long long answered = KELOcctKeptWires::GetNbAnswered();
  // The segment moved to y = 1: the point is 4 and 4 away.
  edge->SetGeometry(_Factory->CreateLine(KELMathPoint(0, 1, 0), KELMathPoint(2, 1, 0)), 1);
  start->SetPoint(_Factory->CreatePoint(0, 1, 0));
  end->SetPoint(_Factory->CreatePoint(2, 1, 0));
  EXPECT_NEAR(DistanceTo(1.0, -3.0, 4.0, wire).Distance, std::sqrt(32.0), KELNear);
  // The end's point moved where it is: the segment now ends at x = 1, so
  // from (3, 1, 4) the nearest is that end, sqrt(4 + 16) away.
  static_cast<KELPoint*>(end->GetPoint())->SetCoordinates(KELMathPoint(1, 1, 0));
  edge->SetParams(0.0, 1.0);
  EXPECT_NEAR(DistanceTo(3.0, 1.0, 4.0, wire).Distance, std::sqrt(20.0), KELNear);
  EXPECT_EQ(KELOcctKeptWires::GetNbAnswered(), answered) << "no edit is answered by a kept wire";
}

// A border made where a removed one was (the same places, as likely as not)
// is answered for itself; the keeper holds at most eight.
TEST_F(OcctKeptWiresTest, ABorderMadeWhereARemovedOneWasIsAnsweredForItself) {
  for (int size = 2; size <= 12; ++size) {
    SCOPED_TRACE(size);
    const int mark = _Factory->GetLastTag();
    KELDomain* border = SquareBorder(size);
    ASSERT_NE(border, nullptr);
    // From (3, -3, 4): beyond the corner (2, 0, 0) for the square of 2, off
    // the bottom side for the larger ones.
    const double expected = size == 2 ? std::sqrt(26.0) : 5.0;
    EXPECT_NEAR(DistanceTo(3.0, -3.0, 4.0, border).Distance, expected, KELNear);
    // Above the top side (y = s): 4 away.
    EXPECT_NEAR(DistanceTo(1.0, size, 4.0, border).Distance, 4.0, KELNear);
    _Factory->RemoveUnusedNewerThan(mark, true);
  }
  EXPECT_LE(KELOcctKeptWires::GetNbKept(), 8);
}
}  // namespace
