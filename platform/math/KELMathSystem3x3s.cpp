/*
 * Poses F(u, v) = G(w) as three equations F - G = 0 for the base box solver. Eval and EvalJacobian
 * assemble residuals and slopes from the derived system's coordinate functions. Solve first cuts
 * an open range of w to a finite one, since the base refuses infinite limits, then passes the box
 * on.
 */
#include "KELMathSystem3x3s.h"

#include <algorithm>
#include <cmath>

#include "KELMathConstants.h"

namespace {
// A limit this large stands for an open end.
constexpr double KELOpenLimit = 1.0e19;
// Also the reach for a curve whose tangent at w = 0 vanishes, as nothing can be projected on it.
constexpr double KELCurvedReach = 1.0e6;
constexpr int KELSamples = 9;
}  // namespace

KELMathSystem3x3s::KELMathSystem3x3s(const KELTolerance& iTolerance) : KELMathSystem(3, iTolerance) {}

KELMathSystem3x3s::~KELMathSystem3x3s() = default;

void KELMathSystem3x3s::Eval(const double* iX, double* oF) {
  for (int i = 0; i < 3; ++i) oF[i] = EvalEquationF(i, iX[0], iX[1]) - EvalEquationG(i, iX[2]);
}

void KELMathSystem3x3s::EvalJacobian(const double* iX, double* oJ) {
  for (int i = 0; i < 3; ++i) {
    oJ[3 * i] = EvalFirstDerivUEquationF(i, iX[0], iX[1]);
    oJ[3 * i + 1] = EvalFirstDerivVEquationF(i, iX[0], iX[1]);
    // Negative because the residual subtracts G.
    oJ[3 * i + 2] = -EvalFirstDerivEquationG(i, iX[2]);
  }
}

int KELMathSystem3x3s::Solve(const double* iLow, const double* iHigh, KELMathSetOfPoints& oRoots,
                             const KELMathAttributeList* iAttributes) {
  if (!iLow || !iHigh) return 1;
  double low[3] = {iLow[0], iLow[1], iLow[2]}, high[3] = {iHigh[0], iHigh[1], iHigh[2]};
  const bool open = std::fabs(low[2]) >= KELOpenLimit || std::fabs(high[2]) >= KELOpenLimit;
  // An infinite or NaN limit on u or v makes this sum non-finite; the base Solve then returns 1.
  if (open && std::isfinite(low[0] + high[0] + low[1] + high[1])) {
    // A root's point lies in the box of the surface side: sampled, then
    // grown by a tenth of its diagonal for what the samples miss.
    double lo[3] = {KELMathInfinite, KELMathInfinite, KELMathInfinite}, hi[3] = {-KELMathInfinite, -KELMathInfinite, -KELMathInfinite};
    bool straight = true;
    for (int a = 0; a < KELSamples; ++a)
      for (int b = 0; b < KELSamples; ++b) {
        const double u = low[0] + (high[0] - low[0]) * a / (KELSamples - 1);
        const double v = low[1] + (high[1] - low[1]) * b / (KELSamples - 1);
        for (int i = 0; i < 3; ++i) {
          const double f = EvalEquationF(i, u, v);
          lo[i] = std::min(lo[i], f);
          hi[i] = std::max(hi[i], f);
        }
      }
    double diagonal = 0.0, origin[3], tangent[3], square = 0.0;
    for (int i = 0; i < 3; ++i) {
      diagonal += (hi[i] - lo[i]) * (hi[i] - lo[i]);
      origin[i] = EvalEquationG(i, 0.0);
      tangent[i] = EvalFirstDerivEquationG(i, 0.0);
      square += tangent[i] * tangent[i];
      for (const double w : {-1.0, 1.0})
        if (std::fabs(EvalSecondDerivEquationG(i, w)) > 0.0) straight = false;
    }
    // When all samples coincide, the tolerance is the only margin.
    const double grow = 0.1 * std::sqrt(diagonal) + GetTolerance().EpsgForLengthTest();
    double wLow = -KELCurvedReach, wHigh = KELCurvedReach;
    if (straight && square > 0.0) {
      wLow = KELMathInfinite, wHigh = -KELMathInfinite;
      for (int corner = 0; corner < 8; ++corner) {
        double t = 0.0;
        // Projects a box corner on the line; bit i of corner picks the high or low side. With
        // origin 0, tangent (2, 0, 0) and a corner at x = 10, t = 20 / 4 = 5, and G(5) has x = 10.
        for (int i = 0; i < 3; ++i) t += (((corner >> i) & 1 ? hi[i] + grow : lo[i] - grow) - origin[i]) * tangent[i];
        t /= square;
        wLow = std::min(wLow, t);
        wHigh = std::max(wHigh, t);
      }
    }
    // Only narrows: limits 0 to 1e20 against a span of -3 to 5 become 0 to 5.
    low[2] = std::max(low[2], wLow);
    high[2] = std::min(high[2], wHigh);
    if (low[2] > high[2]) return 0;  // the curve's range misses the surface
  }
  return KELMathSystem::Solve(low, high, oRoots, iAttributes);
}
