// An axis-aligned box of a plane or a parameter space, possibly empty.
// Value class.
#pragma once

#include "KELMathPoint2D.h"

class KELMathBox2D {
 public:
  // The empty box.
  KELMathBox2D();
  // The box of the limits; inverted limits are swapped.
  KELMathBox2D(double iXMin, double iYMin, double iXMax, double iYMax);

  void SetLimits(double iXMin, double iYMin, double iXMax, double iYMax);
  // The empty box raises the soft assertion and answers zeros.
  void GetLimits(double& oXMin, double& oYMin, double& oXMax, double& oYMax) const;
  double GetXMin() const { return _XMin; }
  double GetYMin() const { return _YMin; }
  double GetXMax() const { return _XMax; }
  double GetYMax() const { return _YMax; }

  bool IsEmpty() const { return _Empty; }
  void SetToEmpty() { *this = KELMathBox2D(); }
  void AddInside(const KELMathPoint2D& iPoint);
  void AddInside(const KELMathBox2D& iBox);

  bool IsContaining(const KELMathPoint2D& iPoint, double iTolerance = 0.0) const;
  // The common part; empty when they do not meet.
  KELMathBox2D Intersection(const KELMathBox2D& iOther) const;
  KELMathBox2D Union(const KELMathBox2D& iOther) const;

 private:
  bool _Empty;                      // no point yet: the limits are zeros
  double _XMin, _YMin, _XMax, _YMax;  // the limits
};
