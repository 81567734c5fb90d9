/*
 * Keeps the direction at unit length, falling back to the x axis when normalising fails.
 */
#include "KELMathDirection2D.h"

void KELMathDirection2D::MakeUnit() {
  if (FAILED(Normalize())) {
    _X = 1.0;
    _Y = 0.0;
  }
}
