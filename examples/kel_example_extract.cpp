/*
 * Builds a 10 x 10 x 10 box in a container of its own, finds its top face by height and cuts it
 * out into an extract data, which is dumped and released. The entry function makes the container,
 * configuration and top data, and lends container and top data to ExtractTop. Success means that
 * the seam came to exactly four interface pairs.
 */
#include "kel_example_extract.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxSize = 10.0;
constexpr double KELHeightTolerance = 1e-9;

// The face of the body whose vertices all lie at the height z.
KELZEBGeometry* FaceAtHeight(KELZEBBody* iBody, double iZ) {
  std::vector<KELCell*> faces;
  iBody->GetPYLBody()->GetAllCells(2, faces);
  for (KELCell* face : faces) {
    std::vector<KELCell*> vertices;
    face->GetBoundaryCells(0, vertices);
    // A face without vertices must not match, so the flag starts false for an empty list.
    bool all = !vertices.empty();
    for (KELCell* vertex : vertices) {
      KELMathPoint point;
      KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(vertex), point);
      all = all && point.GetZ() > iZ - KELHeightTolerance && point.GetZ() < iZ + KELHeightTolerance;
    }
    if (all) return iBody->FindGeometry(face);
  }
  return nullptr;
}

// Cuts the top face out of a box and prints what the data holds.
int ExtractTop(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // Declared outside the block because the body is used after the cube operator that made it has
  // been destroyed.
  KELZEBBody* box = nullptr;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(iContainer, iTopData));
    if (!cube) return 1;
    KELMathPoint low(0.0, 0.0, 0.0), high(KELBoxSize, KELBoxSize, KELBoxSize);
    cube->SetPoints(low, high);
    cube->SetVolumeCreationMode(true);
    // The body is fetched only after a successful run, since || stops at the first failure; a null
    // body counts as a failure too.
    if (cube->RunSafe() != S_OK || !(box = cube->GetResultingZEBBody())) return 1;
  }
  KELZEBGeometry* top = FaceAtHeight(box, KELBoxSize);
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(iContainer, iTopData));
  if (!top || !extract) return 1;
  KELListPtrKELZEBObject objects;
  objects.Append(top);
  extract->SetObjectList(objects);
  if (extract->RunSafe() != S_OK) return 1;
  KELZEBGeoExtractData* data = extract->GetExtractData();
  if (!data) return 1;
  data->Dump(&std::cout);
  std::cout.flush();
  // The list is flat, two entries to a pair: 8 entries make 4 pairs, one for each edge of the
  // square top.
  const int pairs = data->GetInterfacePairs().Size() / 2;
  std::printf("extract: top of the box    %d interface pairs\n", pairs);
  // The data owns the cut-out copy: its release deletes it.
  KELPYLOutputCapture quiet;
  KELZEBGeoExtractData::Release(data);
  return pairs == 4 ? 0 : 1;
}
}  // namespace

int KELExampleExtract() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int result = 1;
  {
    // The operator's traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    result = ExtractTop(container, &topData);
  }
  configuration->Release();
  container->Release();
  return result;
}
