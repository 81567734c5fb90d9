/*
 * Computes the box around several p-curves after a 2x2 matrix is applied to their points. For each
 * curve and each of the two transformed coordinates it takes the values at the ends and at the
 * places where the slope changes sign, found by stepping and bisection. One pair of running bounds
 * is shared by all curves.
 */
#include "KELExact2DBox.h"

#include <algorithm>
#include <cmath>

#include "KELMathPoint2D.h"
#include "KELMathVector2D.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"

namespace {
// Pieces over which a coordinate's derivative is searched for a sign
// change, and bisections of each change.
constexpr int KELBoxPieces = 64;
// Sixty halvings shrink a piece by a factor of about 1e18.
constexpr int KELBoxBisections = 60;

// The value and derivative of row iRow of M * c(t).
void Row(const KELPCurve* iCurve, const KELMath2x2Matrix& iM, int iRow, double iT, double& oValue, double& oSlope) {
  KELMathPoint2D point;
  KELMathVector2D derivatives[3];
  iCurve->Evaluate2D(iT, 1, point, derivatives);
  // The matrix is constant, so the slope of the transformed coordinate is the same combination of
  // the curve's derivatives.
  const double a = iM.GetCoef(iRow, 0), b = iM.GetCoef(iRow, 1);
  oValue = a * point.GetX() + b * point.GetY();
  oSlope = a * derivatives[0].GetX() + b * derivatives[0].GetY();
}
}  // namespace

int KELExact2DBox(const KELListPtrKELPCurve& iPCurves, const std::vector<KELCrvLimits>& iLimits,
                  const KELMath2x2Matrix& iMatrix, KELSurParam& oLow, KELSurParam& oHigh) {
  const int count = iPCurves.Size();
  if (count == 0 || count != static_cast<int>(iLimits.size())) {
    KELPYLNULL();
    return 1;
  }
  double low[2] = {HUGE_VAL, HUGE_VAL}, high[2] = {-HUGE_VAL, -HUGE_VAL};
  for (int i = 1; i <= count; ++i) {
    const KELPCurve* curve = iPCurves[i];
    // The curve list counts from 1 and the vector of limits from 0.
    const double a = iLimits[static_cast<size_t>(i - 1)].GetLowValue();
    const double b = iLimits[static_cast<size_t>(i - 1)].GetHighValue();
    if (!curve || !(b >= a)) {
      KELPYLNULL();
      return 1;
    }
    for (int row = 0; row < 2; ++row) {
      // Extremes of a coordinate: the ends and where its slope vanishes.
      auto take = [&](double t) {
        double value = 0.0, slope = 0.0;
        Row(curve, iMatrix, row, t, value, slope);
        low[row] = std::min(low[row], value);
        high[row] = std::max(high[row], value);
      };
      take(a);
      take(b);
      double previous = a, previousSlope = 0.0, unused = 0.0;
      Row(curve, iMatrix, row, a, unused, previousSlope);
      for (int k = 1; k <= KELBoxPieces; ++k) {
        const double t = a + (b - a) * k / KELBoxPieces;
        double slope = 0.0;
        Row(curve, iMatrix, row, t, unused, slope);
        // A zero slope counts as rising. For a coordinate (t - 1)^2 over 0 to 4 the pieces are
        // 1/16 long, so the change shows between 15/16 and 1, and the bisection closes on 1, where
        // the value is 0.
        if ((previousSlope < 0.0) != (slope < 0.0)) {
          double left = previous, right = t, leftSlope = previousSlope;
          for (int n = 0; n < KELBoxBisections; ++n) {
            const double mid = 0.5 * (left + right);
            double midSlope = 0.0;
            Row(curve, iMatrix, row, mid, unused, midSlope);
            // The half whose ends differ in sign is kept, so the turning point stays between left
            // and right.
            if ((midSlope < 0.0) == (leftSlope < 0.0)) {
              left = mid;
              leftSlope = midSlope;
            } else {
              right = mid;
            }
          }
          take(0.5 * (left + right));
        }
        previous = t;
        previousSlope = slope;
      }
    }
  }
  // Written after all the curves have passed, so a bad entry late in the list leaves the caller's
  // corners as they were.
  oLow.SetParams(low[0], low[1]);
  oHigh.SetParams(high[0], high[1]);
  return 0;
}
