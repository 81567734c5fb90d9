// The projection of a point on a face's boundary: the foot, the boundary
// cell and the direction turned out of the face, under rigid motions of the
// model; failures that leave the model and the factory as they were; the
// record and its loader.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELSessionModelFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoLoopPointProjection.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

namespace {


// Turns a point into the array form that the fixture's cell lookup expects.
std::array<double, 3> Coords(const KELMathPoint& iPoint) { return {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()}; }

// Shared set-up for the tests below. The base class supplies the container, the top data and the
// factory, and the helpers here build a face and an operator on it, so each test states only its
// own points and expectations.
class ZEBGeoLoopPointProjectionTest : public KELSessionModelTest {
 protected:
  // The square [0,10]^2 of z = 0, normal +Z, moved by the motion.
  KELZEBBody* Square(const KELMathTransformation& iMove) {
    // The body is made in the factory first and then wrapped in the container. Tests need the
    // wrapper because the operator takes and returns KELZEBGeometry cells, not KELCell ones.
    KELBody* body = KELFixtures::MakeSquare(Factory(), 10.0);
    KELZEBBody* square = KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
    // An identity motion skips the operator altogether. Otherwise the wrapped body itself is
    // moved, and the pointer returned below is the same one, now at its new place.
    if (!iMove.IsIdentity()) {
      std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(_Container, &_TopData));
      KELListPtrKELZEBBody bodies;
      bodies.Append(square);
      transfo->SetBodies(bodies);
      KELMathTransformation move = iMove;
      transfo->SetTransformation(move);
      EXPECT_EQ(transfo->RunSafe(), S_OK);
    }
    return square;
  }
  // Finds a cell by its dimension (2 for the face, 1 for an edge, 0 for a corner) and a point on
  // it. The point must be given where the body lies now, so after a motion callers pass the moved
  // point. A missing cell gives null, which the tests assert against before relying on it.
  KELZEBGeometry* CellAt(KELZEBBody* iBody, int iDimension, const KELMathPoint& iAt) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, Coords(iAt));
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  // Makes an operator with its two inputs set but not yet run, so a caller can still write its
  // input record or preset the boundary cell.
  std::unique_ptr<KELZEBGeoLoopPointProjection> Projection(KELZEBGeometry* iFace, KELMathPoint iPoint) {
    std::unique_ptr<KELZEBGeoLoopPointProjection> projection(
        KELZEBGeoLoopPointProjection::Create(_Container, &_TopData));
    projection->SetCellForBoundaryProjection(iFace);
    projection->SetPointToProject(iPoint);
    return projection;
  }
};

TEST_F(ZEBGeoLoopPointProjectionTest, TheFootTheCellAndTheOutwardDirectionFollowTheMotion) {
  // Length of the step from the foot (5,0,0) to the point (5,-3,7): the square root of 9 + 49.
  // Dividing (0,-3,7) by it gives the unit direction expected for the point off the plane.
  const double s58 = std::sqrt(58.0);
  // Expected values for the unmoved square. The point (5,2,0) lies inside, 2 from the edge y = 0
  // and at least 5 from the others. The step from foot to point would be +Y there, yet -Y is
  // expected, because the direction must leave the face. The point (-3,-4,0) is nearest to a
  // corner, so the cell is a vertex, and its distance of 5 gives (-0.6,-0.8,0).
  const struct {
    KELMathPoint Point;
    KELMathPoint Foot;
    int CellDimension;   // the boundary cell, found at the point below
    KELMathPoint CellAt;
    KELMathVector Direction;
  } cases[] = {
      {{5, -3, 0}, {5, 0, 0}, 1, {5, 0, 0}, {0, -1, 0}},
      {{5, 2, 0}, {5, 0, 0}, 1, {5, 0, 0}, {0, -1, 0}},
      {{5, -3, 7}, {5, 0, 0}, 1, {5, 0, 0}, {0, -3 / s58, 7 / s58}},
      {{-3, -4, 0}, {0, 0, 0}, 0, {0, 0, 0}, {-0.6, -0.8, 0}},
  };
  for (const KELMotion& motion : KELRigidMotions()) {
    SCOPED_TRACE(motion.Name);
    // Each motion starts from a fresh session, so the square of the previous motion is not there
    // to be found by the lookups or counted in the comparisons. Pointers from before this step
    // must not be used after it.
    TearDown();
    SetUp();
    const KELMathTransformation& m = motion.Move;
    KELZEBBody* square = Square(m);
    KELZEBGeometry* face = CellAt(square, 2, m * KELMathPoint(5, 5, 0));
    ASSERT_NE(face, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "point " << c.Point.GetX() << " " << c.Point.GetY() << " "
                                      << c.Point.GetZ());
      // The state is taken before the operator is created, so the comparisons after the run cover
      // its creation as well as its work. They are made while the operator is still alive.
      const int objects = Factory()->GetNbObjects();
      const std::vector<unsigned char> bytes = KELContainerBytes(_Container);
      const int undoSteps = KELFnbSessionUndo::GetNbUndoSteps();
      auto projection = Projection(face, m * c.Point);
      {
        // The raised check level holds only inside this block and is put back when the guard goes
        // out of scope. The run must succeed without a single soft error being counted.
        KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
        KELPYLnullCounter soft;
        ASSERT_EQ(projection->RunSafe(), S_OK);
        EXPECT_EQ(soft.Count(), 0);
        EXPECT_FALSE(projection->HasFailedAfter());
      }
      KELMathPoint foot;
      KELZEBGeometry* cell = nullptr;
      KELMathVector direction;
      projection->GetResultingPoint(foot, cell, direction);
      KELExpectNear(foot, m * c.Foot);
      KELExpectNear(direction, m * c.Direction);
      // Compares pointers: the operator must return the container's own geometry for that edge or
      // corner, not an equal copy.
      EXPECT_EQ(cell, CellAt(square, c.CellDimension, m * c.CellAt));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(Factory()->GetNbObjects(), objects) << "nothing left in the factory";
      EXPECT_TRUE(KELContainerBytes(_Container) == bytes);
      EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), undoSteps);
    }
  }
}

TEST_F(ZEBGeoLoopPointProjectionTest, WhatCannotBeProjectedFailsAndChangesNothing) {
  KELZEBBody* square = Square(KELMathTransformation());
  KELZEBGeometry* face = CellAt(square, 2, KELMathPoint(5, 5, 0));
  KELZEBGeometry* edge = CellAt(square, 1, KELMathPoint(5, 0, 0));
  ASSERT_TRUE(face && edge);
  const double nan = std::nan("");
  // For the two points on the boundary the foot is the point itself, so the step between them has
  // zero length and gives no direction. The others give an unusable face or an unusable
  // coordinate.
  const struct {
    const char* Name;
    KELZEBGeometry* Face;
    KELMathPoint Point;
  } cases[] = {
      {"a point on the boundary", face, {5, 0, 0}},
      {"a point at a corner", face, {10, 10, 0}},
      {"no face", nullptr, {5, -3, 0}},
      {"an edge for the face", edge, {5, -3, 0}},
      {"a point of no number", face, {nan, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const int objects = Factory()->GetNbObjects();
    const std::vector<unsigned char> bytes = KELContainerBytes(_Container);
    auto projection = Projection(c.Face, c.Point);
    // Presets the boundary cell with a known edge. If a failed run wrote its result anyway, even a
    // null, the check on the cell below would show it.
    projection->SetBoundaryCell(edge);
    KELPYLnullCounter soft;
    // The same failure is seen through both entries: Run returns -1 and counts a soft error, while
    // RunSafe reports E_FAIL. The second call also shows that a failed operator can be run again
    // with the same outcome.
    EXPECT_EQ(projection->Run(), -1);
    EXPECT_GE(soft.Count(), 1);
    EXPECT_EQ(projection->RunSafe(), E_FAIL);
    KELMathPoint foot;
    KELZEBGeometry* cell = nullptr;
    KELMathVector direction;
    projection->GetResultingPoint(foot, cell, direction);
    EXPECT_EQ(cell, edge) << "set only on success";
    EXPECT_EQ(Factory()->GetNbObjects(), objects);
    EXPECT_TRUE(KELContainerBytes(_Container) == bytes);
  }
  KELPYLnullCounter soft;
  // The casts choose between the overloads for a container and for a path, since a bare nullptr
  // would fit both. Each call must return null and count one soft error, hence the total of 2.
  EXPECT_EQ(KELZEBGeoLoopPointProjection::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoLoopPointProjection::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}

TEST_F(ZEBGeoLoopPointProjectionTest, OnAPathThePointIsNotMapped) {
  KELZEBBody* square = Square(KELMathTransformation());
  KELZEBGeometry* face = CellAt(square, 2, KELMathPoint(5, 5, 0));
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Structure);
  std::unique_ptr<KELZEBGeoLoopPointProjection> projection(KELZEBGeoLoopPointProjection::Create(path, &_TopData));
  // The test gives up its own reference before the operator is used, so the run below must not
  // depend on the test keeping the path alive.
  path->Release();
  ASSERT_NE(projection, nullptr);
  projection->SetCellForBoundaryProjection(face);
  KELMathPoint point(5, -3, 0);
  // The point is given in the same coordinates as in the tests on a plain container, and the
  // expected foot is the same (5,0,0).
  projection->SetPointToProject(point);
  ASSERT_EQ(projection->RunSafe(), S_OK);
  KELMathPoint foot;
  KELZEBGeometry* cell = nullptr;
  KELMathVector direction;
  projection->GetResultingPoint(foot, cell, direction);
  KELExpectNear(foot, KELMathPoint(5, 0, 0));
  EXPECT_EQ(cell, CellAt(square, 1, KELMathPoint(5, 0, 0)));
}

// ---- records ----

std::vector<unsigned char> BytesOf(const KELPYLStream& iStream) {
  // Copies the bytes out, so the result stays usable apart from the stream.
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
// Kind, 16-bit label length, label, payload.
void Append(std::vector<unsigned char>& ioBytes, unsigned char iKind, const char* iLabel, const void* iPayload,
            size_t iSize) {
  // The length is written low byte first with a zero high byte, so labels must stay under 256
  // characters. A tag entry with the label "ZEBTag" takes 1 + 2 + 6 + 4 = 13 bytes.
  const size_t length = std::strlen(iLabel);
  ioBytes.push_back(iKind);
  ioBytes.push_back(static_cast<unsigned char>(length));
  ioBytes.push_back(0);
  ioBytes.insert(ioBytes.end(), iLabel, iLabel + length);
  const auto* payload = static_cast<const unsigned char*>(iPayload);
  ioBytes.insert(ioBytes.end(), payload, payload + iSize);
}
#pragma GCC diagnostic pop

// Spells by hand the end of a record: the point, the number of tags, then the tags. With two tags
// that is 27 + 7 + 26 = 60 bytes. The count follows the list passed in, so a record with the wrong
// number of tags is still consistent in itself.
std::vector<unsigned char> Tail(const KELMathPoint& iPoint, std::vector<int32_t> iTags) {
  std::vector<unsigned char> tail;
  const double xyz[3] = {iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()};
  Append(tail, 'P', "", xyz, sizeof xyz);
  const int32_t count = static_cast<int32_t>(iTags.size());
  Append(tail, 'i', "", &count, 4);
  for (int32_t tag : iTags) Append(tail, 'i', "ZEBTag", &tag, 4);
  return tail;
}

TEST_F(ZEBGeoLoopPointProjectionTest, TheRecordIsThePointAndTwoTagsAndOnlyTwoLoad) {
  KELZEBBody* square = Square(KELMathTransformation());
  KELZEBGeometry* face = CellAt(square, 2, KELMathPoint(5, 5, 0));
  KELZEBGeometry* edge = CellAt(square, 1, KELMathPoint(5, 0, 0));
  auto projection = Projection(face, KELMathPoint(1, 2, 3));
  short first = 0, version = 0;
  KELExtPYLReplay* factory = projection->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  // The caller owns a reference to the returned factory and has to release it.
  factory->Release();
  EXPECT_EQ(version, 1);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  projection->WriteInput(record);
  const std::vector<unsigned char> bytes = BytesOf(record);
  // The boundary cell has not been set, and its place in the record is still kept, with tag 0.
  const std::vector<unsigned char> tail = Tail(KELMathPoint(1, 2, 3), {face->GetTag(), 0});
  ASSERT_GT(bytes.size(), tail.size());
  ASSERT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())));
  // Everything before the tail is kept as written by the operator, so the records built below
  // differ from a real one only in their point and tags.
  const std::vector<unsigned char> head(bytes.begin(), bytes.end() - static_cast<long>(tail.size()));

  const struct {
    const char* Name;
    std::vector<int32_t> Tags;
    bool Loads;
  } cases[] = {
      {"two", {face->GetTag(), edge->GetTag()}, true},
      {"one", {face->GetTag()}, false},
      {"three", {face->GetTag(), edge->GetTag(), edge->GetTag()}, false},
      {"none", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<unsigned char> spelt = head;
    const std::vector<unsigned char> own = Tail(KELMathPoint(4, 5, 6), c.Tags);
    spelt.insert(spelt.end(), own.begin(), own.end());
    KELPYLStream read(spelt.data(), spelt.size());
    KELPYLOutputCapture trace;
    KELPYLnullCounter soft;
    std::unique_ptr<KELZEBGeoLoopPointProjection> loaded(KELLoadKELZEBGeoLoopPointProjection(read, 0, 1));
    // The container is read before the tags are judged, so this trace is expected for the refused
    // records too.
    EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
    ASSERT_EQ(loaded != nullptr, c.Loads);
    if (!loaded) {
      EXPECT_GE(soft.Count(), 1);
      continue;
    }
    const KELZEBGeoLoopPointProjectionExt* ext = loaded->GetProjectionExt();
    KELExpectNear(ext->GetPointToProject(), KELMathPoint(4, 5, 6));
    ASSERT_NE(ext->GetCellForBoundaryProjection(), nullptr);
    // Tags are compared, not pointers, because the loader reads a container from the record and
    // its cells are other objects than those of the test.
    EXPECT_EQ(ext->GetCellForBoundaryProjection()->GetTag(), face->GetTag());
    ASSERT_NE(ext->GetBoundaryCell(), nullptr);
    EXPECT_EQ(ext->GetBoundaryCell()->GetTag(), edge->GetTag());
  }
}

TEST_F(ZEBGeoLoopPointProjectionTest, AReplayFindsTheSameFootAndValidates) {
  KELZEBBody* square = Square(KELMathTransformation());
  KELZEBGeometry* face = CellAt(square, 2, KELMathPoint(5, 5, 0));
  auto projection = Projection(face, KELMathPoint(5, -3, 0));
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  // The input is written before the run and the output after it, as the replay below needs the one
  // to start from and the other to be compared with.
  projection->WriteInput(input);
  ASSERT_EQ(projection->RunSafe(), S_OK);
  KELPYLStream output(nullptr, KELPYLStreamWrite);
  projection->WriteOutput(output);
  const std::vector<unsigned char> in = BytesOf(input), out = BytesOf(output);
  // Keeps the loader's trace out of the test output. The later capture is opened inside this one,
  // so it holds only the text of the dump.
  KELPYLOutputCapture quiet;
  KELPYLStream inRead(in.data(), in.size());
  std::unique_ptr<KELZEBGeoLoopPointProjection> replayed(KELLoadKELZEBGeoLoopPointProjection(inRead, 0, 1));
  ASSERT_NE(replayed, nullptr);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELMathPoint foot;
  KELZEBGeometry* cell = nullptr;
  KELMathVector direction;
  replayed->GetResultingPoint(foot, cell, direction);
  KELExpectNear(foot, KELMathPoint(5, 0, 0));
  KELExpectNear(direction, KELMathVector(0, -1, 0));
  KELPYLStream outRead(out.data(), out.size());
  // The replayed operator must have run already, since its results are what is checked against the
  // recorded output.
  ExpectValidatesAgainst(replayed.get(), outRead);
  // The dump: the id between dashes.
  KELPYLOutputCapture trace;
  projection->GetProjectionExt()->Dump(KELPYLOutput::GetOut());
  const std::string dashes = "-----------------------------------------------\n";
  // The whole text is compared, so a dump that also printed the point or the cells would fail
  // here.
  EXPECT_EQ(trace.Text(), dashes + " Operator KELZEBGeoLoopPointProjection\n" + dashes + dashes + dashes + dashes);
}

}  // namespace
