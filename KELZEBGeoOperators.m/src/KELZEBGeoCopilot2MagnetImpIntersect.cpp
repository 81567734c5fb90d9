// Merging a new magnet into an equal one, and the magnets where two magnets
// cross.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KELCircle.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELIntersection.h"
#include "KELMathAxis.h"
#include "KELMathConstants.h"
#include "KELMathLine.h"
#include "KELMathLine2D.h"
#include "KELPYLnull.h"
#include "KELPointFacePosition.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurface.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoCopilot2SnapImp.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
// Works out what two magnets have in common, either by fusing them or by building new magnets
// where they meet. MergeWith takes two magnets of the same kind and moves this one halfway towards
// the other. IntersectWith picks a case from the two kinds; simple pairs are solved in place and
// the rest go to the pairwise methods, which add their finds through NewPoint, NewSegment and
// NewCircle. The finds stay in a private list until they carry the snaps of both sources, and then
// pass to the caller's list. Pairwise methods empty the list they are given, so each needs one of
// its own.
constexpr int KELModellerSkill = 1;

// A temporary circle and the intersection operator run on it, freed
// whichever way a pairwise operation ends.
struct KELCircleScratch {
  // The factory is borrowed: it must outlive the scratch, because the destructor uses it to remove
  // the circle.
  explicit KELCircleScratch(KELGeoFactory* iFactory) : Factory(iFactory) {}
  KELGeoFactory* Factory;
  KELCircle* Circle = nullptr;
  // Allocated together with the scratch, so the destructor can release it without a test, while
  // the circle and the operator may still be null.
  KELSoftwareConfiguration* Configuration = new KELSoftwareConfiguration();
  KELIntersection* Intersection = nullptr;
  // The operator goes before the circle it was built on, and the configuration it was created with
  // goes last.
  ~KELCircleScratch() {
    if (Intersection) Intersection->Remove();
    if (Circle) Factory->Remove(Circle, 1);
    Configuration->Release();
  }
  // A copy would hold the same pointers and free them a second time, so copying is ruled out.
  KELCircleScratch(const KELCircleScratch&) = delete;
  KELCircleScratch& operator=(const KELCircleScratch&) = delete;
};

// Coordinates are averaged one by one: (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
KELMathPoint Middle(const KELMathPoint& iA, const KELMathPoint& iB) {
  return KELMathPoint(0.5 * (iA.GetX() + iB.GetX()), 0.5 * (iA.GetY() + iB.GetY()), 0.5 * (iA.GetZ() + iB.GetZ()));
}
KELMathPoint2D Middle(const KELMathPoint2D& iA, const KELMathPoint2D& iB) {
  return KELMathPoint2D(0.5 * (iA.GetX() + iB.GetX()), 0.5 * (iA.GetY() + iB.GetY()));
}
// Distance in the parameter plane, not in space; PairEnds uses it as the measure for UV segments.
double Distance(const KELMathPoint2D& iA, const KELMathPoint2D& iB) {
  return std::hypot(iA.GetX() - iB.GetX(), iA.GetY() - iB.GetY());
}
bool IsFinite(const KELMathPoint& iP) {
  return std::isfinite(iP.GetX()) && std::isfinite(iP.GetY()) && std::isfinite(iP.GetZ());
}
bool IsFinite(const KELMathPoint2D& iP) { return std::isfinite(iP.GetX()) && std::isfinite(iP.GetY()); }
bool IsFinite(const KELMathVector& iV) {
  return std::isfinite(iV.GetX()) && std::isfinite(iV.GetY()) && std::isfinite(iV.GetZ());
}

// Pairs two ends with two others, straight or crosswise, each within the
// tolerance; 0 neither, 1 straight, -1 crosswise.
template <class Point, class Measure>
int PairEnds(const Point& iA1, const Point& iA2, const Point& iB1, const Point& iB2, double iTol, Measure iDistance) {
  // Straight is tried first, so a segment short enough to fit both ways counts as straight. The
  // comparisons are strict, and a distance that is not a number fails them, which ends in 0.
  if (iDistance(iA1, iB1) < iTol && iDistance(iA2, iB2) < iTol) return 1;
  if (iDistance(iA1, iB2) < iTol && iDistance(iA2, iB1) < iTol) return -1;
  return 0;
}
}  // namespace

// Tests just the members that the kind uses, since the others say nothing about this magnet. Kinds
// without numbers of their own here, such as an edge, count as finite.
bool KELZEBGeoCopilot2MagnetImp::IsFinite() const {
  switch (_Kind) {
    case KELZEBMagnetType_Point:
      return ::IsFinite(_Point);
    case KELZEBMagnetType_Segment:
      return ::IsFinite(_P1) && ::IsFinite(_P2);
    case KELZEBMagnetType_SegmentUV:
      return ::IsFinite(_UV1) && ::IsFinite(_UV2);
    case KELZEBMagnetType_Face:
      // A face magnet backed by a model face passes without a look at _Plane; a bare plane must
      // have a finite origin and normal.
      return _Face || (::IsFinite(_Plane.GetOrigin()) && ::IsFinite(_Plane.GetNormal()));
    case KELZEBMagnetType_Circle: {
      KELMathVector u, v;
      _Circle.GetDirections(u, v);
      return ::IsFinite(_Circle.GetCenter()) && std::isfinite(_Circle.GetRadius()) && ::IsFinite(u) && ::IsFinite(v);
    }
    case KELZEBMagnetType_PointList:
      // The list counts from 1. An empty list passes the loop and is finite.
      for (int i = 1; i <= _PointList.Size(); ++i)
        if (!::IsFinite(_PointList[i])) return false;
      return true;
    default:
      return true;
  }
}

// ---- merging ----

unsigned char KELZEBGeoCopilot2MagnetImp::MergeWith(KELZEBGeoCopilot2MagnetImp* iOther, double iTol,
                                                    double iAngleTol) {
  // Kinds must match, and a magnet never merges with itself, which would feed its own snaps back
  // into it. Each refusal below returns 0 before any member has changed.
  if (!iOther || iOther->_Kind != _Kind || iOther == this) return 0;
  auto distance3 = [](const KELMathPoint& iA, const KELMathPoint& iB) { return iA.DistanceTo(iB); };
  switch (_Kind) {
    case KELZEBMagnetType_Point:
      // Written as a negated "less than" so that a distance that is not a number is refused too;
      // "greater or equal" would let it through.
      if (!(_Point.DistanceTo(iOther->_Point) < iTol)) return 0;
      // The merged point lies halfway, so this magnet moves by less than half of iTol. With x =
      // 10.0 and x = 10.2 it ends at 10.1.
      _Point = Middle(_Point, iOther->_Point);
      break;
    case KELZEBMagnetType_Segment: {
      int pairing = 0;
      // Unless both segments are infinite, their ends have to coincide in pairs. Two infinite ones
      // may have their defining points anywhere along the same line, so these are compared by
      // direction and by distance to the line.
      if (!_Infinite || !iOther->_Infinite) {
        pairing = PairEnds(_P1, _P2, iOther->_P1, iOther->_P2, iTol, distance3);
      } else {
        const KELMathVector d1 = _P2 - _P1, d2 = iOther->_P2 - iOther->_P1;
        if (!((d1 ^ d2).GetNorm() < iAngleTol)) return 0;
        if (!(KELMathLine(iOther->_P1, iOther->_P2).DistanceTo(_P1) < iTol)) return 0;
        // The sign of the scalar product tells whether the two run the same way. Directions (1, 0,
        // 0) and (-2, 0, 0) give -2, so the pairing is crosswise.
        pairing = d1 * d2 > 0.0 ? 1 : -1;
      }
      if (pairing == 0) return 0;
      // With a crosswise pairing the other's ends are swapped first. Averaging _P1 with the far
      // end would otherwise shrink the segment towards its middle: 0 to 10 merged with 10 to 0
      // would become 5 to 5.
      const KELMathPoint& other1 = pairing > 0 ? iOther->_P1 : iOther->_P2;
      const KELMathPoint& other2 = pairing > 0 ? iOther->_P2 : iOther->_P1;
      _P1 = Middle(_P1, other1);
      _P2 = Middle(_P2, other2);
      break;
    }
    case KELZEBMagnetType_SegmentUV: {
      // The ends are compared in parameter values, so iTol is read here as a distance in the UV
      // plane.
      const int pairing = PairEnds(_UV1, _UV2, iOther->_UV1, iOther->_UV2, iTol, Distance);
      if (pairing == 0) return 0;
      const KELMathPoint2D& other1 = pairing > 0 ? iOther->_UV1 : iOther->_UV2;
      const KELMathPoint2D& other2 = pairing > 0 ? iOther->_UV2 : iOther->_UV1;
      _UV1 = Middle(_UV1, other1);
      _UV2 = Middle(_UV2, other2);
      break;
    }
    case KELZEBMagnetType_PointList: {
      const int count = _PointList.Size();
      // Lists are matched index by index, so the same points in another order do not merge;
      // neither do empty lists or lists of different length.
      if (count < 1 || count != iOther->_PointList.Size()) return 0;
      // Every pair is tested before any point moves: a refused merge leaves
      // this magnet as it was.
      for (int i = 1; i <= count; ++i)
        if (!(_PointList[i].DistanceTo(iOther->_PointList[i]) < iTol)) return 0;
      // The midpoints are gathered in a list of their own and replace _PointList in one step.
      KELListValKELMathPoint merged;
      for (int i = 1; i <= count; ++i) merged.Append(Middle(_PointList[i], iOther->_PointList[i]));
      _PointList = merged;
      break;
    }
    // Edges, faces and circles are not merged here, even when they are equal.
    default:
      return 0;
  }
  // The other magnet's snaps are copied, so it keeps its own and stays unchanged. This runs after
  // the geometry has been accepted, so a refused merge brings in no snaps.
  for (int i = 1; i <= iOther->_Snaps.Size(); ++i)
    if (auto* snap = static_cast<KELZEBGeoCopilot2SnapImp*>(iOther->_Snaps[i]))
      AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(*snap));
  // The mark is only ever set here: once either magnet came from an intersection, the merged one
  // counts as such.
  if (iOther->_Intersection) _Intersection = true;
  return 1;
}

// ---- new magnets ----

void KELZEBGeoCopilot2MagnetImp::NewPoint(const KELMathPoint& iPoint, Result& ioResult) const {
  // The new magnet is held by nothing but the list. Inside IntersectWith that list is the private
  // one, whose guard releases it if the call ends early.
  auto* magnet = new KELZEBGeoCopilot2MagnetImp(_Owner, iPoint);
  // Marks the magnet as the product of an intersection; MergeWith carries the mark on and the dump
  // shows it.
  magnet->_Intersection = true;
  ioResult.Append(magnet);
}

void KELZEBGeoCopilot2MagnetImp::NewSegment(const KELMathPoint& iA, const KELMathPoint& iB, bool iInfinite,
                                            Result& ioResult) const {
  // The flag passed on is the one the caller chose, so the result does not inherit _Infinite from
  // the segment it came from.
  auto* magnet = new KELZEBGeoCopilot2MagnetImp(_Owner, iA, iB, iInfinite ? 1 : 0);
  magnet->_Intersection = true;
  ioResult.Append(magnet);
}

void KELZEBGeoCopilot2MagnetImp::NewCircle(const KELMathCircle& iCircle, Result& ioResult) const {
  auto* magnet = new KELZEBGeoCopilot2MagnetImp(_Owner, iCircle);
  magnet->_Intersection = true;
  ioResult.Append(magnet);
}

bool KELZEBGeoCopilot2MagnetImp::GetPlaneOf(KELZEBGeoCopilot2MagnetImp* iPlane, KELMathPlane& oPlane) {
  // A bare plane magnet answers with its own plane. One with a model face has to ask the face, and
  // the answer can be false, so callers test it before they use oPlane. iPlane must not be null.
  if (!iPlane->_Face) {
    oPlane = iPlane->_Plane;
    return true;
  }
  return KELZEBGeoIntUtilities::GetMathPlane(iPlane->_Face, oPlane, nullptr);
}

// ---- intersection ----

unsigned char KELZEBGeoCopilot2MagnetImp::IntersectWith(KELZEBGeoCopilot2MagnetImp* iOther, double iTol,
                                                        KELListPtrKELZEBGeoCopilot2Magnet& ioResult) {
  // The pairwise methods need the owner, and new magnets are built with it, so without one nothing
  // can be found. iTol serves the segment and circle pairs solved here; the pairwise methods take
  // no tolerance and work with _TolConfusion.
  if (!iOther || !_Owner) return 0;
  // Found apart from the caller's list, which keeps what it held; released
  // when a modeller error leaves before they are handed over.
  Result found;
  // Declared after Found's list, so it is destroyed first and still sees the magnets. On the
  // normal way out the list has been emptied by then and nothing is released.
  struct Handover {
    Result& Found;
    ~Handover() {
      for (int i = 1; i <= Found.Size(); ++i)
        if (Found[i]) Found[i]->Release();
    }
  } handover{found};
  const KELZEBMagnetType a = _Kind, b = iOther->_Kind;
  auto is = [&](KELZEBMagnetType iFirst, KELZEBMagnetType iSecond) { return a == iFirst && b == iSecond; };
  // Makes the order of the two magnets irrelevant: edge with circle and circle with edge reach the
  // same branch, and "of" then sorts out which is which.
  auto either = [&](KELZEBMagnetType iFirst, KELZEBMagnetType iSecond) { return is(iFirst, iSecond) || is(iSecond, iFirst); };
  // The magnet of a kind among the two.
  auto of = [&](KELZEBMagnetType iKind) { return a == iKind ? this : iOther; };
  const double tolL = _EpsgForLength;

  if (is(KELZEBMagnetType_Segment, KELZEBMagnetType_Segment)) {
    const KELMathLine first(_P1, _P2), second(iOther->_P1, iOther->_P2);
    double t = 0.0, s = 0.0;
    // The ranges 0 to 1 hold the crossing within both segments. Any answer but 1 gives no point,
    // so parallel segments add nothing here.
    if (first.Intersect(second, 0.0, 1.0, 0.0, 1.0, iTol, t, s) == 1) NewPoint(first.EvalPoint(t), found);
  } else if (is(KELZEBMagnetType_SegmentUV, KELZEBMagnetType_SegmentUV)) {
    // UV values can be compared only on one and the same face; the same pair (u, v) on another
    // surface is a different place.
    if (_Face && iOther->_Face == _Face) {
      KELFace* face = nullptr;
      KELSurface* surface = nullptr;
      KELCell* cell = _Face->GetPYLCell();
      // The dimension is checked first because the static_cast to a face has no check of its own.
      if (cell && cell->GetDimension() == 2) {
        face = static_cast<KELFace*>(cell);
        surface = dynamic_cast<KELSurface*>(face->GetSurface());
      }
      if (!surface) return 0;
      const KELMathLine2D first(_UV1, _UV2), second(iOther->_UV1, iOther->_UV2);
      double t = 0.0, s = 0.0;
      // The 2D intersection is given no ranges, so both parameters are held to 0 to 1 here, with a
      // small margin. A crossing at t = 0.5 and s = 1.3 is past the end of the second segment and
      // is dropped.
      if (first.Intersect(second, t, s) == 1 && t > -tolL && t < 1.0 + tolL && s > -tolL && s < 1.0 + tolL) {
        const KELMathPoint2D uv = first.EvalPoint(t);
        // The crossing is known in parameters and the surface turns it into a point in space.
        NewPoint(surface->EvalPoint(uv.GetX(), uv.GetY()), found);
      }
    }
  } else if (is(KELZEBMagnetType_Circle, KELZEBMagnetType_Circle)) {
    // Two different circles meet in at most two points, hence the size of the arrays.
    double onThis[2], onOther[2];
    const int count = _Circle.Intersect(iOther->_Circle, iTol, onThis, onOther);
    for (int i = 0; i < count; ++i) NewPoint(_Circle.EvalPoint(onThis[i]), found);
  } else if (either(KELZEBMagnetType_Circle, KELZEBMagnetType_Segment)) {
    KELZEBGeoCopilot2MagnetImp* circle = of(KELZEBMagnetType_Circle);
    KELZEBGeoCopilot2MagnetImp* segment = of(KELZEBMagnetType_Segment);
    double low = 0.0, high = 0.0, onLine[2], onCircle[2];
    // The circle magnet may be an arc, so crossings outside its parameter range do not count.
    circle->_Circle.GetParamRange(low, high);
    const int count = circle->_Circle.Intersect(KELMathLine(segment->_P1, segment->_P2), 0.0, 1.0, low, high, iTol,
                                                onLine, onCircle);
    for (int i = 0; i < count; ++i) NewPoint(circle->_Circle.EvalPoint(onCircle[i]), found);
  } else if (either(KELZEBMagnetType_Circle, KELZEBMagnetType_Point)) {
    KELZEBGeoCopilot2MagnetImp* circle = of(KELZEBMagnetType_Circle);
    KELZEBGeoCopilot2MagnetImp* point = of(KELZEBMagnetType_Point);
    double low = 0.0, high = 0.0;
    circle->_Circle.GetParamRange(low, high);
    // The magnet takes the given point itself, not its projection on the circle, so the position
    // is not shifted by the tolerance.
    if (circle->_Circle.DistanceTo(point->_Point, low, high) < _TolConfusion) NewPoint(point->_Point, found);
  } else if (either(KELZEBMagnetType_Circle, KELZEBMagnetType_Face)) {
    KELZEBGeoCopilot2MagnetImp* face = of(KELZEBMagnetType_Face);
    // The plane version makes a quick distance test and then uses the face version for the
    // crossings themselves.
    if (IsPlaneMagnet(face)) IntersectionPlaneCircle(_Owner, face, of(KELZEBMagnetType_Circle), found);
    else IntersectionFaceCircle(_Owner, face, of(KELZEBMagnetType_Circle), found);
  } else if (either(KELZEBMagnetType_Circle, KELZEBMagnetType_Edge)) {
    IntersectionEdgeCircle(_Owner, of(KELZEBMagnetType_Edge), of(KELZEBMagnetType_Circle), found);
  } else if (either(KELZEBMagnetType_Segment, KELZEBMagnetType_Face)) {
    KELZEBGeoCopilot2MagnetImp* face = of(KELZEBMagnetType_Face);
    if (IsPlaneMagnet(face)) IntersectionPlaneSegment(_Owner, face, of(KELZEBMagnetType_Segment), found);
    else IntersectionFaceSegment(_Owner, face, of(KELZEBMagnetType_Segment), found);
  } else if (either(KELZEBMagnetType_Segment, KELZEBMagnetType_Edge)) {
    IntersectionEdgeSegment(_Owner, of(KELZEBMagnetType_Edge), of(KELZEBMagnetType_Segment), found);
  } else if (either(KELZEBMagnetType_Edge, KELZEBMagnetType_Face)) {
    KELZEBGeoCopilot2MagnetImp* face = of(KELZEBMagnetType_Face);
    // An edge and a face that is not a plane magnet give nothing in this method.
    if (IsPlaneMagnet(face)) IntersectionPlaneEdge(_Owner, face, of(KELZEBMagnetType_Edge), found);
  } else if (either(KELZEBMagnetType_Edge, KELZEBMagnetType_Point)) {
    IntersectionPointEdge(_Owner, of(KELZEBMagnetType_Point), of(KELZEBMagnetType_Edge), found);
  } else if (either(KELZEBMagnetType_Point, KELZEBMagnetType_Face)) {
    IntersectionPointFace(_Owner, of(KELZEBMagnetType_Point), of(KELZEBMagnetType_Face), found);
  } else if (is(KELZEBMagnetType_Face, KELZEBMagnetType_Face)) {
    // Exactly one of the two must be a plane magnet, and it is passed first. Two planes, or two
    // other faces, leave the list empty.
    const bool thisPlane = IsPlaneMagnet(this), otherPlane = IsPlaneMagnet(iOther);
    if (thisPlane && !otherPlane) IntersectionPlaneFace(_Owner, this, iOther, found);
    else if (otherPlane && !thisPlane) IntersectionPlaneFace(_Owner, iOther, this, found);
  }

  for (int k = 1; k <= found.Size(); ++k) {
    auto* magnet = static_cast<KELZEBGeoCopilot2MagnetImp*>(found[k]);
    if (!magnet) continue;
    // Each find gets its own copies of the snaps of both sources. Copies are needed because one
    // pair may yield several magnets, and the sources keep theirs.
    for (const KELZEBGeoCopilot2MagnetImp* source : {static_cast<const KELZEBGeoCopilot2MagnetImp*>(this),
                                                     static_cast<const KELZEBGeoCopilot2MagnetImp*>(iOther)})
      for (int i = 1; i <= source->_Snaps.Size(); ++i)
        if (auto* snap = static_cast<KELZEBGeoCopilot2SnapImp*>(source->_Snaps[i]))
          magnet->AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(*snap));
    ioResult.Append(magnet);
  }
  // The magnets now belong to the caller's list. Without this the guard would release them on
  // return, and the caller would hold dead pointers.
  found.RemoveAll(KELCollec::KeepAllocation);
  return ioResult.Size() > 0 ? 1 : 0;
}

// ---- pairwise ----

void KELZEBGeoCopilot2MagnetImp::IntersectionEdgeSegmentUV(KELZEBGeoCopilot2Ext*, KELZEBGeoCopilot2MagnetImp*,
                                                           KELZEBGeoCopilot2MagnetImp*, Result&) {}

// A circle whose centre lies farther from the plane than its radius cannot reach it, which saves
// the modeller operator. With radius 5 and a centre 8 away the list stays empty; at 3 away the
// work goes on in IntersectionFaceCircle.
void KELZEBGeoCopilot2MagnetImp::IntersectionPlaneCircle(KELZEBGeoCopilot2Ext* iOwner,
                                                         KELZEBGeoCopilot2MagnetImp* iPlane,
                                                         KELZEBGeoCopilot2MagnetImp* iCircle, Result& ioResult) {
  if (!iOwner || !iPlane || !iCircle) return;
  // Emptied even when nothing is found later, so a caller never reads results left from an earlier
  // pair.
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  KELMathPlane plane;
  if (!GetPlaneOf(iPlane, plane)) return;
  // Only a face can hold the crossings: a bare plane gets nothing there.
  if (plane.DistanceTo(iCircle->_Circle.GetCenter()) <= iCircle->_Circle.GetRadius() + _TolConfusion)
    IntersectionFaceCircle(iOwner, iPlane, iCircle, ioResult);
}

// Runs the modeller's curve and surface intersection on a temporary circle, then keeps the
// crossings that lie on the trimmed face. Any step that cannot be done returns with an empty list.
void KELZEBGeoCopilot2MagnetImp::IntersectionFaceCircle(KELZEBGeoCopilot2Ext* iOwner,
                                                        KELZEBGeoCopilot2MagnetImp* iFace,
                                                        KELZEBGeoCopilot2MagnetImp* iCircle, Result& ioResult) {
  if (!iOwner || !iFace || !iCircle) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  KELCell* cell = iFace->_Face ? iFace->_Face->GetPYLCell() : nullptr;
  if (!cell || cell->GetDimension() != 2) return;
  auto* face = static_cast<KELFace*>(cell);
  auto* surface = dynamic_cast<KELSurface*>(face->GetSurface());
  KELSurLimits limits;
  // These limits bound the face in u and v as a plain rectangle; holes and the real outline need
  // the test further down.
  if (!surface || !face->GetParamLimits(limits)) return;
  KELZEBGeoContainer* container = iOwner->GetZEBGeoContainer();
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  if (!factory) return;
  const KELMathCircle& c = iCircle->_Circle;
  KELMathVector u, v;
  c.GetDirections(u, v);
  double low = 0.0, high = 0.0;
  c.GetParamRange(low, high);
  KELCircleScratch scratch(factory);
  // The operator needs a modeller curve, so the mathematical circle is rebuilt in the factory over
  // the same range. The third axis u ^ v is the normal of the circle's plane.
  scratch.Circle = factory->CreateCircle(KELMathAxis(c.GetCenter(), u, v, u ^ v), c.GetRadius(), low, high);
  // From here on any return is enough: scratch removes whatever has been created so far.
  if (!scratch.Circle || KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return;
  scratch.Intersection =
      KELCreateIntersection(factory, scratch.Configuration, scratch.Circle, surface, KELModellerSkill);
  KELCircle* circle = scratch.Circle;
  KELIntersection* intersection = scratch.Intersection;
  if (!intersection) return;
  // Limits and tolerance must be set before Run, which works with them.
  intersection->SetLimits(KELCrvLimits(low, high, circle), limits);
  intersection->SetTolerance(_TolConfusion);
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) || intersection->Run() != 0) return;
  // A circle lying on the surface has no separate crossings, so the whole circle becomes the one
  // magnet.
  if (intersection->IsLyingOn()) return NewCircle(c, ioResult);
  for (int i = 1; i <= intersection->GetNumberOfPoints(); ++i) {
    KELCrvParam onCircle;
    KELSurParam onSurface;
    if (!intersection->GetPointParams(i, onCircle, onSurface)) continue;
    // Crossings in a hole or outside the trimmed boundary are off the face.
    const int where = iOwner->LocateOnFace(onSurface.GetU(), onSurface.GetV(), iFace->_Face);
    // A crossing on the boundary counts as on the face, so a circle that just touches the outline
    // still gives a point.
    if (where != KELPointInsideFace && where != KELPointOnFaceBoundary) continue;
    // The point is taken from the circle, so it lies exactly on that magnet and within tolerance
    // of the surface.
    NewPoint(circle->EvalPoint(onCircle.GetParam()), ioResult);
  }
}

// Same course as IntersectionFaceCircle, with the edge's curve in place of the surface. No test
// for position follows, because the limits on the curve already confine the crossings to the edge.
void KELZEBGeoCopilot2MagnetImp::IntersectionEdgeCircle(KELZEBGeoCopilot2Ext* iOwner,
                                                        KELZEBGeoCopilot2MagnetImp* iEdge,
                                                        KELZEBGeoCopilot2MagnetImp* iCircle, Result& ioResult) {
  if (!iOwner || !iEdge || !iCircle) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  KELCell* cell = iEdge->_Edge ? iEdge->_Edge->GetPYLCell() : nullptr;
  if (!cell || cell->GetDimension() != 1) return;
  auto* edge = static_cast<KELEdge*>(cell);
  auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
  if (!curve) return;
  KELZEBGeoContainer* container = iOwner->GetZEBGeoContainer();
  KELGeoFactory* factory = container ? container->GetImplicitGeoFactory() : nullptr;
  if (!factory) return;
  const KELMathCircle& c = iCircle->_Circle;
  KELMathVector u, v;
  c.GetDirections(u, v);
  double low = 0.0, high = 0.0;
  c.GetParamRange(low, high);
  KELCircleScratch scratch(factory);
  scratch.Circle = factory->CreateCircle(KELMathAxis(c.GetCenter(), u, v, u ^ v), c.GetRadius(), low, high);
  if (!scratch.Circle || KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return;
  scratch.Intersection =
      KELCreateIntersection(factory, scratch.Configuration, scratch.Circle, curve, KELModellerSkill);
  KELCircle* circle = scratch.Circle;
  KELIntersection* intersection = scratch.Intersection;
  if (!intersection) return;
  // An edge may run against its curve, with the start parameter above the end. Sorting turns 5 to
  // 2 into the range 2 to 5 that the limits need.
  const double edgeLow = std::min(edge->GetStartParam(), edge->GetEndParam());
  const double edgeHigh = std::max(edge->GetStartParam(), edge->GetEndParam());
  intersection->SetLimits(KELCrvLimits(low, high, circle), KELCrvLimits(edgeLow, edgeHigh, curve));
  intersection->SetTolerance(_TolConfusion);
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) || intersection->Run() != 0) return;
  // When the circle lies on the curve, the circle magnet's own geometry is handed on as it is and
  // no points are added.
  if (intersection->IsLyingOn()) return NewCircle(c, ioResult);
  for (int i = 1; i <= intersection->GetNumberOfPoints(); ++i) {
    KELCrvParam onCircle, onCurve;
    if (intersection->GetPointParams(i, onCircle, onCurve)) NewPoint(circle->EvalPoint(onCircle.GetParam()), ioResult);
  }
}

// Tries the cheapest description of the edge first: a straight line, then a circle, and the
// modeller's curve for the rest. The first two return on their own, so the last part sees just the
// other curves.
void KELZEBGeoCopilot2MagnetImp::IntersectionEdgeSegment(KELZEBGeoCopilot2Ext* iOwner,
                                                         KELZEBGeoCopilot2MagnetImp* iEdge,
                                                         KELZEBGeoCopilot2MagnetImp* iSegment, Result& ioResult) {
  if (!iOwner || !iEdge || !iSegment) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  if (!iEdge->_Edge) return;
  const KELMathLine segment(iSegment->_P1, iSegment->_P2);
  KELMathPoint a, b;
  if (KELZEBGeoIntUtilities::GetLineExtremities(iEdge->_Edge, a, b)) {
    const KELMathLine line(a, b);
    double t = 0.0, s = 0.0;
    if (segment.Intersect(line, 0.0, 1.0, 0.0, 1.0, _TolConfusion, t, s) == 1)
      return NewPoint(segment.EvalPoint(t), ioResult);
    double onSegment = 0.0, onLine = 0.0;
    KELMathLineDistanceDiagnostic diagnostic = KELMathLineDistanceNone;
    // With no single crossing the two may still overlap. The distance and its diagnostic tell an
    // overlap from segments that miss each other.
    const double distance = segment.DistanceTo(line, onSegment, onLine, diagnostic, iOwner->GetToleranceObject());
    if (!(diagnostic == KELMathLineDistanceConfused ||
          (diagnostic == KELMathLineDistanceNone && distance < _TolConfusion)))
      return;
    double tA = 0.0, tB = 0.0;
    // Both ends of the edge are expressed as parameters of the segment, where 0 is _P1 and 1 is
    // _P2. If either end has none, no overlap is reported.
    if (!segment.GetParam(a, tA, _TolConfusion) || !segment.GetParam(b, tB, _TolConfusion)) return;
    const double length = iSegment->_P1.DistanceTo(iSegment->_P2);
    // Turns the length tolerance into a parameter margin. With a tolerance of 0.001 and a length
    // of 10, m is 0.0001; for a segment of almost no length the division is avoided.
    const double m = length > _EpsgForLength ? _TolConfusion / length : _TolConfusion;
    // The edge may run against the segment, and the test below relies on tA being the lower value.
    if (tA > tB) std::swap(tA, tB);
    // The overlap is the part of tA to tB inside 0 to 1, and it must be longer than the margin.
    // With tA = 0.4 and tB = 1.6 the piece runs from 0.4 to 1; with tA = 1 it would be a mere
    // touch and is left out.
    if (tB > m && 1.0 - m > tA && std::min(1.0, tB) - std::max(0.0, tA) > m)
      NewSegment(segment.EvalPoint(std::max(0.0, tA)), segment.EvalPoint(std::min(1.0, tB)), false, ioResult);
    return;
  }
  KELMathCircle circle;
  double range[2] = {0.0, 0.0};
  if (KELZEBGeoIntUtilities::GetMathCircle(iEdge->_Edge, circle, range)) {
    double onLine[2], onCircle[2];
    // range holds the edge's part of the circle, so crossings on the rest of the circle are not
    // returned.
    const int count = circle.Intersect(segment, 0.0, 1.0, range[0], range[1], _TolConfusion, onLine, onCircle);
    for (int i = 0; i < count; ++i) NewPoint(segment.EvalPoint(onLine[i]), ioResult);
    return;
  }
  KELCell* cell = iEdge->_Edge->GetPYLCell();
  if (!cell || cell->GetDimension() != 1) return;
  auto* edge = static_cast<KELEdge*>(cell);
  auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
  if (!curve) return;
  const double low = std::min(edge->GetStartParam(), edge->GetEndParam());
  const double high = std::max(edge->GetStartParam(), edge->GetEndParam());
  KELListValKELMathPoint points;
  // The points come back in space, already confined to the curve's limits and the segment's ends
  // passed in.
  if (iOwner->IntersectSegmentWithCurves(curve, KELCrvLimits(low, high, curve), iSegment->_P1, iSegment->_P2,
                                         points) == 1)
    for (int i = 1; i <= points.Size(); ++i) NewPoint(points[i], ioResult);
}

// A planar face is solved with its plane, any other face through its surface. In both cases an
// answer of 1 leads to points and 2 to pieces of the segment that lie on the face.
void KELZEBGeoCopilot2MagnetImp::IntersectionFaceSegment(KELZEBGeoCopilot2Ext* iOwner,
                                                         KELZEBGeoCopilot2MagnetImp* iFace,
                                                         KELZEBGeoCopilot2MagnetImp* iSegment, Result& ioResult) {
  if (!iOwner || !iFace || !iSegment) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  if (!iFace->_Face) return;
  KELMathPlane plane;
  KELListValKELMathPoint pieces;
  if (KELZEBGeoIntUtilities::GetMathPlane(iFace->_Face, plane, nullptr)) {
    KELMathPoint crossing;
    const int answer = iOwner->IntersectSegmentWithPlane(iSegment->_P1, iSegment->_P2, plane, crossing);
    if (answer == 1) {
      // The plane has no borders, so a crossing counts only when the face itself accepts it.
      if (iOwner->ProjectPointOnFace(crossing, iFace->_Face, nullptr, true)) NewPoint(crossing, ioResult);
    } else if (answer == 2) {
      iOwner->IntersectSegmentWithFace(iSegment->_P1, iSegment->_P2, iFace->_Face, pieces);
      // Pieces are stored as pairs of ends: four points make the segments 1-2 and 3-4. A last
      // point without a partner is passed over.
      for (int i = 1; i + 1 <= pieces.Size(); i += 2) NewSegment(pieces[i], pieces[i + 1], false, ioResult);
    }
    return;
  }
  KELListValKELMathPoint points;
  std::vector<double> params;
  const int answer = iOwner->IntersectCurveWithFace(iFace->_Face, iSegment->_P1, iSegment->_P2, points, params);
  if (answer == 1) {
    for (int i = 1; i <= points.Size(); ++i) {
      // params holds u and v for each point in turn, while points counts from 1. Point 3 therefore
      // reads params[4] and params[5], and the size is checked before both are read.
      const size_t k = static_cast<size_t>(2 * (i - 1));
      if (k + 1 < params.size() && iOwner->IsSurfacePointOnFace(params[k], params[k + 1], iFace->_Face))
        NewPoint(points[i], ioResult);
    }
  } else if (answer == 2) {
    for (int i = 1; i + 1 <= points.Size(); i += 2) {
      // The list is reused for each stretch; pieces left from the one before would otherwise be
      // added twice.
      pieces.RemoveAll();
      iOwner->IntersectSegmentWithFace(points[i], points[i + 1], iFace->_Face, pieces);
      for (int j = 1; j + 1 <= pieces.Size(); j += 2) NewSegment(pieces[j], pieces[j + 1], false, ioResult);
    }
  }
}

// A straight edge gives at most one point and nothing when it lies in the plane. For a circular
// edge the two planes are cut first, and the resulting line is then met with the circle. Other
// curves give nothing.
void KELZEBGeoCopilot2MagnetImp::IntersectionPlaneEdge(KELZEBGeoCopilot2Ext* iOwner,
                                                       KELZEBGeoCopilot2MagnetImp* iPlane,
                                                       KELZEBGeoCopilot2MagnetImp* iEdge, Result& ioResult) {
  if (!iOwner || !iPlane || !iEdge) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  KELMathPlane plane;
  if (!iEdge->_Edge || !GetPlaneOf(iPlane, plane)) return;
  KELMathPoint a, b;
  if (KELZEBGeoIntUtilities::GetLineExtremities(iEdge->_Edge, a, b)) {
    KELMathPoint crossing;
    if (iOwner->IntersectSegmentWithPlane(a, b, plane, crossing) == 1) NewPoint(crossing, ioResult);
    return;
  }
  KELMathCircle circle;
  double range[2] = {0.0, 0.0};
  if (!KELZEBGeoIntUtilities::GetMathCircle(iEdge->_Edge, circle, range)) return;
  KELMathLine line;
  // Parallel or equal planes have no single line in common, so there is nothing to cut the circle
  // with.
  if (circle.GetPlane().Intersect(plane, line, iOwner->GetToleranceObject()) != KELMathPlaneOneIntersection) return;
  double onLine[2], onCircle[2];
  // The line is a full one, so it gets no limits; the circle is held to the edge's range.
  const int count =
      circle.Intersect(line, -KELMathInfinite, KELMathInfinite, range[0], range[1], _TolConfusion, onLine, onCircle);
  for (int i = 0; i < count; ++i) {
    const KELMathPoint point = line.EvalPoint(onLine[i]);
    if (iOwner->IsPointInDomain(point)) NewPoint(point, ioResult);
  }
}

// The plane cuts the face in straight pieces, returned as pairs of ends. A hole across the cut can
// split it, which is why there may be several segments.
void KELZEBGeoCopilot2MagnetImp::IntersectionPlaneFace(KELZEBGeoCopilot2Ext* iOwner,
                                                       KELZEBGeoCopilot2MagnetImp* iPlane,
                                                       KELZEBGeoCopilot2MagnetImp* iFace, Result& ioResult) {
  if (!iOwner || !iPlane || !iFace) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  KELMathPlane plane;
  if (!iFace->_Face || !GetPlaneOf(iPlane, plane)) return;
  KELListValKELMathPoint pieces;
  iOwner->IntersectPlaneWithFace(plane, iFace->_Face, pieces);
  for (int i = 1; i + 1 <= pieces.Size(); i += 2) NewSegment(pieces[i], pieces[i + 1], false, ioResult);
}

// The segment is cut with the unbounded plane, even if that plane was taken from a face; its
// outline is not consulted here.
void KELZEBGeoCopilot2MagnetImp::IntersectionPlaneSegment(KELZEBGeoCopilot2Ext* iOwner,
                                                          KELZEBGeoCopilot2MagnetImp* iPlane,
                                                          KELZEBGeoCopilot2MagnetImp* iSegment, Result& ioResult) {
  if (!iOwner || !iPlane || !iSegment) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  KELMathPlane plane;
  if (!GetPlaneOf(iPlane, plane)) return;
  KELMathPoint crossing;
  const int answer = iOwner->IntersectSegmentWithPlane(iSegment->_P1, iSegment->_P2, plane, crossing);
  if (answer == 1) NewPoint(crossing, ioResult);
  else if (answer == 2) NewSegment(iSegment->_P1, iSegment->_P2, true, ioResult);
}

// The point must lie within tolerance of the inside of a straight or circular edge. Points at the
// ends are refused, and an edge of any other shape gives nothing.
void KELZEBGeoCopilot2MagnetImp::IntersectionPointEdge(KELZEBGeoCopilot2Ext* iOwner,
                                                       KELZEBGeoCopilot2MagnetImp* iPoint,
                                                       KELZEBGeoCopilot2MagnetImp* iEdge, Result& ioResult) {
  if (!iOwner || !iPoint || !iEdge) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  if (!iEdge->_Edge) return;
  const KELMathPoint& p = iPoint->_Point;
  KELMathPoint a, b;
  if (KELZEBGeoIntUtilities::GetLineExtremities(iEdge->_Edge, a, b)) {
    const double length = a.DistanceTo(b);
    // Margin in the line's parameter that stands for the length tolerance. On an edge 100 long
    // with a tolerance of 0.001, m is 0.00001, so a point at t = 0 is taken as the end and left
    // out.
    const double m = length > _EpsgForLength ? _TolConfusion / length : _TolConfusion;
    const KELMathLine line(a, b);
    double t = 0.0;
    line.Project(p, &t);
    // The projection alone is not enough, because a point far off the line also has a t; the
    // distance check makes sure that the point is really on it.
    if (m < t && t <= 1.0 - m && line.EvalPoint(t).DistanceTo(p) < _TolConfusion) NewPoint(p, ioResult);
    return;
  }
  KELMathCircle circle;
  double range[2] = {0.0, 0.0};
  if (!KELZEBGeoIntUtilities::GetMathCircle(iEdge->_Edge, circle, range)) return;
  double t = 0.0;
  // When the point cannot be projected on the circle, t is not used and no magnet is made.
  if (!circle.Project(p, t)) return;
  if (range[0] + _TolConfusion < t && t < range[1] - _TolConfusion && circle.EvalPoint(t).DistanceTo(p) < _TolConfusion)
    NewPoint(p, ioResult);
}

// Works for planar faces with a model face behind them; a bare plane or a curved face gives
// nothing.
void KELZEBGeoCopilot2MagnetImp::IntersectionPointFace(KELZEBGeoCopilot2Ext* iOwner,
                                                       KELZEBGeoCopilot2MagnetImp* iPoint,
                                                       KELZEBGeoCopilot2MagnetImp* iFace, Result& ioResult) {
  if (!iOwner || !iPoint || !iFace) return;
  ioResult.RemoveAll(KELCollec::KeepAllocation);
  KELMathPlane plane;
  if (!iFace->_Face || !KELZEBGeoIntUtilities::GetMathPlane(iFace->_Face, plane, nullptr)) return;
  const KELMathPoint& p = iPoint->_Point;
  // The distance to the plane is tested first, and the face is asked just for points that are
  // already in its plane. The magnet takes the point itself, not the projection.
  if (plane.DistanceTo(p) < _TolConfusion && iOwner->ProjectPointOnFace(p, iFace->_Face, nullptr, true))
    NewPoint(p, ioResult);
}
