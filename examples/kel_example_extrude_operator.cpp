/*
 * Runs the extrusion operator in its two forms, along a vector and about an axis, in a container
 * with undo switched on. PullTheTop moves the top face of a box in several runs of one operator,
 * and TurnARectangle sweeps a single face through a quarter turn. Both finish with an extra run in
 * last-run mode and destroy the operator before measuring. The second starts only if the first
 * succeeded, and works beside the box that the first left in the container.
 */
#include "kel_example_extrude_operator.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELFnbSessionUndo.h"
#include "KELMathAxis.h"
#include "KELMathBox.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoCreateRectangle.h"
#include "KELZEBGeoExtrude.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxSize = 10.0;
// Together they make 5, so a box 10 high pulled by all three is 15 high and holds 10 x 10 x 15 =
// 1500.
constexpr double KELSteps[] = {2.0, 2.0, 1.0};
constexpr double KELOnTop = 1e-9;

// The face of the body whose box lies in the plane z = iZ.
KELZEBGeometry* FaceAtHeight(KELZEBBody* iBody, double iZ) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    KELMathBox box;
    // A face whose box can't be computed, or is empty, has no usable corners and is passed over.
    if (!KELBodyMeasures::AddBoundingBox(face, box) || box.IsEmpty()) continue;
    // Both ends of the box must be at the height. A side face of the cube reaches z = 10 with its
    // high corner, but its low corner is at 0, so it fails.
    if (std::abs(box.GetLow().GetZ() - iZ) < KELOnTop && std::abs(box.GetHigh().GetZ() - iZ) < KELOnTop)
      return iBody->FindGeometry(face);
  }
  return nullptr;
}

// Sums over all the bodies in the container, so the volume of one new shape has to be taken as a
// difference.
double Volume(KELZEBGeoContainer* iContainer) {
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  double volume = 0.0;
  for (int i = 1; i <= bodies.Size(); ++i) volume += KELBodyMeasures::GetVolume(bodies[i]->GetPYLBody());
  return volume;
}

// Pulls the top of a box up by 2, 2 and 1, keeps it, prints the volume.
int PullTheTop(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  KELZEBBody* box = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
    if (!cube) return 1;
    KELMathPoint low(0.0, 0.0, 0.0), high(KELBoxSize, KELBoxSize, KELBoxSize);
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    if (cube->RunSafe() != S_OK || !(box = cube->GetResultingZEBBody())) return 1;
  }
  KELZEBGeometry* top = FaceAtHeight(box, KELBoxSize);
  std::unique_ptr<KELZEBGeoExtrude> extrude(KELZEBGeoExtrude::Create(iContainer, iTopData));
  if (!top || !extrude) return 1;
  // The face is added once; the runs below change nothing but the vector.
  extrude->AddCellToExtrude(top);
  for (double step : KELSteps) {
    KELMathVector increment(0.0, 0.0, step);
    extrude->SetExtrudeVector(increment);
    if (extrude->RunSafe() != S_OK) return 1;
  }
  // The mode has to be set before the run it applies to, hence one more run after the steps.
  extrude->SetLastRunMode(1, 1);
  if (extrude->RunSafe() != S_OK) return 1;
  extrude.reset();
  std::printf("extrude: top of the box pulled up by 2, 2 and 1, volume %.6f\n", Volume(iContainer));
  return 0;
}

// Turns the rectangle [2,4] x [0,3] of the plane y = 0 a quarter about z.
int TurnARectangle(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // Filled with nulls, so that corners[0] can be tested below even if no vertex was handed back.
  KELZEBGeometry* corners[KELZEBGeoCreateRectangleExt::KELCornerCount] = {};
  {
    std::unique_ptr<KELZEBGeoCreateRectangle> rectangle(KELZEBGeoCreateRectangle::Create(iContainer, iTopData));
    if (!rectangle) return 1;
    // Opposite corners, with the first side along x: the rectangle is 2 wide and 3 high, an area
    // of 6.
    KELMathPoint start(2, 0, 0), end(4, 0, 3);
    KELMathVector along(1, 0, 0);
    rectangle->SetStartPoint(start, nullptr);
    rectangle->SetEndPoint(end, nullptr);
    rectangle->SetVector(along);
    if (rectangle->RunSafe() != S_OK) return 1;
    rectangle->GetVertices(corners);
  }
  KELZEBBody* body = corners[0] ? corners[0]->GetBody() : nullptr;
  std::vector<KELCell*> faces;
  if (body) body->GetPYLBody()->GetAllCells(2, faces);
  if (faces.size() != 1) return 1;
  // Taken while the box of the first demonstration is already there, so that the difference
  // printed at the end leaves it out.
  const double before = Volume(iContainer);
  std::unique_ptr<KELZEBGeoExtrude> extrude(KELZEBGeoExtrude::Create(iContainer, iTopData));
  extrude->AddCellToExtrude(body->FindGeometry(faces[0]));
  KELMathAxis axis;
  extrude->SetRevolAxis(axis);
  // Half of pi, in radians. The sweep is a quarter of a ring of radii 2 and 4 and height 3: pi x
  // (16 - 4) x 3 / 4, about 28.274.
  double angle = std::acos(-1.0) / 2.0;
  extrude->SetRevolAngle(angle);
  if (extrude->RunSafe() != S_OK) return 1;
  extrude->SetLastRunMode(1, 1);
  if (extrude->RunSafe() != S_OK) return 1;
  extrude.reset();
  std::printf("extrude: rectangle turned a quarter about z, volume %.6f\n", Volume(iContainer) - before);
  return 0;
}
}  // namespace

int KELExampleExtrudeOperator() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  // Each run takes the previous one back through the undo of the model.
  KELFnbSessionUndo::Start();
  // The undo session is started first and then tied to the container, before any operator runs.
  // The end of the function goes the other way: deactivate, stop, and only then release the
  // container.
  KELZEBGeoUndoRedoFnb::Activate(container);
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int result = 1;
  {
    // The operator's traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    result = PullTheTop(container, &topData);
    if (result == 0) result = TurnARectangle(container, &topData);
  }
  configuration->Release();
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELFnbSessionUndo::Stop();
  container->Release();
  return result;
}
