// The sketch utilities' p-curve choice and curve parameters.
#include <cmath>
#include <vector>

#include "KEL3DSkUtilities.h"
#include "KELCrvParam.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELInclusion.h"
#include "KELMathVector.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurParam.h"
#include "KELSurface.h"

namespace TC = KELPYLTypeCode;

namespace {
// A p-curve of the edge curve on the surface with its orientation.
struct OnSurface {
  // Borrowed from the edge curve: nothing here frees it.
  KELPCurve* PCurve;
  // As GetPCurve returned it for this rank; SideScore multiplies it by the side asked for.
  short Orientation;
};

// Which side of the surface the material of the face lies on, for an
// iso-parametric p-curve: 0.0 towards the face, 1.0 away; -1.0 when the
// side cannot be told.
double SideScore(const OnSurface& iOn, int iKind, short iSide, const KELSurface* iSurface) {
  // One evaluation at the middle of the limits stands for the whole curve.
  const KELCrvLimits limits = iOn.PCurve->GetLimits();
  const KELCrvParam middle(0.5 * (limits.GetLowValue() + limits.GetHighValue()), iOn.PCurve);
  KELSurParam uv;
  KELMathVector tangent;
  if (!iOn.PCurve->EvalOnSurface(middle, uv, nullptr, &tangent)) return -1.0;
  KELMathVector su, sv;
  if (!iSurface->Eval(uv, nullptr, &su, &sv)) return -1.0;
  // n is the surface normal and n ^ tangent crosses the curve within the tangent plane.
  // Orientation and side each flip that vector, so two values of -1 cancel out. Only the sign of
  // the products below counts, which is why nothing is normalised.
  const KELMathVector n = su ^ sv;
  const double s = iOn.Orientation * iSide;
  const KELMathVector b = s * (n ^ tangent);
  const KELSurLimits& box = iSurface->GetLimits();
  double d = 0.0;
  if (iKind == 1) {
    // g turns the direction into the parameter box positive: -1 near the high bound, 1 near the
    // low one or halfway. With U from 0 to 10 and the curve at U = 10, g is -1; if b points back
    // to lower U, b * su is negative, d is positive and the score is 0.0.
    const double g = std::fabs(uv.GetU() - box.GetUHigh()) < std::fabs(uv.GetU() - box.GetULow()) ? -1.0 : 1.0;
    d = g * (b * su);
  } else {
    const double g = std::fabs(uv.GetV() - box.GetVHigh()) < std::fabs(uv.GetV() - box.GetVLow()) ? -1.0 : 1.0;
    d = g * (b * sv);
  }
  // An exact zero tells no side, for instance where su and sv are parallel and n is the null
  // vector.
  if (d == 0.0) return -1.0;
  return d < 0.0 ? 1.0 : 0.0;
}
}  // namespace

// Chooses between several p-curves of one curve on one surface, as a closed surface has along its
// seam. With an edge and a face, the edge's own p-curve is the reference; otherwise a side of 1 or
// -1 ranks the candidates by SideScore. The lowest score wins either way. oSideUsed is set to 1 at
// most and never cleared, so the caller has to initialise it.
KELPCurve* KEL3DSkUtilities::GetPCurveOnSurface(KELEdgeCurve* iCurve, KELSurface* iSurface, KELEdge* iEdge,
                                                KELFace* iFace, short iSide, unsigned char* oSideUsed) {
  if (!iCurve || !iSurface) return KELPYLNULL(), nullptr;
  const KELSurface* basic = iSurface->GetBasicSurface();
  if (basic && basic->IsATypeOf(TC::Plane)) {
    // The first wins on a plane, whatever follows it.
    KELPCurve* first = iCurve->GetPCurve(iSurface);
    if (!first) KELPYLNULL();
    return first;
  }
  std::vector<OnSurface> pcurves;
  // Ranks start at 1 and the first null ends the list.
  for (int rank = 1;; ++rank) {
    short orientation = 1;
    KELPCurve* pcurve = iCurve->GetPCurve(iSurface, rank, &orientation);
    if (!pcurve) break;
    pcurves.push_back({pcurve, orientation});
  }
  if (pcurves.empty()) return KELPYLNULL(), nullptr;
  // The same p-curve under ranks 1 and 2 leaves nothing to choose.
  if (pcurves.size() == 1 || pcurves[1].PCurve == pcurves[0].PCurve)
    return pcurves[0].PCurve;

  bool byFace = false;
  KELIsoParameter referenceKind = KELIsoNone;
  double referenceParam = 0.0;
  if (iEdge && iFace) {
    const short side = iFace->GetEdgeSide(iEdge);
    KELGeometry* own = iEdge->GetPCurve(iFace, side == 1 || side == -1 ? side : 0);
    // Without a p-curve of its own the edge gives no reference: this is reported and rank 1 is
    // returned. An own p-curve that is not iso-parametric gives rank 1 as well, but without a
    // report.
    if (!own || !own->IsATypeOf(TC::PCurve)) return KELPYLNULL(), pcurves[0].PCurve;
    if (!IsIsoParam(static_cast<KELPCurve*>(own), referenceKind, referenceParam)) return pcurves[0].PCurve;
    byFace = true;
  } else if (iSide != 1 && iSide != -1) {
    return pcurves[0].PCurve;
  }

  KELPCurve* best = nullptr;
  double bestScore = 0.0;
  for (const OnSurface& on : pcurves) {
    KELIsoParameter kind = KELIsoNone;
    double constant = 0.0;
    if (!IsIsoParam(on.PCurve, kind, constant)) continue;
    double score = 0.0;
    if (byFace) {
      if (kind != referenceKind) break;
      // With constants 0 and 6.28 and a reference of 6.28 the scores are 6.28 and 0, so the second
      // p-curve wins.
      score = std::fabs(constant - referenceParam);
    } else {
      score = SideScore(on, kind, iSide, iSurface);
      // One side that cannot be told ends the whole choice, even when an earlier p-curve already
      // has a score.
      if (score < 0.0) return KELPYLNULL(), nullptr;
      if (oSideUsed) *oSideUsed = 1;
    }
    // The strict comparison keeps the lower rank on a tie.
    if (!best || score < bestScore) {
      best = on.PCurve;
      bestScore = score;
    }
  }
  if (!best) KELPYLNULL();
  return best;
}

namespace {
// The solution nearest to the guess (the first on a tie), among one or
// two; the result is untouched otherwise. The operator goes in every case.
void NearestSolution(KELInclusion* iInclusion, KELCrvParam& oParam, const KELCrvParam& iGuess) {
  iInclusion->Run();
  const int count = iInclusion->GetNumberOfSolutions();
  if (count != 1 && count != 2) {
    KELPYLNULL();
  } else {
    double best = 0.0;
    for (int i = 1; i <= count; ++i) {
      KELCrvParam solution;
      if (!iInclusion->GetSolution(i, solution)) {
        KELPYLNULL();
        break;
      }
      // With solutions 0.2 and 0.9 and a guess of 0.8 the gaps are 0.6 and 0.1, so 0.9 is kept.
      // The guess is read again after oParam is written, so the two must be different objects.
      const double gap = std::fabs(solution.GetParam() - iGuess.GetParam());
      if (i == 1 || gap < best) {
        oParam = solution;
        best = gap;
      }
    }
  }
  iInclusion->Remove();
}
}  // namespace

void KEL3DSkUtilities::ComputeParamOnCurve(KELSoftwareConfiguration* iConfiguration, KELGeoFactory* iFactory,
                                           double iTolerance, KELCurve* iCurve, KELMathPoint& iPoint,
                                           KELCrvParam& oParam, KELCrvParam& iGuess) {
  // A missing configuration is reported but does not stop the computation; only a missing curve or
  // factory does.
  if (!iConfiguration || !iFactory || !iCurve) KELPYLNULL();
  if (!iCurve || !iFactory) return;
  KELInclusion* inclusion = nullptr;
  if (iCurve->IsATypeOf(TC::EdgeCurve))
    inclusion = KELCreateInclusion(iFactory, iConfiguration, iPoint, static_cast<KELEdgeCurve*>(iCurve), iCurve,
                                   iTolerance, 1);
  else
    inclusion = KELCreateInclusion(iFactory, iConfiguration, iPoint, iCurve, iTolerance);
  if (!inclusion) return KELPYLNULL();
  // The limits have to be set before NearestSolution, which runs the operator and then removes it;
  // the inclusion must not be used after that call.
  inclusion->SetLimits(iCurve->GetLimits());
  NearestSolution(inclusion, oParam, iGuess);
}

// Same sequence as ComputeParamOnCurve, with the point given by its surface parameters instead of
// in space.
void KEL3DSkUtilities::ComputeParamOnPCurve(KELSoftwareConfiguration* iConfiguration, KELGeoFactory* iFactory,
                                            double iTolerance, KELPCurve* iPCurve, KELSurParam& iPoint,
                                            KELCrvParam& oParam, KELCrvParam& iGuess) {
  if (!iConfiguration || !iFactory || !iPCurve) KELPYLNULL();
  if (!iPCurve || !iFactory) return;
  KELInclusion* inclusion = KELCreateInclusion(iFactory, iConfiguration, iPoint, iPCurve, iTolerance, 1);
  if (!inclusion) return KELPYLNULL();
  inclusion->SetLimits(iPCurve->GetLimits());
  NearestSolution(inclusion, oParam, iGuess);
}
