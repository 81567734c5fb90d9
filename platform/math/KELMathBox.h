// An axis-aligned box of 3D space, possibly empty (the box of no point).
// Value class.
#pragma once

#include "KELMathPoint.h"

class KELMathBox {
 public:
  // The empty box.
  KELMathBox();
  // The box spanned by two corners (in any order).
  KELMathBox(const KELMathPoint& iCorner1, const KELMathPoint& iCorner2);

  bool IsEmpty() const { return _Empty; }
  void SetToEmpty() { *this = KELMathBox(); }
  // The smallest box holding this box and the point / the other box.
  void AddInside(const KELMathPoint& iPoint);
  void AddInside(const KELMathBox& iBox);

  // Corners; the empty box raises the soft assertion and answers the origin.
  KELMathPoint GetLow() const;
  KELMathPoint GetHigh() const;
  void GetLimits(double& oXMin, double& oXMax, double& oYMin, double& oYMax, double& oZMin,
                 double& oZMax) const;

  // The point lies in the box grown by iTolerance on every side; nothing
  // lies in the empty box.
  bool IsContaining(const KELMathPoint& iPoint, double iTolerance = 0.0) const;
  // The boxes share a point (within iTolerance); empty boxes meet nothing.
  bool IsIntersecting(const KELMathBox& iOther, double iTolerance = 0.0) const;
  // The common part; empty when they do not meet.
  KELMathBox Intersection(const KELMathBox& iOther) const;
  // The smallest box holding both.
  KELMathBox Union(const KELMathBox& iOther) const;

 private:
  bool _Empty;        // no point yet: the limits mean nothing
  KELMathPoint _Low;  // minimum corner
  KELMathPoint _High; // maximum corner
};
