/*
 * Intersects a cylinder with a line by solving F(u, v) = G(w), one equation per coordinate, for
 * the angle u, the axial parameter v and the line parameter w. The constructor copies the axis,
 * line and tolerance into members, from which the Eval methods compute the values and derivatives
 * of both sides. Solve runs the base class solver within the limits, drops repeated roots and
 * returns points with their cylinder parameters.
 */
#include "KELCopilotCylinderLineIntersection.h"

#include <cmath>
#include <vector>

#include "KELMathAxis.h"
#include "KELMathLine.h"
#include "KELMathSetOfPoints.h"

namespace {
void Copy(const KELMathVector& iV, double oV[3]) {
  oV[0] = iV.GetX();
  oV[1] = iV.GetY();
  oV[2] = iV.GetZ();
}
}  // namespace

KELCopilotCylinderLineIntersection::KELCopilotCylinderLineIntersection(KELMathAxis& iAxis, double iRadius,
                                                                       KELMathLine& iLine,
                                                                       const KELTolerance& iTolerance)
    : KELMathSystem3x3s(iTolerance), _Radius(iRadius), _Epsilon(iTolerance.EpsgForLengthTest()) {
  KELMathVector x, y, z;
  iAxis.GetDirections(x, y, z);
  const KELMathPoint& c = iAxis.GetOrigin();
  _Center[0] = c.GetX(), _Center[1] = c.GetY(), _Center[2] = c.GetZ();
  Copy(x, _X), Copy(y, _Y), Copy(z, _Z);
  const KELMathPoint& o = iLine.GetOrigin();
  _Origin[0] = o.GetX(), _Origin[1] = o.GetY(), _Origin[2] = o.GetZ();
  KELMathDirection d;
  iLine.GetDirection(d);
  Copy(d, _Direction);
  _Scale = iLine.GetScale();
}

KELCopilotCylinderLineIntersection::~KELCopilotCylinderLineIntersection() = default;

// The derivative methods below are closed forms of this expression, so a change here must be
// carried into them.
double KELCopilotCylinderLineIntersection::EvalEquationF(int i, double u, double v) {
  return _Radius * (std::cos(u) * _X[i] + std::sin(u) * _Y[i]) + v * _Z[i] + _Center[i];
}
double KELCopilotCylinderLineIntersection::EvalFirstDerivUEquationF(int i, double u, double) {
  return _Radius * (std::cos(u) * _Y[i] - std::sin(u) * _X[i]);
}
double KELCopilotCylinderLineIntersection::EvalFirstDerivVEquationF(int i, double, double) { return _Z[i]; }
double KELCopilotCylinderLineIntersection::EvalSecondDerivU2EquationF(int i, double u, double) {
  return -_Radius * (std::sin(u) * _Y[i] + std::cos(u) * _X[i]);
}
double KELCopilotCylinderLineIntersection::EvalSecondDerivUVEquationF(int, double, double) { return 0.0; }
double KELCopilotCylinderLineIntersection::EvalSecondDerivV2EquationF(int, double, double) { return 0.0; }
double KELCopilotCylinderLineIntersection::EvalEquationG(int i, double w) {
  return w * _Scale * _Direction[i] + _Origin[i];
}
double KELCopilotCylinderLineIntersection::EvalFirstDerivEquationG(int i, double) { return _Scale * _Direction[i]; }
double KELCopilotCylinderLineIntersection::EvalSecondDerivEquationG(int, double) { return 0.0; }

int KELCopilotCylinderLineIntersection::Solve(double* iCylinderLimits, double* iLineLimits,
                                              KELListValKELMathPoint& oPoints, double*& oParameters) {
  // Leaves before the divisions by the radius, with oPoints and oParameters untouched.
  if (_Epsilon > _Radius || !iCylinderLimits || !iLineLimits) return 0;
  // The caller's first cylinder parameter is an arc length while the equations take an angle: with
  // radius 2, limits 0 and 6 become 0 and 3.
  const double low[3] = {iCylinderLimits[0] / _Radius, iCylinderLimits[2], iLineLimits[0]};
  const double high[3] = {iCylinderLimits[1] / _Radius, iCylinderLimits[3], iLineLimits[1]};
  KELMathSetOfPoints roots(3);
  KELMathAttributeList attributes;
  attributes.Add("EasySolver", 1);
  KELMathSystem3x3s::Solve(low, high, roots, &attributes);
  // The seam of a full turn gives one crossing at both its angles: a
  // crossing is a point of the line, kept once.
  std::vector<const double*> kept;
  for (int k = 0; k < roots.GetNumberOfPoints(); ++k) {
    const double* root = roots.GetPoint(k);
    bool known = false;
    // Compares w alone, since u differs by a full turn at the seam; _Scale turns the difference in
    // w into a length along a unit direction.
    for (const double* other : kept) known = known || std::fabs(other[2] - root[2]) * _Scale <= _Epsilon;
    if (!known) kept.push_back(root);
  }
  oParameters = nullptr;
  // The caller owns this array, null when nothing crosses. Pair k, arc length then axial
  // parameter, belongs to the k-th point appended by this call.
  if (!kept.empty()) oParameters = new double[2 * kept.size()];
  for (size_t k = 0; k < kept.size(); ++k) {
    const double* root = kept[k];
    oParameters[2 * k] = root[0] * _Radius;
    oParameters[2 * k + 1] = root[1];
    oPoints.Append(KELMathPoint(EvalEquationG(0, root[2]), EvalEquationG(1, root[2]), EvalEquationG(2, root[2])));
  }
  return 0;
}
