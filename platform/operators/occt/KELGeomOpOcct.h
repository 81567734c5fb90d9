// Private to the geometric operators: the Open CASCADE services they share
// (curve adaptors, point inversion on curves and surfaces, p-curve fitting,
// conversion of OCCT curves to modeller curves). Static services; the
// objects they make belong to the factory given.
#pragma once

#include <Adaptor3d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include <vector>

#include "KELMathPoint.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"

class KELCurve;
class KELGeoFactory;
class KELLine;
class KELPCurve;
class KELSurface;

namespace KELGeomOpOcct {
// A modeller curve over [iLow, iHigh] as an OCCT adaptor: its own 3D curve
// when it has one (so that OCCT sees lines and circles), else our evaluator.
Handle(Adaptor3d_Curve) CurveAdaptor(const KELCurve* iCurve, double iLow, double iHigh);

// The parameters of the curve within [iLow, iHigh] whose point is within
// iTolerance of iPoint, ascending; both ends of a closed periodic stretch
// when the point is at its seam.
void InvertOnCurve(const KELCurve* iCurve, const KELMathPoint& iPoint, double iLow, double iHigh, double iTolerance,
                   std::vector<double>& oParams);

// The surface parameters (ours) nearest to iPoint; for a periodic direction
// the copy nearest to *iNear when given. False when the surface has no
// evaluator or the inversion fails. Distance in *oDistance.
bool NearestOnSurface(const KELSurface* iSurface, const KELMathPoint& iPoint, KELSurParam& oParam,
                      const KELSurParam* iNear = nullptr, double* oDistance = nullptr);

// A plane's map to its OCCT frame and its parameter scales, made once to
// find many feet on it.
struct PlaneFrame {
  gp_Trsf ToFrame;
  double UScale = 1.0, VScale = 1.0;
};
// False when the surface is not evaluated by an OCCT plane.
bool GetPlaneFrame(const KELSurface* iSurface, PlaneFrame& oFrame);
// The parameters (ours) of a point's foot on the plane: what
// NearestOnSurface answers there, by the same arithmetic.
void PlaneFoot(const PlaneFrame& iPlane, const KELMathPoint& iPoint, double& oU, double& oV);

// The parameter of the foot of iPoint on the stretch [iLow, iHigh] of a
// line when the point lies within iTolerance of it: what OCCT's point-curve
// extremum answers on the line trimmed so, by its own arithmetic (the foot
// (P - O).d, taken within OCCT's confusion of the stretch). False when it
// finds nothing.
bool FootOnLine(const gp_Lin& iLine, double iLow, double iHigh, const KELMathPoint& iPoint, double iTolerance,
                double& oParam);

// The modeller line of an OCCT line over [iLow, iHigh]; null when the
// factory refuses it.
KELLine* MakeLine(KELGeoFactory* iFactory, const gp_Lin& iLine, double iLow, double iHigh);

// Every parameter point of the box (slackened by the tolerance) whose point
// is within iTolerance of iPoint, periodic copies included.
void InvertOnSurface(const KELSurface* iSurface, const KELMathPoint& iPoint, const KELSurLimits& iLimits,
                     double iTolerance, std::vector<KELSurParam>& oParams);

// The p-curve on iSurface of the stretch [iLow, iHigh] of iCurve, with the
// curve's parameter (a 2D cubic B-spline through its inverted points),
// refined until the p-curve stays within iTolerance of the curve's normal
// projection. Null when the stretch cannot be inverted.
KELPCurve* FitPCurve(KELGeoFactory* iFactory, KELSurface* iSurface, const KELCurve* iCurve, double iLow, double iHigh,
                     double iTolerance, unsigned int iTypeCode);

// The modeller curve of an OCCT curve over [iLow, iHigh]: a line, a circle
// with the same parameter, else a B-spline. Null when it cannot be made.
KELCurve* MakeCurve(KELGeoFactory* iFactory, const Handle(Geom_Curve)& iCurve, double iLow, double iHigh);

// The largest distance between two curves sampled at matching parameters
// (iCurve2 parameter = iRatio * iCurve1 parameter + iShift) over [iLow, iHigh].
double SampledGap(const KELCurve* iCurve1, const KELCurve* iCurve2, double iLow, double iHigh, double iRatio,
                  double iShift, int iSamples);
}  // namespace KELGeomOpOcct
