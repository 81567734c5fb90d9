/*
 * Copies a box three times along X and prints the bounds of the original and of each copy. The box
 * comes from KELExampleCube, made in this example's own container, and each copy is made by a
 * fresh operator. The boxes are collected in order and reported before the container is released.
 */
#include "kel_example_copy.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELBody.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoIntUtilities.h"
#include "kel_example_cube.h"

namespace {
constexpr double KELBoxSize = 10.0;
constexpr double KELStep = 20.0;
constexpr int KELNbCopies = 3;

void ReportBox(int iRank, KELZEBBody* iBody) {
  std::vector<KELCell*> vertices;
  iBody->GetPYLBody()->GetAllCells(0, vertices);
  // The limits start inside out, so the first vertex replaces all six. For the original box they
  // end as (0,0,0) and (10,10,10).
  double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
  for (KELCell* vertex : vertices) {
    KELMathPoint point;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(vertex), point);
    const double c[3] = {point.GetX(), point.GetY(), point.GetZ()};
    for (int k = 0; k < 3; ++k) {
      low[k] = std::min(low[k], c[k]);
      high[k] = std::max(high[k], c[k]);
    }
  }
  std::printf("copied box %d           (%g, %g, %g) - (%g, %g, %g)\n", iRank, low[0], low[1], low[2], high[0],
              high[1], high[2]);
}
}  // namespace

int KELExampleCopy() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  int result = 0;
  KELZEBBody* box = KELExampleCube(container, KELBoxSize);
  std::vector<KELZEBBody*> boxes;
  if (box) boxes.push_back(box);
  else result = 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  // Stops at the first failure, but the boxes collected until then are still reported.
  for (int i = 1; i <= KELNbCopies && result == 0; ++i) {
    std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(container, &topData));
    // Every copy starts from the original, so the shift grows with the rank: 20, 40, 60. With a
    // side of 10 this leaves gaps of 10.
    KELMathTransformation move(KELMathVector(KELStep * i, 0.0, 0.0));
    copy->SetTransformation(move);
    copy->AddSystemToCopy(box);
    // The operator's traces are for debugging, not for the host's user.
    KELPYLOutputCapture quiet;
    // Exactly one resulting system is accepted, and its type is checked below before the cast to a
    // body.
    KELZEBSystem* made = copy->RunSafe() == S_OK && copy->GetNbResultingSystems() == 1 ? copy->GetResultingSystem(1)
                                                                                      : nullptr;
    if (made && made->IsA(ZEBBodyType)) boxes.push_back(static_cast<KELZEBBody*>(made));
    else result = 1;
  }
  configuration->Release();
  // Rank 0 is the original box and ranks 1 to 3 are the copies.
  for (size_t i = 0; i < boxes.size(); ++i) ReportBox(static_cast<int>(i), boxes[i]);
  container->Release();
  return result;
}
