// Where a line crosses a bounded cylinder, as a box-solver system: the
// cylinder point at angle u and height v equals the line point at w. Made and
// owned by its caller, who also frees the parameter array a solve makes.
#pragma once

#include "KELListValKELMathPoint.h"
#include "KELMathSystem3x3s.h"

class KELMathAxis;
class KELMathLine;

class KELCopilotCylinderLineIntersection : public KELMathSystem3x3s {
 public:
  KELCopilotCylinderLineIntersection(KELMathAxis& iAxis, double iRadius, KELMathLine& iLine,
                                     const KELTolerance& iTolerance);
  ~KELCopilotCylinderLineIntersection() override;

  double EvalEquationF(int i, double u, double v) override;
  double EvalFirstDerivUEquationF(int i, double u, double v) override;
  double EvalFirstDerivVEquationF(int i, double u, double v) override;
  double EvalSecondDerivU2EquationF(int i, double u, double v) override;
  double EvalSecondDerivUVEquationF(int i, double u, double v) override;
  double EvalSecondDerivV2EquationF(int i, double u, double v) override;
  double EvalEquationG(int i, double w) override;
  double EvalFirstDerivEquationG(int i, double w) override;
  double EvalSecondDerivEquationG(int i, double w) override;

  // iCylinderLimits: the angular limits measured as lengths (r x angle),
  // then the height limits; iLineLimits: the line parameter's. Appends each
  // crossing's line point to oPoints and makes oParameters (null when none)
  // hold (r x u, v) per crossing. A radius below the length epsilon gives
  // nothing and leaves oParameters alone. Returns 0.
  using KELMathSystem3x3s::Solve;
  int Solve(double* iCylinderLimits, double* iLineLimits, KELListValKELMathPoint& oPoints, double*& oParameters);

 private:
  double _Radius;
  double _Center[3], _X[3], _Y[3], _Z[3];
  double _Origin[3], _Direction[3], _Scale;
  double _Epsilon;  // length-test epsilon
};
