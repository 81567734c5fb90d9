/*
 * Reads the centre and radius of a sphere from the adapted surface and records a new radius beside
 * it, without changing the surface itself.
 */
#include "KEL3DSkVORSphere.h"

#include "KEL3DSkVORTools.h"
#include "KELPYLTypeCode.h"
#include "KELSphere.h"

using namespace KEL3DSkVORTools;

void KEL3DSkVORSphere::GetCenter(double& oX, double& oY, double& oZ) {
  if (KELSphere* sphere = GetPYLSphere()) Write(sphere->GetCenter(), oX, oY, oZ);
}

double KEL3DSkVORSphere::GetRadius() {
  // The surface is looked up only while no radius of zero or more has been recorded.
  KELSphere* sphere = _NewRadius >= 0.0 ? nullptr : GetPYLSphere();
  return SizeOf(_NewRadius, sphere ? sphere->GetRadius() : -1.0);
}

void KEL3DSkVORSphere::SetRadius(double iRadius) {
  if (RecordSize(GetRadius(), iRadius, SizeEpsilon(_Cell, _ZEBGeometry, false), _NewRadius)) SetMoved();
}

KELFace* KEL3DSkVORSphere::GetPYLFace() const { return PYLFaceOf(_ZEBGeometry); }

KELSphere* KEL3DSkVORSphere::GetPYLSphere() const {
  return static_cast<KELSphere*>(AdaptedSurface(_Cell, _ZEBGeometry, KELPYLTypeCode::Sphere));
}
