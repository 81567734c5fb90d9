// The surface a face's export uses once the dimensional solver has moved
// it: a plane follows the rigid motion of its edges, a canonical surface the
// solver moved or resized is rebuilt on the moved axis with its new sizes.
#include <cmath>
#include <numbers>

#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCone.h"
#include "KEL3DSkVORCurve.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORLine.h"
#include "KEL3DSkVORSphere.h"
#include "KEL3DSkVORTorus.h"
#include "KELCSGeometry.h"
#include "KELCone.h"
#include "KELCylinder.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathTransformation.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSphere.h"
#include "KELSurface.h"
#include "KELTorus.h"
#include "KELTransfoManager.h"

namespace {

// The motion of an adapter of the given kind when the solver moved it.
template <class Adapter>
bool MotionOf(KELCSGeometryLeaf *iGeometry, KELMathTransformation &oMotion) {
  auto *adapter = dynamic_cast<Adapter *>(iGeometry);
  if (!adapter || !adapter->IsMoved()) return false;
  adapter->GetTransformation(oMotion);
  return true;
}

// Only a line, circle or curve the solver moved carries its face along.
bool MovedEdgeMotion(KELCSGeometryLeaf *iGeometry, KELMathTransformation &oMotion) {
  if (!iGeometry) return false;
  switch (iGeometry->GetType()) {
    case KELVORLineType:
      return MotionOf<KEL3DSkVORLine>(iGeometry, oMotion);
    case KELVORCircleType:
      return MotionOf<KEL3DSkVORCircle>(iGeometry, oMotion);
    case KELVORCurveType:
      return MotionOf<KEL3DSkVORCurve>(iGeometry, oMotion);
    default:
      return false;
  }
}

KELMathAxis Moved(const KELMathTransformation &iMotion, const KELMathAxis &iAxis) {
  return KELMathAxis(iMotion * iAxis.GetOrigin(), iMotion * KELMathVector(iAxis.GetFirstDirection()),
                     iMotion * KELMathVector(iAxis.GetSecondDirection()),
                     iMotion * KELMathVector(iAxis.GetThirdDirection()));
}

// The new surface of a moved canonical adapter on the moved axis of its
// old surface, with that surface's limits (null when the factory refuses
// it); false without an old surface.
bool Rebuild(KELCSGeometryLeaf *iGeometry, const KELMathTransformation &iMotion, KELGeoFactory *iFactory,
             double iDistanceTolerance, KELSurface *&oSurface) {
  double limits[4] = {0, 0, 0, 0};
  switch (iGeometry->GetType()) {
    case KELVORCylinderType: {
      auto *adapter = static_cast<KEL3DSkVORCylinder *>(iGeometry);
      KELCylinder *old = adapter->GetPYLCylinder();
      if (!old) return false;
      old->GetCreationLimits(limits);
      oSurface = iFactory->CreateCylinder(Moved(iMotion, old->GetAxis()), adapter->GetRadius(), limits[0], limits[1],
                                          limits[2], limits[3]);
      return true;
    }
    case KELVORConeType: {
      auto *adapter = static_cast<KEL3DSkVORCone *>(iGeometry);
      KELCone *old = adapter->GetPYLCone();
      if (!old) return false;
      old->GetCreationLimits(limits);
      const KELMathAxis axis = Moved(iMotion, old->GetAxis());
      // The apex follows the motion; the new half-angle opens from it.
      const KELMathPoint apex = iMotion * old->GetApex();
      const double d = (apex - axis.GetOrigin()).GetNorm();
      const double halfAngle = adapter->GetAngle();
      KELCone *cone = iFactory->CreateCone(axis, d * std::tan(halfAngle), std::numbers::pi / 2 - halfAngle, limits[0],
                                           limits[1], limits[2], limits[3]);
      if (cone && (cone->GetApex() - apex).GetNorm() > iDistanceTolerance) KELPYLNULL();
      oSurface = cone;
      return true;
    }
    case KELVORSphereType: {
      auto *adapter = static_cast<KEL3DSkVORSphere *>(iGeometry);
      KELSphere *old = adapter->GetPYLSphere();
      if (!old) return false;
      old->GetCreationLimits(limits);
      oSurface = iFactory->CreateSphere(Moved(iMotion, old->GetAxis()), adapter->GetRadius(), limits[0], limits[1],
                                        limits[2], limits[3]);
      return true;
    }
    default: {
      auto *adapter = static_cast<KEL3DSkVORTorus *>(iGeometry);
      KELTorus *old = adapter->GetPYLTorus();
      if (!old) return false;
      old->GetCreationLimits(limits);
      oSurface = iFactory->CreateTorus(Moved(iMotion, old->GetAxis()), adapter->GetMajorRadius(), limits[0], limits[1],
                                       adapter->GetMinorRadius(), limits[2], limits[3]);
      return true;
    }
  }
}

}  // namespace

void KEL3DSkFace::UseVORResultAndOldGeometry(KELSurface *&oSurface) {
  oSurface = nullptr;
  if (_NewPYLSurface) {
    oSurface = _NewPYLSurface;
    return;
  }
  // The current modeller face, else the one the face had before the solve.
  KELFace *face = GetPYLObject() ? GetPYLFace() : nullptr;
  if (!face) {
    KELIPYLObject *old = GetOldPYLObject();
    if (old && old->IsATypeOf(KELPYLTypeCode::Face)) face = static_cast<KELFace *>(old);
  }
  if (!face) return KELPYLNULL();
  KELGeometry *geometry = face->GetSurface();
  if (geometry && geometry->IsATypeOf(KELPYLTypeCode::Surface)) oSurface = static_cast<KELSurface *>(geometry);

  KELCSGeometryLeaf *adapter = ReadVORGeometry();
  const KELVORType type = adapter ? adapter->GetType() : KELVORPlaneType;
  KELMathTransformation motion;
  if (type == KELVORPlaneType) {
    if (!oSurface || oSurface->IsATypeOf(KELPYLTypeCode::SplineSurface)) return;
    const int n = GetNbBoundaryCells();
    if (n == 0) return;
    for (int i = 1; i <= n; ++i) {
      KEL3DSkCell *cell = GetBoundaryCell(i);
      KELMathTransformation cellMotion;
      if (!cell || !MovedEdgeMotion(cell->GetVORGeometry(), cellMotion)) return;
      // The first edge's motion stands for all of them.
      if (i == 1) motion = cellMotion;
    }
    KEL3DSkContainer *container = GetContainer();
    KELGeoFactory *factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
    KELSoftwareConfiguration *configuration = container ? container->GetSoftwareConfiguration() : nullptr;
    if (!factory || !configuration) return KELPYLNULL();
    // A KELError thrown by the run leaves with the manager deleted.
    KELTransfoManager manager(motion, factory, KELTransfoManagerCopy, configuration);
    manager.SetNoCheckInAdd();
    manager.Add(oSurface, nullptr);
    manager.Run();
    KELIPYLObject *image = manager.ComputeImage(oSurface);
    if (image && image->IsATypeOf(KELPYLTypeCode::Surface)) {
      oSurface = static_cast<KELSurface *>(image);
      _NewPYLSurface = oSurface;
    }
    return;
  }

  bool moved = false;
  switch (type) {
    case KELVORCylinderType:
      moved = MotionOf<KEL3DSkVORCylinder>(adapter, motion);
      break;
    case KELVORConeType:
      moved = MotionOf<KEL3DSkVORCone>(adapter, motion);
      break;
    case KELVORSphereType:
      moved = MotionOf<KEL3DSkVORSphere>(adapter, motion);
      break;
    case KELVORTorusType:
      moved = MotionOf<KEL3DSkVORTorus>(adapter, motion);
      break;
    default:
      return;
  }
  if (!moved) return;
  KEL3DSkContainer *container = GetContainer();
  KELGeoFactory *factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  if (!factory) return KELPYLNULL();
  KELSurface *rebuilt = nullptr;
  // Without the old surface of its kind the face keeps the one it had.
  if (!Rebuild(adapter, motion, factory, GetDistanceTolerance(), rebuilt)) return KELPYLNULL();
  if (!rebuilt) KELPYLNULL();
  oSurface = rebuilt;
  _NewPYLSurface = rebuilt;
}
