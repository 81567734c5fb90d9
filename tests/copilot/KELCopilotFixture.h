// The snapping assistant's test fixture: a container with its top data, the
// Box of the fixtures, the view boxes B and F and a peer that reads the
// implementation's state. Owns its container and configuration.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELListValKELMathPoint.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

// The name is pasted after an underscore, so KEL_PEER_FIELD(Interrupt) makes a function
// Interrupt(copilot) that answers the implementation's _Interrupt. It returns auto&, not a copy,
// so a test can also write the field, as in Peer::Interrupt(copilot) = &function.
#define KEL_PEER_FIELD(Name) \
  static auto& Name(KELZEBGeoCopilot2* iCopilot) { return iCopilot->GetCopilotExt()->_##Name; }

// Reads and drives the implementation behind a facade.
class KELZEBGeoCopilot2Peer {
 public:
  static KELZEBGeoCopilot2Ext* Ext(KELZEBGeoCopilot2* iCopilot) { return iCopilot->GetCopilotExt(); }
  KEL_PEER_FIELD(PreviousPoint)
  KEL_PEER_FIELD(RefPoint)
  KEL_PEER_FIELD(RestrictingPlane)
  KEL_PEER_FIELD(RestrictingDistance)
  KEL_PEER_FIELD(ExtrudeDirection)
  KEL_PEER_FIELD(ArcCount)
  KEL_PEER_FIELD(ArcSet)
  KEL_PEER_FIELD(ArcChanged)
  KEL_PEER_FIELD(ArcGeometries)
  KEL_PEER_FIELD(RectangleMode)
  KEL_PEER_FIELD(RectangleChanged)
  KEL_PEER_FIELD(UVFace)
  KEL_PEER_FIELD(ReferenceDirections)
  KEL_PEER_FIELD(AlignmentDirections)
  KEL_PEER_FIELD(ReferenceDirections2D)
  KEL_PEER_FIELD(AlignmentDirections2D)
  KEL_PEER_FIELD(ReferenceDirectionsUV)
  KEL_PEER_FIELD(AlignmentDirectionsUV)
  KEL_PEER_FIELD(ReferencePlanes)
  KEL_PEER_FIELD(ScreenLengthOptimization)
  KEL_PEER_FIELD(ExternalMagnetManagement)
  KEL_PEER_FIELD(ComputationMode)
  KEL_PEER_FIELD(IntersectionAfterInterrupt)
  KEL_PEER_FIELD(Interrupted)
  KEL_PEER_FIELD(CandidateFilter)
  KEL_PEER_FIELD(DomainSet)
  KEL_PEER_FIELD(DomainChanged)
  KEL_PEER_FIELD(PlaneNormals)
  KEL_PEER_FIELD(Eye)
  KEL_PEER_FIELD(EyeGiven)
  KEL_PEER_FIELD(Target)
  KEL_PEER_FIELD(TargetGiven)
  KEL_PEER_FIELD(ViewCentre)
  KEL_PEER_FIELD(CellThreshold)
  KEL_PEER_FIELD(EdgeThreshold)
  KEL_PEER_FIELD(ShortEdgeVertices)
  KEL_PEER_FIELD(TolerancesInitialised)
  KEL_PEER_FIELD(TolConfusion)
  KEL_PEER_FIELD(Epsilon)
  KEL_PEER_FIELD(PendingAdditions)
  KEL_PEER_FIELD(PendingRemovals)
  KEL_PEER_FIELD(Candidates)
  KEL_PEER_FIELD(PendingMeshAdditions)
  KEL_PEER_FIELD(PendingMeshRemovals)
  KEL_PEER_FIELD(AlignmentEdgesAdded)
  KEL_PEER_FIELD(AlignmentEdgesRemoved)
  KEL_PEER_FIELD(AlignmentEdges)
  KEL_PEER_FIELD(CellBoxes)
  KEL_PEER_FIELD(Timers)
  KEL_PEER_FIELD(Interrupt)
  KEL_PEER_FIELD(Buckets)
  KEL_PEER_FIELD(HiddenMagnets)
  KEL_PEER_FIELD(ExternalMagnets)
  KEL_PEER_FIELD(Trash)
  KEL_PEER_FIELD(TangentArcRecords)
  KEL_PEER_FIELD(ToAdd)
  KEL_PEER_FIELD(ToRemove)
  KEL_PEER_FIELD(ToModify)
};

// The list keeps the given order, on which the view builders below rely: four corners of the near
// face, then four of the far face, each far corner standing behind the near one of the same rank.
inline KELListValKELMathPoint KELCorners(const std::vector<KELMathPoint>& iPoints) {
  KELListValKELMathPoint corners;
  for (const KELMathPoint& p : iPoints) corners.Append(p);
  return corners;
}

// View B: the parallel box [-5,15]^3, near face z = 15.
inline KELListValKELMathPoint KELViewB() {
  return KELCorners({{-5, 15, 15}, {15, 15, 15}, {15, -5, 15}, {-5, -5, 15},
                     {-5, 15, -5}, {15, 15, -5}, {15, -5, -5}, {-5, -5, -5}});
}

// View F: the frustum with its eye at (5, 5, 35).
inline KELListValKELMathPoint KELViewF() {
  // The half width is half the distance from the eye: 10 at z = 15, which is 20 away, and 20 at z
  // = -5, which is 40 away. At z = 10 it is therefore 12.5, a number the perpendicular tests use.
  return KELCorners({{-5, 15, 15}, {15, 15, 15}, {15, -5, 15}, {-5, -5, 15},
                     {-15, 25, -5}, {25, 25, -5}, {25, -15, -5}, {-15, -15, -5}});
}

// A parallel box of the xy square [x0, x0 + size]^2 from z = iNear down
// to z = iFar.
inline KELListValKELMathPoint KELParallelView(double iX0, double iY0, double iSize, double iNear, double iFar) {
  // The corners come in the order of KELViewB; KELParallelView(-5, -5, 20, 15, -5) gives exactly
  // that view.
  const double x1 = iX0 + iSize, y1 = iY0 + iSize;
  return KELCorners({{iX0, y1, iNear}, {x1, y1, iNear}, {x1, iY0, iNear}, {iX0, iY0, iNear},
                     {iX0, y1, iFar}, {x1, y1, iFar}, {x1, iY0, iFar}, {iX0, iY0, iFar}});
}

// Each test gets its own container, configuration and top data. The helpers hand these to the
// copilots and bodies they make, so nothing made here should be used after TearDown.
class KELCopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Factory = _Container->GetGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    // The top data is built from the configuration, so the configuration has to exist first.
    _TopData = KELTopData(_Configuration);
  }
  void TearDown() override {
    // A copilot in a local unique_ptr is already gone here, because the test body ends before
    // TearDown. One held in a member still exists unless a derived TearDown has reset it.
    _Configuration->Release();
    _Container->Release();
  }
  std::unique_ptr<KELZEBGeoCopilot2> MakeCopilot() {
    return std::unique_ptr<KELZEBGeoCopilot2>(KELZEBGeoCopilot2::Create(_Container, &_TopData));
  }
  KELZEBBody* AddModelBody(KELBody* iBody) {
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  // The Box: [0,10]^3 as one model body.
  KELZEBBody* AddBox() {
    KELBody* box = _Factory->CreateBody();
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 10.0);
    box->Completed();
    return AddModelBody(box);
  }
  // The geometry atoms of a body, in atom order, of one dimension (-1 all).
  static std::vector<KELZEBGeometry*> Atoms(KELZEBBody* iBody, int iDimension = -1) {
    std::vector<KELZEBGeometry*> atoms;
    // A null atom starts the walk and the previous atom continues it, until null comes back. The
    // type filter is what allows the static_cast below.
    for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType)) {
      auto* g = static_cast<KELZEBGeometry*>(a);
      KELCell* cell = g->GetPYLCell();
      // With -1 an atom without a cell is kept too; with a dimension given it is dropped, so
      // callers that name one get atoms with a cell.
      if (iDimension < 0 || (cell && cell->GetDimension() == iDimension)) atoms.push_back(g);
    }
    return atoms;
  }

  KELZEBGeoContainer* _Container = nullptr;
  // Obtained from the container and not released by the fixture itself.
  KELGeoFactory* _Factory = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  // Copilots receive the address of this member, not a copy, so it has to outlive them.
  KELTopData _TopData;
};

// The tolerance holds for each coordinate on its own, so the distance may reach about 1.7 times
// its value. A failed coordinate does not stop the check of the others.
inline void KELExpectPoint(const KELMathPoint& iActual, const KELMathPoint& iExpected, double iTolerance = 1e-9) {
  EXPECT_NEAR(iActual.GetX(), iExpected.GetX(), iTolerance);
  EXPECT_NEAR(iActual.GetY(), iExpected.GetY(), iTolerance);
  EXPECT_NEAR(iActual.GetZ(), iExpected.GetZ(), iTolerance);
}
