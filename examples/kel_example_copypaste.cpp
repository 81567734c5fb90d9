/*
 * Copies a block to the clipboard and pastes it, with merging, onto the top of a second box, then
 * prints the volume and face count of the merged body. CopyAndPaste makes both boxes, extracts the
 * block, gives the data to the clipboard, describes the target and runs the paste on what the
 * clipboard returns. KELExampleCopyPaste silences the operators, and empties the clipboard before
 * it releases the container.
 */
#include "kel_example_copypaste.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoClipboard.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopyPaste.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELPasteBoxSize = 10.0;
constexpr double KELPasteTargetX = 20.0;

// Makes a box whose low corner is at (iX,0,0), or returns null on failure. The operator ends here,
// while the box is used on by the caller.
KELZEBBody* MakeBox(KELZEBGeoContainer* iContainer, KELTopData* iTopData, double iX) {
  std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
  if (!cube) return nullptr;
  KELMathPoint low(iX, 0.0, 0.0), high(iX + KELPasteBoxSize, KELPasteBoxSize, KELPasteBoxSize);
  cube->SetPoints(low, high);
  cube->SetVolumeCreationMode(true);
  return cube->RunSafe() == S_OK ? cube->GetResultingZEBBody() : nullptr;
}

// The face of the body whose plane is z = height, facing up or down.
KELZEBGeometry* FaceAtHeight(KELZEBBody* iBody, double iHeight) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* cell : faces) {
    KELZEBGeometry* face = iBody->FindGeometry(cell);
    KELMathPlane plane;
    if (!face || !KELZEBGeoIntUtilities::GetMathPlane(face, plane, nullptr)) continue;
    const double nz = plane.GetNormal().GetZ();
    // The height alone is not enough: the side face y = 0 also contains (0,0,10), and only its
    // horizontal normal rules it out.
    if ((nz > 0.5 || nz < -0.5) && plane.DistanceTo(KELMathPoint(0, 0, iHeight)) < 1e-9) return face;
  }
  return nullptr;
}

// oMerged is set only on success; on failure it keeps the caller's null.
int CopyAndPaste(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBBody*& oMerged) {
  KELZEBBody* block = MakeBox(iContainer, iTopData, 0.0);
  KELZEBBody* target = MakeBox(iContainer, iTopData, KELPasteTargetX);
  if (!block || !target) return 1;
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(iContainer, iTopData));
  if (!extract) return 1;
  KELListPtrKELZEBObject objects;
  objects.Append(block);
  extract->SetObjectList(objects);
  if (extract->RunSafe() != S_OK) return 1;
  KELZEBGeoExtractData* data = extract->GetExtractData();
  if (!data) return 1;
  const KELMathPlane view(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  if (data->SetReferencePoint(KELMathPoint(0, 0, 0)) != S_OK || data->SetViewPlane(view) != S_OK) {
    // The clipboard has not taken the data yet, so this exit has to release it itself.
    KELZEBGeoExtractData::Release(data);
    return 1;
  }
  // The clipboard takes the data and its reference.
  if (KELZEBGeoClipboard::SetExtractData(data) != S_OK) return 1;
  // Dropped on the second box's top, its corner on that box's corner.
  data->SetTargetViewPlane(view);
  data->SetTargetInterface(FaceAtHeight(target, KELPasteBoxSize), 1);
  // The reference point (0,0,0) goes to (20,0,10), so the block lands on x 20 to 30, y 0 to 10, z
  // 10 to 20, exactly over the second box.
  data->SetTargetPlane(KELMathPlane(KELMathPoint(KELPasteTargetX, 0, KELPasteBoxSize), KELMathVector(1, 0, 0),
                                    KELMathVector(0, 1, 0)),
                       0);
  std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(iContainer, iTopData));
  if (!paste) return 1;
  // The paste takes its data from the clipboard, as a host would, and not from the local pointer.
  paste->SetExtractData(KELZEBGeoClipboard::GetExtractData());
  paste->MergeGeometry();
  if (paste->RunSafe() != S_OK) return 1;
  KELListPtrKELZEBObject results;
  paste->GetObjectList(results);
  // With merging, the one result must be the second box itself. A separate pasted body counts as a
  // failure.
  if (results.Size() != 1 || results[1] != target) return 1;
  oMerged = target;
  return 0;
}
}  // namespace

int KELExampleCopyPaste() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  KELZEBBody* merged = nullptr;
  int result = 1;
  {
    // The operators' traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    result = CopyAndPaste(container, &topData, merged);
  }
  // Reported outside the capture, so that the line reaches the user. Two boxes of 1000 that share
  // only a face give a volume of 2000.
  if (result == 0 && merged && merged->GetPYLBody()) {
    KELBody* body = merged->GetPYLBody();
    std::printf("paste: block merged onto the second box  volume %g, %d faces\n", KELBodyMeasures::GetVolume(body),
                body->GetNbCells(2));
  }
  {
    KELPYLOutputCapture quiet;
    // Done whether or not the paste succeeded, and before the container goes, because the
    // clipboard's data was extracted from a body in it.
    KELZEBGeoClipboard::Delete();
  }
  configuration->Release();
  container->Release();
  return result;
}
