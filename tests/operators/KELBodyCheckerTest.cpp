#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELBodyChecker.h"
#include "KELCircle.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathAxis.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSphere.h"
#include "KELSurParam.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
using CheckerTest = KELOperatorsTest;

// Runs the checker as its callers do and keeps its faults.
struct CheckRun {
  bool Result = false;
  std::vector<KELTopologyFault> Faults;
};
CheckRun Check(KELGeoFactory* iFactory, KELBody* iBody, KELListPtrKELCell* iCells = nullptr) {
  KELTopData data;
  std::unique_ptr<KELChecker> checker(KELCreateBodyChecker(iFactory->GetImplicitFactory(), &data, iBody, iCells));
  EXPECT_EQ(checker->Run(), 0);
  return {checker->GetLogicalResult(), static_cast<KELBodyChecker*>(checker.get())->GetFaults()};
}

bool Names(const CheckRun& iRun, const std::string& iCheck, const KELCell* iCell) {
  return std::any_of(iRun.Faults.begin(), iRun.Faults.end(), [&](const KELTopologyFault& f) {
    return f.Check == iCheck && std::find(f.Cells.begin(), f.Cells.end(), iCell) != f.Cells.end();
  });
}

KELFace* FaceOf(KELBody* iBody, int iPos) {
  std::vector<KELCell*> faces;
  iBody->GetAllCells(2, faces);
  return static_cast<KELFace*>(faces[iPos]);
}

TEST_F(CheckerTest, SoundFixturesPass) {
  for (auto make : {KELFixtures::MakeUnitBox, KELFixtures::MakePlateWithHole, KELFixtures::MakeCylinderFlank,
                    KELFixtures::MakeTwoEdgeWire, KELFixtures::MakeBoxWithIsolatedVertex}) {
    const CheckRun run = Check(_Factory, make(_Factory, true));
    EXPECT_TRUE(run.Result);
    EXPECT_TRUE(run.Faults.empty());
  }
}

// One corruption of an unfinished unit box, and the check and cell that
// must name it.
struct Corruption {
  const char* Name;
  const char* Check;
  // Corrupts the box and returns the cell the fault must name.
  const KELCell* (*Apply)(KELBody* ioBox);
};

const Corruption KELCorruptions[] = {
    {"missing edge", "LoopsClosed",
     [](KELBody* ioBox) -> const KELCell* {
       KELFace* face = FaceOf(ioBox, 1);
       KELDomain* loop = face->GetLoop(1);
       loop->RemoveCell(loop->GetCell(2));
       return face;
     }},
    {"flipped loop", "ShellsClosed",
     [](KELBody* ioBox) -> const KELCell* {
       FaceOf(ioBox, 0)->GetLoop(1)->Invert();
       return FaceOf(ioBox, 0)->GetLoop(1)->GetCell(1);
     }},
    {"vertex off its curve", "VertexOnCurve",
     [](KELBody* ioBox) -> const KELCell* {
       std::vector<KELCell*> vertices;
       ioBox->GetAllCells(0, vertices);
       auto* vertex = static_cast<KELVertex*>(vertices[7]);
       static_cast<KELPoint*>(vertex->GetPoint())->SetCoordinates(KELMathPoint(1.0, 1.0, 1.25));
       return vertex;
     }},
    {"inside out", "AreaAndVolume",
     [](KELBody* ioBox) -> const KELCell* {
       std::vector<KELCell*> volumes;
       ioBox->GetAllCells(3, volumes);
       static_cast<KELVolume*>(volumes[0])->GetShell(1)->Invert();
       return volumes[0];
     }},
    {"loop against its face", "LoopOrientation",
     [](KELBody* ioBox) -> const KELCell* {
       KELFace* face = FaceOf(ioBox, 2);
       short orientation = 1;
       KELGeometry* surface = face->GetSurface(&orientation);
       face->SetSurface(surface, static_cast<short>(-orientation));
       return face;
     }},
    {"p-curve off its edge", "PCurveOnSurface",
     [](KELBody* ioBox) -> const KELCell* {
       KELFace* face = FaceOf(ioBox, 1);
       short side = 0;
       auto* edge = static_cast<KELEdge*>(face->GetLoop(1)->GetCell(1, &side));
       auto* surface = static_cast<KELPLine*>(edge->GetPCurve(face, side))->GetSurface();
       edge->SetPCurve(face, side,
                       ioBox->GetFactory()->CreatePLine(surface, KELSurParam(0.5, 0.5, surface), KELSurParam(0.5, 1.5, surface)));
       return edge;
     }},
};

TEST_F(CheckerTest, CorruptedBoxesFailWithTheCellNamed) {
  for (const Corruption& c : KELCorruptions) {
    SCOPED_TRACE(c.Name);
    KELBody* box = KELFixtures::MakeUnitBox(_Factory, false);
    const KELCell* culprit = c.Apply(box);
    const CheckRun run = Check(_Factory, box);
    EXPECT_FALSE(run.Result);
    EXPECT_TRUE(Names(run, c.Check, culprit));
  }
}

// A sheet whose faces disagree across an edge they share is faulty with or
// without a volume, the edge named; an edge of three faces has no sheet to
// agree on, and sound sheets pass.
TEST_F(CheckerTest, ShellFacesMustAgreeAcrossTheirCommonEdge) {
  for (auto make : {KELFixtures::MakeSplitSquare, KELFixtures::MakeOpenBox, KELFixtures::MakeBookOfFaces}) {
    const CheckRun run = Check(_Factory, make(_Factory, true));
    EXPECT_TRUE(run.Result);
    EXPECT_TRUE(run.Faults.empty());
  }
  // The right square of the split square turned over in its shell only.
  KELBody* split = KELFixtures::MakeSplitSquare(_Factory, false);
  KELDomain* shell = split->GetDomain(1);
  ASSERT_EQ(shell->GetDimension(), 2);
  KELFace* right = FaceOf(split, 1);
  short side = 0;
  ASSERT_TRUE(shell->Contains(right, &side));
  shell->RemoveCell(right);
  shell->AddCell(right, static_cast<short>(-side));
  std::vector<KELCell*> common;
  for (int i = 1; i <= right->GetLoop(1)->GetNbCells(); ++i) {
    KELCell* edge = right->GetLoop(1)->GetCell(i);
    std::vector<KELCell*> faces;
    split->GetBoundCells(edge, faces);
    if (faces.size() == 2) common.push_back(edge);
  }
  ASSERT_EQ(common.size(), 1u);
  const CheckRun run = Check(_Factory, split);
  EXPECT_FALSE(run.Result);
  EXPECT_TRUE(Names(run, "ShellsOriented", common[0]));
}

// The arc of the fillet's end faces given the straight chord between its
// ends as p-curve: right at both ends, off in between.
TEST_F(CheckerTest, AChordForAnArcIsOffItsEdge) {
  KELBody* body = KELFixtures::MakeFilletBox(_Factory, 0.5, false);
  std::vector<KELCell*> faces;
  body->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    auto* face = static_cast<KELFace*>(cell);
    auto* plane = dynamic_cast<KELPlane*>(face->GetSurface());
    if (!plane) continue;
    KELDomain* loop = face->GetLoop(1);
    for (int i = 1; i <= loop->GetNbCells(); ++i) {
      short side = 0;
      auto* edge = static_cast<KELEdge*>(loop->GetCell(i, &side));
      if (!dynamic_cast<KELCircle*>(edge->GetCurve())) continue;
      auto* arc = static_cast<KELPCurve*>(edge->GetPCurve(face, side));
      const KELCrvLimits limits = arc->GetLimits();
      KELSurParam start, end;
      arc->EvalOnSurface(limits.GetLow(), start);
      arc->EvalOnSurface(limits.GetHigh(), end);
      edge->SetPCurve(face, side, _Factory->CreatePLine(plane, start, end));
      const CheckRun run = Check(_Factory, body);
      EXPECT_FALSE(run.Result);
      EXPECT_TRUE(Names(run, "PCurveOnSurface", edge));
      return;
    }
  }
  FAIL() << "no arc on a planar face";
}

// An edge of the fillet box left without its p-curve on one face: the
// checker names it on the cylinder, whose p-curves must be given, and not on
// a plane, which gives its own.
TEST_F(CheckerTest, AnEdgeWithoutPCurveIsNamedOffAPlane) {
  for (const bool onPlane : {false, true}) {
    SCOPED_TRACE(onPlane ? "planar face" : "cylinder face");
    KELBody* body = KELFixtures::MakeFilletBox(_Factory, 0.5, false);
    std::vector<KELCell*> faces;
    body->GetAllCells(2, faces);
    KELEdge* bare = nullptr;
    for (KELCell* cell : faces) {
      auto* face = static_cast<KELFace*>(cell);
      if ((dynamic_cast<KELPlane*>(face->GetSurface()) != nullptr) != onPlane) continue;
      short side = 0;
      bare = static_cast<KELEdge*>(face->GetLoop(1)->GetCell(1, &side));
      bare->SetPCurve(face, side, nullptr);
      break;
    }
    ASSERT_NE(bare, nullptr);
    const CheckRun run = Check(_Factory, body);
    EXPECT_EQ(Names(run, "PCurveOnSurface", bare), !onPlane);
  }
}

// A cap of the unit sphere bounded by its equator alone, without the seam
// and the pole that would close it in the parameter plane: a face of no
// area.
TEST_F(CheckerTest, ACapWithoutSeamAndPoleHasNoArea) {
  KELBody* body = _Factory->CreateBody();
  KELSphere* sphere = _Factory->CreateSphere(KELMathAxis(), 1.0, 0.0, 2.0 * std::numbers::pi, 0.0, 0.5 * std::numbers::pi);
  KELVertex* vertex = body->CreateVertex(_Factory->CreatePoint(1, 0, 0));
  KELEdge* equator = body->CreateEdge();
  equator->SetGeometry(_Factory->CreateCircle(KELMathAxis(), 1.0, 0.0, 2.0 * std::numbers::pi), 1);
  equator->AddVertex(vertex, 1, 0.0);
  equator->AddVertex(vertex, -1, 2.0 * std::numbers::pi);
  KELFace* cap = body->CreateFace();
  cap->SetSurface(sphere, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  cap->AddLoop(loop);
  cap->AddEdge(loop, equator, 1,
               _Factory->CreatePLine(sphere, KELSurParam(0.0, 0.0, sphere), KELSurParam(2.0 * std::numbers::pi, 0.0, sphere)));
  KELDomain* shell = body->CreateShell();
  shell->AddCell(cap, 1);
  body->AddDomain(shell, 3);
  body->Completed();
  const CheckRun run = Check(_Factory, body);
  EXPECT_FALSE(run.Result);
  EXPECT_TRUE(Names(run, "AreaAndVolume", cap));
}

TEST_F(CheckerTest, OverlappingBoxesCollide) {
  KELBody* body = _Factory->CreateBody();
  KELVolume* first = KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 1.0);
  KELVolume* second = KELFixtures::AddBox(body, 0.5, 0.5, 0.5, 1.0);
  body->Completed();
  const CheckRun run = Check(_Factory, body);
  EXPECT_FALSE(run.Result);
  // Each box's own faces, and at least one face of each box in a collision.
  auto collides = [&](const KELVolume* iVolume) {
    std::vector<KELCell*> faces;
    iVolume->GetBoundaryCells(2, faces);
    return std::any_of(faces.begin(), faces.end(), [&](KELCell* f) { return Names(run, "SelfCollision", f); });
  };
  EXPECT_TRUE(collides(first));
  EXPECT_TRUE(collides(second));

  KELBody* apart = _Factory->CreateBody();
  KELFixtures::AddBox(apart, 0.0, 0.0, 0.0, 1.0);
  KELFixtures::AddBox(apart, 3.0, 0.0, 0.0, 1.0);
  apart->Completed();
  EXPECT_TRUE(Check(_Factory, apart).Result) << "boxes far apart do not collide";
}

TEST_F(CheckerTest, CollisionsAreLimitedToTheGivenCells) {
  KELBody* body = _Factory->CreateBody();
  KELVolume* first = KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 1.0);
  KELFixtures::AddBox(body, 0.5, 0.5, 0.5, 1.0);
  KELFixtures::AddBox(body, 5.0, 0.0, 0.0, 1.0);
  body->Completed();
  std::vector<KELCell*> volumes;
  body->GetAllCells(3, volumes);
  std::vector<KELCell*> farFaces;
  volumes[2]->GetBoundaryCells(2, farFaces);
  KELListPtrKELCell far;
  for (KELCell* face : farFaces) far.Append(face);
  EXPECT_TRUE(Check(_Factory, body, &far).Result) << "the far box collides with nothing";
  std::vector<KELCell*> nearFaces;
  first->GetBoundaryCells(2, nearFaces);
  KELListPtrKELCell near;
  near.Append(nearFaces[5]);  // the face x = 1, inside the second box
  EXPECT_FALSE(Check(_Factory, body, &near).Result);
}

// The checks of single cells, limited to a scope, see a fault when the
// scope holds its cell and every cell above it, and nothing of it when the
// scope holds none of them (the box's only domain is its lump).
TEST_F(CheckerTest, AScopeLimitsTheChecksOfSingleCells) {
  auto run = [&](KELBody* iBody, const std::vector<KELCell*>& iScope) {
    KELBodyChecker checker(_Factory->GetImplicitFactory(), nullptr, iBody, nullptr);
    checker.SetScope(iScope);
    checker.CheckTopology();
    checker.CheckVerticesOnCurves();
    checker.CheckPCurvesOnSurfaces();
    checker.CheckLoopOrientations();
    checker.CheckAreasAndVolumes();
    return CheckRun{checker.GetFaults().empty(), checker.GetFaults()};
  };
  for (const Corruption& c : KELCorruptions) {
    SCOPED_TRACE(c.Name);
    KELBody* box = KELFixtures::MakeUnitBox(_Factory, false);
    const KELCell* culprit = c.Apply(box);
    std::vector<KELCell*> above{const_cast<KELCell*>(culprit)};
    for (size_t i = 0; i < above.size(); ++i) {
      std::vector<KELCell*> bound;
      box->GetBoundCells(above[i], bound);
      for (KELCell* cell : bound)
        if (std::find(above.begin(), above.end(), cell) == above.end()) above.push_back(cell);
    }
    const CheckRun scoped = run(box, above);
    EXPECT_FALSE(scoped.Result);
    EXPECT_TRUE(Names(scoped, c.Check, culprit));
    EXPECT_TRUE(run(box, {}).Result) << "nothing in the scope";
  }
}

TEST_F(CheckerTest, NoCheckerWithoutFactoryOrBody) {
  KELPYLnullCounter soft;
  KELBody* box = KELFixtures::MakeUnitBox(_Factory);
  EXPECT_EQ(KELCreateBodyChecker(nullptr, nullptr, box, nullptr), nullptr);
  EXPECT_EQ(KELCreateBodyChecker(_Factory, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(soft.Count(), 2);
}
}  // namespace
