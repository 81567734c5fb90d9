/*
 * Reads the centre, axis direction and two radii of a torus from the adapted surface, and records
 * new radii beside it. Each setter compares with the matching getter, so a change is measured
 * against the last recorded radius once there is one, and the adapter is marked as moved only for
 * a change beyond tolerance.
 */
#include "KEL3DSkVORTorus.h"

#include "KEL3DSkVORTools.h"
#include "KELPYLTypeCode.h"
#include "KELTorus.h"

using namespace KEL3DSkVORTools;

void KEL3DSkVORTorus::GetCenter(double& oX, double& oY, double& oZ) {
  if (KELTorus* torus = GetPYLTorus()) Write(torus->GetAxis().GetOrigin(), oX, oY, oZ);
}

void KEL3DSkVORTorus::GetNormal(double& oX, double& oY, double& oZ) {
  if (KELTorus* torus = GetPYLTorus()) torus->GetAxis().GetThirdDirection().GetCoord(oX, oY, oZ);
}

double KEL3DSkVORTorus::GetMajorRadius() {
  // A recorded radius makes the surface lookup needless; the same holds for the minor radius.
  KELTorus* torus = _NewMajorRadius >= 0.0 ? nullptr : GetPYLTorus();
  return SizeOf(_NewMajorRadius, torus ? torus->GetMajorRadius() : -1.0);
}

double KEL3DSkVORTorus::GetMinorRadius() {
  KELTorus* torus = _NewMinorRadius >= 0.0 ? nullptr : GetPYLTorus();
  return SizeOf(_NewMinorRadius, torus ? torus->GetMinorRadius() : -1.0);
}

void KEL3DSkVORTorus::SetMajorRadius(double iRadius) {
  if (RecordSize(GetMajorRadius(), iRadius, SizeEpsilon(_Cell, _ZEBGeometry, false), _NewMajorRadius)) SetMoved();
}

void KEL3DSkVORTorus::SetMinorRadius(double iRadius) {
  if (RecordSize(GetMinorRadius(), iRadius, SizeEpsilon(_Cell, _ZEBGeometry, false), _NewMinorRadius)) SetMoved();
}

KELFace* KEL3DSkVORTorus::GetPYLFace() const { return PYLFaceOf(_ZEBGeometry); }

KELTorus* KEL3DSkVORTorus::GetPYLTorus() {
  // The torus found first is kept for the life of the adapter or until the member is reset,
  // whereas a failed lookup is tried again at the next call.
  if (!_PYLTorus) _PYLTorus = static_cast<KELTorus*>(AdaptedSurface(_Cell, _ZEBGeometry, KELPYLTypeCode::Torus));
  return _PYLTorus;
}
