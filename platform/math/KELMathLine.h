// An infinite line of 3D space: an origin and a direction vector (not
// necessarily unit: parameter t gives origin + t * direction). Value class.
#pragma once

#include "KELMathDirection.h"
#include "KELMathPoint.h"
#include "KELTolerance.h"

// Answers of KELMathLine::DistanceTo(line, ...).
enum KELMathLineDistanceDiagnostic {
  KELMathLineDistanceNone = 0,     // parallel apart (or degenerate): no single nearest pair
  KELMathLineDistanceOnePair = 1,  // one nearest pair of parameters
  KELMathLineDistanceConfused = 2  // the lines lie on each other
};

class KELMathLine {
 public:
  // The x axis.
  KELMathLine();
  KELMathLine(const KELMathPoint& iOrigin, const KELMathVector& iDirection);
  // Through two points: parameter 0 at the first, 1 at the second.
  KELMathLine(const KELMathPoint& iFirst, const KELMathPoint& iSecond);

  void Set(const KELMathPoint& iOrigin, const KELMathVector& iDirection);
  void Set(const KELMathPoint& iFirst, const KELMathPoint& iSecond);
  void SetOrigin(const KELMathPoint& iOrigin) { _Origin = iOrigin; }
  void SetDirection(const KELMathVector& iDirection) { _Direction = iDirection; }

  const KELMathPoint& GetOrigin() const { return _Origin; }
  void GetOrigin(KELMathPoint& oOrigin) const { oOrigin = _Origin; }
  // The direction vector as stored (its length is the scale).
  const KELMathVector& GetDirection() const { return _Direction; }
  void GetDirection(KELMathVector& oDirection) const { oDirection = _Direction; }
  // The unit direction.
  void GetDirection(KELMathDirection& oDirection) const { oDirection = _Direction; }
  // Length of the direction vector: model length per unit of parameter.
  double GetScale() const { return _Direction.GetNorm(); }

  KELMathPoint EvalPoint(double iParam) const { return _Origin + iParam * _Direction; }

  // Orthogonal projection; oParam receives its parameter. A degenerate line
  // (null direction) raises the soft assertion and answers its origin.
  KELMathPoint Project(const KELMathPoint& iPoint, double* oParam = nullptr) const;
  // Parameter of a point lying within iTolerance of the line (unbounded).
  // False, oParam untouched, for a point farther away or a degenerate line.
  bool GetParam(const KELMathPoint& iPoint, double& oParam, double iTolerance) const;

  double DistanceTo(const KELMathPoint& iPoint) const;
  // Distance between two lines; oThisParam and oOtherParam receive the
  // nearest pair (for parallel lines, this origin and its foot on the other).
  double DistanceTo(const KELMathLine& iOther, double& oThisParam, double& oOtherParam,
                    KELMathLineDistanceDiagnostic& oDiagnostic,
                    const KELTolerance& iTolerance = KELGetDefaultTolerance()) const;
  // Shorter form: the distance alone.
  double DistanceTo(const KELMathLine& iOther) const;

  // Intersection within the parameter ranges [iLow, iHigh] of each line
  // (KELMathInfinite bounds for unbounded) and a distance tolerance. Answers
  // 1 (one crossing, parameters given), 2 (lines on each other over a common
  // stretch of both ranges, parameters of its point nearest this origin) or 0
  // (no crossing in range, or a degenerate line; parameters untouched).
  int Intersect(const KELMathLine& iOther, double iThisLow, double iThisHigh, double iOtherLow,
                double iOtherHigh, double iTolerance, double& oThisParam,
                double& oOtherParam) const;

 private:
  KELMathPoint _Origin;      // point at parameter 0
  KELMathVector _Direction;  // parameter speed; kept unnormalised so two-point lines span [0, 1]
};
