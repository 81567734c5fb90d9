/*
 * Holds a sketch cylinder as axis system, radius and limits, and makes the modeller cylinder from
 * them on demand. Limit and reference points are collected first; creation then either adopts a
 * cylinder handed over or derives the axial and angular limits from the points and calls the
 * factory. The limits are measured in the axis system that ComputeLimits has just reoriented, so
 * both must reach the factory together. Points added after the modeller object exists no longer
 * affect it.
 */
#include "KEL3DSkCylinder.h"

#include <cmath>

#include "KEL3DSkContainer.h"
#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELMathConstants.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"

namespace {
// The empty angular range, widened by every limit point.
constexpr double KELEmptyRangeLow = 99.0;
constexpr double KELEmptyRangeHigh = -99.0;
// The axial margin is this fraction of the factory's resolution.
constexpr double KELAxialMarginDivisor = 100.0;
// Rule of ComputeLimits step 3: a second reference point among more than
// two decides the side of the angular range.
constexpr int KELSideDecidingLimitPoints = 2;

// Two unit directions of the plane normal to a unit vector, right-handed
// with it: the world axis least aligned with the normal seeds the first.
void InPlaneDirections(const KELMathVector& iNormal, KELMathVector& oFirst, KELMathVector& oSecond) {
  const double x = std::fabs(iNormal.GetX()), y = std::fabs(iNormal.GetY()), z = std::fabs(iNormal.GetZ());
  // Seeding with the least aligned axis keeps the projection below well away from zero length. For
  // the normal (0,0,1) the seed is (1,0,0), which gives the directions (1,0,0) and (0,1,0).
  const KELMathVector seed = x <= y && x <= z ? KELMathVector(1, 0, 0)
                             : y <= z         ? KELMathVector(0, 1, 0)
                                              : KELMathVector(0, 0, 1);
  oFirst = seed - (seed * iNormal) * iNormal;
  oFirst.Normalize();
  oSecond = iNormal ^ oFirst;
  oSecond.Normalize();
}
}  // namespace

KEL3DSkCylinder::KEL3DSkCylinder(KEL3DSkContainer* iContainer, const KELMathPoint& iOrigin,
                                 const KELMathVector& iDirection, double iRadius)
    : KEL3DSkSurface(iContainer, nullptr),
      _Axis(nullptr),
      _Radius(iRadius),
      _AxialStart(0.0),
      _AxialEnd(0.0),
      _AngleStart(0.0),
      _AngleEnd(0.0),
      _AxisDirection(new KELMathVector(iDirection)),
      _CylinderToAdopt(nullptr) {
  if (_AxisDirection->GetNorm() <= GetEpsgForLengthTest()) KELPYLNULL();
  // Normalised before the axis system is built, because InPlaneDirections expects a unit vector.
  _AxisDirection->Normalize();
  KELMathVector first, second;
  InPlaneDirections(*_AxisDirection, first, second);
  _Axis = new KELMathAxis(iOrigin, first, second, *_AxisDirection);
}

KEL3DSkCylinder::KEL3DSkCylinder(KEL3DSkContainer* iContainer, KELSurface* iCylinder)
    : KEL3DSkSurface(iContainer, iCylinder),
      _Axis(nullptr),
      _Radius(0.0),
      _AxialStart(0.0),
      _AxialEnd(0.0),
      _AngleStart(0.0),
      _AngleEnd(0.0),
      _AxisDirection(nullptr),
      _CylinderToAdopt(nullptr) {
  // For null or another kind of surface, the axis stays null and the radius 0; CreatePYLObject and
  // ComputeLimits both test for that.
  if (!iCylinder || !iCylinder->IsATypeOf(KELPYLTypeCode::Cylinder)) return;
  const KELCylinder* cylinder = static_cast<const KELCylinder*>(iCylinder);
  // A copy owned by this object, so the later SetDirections does not turn the axis of the given
  // cylinder.
  _Axis = new KELMathAxis(cylinder->GetAxis());
  _Radius = cylinder->GetRadius();
  double limits[4];
  cylinder->GetCreationLimits(limits);
  _AxialStart = limits[0];
  _AxialEnd = limits[1];
  _AngleStart = limits[2];
  _AngleEnd = limits[3];
  _AxisDirection = new KELMathVector(_Axis->GetThirdDirection());
  if (_AxisDirection->GetNorm() <= GetEpsgForLengthTest()) KELPYLNULL();
  _AxisDirection->Normalize();
}

KEL3DSkCylinder::~KEL3DSkCylinder() {
  delete _Axis;
  delete _AxisDirection;
}

unsigned char KEL3DSkCylinder::IsATypeOf(KEL3DSkObjectType iType) const { return iType == KEL3DSkCylinderType; }

void KEL3DSkCylinder::SetPYLCylinder(KELSurface* iCylinder) {
  // A second cylinder is reported but still replaces the first. The destructor does not delete
  // either of them.
  if (!iCylinder || _CylinderToAdopt) KELPYLNULL();
  _CylinderToAdopt = iCylinder;
}

void KEL3DSkCylinder::AddLimitPoints(const KELListValKELMathPoint& iPoints) {
  for (int i = 1; i <= iPoints.Size(); ++i) _LimitPoints.Append(iPoints[i]);
}

void KEL3DSkCylinder::AddReferencePoints(const KELListValKELMathPoint& iPoints) {
  for (int i = 1; i <= iPoints.Size(); ++i) _ReferencePoints.Append(iPoints[i]);
}

KELCylinder* KEL3DSkCylinder::GetPYLCylinder() const {
  KELIPYLObject* object = GetPYLObject();
  if (!object) return nullptr;
  if (!object->IsATypeOf(KELPYLTypeCode::Cylinder)) return KELPYLNULL(), nullptr;
  return static_cast<KELCylinder*>(object);
}

void KEL3DSkCylinder::CreatePYLObject() {
  // An object already present is kept, which lets callers such as GetBoundSurfaces ask again
  // without making a second cylinder.
  if (GetPYLObject()) return;
  // Adoption comes before any use of the points: the adopted cylinder keeps its own limits and
  // ComputeLimits is not run.
  if (_CylinderToAdopt) {
    SetPYLObject(_CylinderToAdopt);
    return;
  }
  // Without limit points, the limits set by the constructor go to the factory as they are.
  if (_LimitPoints.Size() > 0)
    ComputeLimits();
  else if (_ReferencePoints.Size() > 0)
    KELPYLNULL();
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  if (!factory || !_Axis) {
    KELPYLNULL();
    return;
  }
  KELCylinder* cylinder = factory->CreateCylinder(*_Axis, _Radius, _AxialStart, _AxialEnd, _AngleStart, _AngleEnd);
  if (!cylinder) {
    KELPYLNULL();
    return;
  }
  SetPYLObject(cylinder);
}

void KEL3DSkCylinder::ComputeLimits() {
  if (_LimitPoints.Size() == 0 || _ReferencePoints.Size() == 0) KELPYLNULL();
  if (!_AxisDirection || !_Axis) {
    KELPYLNULL();
    return;
  }
  const KELMathVector& axis = *_AxisDirection;
  const KELMathPoint& origin = _Axis->GetOrigin();
  const double eps = GetEpsgForLengthTest();
  const KELMathLine line(origin, axis);
  // The foot of a point on the axis: where the plane through it normal to
  // the axis meets the axis line.
  KELMathVector inPlane1, inPlane2;
  // These depend on the axis alone, so one pair serves the plane of every point passed to foot.
  InPlaneDirections(axis, inPlane1, inPlane2);
  auto foot = [&](const KELMathPoint& iPoint) {
    const KELMathPlane plane(iPoint, inPlane1, inPlane2);
    double t = 0.0, u = 0.0, v = 0.0;
    if (plane.Intersect(line, t, u, v, KELGetDefaultTolerance()) != KELMathPlaneOneIntersection) {
      KELPYLNULL();
      return origin;
    }
    return line.EvalPoint(t);
  };
  // Angular reference: opposite the mean radial direction of the
  // reference points. Without any, the axis system's own first direction
  // stands in, so that no NaN reaches the modeller cylinder.
  KELMathVector reference = _Axis->GetFirstDirection();
  if (_ReferencePoints.Size() > 0) {
    KELMathVector sum;
    for (int i = 1; i <= _ReferencePoints.Size(); ++i) sum += _ReferencePoints[i] - foot(_ReferencePoints[i]);
    // With the axis along z through the origin, points (5,0,0) and (0,5,0) sum to (5,5,0), so the
    // mean becomes (-2.5,-2.5,0) and zero angle lies opposite the points.
    KELMathVector mean = -(sum / static_cast<double>(_ReferencePoints.Size()));
    // Points spread evenly round the axis cancel out, as (5,0,0) and (-5,0,0) do; the null mean is
    // dropped and the first direction stays.
    if (mean.GetNorm() > eps) reference = mean;
  }
  reference.Normalize();
  KELMathVector second = axis ^ reference;
  if (_LimitPoints.Size() == KELSideDecidingLimitPoints && _ReferencePoints.Size() > KELSideDecidingLimitPoints) {
    auto radial = [&](const KELMathPoint& iPoint) {
      KELMathVector w = iPoint - origin;
      return w - (w * axis) * axis;
    };
    // The second reference point serves as a witness that should lie between the two limit points.
    const KELMathVector a = radial(_ReferencePoints[2]);
    const KELMathVector b = radial(_LimitPoints[1]);
    const KELMathVector c = radial(_LimitPoints[2]);
    if (a.GetNorm() > eps && b.GetNorm() > eps && c.GetNorm() > eps) {
      const double angleA = a.GetAngleTo(reference, axis);
      const double angleB = b.GetAngleTo(reference, axis);
      const double angleC = c.GetAngleTo(reference, axis);
      // A witness outside the two limit angles means the reference faces the wrong way. Reversing
      // both directions turns the system by half a turn and leaves their cross product, the axis,
      // unchanged.
      if (angleA < std::min(angleB, angleC) || angleA > std::max(angleB, angleC)) {
        reference = -reference;
        second = -second;
      }
    } else {
      KELPYLNULL();
    }
  }
  // Set before the points are measured, so the angles below count from the first direction that
  // the factory will receive.
  _Axis->SetDirections(reference, second, axis);
  double axialLow = 0.0, axialHigh = 0.0;
  double angleLow = KELEmptyRangeLow, angleHigh = KELEmptyRangeHigh;
  for (int i = 1; i <= _LimitPoints.Size(); ++i) {
    const KELMathPoint& point = _LimitPoints[i];
    const KELMathPoint f = foot(point);
    const KELMathVector along = f - origin;
    double h = along.GetNorm();
    // The norm has no sign, so the side of the origin is read from the dot product with the axis.
    if (along * axis < 0.0) h = -h;
    const KELMathVector r = point - f;
    double theta = r.GetAngleTo(reference);
    const double side = r * second;
    // GetAngleTo gives no side here, so a point on the negative side of second is unfolded: a
    // quarter turn back, 1.57, becomes 4.71. The tolerance keeps a point lying on the reference,
    // up to rounding, near 0 instead of sending it to a full turn.
    if (side < 0.0 && std::fabs(side * theta) > eps) theta = KELMath2PI - theta;
    if (i == 1) {
      // The first height opens the range on both sides of the origin: 4 gives -4 to 4, and a
      // following height of 10 widens that to -4 to 10.
      axialLow = -std::fabs(h);
      axialHigh = std::fabs(h);
    } else {
      axialLow = std::min(axialLow, h);
      axialHigh = std::max(axialHigh, h);
    }
    // The crossed start values make the first angle set both ends: 1.2 replaces 99 as the low and
    // -99 as the high.
    angleLow = std::min(angleLow, theta);
    angleHigh = std::max(angleHigh, theta);
  }
  // The seam goes half a turn from the middle of the points. Angles 1 and 2 give 1.5 + 3.14 =
  // 4.64, so the range runs from 4.64 to 10.92 and holds them as 7.28 and 8.28.
  double mid = (angleLow + angleHigh) / 2.0 + KELMathPI;
  // Angles 3 and 4 give 6.64, which is brought back to 0.36 so that the start stays below a full
  // turn.
  if (mid > KELMath2PI - eps) mid -= KELMath2PI;
  _AngleStart = mid;
  _AngleEnd = mid + KELMath2PI;
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  double resolution = 0.0;
  if (factory)
    resolution = factory->GetResolution(0);
  else
    KELPYLNULL();
  // Pushes both ends slightly past the outermost points; a resolution of 0.001 adds 0.00001 at
  // each end. Without a factory the margin is zero.
  _AxialStart = axialLow - resolution / KELAxialMarginDivisor;
  _AxialEnd = axialHigh + resolution / KELAxialMarginDivisor;
}
