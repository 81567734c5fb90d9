/*
 * Keeps the three coordinates of a point, taken by value, and hands them back together through
 * output references.
 */
#include "KELZEBGeoVORPoint.h"

KELZEBGeoVORPoint::KELZEBGeoVORPoint(double iX, double iY, double iZ) : _Coord{iX, iY, iZ}, _Moved(0) {}

KELZEBGeoVORPoint::~KELZEBGeoVORPoint() { _Coord[0] = _Coord[1] = _Coord[2] = 0.0; }

void KELZEBGeoVORPoint::ApplyTransformation(const double[3][3], const double[3]) { _Moved = 1; }

void KELZEBGeoVORPoint::GetCoord(double& oX, double& oY, double& oZ) {
  oX = _Coord[0];
  oY = _Coord[1];
  oZ = _Coord[2];
}
