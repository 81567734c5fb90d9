/*
 * Normalises in place, falling back to the x axis on failure.
 */
#include "KELMathDirection.h"

void KELMathDirection::MakeUnit() {
  if (FAILED(Normalize())) {
    _X = 1.0;
    _Y = 0.0;
    _Z = 0.0;
  }
}
