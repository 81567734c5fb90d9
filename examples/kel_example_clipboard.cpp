/*
 * Cuts the top face of a box to the clipboard, places it for a paste 20 along X, and prints the
 * resulting transformation and the number of magnets. CutAndPlace builds the box, extracts the
 * face, hands the data to the clipboard and then sets the reference point and planes from which
 * the transformation is derived. KELExampleClipboard silences the operators, prints the outcome
 * and empties the clipboard before releasing the container.
 */
#include "kel_example_clipboard.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoClipboard.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBGeoCopilot2Magnet.h"

namespace {
constexpr double KELClipBoxSize = 10.0;
constexpr double KELClipShift = 20.0;

// The face of the body whose plane is z = height.
KELZEBGeometry* TopFace(KELZEBBody* iBody, double iHeight) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    KELZEBGeometry* face = iBody->FindGeometry(cell);
    KELMathPlane plane;
    // Faces without a geometry or a plane are skipped, so the plane is read only when it has been
    // filled.
    if (!face || !KELZEBGeoIntUtilities::GetMathPlane(face, plane, nullptr)) continue;
    const double nz = plane.GetNormal().GetZ();
    // Both tests are needed. The side face x = 0 also passes through (0,0,10) and is ruled out
    // only by its normal, while the bottom has a vertical normal but lies 10 away. The normal may
    // point either way.
    if ((nz > 0.5 || nz < -0.5) && plane.DistanceTo(KELMathPoint(0, 0, iHeight)) < 1e-9) return face;
  }
  return nullptr;
}

// The outputs are meaningful only when this returns 0, and the caller reads them only then.
int CutAndPlace(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELMathTransformation& oPaste,
                int& oMagnets) {
  KELZEBBody* box = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
    if (!cube) return 1;
    KELMathPoint low(0.0, 0.0, 0.0), high(KELClipBoxSize, KELClipBoxSize, KELClipBoxSize);
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    // The box is taken only after a successful run, and the assignment inside the condition also
    // catches a null body.
    if (cube->RunSafe() != S_OK || !(box = cube->GetResultingZEBBody())) return 1;
  }
  KELZEBGeometry* top = TopFace(box, KELClipBoxSize);
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(iContainer, iTopData));
  if (!top || !extract) return 1;
  KELListPtrKELZEBObject objects;
  objects.Append(top);
  extract->SetObjectList(objects);
  if (extract->RunSafe() != S_OK) return 1;
  KELZEBGeoExtractData* data = extract->GetExtractData();
  if (!data) return 1;
  // The clipboard takes the data and its reference.
  if (KELZEBGeoClipboard::SetExtractData(data) != S_OK) return 1;
  // View and target planes share the same axes, so no rotation is asked for. The reference point
  // (0,0,10) goes to the target origin (20,0,10), a shift of (20,0,0).
  const KELMathPlane view(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  const KELMathPlane target(KELMathPoint(KELClipShift, 0, KELClipBoxSize), KELMathVector(1, 0, 0),
                            KELMathVector(0, 1, 0));
  if (data->SetReferencePoint(KELMathPoint(0, 0, KELClipBoxSize)) != S_OK) return 1;
  data->SetViewPlane(view);
  data->SetTargetViewPlane(view);
  data->SetTargetPlane(target, 0);
  if (data->GetTransformation(oPaste) != S_OK) return 1;
  KELListPtrKELZEBGeoCopilot2Magnet magnets;
  if (data->GetMagnetList(magnets) != S_OK) return 1;
  oMagnets = magnets.Size();
  return data->GetOutOfScaleFailure() == S_OK ? 0 : 1;
}
}  // namespace

int KELExampleClipboard() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  KELMathTransformation paste;
  int magnets = 0, result = 1;
  {
    // The operators' traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    // The capture ends with this block, so the report below reaches the user.
    result = CutAndPlace(container, &topData, paste, magnets);
  }
  if (result == 0) {
    const KELMathVector& by = paste.GetVector();
    std::printf("clipboard: top of the box  paste %s by (%g, %g, %g), %d magnets\n",
                paste.GetMatrix().IsIdentity() ? "translation" : "motion", by.GetX(), by.GetY(), by.GetZ(),
                magnets);
  }
  {
    KELPYLOutputCapture quiet;
    // Runs after a failure as well, since CutAndPlace may already have filled the clipboard. It
    // comes before the container is released because the extracted data stems from geometry in it.
    KELZEBGeoClipboard::Delete();
  }
  configuration->Release();
  container->Release();
  return result;
}
