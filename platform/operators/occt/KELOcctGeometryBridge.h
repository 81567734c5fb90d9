// Conversions between modeller geometry and OCCT geometry for the body
// bridge: our curves, p-curves and surfaces to OCCT ones and back. Static
// services; new modeller objects belong to the factory given.
#pragma once

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Trsf2d.hxx>

class KELCurve;
class KELGeoFactory;
class KELGeometry;
class KELPCurve;
class KELSurface;
struct KELOcctSurface;

class KELOcctGeometryBridge {
 public:
  // The OCCT 3D curve that carries a modeller curve (the curve itself, or
  // the first member of an edge curve with a 3D curve), with the map from
  // our parameter to OCCT's: occt = oRatio * ours + oShift. False when the
  // curve has no 3D representation.
  static bool Get3dCurve(const KELGeometry* iCurve, Handle(Geom_Curve)& oCurve, double& oRatio, double& oShift);
  // The 3D image of a p-curve on a plane, of the same parameter; false for
  // another curve or surface.
  static bool GetPlanarPCurve3d(const class KELCurve* iCurve, Handle(Geom_Curve)& oCurve, double& oRatio,
                                double& oShift);
  // The 3D image of a p-curve on any other surface, of the same parameter,
  // approximated; false when it cannot be made.
  static bool GetPCurveImage3d(const class KELCurve* iCurve, Handle(Geom_Curve)& oCurve, double& oRatio,
                               double& oShift);
  // The OCCT evaluator of a modeller surface; null for other objects.
  static const KELOcctSurface* GetSurface(const KELGeometry* iSurface);

  // The OCCT p-curve, in OCCT's (u, v) of iSurface, parametrised by the
  // OCCT edge parameter t over [iFirst, iLast], of a p-curve whose own
  // parameter is iRatio * t + iShift. oExact is false when the result only
  // approximates that parametrisation.
  static Handle(Geom2d_Curve) MakeOcctPCurve(const KELPCurve* iPCurve, const KELOcctSurface& iSurface, double iRatio,
                                             double iShift, double iFirst, double iLast, bool& oExact);

  // A modeller curve for an OCCT curve over [iFirst, iLast]; oSameParam
  // tells whether our parameter is OCCT's. Null when it cannot be made.
  static KELCurve* MakeCurve(KELGeoFactory* iFactory, const Handle(Geom_Curve)& iCurve, double iFirst, double iLast,
                             bool& oSameParam);
  // A modeller surface for an OCCT surface over a parameter box; oSameParam
  // tells whether OCCT's (u, v), moved by oParamMap, is that of our
  // surface's evaluator (up to its scales); oParamMap is the identity but for
  // a surface whose natural frame we turn (a cone narrowing along its axis).
  static KELSurface* MakeSurface(KELGeoFactory* iFactory, const Handle(Geom_Surface)& iSurface, double iU0,
                                 double iU1, double iV0, double iV1, bool& oSameParam, gp_Trsf2d& oParamMap);
  // A modeller p-curve on iSurface for an OCCT p-curve (in the OCCT (u, v) of
  // iSurface's evaluator) over [iFirst, iLast], limited to that stretch.
  static KELPCurve* MakePCurve(KELGeoFactory* iFactory, KELSurface* iSurface, const Handle(Geom2d_Curve)& iCurve,
                               double iFirst, double iLast);
};
