// A sketch cylinder: an axis system and a radius; its angular and axial
// limits are computed from the points its users gather when its modeller
// cylinder is made. Owned by the sketch container; owns its axis system and
// direction; the cylinder to adopt is not counted.
#pragma once

#include "KEL3DSkSurface.h"
#include "KELListValKELMathPoint.h"

class KELCylinder;
class KELMathAxis;
class KELMathPoint;
class KELMathVector;

class KEL3DSkCylinder : public KEL3DSkSurface {
  KELPYLDeclareMemorySize(KEL3DSkCylinder)
 public:
  // On an axis origin, direction and radius; no modeller object.
  KEL3DSkCylinder(KEL3DSkContainer* iContainer, const KELMathPoint& iOrigin, const KELMathVector& iDirection,
                  double iRadius);
  // On a modeller cylinder (the basis surface of a modeller surface).
  KEL3DSkCylinder(KEL3DSkContainer* iContainer, KELSurface* iCylinder);
  ~KEL3DSkCylinder() override;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  void CreatePYLObject() override;

  // A modeller cylinder taken as modeller object instead of making one.
  void SetPYLCylinder(KELSurface* iCylinder);
  // The cylinder to adopt is let go: the next modeller cylinder is made.
  void ForgetPYLCylinder() { _CylinderToAdopt = nullptr; }
  void AddLimitPoints(const KELListValKELMathPoint& iPoints);
  void AddReferencePoints(const KELListValKELMathPoint& iPoints);
  KELCylinder* GetPYLCylinder() const;

 private:
  void ComputeLimits();

  KELMathAxis* _Axis;                       // third direction is the axis; owned
  double _Radius;
  double _AxialStart, _AxialEnd;            // along the axis
  double _AngleStart, _AngleEnd;            // radians about the axis
  KELMathVector* _AxisDirection;            // unit; owned
  KELListValKELMathPoint _LimitPoints;      // must lie inside the limits
  KELListValKELMathPoint _ReferencePoints;  // fix the angular reference
  KELSurface* _CylinderToAdopt;             // not counted
};
