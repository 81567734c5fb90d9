// Example host program: drives the library the way a modelling application does.
#include <cstdio>

#include "KELTolerance.h"

int main() {
  const KELTolerance& tolerance = KELGetDefaultTolerance();
  std::printf("default resolution %g, model size %g\n", tolerance.GetResolution(), tolerance.GetModelSize());
  return 0;
}
