/*
 * Presents the plane of a sketch face through a point and a normal, read from the modeller face or
 * from the sketch plane. The two queries prefer different sources, and an adapter with neither
 * cell nor geometry is reported.
 */
#include "KEL3DSkVORPlane.h"

#include "KEL3DSkVORTools.h"
#include "KELFace.h"
#include "KELMathPlane.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurLimits.h"
#include "KELSurface.h"
#include "KELZEBGeoIntUtilities.h"

using namespace KEL3DSkVORTools;

void KEL3DSkVORPlane::GetOrigin(double& oX, double& oY, double& oZ) {
  if (KELFace* face = CurrentFace(_Cell, _ZEBGeometry)) {
    // Any point of the plane will do: the middle of the face's parameter box.
    KELGeometry* surface = face->GetSurface();
    KELSurLimits box;
    // The type is checked before the cast to KELSurface further down.
    if (!surface || !surface->IsATypeOf(KELPYLTypeCode::Surface) || !KELZEBGeoIntUtilities::GetFaceParamBox(face, box)) {
      KELPYLNULL();
      return;
    }
    const double u = 0.5 * (box.GetULow() + box.GetUHigh()), v = 0.5 * (box.GetVLow() + box.GetVHigh());
    Write(static_cast<KELSurface*>(surface)->EvalPoint(u, v), oX, oY, oZ);
    return;
  }
  if (!_Cell) {
    if (!_ZEBGeometry) KELPYLNULL();
    return;
  }
  if (const KELMathPlane* plane = SketchPlane(_Cell)) Write(plane->GetOrigin(), oX, oY, oZ);
}

void KEL3DSkVORPlane::GetNormal(double& oX, double& oY, double& oZ) {
  // The sketch plane comes first here, unlike in GetOrigin: with a cell, the modeller face is not
  // consulted even if there is no sketch plane.
  if (_Cell) {
    if (const KELMathPlane* plane = SketchPlane(_Cell)) plane->GetNormal().GetCoord(oX, oY, oZ);
    return;
  }
  KELFace* face = PYLFaceOf(_ZEBGeometry);
  if (!face) {
    if (!_ZEBGeometry) KELPYLNULL();
    return;
  }
  KELMathPlane plane;
  if (KELZEBGeoIntUtilities::GetMathPlane(face, plane, nullptr, nullptr)) plane.GetNormal().GetCoord(oX, oY, oZ);
}

KELFace* KEL3DSkVORPlane::GetPYLFace() const { return PYLFaceOf(_ZEBGeometry); }
