// Private to the modeller's geometry: the Open CASCADE objects that the
// curves and surfaces evaluate with, and conversions to our math values.
// Owned by the curve or surface that holds them.
#pragma once

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "KELMathAxis.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"

// A curve's evaluator: a 3D curve, or a 2D curve in the parameter space of
// the p-curve's surface.
struct KELOcctCurve {
  Handle(Geom_Curve) Curve3d;
  Handle(Geom2d_Curve) Curve2d;
};

// A surface's evaluator. Our parameters may be scaled from the OCCT ones
// (a cylinder's U is a length): OCCT u = UScale * our u, likewise for v.
struct KELOcctSurface {
  Handle(Geom_Surface) Surface;
  double UScale = 1.0;
  double VScale = 1.0;
};

inline gp_Pnt KELToOcct(const KELMathPoint& iP) { return gp_Pnt(iP.GetX(), iP.GetY(), iP.GetZ()); }
inline gp_Vec KELToOcct(const KELMathVector& iV) { return gp_Vec(iV.GetX(), iV.GetY(), iV.GetZ()); }
inline KELMathPoint KELFromOcct(const gp_Pnt& iP) { return KELMathPoint(iP.X(), iP.Y(), iP.Z()); }
inline KELMathVector KELFromOcct(const gp_Vec& iV) { return KELMathVector(iV.X(), iV.Y(), iV.Z()); }

// The OCCT frame of an axis system: origin, main direction the third one,
// x the first; an indirect frame when the second direction says so. False
// for a degenerate axis system (null or parallel first and third).
bool KELToOcctFrame(const KELMathAxis& iAxis, gp_Ax3& oFrame);
// The axis system of an OCCT frame.
KELMathAxis KELFromOcctFrame(const gp_Ax3& iFrame);
