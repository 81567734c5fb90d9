/*
 * Finds where the tangents from a point touch a circle, as the roots of three equations in the
 * contact point's coordinates. The constructor fixes the scales and coordinate copies that Eval
 * and EvalJacobian share, and the two must change together. Solve hands the box to the base solver
 * and appends the roots to the caller's list.
 */
#include "KELCopilotCircleTangentSystem.h"

#include "KELListValKELMathPoint.h"
#include "KELMathBox.h"
#include "KELMathSetOfPoints.h"
#include "KELPYLnull.h"

namespace {
constexpr int KELTangentUnknowns = 3;
}

KELCopilotCircleTangentSystem::KELCopilotCircleTangentSystem(const KELMathPoint& iPoint, const KELMathPoint& iCentre,
                                                             const KELMathVector& iNormal, double iRadius,
                                                             const KELTolerance& iTolerance)
    : KELMathSystem(KELTangentUnknowns, iTolerance),
      _Point(iPoint),
      _Centre(iCentre),
      _Normal(iNormal),
      _Radius(iRadius) {
  const double e = iTolerance.EpsgForLengthTest();
  // A radius or distance within tolerance is left out of the scales, so nothing is divided by a
  // length near zero.
  _FirstScale = iRadius > e ? 1.0 / iRadius : 1.0;
  const double distance = iCentre.DistanceTo(iPoint);
  _SecondScale = distance > e ? _FirstScale / distance : _FirstScale;
  iPoint.GetCoord(_P);
  iCentre.GetCoord(_C);
  iNormal.GetCoord(_N);
}

void KELCopilotCircleTangentSystem::Eval(const double* iX, double* oF) {
  if (!iX || !oF) return KELPYLNULL(), void();
  const KELMathVector fromCentre(iX[0] - _Centre.GetX(), iX[1] - _Centre.GetY(), iX[2] - _Centre.GetZ());
  const KELMathVector fromPoint(iX[0] - _Point.GetX(), iX[1] - _Point.GetY(), iX[2] - _Point.GetZ());
  oF[0] = _FirstScale * (fromCentre * _Normal);
  // Zero where the tangent is perpendicular to the radius: centre (0, 0, 0), radius 3 and point
  // (5, 0, 0) give the root (1.8, 2.4, 0), as -3.2 * 1.8 + 2.4 * 2.4 = 0.
  oF[1] = _SecondScale * (fromPoint * fromCentre);
  oF[2] = _ThirdScale * (fromCentre.GetSquareNorm() - _Radius * _Radius);
}

void KELCopilotCircleTangentSystem::EvalJacobian(const double* iX, double* oJ) {
  if (!iX || !oJ) return KELPYLNULL(), void();
  for (int j = 0; j < KELTangentUnknowns; ++j) {
    oJ[j] = _FirstScale * _N[j];
    // Row by row; the product (x - p)(x - c) has the derivative 2x - p - c.
    oJ[KELTangentUnknowns + j] = _SecondScale * (2.0 * iX[j] - _P[j] - _C[j]);
    oJ[2 * KELTangentUnknowns + j] = _ThirdScale * 2.0 * (iX[j] - _C[j]);
  }
}

int KELCopilotCircleTangentSystem::Solve(const KELMathBox& iBox, KELListValKELMathPoint& ioPoints) {
  if (iBox.IsEmpty()) return 0;  // holds no root
  double low[KELTangentUnknowns], high[KELTangentUnknowns];
  iBox.GetLimits(low[0], high[0], low[1], high[1], low[2], high[2]);
  KELMathSetOfPoints roots(KELTangentUnknowns);
  KELMathAttributeList attributes;
  attributes.Add("EasySolver", 1);
  // The solver's diagnostic is not used: no root reads as none found.
  KELMathSystem::Solve(low, high, roots, &attributes);
  for (int i = 0; i < roots.GetNumberOfPoints(); ++i) ioPoints.Append(roots.GetMathPoint(i));
  return 0;
}
