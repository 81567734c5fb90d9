// The geometric services of the snapping assistant: magnets along alignment
// directions and edges, lines of the UV face, tangent points, and the
// crossings of segments, planes, curves and faces that its builders and
// magnets ask. Temporary modeller objects live in the container's implicit
// factory for one call and go on every path.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KELCopilotCircleTangentSystem.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELIntersection.h"
#include "KELIntersection2D.h"
#include "KELDistanceMinPointSurface.h"
#include "KELLine.h"
#include "KELMathCircle.h"
#include "KELMathLine2D.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELPointFacePosition.h"
#include "KELProjection.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurface.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr int KELModellerSkill = 1;

// What one service makes in the modeller: freed when the service ends,
// whichever way it ends.
class KELServiceScratch {
 public:
  KELServiceScratch() : _Configuration(new KELSoftwareConfiguration()) {}
  // Operators go before the objects, since they were built on points and lines kept here; each
  // list is emptied newest first. The configuration outlives both because the operators were
  // created with it.
  ~KELServiceScratch() {
    for (auto it = _Operators.rbegin(); it != _Operators.rend(); ++it) (*it)->Remove();
    // Each object is removed by its own factory rather than by one shared factory: projection
    // results are made in the surface's factory, while points and lines come from the implicit
    // one.
    for (auto it = _Objects.rbegin(); it != _Objects.rend(); ++it) (*it)->GetFactory()->Remove(*it, 1);
    _Configuration->Release();
  }
  // A copy would hold the same pointers, and the second destructor would remove them again.
  KELServiceScratch(const KELServiceScratch&) = delete;
  KELServiceScratch& operator=(const KELServiceScratch&) = delete;

  KELSoftwareConfiguration* Configuration() const { return _Configuration; }
  template <class Object>
  Object* Keep(Object* iObject) {
    // A null object passes through unrecorded, so callers can wrap a creation call directly and
    // test the result once.
    if (iObject) _Objects.push_back(iObject);
    return iObject;
  }
  // Makes an operator through the failure seam (null when it refuses) and
  // keeps it.
  template <class Make>
  auto MakeOperator(Make iMake) -> decltype(iMake()) {
    // A refusal looks to the caller like a failed creation, so one null test covers both. What is
    // returned still belongs to the scratch and must not be removed by the caller.
    if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
    auto* made = iMake();
    if (made) _Operators.push_back(made);
    return made;
  }

 private:
  KELSoftwareConfiguration* _Configuration;
  std::vector<KELIPYLObject*> _Objects;        // removed newest first
  std::vector<KELGeometricOperator*> _Operators;
};

// Runs an operator through the failure seam: true when it succeeded.
bool KELRunOperator(KELGeometricOperator* iOperator) {
  // The seam is asked first, so an operator it refuses is not run at all. A zero from Run means
  // success.
  return !KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator) && iOperator->Run() == 0;
}

KELMathPoint Middle(const KELMathPoint& iA, const KELMathPoint& iB) {
  return KELMathPoint(0.5 * (iA.GetX() + iB.GetX()), 0.5 * (iA.GetY() + iB.GetY()), 0.5 * (iA.GetZ() + iB.GetZ()));
}

bool VertexPoint(const KELVertex* iVertex, KELMathPoint& oPoint) {
  // Without a vertex the output point keeps its former value, so it may be read only after a true
  // answer.
  if (!iVertex) return false;
  KELZEBGeoIntUtilities::GetMathPoint(const_cast<KELVertex*>(iVertex), oPoint);
  return true;
}

// Calls a visitor on every edge bounding the face, loop by loop.
template <class Visit>
void ForEachBoundaryEdge(KELFace* iFace, Visit iVisit) {
  // Loops and cells count from 1. The dimension test must precede the cast, because the static
  // cast to an edge checks nothing itself.
  for (int l = 1; l <= iFace->GetNbLoops(); ++l) {
    KELDomain* loop = iFace->GetLoop(l);
    if (!loop) continue;
    for (int k = 1; k <= loop->GetNbCells(); ++k) {
      KELCell* cell = loop->GetCell(k);
      if (cell && cell->GetDimension() == 1) iVisit(static_cast<KELEdge*>(cell));
    }
  }
}

// The parameters completed with both ends and sorted.
void CompleteAndSort(std::vector<double>& ioParams) {
  // With 0 and 1 added, neighbouring parameters cover the whole segment, even when nothing crosses
  // it. Crossings at 0.7 and 0.2 become 0, 0.2, 0.7, 1, which makes three pieces. Duplicates stay
  // in, and the callers skip the empty pieces they cause.
  ioParams.push_back(0.0);
  ioParams.push_back(1.0);
  std::sort(ioParams.begin(), ioParams.end());
}
}  // namespace

// ---- access ----

KELGeoFactory* KELZEBGeoCopilot2Ext::GetServiceFactory() const {
  // Null when there is no container; the services test this before they make anything and then
  // answer as for no result.
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  return container ? container->GetImplicitGeoFactory() : nullptr;
}

// Succeeds for a cell of dimension 2 whose surface has the expected interface. The face may
// already be set when the surface cast fails, so neither output counts after a false answer.
bool KELZEBGeoCopilot2Ext::GetFaceSurface(KELZEBGeometry* iFace, KELFace*& oFace, KELSurface*& oSurface) {
  KELCell* cell = iFace ? iFace->GetPYLCell() : nullptr;
  if (!cell || cell->GetDimension() != 2) return false;
  oFace = static_cast<KELFace*>(cell);
  oSurface = dynamic_cast<KELSurface*>(oFace->GetSurface());
  return oSurface != nullptr;
}

// ---- segments and planes ----

int KELZEBGeoCopilot2Ext::IntersectSegmentWithPlane(const KELMathPoint& iA, const KELMathPoint& iB,
                                                    const KELMathPlane& iPlane, KELMathPoint& oPoint) const {
  // The line runs from parameter 0 at the first point to 1 at the second, which is what the range
  // test below relies on.
  const KELMathLine line(iA, iB);
  double w = 0.0, u = 0.0, v = 0.0;
  const int answer = iPlane.Intersect(line, w, u, v, _TolConfusion);
  // A segment lying in the plane answers 2 and leaves the point unset; 1 means a single crossing,
  // 0 none. Callers use the 2 to keep a whole line instead of a point.
  if (answer == KELMathPlaneConfused) return 2;
  if (answer != KELMathPlaneOneIntersection) return 0;
  const double length = iA.DistanceTo(iB);
  // Along the segment the tolerance is relative to its length.
  const double tolerance = length > _Resolution ? _TolConfusion / length : _TolConfusion;
  // With a tolerance of 0.001 and a length of 10, w may overshoot by 0.0001: 1.00005 passes,
  // 1.0002 does not. Written as a negated test, it also refuses a w that is not a number.
  if (!(w > -tolerance && w < 1.0 + tolerance)) return 0;
  // The parameter is not clamped, so the point can lie past an end by up to the tolerance.
  oPoint = line.EvalPoint(w);
  return 1;
}

// Appends the parameters at which the segment meets the face's edges, unsorted and possibly
// repeated, as when it passes through a corner shared by two edges. Straight and circular edges
// are solved directly; the rest go through the modeller afterwards.
void KELZEBGeoCopilot2Ext::GetSegmentBoundaryCrossings(const KELMathPoint& iA, const KELMathPoint& iB,
                                                       KELZEBGeometry* iFace, std::vector<double>& oParams) {
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  if (!GetFaceSurface(iFace, face, surface)) return;
  const KELMathLine segment(iA, iB);
  std::vector<KELEdge*> others;
  ForEachBoundaryEdge(face, [&](KELEdge* iEdge) {
    KELMathPoint start, end;
    if (KELZEBGeoIntUtilities::IsLinearEdge(iEdge) && VertexPoint(iEdge->GetStartVertex(), start) &&
        VertexPoint(iEdge->GetEndVertex(), end)) {
      double t = 0.0, s = 0.0;
      if (segment.Intersect(KELMathLine(start, end), 0.0, 1.0, 0.0, 1.0, _TolConfusion, t, s) == 1)
        oParams.push_back(t);
      return;
    }
    KELMathCircle circle;
    double range[2] = {0.0, 0.0};
    if (KELZEBGeoIntUtilities::GetMathCircle(iEdge, circle, range)) {
      double onLine[2], onCircle[2];
      // A line meets a circle at most twice, hence the arrays of two. The range limits the hits to
      // the arc that the edge covers.
      const int count = circle.Intersect(segment, 0.0, 1.0, range[0], range[1], _TolConfusion, onLine, onCircle);
      for (int i = 0; i < count; ++i) oParams.push_back(onLine[i]);
      return;
    }
    others.push_back(iEdge);
  });
  if (others.empty()) return;
  KELListValKELMathPoint points;
  for (KELEdge* edge : others) {
    auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
    if (!curve) continue;
    // The start parameter of an edge can be the larger one, while the limits need low before high.
    const double low = std::min(edge->GetStartParam(), edge->GetEndParam());
    const double high = std::max(edge->GetStartParam(), edge->GetEndParam());
    // The intersection call appends to the list, so without this the points of the previous edge
    // would be taken again.
    points.RemoveAll();
    // An overlap, answer 2, brings no points and is skipped like a miss.
    if (IntersectSegmentWithCurves(curve, KELCrvLimits(low, high, curve), iA, iB, points) != 1) continue;
    for (int i = 1; i <= points.Size(); ++i) {
      double t = 0.0;
      // The helper measures along a line of its own, centred on the middle of the segment.
      // Projecting the point back gives the parameter on the 0 to 1 scale that the other branches
      // use.
      segment.Project(points[i], &t);
      oParams.push_back(t);
    }
  }
}

// Cuts the segment at its boundary crossings and keeps the pieces whose middle is inside the face.
// One test decides a whole piece, because the segment can enter or leave the face only at a
// crossing. The result is a list of point pairs, start then end.
void KELZEBGeoCopilot2Ext::IntersectSegmentWithFace(const KELMathPoint& iA, const KELMathPoint& iB,
                                                    KELZEBGeometry* iFace, KELListValKELMathPoint& oPoints) {
  if ((iB - iA).GetSquareNorm() < _TolConfusion2) return;
  std::vector<double> params;
  GetSegmentBoundaryCrossings(iA, iB, iFace, params);
  CompleteAndSort(params);
  const KELMathLine segment(iA, iB);
  for (size_t i = 0; i + 1 < params.size(); ++i) {
    const KELMathPoint p = segment.EvalPoint(params[i]);
    const KELMathPoint q = segment.EvalPoint(params[i + 1]);
    // Repeated parameters, or a crossing at an end of the segment, give pieces with no length;
    // they have no useful middle to test.
    if ((q - p).GetSquareNorm() < _TolConfusion2) continue;
    // The boundary is not accepted, so a piece whose middle falls on an edge of the face is
    // dropped.
    if (!ProjectPointOnFace(Middle(p, q), iFace, nullptr, false)) continue;
    // Neighbouring pieces are not joined: if the segment touches the boundary at 0.5 and stays
    // inside, the point at 0.5 appears twice, ending one pair and starting the next.
    oPoints.Append(p);
    oPoints.Append(q);
  }
}

// The answer describes the two planes, not the trimmed face: it can report one intersection while
// no point was appended, because the common line misses the domain or the face. A face without a
// plane answers 0.
int KELZEBGeoCopilot2Ext::IntersectPlaneWithFace(const KELMathPlane& iPlane, KELZEBGeometry* iFace,
                                                 KELListValKELMathPoint& oPoints) {
  KELMathPlane facePlane;
  if (!iFace || !KELZEBGeoIntUtilities::GetMathPlane(iFace, facePlane, nullptr)) return 0;
  KELMathLine line;
  const int answer = iPlane.Intersect(facePlane, line, GetToleranceObject());
  if (answer != KELMathPlaneOneIntersection) return answer;
  KELMathPoint a, b;
  // The common line has no ends; clipping it to the domain gives the finite segment that the face
  // test needs.
  if (!ClipLineByDomain(line, a, b)) return answer;
  IntersectSegmentWithFace(a, b, iFace, oPoints);
  return answer;
}

// ---- points on faces ----

bool KELZEBGeoCopilot2Ext::ProjectPointOnFace(const KELMathPoint& iPoint, KELZEBGeometry* iFace, KELSurParam* oParam,
                                              bool iBoundaryAccepted) {
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  KELGeoFactory* factory = GetServiceFactory();
  KELSurLimits limits;
  // The checks come before the scratch is opened, so a refused face costs no modeller object.
  if (!factory || !GetFaceSurface(iFace, face, surface) || !face->GetParamLimits(limits)) return false;
  KELServiceScratch scratch;
  KELPoint* point = scratch.Keep(factory->CreatePoint(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()));
  if (!point) return false;
  KELDistanceMinPointSurface* distance = scratch.MakeOperator([&] { return KELCreateDistanceMin(factory, scratch.Configuration(), point, surface, KELModellerSkill); });
  if (!distance) return false;
  // The limits are a box in u and v, which may reach beyond the face's loops. That is why a second
  // operator places the parameter against the face itself.
  distance->SetLimits(limits);
  KELSurParam param;
  // The point must already lie on the surface within the tolerance; a distant point is refused,
  // not moved onto it. The negated comparison also refuses a distance that is not a number.
  if (!KELRunOperator(distance) || !(distance->GetDistance() >= 0.0) || distance->GetDistance() >= _TolConfusion ||
      !distance->GetParam(param))
    return false;
  KELPointFacePosition* position = scratch.MakeOperator([&] { return KELCreatePointFacePosition(factory, scratch.Configuration(), face, param, _TolConfusion); });
  if (!position || !KELRunOperator(position)) return false;
  const int where = position->GetPosition();
  // Inside is accepted in both modes, the boundary only on request. Segment clipping refuses it,
  // while alignment on the UV face accepts a starting point on an edge.
  if (where != KELPointInsideFace && !(iBoundaryAccepted && where == KELPointOnFaceBoundary)) return false;
  // Written on success alone, and optional: callers that need just the yes or no pass null.
  if (oParam) *oParam = param;
  return true;
}

// Places a surface parameter against the face without a distance test, as the point is on the
// surface by construction. A failure answers -1, apart from the operator's own position codes.
int KELZEBGeoCopilot2Ext::LocateOnFace(double iU, double iV, KELZEBGeometry* iFace) {
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  KELGeoFactory* factory = GetServiceFactory();
  if (!factory || !GetFaceSurface(iFace, face, surface)) return -1;
  KELServiceScratch scratch;
  KELPointFacePosition* position = scratch.MakeOperator([&] { return KELCreatePointFacePosition(
      factory, scratch.Configuration(), face, KELSurParam(iU, iV, surface), _TolConfusion); });
  if (!position || !KELRunOperator(position)) return -1;
  return position->GetPosition();
}

bool KELZEBGeoCopilot2Ext::IsSurfacePointOnFace(double iU, double iV, KELZEBGeometry* iFace) {
  // A boundary point and a failed test both answer false; a caller that must tell them apart uses
  // LocateOnFace.
  return LocateOnFace(iU, iV, iFace) == KELPointInsideFace;
}

// ---- curves ----

int KELZEBGeoCopilot2Ext::IntersectCurveWithCurve(KELCurve* iFirst, const KELCrvLimits& iFirstLimits,
                                                  KELCurve* iSecond, const KELCrvLimits& iSecondLimits,
                                                  KELListValKELMathPoint& oPoints, std::vector<double>& oParams) {
  KELGeoFactory* factory = GetServiceFactory();
  if (!factory || !iFirst || !iSecond) return 0;
  KELServiceScratch scratch;
  KELIntersection* intersection = scratch.MakeOperator([&] { return KELCreateIntersection(factory, scratch.Configuration(), iFirst, iSecond, KELModellerSkill); });
  if (!intersection) return 0;
  intersection->SetLimits(iFirstLimits, iSecondLimits);
  intersection->SetTolerance(_TolConfusion);
  if (!KELRunOperator(intersection)) return 0;
  // Curves that share a stretch answer 2 and append nothing, even if the operator also has
  // isolated points.
  if (intersection->IsLyingOn() || intersection->GetNumberOfOverlaps() > 0) return 2;
  const int count = intersection->GetNumberOfPoints();
  for (int i = 1; i <= count; ++i) {
    KELCrvParam onFirst, onSecond;
    if (!intersection->GetPointParams(i, onFirst, onSecond)) continue;
    // The two curves may pass a little apart within the tolerance, so the point is taken halfway
    // between their own points and favours neither.
    oPoints.Append(Middle(iFirst->EvalPoint(onFirst.GetParam()), iSecond->EvalPoint(onSecond.GetParam())));
    // Two parameters go in for each point, first curve then second: those of the third appended
    // point stand at offsets 4 and 5 from where this call began.
    oParams.push_back(onFirst.GetParam());
    oParams.push_back(onSecond.GetParam());
  }
  return count > 0 ? 1 : 0;
}

// Turns the segment into a temporary line and hands it to IntersectCurveWithCurve, whose answers
// it passes on: 0 none, 1 points, 2 overlap. The parameters are dropped, since they refer to the
// temporary line.
int KELZEBGeoCopilot2Ext::IntersectSegmentWithCurves(KELCurve* iCurve, const KELCrvLimits& iLimits,
                                                     const KELMathPoint& iA, const KELMathPoint& iB,
                                                     KELListValKELMathPoint& oPoints) {
  KELGeoFactory* factory = GetServiceFactory();
  // A segment shorter than the tolerance has no dependable direction to normalize.
  if ((iB - iA).GetSquareNorm() < _TolConfusion2 || !factory || !iCurve) return 0;
  KELServiceScratch scratch;
  // About the middle, half the length either way.
  const double half = 0.5 * iA.DistanceTo(iB);
  KELMathVector direction = iB - iA;
  direction.Normalize();
  KELLine* line = scratch.Keep(factory->CreateLine(Middle(iA, iB), direction, -half, half));
  if (!line) return 0;
  KELListValKELMathPoint points;
  std::vector<double> params;
  // The nested call has its own scratch, so its operator is gone before the line it refers to is
  // removed here.
  const int answer = IntersectCurveWithCurve(iCurve, iLimits, line, KELCrvLimits(-half, half, line), points, params);
  if (answer == 1)
    for (int i = 1; i <= points.Size(); ++i) oPoints.Append(points[i]);
  return answer;
}

// Answer 2 appends the end points of the pieces lying on the surface and no parameters; answer 1
// appends crossings with u and v for each. The work is limited to the face's parameter box, not
// its loops, so a crossing can fall in a hole; LocateOnFace settles that from the returned
// parameters.
int KELZEBGeoCopilot2Ext::IntersectCurveWithFace(KELZEBGeometry* iFace, const KELMathPoint& iA,
                                                 const KELMathPoint& iB, KELListValKELMathPoint& oPoints,
                                                 std::vector<double>& oParams) {
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  KELGeoFactory* factory = GetServiceFactory();
  KELSurLimits limits;
  if ((iB - iA).GetSquareNorm() < _TolConfusion2 || !factory || !GetFaceSurface(iFace, face, surface) ||
      !face->GetParamLimits(limits))
    return 0;
  KELServiceScratch scratch;
  const double length = iA.DistanceTo(iB);
  KELMathVector direction = iB - iA;
  direction.Normalize();
  // The direction is a unit vector and the line starts at the first point, so a parameter on it is
  // the distance from there.
  KELLine* line = scratch.Keep(factory->CreateLine(iA, direction, 0.0, length));
  if (!line) return 0;
  const KELCrvLimits lineLimits(0.0, length, line);
  // Pieces lying on the surface first: their projection stands for them.
  // Its p-curves are made beside their surface.
  KELProjection* projection = scratch.MakeOperator([&] { return KELCreateProjection(
      surface->GetFactory(), scratch.Configuration(), line, lineLimits, surface, limits, nullptr, KELModellerSkill); });
  if (!projection) return 0;
  projection->SetTolerance(_TolConfusion);
  // A line through a point the surface cannot be projected on (a cylinder's
  // axis) does not lie on it: the crossings are asked instead.
  bool projected = false;
  try {
    projected = KELRunOperator(projection);
  } catch (const KELError&) {
    projected = false;
  }
  if (projected) {
    bool lying = false;
    for (int i = 1; i <= projection->GetNumberOfResults(); ++i) {
      KELCrvLimits onCurve;
      // Kept before the validity test, so that a rejected result is removed with the others.
      scratch.Keep(projection->GetResult(i, &onCurve));
      if (!projection->IsValid(i)) continue;
      oPoints.Append(line->EvalPoint(onCurve.GetLowValue()));
      oPoints.Append(line->EvalPoint(onCurve.GetHighValue()));
      lying = true;
    }
    // Crossings are not looked for once a piece lies on the surface, so the two kinds of result do
    // not mix in the output.
    if (lying) return 2;
  }
  KELIntersection* intersection = scratch.MakeOperator([&] { return KELCreateIntersection(factory, scratch.Configuration(), line, surface, KELModellerSkill); });
  if (!intersection) return 0;
  intersection->SetLimits(lineLimits, limits);
  intersection->SetTolerance(_TolConfusion);
  if (!KELRunOperator(intersection)) return 0;
  int found = 0;
  for (int i = 1; i <= intersection->GetNumberOfPoints(); ++i) {
    KELMathPoint point;
    KELCrvParam onLine;
    KELSurParam onSurface;
    // A crossing counts only if both its point and its parameters can be read. This keeps the
    // lists in step, with two parameters to a point.
    if (!intersection->GetPoint(i, point) || !intersection->GetPointParams(i, onLine, onSurface)) continue;
    oPoints.Append(point);
    oParams.push_back(onSurface.GetU());
    oParams.push_back(onSurface.GetV());
    ++found;
  }
  return found > 0 ? 1 : 0;
}

// ---- the UV face ----

bool KELZEBGeoCopilot2Ext::GetUVBoxRange(const KELMathLine2D& iLine, double& oW0, double& oW1) const {
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  // The range comes from the limits of the whole surface, not of the face; ClipUVLineToFace trims
  // it to the face later.
  if (!_UVFace._Set || !GetFaceSurface(_UVFace._Value, face, surface)) return false;
  const KELSurLimits& box = surface->GetLimits();
  // The corners go round the box, so each one and the next span a side, and the modulo closes the
  // last side back to the first corner.
  const KELMathPoint2D corners[4] = {{box.GetULow(), box.GetVLow()},
                                     {box.GetUHigh(), box.GetVLow()},
                                     {box.GetUHigh(), box.GetVHigh()},
                                     {box.GetULow(), box.GetVHigh()}};
  std::vector<double> params;
  for (int k = 0; k < 4; ++k) {
    const KELMathLine2D border(corners[k], corners[(k + 1) % 4]);
    double onLine = 0.0, onBorder = 0.0;
    if (iLine.Intersect(border, onLine, onBorder) != 1) continue;
    // The line is unbounded but the side is not, so just the side's parameter is checked. In a box
    // 2 wide and 1 high, a line from (0.5, 0.5) along (1, 0) meets the left side at -0.5 and the
    // right side at 1.5; the other two sides are parallel and give nothing.
    if (onBorder >= -_Resolution && onBorder <= 1.0 + _Resolution) params.push_back(onLine);
  }
  if (params.size() < 2) return false;
  // A diagonal hits two sides at each corner and yields four values, of which the extremes are the
  // right ends. A line that only grazes a corner gives two equal ends, which ClipUVLineToFace
  // drops as too short.
  oW0 = *std::min_element(params.begin(), params.end());
  oW1 = *std::max_element(params.begin(), params.end());
  return true;
}

// The counterpart of GetSegmentBoundaryCrossings in the parameter plane: the segment is met with
// the curve that each edge has on this face. Parameters are appended unsorted, and an edge that
// fails is passed over without stopping the others.
void KELZEBGeoCopilot2Ext::GetUVSegmentBoundaryCrossings(const KELMathPoint2D& iA, const KELMathPoint2D& iB,
                                                         std::vector<double>& oParams) {
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  KELGeoFactory* factory = GetServiceFactory();
  if (!factory || !_UVFace._Set || !GetFaceSurface(_UVFace._Value, face, surface)) return;
  ForEachBoundaryEdge(face, [&](KELEdge* iEdge) {
    auto* pcurve = dynamic_cast<KELPCurve*>(iEdge->GetPCurve(face));
    if (!pcurve) return;
    // Opened inside the visitor, so each edge's operator is freed before the next edge is treated.
    KELServiceScratch scratch;
    KELIntersection2D* intersection = scratch.MakeOperator([&] { return KELCreateIntersection(factory, scratch.Configuration(), pcurve, iA, iB, KELModellerSkill); });
    if (!intersection) return;
    intersection->SetTolerance(_TolConfusion);
    if (!KELRunOperator(intersection)) return;
    for (int i = 1; i <= intersection->GetNumberOfPoints(); ++i) oParams.push_back(intersection->GetSegmentParam(i));
    // Both ends of an overlap become cuts. The stretch along the edge is then a piece of its own,
    // and its middle lies on the boundary, where the face test refuses it.
    for (int i = 1; i <= intersection->GetNumberOfOverlaps(); ++i) {
      double low = 0.0, high = 0.0;
      if (!intersection->GetOverlap(i, low, high)) continue;
      oParams.push_back(low);
      oParams.push_back(high);
    }
  });
}

// Works as IntersectSegmentWithFace does, but cuts in u and v: the box range makes the line
// finite, the boundary crossings divide it, and the middle of each piece decides. The output is
// again pairs of points.
void KELZEBGeoCopilot2Ext::ClipUVLineToFace(const KELMathLine2D& iLine, KELListValKELMathPoint2D& oPoints) {
  double w0 = 0.0, w1 = 0.0;
  if (!GetUVBoxRange(iLine, w0, w1)) return;
  const KELMathPoint2D a = iLine.EvalPoint(w0), b = iLine.EvalPoint(w1);
  const KELMathVector2D ab = b - a;
  if (ab.GetX() * ab.GetX() + ab.GetY() * ab.GetY() < _TolConfusion2) return;
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  if (!GetFaceSurface(_UVFace._Value, face, surface)) return;
  std::vector<double> params;
  GetUVSegmentBoundaryCrossings(a, b, params);
  CompleteAndSort(params);
  const KELMathLine2D segment(a, b);
  for (size_t i = 0; i + 1 < params.size(); ++i) {
    const KELMathPoint2D p = segment.EvalPoint(params[i]), q = segment.EvalPoint(params[i + 1]);
    const KELMathVector2D pq = q - p;
    if (pq.GetX() * pq.GetX() + pq.GetY() * pq.GetY() < _TolConfusion2) continue;
    const KELMathPoint2D m = segment.EvalPoint(0.5 * (params[i] + params[i + 1]));
    // The middle is evaluated in space because the shared face test takes a space point.
    if (!ProjectPointOnFace(surface->EvalPoint(m.GetX(), m.GetY()), _UVFace._Value, nullptr, false)) continue;
    oPoints.Append(p);
    oPoints.Append(q);
  }
}

// ---- circles and axes ----

void KELZEBGeoCopilot2Ext::GetTangentPoints(const KELMathPoint& iPoint, const KELMathCircle& iCircle,
                                            const KELMathBox& iBox, KELListValKELMathPoint& oPoints) const {
  const KELMathPoint& centre = iCircle.GetCenter();
  KELMathVector u, v;
  iCircle.GetDirections(u, v);
  KELMathVector normal = u ^ v;
  // A circle whose directions are parallel or null has no normal of its own; a fixed axis then
  // stands in, so that the system below does not receive a null vector.
  if (normal.GetSquareNorm() > 0.0) normal.Normalize();
  else normal = KELMathVector(1.0, 0.0, 0.0);
  const double radius = iCircle.GetRadius();
  if (radius < _TolConfusion) return;
  const double d = iPoint.DistanceTo(centre);
  // With radius 5 and tolerance 0.001, a distance of 4.9 has no tangent, 5.0005 makes the point
  // itself the tangent point if the box holds it, and 13 goes to the system. The order matters:
  // past these tests the point is clearly outside the circle.
  if (d < radius - _TolConfusion) return;
  if (std::fabs(d - radius) < _TolConfusion) {
    if (iBox.IsContaining(iPoint, _TolConfusion)) oPoints.Append(iPoint);
    return;
  }
  KELCopilotCircleTangentSystem system(iPoint, centre, normal, radius, GetToleranceObject());
  system.Solve(iBox, oPoints);
}

bool KELZEBGeoCopilot2Ext::IsPointInCirclePlane(const KELMathPoint& iPoint, const KELMathCircle& iCircle) const {
  KELMathVector radial = iPoint - iCircle.GetCenter();
  // At the centre there is no direction to test.
  if (!(radial.GetSquareNorm() > 0.0)) return false;
  radial.Normalize();
  // The product of the unit radial direction and the normal is the sine of the point's angle off
  // the plane. The tolerance is thus angular: a height of 0.01 counts as 0.0001 at distance 100,
  // but as 0.01 at distance 1.
  return std::fabs(radial * KELMathVector(iCircle.GetNormal())) <= _TolAngle;
}

bool KELZEBGeoCopilot2Ext::GetAxisLine(KELZEBGeometry* iFace, KELMathLine& oLine) const {
  KELFace* face = nullptr;
  KELSurface* surface = nullptr;
  if (!GetFaceSurface(iFace, face, surface)) return false;
  // The kind is read from the basic surface, since that is the one asked for its axis below.
  KELSurface* basic = surface->GetBasicSurface();
  if (!basic) return false;
  const unsigned int kind = basic->GetTypeCode();
  // Other kinds answer false and leave the line untouched.
  if (kind != KELPYLTypeCode::Cylinder && kind != KELPYLTypeCode::Cone && kind != KELPYLTypeCode::Torus) return false;
  const KELMathAxis& axis = basic->GetAxis();
  oLine.Set(axis.GetOrigin(), KELMathVector(axis.GetThirdDirection()));
  return true;
}

// ---- magnet makers ----

int KELZEBGeoCopilot2Ext::AddAlignedMagnets(KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                                            const KELMathPoint& iPoint) {
  const KELMathPlane& plane = _RestrictingPlane._Value;
  const bool restricted = _RestrictingPlane._Set;
  // The 2D directions serve only when the point itself lies in the restricting plane; otherwise
  // the 3D directions are used, even under a restriction.
  const bool inPlane = restricted && plane.DistanceTo(iPoint) < _TolConfusion;
  const size_t count = inPlane ? _AlignmentDirections2D.size() : _AlignmentDirections.size();
  int made = 0;
  for (size_t i = 0; i < count; ++i) {
    KELMathVector d;
    if (inPlane) {
      const KELMathDirection2D* uv = _AlignmentDirections2D[i].get();
      if (!uv) continue;
      // Subtracting the plane's origin point leaves a pure direction in space: for (1, 0) it is
      // the plane's own u vector, wherever the plane stands.
      d = plane.EvalPoint(uv->GetX(), uv->GetY()) - plane.EvalPoint(0.0, 0.0);
    } else {
      const KELMathDirection* direction = _AlignmentDirections[i].get();
      if (!direction) continue;
      d = KELMathVector(*direction);
    }
    // Under an extrusion, only directions perpendicular to it within the angular tolerance are
    // kept.
    if (_ExtrudeDirection._Set && std::fabs(d * KELMathVector(_ExtrudeDirection._Value)) > _TolAngle) continue;
    KELMathPoint a, b;
    if (!ClipLineByDomain(KELMathLine(iPoint, d), a, b)) continue;
    KELZEBGeoCopilot2MagnetImp* magnet = nullptr;
    int bucket = 1;
    // A line that is free or lies in the plane stays whole and goes to bucket 1. With a
    // restriction and a point off the plane, only the line's crossing with the plane can be used,
    // so the magnet is a point for bucket 0.
    if (!restricted || inPlane) {
      magnet = new KELZEBGeoCopilot2MagnetImp(this, a, b, 1);
    } else {
      KELMathPoint crossing;
      if (IntersectSegmentWithPlane(a, b, plane, crossing) != 1) continue;
      magnet = new KELZEBGeoCopilot2MagnetImp(this, crossing);
      bucket = 0;
    }
    // The snap has to be attached before AddMagnet, which merges the magnet or indexes it by the
    // snaps it carries.
    if (inPlane) magnet->AddSnap(iType, iGeometry, *_AlignmentDirections2D[i]);
    else magnet->AddSnap(iType, iGeometry, *_AlignmentDirections[i]);
    // The magnet must not be used after this call: when it merges into one already held, AddMagnet
    // releases it. The count therefore includes merged magnets.
    AddMagnet(bucket, magnet);
    ++made;
  }
  return made;
}

int KELZEBGeoCopilot2Ext::AddAlignedOnEdgesMagnets(KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                                                   const KELMathPoint& iPoint) {
  int made = 0;
  for (int i = 1; i <= _AlignmentEdges.Size(); ++i) {
    KELZEBGeometry* edge = _AlignmentEdges[i];
    KELMathLine line;
    // The tests run from left to right and GetMathLine fills the line, so a curved edge is left
    // out here and the direction below is valid.
    if (!edge || !IsCompatibleWithExtrudeDirection(edge) || !IsInDomain(edge, true) ||
        !KELZEBGeoIntUtilities::GetMathLine(edge, line) || !PassScreenLengthFilter(edge))
      continue;
    KELMathPoint a, b;
    // The line passes through the given point, parallel to the edge; the edge lends just its
    // direction.
    if (!ClipLineByDomain(KELMathLine(iPoint, line.GetDirection()), a, b)) continue;
    KELZEBGeoCopilot2MagnetImp* magnet = nullptr;
    int bucket = 1;
    if (_RestrictingPlane._Set) {
      KELMathPoint crossing;
      // The answer chooses the magnet: 1 gives the crossing point in bucket 0, 2 means the line
      // lies in the plane and is kept whole in bucket 1, and 0 leaves nothing to offer for this
      // edge.
      const int answer = IntersectSegmentWithPlane(a, b, _RestrictingPlane._Value, crossing);
      if (answer == 1) {
        magnet = new KELZEBGeoCopilot2MagnetImp(this, crossing);
        bucket = 0;
      } else if (answer == 2) {
        magnet = new KELZEBGeoCopilot2MagnetImp(this, a, b, 1);
      } else {
        continue;
      }
    } else {
      magnet = new KELZEBGeoCopilot2MagnetImp(this, a, b, 1);
    }
    magnet->AddSnap(iType, iGeometry, edge);
    AddMagnet(bucket, magnet);
    ++made;
  }
  return made;
}

int KELZEBGeoCopilot2Ext::AddAlignedUVMagnets(KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                                              const KELMathPoint& iPoint) {
  KELSurParam param;
  // The point must lie on the UV face, its boundary included, and its parameters become the origin
  // of the lines. Without such a face or point no magnet is made.
  if (!_UVFace._Set || !ProjectPointOnFace(iPoint, _UVFace._Value, &param, true)) return 0;
  const KELMathPoint2D uv(param.GetU(), param.GetV());
  int made = 0;
  for (const auto& direction : _AlignmentDirectionsUV) {
    if (!direction) continue;
    KELListValKELMathPoint2D points;
    ClipUVLineToFace(KELMathLine2D(uv, KELMathVector2D(*direction)), points);
    // The points come in pairs, one for each stretch inside the face: four points, as from a line
    // across a hole, give two magnets, from 1 to 2 and from 3 to 4.
    for (int k = 1; k + 1 <= points.Size(); k += 2) {
      auto* magnet = new KELZEBGeoCopilot2MagnetImp(this, points[k], points[k + 1], _UVFace._Value);
      magnet->AddSnap(iType, iGeometry, *direction);
      // The merge table has no entry for bucket 5, so these magnets are appended without a search
      // for an equal one.
      AddMagnet(5, magnet);
      ++made;
    }
  }
  return made;
}
