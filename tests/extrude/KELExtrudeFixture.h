// The extrusion tests' model: a session with the object layer's undo on
// its container, the box and the rectangle face, and the host's steps of an
// interaction. Test support; owns the operators it hands out only through
// the caller's pointers.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELPYLOutput.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathBox.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELSessionModelFixture.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtrude.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"
#include "KELMathTransformation.h"

namespace KELExtrudeTest {

inline constexpr double Pi = std::numbers::pi;

// The centre of a face's box.
inline KELMathPoint FaceCentre(KELCell* iFace) {
  KELMathBox box;
  // A null face, a failed measure or an empty box gives a point so far out that FaceAt's tolerance
  // matches no ordinary face, and a comparison with an expected centre fails instead of crashing.
  if (!iFace || !KELBodyMeasures::AddBoundingBox(iFace, box) || box.IsEmpty()) return KELMathPoint(1e9, 1e9, 1e9);
  const KELMathPoint low = box.GetLow(), high = box.GetHigh();
  // The middle of the box, not the centroid: for an L-shaped face it can lie off the face.
  return KELMathPoint(0.5 * (low.GetX() + high.GetX()), 0.5 * (low.GetY() + high.GetY()),
                      0.5 * (low.GetZ() + high.GetZ()));
}

// The model face whose centre is the point given.
inline KELZEBGeometry* FaceAt(KELZEBBody* iBody, const KELMathPoint& iCentre) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    const KELMathPoint c = FaceCentre(face);
    // Each axis is compared on its own and the first match wins, so two faces whose boxes share a
    // centre cannot be told apart here.
    if (std::abs(c.GetX() - iCentre.GetX()) < 1e-6 && std::abs(c.GetY() - iCentre.GetY()) < 1e-6 &&
        std::abs(c.GetZ() - iCentre.GetZ()) < 1e-6)
      return iBody->FindGeometry(face);
  }
  return nullptr;
}

// SetUp starts the session undo, then the mode guard, then the activation on the container;
// TearDown undoes them in reverse before the base class takes its model down. A test may call
// TearDown and SetUp again in its own body to begin afresh, so the pair must leave nothing behind.
class ZEBGeoExtrudeTest : public KELSessionModelTest {
 protected:
  void SetUp() override {
    KELSessionModelTest::SetUp();
    KELFnbSessionUndo::Start();
    _Mode = std::make_unique<KELZEBGeoUndoRedoModeGuard>(true);
    KELZEBGeoUndoRedoFnb::Activate(_Container);
  }
  void TearDown() override {
    KELZEBGeoUndoRedoFnb::Deactivate();
    // Reset by hand, since the member would otherwise outlive Stop and the base's teardown.
    _Mode.reset();
    KELFnbSessionUndo::Stop();
    KELSessionModelTest::TearDown();
  }

  std::unique_ptr<KELZEBGeoExtrude> Extrude(KELZEBGeometry* iFace) {
    std::unique_ptr<KELZEBGeoExtrude> extrude(KELZEBGeoExtrude::Create(_Container, &_TopData));
    if (extrude) extrude->AddCellToExtrude(iFace);
    return extrude;
  }
  // The vector is an increment, not a total: three applied runs of (1, 0, 2) add up to (3, 0, 6).
  static HRESULT Step(KELZEBGeoExtrude* iExtrude, const KELMathVector& iIncrement) {
    KELMathVector increment = iIncrement;
    iExtrude->SetExtrudeVector(increment);
    return iExtrude->RunSafe();
  }
  // Closes an interaction with one more run, after the steps; iKeep becomes the second flag of the
  // run mode.
  static HRESULT Last(KELZEBGeoExtrude* iExtrude, bool iKeep) {
    iExtrude->SetLastRunMode(1, iKeep ? 1 : 0);
    return iExtrude->RunSafe();
  }
  int NbBodies() const {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size();
  }

  // The face body holding the rectangle [2,4] x [0,3] of the plane y = 0.
  KELZEBBody* AddRectangle() {
    // The corners go round the outline without crossing; the area is 2 x 3 = 6 and the centre (3,
    // 0, 1.5).
    const KELMathPoint corners[4] = {{2, 0, 0}, {4, 0, 0}, {4, 0, 3}, {2, 0, 3}};
    KELBody* body = KELFixtures::MakeQuadrilateral(Factory(), corners);
    return KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
  }
  KELZEBGeometry* OnlyFace(KELZEBBody* iBody) {
    std::vector<KELCell*> faces;
    iBody->GetPYLBody()->GetAllCells(2, faces);
    // Null unless there is exactly one face, so a test never works on an arbitrary one.
    return faces.size() == 1 ? iBody->FindGeometry(faces[0]) : nullptr;
  }
  // The volume of every body of the container.
  double TotalVolume() const {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    double volume = 0.0;
    // The list counts from 1. Volumes are summed body by body, so space shared by two bodies
    // counts twice.
    for (int i = 1; i <= bodies.Size(); ++i) volume += KELBodyMeasures::GetVolume(bodies[i]->GetPYLBody());
    return volume;
  }
  // A right-handed frame at the origin. The rectangle of AddRectangle lies 2 to 4 away from its z
  // axis, so a full turn sweeps Pi x (16 - 4) x 3 = 36 Pi.
  static KELMathAxis ZAxis() {
    KELMathAxis axis;
    axis.SetOrigin(KELMathPoint(0, 0, 0));
    axis.SetDirections(KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
    return axis;
  }
  static HRESULT Turn(KELZEBGeoExtrude* iExtrude, double iAngle) {
    double angle = iAngle;
    iExtrude->SetRevolAngle(angle);
    return iExtrude->RunSafe();
  }

  std::unique_ptr<KELZEBGeoUndoRedoModeGuard> _Mode;
};

inline KELMathPoint Centre(const KELListPtrKELZEBGeometry& iCells) {
  // An empty list, several cells or a null cell give the same far point as FaceCentre.
  return iCells.Size() == 1 && iCells[1] ? FaceCentre(iCells[1]->GetPYLCell()) : KELMathPoint(1e9, 1e9, 1e9);
}

// Holds for a box of side 10 with a corner at the origin; once the top has moved, say to (8, 5,
// 16), this returns null.
inline KELZEBGeometry* BoxTop(KELZEBBody* iBox) { return FaceAt(iBox, KELMathPoint(5, 5, 10)); }

}  // namespace KELExtrudeTest
