// The exact box, in a parameter plane seen through a 2x2 matrix, of
// p-curves within limits. A function of the modeller; owns nothing.
#pragma once

#include <vector>

#include "KELCrvLimits.h"
#include "KELMath2x2Matrix.h"
#include "KELSurParam.h"
#include "ListPOfKELPCurve.h"

// The smallest box holding M * (u, v) of every p-curve over its limits,
// its low and high corners in oLow and oHigh. Returns 0 on success; 1 with
// the soft assertion for an empty or null entry, lists of different sizes
// or inverted limits (the corners untouched).
int KELExact2DBox(const KELListPtrKELPCurve& iPCurves, const std::vector<KELCrvLimits>& iLimits,
                  const KELMath2x2Matrix& iMatrix, KELSurParam& oLow, KELSurParam& oHigh);
