// The rectangle creation from two corners and a side direction: its
// corners and face, alone, rotated and moved, on the bodies under its
// corners; its refusals, record, loader and undo.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KELCreationTestSupport.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoCreateRectangle.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELMathTransformation.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {

// A null face, or one without a cell, gives -1. No expected area is negative, so a face that was
// not found fails the area comparison instead of crashing the test.
double AreaOf(KELZEBGeometry* iFace) {
  if (!iFace || !iFace->GetPYLCell()) return -1.0;
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::CellToShape(iFace->GetPYLCell(), map));
}

// A turn of 30 degrees about (1, 1, 1) through the origin, then a shift by
// (1, -2, 3), by Rodrigues' formula.
struct KELMove {
  // While this is off both functions return their input unchanged, so one test body serves the
  // plain and the moved case.
  bool On = false;
  // Rotation without the shift, since a direction has no position. Here ^ is the cross product and
  // * between two vectors the dot product. For example (1, 0, 0) turns into about (0.911, 0.333,
  // -0.244), still of length 1 and with no zero coordinate left.
  KELMathVector Turn(const KELMathVector& iV) const {
    if (!On) return iV;
    const double angle = M_PI / 6.0;
    // The formula holds for a unit axis only, hence the division by the length of (1, 1, 1).
    const KELMathVector k = KELMathVector(1, 1, 1) / std::sqrt(3.0);
    return std::cos(angle) * iV + std::sin(angle) * (k ^ iV) + (1.0 - std::cos(angle)) * (k * iV) * k;
  }
  // Points are turned as vectors from the origin and shifted afterwards; shifting first would turn
  // the shift as well.
  KELMathPoint operator()(const KELMathPoint& iP) const {
    if (!On) return iP;
    return KELMathPoint(0, 0, 0) + Turn(iP - KELMathPoint(0, 0, 0)) + KELMathVector(1, -2, 3);
  }
};

class ZEBGeoCreateRectangleTest : public KELCreationTest {
 public:
  // Builds the operator with its inputs set but does not run it, so a test can choose Run, RunSafe
  // or just the record. The caller owns the result. A corner given without a geometry is a free
  // point, tied to no body.
  std::unique_ptr<KELZEBGeoCreateRectangle> Rectangle(const KELMathPoint& iStart, const KELMathPoint& iEnd,
                                                      const KELMathVector& iVector,
                                                      KELZEBGeometry* iStartGeometry = nullptr,
                                                      KELZEBGeometry* iEndGeometry = nullptr) {
    std::unique_ptr<KELZEBGeoCreateRectangle> rectangle(KELZEBGeoCreateRectangle::Create(_Container, &_TopData));
    // The arguments are const, so the setters are handed local variables of their own.
    KELMathPoint start = iStart, end = iEnd;
    KELMathVector along = iVector;
    rectangle->SetStartPoint(start, iStartGeometry);
    rectangle->SetEndPoint(end, iEndGeometry);
    rectangle->SetVector(along);
    return rectangle;
  }
  // The face of the body whose corners are given: the mean of its vertices.
  static KELZEBGeometry* FaceOf(KELZEBBody* iBody, const std::vector<KELMathPoint>& iCorners) {
    // Points cannot be summed directly, so their vectors from the origin are. The mean of four
    // rectangle corners is the rectangle's centre: (2,2,10), (6,2,10), (6,5,10) and (2,5,10) give
    // (4, 3.5, 10). The list must not be empty, because the sum is divided by its size.
    KELMathVector sum(0, 0, 0);
    for (const KELMathPoint& corner : iCorners) sum += corner - KELMathPoint(0, 0, 0);
    sum /= static_cast<double>(iCorners.size());
    return CellAt(iBody, 2, {sum.GetX(), sum.GetY(), sum.GetZ()});
  }
};

TEST_F(ZEBGeoCreateRectangleTest, TheCornersAndTheFaceAloneRotatedAndMoved) {
  // The corners are listed in the order of GetVertices: start, start plus the side along the
  // vector, end, start plus the other side. The first side is the diagonal projected on the
  // vector. For (4, 3, 0) on (1, 1, 0) that is 7 / 2 times the vector, (3.5, 3.5, 0), which leaves
  // (0.5, -0.5, 0). The area is 3.5√2 times 0.5√2, or 3.5. In the vertical case the sides are 5
  // along Z and the length of (4, 3, 0), also 5, hence 25.
  struct {
    const char* Name;
    KELMathPoint Start, End;
    KELMathVector Vector;
    std::vector<KELMathPoint> Corners;
    double Area;
  } const cases[] = {
      {"along X", {0, 0, 0}, {4, 3, 0}, {1, 0, 0}, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, 12.0},
      {"along the diagonal of X and Y", {0, 0, 0}, {4, 3, 0}, {1, 1, 0},
       {{0, 0, 0}, {3.5, 3.5, 0}, {4, 3, 0}, {0.5, -0.5, 0}}, 3.5},
      {"vertical", {0, 0, 0}, {4, 3, 5}, {0, 0, 1}, {{0, 0, 0}, {0, 0, 5}, {4, 3, 5}, {4, 3, 0}}, 25.0},
  };
  for (bool moved : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << (moved ? ", rotated and moved" : ""));
      // Every case starts from a fresh model, otherwise the bodies of earlier cases would add to
      // the count of one expected below. The previous operator is already destroyed here, as it
      // lives inside the loop body.
      TearDown();
      SetUp();
      const KELMove move{moved};
      // The corners go through the whole move but the side direction through its rotation alone.
      auto rectangle = Rectangle(move(c.Start), move(c.End), move.Turn(c.Vector));
      ASSERT_EQ(rectangle->RunSafe(), S_OK);
      KELZEBGeometry* vertices[4] = {};
      rectangle->GetVertices(vertices);
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(vertices[i], nullptr);
        KELExpectAt(KELPointOf(vertices[i]), move(c.Corners[i]), 1e-9);
      }
      KELZEBBody* body = vertices[0]->GetBody();
      EXPECT_EQ(rectangle->GetRectangleExt()->GetResultBody(), body);
      // Four vertices, four edges and one face: a sheet that shares its corners, with nothing
      // doubled.
      EXPECT_EQ(KELCountsOf(body), (KELCellCounts{4, 4, 1}));
      EXPECT_EQ(NbBodies(), 1);
      std::vector<KELMathPoint> corners;
      for (const KELMathPoint& corner : c.Corners) corners.push_back(move(corner));
      EXPECT_NEAR(AreaOf(FaceOf(body, corners)), c.Area, 1e-9);
      ExpectSoundModel();
    }
}

TEST_F(ZEBGeoCreateRectangleTest, ARectangleWithNoAreaIsRefusedBeforeAnythingIsMade) {
  // The box gives the container some content to compare. The rectangles lie at z = 20, well above
  // its top at z = 10.
  KELZEBBody* box = Box10();
  ASSERT_NE(box, nullptr);
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  const double nan = std::nan("");
  // Each case leaves a side without a usable length. With a zero vector there is no direction, and
  // with equal corners no diagonal. Along the diagonal the second side vanishes; across it the
  // first does, as (-3, 4, 0) times (4, 3, 0) is -12 + 12 = 0. NaN is a case of its own because
  // ordered comparisons with it are false, so a plain "too small" test would let it pass.
  struct {
    const char* Name;
    KELMathPoint Start, End;
    KELMathVector Vector;
  } const cases[] = {
      {"a zero vector", {0, 0, 20}, {4, 3, 20}, {0, 0, 0}},
      {"the start at the end", {1, 1, 20}, {1, 1, 20}, {1, 0, 0}},
      {"the vector along the diagonal", {0, 0, 20}, {4, 3, 20}, {4, 3, 0}},
      {"the vector across the diagonal", {0, 0, 20}, {4, 3, 20}, {-3, 4, 0}},
      {"a vector that is not a number", {0, 0, 20}, {4, 3, 20}, {nan, 0, 0}},
  };
  KELPYLOutputCapture quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Created inside the loop, so the count belongs to this case and an earlier refusal cannot
    // satisfy the check.
    KELPYLnullCounter soft;
    auto rectangle = Rectangle(c.Start, c.End, c.Vector);
    EXPECT_EQ(rectangle->Run(), 1);
    EXPECT_GT(soft.Count(), 0);
    // Comparing the bytes of the whole container also catches a vertex or body that was made and
    // left behind before the refusal.
    EXPECT_TRUE(KELContainerBytes(_Container) == before);
    KELZEBGeometry* vertices[4] = {};
    rectangle->GetVertices(vertices);
    for (KELZEBGeometry* vertex : vertices) EXPECT_EQ(vertex, nullptr);
  }
}

// The rectangle (2,2,10)-(6,5,10) on the top of the box [0,10]^3.
TEST_F(ZEBGeoCreateRectangleTest, OnTheBoxTopItIsMergedIntoTheBox) {
  {
    KELZEBBody* box = Box10();
    ASSERT_NE(box, nullptr);
    KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
    ASSERT_NE(top, nullptr);
    // Only the start names a geometry; the end lies on the same face but is passed without one.
    auto rectangle = Rectangle(KELMathPoint(2, 2, 10), KELMathPoint(6, 5, 10), KELMathVector(1, 0, 0), top);
    ASSERT_EQ(rectangle->RunSafe(), S_OK);
    EXPECT_EQ(rectangle->GetRectangleExt()->GetResultBody(), box);
    EXPECT_EQ(NbBodies(), 1);
    // The box has 8 vertices, 12 edges and 6 faces. The rectangle adds 4 vertices, 4 edges and 1
    // face, as the top is split into an inner face and the ring around it.
    EXPECT_EQ(KELCountsOf(box), (KELCellCounts{12, 16, 7}));
    KELZEBGeometry* inner = FaceOf(box, {{2, 2, 10}, {6, 2, 10}, {6, 5, 10}, {2, 5, 10}});
    ASSERT_NE(inner, nullptr);
    EXPECT_NEAR(AreaOf(inner), 12.0, 1e-9);
    // Stays at -1 if no ring is found, which fails the check for 88, the top's 100 less the inner
    // 12.
    double ring = -1.0;
    for (int i = 1; i <= box->GetPYLBody()->GetNbCells(2); ++i) {
      std::vector<KELCell*> faces;
      box->GetPYLBody()->GetAllCells(2, faces);
      for (KELCell* face : faces) {
        KELZEBGeometry* geometry = box->FindGeometry(face);
        KELMathPoint centre;
        // The centre's height rules out the bottom at z = 0 and the sides at z = 5, and the area
        // bound keeps out small faces at the top's height.
        if (geometry != inner && KELZEBGeoCellTools::GetCenter(geometry, centre) &&
            std::fabs(centre.GetZ() - 10.0) < 1e-9 && AreaOf(geometry) > 50.0)
          ring = AreaOf(geometry);
      }
      break;
    }
    EXPECT_NEAR(ring, 88.0, 1e-9);
    KELZEBGeometry* vertices[4] = {};
    rectangle->GetVertices(vertices);
    for (KELZEBGeometry* vertex : vertices) {
      ASSERT_NE(vertex, nullptr);
      EXPECT_EQ(vertex->GetBody(), box) << "the corners are the box's";
    }
    ExpectSoundModel();
  }
}

TEST_F(ZEBGeoCreateRectangleTest, TheBodiesUnderTheCornersAreGatheredFirst) {
  // Corners on two boxes: those are merged, then the rectangle.
  {
    KELZEBBody* left = CubeBox(KELMathPoint(0, 0, 0), 2.0);
    KELZEBBody* right = CubeBox(KELMathPoint(6, 0, 0), 2.0);
    // The diagonal is (4, 0, 1), so the sides are 4 along X, spanning the gap between the boxes,
    // and 1 along Z. The end (6, 1, 2) lies on the upper border of the right box's face.
    auto rectangle = Rectangle(KELMathPoint(2, 1, 1), KELMathPoint(6, 1, 2), KELMathVector(1, 0, 0),
                               CellAt(left, 2, {2, 1, 1}), CellAt(right, 2, {6, 1, 1}));
    ASSERT_EQ(rectangle->RunSafe(), S_OK);
    EXPECT_EQ(NbBodies(), 1);
    // The body under the start corner survives and the one under the end corner is released into
    // it. Code that holds the right box must not use it after the run.
    EXPECT_EQ(rectangle->GetRectangleExt()->GetResultBody(), left);
    EXPECT_TRUE(rectangle->GetRectangleExt()->GetLog()->IsReleasedObject(right));
    ExpectSoundModel();
  }
  // The block above has ended, so its operator is gone before the model it worked on is torn down.
  TearDown();
  SetUp();
  // Both on one body: no merge of that body with itself.
  {
    KELZEBBody* box = Box10();
    KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
    auto rectangle = Rectangle(KELMathPoint(2, 2, 10), KELMathPoint(6, 5, 10), KELMathVector(1, 0, 0), top, top);
    ASSERT_EQ(rectangle->RunSafe(), S_OK);
    EXPECT_EQ(rectangle->GetRectangleExt()->GetResultBody(), box);
    EXPECT_FALSE(rectangle->GetRectangleExt()->GetLog()->IsReleasedObject(box));
    EXPECT_EQ(KELCountsOf(box), (KELCellCounts{12, 16, 7}));
    ExpectSoundModel();
  }
}

TEST_F(ZEBGeoCreateRectangleTest, TheRecordIsSpeltFieldByFieldAndEachVersionLoads) {
  KELZEBBody* box = Box10();
  KELZEBGeometry* top = CellAt(box, 2, {5, 5, 10});
  KELZEBGeometry* corner = VertexAt(box, 10, 10, 10);
  auto rectangle = Rectangle(KELMathPoint(2, 2, 10), KELMathPoint(6, 5, 10), KELMathVector(1, 0, 0), top, corner);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = rectangle->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  // IsRecordable hands out a reference that the caller has to give back.
  factory->Release();
  EXPECT_EQ(version, 2);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  rectangle->GetRectangleExt()->WriteInput(record);
  // The operator's own fields close the record in this order: start geometry, end geometry, start
  // point, end point, vector. A change of order or type here needs a new version, or older records
  // would be misread.
  KELBytes tail;
  KELAppendTag(tail, static_cast<uint32_t>(top->GetTag()));
  KELAppendTag(tail, static_cast<uint32_t>(corner->GetTag()));
  KELAppendPoint(tail, 2, 2, 10);
  KELAppendPoint(tail, 6, 5, 10);
  KELAppendVector(tail, 1, 0, 0);
  const KELBytes bytes = KELRecordBytes(record);
  ASSERT_TRUE(KELEndsWith(bytes, tail));
  // The head without the host component (a null tag) is version 1's.
  constexpr size_t KELHostSize = 13;
  // All that comes before the operator's own fields is kept as written and reused for the
  // hand-spelt records.
  KELBytes head(bytes.begin(), bytes.end() - static_cast<long>(tail.size()));
  KELPYLOutputCapture quiet;
  for (short v : {short(1), short(2)}) {
    SCOPED_TRACE(v);
    KELBytes spelt(head.begin(), head.end() - (v == 1 ? static_cast<long>(KELHostSize) : 0));
    // Values other than those of the written operator show that the loader reads them from the
    // stream. The top keeps its real tag, which must resolve to a geometry, while tag 0 stands for
    // no end geometry.
    KELAppendTag(spelt, static_cast<uint32_t>(top->GetTag()));
    KELAppendTag(spelt, 0);
    KELAppendPoint(spelt, 1, 2, 3);
    KELAppendPoint(spelt, 4, 5, 6);
    KELAppendVector(spelt, 0, 1, 0);
    {
      KELPYLStream read(spelt.data(), spelt.size());
      std::unique_ptr<KELZEBGeoCreateRectangle> loaded(KELLoadKELZEBGeoCreateRectangle(read, 0, v));
      ASSERT_NE(loaded, nullptr);
      KELZEBGeoCreateRectangleExt* ext = loaded->GetRectangleExt();
      ASSERT_NE(ext->GetStartGeometry(), nullptr);
      EXPECT_EQ(ext->GetStartGeometry()->GetTag(), top->GetTag());
      EXPECT_EQ(ext->GetEndGeometry(), nullptr);
      // The tolerance is zero because loading does no arithmetic on the coordinates.
      KELExpectAt(ext->GetStartPoint(), KELMathPoint(1, 2, 3), 0.0);
      KELExpectAt(ext->GetEndPoint(), KELMathPoint(4, 5, 6), 0.0);
      KELExpectAt(KELMathPoint(0, 0, 0) + ext->GetVector(), KELMathPoint(0, 1, 0), 0.0);
      EXPECT_EQ(ext->GetHostComponent(), nullptr);
    }
    // Records cut one byte short, within the last fields and at half their length must give no
    // operator at all, not one that is partly filled.
    for (size_t cut : {spelt.size() - 1, spelt.size() - 30, spelt.size() / 2}) {
      SCOPED_TRACE(cut);
      KELPYLStream read(spelt.data(), cut);
      std::unique_ptr<KELZEBGeoCreateRectangle> loaded(KELLoadKELZEBGeoCreateRectangle(read, 0, v));
      EXPECT_EQ(loaded, nullptr);
    }
  }
  EXPECT_STREQ(KELZEBGeoCreateRectangle::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCreateRectangle");
}

TEST_F(ZEBGeoCreateRectangleTest, ARecordedRectangleIsReplayedAndValidated) {
  KELZEBBody* box = Box10();
  auto rectangle = Rectangle(KELMathPoint(2, 2, 10), KELMathPoint(6, 5, 10), KELMathVector(1, 0, 0),
                             CellAt(box, 2, {5, 5, 10}));
  // The operator is handed over without having been run, with its loader and version 2, the one
  // IsRecordable reports.
  ExpectReplayValidates(rectangle.get(), &KELLoadKELZEBGeoCreateRectangle, 2);
}

// One action covers the nested vertices, merges and edges.
TEST_F(ZEBGeoCreateRectangleTest, OneUndoTakesTheWholeRectangleBack) {
  KELZEBBody* box = Box10();
  KELPYLOutputCapture trace;
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  // The box is made before the undo point, so one undo removes the rectangle and leaves the box.
  // The step count and the bytes are taken after this call to form the baseline.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const int steps = KELFnbSessionUndo::GetNbUndoSteps();
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  auto rectangle = Rectangle(KELMathPoint(2, 2, 10), KELMathPoint(6, 5, 10), KELMathVector(1, 0, 0),
                             CellAt(box, 2, {5, 5, 10}));
  ASSERT_EQ(rectangle->RunSafe(), S_OK);
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), steps + 1) << "one action";
  // Taken before the undo, as redo must restore these same bytes.
  const std::vector<unsigned char> after = KELContainerBytes(_Container);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_TRUE(KELContainerBytes(_Container) == before);
  EXPECT_EQ(KELCountsOf(box), (KELCellCounts{8, 12, 6}));
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  EXPECT_TRUE(KELContainerBytes(_Container) == after);
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

}  // namespace

namespace {

// On a path to a part placed by a shift of (100, 0, 0): the corners are
// the host's, the rectangle is made in the part's frame, and the record
// holds them there, where the replay builds.
TEST_F(ZEBGeoCreateRectangleTest, OnAMovedPathTheCornersAreMappedOnce) {
  KELZEBPSContainer* structure = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(structure);
  structure->SetRootReference(root);
  root->SetDataContainer(_Container);
  KELZEBReference* part = KELZEBReference::Create(structure);
  KELZEBInstance* instance = KELZEBInstance::Create(structure, part);
  // The part's frame lies 100 along X from the host's, so a host point (104, 3, 0) is (4, 3, 0) in
  // the part. The direction is not changed by a shift.
  instance->SetTransformation(KELMathTransformation(KELMathVector(100, 0, 0)));
  KELZEBInstancePath* path = KELZEBInstancePath::Create(structure);
  path->AddInstance(instance);
  {
    std::unique_ptr<KELZEBGeoCreateRectangle> rectangle(KELZEBGeoCreateRectangle::Create(path, &_TopData));
    ASSERT_NE(rectangle, nullptr);
    KELMathPoint start(100, 0, 0), end(104, 3, 0);
    KELMathVector along(1, 0, 0);
    rectangle->SetStartPoint(start, nullptr);
    rectangle->SetEndPoint(end, nullptr);
    rectangle->SetVector(along);
    ASSERT_EQ(rectangle->RunSafe(), S_OK);
    KELZEBGeometry* vertices[4] = {};
    rectangle->GetVertices(vertices);
    const KELMathPoint expected[4] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(vertices[i], nullptr);
      // Corners not mapped at all would start at x = 100, and corners mapped twice at x = -100.
      KELExpectAt(KELPointOf(vertices[i]), expected[i]);
      EXPECT_EQ(vertices[i]->GetZEBGeoContainer(), part->GetDataContainer());
    }
    // The operator's input keeps the host's coordinates after the run. Were it overwritten with
    // the mapped point, a later mapping would shift it a second time.
    KELExpectAt(rectangle->GetRectangleExt()->GetStartPoint(), KELMathPoint(100, 0, 0), 0.0);
    KELPYLStream record(nullptr, KELPYLStreamWrite);
    rectangle->GetRectangleExt()->WriteInput(record);
    KELBytes tail;
    // The record differs from the input just checked: it holds 100 - 100 = 0 and 104 - 100 = 4,
    // the part's own coordinates.
    KELAppendPoint(tail, 0, 0, 0);
    KELAppendPoint(tail, 4, 3, 0);
    KELAppendVector(tail, 1, 0, 0);
    EXPECT_TRUE(KELEndsWith(KELRecordBytes(record), tail));
  }
  // The operator built on the path is already destroyed. The objects are then released in the
  // reverse order of their creation, the structure that holds them last.
  path->Release();
  instance->Release();
  part->Release();
  root->Release();
  structure->CleanUp();
  structure->Release();
}

}  // namespace
