#include "KELPlanarMeasures.h"

#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>

#include <algorithm>
#include <functional>

#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELVolume.h"
#include "occt/KELOcctGeometry.h"
#include "occt/KELOcctGeometryBridge.h"

namespace {
// A face's plane as OCCT runs its parameters: the point at (0, 0) and the
// normal dU ^ dV; false for another surface.
bool PlaneOf(const KELFace* iFace, gp_Pnt& oOrigin, gp_Vec& oNormal) {
  const KELOcctSurface* surface = KELOcctGeometryBridge::GetSurface(iFace->GetSurface());
  if (!surface) return false;
  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(surface->Surface);
  if (plane.IsNull()) return false;
  const gp_Ax3& frame = plane->Position();
  oOrigin = frame.Location();
  oNormal = gp_Vec(frame.XDirection()).Crossed(gp_Vec(frame.YDirection()));
  return true;
}

// Twice the vector area swept from the origin by an edge run the given way
// (the integral of p ^ dp), its range bounded as the OCCT shape of the edge
// is; false for another curve or a range that cannot be.
bool AddEdge(const KELEdge* iEdge, short iSign, gp_Vec& ioTwiceArea) {
  if (iEdge->IsDegenerate()) return false;
  short sense = 1;
  Handle(Geom_Curve) curve;
  double ratio = 1.0, shift = 0.0;
  if (!KELOcctGeometryBridge::Get3dCurve(iEdge->GetCurve(&sense), curve, ratio, shift)) return false;
  // The range on the OCCT curve, and the sense of that against our edge.
  const short along = static_cast<short>(ratio < 0.0 ? -sense : sense);
  const double p0 = ratio * iEdge->GetStartParam() + shift, p1 = ratio * iEdge->GetEndParam() + shift;
  double first = along > 0 ? p0 : p1, last = along > 0 ? p1 : p0;
  if (last <= first) {
    if (!curve->IsPeriodic()) return false;
    last += curve->Period();
  }
  const bool forward = iSign * along > 0;
  const double from = forward ? first : last, to = forward ? last : first;
  const gp_Vec a(curve->Value(from).XYZ()), b(curve->Value(to).XYZ());
  if (!Handle(Geom_Line)::DownCast(curve).IsNull()) {
    ioTwiceArea += a.Crossed(b);
    return true;
  }
  Handle(Geom_Circle) circle = Handle(Geom_Circle)::DownCast(curve);
  if (circle.IsNull()) return false;
  // p = c + r (cos t X + sin t Y): p ^ dp integrates to c ^ (b - a) + r^2 (to - from) X ^ Y.
  const gp_Ax2& frame = circle->Position();
  const double r = circle->Radius();
  const gp_Vec c(frame.Location().XYZ());
  ioTwiceArea += c.Crossed(b - a) + gp_Vec(frame.XDirection()).Crossed(gp_Vec(frame.YDirection())) * (r * r * (to - from));
  return true;
}

bool PlanarArea(const KELFace* iFace, double& oArea, gp_Pnt& oOrigin, gp_Vec& oNormal) {
  if (!iFace || !PlaneOf(iFace, oOrigin, oNormal)) return false;
  short faceSense = 1;
  iFace->GetSurface(&faceSense);
  gp_Vec twice(0.0, 0.0, 0.0);
  for (int l = 1; l <= iFace->GetNbLoops(); ++l) {
    short kind = 0;
    const KELDomain* loop = iFace->GetLoop(l, &kind);
    if (kind == KELLoopLying) continue;  // bounds nothing
    for (int i = 1; i <= loop->GetNbCells(); ++i) {
      short side = 1;
      const auto* edge = static_cast<const KELEdge*>(loop->GetCell(i, &side));
      if (!AddEdge(edge, static_cast<short>(side * faceSense), twice)) return false;
    }
  }
  oArea = 0.5 * twice.Dot(oNormal);
  return true;
}
}  // namespace

bool KELPlanarMeasures::GetFaceArea(const KELFace* iFace, double& oArea) {
  gp_Pnt origin;
  gp_Vec normal;
  return PlanarArea(iFace, oArea, origin, normal);
}

bool KELPlanarMeasures::GetFaceMeasure(const KELFace* iFace, FaceMeasure& oMeasure) {
  double area = 0.0;
  gp_Pnt origin;
  gp_Vec normal;
  if (!PlanarArea(iFace, area, origin, normal)) return false;
  oMeasure.Face = iFace;
  oMeasure.Area = area;
  oMeasure.Offset = gp_Vec(origin.XYZ()).Dot(normal);
  return true;
}

bool KELPlanarMeasures::GetVolume(const KELVolume* iVolume, double& oVolume) {
  return GetVolume(iVolume, oVolume, {});
}

bool KELPlanarMeasures::GetVolume(const KELVolume* iVolume, double& oVolume, const std::vector<FaceMeasure>& iKnown) {
  if (!iVolume) return false;
  // A third of the flux of p through the boundary; p . n is constant on a plane.
  double flux = 0.0;
  for (int s = 1; s <= iVolume->GetNbShells(); ++s) {
    const KELDomain* shell = iVolume->GetShell(s);
    for (int i = 1; i <= shell->GetNbCells(); ++i) {
      short side = 1;
      const auto* face = static_cast<const KELFace*>(shell->GetCell(i, &side));
      short faceSense = 1;
      face->GetSurface(&faceSense);
      auto known = std::lower_bound(iKnown.begin(), iKnown.end(), face, [](const FaceMeasure& m, const KELFace* f) {
        return std::less<const KELFace*>()(m.Face, f);
      });
      FaceMeasure measure;
      if (known != iKnown.end() && known->Face == face) measure = *known;
      else if (!GetFaceMeasure(face, measure)) return false;
      flux += side * faceSense * measure.Area * measure.Offset;
    }
  }
  oVolume = flux / 3.0;
  return true;
}
