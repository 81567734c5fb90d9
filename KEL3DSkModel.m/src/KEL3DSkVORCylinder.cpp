/*
 * Presents the cylinder under a face and lets its radius be changed. A new radius is only recorded
 * in _NewRadius, which overrides the cylinder's own until ResetTransformation sets it back to the
 * negative value for none.
 */
#include "KEL3DSkVORCylinder.h"

#include "KEL3DSkVORTools.h"
#include "KELCylinder.h"
#include "KELPYLTypeCode.h"

using namespace KEL3DSkVORTools;

void KEL3DSkVORCylinder::GetAxisOrigin(double& oX, double& oY, double& oZ) {
  if (KELCylinder* cylinder = GetPYLCylinder()) Write(cylinder->GetAxis().GetOrigin(), oX, oY, oZ);
}

void KEL3DSkVORCylinder::GetAxisDirection(double& oX, double& oY, double& oZ) {
  if (KELCylinder* cylinder = GetPYLCylinder()) cylinder->GetAxis().GetThirdDirection().GetCoord(oX, oY, oZ);
}

double KEL3DSkVORCylinder::GetRadius() {
  // The cylinder is looked up only when no radius is recorded; -1.0 tells SizeOf that there is
  // none.
  KELCylinder* cylinder = _NewRadius >= 0.0 ? nullptr : GetPYLCylinder();
  return SizeOf(_NewRadius, cylinder ? cylinder->GetRadius() : -1.0);
}

void KEL3DSkVORCylinder::SetRadius(double iRadius) {
  // GetRadius includes an earlier change, so a second call is compared with the last recorded
  // radius.
  if (RecordSize(GetRadius(), iRadius, SizeEpsilon(_Cell, _ZEBGeometry, false), _NewRadius)) SetMoved();
}

void KEL3DSkVORCylinder::ResetTransformation() {
  KEL3DSkVORGeometry::ResetTransformation();
  _NewRadius = -1.0;
}

KELFace* KEL3DSkVORCylinder::GetPYLFace() const { return PYLFaceOf(_ZEBGeometry); }

KELCylinder* KEL3DSkVORCylinder::GetPYLCylinder() const {
  return static_cast<KELCylinder*>(AdaptedSurface(_Cell, _ZEBGeometry, KELPYLTypeCode::Cylinder));
}
