// The tangent points of a circle seen from a point outside it, as three
// scaled equations in the point X of the circle, solved in a box. Made on
// the stack by its caller for one solve.
#pragma once

#include "KELMathPoint.h"
#include "KELMathSystem.h"
#include "KELMathVector.h"

class KELListValKELMathPoint;
class KELMathBox;

class KELCopilotCircleTangentSystem : public KELMathSystem {
 public:
  // iNormal is the unit normal of the circle's plane.
  KELCopilotCircleTangentSystem(const KELMathPoint& iPoint, const KELMathPoint& iCentre, const KELMathVector& iNormal,
                                double iRadius, const KELTolerance& iTolerance);

  // F1: X in the circle's plane; F2: the radius at X perpendicular to the
  // line from the point; F3: X on the circle.
  void Eval(const double* iX, double* oF) override;
  void EvalJacobian(const double* iX, double* oJ) override;
  // Every root in the box appended in the solver's order; 0.
  int Solve(const KELMathBox& iBox, KELListValKELMathPoint& ioPoints);
  using KELMathSystem::Solve;

  double GetFirstScale() const { return _FirstScale; }
  double GetSecondScale() const { return _SecondScale; }
  double GetThirdScale() const { return _ThirdScale; }

 private:
  KELMathPoint _Point;   // P, outside the circle
  KELMathPoint _Centre;  // C
  KELMathVector _Normal;
  double _Radius;
  // Make the equations dimensionless: the plane one is a length, the
  // tangency one a squared length.
  double _FirstScale;
  double _SecondScale;
  double _ThirdScale = 1.0;
  // P, C and the normal as plain numbers: the solver evaluates the
  // Jacobian at every corner of every box it examines.
  double _P[3], _C[3], _N[3];
};
