// A fixed line of the manager's own, the axis a parametric move keeps: it reports its
// origin and direction and only notes that the solver moved it. Owned by the manager.
#pragma once

#include "KELCSGeometry.h"
#include "KELMathTransformation.h"

class KELZEBGeoVORLine : public KELCSLine {
 public:
  KELZEBGeoVORLine(const double iOrigin[3], const double iDirection[3]);
  ~KELZEBGeoVORLine() override = default;

  void ApplyTransformation(const double iMatrix[3][3], const double iVector[3]) override;
  void GetOrigin(double& oX, double& oY, double& oZ) override;
  void GetDirection(double& oX, double& oY, double& oZ) override;
  unsigned char IsMoved() const { return _Moved; }

 private:
  double _Origin[3];
  double _Direction[3];
  unsigned char _Moved;
  KELMathTransformation _Transformation;  // identity, never changed
};
