// A box-solver system of the form F(u, v) = G(w): a point of a two-parameter
// surface equals a point of a one-parameter curve, three equations in
// (u, v, w). Abstract; the derived system gives F, G and their derivatives.
#pragma once

#include "KELMathSystem.h"

class KELMathSystem3x3s : public KELMathSystem {
 public:
  explicit KELMathSystem3x3s(const KELTolerance& iTolerance);
  ~KELMathSystem3x3s() override;

  // Coordinate i (0, 1, 2) of the surface side and its derivatives.
  virtual double EvalEquationF(int i, double u, double v) = 0;
  virtual double EvalFirstDerivUEquationF(int i, double u, double v) = 0;
  virtual double EvalFirstDerivVEquationF(int i, double u, double v) = 0;
  virtual double EvalSecondDerivU2EquationF(int i, double u, double v) = 0;
  virtual double EvalSecondDerivUVEquationF(int i, double u, double v) = 0;
  virtual double EvalSecondDerivV2EquationF(int i, double u, double v) = 0;
  void Eval(const double* iX, double* oF) override;
  void EvalJacobian(const double* iX, double* oJ) override;
  // An infinite curve limit is brought to the span of the surface side's
  // box when the curve is straight (G'' = 0); otherwise to +-1e6.
  int Solve(const double* iLow, const double* iHigh, KELMathSetOfPoints& oRoots,
            const KELMathAttributeList* iAttributes = nullptr) override;
  // Coordinate i of the curve side and its derivatives.
  virtual double EvalEquationG(int i, double w) = 0;
  virtual double EvalFirstDerivEquationG(int i, double w) = 0;
  virtual double EvalSecondDerivEquationG(int i, double w) = 0;
};
