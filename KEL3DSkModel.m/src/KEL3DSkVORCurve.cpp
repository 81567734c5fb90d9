/*
 * Presents the curve of an edge through its limits and its derivatives up to the third order. Each
 * query fetches the curve again through GetPYLCurve, and without a curve the outputs stay
 * untouched.
 */
#include "KEL3DSkVORCurve.h"

#include "KEL3DSkVORTools.h"
#include "KELCrvLimits.h"
#include "KELCurve.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLnull.h"

using namespace KEL3DSkVORTools;

namespace {
void Copy(const KELMathVector& iVector, double* oOut) {
  if (oOut) iVector.GetCoord(oOut);
}
}  // namespace

KELVORParamType KEL3DSkVORCurve::GetLimits(double& oStart, double& oEnd) {
  if (KELCurve* curve = GetPYLCurve()) {
    const KELCrvLimits limits = curve->GetLimits();
    oStart = limits.GetLowValue();
    oEnd = limits.GetHighValue();
  }
  // The type is bounded even when there was no curve, so it does not show whether the limits were
  // written.
  return KELVORParamBounded;
}

void KEL3DSkVORCurve::Evaluate(double iT, double* oPoint, double* oD1, double* oD2, double* oD3) {
  KELCurve* curve = GetPYLCurve();
  if (!curve) return;
  // One evaluation for everything asked; the point is always computed.
  int command = EvalPoint;
  if (oD1) command |= EvalFirstDerivative;
  if (oD2) command |= EvalSecondDerivative;
  if (oD3) command |= EvalThirdDerivative;
  KELMathPoint point;
  KELMathVector d1, d2, d3;
  // A failed evaluation writes none of the outputs, not even the point.
  if (!curve->Eval(KELCrvParam(iT, curve), command, &point, &d1, &d2, &d3)) return;
  if (oPoint) point.GetCoord(oPoint);
  Copy(d1, oD1);
  Copy(d2, oD2);
  Copy(d3, oD3);
}

void KEL3DSkVORCurve::Evaluate(double iT, double* oPoint, double* oD1, double* oD2) {
  Evaluate(iT, oPoint, oD1, oD2, nullptr);
}

KELEdge* KEL3DSkVORCurve::GetPYLEdge() const { return PYLEdgeOf(_ZEBGeometry); }

KELCurve* KEL3DSkVORCurve::GetPYLCurve() const {
  // A missing edge is asserted here when there is a cell, or neither cell nor geometry; a geometry
  // alone stays silent.
  KELEdge* edge = AdaptedEdge(_Cell, _ZEBGeometry);
  // A model geometry without edge has been reported already.
  if (!edge && (_Cell || !_ZEBGeometry)) KELPYLNULL();
  return CurveOf(edge);
}
