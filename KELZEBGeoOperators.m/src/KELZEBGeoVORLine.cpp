/*
 * Keeps a line's origin and direction and hands them back through output references.
 */
#include "KELZEBGeoVORLine.h"

// Both arrays must hold three values; the direction is stored as given, without being normalised.
KELZEBGeoVORLine::KELZEBGeoVORLine(const double iOrigin[3], const double iDirection[3])
    : _Origin{iOrigin[0], iOrigin[1], iOrigin[2]}, _Direction{iDirection[0], iDirection[1], iDirection[2]}, _Moved(0) {}

void KELZEBGeoVORLine::ApplyTransformation(const double[3][3], const double[3]) { _Moved = 1; }

void KELZEBGeoVORLine::GetOrigin(double& oX, double& oY, double& oZ) {
  oX = _Origin[0];
  oY = _Origin[1];
  oZ = _Origin[2];
}

void KELZEBGeoVORLine::GetDirection(double& oX, double& oY, double& oZ) {
  oX = _Direction[0];
  oY = _Direction[1];
  oZ = _Direction[2];
}
