/*
 * Answers for a point's position from explicit coordinates when they are set, and otherwise from
 * the first entry of its representation list. AddRepresentation guards that list: it measures a
 * candidate against the position GetMathPoint gives, so what enters agrees with what is there. The
 * lookups by curve or surface and GetParts read the same list.
 */
#include "KELPoint.h"

#include <algorithm>

#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"

namespace {
// The type code decides the cast. Other geometry gives false with oPoint untouched, which is how
// AddRepresentation turns it away.
bool RepresentationPoint(const KELGeometry* iRepresentation, KELMathPoint& oPoint) {
  if (iRepresentation->GetTypeCode() == KELPYLTypeCode::PointOnEdgeCurve)
    static_cast<const KELPointOnEdgeCurve*>(iRepresentation)->GetMathPoint(oPoint);
  else if (iRepresentation->GetTypeCode() == KELPYLTypeCode::PointOnSurface)
    static_cast<const KELPointOnSurface*>(iRepresentation)->GetMathPoint(oPoint);
  else
    return false;
  return true;
}
}  // namespace

KELPoint::KELPoint(KELGeoFactory* iFactory) : KELGeometry(iFactory, KELPYLTypeCode::Point), _HasCoordinates(false) {}

KELPoint::~KELPoint() = default;

bool KELPoint::GetMathPoint(KELMathPoint& oPoint) const {
  if (_HasCoordinates) {
    oPoint = _Coordinates;
    return true;
  }
  return !_Representations.empty() && RepresentationPoint(_Representations.front(), oPoint);
}

// Once set, these coordinates win over the first representation, so later representations are
// measured against them.
void KELPoint::SetCoordinates(const KELMathPoint& iPoint) {
  _Coordinates = iPoint;
  _HasCoordinates = true;
}

bool KELPoint::AddRepresentation(KELGeometry* iRepresentation) {
  KELMathPoint at, here;
  // The order matters: the null test comes before the dereferences, and "at" is filled before the
  // distance is taken. An empty point has no position yet, so its first representation skips the
  // distance test and fixes the place. With a resolution of 0.001, one 0.0005 away is accepted and
  // one 0.002 away is refused.
  if (!iRepresentation || iRepresentation->GetFactory() != GetFactory() || !RepresentationPoint(iRepresentation, at) ||
      std::find(_Representations.begin(), _Representations.end(), iRepresentation) != _Representations.end() ||
      (GetMathPoint(here) && here.DistanceTo(at) > GetFactory()->GetResolution())) {
    KELPYLNULL();
    return false;
  }
  _Representations.push_back(iRepresentation);
  TakePart(iRepresentation);
  return true;
}

KELPointOnEdgeCurve* KELPoint::GetPointOnEdgeCurve(const KELEdgeCurve* iEdgeCurve) const {
  for (KELGeometry* representation : _Representations)
    if (representation->GetTypeCode() == KELPYLTypeCode::PointOnEdgeCurve &&
        static_cast<KELPointOnEdgeCurve*>(representation)->GetEdgeCurve() == iEdgeCurve)
      return static_cast<KELPointOnEdgeCurve*>(representation);
  return nullptr;
}

KELPointOnSurface* KELPoint::GetPointOnSurface(const KELSurface* iSurface) const {
  for (KELGeometry* representation : _Representations)
    if (representation->GetTypeCode() == KELPYLTypeCode::PointOnSurface &&
        static_cast<KELPointOnSurface*>(representation)->GetSurface() == iSurface)
      return static_cast<KELPointOnSurface*>(representation);
  return nullptr;
}

void KELPoint::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  oParts.insert(oParts.end(), _Representations.begin(), _Representations.end());
}
