/*
 * Lets OCCT algorithms read a modeller curve: point and derivative calls go to KELCurve::Evaluate
 * and the results are converted to OCCT types. Each call asks for just the order it reads back, as
 * entries above that order may stay unset. The bounds serve the intervals, closure and resolution,
 * while evaluation does not clamp to them.
 */
#include "occt/KELOcctCurveAdaptor.h"

#include <Standard_OutOfRange.hxx>

#include "KELCurve.h"
#include "occt/KELOcctGeometry.h"

KELOcctCurveAdaptor::KELOcctCurveAdaptor(const KELCurve* iCurve, double iLow, double iHigh)
    : _Curve(iCurve), _Low(iLow), _High(iHigh) {}

// The whole range is reported as one interval whatever continuity is asked, so the array needs
// room for two values from its lower index.
void KELOcctCurveAdaptor::Intervals(TColStd_Array1OfReal& oT, const GeomAbs_Shape) const {
  oT(oT.Lower()) = _Low;
  oT(oT.Lower() + 1) = _High;
}

Handle(Adaptor3d_Curve) KELOcctCurveAdaptor::Trim(const Standard_Real iFirst, const Standard_Real iLast,
                                                  const Standard_Real) const {
  // The new bounds are taken as given, not cut to the present ones, and the tolerance is ignored.
  return new KELOcctCurveAdaptor(_Curve, iFirst, iLast);
}

// Closure is judged on this adaptor's own bounds, so a trimmed arc of a periodic curve is open
// while IsPeriodic still answers for the full curve.
Standard_Boolean KELOcctCurveAdaptor::IsClosed() const { return Value(_Low).Distance(Value(_High)) < 1e-12; }

Standard_Boolean KELOcctCurveAdaptor::IsPeriodic() const { return _Curve->IsPeriodic(); }

Standard_Real KELOcctCurveAdaptor::Period() const { return _Curve->GetPeriod(); }

gp_Pnt KELOcctCurveAdaptor::Value(const Standard_Real iU) const {
  gp_Pnt p;
  D0(iU, p);
  return p;
}

void KELOcctCurveAdaptor::D0(const Standard_Real iU, gp_Pnt& oP) const {
  KELMathPoint point;
  KELMathVector derivatives[3];
  _Curve->Evaluate(iU, 0, point, derivatives);
  oP = KELToOcct(point);
}

void KELOcctCurveAdaptor::D1(const Standard_Real iU, gp_Pnt& oP, gp_Vec& oV) const {
  KELMathPoint point;
  KELMathVector derivatives[3];
  _Curve->Evaluate(iU, 1, point, derivatives);
  oP = KELToOcct(point);
  oV = KELToOcct(derivatives[0]);
}

void KELOcctCurveAdaptor::D2(const Standard_Real iU, gp_Pnt& oP, gp_Vec& oV1, gp_Vec& oV2) const {
  KELMathPoint point;
  KELMathVector derivatives[3];
  _Curve->Evaluate(iU, 2, point, derivatives);
  oP = KELToOcct(point);
  oV1 = KELToOcct(derivatives[0]);
  oV2 = KELToOcct(derivatives[1]);
}

void KELOcctCurveAdaptor::D3(const Standard_Real iU, gp_Pnt& oP, gp_Vec& oV1, gp_Vec& oV2, gp_Vec& oV3) const {
  KELMathPoint point;
  KELMathVector derivatives[3];
  _Curve->Evaluate(iU, 3, point, derivatives);
  oP = KELToOcct(point);
  oV1 = KELToOcct(derivatives[0]);
  oV2 = KELToOcct(derivatives[1]);
  oV3 = KELToOcct(derivatives[2]);
}

gp_Vec KELOcctCurveAdaptor::DN(const Standard_Real iU, const Standard_Integer iN) const {
  // The array holds derivatives 1 to 3, with order n at index n - 1.
  if (iN < 1 || iN > 3) throw Standard_OutOfRange("KELOcctCurveAdaptor::DN");
  KELMathPoint point;
  KELMathVector derivatives[3];
  _Curve->Evaluate(iU, iN, point, derivatives);
  return KELToOcct(derivatives[iN - 1]);
}

Standard_Real KELOcctCurveAdaptor::Resolution(const Standard_Real iR3d) const {
  // Parameter step for a 3D step, from the speed at the middle.
  KELMathPoint point;
  KELMathVector derivatives[3];
  _Curve->Evaluate(0.5 * (_Low + _High), 1, point, derivatives);
  const double speed = derivatives[0].GetNorm();
  // At speed 4 a 3D step of 0.02 gives 0.005. A zero speed returns the 3D step itself, which
  // avoids the division.
  return speed > 0.0 ? iR3d / speed : iR3d;
}
