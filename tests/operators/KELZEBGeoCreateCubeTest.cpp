// The cube creation on a container and on a moved instance path, its host
// component, its record and loader, and its answers to bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELExtPYLReplay.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELModelFixtures.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

constexpr double KELPlaceTolerance = 1e-9;

// Cell counts of a modeller body, vertices to volumes.
struct KELCounts {
  int Vertices, Edges, Faces, Volumes;
  bool operator==(const KELCounts&) const = default;
};
std::ostream& operator<<(std::ostream& ioStream, const KELCounts& iCounts) {
  return ioStream << iCounts.Vertices << "V " << iCounts.Edges << "E " << iCounts.Faces << "F " << iCounts.Volumes
                  << "C";
}
KELCounts CountsOf(KELBody* iBody) {
  return {iBody->GetNbCells(0), iBody->GetNbCells(1), iBody->GetNbCells(2), iBody->GetNbCells(3)};
}

// Points in a canonical order, for comparing sets of corners.
std::vector<std::array<double, 3>> Sorted(const std::vector<KELMathPoint>& iPoints) {
  std::vector<std::array<double, 3>> sorted;
  for (const KELMathPoint& p : iPoints) sorted.push_back({p.GetX(), p.GetY(), p.GetZ()});
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

void ExpectSamePoints(const std::vector<KELMathPoint>& iActual, const std::vector<KELMathPoint>& iExpected) {
  const auto actual = Sorted(iActual), expected = Sorted(iExpected);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[i][k], expected[i][k], KELPlaceTolerance) << "corner " << i;
}

// Every corner of the box between two points whose extent counts, as the
// box the cube makes: the sorted coordinates, a collapsed axis once.
std::vector<KELMathPoint> BoxCorners(const KELMathPoint& iLow, const KELMathPoint& iHigh) {
  std::vector<double> xs{iLow.GetX()}, ys{iLow.GetY()}, zs{iLow.GetZ()};
  if (iHigh.GetX() != iLow.GetX()) xs.push_back(iHigh.GetX());
  if (iHigh.GetY() != iLow.GetY()) ys.push_back(iHigh.GetY());
  if (iHigh.GetZ() != iLow.GetZ()) zs.push_back(iHigh.GetZ());
  std::vector<KELMathPoint> corners;
  for (double x : xs)
    for (double y : ys)
      for (double z : zs) corners.emplace_back(x, y, z);
  return corners;
}

// A model in a product structure: the root reference holds the container,
// and a second reference placed by an instance holds a container of its own.
class ZEBGeoCreateCubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Structure = KELZEBPSContainer::CreateContainer(nullptr);
    _Root = KELZEBReference::Create(_Structure);
    _Structure->SetRootReference(_Root);
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Root->SetDataContainer(_Container);
  }
  void TearDown() override {
    if (_Path) _Path->Release();
    if (_Instance) _Instance->Release();
    if (_Part) _Part->Release();
    _Root->Release();
    _Structure->CleanUp();
    _Structure->Release();
    _Container->Release();
    _Configuration->Release();
  }

  // A part placed in the root by a quarter turn about Z and a shift: a
  // point (x, y, z) of the part sits at (-y + 5, x - 3, z + 2) in the root.
  KELZEBInstancePath* MovedPath() {
    _Part = KELZEBReference::Create(_Structure);
    _Instance = KELZEBInstance::Create(_Structure, _Part);
    const double coefs[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, -3, 2};
    const KELMathTransformation turn(coefs);
    _Instance->SetTransformation(turn);
    _Path = KELZEBInstancePath::Create(_Structure);
    _Path->AddInstance(_Instance);
    return _Path;
  }
  // Where a point of the root lies in the part.
  static KELMathPoint IntoPart(const KELMathPoint& iPoint) {
    return KELMathPoint(iPoint.GetY() + 3.0, -(iPoint.GetX() - 5.0), iPoint.GetZ() - 2.0);
  }

  std::unique_ptr<KELZEBGeoCreateCube> Cube(const KELMathPoint& iFirst, const KELMathPoint& iSecond,
                                            KELZEBInstancePath* iPath = nullptr) {
    std::unique_ptr<KELZEBGeoCreateCube> cube(iPath ? KELZEBGeoCreateCube::Create(iPath, &_TopData)
                                                    : KELZEBGeoCreateCube::Create(_Container, &_TopData));
    if (!cube) return cube;
    KELMathPoint first = iFirst, second = iSecond;
    cube->SetPoints(first, second);
    return cube;
  }

  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBPSContainer* _Structure = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELZEBReference* _Part = nullptr;
  KELZEBInstance* _Instance = nullptr;
  KELZEBInstancePath* _Path = nullptr;
};

// The bytes of the container's stream.
std::vector<unsigned char> ContainerBytes(KELZEBGeoContainer* iContainer) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBGeoStream stream(&out);
  EXPECT_EQ(iContainer->Stream(&stream, 0), S_OK);
  const KELMathStreamImpl* impl = out.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

// The systems a container lists at its top level.
std::vector<KELZEBSystem*> TopSystems(KELZEBContainer* iContainer) {
  std::vector<KELZEBSystem*> systems;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) systems.push_back(iContainer->GetSystem(i));
  return systems;
}

bool Lists(KELZEBReference* iReference, KELZEBSystem* iSystem) {
  for (int i = 1; i <= iReference->GetNbSystems(); ++i)
    if (iReference->GetSystem(i) == iSystem) return true;
  return false;
}

struct KELFormCase {
  const char* Name;
  KELMathPoint First, Second;
  KELCounts Cells;
  double Volume;  // of the volume cell the volume mode makes; 0 for none
  double Area;    // of the faces
};

// Every form, by the extents that count: a flat box is its bottom outline,
// one with height that outline swept up along Z.
const KELFormCase KELForms[] = {
    {"block", {0, 0, 0}, {3, 2, 1}, {8, 12, 6, 1}, 6.0, 22.0},
    {"rectangle", {0, 0, 1}, {3, 2, 1}, {4, 4, 1, 0}, 0.0, 6.0},
    {"rectangle swept from a segment along X", {-1, 2, 1}, {4, 2, 3}, {4, 4, 1, 0}, 0.0, 10.0},
    {"rectangle swept from a segment along Y", {1, 4, -2}, {1, 1, 1}, {4, 4, 1, 0}, 0.0, 9.0},
    {"segment along X", {-1, 2, 1}, {4, 2, 1}, {2, 1, 0, 0}, 0.0, 0.0},
    {"segment along Y", {1, 4, -2}, {1, -3, -2}, {2, 1, 0, 0}, 0.0, 0.0},
    {"segment swept from a vertex", {1, 2, 3}, {1, 2, 5}, {2, 1, 0, 0}, 0.0, 0.0},
    {"vertex", {1, 2, 3}, {1, 2, 3}, {1, 0, 0, 0}, 0.0, 0.0},
};

// The area of a model body's faces as OCCT measures it, and the volume its
// volume cells enclose.
void ExpectMeasures(KELZEBBody* iBody, double iVolume, double iArea) {
  KELOcctCellMap map;
  const TopoDS_Shape shape = KELOcctBridge::ToShape(iBody->GetPYLBody(), map);
  EXPECT_NEAR(KELShapeArea(shape), iArea, 1e-9);
  EXPECT_NEAR(KELBodyMeasures::GetVolume(iBody->GetPYLBody()), iVolume, 1e-9);
}

class ZEBGeoCubeFormTest : public ZEBGeoCreateCubeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ZEBGeoCubeFormTest, EachFormHasItsCellsAtItsPlace) {
  const bool onPath = GetParam();
  KELZEBInstancePath* path = onPath ? MovedPath() : nullptr;
  for (const KELFormCase& c : KELForms) {
    SCOPED_TRACE(c.Name);
    KELPYLnullCounter soft;
    auto cube = Cube(c.First, c.Second, path);
    ASSERT_NE(cube, nullptr);
    // A volume where the box is closed; no other form has one.
    cube->SetVolumeCreationMode(true);
    EXPECT_EQ(cube->GetResultingZEBBody(), nullptr) << "no result before the run";
    ASSERT_EQ(cube->RunSafe(), S_OK);
    KELZEBBody* body = cube->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetPYLBody(), nullptr);
    EXPECT_EQ(CountsOf(body->GetPYLBody()), c.Cells);
    EXPECT_EQ(soft.Count(), 0);
    // The corners are the host's: on the path they are taken into the
    // part's frame, where the body is made.
    const KELMathPoint first = onPath ? IntoPart(c.First) : c.First;
    const KELMathPoint second = onPath ? IntoPart(c.Second) : c.Second;
    const KELMathPoint low(std::min(first.GetX(), second.GetX()), std::min(first.GetY(), second.GetY()),
                           std::min(first.GetZ(), second.GetZ()));
    const KELMathPoint high(std::max(first.GetX(), second.GetX()), std::max(first.GetY(), second.GetY()),
                            std::max(first.GetZ(), second.GetZ()));
    ExpectSamePoints(VertexPoints(body), BoxCorners(low, high));
    KELZEBGeoContainer* home = onPath ? cube->GetCubeExt()->GetZEBGeoContainer() : _Container;
    EXPECT_EQ(body->GetContainer(), home);
    EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(home->GetGeoFactory(), &_TopData, body->GetPYLBody(), nullptr));
    ExpectMeasures(body, c.Volume, c.Area);
    if (onPath) {
      EXPECT_TRUE(Lists(_Part, body)) << "the body goes under the path's last reference";
    }
  }
  if (onPath) {
    // The part had no container: one was made for it and holds every box.
    ASSERT_NE(_Part->GetDataContainer(), nullptr);
    EXPECT_TRUE(_Part->GetDataContainer()->IsA(ZEBGeoContainerType));
    EXPECT_EQ(_Part->GetDataContainer()->GetNbSystems(), static_cast<int>(std::size(KELForms)));
    EXPECT_EQ(_Part->GetNbSystems(), static_cast<int>(std::size(KELForms)));
    EXPECT_EQ(_Container->GetNbSystems(), 0) << "nothing lands in the root's container";
  } else {
    EXPECT_EQ(_Container->GetNbSystems(), static_cast<int>(std::size(KELForms)));
  }
}

INSTANTIATE_TEST_SUITE_P(OnAContainerAndOnAMovedPath, ZEBGeoCubeFormTest, ::testing::Bool(),
                         [](const testing::TestParamInfo<bool>& iInfo) {
                           return std::string(iInfo.param ? "OnAMovedPath" : "OnAContainer");
                         });

TEST_F(ZEBGeoCreateCubeTest, CornersInAnyOrderGiveTheSameBox) {
  const KELMathPoint low(-1, 2, 1), high(3, 5, 4);
  const std::vector<KELMathPoint> corners = BoxCorners(low, high);
  // Every sign of the differences: each coordinate swapped or not.
  for (int swap = 0; swap < 8; ++swap) {
    SCOPED_TRACE(swap);
    KELMathPoint first(swap & 1 ? high.GetX() : low.GetX(), swap & 2 ? high.GetY() : low.GetY(),
                       swap & 4 ? high.GetZ() : low.GetZ());
    KELMathPoint second(swap & 1 ? low.GetX() : high.GetX(), swap & 2 ? low.GetY() : high.GetY(),
                        swap & 4 ? low.GetZ() : high.GetZ());
    auto cube = Cube(first, second);
    ASSERT_EQ(cube->RunSafe(), S_OK);
    ASSERT_NE(cube->GetResultingZEBBody(), nullptr);
    EXPECT_EQ(CountsOf(cube->GetResultingZEBBody()->GetPYLBody()), (KELCounts{8, 12, 6, 0}));
    ExpectSamePoints(VertexPoints(cube->GetResultingZEBBody()), corners);
    ExpectMeasures(cube->GetResultingZEBBody(), 0.0, 2.0 * (12.0 + 12.0 + 9.0));
  }
}

TEST_F(ZEBGeoCreateCubeTest, TheVolumeModeFillsOnlyAClosedBlock) {
  const struct {
    const char* Name;
    KELMathPoint First, Second;
    int Volumes;
    double Volume;
  } cases[] = {
      {"block", {1, 1, 1}, {3, 4, 5}, 1, 24.0},
      {"rectangle", {1, 1, 1}, {3, 4, 1}, 0, 0.0},
      {"segment", {1, 1, 1}, {1, 4, 1}, 0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    KELPYLnullCounter soft;
    auto cube = Cube(c.First, c.Second);
    cube->SetVolumeCreationMode(true);
    ASSERT_EQ(cube->RunSafe(), S_OK);
    KELZEBBody* body = cube->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPYLBody()->GetNbCells(3), c.Volumes);
    EXPECT_NEAR(KELBodyMeasures::GetVolume(body->GetPYLBody()), c.Volume, 1e-9);
    EXPECT_EQ(soft.Count(), 0) << "a flat box with the mode on is no error";
    EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(_Container->GetGeoFactory(), &_TopData, body->GetPYLBody(),
                                                       nullptr));
  }
}

// An extent below the resolution collapses its axis. One the sketch cannot
// build (an edge no longer than the resolution, a sweep no deeper than the
// large length epsilon) fails the run and leaves the model as it was, in
// place of a box with a side left out; the next thicker one is the box.
TEST_F(ZEBGeoCreateCubeTest, AThinExtentIsBuiltRefusedOrCollapsed) {
  const double resolution = _Container->GetDistanceTolerance();
  const double large = _Container->GetLargeEpsgForLengthTest();
  ASSERT_GT(resolution, 0.0);
  ASSERT_GT(large, resolution);
  struct {
    const char* Name;
    KELMathPoint Second;
    bool Built;
    KELCounts Cells;
    double Volume;
  } const cases[] = {
      {"segment just below the resolution", KELMathPoint(0.9 * resolution, 0, 0), true, {1, 0, 0, 0}, 0.0},
      {"segment at the resolution", KELMathPoint(resolution, 0, 0), false, {}, 0.0},
      {"plate 1.5 resolutions thick", KELMathPoint(1, 1, 1.5 * resolution), false, {}, 0.0},
      {"plate 5 resolutions thick", KELMathPoint(1, 1, 5 * resolution), false, {}, 0.0},
      {"plate at the large epsilon", KELMathPoint(1, 1, large), false, {}, 0.0},
      {"plate just below the resolution", KELMathPoint(1, 1, 0.9 * resolution), true, {4, 4, 1, 0}, 0.0},
      {"plate twice the large epsilon", KELMathPoint(1, 1, 2 * large), true, {8, 12, 6, 1}, 2 * large},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<unsigned char> before = ContainerBytes(_Container);
    const int bodies = _Container->GetNbSystems();
    KELPYLOutputCapture quiet;
    KELPYLnullCounter soft;
    auto cube = Cube(KELMathPoint(0, 0, 0), c.Second);
    cube->SetVolumeCreationMode(true);
    if (!c.Built) {
      EXPECT_EQ(cube->RunSafe(), E_FAIL);
      EXPECT_EQ(cube->GetResultingZEBBody(), nullptr);
      EXPECT_FALSE(cube->GetOutOfScaleFailure());
      EXPECT_EQ(_Container->GetNbSystems(), bodies);
      EXPECT_EQ(ContainerBytes(_Container), before);
      continue;
    }
    ASSERT_EQ(cube->RunSafe(), S_OK);
    ASSERT_NE(cube->GetResultingZEBBody(), nullptr);
    EXPECT_EQ(CountsOf(cube->GetResultingZEBBody()->GetPYLBody()), c.Cells);
    EXPECT_NEAR(KELBodyMeasures::GetVolume(cube->GetResultingZEBBody()->GetPYLBody()), c.Volume, 1e-12);
  }
}

TEST_F(ZEBGeoCreateCubeTest, BadInputGetsItsAnswerAndLeavesTheModelAsItWas) {
  KELPYLOutputCapture quiet;
  {
    KELPYLnullCounter soft;
    EXPECT_EQ(KELZEBGeoCreateCube::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
    EXPECT_EQ(KELZEBGeoCreateCube::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
    EXPECT_EQ(soft.Count(), 2) << "each refusal is reported";
  }
  // Zero sizes: the two corners are one point, the box a vertex.
  {
    auto cube = Cube(KELMathPoint(2, 2, 2), KELMathPoint(2, 2, 2));
    ASSERT_EQ(cube->RunSafe(), S_OK);
    ASSERT_NE(cube->GetResultingZEBBody(), nullptr);
    EXPECT_EQ(CountsOf(cube->GetResultingZEBBody()->GetPYLBody()), (KELCounts{1, 0, 0, 0}));
  }
  const std::vector<unsigned char> before = ContainerBytes(_Container);
  const std::vector<KELZEBSystem*> systems = TopSystems(_Container);
  std::vector<KELIPYLObject*> objects;
  _Container->GetImplicitGeoFactory()->GetObjects(objects);
  // A box reaching out of the model's box: the modeller refuses to build
  // it, and the run answers failure.
  const double size = _Container->GetModelSize();
  {
    auto cube = Cube(KELMathPoint(0, 0, 0), KELMathPoint(2.0 * size, 1, 0));
    EXPECT_EQ(cube->RunSafe(), E_FAIL);
    EXPECT_EQ(cube->GetResultingZEBBody(), nullptr);
  }
  EXPECT_TRUE(ContainerBytes(_Container) == before) << "the box out of scale changed the model";
  EXPECT_EQ(TopSystems(_Container), systems);
  std::vector<KELIPYLObject*> after;
  _Container->GetImplicitGeoFactory()->GetObjects(after);
  EXPECT_EQ(after, objects) << "the refused box left something in the factory";
  // A second run of one operator is refused.
  {
    auto cube = Cube(KELMathPoint(0, 0, 0), KELMathPoint(1, 1, 0));
    ASSERT_EQ(cube->RunSafe(), S_OK);
    KELZEBBody* body = cube->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    const std::vector<unsigned char> once = ContainerBytes(_Container);
    KELPYLnullCounter soft;
    EXPECT_EQ(cube->Run(), 1);
    EXPECT_EQ(cube->RunSafe(), E_FAIL);
    EXPECT_GT(soft.Count(), 0);
    EXPECT_EQ(cube->GetResultingZEBBody(), body);
    EXPECT_TRUE(ContainerBytes(_Container) == once) << "a refused run changes nothing";
  }
}

// What the model holds: its bytes, its top-level systems and the objects
// of both factories, for checking that a refused run changed nothing.
struct KELModelState {
  std::vector<unsigned char> Bytes;
  std::vector<KELZEBSystem*> Systems;
  std::vector<KELIPYLObject*> Root, Implicit;
  explicit KELModelState(KELZEBGeoContainer* iContainer)
      : Bytes(ContainerBytes(iContainer)), Systems(TopSystems(iContainer)) {
    iContainer->GetGeoFactory()->GetObjects(Root);
    iContainer->GetImplicitGeoFactory()->GetObjects(Implicit);
  }
  bool operator==(const KELModelState&) const = default;
};

// A box out of the model's box, whatever its form and however far out (an
// infinite corner too), is refused before anything is built, with the
// out-of-scale flag for the host; one reaching the model's box is built.
TEST_F(ZEBGeoCreateCubeTest, ABoxOutOfTheModelIsRefusedAsOutOfScale) {
  KELPYLOutputCapture quiet;
  const double size = _Container->GetModelSize();
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char* Name;
    KELMathPoint First, Second;
  } const out[] = {
      {"segment along Z", {0, 0, 0}, {0, 0, 2.0 * size}},
      {"rectangle along X", {0, 0, 0}, {2.0 * size, 1, 0}},
      {"block along X", {0, 0, 0}, {2.0 * size, 1, 1}},
      {"block along Z", {0, 0, 0}, {1, 1, 2.0 * size}},
      {"block below the model", {0, 0, -2.0 * size}, {1, 1, 1}},
      {"vertex", {0, 3.0 * size, 0}, {0, 3.0 * size, 0}},
      {"infinite corner", {0, 0, 0}, {inf, 1, 1}},
      {"minus infinite corner", {0, -inf, 0}, {1, 1, 1}},
  };
  // On a moved path too: the part's model is the one checked.
  KELZEBInstancePath* path = MovedPath();
  for (bool onPath : {false, true})
    for (const auto& c : out) {
      SCOPED_TRACE(testing::Message() << (onPath ? "on a moved path, " : "") << c.Name);
      auto cube = Cube(c.First, c.Second, onPath ? path : nullptr);
      ASSERT_NE(cube, nullptr);
      KELZEBGeoContainer* home = cube->GetCubeExt()->GetZEBGeoContainer();
      const KELModelState before(home);
      cube->SetVolumeCreationMode(true);
      EXPECT_EQ(cube->RunSafe(), E_FAIL);
      EXPECT_TRUE(cube->GetOutOfScaleFailure()) << "the host reads why";
      EXPECT_EQ(cube->GetResultingZEBBody(), nullptr);
      EXPECT_TRUE(KELModelState(home) == before) << "the refused box changed the model";
    }
  EXPECT_EQ(_Part->GetNbSystems(), 0);
  // Up to the model's box: built, no flag.
  auto cube = Cube(KELMathPoint(size - 1.0, 0, 0), KELMathPoint(size, 1, 1));
  ASSERT_EQ(cube->RunSafe(), S_OK);
  EXPECT_FALSE(cube->GetOutOfScaleFailure());
  ASSERT_NE(cube->GetResultingZEBBody(), nullptr);
  EXPECT_EQ(CountsOf(cube->GetResultingZEBBody()->GetPYLBody()), (KELCounts{8, 12, 6, 0}));
}

// A NaN corner gives no box: refused at once (reported), no out-of-scale
// flag, the model as it was; alike on a moved path.
TEST_F(ZEBGeoCreateCubeTest, ANaNCornerIsRefusedAndTheModelStays) {
  KELPYLOutputCapture quiet;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const KELMathPoint corners[][2] = {
      {{0, 0, 0}, {nan, 1, 1}}, {{nan, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {1, nan, 0}},
      {{0, 0, nan}, {1, 1, 1}}, {{nan, nan, nan}, {nan, nan, nan}},
  };
  for (bool onPath : {false, true}) {
    KELZEBInstancePath* path = onPath ? MovedPath() : nullptr;
    for (const auto& c : corners) {
      SCOPED_TRACE(testing::Message() << (onPath ? "on a path " : "") << c[0].GetX() << " " << c[1].GetX());
      auto cube = Cube(c[0], c[1], path);
      ASSERT_NE(cube, nullptr);
      KELZEBGeoContainer* home = cube->GetCubeExt()->GetZEBGeoContainer();
      const KELModelState before(home);
      KELPYLnullCounter soft;
      EXPECT_EQ(cube->RunSafe(), E_FAIL);
      EXPECT_GT(soft.Count(), 0);
      EXPECT_FALSE(cube->GetOutOfScaleFailure());
      EXPECT_EQ(cube->GetResultingZEBBody(), nullptr);
      EXPECT_TRUE(KELModelState(home) == before) << "the NaN box changed the model";
    }
    if (onPath) {
      EXPECT_EQ(_Part->GetNbSystems(), 0);
    }
  }
}

// The cube beside a box it meets (here the very same box), whatever factory
// of the family the model's bodies live in (a model read from a file keeps
// them in the root one) and however the container was made: a sound block,
// the box left as it was; and the same run replayed on the model its
// record reads back.
TEST_F(ZEBGeoCreateCubeTest, TheCubeIsBuiltWhateverFactoryTheModelsBodiesLiveIn) {
  KELPYLOutputCapture quiet;
  for (bool session : {false, true})
    for (bool root : {false, true}) {
      SCOPED_TRACE(testing::Message() << (session ? "session container, " : "own container, ")
                                      << (root ? "root factory" : "implicit factory"));
      KELZEBPSContainer* structure = nullptr;
      KELZEBReference* reference = nullptr;
      KELZEBGeoContainer* container = nullptr;
      KELZEBSession* made = nullptr;
      if (session) {
        made = KELZEBGeoUtilities::CreateSession(&structure, &reference, &container);
        ASSERT_NE(made, nullptr);
      } else {
        container = KELZEBGeoContainer::CreateContainer(nullptr);
      }
      KELGeoFactory* factory = root ? container->GetGeoFactory() : container->GetImplicitGeoFactory();
      KELBody* box = factory->CreateBody();
      KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
      box->Completed();
      KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(container, box, nullptr, nullptr, nullptr);
      ASSERT_NE(model, nullptr);
      {
        std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &_TopData));
        KELMathPoint first(0, 0, 0), second(1, 1, 1);
        cube->SetPoints(first, second);
        KELPYLnullCounter soft;
        ASSERT_EQ(cube->RunSafe(), S_OK);
        EXPECT_EQ(soft.Count(), 0);
        KELZEBBody* body = cube->GetResultingZEBBody();
        ASSERT_NE(body, nullptr);
        EXPECT_NE(body, model);
        EXPECT_EQ(CountsOf(body->GetPYLBody()), (KELCounts{8, 12, 6, 0}));
        ExpectSamePoints(VertexPoints(body), BoxCorners(first, second));
        EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(container->GetGeoFactory(), &_TopData,
                                                           body->GetPYLBody(), nullptr));
        EXPECT_EQ(model->GetPYLBody(), box) << "the box met stays as it was";
        EXPECT_EQ(container->GetNbSystems(), 2);
      }
      {
        std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &_TopData));
        KELMathPoint first(0, 0, 1), second(1, 1, 1);
        cube->SetPoints(first, second);
        ExpectReplayValidates(cube.get(), &KELLoadKELZEBGeoCreateCube, 1);
      }
      if (made) {
        made->Release();
      } else {
        container->Release();
      }
    }
}

// The cube beside a box of the model with a face in a plane the block
// meets (a side, a side and the bottom, a block standing on the box's top),
// the box in the implicit factory or in the root one (a model read from a
// file): a sound block of its own, the box left as it was.
TEST_F(ZEBGeoCreateCubeTest, TheCubeIsBuiltBesideABoxWhosePlanesItMeets) {
  KELPYLOutputCapture quiet;
  struct Beside {
    const char* Name;
    KELMathPoint First, Second;
  };
  const Beside cases[] = {
      {"against the side x = 1", {1, 0, 0}, {2, 1, 1}},
      {"against the side, offset along y", {1, 0.5, 0}, {2, 1.5, 1}},
      {"on the top z = 1", {0, 0, 1}, {1, 1, 2}},
      {"on the floor plane z = 0, apart", {3, 0, 0}, {4, 1, 1}},
      {"across the box's corner", {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}},
      {"through the box", {-0.5, 0.25, 0.25}, {1.5, 0.75, 0.75}},
      {"on the side, sharing an edge", {1, 1, 0}, {2, 2, 1}},
  };
  for (bool square : {false, true})
  for (bool root : {false, true})
    for (const Beside& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Name << (root ? ", root factory" : ", implicit factory")
                                      << (square ? ", unit square" : ", unit box"));
      KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
      KELGeoFactory* factory = root ? container->GetGeoFactory() : container->GetImplicitGeoFactory();
      KELBody* box = square ? KELFixtures::MakeSquare(factory, 1.0) : factory->CreateBody();
      if (!square) {
        KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 1.0);
        box->Completed();
      }
      KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(container, box, nullptr, nullptr, nullptr);
      ASSERT_NE(model, nullptr);
      const std::vector<unsigned char> boxBytes = ContainerBytes(container);
      {
        std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &_TopData));
        KELMathPoint first = c.First, second = c.Second;
        cube->SetPoints(first, second);
        cube->SetVolumeCreationMode(true);
        KELPYLnullCounter soft;
        EXPECT_EQ(cube->RunSafe(), S_OK);
        EXPECT_EQ(soft.Count(), 0);
        KELZEBBody* body = cube->GetResultingZEBBody();
        if (body && body->GetPYLBody()) {
          EXPECT_NE(body, model);
          EXPECT_EQ(CountsOf(body->GetPYLBody()), (KELCounts{8, 12, 6, 1}));
          ExpectSamePoints(VertexPoints(body), BoxCorners(c.First, c.Second));
          EXPECT_TRUE(KELZEBGeoIntUtilities::CheckCollisions(container->GetGeoFactory(), &_TopData,
                                                             body->GetPYLBody(), nullptr));
          const double dx = std::fabs(c.Second.GetX() - c.First.GetX()), dy = std::fabs(c.Second.GetY() - c.First.GetY()),
                       dz = std::fabs(c.Second.GetZ() - c.First.GetZ());
          ExpectMeasures(body, dx * dy * dz, 2.0 * (dx * dy + dy * dz + dz * dx));
        } else {
          ADD_FAILURE() << "no block";
        }
        EXPECT_EQ(model->GetPYLBody(), box) << "the box met stays as it was";
        EXPECT_EQ(container->GetNbSystems(), 2);
      }
      EXPECT_EQ(ContainerBytes(container).size() > boxBytes.size(), true);
      container->Release();
    }
}

TEST_F(ZEBGeoCreateCubeTest, TheResultGoesUnderItsHostComponent) {
  KELZEBComponent* host = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(host, 0), 0);
  host->Release();
  KELZEBComponent* other = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(other, 0), 0);
  other->Release();
  auto cube = Cube(KELMathPoint(0, 0, 0), KELMathPoint(1, 1, 0));
  cube->SetHostComponent(host);
  ASSERT_EQ(cube->RunSafe(), S_OK);
  KELZEBBody* body = cube->GetResultingZEBBody();
  ASSERT_NE(body, nullptr);
  // Owned by none, in the host's container: it leaves the top level.
  EXPECT_EQ(body->GetOwnerComponent(), host);
  EXPECT_EQ(host->GetNbSystems(), 1);
  EXPECT_EQ(TopSystems(_Container), (std::vector<KELZEBSystem*>{host, other}));
  // Already under the host: it stays.
  cube->GetCubeExt()->AddResultSystemToHostComponent();
  EXPECT_EQ(body->GetOwnerComponent(), host);
  EXPECT_EQ(host->GetNbSystems(), 1);
  // Owned by another component: it moves, alive.
  cube->GetCubeExt()->SetHostComponent(other);
  cube->GetCubeExt()->AddResultSystemToHostComponent();
  EXPECT_EQ(body->GetOwnerComponent(), other);
  EXPECT_EQ(host->GetNbSystems(), 0);
  ASSERT_EQ(other->GetNbSystems(), 1);
  EXPECT_EQ(other->GetSystem(1), body);
  EXPECT_EQ(CountsOf(body->GetPYLBody()), (KELCounts{4, 4, 1, 0}));
}

TEST_F(ZEBGeoCreateCubeTest, AHostSetAfterThePathReplacesThePathsReference) {
  KELZEBInstancePath* path = MovedPath();
  auto cube = Cube(KELMathPoint(0, 0, 0), KELMathPoint(1, 1, 0), path);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->GetCubeExt()->GetHostReference(), _Part);
  KELZEBGeoContainer* part = cube->GetCubeExt()->GetZEBGeoContainer();
  KELZEBComponent* host = KELZEBComponent::Create(part);
  ASSERT_EQ(part->AddSystem(host, 0), 0);
  host->Release();
  cube->SetHostComponent(host);
  ASSERT_EQ(cube->RunSafe(), S_OK);
  KELZEBBody* body = cube->GetResultingZEBBody();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetOwnerComponent(), host);
  EXPECT_FALSE(Lists(_Part, body));
}

TEST_F(ZEBGeoCreateCubeTest, APathToAReferenceHoldingAnotherContainerMakesNoOperator) {
  KELZEBInstancePath* path = MovedPath();
  KELZEBPSContainer* assembly = KELZEBPSContainer::CreateContainer(nullptr);
  _Part->SetDataContainer(assembly);
  assembly->Release();
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBGeoCreateCube::Create(path, &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(_Part->GetDataContainer(), assembly) << "its data stays where it is";
}

// g++ 12 at -O2 and above takes the inlined insert into a vector made from
// a short list for a copy past its first block: a false -Warray-bounds and
// -Wstringop-overread.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
// The bytes a record of the math stream spells for a point and a boolean
// with an empty label: the kind, a 16-bit label length of 0, the payload.
std::vector<unsigned char> PointRecord(double iX, double iY, double iZ) {
  std::vector<unsigned char> bytes{'P', 0, 0};
  for (double value : {iX, iY, iZ}) {
    unsigned char raw[sizeof(double)];
    std::memcpy(raw, &value, sizeof(double));  // little-endian, as the stream writes
    bytes.insert(bytes.end(), raw, raw + sizeof(double));
  }
  return bytes;
}
#pragma GCC diagnostic pop

std::vector<unsigned char> RecordBytes(KELPYLStream& iStream) {
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

TEST_F(ZEBGeoCreateCubeTest, TheRecordEndsWithBothCornersAndTheVolumeFlag) {
  auto cube = Cube(KELMathPoint(1.5, -2, 3), KELMathPoint(-4, 5.25, 0));
  cube->SetVolumeCreationMode(true);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  cube->WriteInput(record);
  ASSERT_FALSE(record.IsFailed());
  std::vector<unsigned char> tail = PointRecord(1.5, -2, 3);
  const std::vector<unsigned char> second = PointRecord(-4, 5.25, 0);
  tail.insert(tail.end(), second.begin(), second.end());
  tail.insert(tail.end(), {'B', 0, 0, 1});
  const std::vector<unsigned char> bytes = RecordBytes(record);
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<long>(tail.size())))
      << "first corner, second corner, flag, in that order";
}

TEST_F(ZEBGeoCreateCubeTest, TheLoaderRebuildsCornersFlagAndHost) {
  KELZEBComponent* host = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(host, 0), 0);
  host->Release();
  auto cube = Cube(KELMathPoint(1, 2, 3), KELMathPoint(4, -5, 3));
  cube->SetVolumeCreationMode(true);
  cube->SetHostComponent(host);
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  cube->WriteInput(record);
  const std::vector<unsigned char> bytes = RecordBytes(record);
  {
    KELPYLStream read(bytes.data(), bytes.size());
    KELPYLOutputCapture trace;
    std::unique_ptr<KELZEBGeoCreateCube> loaded(KELLoadKELZEBGeoCreateCube(read, 0, 1));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), 0u);
    KELZEBGeoCreateCubeExt* ext = loaded->GetCubeExt();
    EXPECT_EQ(ext->GetFirstPoint().DistanceTo(KELMathPoint(1, 2, 3)), 0.0);
    EXPECT_EQ(ext->GetSecondPoint().DistanceTo(KELMathPoint(4, -5, 3)), 0.0);
    EXPECT_TRUE(ext->GetVolumeCreationMode());
    ASSERT_NE(ext->GetHostComponent(), nullptr);
    EXPECT_NE(ext->GetHostComponent(), host) << "the host of the read container";
    EXPECT_EQ(ext->GetHostComponent()->GetTag(), host->GetTag());
    EXPECT_EQ(ext->GetHostComponent()->GetContainer(), ext->GetZEBGeoContainer());
  }
  // A record cut anywhere rebuilds nothing.
  KELPYLOutputCapture quiet;
  for (size_t cut : {bytes.size() - 1, bytes.size() - 30, bytes.size() / 2}) {
    SCOPED_TRACE(cut);
    KELPYLStream read(bytes.data(), cut);
    std::unique_ptr<KELZEBGeoCreateCube> loaded(KELLoadKELZEBGeoCreateCube(read, 0, 1));
    EXPECT_EQ(loaded, nullptr);
  }
}

TEST_F(ZEBGeoCreateCubeTest, ARecordedCubeIsReplayedAndValidated) {
  for (const KELFormCase& c : KELForms) {
    SCOPED_TRACE(c.Name);
    // Each record with a model of its own, as the replay engine keeps them.
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &_TopData));
    container->Release();
    KELMathPoint firstCorner = c.First, secondCorner = c.Second;
    cube->SetPoints(firstCorner, secondCorner);
    cube->SetVolumeCreationMode(true);
    short first = 0, version = 0;
    KELExtPYLReplay* factory = cube->IsRecordable(first, version);
    ASSERT_NE(factory, nullptr);
    factory->Release();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(version, 1);
    ExpectReplayValidates(cube.get(), &KELLoadKELZEBGeoCreateCube, version);
  }
  // On a moved path the replay builds in the part's container, where the
  // run built: the record holds the corners in the part's frame.
  KELZEBInstancePath* path = MovedPath();
  for (const KELFormCase& c : KELForms) {
    SCOPED_TRACE(std::string("on a moved path, ") + c.Name);
    auto cube = Cube(c.First, c.Second, path);
    ASSERT_NE(cube, nullptr);
    cube->SetVolumeCreationMode(true);
    ExpectReplayValidates(cube.get(), &KELLoadKELZEBGeoCreateCube, 1);
  }
  EXPECT_STREQ(KELZEBGeoCreateCube::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCreateCube");
}

// The cube allows no undo of its own: the run opens no action, and the
// host's undo point takes the new body back, its redo brings it again.
TEST_F(ZEBGeoCreateCubeTest, TheHostsUndoTakesTheCubeBackByteForByte) {
  // A body already there (an empty container streams a placeholder of its own).
  KELBody* box = _Container->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(box, 5.0, 5.0, 5.0, 1.0);
  box->Completed();
  ASSERT_NE(KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr), nullptr);
  KELFnbSessionUndo::Start();
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  const std::vector<unsigned char> before = ContainerBytes(_Container);
  std::vector<unsigned char> after;
  KELZEBBody* redone = nullptr;
  {
    KELPYLOutputCapture trace;
    auto cube = Cube(KELMathPoint(0, 0, 0), KELMathPoint(2, 1, 0));
    EXPECT_FALSE(cube->GetCubeExt()->IsUndoRedoAllowed());
    ASSERT_EQ(cube->RunSafe(), S_OK);
    EXPECT_EQ(trace.Text().find("KELZEBGeoUndoRedoFnb::BeginAction"), std::string::npos);
    EXPECT_EQ(trace.Text().find("KELZEBGeoUndoRedoFnb::EndAction"), std::string::npos);
    after = ContainerBytes(_Container);
    redone = cube->GetResultingZEBBody();
  }
  EXPECT_FALSE(after == before);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  EXPECT_EQ(_Container->GetNbSystems(), 1);
  EXPECT_TRUE(ContainerBytes(_Container) == before);
  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  EXPECT_EQ(_Container->GetNbSystems(), 2);
  // The undo record keeps a use of what it brought back, which the stream
  // does not count: the bytes of after the run.
  EXPECT_TRUE(ContainerBytes(_Container) == after);
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(TopSystems(_Container).back(), redone);
  ASSERT_NE(redone->GetPYLBody(), nullptr);
  EXPECT_EQ(CountsOf(redone->GetPYLBody()), (KELCounts{4, 4, 1, 0}));
  ExpectSamePoints(VertexPoints(redone), BoxCorners(KELMathPoint(0, 0, 0), KELMathPoint(2, 1, 0)));
  {
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
    EXPECT_EQ(redone->CheckUp(0), S_OK);
  }
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
}

// Under the run protocol's check-up (its default setting) a cube passes the
// check after its run and marks the model changed; a refused one leaves
// the mark as it was.
TEST_F(ZEBGeoCreateCubeTest, TheRunIsCheckedAndMarksTheModelChanged) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 2);
  KELPYLOutputCapture quiet;
  {
    auto cube = Cube(KELMathPoint(0, 0, 0), KELMathPoint(2, 2, 2));
    EXPECT_EQ(cube->GetCheckupSetting(), 1);
    _Container->SetDirtyState(false);
    ASSERT_EQ(cube->RunSafe(), S_OK);
    EXPECT_FALSE(cube->HasFailedBefore());
    EXPECT_FALSE(cube->HasFailedAfter());
    EXPECT_TRUE(_Container->GetDirtyState());
  }
  {
    auto cube = Cube(KELMathPoint(0, 0, 0), KELMathPoint(2.0 * _Container->GetModelSize(), 1, 1));
    _Container->SetDirtyState(false);
    EXPECT_EQ(cube->RunSafe(), E_FAIL);
    EXPECT_FALSE(cube->HasFailedAfter());
    EXPECT_FALSE(_Container->GetDirtyState());
  }
}

TEST_F(ZEBGeoCreateCubeTest, TheDumpShowsHostAndCorners) {
  KELZEBComponent* host = KELZEBComponent::Create(_Container);
  ASSERT_EQ(_Container->AddSystem(host, 0), 0);
  host->Release();
  auto cube = Cube(KELMathPoint(1, 2, 3), KELMathPoint(4, 5, 6));
  cube->SetHostComponent(host);
  KELPYLOutputCapture trace;
  cube->GetCubeExt()->Dump(KELPYLOutput::GetOut());
  const std::string dash(47, '-');
  const std::string text = trace.Text();
  const std::string head = dash + "\n Operator KELZEBGeoCreateCube\n" + dash + "\n   _Component informations \n" +
                           " ZEBComponent Tag= " + std::to_string(host->GetTag()) + "\n" + dash + "\n";
  EXPECT_EQ(text.substr(0, head.size()), head);
  const size_t first = text.find("   _FirstPoint informations \n");
  const size_t second = text.find("   _SecondPoint informations \n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(text.find("4", second), std::string::npos);
}

}  // namespace
