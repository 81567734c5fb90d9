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

// The points of the sketch edge's -1 and +1 vertices; a soft assertion for
// each one missing, and for an adapter with no cell at all.
bool EndPoints(KEL3DSkEdge* iEdge, KELZEBGeometry* iGeometry, KELMathPoint& oEnd, KELMathPoint& oStart) {
  if (!iEdge) {
    if (!iGeometry) KELPYLNULL();
    return false;
  }
  const bool end = BoundaryPoint(iEdge, -1, oEnd);
  const bool start = BoundaryPoint(iEdge, 1, oStart);
  return end && start;
}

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
  if (!EndPoints(_Cell, _ZEBGeometry, end, start)) return;
  Write(end + KELMiddleRatio * (start - end), oX, oY, oZ);
}

void KEL3DSkVORLine::GetDirection(double& oX, double& oY, double& oZ) {
  if (KELEdge* edge = AdaptedEdge(_Cell, _ZEBGeometry)) {
    KELCurve* curve = ReportedCurveOf(edge);
    if (!curve) return;
    // The edge runs from its start (+1) vertex; against its curve when its
    // orientation there is -1.
    short orientation = 1;
    edge->GetCurve(&orientation);
    WriteUnit(static_cast<double>(orientation < 0 ? -1 : 1) * curve->EvalFirstDerivative(edge->GetStartParam()), oX, oY,
              oZ);
    return;
  }
  // Without modeller edge the same way: from the +1 vertex to the -1 vertex,
  // so that an edge reads one direction whether it was exported or not.
  KELMathPoint end, start;
  if (!EndPoints(_Cell, _ZEBGeometry, end, start)) return;
  WriteUnit(end - start, oX, oY, oZ);
}

KELEdge* KEL3DSkVORLine::GetPYLEdge() const { return PYLEdgeOf(_ZEBGeometry); }
