/*
 * Keeps a circle's centre, normal and radius, and hands centre and normal back through output
 * references.
 */
#include "KELZEBGeoVORCircle.h"

// Both arrays must hold three values; the normal is stored as given, without being normalised.
KELZEBGeoVORCircle::KELZEBGeoVORCircle(const double iCenter[3], const double iNormal[3], double iRadius)
    : _Center{iCenter[0], iCenter[1], iCenter[2]},
      _Normal{iNormal[0], iNormal[1], iNormal[2]},
      _Radius(iRadius),
      _Moved(0) {}

void KELZEBGeoVORCircle::ApplyTransformation(const double[3][3], const double[3]) { _Moved = 1; }

void KELZEBGeoVORCircle::GetCenter(double& oX, double& oY, double& oZ) {
  oX = _Center[0];
  oY = _Center[1];
  oZ = _Center[2];
}

void KELZEBGeoVORCircle::GetNormal(double& oX, double& oY, double& oZ) {
  oX = _Normal[0];
  oY = _Normal[1];
  oZ = _Normal[2];
}
