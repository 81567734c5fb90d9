// The cube imports only the model bodies its block can meet: on the same
// edits it gives what importing the whole model gives (result, cells,
// atoms, saved bytes), bodies read from a file and bodies under a component
// included; and the body boxes the selection reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELBodyMeasures.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathBox.h"
#include "KELMathPoint.h"
#include "KELModelFixtures.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTolerance.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBSysUtilities.h"

namespace {

// Every model body imported for the scope of a guard.
class KELWholeImportGuard {
 public:
  KELWholeImportGuard() : _Previous(KELZEBGeoCreateSystemExt::IsWholeModelImport()) {
    KELZEBGeoCreateSystemExt::SetWholeModelImport(true);
  }
  ~KELWholeImportGuard() { KELZEBGeoCreateSystemExt::SetWholeModelImport(_Previous); }
  KELWholeImportGuard(const KELWholeImportGuard&) = delete;
  KELWholeImportGuard& operator=(const KELWholeImportGuard&) = delete;

 private:
  bool _Previous;
};

// Where the model's bodies live.
enum class KELHome { Implicit, Root, Component };

// What a cube run leaves: its answer, the result's cells and corners, the
// model's atoms and its saved bytes.
struct KELOutcome {
  HRESULT Result = E_FAIL;
  std::array<int, 4> Cells{};
  std::vector<std::array<double, 3>> Corners;
  int Systems = 0;
  int Atoms = 0;
  std::vector<unsigned char> Bytes;
};

int CountAtoms(KELZEBGeoContainer* iContainer) {
  KELListPtrKELZEBBody bodies;
  int atoms = 0;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) {
    KELZEBSystem* system = iContainer->GetSystem(i);
    if (system && system->IsA(ZEBBodyType)) atoms += system->GetNbAtoms();
    if (system && system->IsA(ZEBComponentType)) {
      auto* component = static_cast<KELZEBComponent*>(system);
      for (int k = 1; k <= component->GetNbSystems(); ++k)
        if (component->GetSystem(k)) atoms += component->GetSystem(k)->GetNbAtoms();
    }
  }
  return atoms;
}

// A model of bodies around the places the cubes are put: a unit box at
// (5,5,5), the solid cylinder of radius 1 about z on [0,1], an isolated
// vertex at (-3,-3,-3) and a segment from (8,0,0) to (9,1,0), made in the
// home given; under a component the box and the cylinder go in one.
class KELModel {
 public:
  explicit KELModel(KELHome iHome) {
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    KELGeoFactory* factory =
        iHome == KELHome::Root ? _Container->GetGeoFactory() : _Container->GetImplicitGeoFactory();
    KELBody* box = factory->CreateBody();
    KELFixtures::AddBox(box, 5.0, 5.0, 5.0, 1.0);
    box->Completed();
    std::vector<KELBody*> bodies{box, KELFixtures::MakeSolidCylinder(factory),
                                 KELFixtures::MakePointBody(factory, -3.0, -3.0, -3.0),
                                 KELFixtures::MakeSegment(factory, KELMathPoint(8, 0, 0), KELMathPoint(9, 1, 0))};
    KELZEBComponent* component = nullptr;
    if (iHome == KELHome::Component) {
      component = KELZEBComponent::Create(_Container);
      _Container->AddSystem(component, 0);
      component->Release();
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
      KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, bodies[i], nullptr, nullptr, nullptr);
      if (component && i < 2) {
        component->AddSystem(body, 0);
        _Container->RemoveSystem(body);
      }
    }
  }
  ~KELModel() {
    _Container->Release();
    _Configuration->Release();
  }
  KELModel(const KELModel&) = delete;
  KELModel& operator=(const KELModel&) = delete;

  KELOutcome RunCube(const KELMathPoint& iFirst, const KELMathPoint& iSecond) {
    KELOutcome outcome;
    {
      std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(_Container, &_TopData));
      KELMathPoint first = iFirst, second = iSecond;
      cube->SetPoints(first, second);
      cube->SetVolumeCreationMode(true);
      outcome.Result = cube->RunSafe();
      if (KELZEBBody* body = cube->GetResultingZEBBody(); body && body->GetPYLBody()) {
        for (int d = 0; d < 4; ++d) outcome.Cells[static_cast<size_t>(d)] = body->GetPYLBody()->GetNbCells(d);
        for (const KELMathPoint& p : VertexPoints(body)) outcome.Corners.push_back({p.GetX(), p.GetY(), p.GetZ()});
        std::sort(outcome.Corners.begin(), outcome.Corners.end());
        KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
        EXPECT_EQ(body->CheckUp(0), S_OK);
      }
    }
    outcome.Systems = _Container->GetNbSystems();
    outcome.Atoms = CountAtoms(_Container);
    outcome.Bytes = KELContainerBytes(_Container);
    return outcome;
  }

  KELZEBGeoContainer* GetContainer() const { return _Container; }

 private:
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBGeoContainer* _Container = nullptr;
};

struct KELCubeCase {
  const char* Name;
  KELMathPoint First, Second;
};

// The resolution of a default model.
const double KELResolution = 1.0e-3;
const double KELNaN = std::numeric_limits<double>::quiet_NaN();

const KELCubeCase KELCubes[] = {
    {"far from every body", {20.3, 20.1, 20.7}, {21.1, 21.9, 21.2}},
    {"at a corner of the cylinder's box", {1, 1, 0.2}, {2, 2, 0.7}},
    {"overlapping the box", {5.5, 5.5, 5.5}, {6.5, 6.5, 6.5}},
    {"on a face of the box, in its planes", {6, 5, 5}, {7, 6, 6}},
    {"half a resolution from the box", {6 + 0.5 * KELResolution, 5.2, 5.2}, {7, 5.8, 5.8}},
    {"twenty resolutions from the box", {6 + 20 * KELResolution, 5.2, 5.2}, {7, 5.8, 5.8}},
    {"a rectangle on the box's top", {5.2, 5.2, 6}, {5.8, 5.8, 6}},
    {"a vertex on the isolated vertex", {-3, -3, -3}, {-3, -3, -3}},
    {"a segment along the segment's start", {7, 0, 0}, {8, 0, 0}},
    {"a corner not a number", {KELNaN, 0, 0}, {1, 1, 1}},
};

class ZEBGeoCubeImportTest : public ::testing::TestWithParam<KELHome> {};

// The selection against the whole model, on twin models: every case gives
// the same answer, cells, corners, atoms and bytes.
TEST_P(ZEBGeoCubeImportTest, TheBodiesTheBlockMeetsGiveWhatTheWholeModelGives) {
  KELPYLOutputCapture quiet;
  KELPYLnullHookGuard hook([](const char*, int) {});
  int made = 0;
  for (const KELCubeCase& c : KELCubes) {
    SCOPED_TRACE(c.Name);
    KELModel selected(GetParam()), whole(GetParam());
    const std::vector<unsigned char> before = KELContainerBytes(selected.GetContainer());
    ASSERT_TRUE(before == KELContainerBytes(whole.GetContainer())) << "the twins start alike";
    // The second run meets the first one's block too.
    for (const char* run : {"first run", "run again on its own result"}) {
      SCOPED_TRACE(run);
      const KELOutcome fast = selected.RunCube(c.First, c.Second);
      KELOutcome slow;
      {
        KELWholeImportGuard all;
        slow = whole.RunCube(c.First, c.Second);
      }
      EXPECT_EQ(fast.Result, slow.Result);
      EXPECT_EQ(fast.Cells, slow.Cells);
      EXPECT_EQ(fast.Corners, slow.Corners);
      EXPECT_EQ(fast.Systems, slow.Systems);
      EXPECT_EQ(fast.Atoms, slow.Atoms);
      EXPECT_TRUE(fast.Bytes == slow.Bytes) << "saved bytes differ";
      if (fast.Result == S_OK) ++made;
    }
  }
  // The table is no table of refusals. (In a model read from a file a block
  // in a face plane of a body it meets is refused either way: the export
  // cannot yet take a plane of the root factory.)
  EXPECT_GE(made, 12);
}

INSTANTIATE_TEST_SUITE_P(EveryHome, ZEBGeoCubeImportTest,
                         ::testing::Values(KELHome::Implicit, KELHome::Root, KELHome::Component),
                         [](const testing::TestParamInfo<KELHome>& iInfo) {
                           switch (iInfo.param) {
                             case KELHome::Implicit: return std::string("MadeByOperators");
                             case KELHome::Root: return std::string("ReadFromAFile");
                             default: return std::string("UnderAComponent");
                           }
                         });

// A body far from the block that has a face in one of its planes is not
// imported: the block is the one an empty model gets, in a model read from a
// file as well (whose far plane the block could not take).
TEST(ZEBGeoCubeFarPlaneTest, AFarBodyInTheBlocksPlanesLendsItNothing) {
  KELPYLOutputCapture quiet;
  for (bool root : {false, true}) {
    SCOPED_TRACE(root ? "read from a file" : "made by operators");
    auto* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration);
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    KELGeoFactory* factory = root ? container->GetGeoFactory() : container->GetImplicitGeoFactory();
    KELBody* far = factory->CreateBody();
    KELFixtures::AddBox(far, 10.0, 0.0, 0.0, 1.0);
    far->Completed();
    ASSERT_NE(KELZEBGeoUtilities::CreateZEBBody(container, far, nullptr, nullptr, nullptr), nullptr);
    const std::vector<unsigned char> farBefore = KELContainerBytes(container);
    {
      KELPYLnullCounter soft;
      std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &topData));
      KELMathPoint first(0, 0, 0), second(1, 1, 1);
      cube->SetPoints(first, second);
      ASSERT_EQ(cube->RunSafe(), S_OK);
      KELZEBBody* body = cube->GetResultingZEBBody();
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->GetPYLBody()->GetNbCells(2), 6);
      EXPECT_EQ(soft.Count(), 0);
      // No face of the block lies on a surface of the far body.
      std::vector<KELCell*> farFaces, faces;
      far->GetAllCells(2, farFaces);
      body->GetPYLBody()->GetAllCells(2, faces);
      for (KELCell* face : faces)
        for (KELCell* other : farFaces)
          EXPECT_NE(static_cast<KELFace*>(face)->GetSurface(), static_cast<KELFace*>(other)->GetSurface());
    }
    EXPECT_EQ(container->GetNbSystems(), 2);
    container->Release();
    configuration->Release();
  }
}

// A body's box for the selection: the B-rep's box, kept with a finished
// body; from the vertices alone for a body of straight edges and planes.
// A body with an isolated vertex keeps none: an export may move that
// vertex's point in place.
TEST(KELBodyBoxTest, TheKeptBoxHoldsTheBodyAndIsKeptOnlyForAFinishedBody) {
  KELGeoFactory* factory = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  const struct {
    const char* Name;
    KELBody* (*Make)(KELGeoFactory*, bool);
    bool Kept = true;
  } cases[] = {
      {"unit box", KELFixtures::MakeUnitBox},
      {"open box", KELFixtures::MakeOpenBox},
      {"plate with a hole", KELFixtures::MakePlateWithHole},
      {"cylinder flank", KELFixtures::MakeCylinderFlank},
      {"solid cylinder", KELFixtures::MakeSolidCylinder},
      {"box with a rounded edge", [](KELGeoFactory* f, bool c) { return KELFixtures::MakeFilletBox(f, 0.25, c); }},
      {"two-edge wire", KELFixtures::MakeTwoEdgeWire},
      {"box with an isolated vertex", KELFixtures::MakeBoxWithIsolatedVertex, false},
      {"a lone vertex", [](KELGeoFactory* f, bool) { return KELFixtures::MakePointBody(f, 1, 2, 3); }, false},
      {"split circle",
       [](KELGeoFactory* f, bool c) {
         const KELMathAxis frame(KELMathPoint(1, 2, 3), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                                 KELMathVector(0, 0, 1));
         return KELFixtures::MakeSplitCircle(f, frame, 2.0, c);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool finished : {true, false}) {
      SCOPED_TRACE(finished ? "finished" : "not finished");
      KELBody* body = c.Make(factory, finished);
      KELMathBox brep, box;
      ASSERT_TRUE(KELBodyMeasures::AddBoundingBox(body, brep));
      ASSERT_TRUE(KELBodyMeasures::GetBodyBox(body, box));
      // The B-rep's box may stand off by the cells' own tolerance.
      constexpr double KELGap = 1.0e-6;
      const KELMathPoint lo = box.GetLow(), hi = box.GetHigh(), blo = brep.GetLow(), bhi = brep.GetHigh();
      EXPECT_NEAR(lo.GetX(), blo.GetX(), KELGap);
      EXPECT_NEAR(lo.GetY(), blo.GetY(), KELGap);
      EXPECT_NEAR(lo.GetZ(), blo.GetZ(), KELGap);
      EXPECT_NEAR(hi.GetX(), bhi.GetX(), KELGap);
      EXPECT_NEAR(hi.GetY(), bhi.GetY(), KELGap);
      EXPECT_NEAR(hi.GetZ(), bhi.GetZ(), KELGap);
      double kept[6];
      EXPECT_EQ(body->GetKeptBox(kept), finished && c.Kept);
      KELMathBox again;
      ASSERT_TRUE(KELBodyMeasures::GetBodyBox(body, again));
      EXPECT_EQ(again.GetLow().GetX(), lo.GetX());
      EXPECT_EQ(again.GetHigh().GetZ(), hi.GetZ());
    }
  }
  factory->Release();
}

}  // namespace
