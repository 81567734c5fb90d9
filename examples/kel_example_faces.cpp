/*
 * Shows three operations on faces: turning a normal over, projecting a point on a face's border,
 * and re-solving a box after its height value changed. MakeBlock supplies the bodies and FaceAt
 * picks their faces by centre point, so the helpers depend on the coordinates the blocks were
 * built with. The projection and the re-solve share one box, and the projection must come first
 * because the re-solve changes the height. A failure is remembered in the result, but doesn't stop
 * the demonstrations that can still run.
 */
#include "kel_example_faces.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoInvertNormal.h"
#include "KELZEBGeoLoopPointProjection.h"
#include "KELZEBGeoUpdate.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELSize = 10.0;

// Printed without a sign on zero.
double Shown(double iValue) { return iValue + 0.0; }

// A height of 0 turns volume creation off and gives a flat body; any greater height gives a solid.
// Returns null when the operator can't be made or its run fails.
KELZEBBody* MakeBlock(KELZEBGeoContainer* iContainer, KELTopData* iTopData, double iHeight) {
  std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
  if (!cube) return nullptr;
  KELMathPoint low(0.0, 0.0, 0.0), high(KELSize, KELSize, iHeight);
  cube->SetPoints(low, high);
  cube->SetVolumeCreationMode(iHeight > 0.0);
  return cube->RunSafe() == S_OK ? cube->GetResultingZEBBody() : nullptr;
}

// The face of a body whose centre is at the point.
KELZEBGeometry* FaceAt(KELZEBBody* iBody, const KELMathPoint& iCentre) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    KELZEBGeometry* geometry = iBody->FindGeometry(face);
    KELMathPoint centre;
    KELMathVector normal;
    // The centre is compared only once it has been computed. It is enough to tell the faces of a
    // box apart: with size 10 the top is at (5, 5, 10), the bottom at (5, 5, 0) and a side at (0,
    // 5, 5).
    if (geometry && KELZEBGeoCellTools::GetFaceCenterAndNormal(geometry, centre, normal, true) &&
        centre.DistanceTo(iCentre) < 1e-6)
      return geometry;
  }
  return nullptr;
}

int InvertFace(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // A flat block: a face body of one square.
  KELZEBBody* square = MakeBlock(iContainer, iTopData, 0.0);
  KELZEBGeometry* face = square ? FaceAt(square, KELMathPoint(5, 5, 0)) : nullptr;
  if (!face) return 1;
  KELMathPoint centre(5, 5, 0);
  KELMathVector before, after;
  // Measured at the same point as after the inversion, so the two normals differ by the operator's
  // effect alone.
  if (!KELZEBGeoCellTools::GetNormal(face, centre, before, true)) return 1;
  std::unique_ptr<KELZEBGeoInvertNormal> invert(KELZEBGeoInvertNormal::Create(iContainer, iTopData));
  invert->AddCell(face);
  if (invert->RunSafe() != S_OK || !KELZEBGeoCellTools::GetNormal(face, centre, after, true)) return 1;
  // Adding 0.0 in Shown turns -0.0 into 0.0; without it %g could print "-0" for a component of the
  // reversed normal.
  std::printf("faces: normal of the square (%g, %g, %g), turned over (%g, %g, %g)\n", Shown(before.GetX()),
              Shown(before.GetY()), Shown(before.GetZ()), Shown(after.GetX()), Shown(after.GetY()),
              Shown(after.GetZ()));
  // Opposite normals have a negative product: (0, 0, 1) and (0, 0, -1) give -1, while an unchanged
  // normal gives 1.
  return before * after < 0.0 ? 0 : 1;
}

int ProjectOnBorder(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBBody* iBox) {
  KELZEBGeometry* top = FaceAt(iBox, KELMathPoint(5, 5, KELSize));
  if (!top) return 1;
  std::unique_ptr<KELZEBGeoLoopPointProjection> projection(
      KELZEBGeoLoopPointProjection::Create(iContainer, iTopData));
  // In the plane of the top face but 3 outside its edge y = 0, so the nearest border point is (5,
  // 0, 10).
  KELMathPoint point(5.0, -3.0, KELSize);
  projection->SetCellForBoundaryProjection(top);
  projection->SetPointToProject(point);
  if (projection->RunSafe() != S_OK) return 1;
  KELMathPoint foot;
  KELZEBGeometry* cell = nullptr;
  KELMathVector direction;
  projection->GetResultingPoint(foot, cell, direction);
  std::printf("faces: (5, -3, 10) on the top border at (%g, %g, %g), direction (%g, %g, %g)\n", Shown(foot.GetX()),
              Shown(foot.GetY()), Shown(foot.GetZ()), Shown(direction.GetX()), Shown(direction.GetY()),
              Shown(direction.GetZ()));
  // Success depends on a border cell having been found; the coordinates are for the reader.
  return cell ? 0 : 1;
}

int Resolve(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBBody* iBox) {
  KELZEBGeometry* top = FaceAt(iBox, KELMathPoint(5, 5, KELSize));
  KELZEBGeometry* bottom = FaceAt(iBox, KELMathPoint(5, 5, 0));
  if (!top || !bottom) return 1;
  KELZEBComponent* values = KELZEBComponent::Create(iContainer);
  iContainer->AddSystem(values, 0);
  // Gives up the reference held since Create. The component is still used below, which relies on
  // the container it was added to keeping it; value, distance and fix follow the same pattern.
  values->Release();
  KELZEBDouble* value = KELZEBDouble::Create(iContainer);
  // Equal to the present height, so the distance relation is already met when it is added and the
  // later change to 12 is all there is to solve.
  value->SetValue(KELSize);
  values->AddAtomW(value, nullptr);
  value->Release();
  KELZEBDistance* distance = KELZEBDistance::Create(iContainer);
  distance->AddHandle(top, 0);
  distance->AddHandle(bottom, 0);
  distance->AddHandle(value, 1);
  iContainer->AddRelation(distance);
  distance->Release();
  // Holds the bottom in place, so that the top has to move. With the distance alone, moving either
  // face would satisfy it.
  KELZEBFix* fix = KELZEBFix::Create(iContainer);
  fix->AddHandle(bottom, 0);
  iContainer->AddRelation(fix);
  fix->Release();
  value->SetValue(12.0);
  std::unique_ptr<KELZEBGeoUpdate> update(KELZEBGeoUpdate::Create(iContainer, iTopData));
  update->SetCollisionTestMode(true);
  if (update->RunSafe() != S_OK) return 1;
  const double volume = KELBodyMeasures::GetVolume(iBox->GetPYLBody());
  std::printf("faces: height set to 12, volume %g, collision %s\n", volume,
              update->GetCollisionTestResult() ? "yes" : "no");
  // 10 x 10 x 12 = 1200, with a margin of 0.001 for rounding. The collision answer is printed but
  // doesn't affect the result.
  return volume > 1199.999 && volume < 1200.001 ? 0 : 1;
}
}  // namespace

int KELExampleFaces() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int result = InvertFace(container, &topData);
  KELZEBBody* box = MakeBlock(container, &topData, KELSize);
  if (!box) result = 1;
  // Has to run before Resolve: it looks for the top face at z = 10, and afterwards that face is at
  // z = 12.
  if (box && ProjectOnBorder(container, &topData, box) != 0) result = 1;
  if (box && Resolve(container, &topData, box) != 0) result = 1;
  configuration->Release();
  container->Release();
  return result;
}
