// An old edge whose curve is a plain curve keeps its p-curves on the edge,
// one per face side. When the edge is stretched to new end points, the
// plain curve goes under an edge curve; copies of the p-curves go there with
// it, so that a seam still tells its two sides apart and a circle keeps the
// p-curves it had rather than a projection. The old edge's own geometry is
// left as it is: a discarded export re-imports it.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "KEL3DSkEdge.h"
#include "KEL3DSkVertex.h"
#include "KELCrvLimits.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathPoint2D.h"
#include "KELMathVector2D.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLTypeCode.h"
#include "KELSurParam.h"
#include "KELSurface.h"

namespace TC = KELPYLTypeCode;

namespace {
// A copy of a p-curve on a surface with the same parameters, over the given
// limits; null for kinds that cannot be copied so.
KELPCurve* CopyOn(KELGeoFactory* iFactory, KELPCurve* iPCurve, KELSurface* iSurface, double iLow, double iHigh) {
  KELPCurve* made = nullptr;
  if (auto* pline = dynamic_cast<KELPLine*>(iPCurve)) {
    const KELMathPoint2D start = pline->GetOrigin(), end = start + pline->GetDirection();
    made = iFactory->CreatePLine(iSurface, KELSurParam(start.GetX(), start.GetY()), KELSurParam(end.GetX(), end.GetY()));
  } else if (auto* pcircle = dynamic_cast<KELPCircle*>(iPCurve)) {
    KELSurParam centre;
    pcircle->GetCenterParams(centre);
    made = iFactory->CreatePCircle(iSurface, centre, pcircle->GetRadius(), 0.0, 2.0 * std::numbers::pi);
  }
  if (made && !made->SetLimits(KELCrvLimits(iLow, iHigh, made))) {
    iFactory->Remove(made, 0);
    made = nullptr;
  }
  return made;
}

// The orientation of a p-curve over [iP0, iP1] against the curve over
// [iLow, iHigh]: both ends and the middle must meet; 0 when they do not.
short OrientationAlong(KELCurve* iPCurve, double iP0, double iP1, KELCurve* iCurve, double iLow, double iHigh,
                       double iTolerance) {
  const KELMathPoint a = iCurve->EvalPoint(iLow), b = iCurve->EvalPoint(iHigh);
  const KELMathPoint m = iCurve->EvalPoint(0.5 * (iLow + iHigh));
  const KELMathPoint q0 = iPCurve->EvalPoint(iP0), q1 = iPCurve->EvalPoint(iP1);
  if (iPCurve->EvalPoint(0.5 * (iP0 + iP1)).DistanceTo(m) > iTolerance) return 0;
  if (q0.DistanceTo(a) <= iTolerance && q1.DistanceTo(b) <= iTolerance) return 1;
  if (q0.DistanceTo(b) <= iTolerance && q1.DistanceTo(a) <= iTolerance) return -1;
  return 0;
}
}  // namespace

KELEdgeCurve* KEL3DSkEdge::MergeOldPCurves(KELGeoFactory* iFactory, KELEdge* iOldEdge, KELCurve* iPlain) {
  KELGeometry* geometry = iOldEdge ? iOldEdge->GetCurve() : nullptr;
  if (!geometry || !geometry->IsATypeOf(TC::Curve) || geometry->IsATypeOf(TC::EdgeCurve)) return nullptr;
  return MergeOldPCurvesOf(iFactory, iOldEdge, static_cast<KELCurve*>(geometry), iPlain);
}

KELEdgeCurve* KEL3DSkEdge::MergeOldPCurvesOf(KELGeoFactory* iFactory, KELEdge* iOldEdge, KELCurve* iOldCurve,
                                             KELCurve* iPlain) {
  if (!iFactory || !iOldEdge || !iOldCurve || !iPlain || iPlain->IsATypeOf(TC::EdgeCurve) ||
      iPlain->GetFactory() != iFactory)
    return nullptr;
  const double low = std::min(iOldEdge->GetStartParam(), iOldEdge->GetEndParam());
  const double high = std::max(iOldEdge->GetStartParam(), iOldEdge->GetEndParam());
  if (!(high > low)) return nullptr;
  const double tolerance = iFactory->GetResolution(0);
  // The old stretch must lie on the plain curve at the same parameters (the
  // old curve itself, or its copy).
  if (iOldCurve != iPlain && OrientationAlong(iPlain, low, high, iOldCurve, low, high, tolerance) != 1) return nullptr;
  // Only while the new ends stay on it does the curve carry the edge, and
  // its p-curves with it.
  KEL3DSkVertex *start = nullptr, *end = nullptr;
  GetEnds(start, end);
  for (KEL3DSkVertex* vertex : {start, end}) {
    if (!vertex) return nullptr;
    KELMathPoint point;
    vertex->EvaluateGeometry(point);
    KELCrvParam on;
    double distance = 0.0;
    if (!iPlain->Project(point, on, &distance) || distance > tolerance) return nullptr;
  }
  // The old p-curves over the old stretch: the edge's own, over their
  // limits, and those under its edge curve, through their maps.
  struct Candidate {
    KELPCurve* PCurve;
    double P0, P1;
  };
  std::vector<Candidate> candidates;
  for (const KELEdge::PCurveOnFace& on : iOldEdge->GetPCurves())
    if (on.PCurve && on.PCurve->IsATypeOf(TC::PCurve)) {
      auto* pcurve = static_cast<KELPCurve*>(on.PCurve);
      const KELCrvLimits own = pcurve->GetLimits();
      candidates.push_back({pcurve, own.GetLowValue(), own.GetHighValue()});
    }
  if (auto* edgeCurve = KELEdgeCurve::Of(iOldEdge->GetCurve()))
    for (const KELEdgeCurve::Member& member : edgeCurve->GetMembers())
      if (member.Curve && member.Curve->IsATypeOf(TC::PCurve)) {
        const double a = member.Ratio * low + member.Shift, b = member.Ratio * high + member.Shift;
        candidates.push_back({static_cast<KELPCurve*>(member.Curve), std::min(a, b), std::max(a, b)});
      }
  const KELCrvLimits whole = iPlain->GetLimits();
  std::vector<KELCurve*> curves{iPlain};
  std::vector<KELCrvLimits> limits{whole};
  std::vector<short> orientations{1};
  std::vector<const KELPCurve*> taken;
  // The surfaces of the faces around and the edge's planes.
  KELListPtrKELSurface surfaces;
  GetBoundSurfaces(surfaces, 0);
  for (const Candidate& candidate : candidates) {
    KELPCurve* pcurve = candidate.PCurve;
    if (std::find(taken.begin(), taken.end(), pcurve) != taken.end()) continue;
    const double p0 = candidate.P0, p1 = candidate.P1;
    const short orientation = OrientationAlong(pcurve, p0, p1, iOldCurve, low, high, tolerance);
    if (orientation == 0 || !(p1 > p0)) continue;
    // The p-curve's parameter against the plain curve's, carried to the
    // plain curve's whole stretch.
    const double ratio = (orientation > 0 ? p1 - p0 : p0 - p1) / (high - low);
    const double shift = (orientation > 0 ? p0 : p1) - ratio * low;
    const double a = ratio * whole.GetLowValue() + shift, b = ratio * whole.GetHighValue() + shift;
    // On the first surface around whose parameters it fits: its own, or
    // the one made anew in place of it.
    for (int i = 1; i <= surfaces.Size(); ++i) {
      KELSurface* surface = surfaces[i];
      if (!surface || surface->GetFactory() != iFactory) continue;
      KELPCurve* copy = CopyOn(iFactory, pcurve, surface, std::min(a, b), std::max(a, b));
      if (!copy) continue;
      if (OrientationAlong(copy, std::min(a, b), std::max(a, b), iPlain, whole.GetLowValue(), whole.GetHighValue(),
                           tolerance) != orientation) {
        iFactory->Remove(copy, 0);
        continue;
      }
      taken.push_back(pcurve);
      curves.push_back(copy);
      limits.push_back(copy->GetLimits());
      orientations.push_back(orientation);
      break;
    }
  }
  KELEdgeCurve* merged = curves.size() > 1 ? iFactory->CreateMergedCurve(curves, limits, orientations, 0.0) : nullptr;
  if (!merged)
    for (size_t i = 1; i < curves.size(); ++i) iFactory->Remove(curves[i], 0);
  return merged;
}

namespace {
// The leaves of an edge curve with the map from its parameter to each.
struct Leaf {
  KELCurve* Curve;
  double Ratio, Shift;
};

void CollectLeaves(const KELEdgeCurve* iCurve, double iRatio, double iShift, std::vector<Leaf>& ioLeaves) {
  for (const KELEdgeCurve::Member& member : iCurve->GetMembers()) {
    const double ratio = member.Ratio * iRatio, shift = member.Ratio * iShift + member.Shift;
    if (auto* nested = KELEdgeCurve::Of(member.Curve))
      CollectLeaves(nested, ratio, shift, ioLeaves);
    else
      ioLeaves.push_back({member.Curve, ratio, shift});
  }
}
}  // namespace

void KEL3DSkEdge::FlattenEdgeCurve(KELGeoFactory* iFactory, Geometry& ioGeometry) {
  KELEdgeCurve* edgeCurve = KELEdgeCurve::Of(ioGeometry.EdgeCurve);
  if (!iFactory || !edgeCurve || edgeCurve->GetFactory() != iFactory) return;
  if (ioGeometry.OldEdge && ioGeometry.OldEdge->GetCurve() == edgeCurve) return;
  bool nested = false;
  for (const KELEdgeCurve::Member& member : edgeCurve->GetMembers())
    nested = nested || KELEdgeCurve::Of(member.Curve) != nullptr;
  if (!nested) return;
  std::vector<Leaf> leaves;
  CollectLeaves(edgeCurve, 1.0, 0.0, leaves);
  const KELCrvLimits whole = edgeCurve->GetLimits();
  const double low = whole.GetLowValue(), high = whole.GetHighValue();
  std::vector<KELCurve*> curves;
  std::vector<KELCrvLimits> limits;
  std::vector<short> orientations;
  for (const Leaf& leaf : leaves) {
    if (std::find(curves.begin(), curves.end(), leaf.Curve) != curves.end()) continue;
    const double a = leaf.Ratio * low + leaf.Shift, b = leaf.Ratio * high + leaf.Shift;
    curves.push_back(leaf.Curve);
    limits.emplace_back(std::min(a, b), std::max(a, b), leaf.Curve);
    orientations.push_back(leaf.Ratio < 0.0 ? -1 : 1);
  }
  // The reference keeps the edge curve's own parameter.
  if (curves.empty() || leaves.front().Ratio != 1.0 || leaves.front().Shift != 0.0) return;
  KELEdgeCurve* flat = iFactory->CreateMergedCurve(curves, limits, orientations, 0.0);
  if (!flat) return;
  // The end parameters move onto the flat curve through the nested one.
  auto carry = [&](KELCrvParam& ioParam) {
    KELCurve* on = ioParam.GetCurve() ? ioParam.GetCurve() : ioGeometry.ParamCurve;
    if (on && on != edgeCurve && flat->Holds(on)) return;
    KELCrvParam converted(ioParam.GetParam(), edgeCurve);
    if (on && on != edgeCurve) edgeCurve->ConvertParam(KELCrvParam(ioParam.GetParam(), on), edgeCurve, converted, 1);
    ioParam = KELCrvParam(converted.GetParam(), flat);
  };
  carry(ioGeometry.Start);
  carry(ioGeometry.End);
  if (!ioGeometry.ParamCurve || ioGeometry.ParamCurve == edgeCurve || !flat->Holds(ioGeometry.ParamCurve))
    ioGeometry.ParamCurve = flat;
  ioGeometry.EdgeCurve = flat;
  iFactory->Remove(edgeCurve, 0);
}
