// Example host program: opens a model the way a modelling application does,
// reports what the geometric layer holds, and closes it.
#include <cstdio>

#include "KELGeoFactory.h"
#include "KELTolerance.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBSession.h"

namespace {
void ReportContainer(const KELZEBGeoContainer& iContainer) {
  std::printf("session scale          %g\n", KELZEBGeoContainer::GetSessionScale());
  const KELGeoFactory* factory = iContainer.GetGeoFactory();
  std::printf("factory scale category %d\n", factory ? factory->GetScaleCategory() : 0);
  std::printf("distance tolerance     %g\n", iContainer.GetDistanceTolerance());
  std::printf("angle tolerance        %g\n", iContainer.GetAngleTolerance());
  std::printf("length-test epsilon    %g\n", iContainer.GetEpsgForLengthTest());
  std::printf("large length epsilon   %g\n", iContainer.GetLargeEpsgForLengthTest());
  std::printf("model size             %g\n", iContainer.GetModelSize());
  std::printf("topological rule       %d\n", static_cast<int>(iContainer.GetTopoRule()));
}
}  // namespace

int main() {
  KELZEBPSContainer* psContainer = nullptr;
  KELZEBReference* reference = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&psContainer, &reference, &container);
  if (!session || !container) {
    std::fprintf(stderr, "could not open a session\n");
    return 1;
  }
  std::printf("session opened\n");
  ReportContainer(*container);
  // The session owns the product structure, which owns the container.
  session->Release();
  std::printf("session closed\n");
  return 0;
}
