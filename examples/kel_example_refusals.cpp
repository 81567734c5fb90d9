/*
 * Runs the cube operator on a table of corner pairs, one good and three bad, and compares each
 * answer with the one the table expects. A new operator is made for each row, while the model
 * container is shared by all of them, so the system count printed after each run shows what that
 * run left in the model. A mismatch does not stop the loop; it just turns the final result to 1.
 */
#include "kel_example_refusals.h"

#include <cstdio>
#include <limits>
#include <memory>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"

namespace {
// One row of the table. Built is the expected answer, true for S_OK. The last row spans z = 2 to z
// = 2.005, a box 0.005 thick.
struct KELCubeRequest {
  const char* Name;
  KELMathPoint First, Second;
  bool Built;
};
}  // namespace

int KELExampleRefusals() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Taken from the container's own model size S, so the corner at x = 2S lies beyond it whatever S
  // is.
  const double far = 2.0 * container->GetModelSize();
  const KELCubeRequest requests[] = {
      {"unit box", KELMathPoint(0, 0, 0), KELMathPoint(1, 1, 1), true},
      {"corner not a number", KELMathPoint(0, 0, 0), KELMathPoint(nan, 1, 1), false},
      {"out of the model", KELMathPoint(0, 0, 0), KELMathPoint(far, 1, 1), false},
      {"5 resolutions thick", KELMathPoint(0, 0, 2), KELMathPoint(1, 1, 2.005), false},
  };
  int result = 0;
  for (const KELCubeRequest& r : requests) {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &topData));
    if (!cube) return configuration->Release(), container->Release(), 1;
    KELMathPoint first = r.First, second = r.Second;
    cube->SetPoints(first, second);
    cube->SetVolumeCreationMode(true);
    // Declared outside the block because it is read after the two debugging guards have been
    // destroyed, which happens before anything is printed.
    HRESULT answer;
    {
      // The operator's traces and soft assertions are for debugging.
      KELPYLOutputCapture quiet;
      KELPYLnullCounter soft;
      answer = cube->RunSafe();
    }
    // The operator is asked for its body after S_OK alone, so a refused row prints no volume.
    KELZEBBody* body = answer == S_OK ? cube->GetResultingZEBBody() : nullptr;
    std::printf("refusals: %-20s %s, out of scale %d", r.Name, answer == S_OK ? "S_OK  " : "E_FAIL",
                cube->GetOutOfScaleFailure() ? 1 : 0);
    if (body && body->GetPYLBody())
      std::printf(", volume %g", KELBodyMeasures::GetVolume(body->GetPYLBody()));
    std::printf(", model holds %d body(ies)\n", container->GetNbSystems());
    if ((answer == S_OK) != r.Built) result = 1;
  }
  configuration->Release();
  container->Release();
  return result;
}
