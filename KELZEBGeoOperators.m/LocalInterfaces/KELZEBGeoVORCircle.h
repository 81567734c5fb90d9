// A circle of the manager's own, the one a cone's opening follows at the height of the
// grabbed point: it reports its centre, normal and radius, takes the radius the solver
// sets and only notes that the solver moved it. Owned by the manager.
#pragma once

#include "KELCSGeometry.h"
#include "KELMathTransformation.h"

class KELZEBGeoVORCircle : public KELCSCircle {
 public:
  KELZEBGeoVORCircle(const double iCenter[3], const double iNormal[3], double iRadius);
  ~KELZEBGeoVORCircle() override = default;

  void ApplyTransformation(const double iMatrix[3][3], const double iVector[3]) override;
  void GetCenter(double& oX, double& oY, double& oZ) override;
  void GetNormal(double& oX, double& oY, double& oZ) override;
  void SetRadius(double iRadius) override { _Radius = iRadius; }
  double GetRadius() override { return _Radius; }
  unsigned char IsMoved() const { return _Moved; }

 private:
  double _Center[3];
  double _Normal[3];
  double _Radius;
  unsigned char _Moved;
  KELMathTransformation _Transformation;  // identity, never changed
};
