/*
 * Presents the circle of a sketch edge with a radius that can be changed. The geometry is read
 * afresh by EdgeCircle on each call, while a changed radius is held in _NewRadius, where a
 * negative value means that there is none.
 */
#include "KEL3DSkVORCircle.h"

#include "KEL3DSkVORTools.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"

using namespace KEL3DSkVORTools;

// The outputs keep their values when EdgeCircle finds no circle.
void KEL3DSkVORCircle::GetCenter(double& oX, double& oY, double& oZ) {
  double radius = 0.0;
  KELMathPoint center;
  KELMathVector normal;
  if (EdgeCircle(_Cell, _ZEBGeometry, radius, center, normal)) Write(center, oX, oY, oZ);
}

void KEL3DSkVORCircle::GetNormal(double& oX, double& oY, double& oZ) {
  double radius = 0.0;
  KELMathPoint center;
  KELMathVector normal;
  if (EdgeCircle(_Cell, _ZEBGeometry, radius, center, normal)) normal.GetCoord(oX, oY, oZ);
}

double KEL3DSkVORCircle::GetRadius() {
  if (_NewRadius >= 0.0) return _NewRadius;
  double radius = 0.0;
  KELMathPoint center;
  KELMathVector normal;
  EdgeCircle(_Cell, _ZEBGeometry, radius, center, normal);
  return radius;
}

void KEL3DSkVORCircle::SetRadius(double iRadius) {
  // Marked as moved only if RecordSize accepts the new radius.
  if (RecordSize(GetRadius(), iRadius, SizeEpsilon(_Cell, _ZEBGeometry), _NewRadius)) SetMoved();
}

void KEL3DSkVORCircle::ResetTransformation() {
  KEL3DSkVORGeometry::ResetTransformation();
  _NewRadius = -1.0;
}

KELEdge* KEL3DSkVORCircle::GetPYLEdge() const { return PYLEdgeOf(_ZEBGeometry); }
