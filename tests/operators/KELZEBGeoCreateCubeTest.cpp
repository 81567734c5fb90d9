// The cube creation on a container and on a moved instance path, its host
// component, its record and loader, and its answers to bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELExtPYLReplay.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELModelFixtures.h"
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
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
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

struct KELFormCase {
  const char* Name;
  KELMathPoint First, Second;
  KELCounts Cells;
};

TEST_F(ZEBGeoCreateCubeTest, Probe) {
  const KELFormCase cases[] = {
      {"rectangle", {0, 0, 1}, {3, 2, 1}, {4, 4, 1, 0}},
      {"segment", {0, 0, 1}, {3, 0, 1}, {2, 1, 0, 0}},
      {"vertex", {1, 2, 3}, {1, 2, 3}, {1, 0, 0, 0}},
      {"block", {0, 0, 0}, {3, 2, 1}, {8, 12, 6, 0}},
  };
  for (const KELFormCase& c : cases) {
    SCOPED_TRACE(c.Name);
    KELPYLnullCounter soft;
    auto cube = Cube(c.First, c.Second);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->RunSafe(), S_OK);
    KELZEBBody* body = cube->GetResultingZEBBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(CountsOf(body->GetPYLBody()), c.Cells);
    EXPECT_EQ(soft.Count(), 0);
    ExpectSamePoints(VertexPoints(body), BoxCorners(c.First, c.Second));
  }
}

}  // namespace
