#include "KEL3DSkVORLine.h"

#include "KEL3DSkVORTools.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELMathPoint.h"
#include "KELPYLnull.h"

using namespace KEL3DSkVORTools;

namespace {
// Halfway between the two ends of the edge.
constexpr double KELMiddleRatio = 0.5;

// The curve of the modeller edge; a soft assertion for an edge without one.
KELCurve* ReportedCurveOf(KELEdge* iEdge) {
  KELCurve* curve = CurveOf(iEdge);
  if (!curve) KELPYLNULL();
  return curve;
}
}  // namespace

void KEL3DSkVORLine::GetOrigin(double& oX, double& oY, double& oZ) {
  if (KELEdge* edge = AdaptedEdge(_Cell, _ZEBGeometry)) {
    KELCurve* curve = ReportedCurveOf(edge);
    if (!curve) return;
    KELCrvParam middle;
    middle.SetParam(KELMiddleRatio, KELCrvParam(edge->GetStartParam(), curve), KELCrvParam(edge->GetEndParam(), curve));
    Write(curve->EvalPoint(middle.GetParam()), oX, oY, oZ);
    return;
  }
  KELMathPoint end, start;
  if (!_Cell || !BoundaryPoint(_Cell, -1, end) || !BoundaryPoint(_Cell, 1, start)) return;
  Write(end + KELMiddleRatio * (start - end), oX, oY, oZ);
}

void KEL3DSkVORLine::GetDirection(double& oX, double& oY, double& oZ) {
  if (KELEdge* edge = AdaptedEdge(_Cell, _ZEBGeometry)) {
    KELCurve* curve = ReportedCurveOf(edge);
    if (!curve) return;
    WriteUnit(curve->EvalFirstDerivative(edge->GetStartParam()), oX, oY, oZ);
    return;
  }
  // Without modeller edge the line runs from the -1 vertex to the +1 vertex.
  KELMathPoint end, start;
  if (!_Cell || !BoundaryPoint(_Cell, 1, start) || !BoundaryPoint(_Cell, -1, end)) return;
  WriteUnit(start - end, oX, oY, oZ);
}

KELEdge* KEL3DSkVORLine::GetPYLEdge() const { return PYLEdgeOf(_ZEBGeometry); }
