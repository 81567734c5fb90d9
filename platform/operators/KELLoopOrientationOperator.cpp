#include "KELLoopOrientationOperator.h"

#include <algorithm>
#include <cmath>

#include "KELCastByCode.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathPoint2D.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurface.h"
#include "occt/KELGeomOpOcct.h"

namespace {
// Points per edge of the parameter polygon.
constexpr int KELLoopSamples = 16;
// Relative area under which a loop has no orientation.
constexpr double KELFlatLoopRatio = 1e-12;

// The face holding the loop: of the faces the loop names as owners, the one
// the factory lists first (lowest tag) that it still holds. A walk of the
// factory's faces would cost every face of the model for each loop.
KELFace* FaceOf(const KELDomain* iLoop, short& oKind) {
  const KELGeoFactory* factory = iLoop->GetFactory();
  KELFace* found = nullptr;
  short foundKind = 0;
  for (KELCell* owner : iLoop->GetOwners()) {
    if (!owner || !owner->IsATypeOf(KELPYLTypeCode::Face)) continue;
    if (factory->FindObject(owner->GetPersistentTag()) != owner) continue;
    if (found && found->GetPersistentTag() < owner->GetPersistentTag()) continue;
    auto* face = static_cast<KELFace*>(owner);
    for (int i = 1; i <= face->GetNbLoops(); ++i) {
      short kind = 0;
      if (face->GetLoop(i, &kind) != iLoop) continue;
      found = face;
      foundKind = kind;
      break;
    }
  }
  if (found) oKind = foundKind;
  return found;
}

// The shoelace sum of a closed polygon and its extent from its first
// corner, taken as the corners come: nothing is stored but the first and
// the last one.
class Polygon {
 public:
  void Add(const KELMathPoint2D& iPoint) {
    if (_Size == 0) {
      _First = iPoint;
    } else {
      _Area += Cross(_Last, iPoint);
    }
    _Extent = std::max(_Extent, iPoint.DistanceTo(_First));
    _Last = iPoint;
    ++_Size;
  }
  bool Empty() const { return _Size == 0; }
  size_t Size() const { return _Size; }
  // Twice the signed area, closed from the last corner to the first.
  double Area() const { return _Size == 0 ? 0.0 : _Area + Cross(_Last, _First); }
  double Extent() const { return _Extent; }

 private:
  static double Cross(const KELMathPoint2D& iP, const KELMathPoint2D& iQ) {
    return iP.GetX() * iQ.GetY() - iQ.GetX() * iP.GetY();
  }
  KELMathPoint2D _First, _Last;
  double _Area = 0.0, _Extent = 0.0;
  size_t _Size = 0;
};
}  // namespace

KELLoopOrientationOperator::KELLoopOrientationOperator(KELSoftwareConfiguration* iConfiguration, KELDomain* iLoop)
    : KELGeometricOperator(iLoop->GetFactory(), iConfiguration), _Loop(iLoop) {}

int KELLoopOrientationOperator::RunOperator() {
  _Orientation = 0;
  short kind = 0;
  KELFace* face = FaceOf(_Loop, kind);
  if (!face) ThrowInconsistent("the loop bounds no face");
  _Orientation = Evaluate(face, _Loop, kind);
  return 0;
}

short KELLoopOrientationOperator::Evaluate(const KELFace* iFace, const KELDomain* iLoop, short iKind) {
  using KELCastByCode::As;
  if (iKind != KELLoopOuter && iKind != KELLoopInner) return 0;
  const KELFace* face = iFace;
  const short kind = iKind;
  short faceOrientation = 1;
  auto* surface = As<KELSurface>(face->GetSurface(&faceOrientation));
  if (!surface) ThrowInconsistent("the face has no surface");
  // The loop as a polygon in the parameter plane, through the edges'
  // p-curves (or their points inverted on the surface). Its area and extent
  // are summed as its corners come, in the order a stored polygon would be.
  Polygon polygon;
  KELSurParam previous;
  for (int i = 1; i <= iLoop->GetNbCells(); ++i) {
    short side = 1;
    auto* edge = As<KELEdge>(iLoop->GetCell(i, &side));
    if (!edge) ThrowInconsistent("a loop member is not an edge");
    auto* pcurve = As<KELPCurve>(edge->GetPCurve(face, side));
    // A degenerate edge has no curve: its p-curve is all there is.
    KELCurve* curve = edge->IsDegenerate() ? pcurve : As<KELCurve>(edge->GetCurve());
    if (!curve) ThrowInconsistent("a loop edge has no curve");
    // The stretch to walk, on the p-curve when it can be had, else on the
    // edge's curve; from the loop's side.
    double from = edge->GetStartParam(), to = edge->GetEndParam();
    auto* edgeCurve = KELEdgeCurve::Of(curve);
    bool onPCurve = pcurve && pcurve == curve;
    if (pcurve && !onPCurve && edgeCurve && edgeCurve->Holds(pcurve)) {
      KELCrvParam a, b;
      if (edgeCurve->ConvertParam(KELCrvParam(from, curve), pcurve, a) &&
          edgeCurve->ConvertParam(KELCrvParam(to, curve), pcurve, b)) {
        onPCurve = true;
        from = a.GetParam();
        to = b.GetParam();
      }
    }
    if (side < 0) std::swap(from, to);
    // On a p-line the samples between its first and last lie on the segment
    // between them: they change neither the polygon's area nor its extent.
    const int step = onPCurve && pcurve->IsATypeOf(KELPYLTypeCode::PLine) ? KELLoopSamples - 1 : 1;
    for (int k = 0; k < KELLoopSamples; k += step) {
      const double t = from + (to - from) * k / KELLoopSamples;
      KELSurParam uv;
      if (onPCurve) {
        pcurve->EvalOnSurface(KELCrvParam(t, pcurve), uv);
      } else if (!KELGeomOpOcct::NearestOnSurface(surface, curve->EvalPoint(t), uv,
                                                  polygon.Empty() ? nullptr : &previous)) {
        ThrowInconsistent("a loop edge cannot be placed on the face");
      }
      polygon.Add(KELMathPoint2D(uv.GetU(), uv.GetV()));
      previous = uv;
    }
  }
  if (polygon.Size() < 3) return 0;
  const double area = polygon.Area(), extent = polygon.Extent();
  if (std::fabs(area) <= KELFlatLoopRatio * extent * extent) return 0;
  const double expected = kind == KELLoopOuter ? faceOrientation : -faceOrientation;
  return area * expected > 0.0 ? 1 : -1;
}

KELLoopOrientationOperator* CreateLoopOrientationOperator(KELSoftwareConfiguration* iConfiguration, KELDomain* iLoop) {
  if (!iLoop || !iLoop->IsATypeOf(KELPYLTypeCode::Loop)) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELLoopOrientationOperator(iConfiguration, iLoop);
}
