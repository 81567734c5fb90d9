/*
 * Places one parameter point against a face with OCCT's face classifier. The create function
 * checks its arguments and stores the tolerance on the operator; the run then brings the point
 * onto the face's turn of a periodic surface, converts the face to an OCCT shape and maps the
 * classifier's state to the position constants.
 */
#include "KELPointFacePosition.h"

#include <BRepClass_FaceClassifier.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

#include "KELError.h"
#include "KELFace.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "occt/KELOcctBridge.h"
#include "occt/KELOcctGeometry.h"

namespace {
// The copy of a periodic parameter that falls in [iLow, iLow + period).
double IntoPeriod(double iValue, double iLow, double iPeriod) {
  // The floor also brings up values below the range: -1 with low 0 and period 6 gives 5. A period
  // of zero or less leaves the value as it is.
  return iPeriod > 0.0 ? iValue - iPeriod * std::floor((iValue - iLow) / iPeriod) : iValue;
}
}  // namespace

KELPointFacePosition::KELPointFacePosition(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                           KELFace* iFace, const KELSurParam& iParam)
    : KELGeometricOperator(iFactory, iConfiguration), _Face(iFace), _Param(iParam) {}

int KELPointFacePosition::RunOperator() {
  // Reset first, so that a run that throws does not leave the answer of an earlier one.
  _Position = KELPointOutsideFace;
  const auto* surface = dynamic_cast<const KELSurface*>(_Face->GetSurface());
  const KELOcctSurface* occt = surface ? surface->GetOcctSurface() : nullptr;
  KELSurLimits box;
  if (!occt || !_Face->GetParamLimits(box)) ThrowInconsistent("the face has no surface");
  // Around a periodic surface the point is taken on the face's turn.
  const double slack = GetTolerance();
  double u = _Param.GetU(), v = _Param.GetV();
  // Lowering the range by the slack keeps a point just under the low bound beside it, instead of a
  // whole period away.
  if (surface->IsPeriodicU()) u = IntoPeriod(u, box.GetULow() - slack, surface->GetPeriodU());
  if (surface->IsPeriodicV()) v = IntoPeriod(v, box.GetVLow() - slack, surface->GetPeriodV());
  KELOcctCellMap map;
  const TopoDS_Shape shape = KELOcctBridge::CellToShape(_Face, map);
  // The distance tolerance seen in the parameter plane at the point.
  KELMathPoint at;
  KELMathVector du, dv;
  surface->Eval(KELSurParam(u, v), &at, &du, &dv);
  // The faster direction gives the tighter parameter tolerance: 0.001 at speeds 2 and 5 becomes
  // 0.0002. The floor avoids dividing by zero where both derivatives vanish.
  const double speed = std::max({du.GetNorm(), dv.GetNorm(), 1e-12});
  try {
    BRepClass_FaceClassifier classifier(TopoDS::Face(shape), gp_Pnt2d(occt->UScale * u, occt->VScale * v),
                                        GetTolerance() / speed);
    switch (classifier.State()) {
      case TopAbs_IN: _Position = KELPointInsideFace; break;
      case TopAbs_ON: _Position = KELPointOnFaceBoundary; break;
      // An undecided state (TopAbs_UNKNOWN) also counts as outside.
      default: _Position = KELPointOutsideFace; break;
    }
  } catch (const Standard_Failure&) {
    ThrowInconsistent("the point could not be placed on the face");
  }
  return 0;
}

KELPointFacePosition* KELCreatePointFacePosition(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                                 KELFace* iFace, const KELSurParam& iParam, double iTolerance) {
  if (!iFactory || !iFace || !std::isfinite(iParam.GetU()) || !std::isfinite(iParam.GetV()) ||
      !std::isfinite(iTolerance) || iTolerance < 0.0) {
    KELPYLNULL();
    return nullptr;
  }
  auto* position = new KELPointFacePosition(iFactory, iConfiguration, iFace, iParam);
  position->SetTolerance(iTolerance);
  return position;
}
