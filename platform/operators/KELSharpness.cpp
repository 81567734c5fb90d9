/*
 * Measures angles between face normals along an edge, or between edge tangents at a vertex, and
 * turns them into a smooth or sharp code. Both edge evaluations go through SampleAngle, which
 * takes a point of the edge's curve and finds each face's normal at the nearest point of its
 * surface. Geometry that cannot be evaluated raises an error through ThrowBadCell instead of
 * yielding a code.
 */
#include "KELSharpness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KELCurve.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "occt/KELGeomOpOcct.h"

namespace {
// Points along an edge at which the face normals are compared.
constexpr int KELSharpnessSamples = 8;

[[noreturn]] void ThrowBadCell(const char* iText) {
  KELTopOpInError error("KELGeometricOperators", "GeoOpBadSharpnessInput", 3);
  error.SetText(iText);
  KELThrow(error);
}

// The cast gives null both for a missing curve and for one that is no KELCurve, so both raise the
// same error.
const KELCurve* CurveOf(const KELEdge* iEdge) {
  const auto* curve = dynamic_cast<const KELCurve*>(iEdge->GetCurve());
  if (!curve) ThrowBadCell("an edge has no curve");
  return curve;
}

// The outward normal of a face at a point of it.
KELMathVector FaceNormal(const KELFace* iFace, const KELMathPoint& iPoint) {
  short orientation = 1;
  const auto* surface = dynamic_cast<const KELSurface*>(iFace->GetSurface(&orientation));
  if (!surface) ThrowBadCell("a face has no surface");
  KELSurParam uv;
  KELMathDirection normal;
  if (!KELGeomOpOcct::NearestOnSurface(surface, iPoint, uv) || !surface->EvalNormal(uv, normal))
    ThrowBadCell("no normal of a face along the edge");
  // The surface's own normal is turned by the orientation GetSurface wrote; without it, two faces
  // that continue each other on oppositely oriented surfaces would measure near pi instead of 0.
  return orientation * KELMathVector(normal);
}

// The angle between the faces' normals at one of the edge's samples.
double SampleAngle(const KELEdge* iEdge, const KELFace* iFace1, const KELFace* iFace2, int iSample) {
  const KELCurve* curve = CurveOf(iEdge);
  // Samples 0 to 8 include both ends: from 2 to 6, sample 3 is at 2 + 4 * 3 / 8 = 3.5. A
  // decreasing range works as well.
  const double t =
      iEdge->GetStartParam() + (iEdge->GetEndParam() - iEdge->GetStartParam()) * iSample / KELSharpnessSamples;
  const KELMathPoint point = curve->EvalPoint(t);
  return FaceNormal(iFace1, point).GetAngleTo(FaceNormal(iFace2, point));
}
}  // namespace

void KELSharpness::EvalEdge(KELTopData*, const KELEdge* iEdge, const KELFace* iFace1, const KELFace* iFace2,
                            KELTopSharpness& oRecord, short* oSharpness, double iTolerance) {
  if (!iEdge || !iFace1 || !iFace2) {
    KELPYLNULL();
    return;
  }
  if (!iFace1->GetEdgeSide(iEdge) || !iFace2->GetEdgeSide(iEdge)) {
    // Only the code is written on this path; the record's Angle keeps what the caller had in it.
    oRecord.Sharpness = KELSharpnessSharp;
    if (oSharpness) *oSharpness = oRecord.Sharpness;
    return;
  }
  double worst = 0.0;
  // The order of the arguments matters: std::max returns its first one when the comparison with a
  // NaN fails, so worst survives such a sample.
  for (int i = 0; i <= KELSharpnessSamples; ++i) worst = std::max(worst, SampleAngle(iEdge, iFace1, iFace2, i));
  oRecord.Angle = worst;
  oRecord.Sharpness = worst <= iTolerance ? KELSharpnessSmooth : KELSharpnessSharp;
  if (oSharpness) *oSharpness = oRecord.Sharpness;
}

bool KELSharpness::IsEdgeSmooth(const KELEdge* iEdge, const KELFace* iFace1, const KELFace* iFace2, double iTolerance) {
  if (!iEdge || !iFace1 || !iFace2) {
    KELPYLNULL();
    return false;
  }
  // A NaN tolerance would make each comparison below false and the edge smooth, whereas EvalEdge
  // finds it sharp; this test keeps the two in step.
  if (!iFace1->GetEdgeSide(iEdge) || !iFace2->GetEdgeSide(iEdge) || !(iTolerance >= 0.0)) return false;
  // A sample that is no number counts for nothing, as in EvalEdge's maximum.
  for (int i = 0; i <= KELSharpnessSamples; ++i)
    if (SampleAngle(iEdge, iFace1, iFace2, i) > iTolerance) return false;
  return true;
}

short KELSharpness::EvalVertex(const KELVertex* iVertex, const KELEdge* iEdge1, const KELEdge* iEdge2, double* oAngle,
                               double iTolerance) {
  if (!iVertex || !iEdge1 || !iEdge2) {
    KELPYLNULL();
    return 0;
  }
  // The tangent of an edge leaving the vertex.
  auto leaving = [&](const KELEdge* iEdge) {
    const short side = iEdge->GetVertexSide(iVertex);
    if (!side) ThrowBadCell("the vertex does not bound the edge");
    const KELCurve* curve = CurveOf(iEdge);
    const double start = iEdge->GetStartParam(), end = iEdge->GetEndParam();
    // The derivative points towards increasing parameters. For an edge from 5 to 2, along is -1:
    // leaving its start takes the derivative reversed, leaving its end takes it as it is.
    const double along = end >= start ? 1.0 : -1.0;
    const bool atStart = side == KELEdgeStartSide;
    return (atStart ? along : -along) * curve->EvalFirstDerivative(atStart ? start : end);
  };
  const KELMathVector t1 = leaving(iEdge1), t2 = leaving(iEdge2);
  if (!(t1.GetNorm() > 0.0) || !(t2.GetNorm() > 0.0)) ThrowBadCell("an edge has no tangent at the vertex");
  const double angle = t1.GetAngleTo(t2);
  if (oAngle) *oAngle = angle;
  // Both tangents leave the vertex, so (1,0,0) and (-1,0,0) give pi, smooth; a right angle is
  // sharp, and so is a fold back on itself, with angle 0.
  return std::fabs(angle - std::numbers::pi) <= iTolerance ? KELSharpnessSmooth : KELSharpnessSharp;
}
