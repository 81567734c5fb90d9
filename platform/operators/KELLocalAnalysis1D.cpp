/*
 * Evaluates the curve once, at construction, and derives curvature and main normal from the two
 * stored derivatives.
 */
#include "KELLocalAnalysis1D.h"

#include "KELCurve.h"
#include "KELError.h"
#include "KELPYLnull.h"

namespace {
// Curvature under which a curve is straight.
constexpr double KELStraightCurvature = 1e-12;
}  // namespace

KELLocalAnalysis1D::KELLocalAnalysis1D(KELSoftwareConfiguration*, KELCurve* iCurve, const KELCrvParam& iParam)
    : _Valid(false) {
  if (!iCurve) {
    KELPYLNULL();
    return;
  }
  KELMathPoint point;
  _Valid = iCurve->Eval(iParam, EvalPoint | EvalFirstDerivative | EvalSecondDerivative, &point, &_First, &_Second);
}

double KELLocalAnalysis1D::GetCurvature() const {
  const double speed = _First.GetNorm();
  if (!_Valid || !(speed > 0.0)) return 0.0;
  // A circle of radius 2 run by angle has both derivatives of length 2, at right angles: 4 / 8 =
  // 0.5.
  return (_First ^ _Second).GetNorm() / (speed * speed * speed);
}

KELMathDirection KELLocalAnalysis1D::GetMainNormal() const {
  // Also stops a failed evaluation or zero speed, since GetCurvature gives 0 for both, before the
  // division below.
  if (GetCurvature() <= KELStraightCurvature)
    KELThrow(KELTopOpIntError("KELGeometricOperators", "GeoOpNoMainNormal", 2));
  // The part of C'' across the tangent.
  const KELMathVector tangent = _First / _First.GetNorm();
  return KELMathDirection(_Second - (_Second * tangent) * tangent);
}
