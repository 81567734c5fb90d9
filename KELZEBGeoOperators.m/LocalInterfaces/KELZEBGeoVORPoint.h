// A fixed point of the manager's own, the centre a parametric move keeps: it reports
// its coordinates and only notes that the solver moved it. Owned by the manager.
#pragma once

#include "KELCSGeometry.h"
#include "KELMathTransformation.h"

class KELZEBGeoVORPoint : public KELCSPoint {
 public:
  KELZEBGeoVORPoint(double iX, double iY, double iZ);
  ~KELZEBGeoVORPoint() override;

  void ApplyTransformation(const double iMatrix[3][3], const double iVector[3]) override;
  void GetCoord(double& oX, double& oY, double& oZ) override;
  unsigned char IsMoved() const { return _Moved; }

 private:
  double _Coord[3];
  unsigned char _Moved;
  KELMathTransformation _Transformation;  // identity, never changed
};
