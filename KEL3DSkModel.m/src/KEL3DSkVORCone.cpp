/*
 * Presents the cone under a face, with its apex as axis origin, and lets its half angle be
 * changed. Axis queries leave their outputs alone when no cone is found.
 */
#include "KEL3DSkVORCone.h"

#include "KEL3DSkVORTools.h"
#include "KELCone.h"
#include "KELPYLTypeCode.h"

using namespace KEL3DSkVORTools;

void KEL3DSkVORCone::GetAxisOrigin(double& oX, double& oY, double& oZ) {
  if (KELCone* cone = GetPYLCone()) Write(cone->GetApex(), oX, oY, oZ);
}

void KEL3DSkVORCone::GetAxisDirection(double& oX, double& oY, double& oZ) {
  if (KELCone* cone = GetPYLCone()) cone->GetAxis().GetThirdDirection().GetCoord(oX, oY, oZ);
}

double KEL3DSkVORCone::GetAngle() {
  // A recorded angle, 0.0 included, makes the cone lookup needless; -1.0 passes on that no cone
  // was found.
  KELCone* cone = _NewAngle >= 0.0 ? nullptr : GetPYLCone();
  return SizeOf(_NewAngle, cone ? cone->GetHalfAngle() : -1.0);
}

void KEL3DSkVORCone::SetAngle(double iAngle) {
  if (RecordSize(GetAngle(), iAngle, SizeEpsilon(_Cell, _ZEBGeometry, true), _NewAngle)) SetMoved();
}

KELFace* KEL3DSkVORCone::GetPYLFace() const { return PYLFaceOf(_ZEBGeometry); }

KELCone* KEL3DSkVORCone::GetPYLCone() const {
  return static_cast<KELCone*>(AdaptedSurface(_Cell, _ZEBGeometry, KELPYLTypeCode::Cone));
}
