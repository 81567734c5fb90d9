/*
 * Asks the snapping assistant for the candidate cells of a box under a view that encloses it,
 * prints their counts and checks them against those of a box. KELExampleCopilot makes the box and
 * passes it to KELRunCopilot, which sets the view domain before asking for cells. The nearest
 * vertex is printed for information and has no effect on the result.
 */
#include "kel_example_copilot.h"

#include <cstdio>
#include <memory>

#include "KELListValKELMathPoint.h"
#include "KELMathPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoIntUtilities.h"

namespace {
// The box's side and the view box's margin around it.
constexpr double KELBoxSide = 10.0;
constexpr double KELViewMargin = 5.0;

int KELRunCopilot(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBBody* iBox) {
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(iContainer, &iTopData));
  if (!copilot) return 1;
  // The host's corner order: the near face (z high) first, each far corner
  // under its near one.
  const double lo = -KELViewMargin, hi = KELBoxSide + KELViewMargin;
  KELListValKELMathPoint corners;
  // The view box reaches 5 beyond the box on every side, from -5 to 15, so the whole box lies
  // inside it.
  for (double z : {hi, lo}) {
    corners.Append(KELMathPoint(lo, hi, z));
    corners.Append(KELMathPoint(hi, hi, z));
    corners.Append(KELMathPoint(hi, lo, z));
    corners.Append(KELMathPoint(lo, lo, z));
  }
  copilot->SetDomain(&corners, nullptr, nullptr);
  KELListPtrKELZEBBody bodies;
  bodies.Append(iBox);
  KELListPtrKELZEBGeometry vertices, edges, faces, middles, centres;
  copilot->ComputeCandidateCells(bodies, 0, 0, vertices, edges, faces, &middles, &centres, nullptr);
  std::printf("copilot: %d vertices, %d edges, %d faces, %d middles, %d centres\n", vertices.Size(), edges.Size(),
              faces.Size(), middles.Size(), centres.Size());
  // The middle of the near face of the view box, (5,5,15).
  const KELMathPoint centre(KELBoxSide / 2, KELBoxSide / 2, hi);
  KELMathPoint nearest;
  // A negative value means no vertex has been measured yet, so the first one that yields a point
  // is taken whatever its distance.
  double best = -1.0;
  for (int i = 1; i <= vertices.Size(); ++i) {
    KELMathPoint p;
    if (!KELZEBGeoIntUtilities::GetMathPoint(vertices[i], p)) continue;
    // The comma keeps both assignments under the condition. The four top corners tie at sqrt(75) =
    // 8.66, and the strict comparison keeps the first in the list; the bottom ones are at 16.58.
    if (best < 0.0 || p.DistanceTo(centre) < best) best = p.DistanceTo(centre), nearest = p;
  }
  std::printf("copilot: nearest vertex (%g, %g, %g) at %.2f from the view centre\n", nearest.GetX(), nearest.GetY(),
              nearest.GetZ(), best);
  // One middle is expected for each of the 12 edges, and no centres, as a box has only straight
  // edges.
  const bool box = vertices.Size() == 8 && edges.Size() == 12 && faces.Size() == 6 && middles.Size() == 12 &&
                   centres.Size() == 0;
  return box ? 0 : 1;
}
}  // namespace

int KELExampleCopilot() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  // Stays 1 unless the box is made and the assistant's counts agree.
  int result = 1;
  {
    // The block destroys the cube operator before the container it works in is released.
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &topData));
    if (cube) {
      KELMathPoint first(0, 0, 0), second(KELBoxSide, KELBoxSide, KELBoxSide);
      cube->SetPoints(first, second);
      cube->SetVolumeCreationMode(true);
      KELZEBBody* box = cube->RunSafe() == S_OK ? cube->GetResultingZEBBody() : nullptr;
      if (box) result = KELRunCopilot(container, topData, box);
    }
  }
  configuration->Release();
  container->Release();
  return result;
}
