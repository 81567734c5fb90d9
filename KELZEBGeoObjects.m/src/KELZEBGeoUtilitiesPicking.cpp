/*
 * Finds points on picked geometry: the point under a picking line, projections of a point, circle
 * centres and a centre for scaling. Where an instance path is given, input is first moved into the
 * coordinates of the geometry, the work is done there, and the result is moved back before it is
 * written out. Planes, lines and vertices are solved with plain mathematics, while edges and
 * general faces go through modeller operators that need a factory and temporary objects, held by a
 * Scratch. Outputs are written late or preset to the reference point, so a failed query leaves a
 * usable value.
 */
#include <cmath>
#include <memory>
#include <vector>

#include "KELCopilotCylinderLineIntersection.h"
#include "KELCrvLimits.h"
#include "KELCurve.h"
#include "KELCylinder.h"
#include "KELDistanceMin.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELEdgeCurveIterator.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELIntersection.h"
#include "KELLine.h"
#include "KELMathConstants.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPCircle.h"
#include "KELCircle.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurface.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"

namespace {
constexpr int KELModellerSkill = 1;
constexpr int KELRemoveAlone = 0;
// The sine of half a degree: normals closer than this are parallel.
constexpr double KELParallelSine = 0.0087265355;

// The second argument gives the way: 1 on the way in, before a point meets the geometry, and 0 on
// the way out. Without a path both helpers leave the point as it is.
void ToReference(KELZEBInstancePath* iPath, KELMathPoint& ioPoint) {
  if (iPath) iPath->TransformInput(ioPoint, 1);
}
void FromReference(KELZEBInstancePath* iPath, KELMathPoint& ioPoint) {
  if (iPath) iPath->TransformInput(ioPoint, 0);
}

// The modeller objects of one query, given back on every path.
struct Scratch {
  KELGeoFactory* Factory = nullptr;
  KELSoftwareConfiguration* Configuration = new KELSoftwareConfiguration();
  KELLine* Line = nullptr;
  ~Scratch() {
    if (Line && Factory) Factory->Remove(Line, KELRemoveAlone);
    Configuration->Release();
  }
};

KELCrvLimits EdgeLimits(const KELEdge* iEdge, KELCurve* iCurve) {
  double low = iEdge->GetStartParam(), high = iEdge->GetEndParam();
  // The edge may run against its curve: a start of 5 and an end of 2 become the range 2 to 5.
  if (low > high) std::swap(low, high);
  return KELCrvLimits(low, high, iCurve);
}

// The point of the edge's curve nearest to the line, through the modeller's
// minimum distance; false when it cannot be had.
bool NearestOnEdge(Scratch& ioScratch, const KELEdge* iEdge, const KELMathLine& iLine, KELMathPoint& oPoint) {
  auto* curve = dynamic_cast<KELCurve*>(iEdge->GetCurve());
  if (!curve) return false;
  KELMathDirection direction;
  iLine.GetDirection(direction);  // a zero direction is (1, 0, 0)
  ioScratch.Line = ioScratch.Factory->CreateLine(iLine.GetOrigin(), direction, -KELMathInfinite, KELMathInfinite);
  if (!ioScratch.Line) return false;
  std::unique_ptr<KELDistanceMin> distance(
      KELCreateDistanceMin(ioScratch.Factory, ioScratch.Configuration, ioScratch.Line, curve, KELModellerSkill));
  if (!distance) return false;
  // The line is left unbounded, but the curve is held to the stretch the edge uses; otherwise the
  // nearest point could fall on the curve beyond the ends of the edge.
  distance->SetLimits(KELCrvLimits(-KELMathInfinite, KELMathInfinite, ioScratch.Line), EdgeLimits(iEdge, curve));
  if (distance->Run() != 0) return false;
  KELCrvParam onLine, onCurve;
  if (!distance->GetParams(onLine, onCurve)) return false;
  oPoint = curve->EvalPoint(onCurve.GetParam());
  // The point object made by the operator is a temporary in the factory. The coordinates were
  // already taken from the curve, so it can go.
  if (KELPoint* point = distance->GetPoint()) ioScratch.Factory->Remove(point, KELRemoveAlone);
  return true;
}
}  // namespace

void KELZEBGeoUtilities::ComputePickingPoint(KELZEBGeometry* iGeometry, KELMathLine& iLine, KELMathPoint& iReference,
                                             KELMathPoint& oResult) {
  ComputePickingPoint(iGeometry, nullptr, iLine, iReference, oResult);
}

void KELZEBGeoUtilities::ComputePickingPoint(KELZEBGeometry* iGeometry, KELZEBInstancePath* iPath,
                                             KELMathLine& iLine, KELMathPoint& iReference, KELMathPoint& oResult) {
  // Set first, so that each early return and each kind of geometry that yields no point gives back
  // the reference in the caller's coordinates.
  oResult = iReference;
  if (!iGeometry) return;
  // Copies are transformed, which leaves the caller's line and reference unchanged although they
  // are passed by non-const reference.
  KELMathPoint reference = iReference;
  KELMathLine line = iLine;
  ToReference(iPath, reference);
  if (iPath) iPath->TransformInput(line, 1);
  KELZEBGeoContainer* container = iGeometry->GetZEBGeoContainer();
  KELGeometry* cell = iGeometry->GetPYLGeometry();
  if (!container || !cell) return;
  const KELTolerance& tolerance = container->GetToleranceObject();
  bool found = false;
  KELMathPoint result;
  if (cell->IsATypeOf(KELPYLTypeCode::Face)) {
    KELMathPlane plane;
    KELCylinder* cylinder = nullptr;
    double limits[4] = {0.0, 0.0, 0.0, 0.0};
    // Planar faces are tried first and need only one line and plane intersection. A line parallel
    // to the plane gives no single intersection, and the reference is kept.
    if (KELZEBGeoIntUtilities::GetMathPlane(iGeometry, plane, nullptr)) {
      double t = 0.0, u = 0.0, v = 0.0;
      if (plane.Intersect(line, t, u, v, container->GetEpsgForLengthTest()) == KELMathPlaneOneIntersection) {
        result = line.EvalPoint(t);
        found = true;
      }
    } else if (KELZEBGeoIntUtilities::GetCylinder(iGeometry, cylinder, limits) && cylinder) {
      KELMathAxis axis = cylinder->GetAxis();
      KELCopilotCylinderLineIntersection system(axis, cylinder->GetRadius(), line, tolerance);
      double range[2] = {-KELMathInfinite, KELMathInfinite};
      KELListValKELMathPoint points;
      double* parameters = nullptr;
      system.Solve(limits, range, points, parameters);
      // Solve hands back an array that the caller frees. It is not needed here, as the points
      // alone decide.
      delete[] parameters;
      double nearest = KELMathInfinite;
      for (int i = 1; i <= points.Size(); ++i) {
        const double d = (points[i] - reference).GetNorm();
        // A line can cross the cylinder twice, and the crossing nearest to the reference wins:
        // with distances 12 and 4 the second is kept. Both points and the reference are in the
        // coordinates of the geometry. On a tie the first one stays.
        if (d < nearest) {
          nearest = d;
          result = points[i];
          found = true;
        }
      }
    }
  } else if (cell->IsATypeOf(KELPYLTypeCode::Edge)) {
    Scratch scratch;
    scratch.Factory = container->GetImplicitGeoFactory();
    if (!scratch.Factory) return;
    found = NearestOnEdge(scratch, static_cast<KELEdge*>(cell), line, result);
  } else if (cell->IsATypeOf(KELPYLTypeCode::Vertex)) {
    found = KELZEBGeoIntUtilities::GetMathPoint(iGeometry, result);
  }
  if (!found) return;
  FromReference(iPath, result);
  oResult = result;
}

// Handles vertices, straight edges and planes; other shapes return false. The work is done on a
// copy, so ioPoint changes only on success. For a vertex the answer is the vertex itself, wherever
// the point was.
bool KELZEBGeoUtilities::ProjectPoint(KELMathPoint& ioPoint, KELZEBGeometry* iGeometry, KELZEBInstancePath* iPath) {
  KELMathPoint point = ioPoint;
  ToReference(iPath, point);
  switch (KELZEBGeoCellTools::GetCanonicity(iGeometry)) {
    case KELZEBCanonicityVertex:
      if (!KELZEBGeoIntUtilities::GetMathPoint(iGeometry, point)) return false;
      break;
    case KELZEBCanonicityLine: {
      KELMathLine line;
      if (!KELZEBGeoIntUtilities::GetMathLine(iGeometry, line)) return false;
      point = line.Project(point);
      break;
    }
    case KELZEBCanonicityPlane: {
      KELMathPlane plane;
      if (!KELZEBGeoIntUtilities::GetMathPlane(iGeometry, plane, nullptr)) return false;
      point = plane.Project(point);
      break;
    }
    default:
      return false;
  }
  FromReference(iPath, point);
  ioPoint = point;
  return true;
}

// Moves the point along the direction, forwards or backwards, onto the geometry. A vertex ignores
// the direction, and an edge gives its point nearest to the line. False means that the query could
// not be carried out, while a face that the line misses returns true with ioPoint unchanged.
bool KELZEBGeoUtilities::ProjectPointInDirection(KELMathPoint& ioPoint, KELZEBGeometry* iGeometry,
                                                 KELMathDirection& iDirection, KELZEBInstancePath* iPath) {
  KELGeometry* cell = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  if (!cell) return false;
  KELMathPoint point = ioPoint;
  KELMathDirection direction = iDirection;
  ToReference(iPath, point);
  if (iPath) iPath->TransformInput(direction, 1);
  if (cell->IsATypeOf(KELPYLTypeCode::Vertex)) {
    if (!KELZEBGeoIntUtilities::GetMathPoint(iGeometry, point)) return false;
    FromReference(iPath, point);
    ioPoint = point;
    return true;
  }
  KELZEBGeoContainer* container = iGeometry->GetZEBGeoContainer();
  Scratch scratch;
  scratch.Factory = container ? container->GetImplicitGeoFactory() : nullptr;
  if (!scratch.Factory) return false;
  const KELMathLine line(point, direction);
  if (cell->IsATypeOf(KELPYLTypeCode::Edge)) {
    if (!NearestOnEdge(scratch, static_cast<KELEdge*>(cell), line, point)) return false;
  } else if (cell->IsATypeOf(KELPYLTypeCode::Face)) {
    scratch.Line = scratch.Factory->CreateLine(point, direction, -KELMathInfinite, KELMathInfinite);
    auto* surface = dynamic_cast<KELSurface*>(static_cast<KELFace*>(cell)->GetSurface());
    if (!scratch.Line || !surface) return false;
    std::unique_ptr<KELIntersection> intersection(
        KELCreateIntersection(scratch.Factory, scratch.Configuration, scratch.Line, surface, KELModellerSkill));
    if (!intersection) return false;
    KELSurLimits faceBox;
    if (!KELZEBGeoIntUtilities::GetFaceParamBox(static_cast<KELFace*>(cell), faceBox)) return false;
    // The intersection is limited to the parameter box of the face, not to the whole surface.
    intersection->SetLimits(KELCrvLimits(-KELMathInfinite, KELMathInfinite, scratch.Line), faceBox);
    intersection->Run();
    bool any = false;
    double best = 0.0;
    for (int i = 1; i <= intersection->GetNumberOfPoints(); ++i) {
      KELCrvParam onLine;
      KELSurParam onSurface;
      if (!intersection->GetPointParams(i, onLine, onSurface)) continue;
      // The line starts at the point, so the smallest absolute parameter is the crossing closest
      // to it on either side. With parameters -3 and 5, -3 is kept. The flag is needed because 0
      // is itself a valid parameter.
      if (!any || std::fabs(onLine.GetParam()) < std::fabs(best)) best = onLine.GetParam();
      any = true;
    }
    if (!any) return true;  // the line misses the face: the point stays
    // The parameter was found on the modeller line, and it holds for this one because both are
    // built from the same point and direction.
    point = line.EvalPoint(best);
  } else {
    return false;
  }
  FromReference(iPath, point);
  ioPoint = point;
  return true;
}

bool KELZEBGeoUtilities::GetCircleCenter(KELZEBGeometry* iGeometry, KELMathPoint& oCenter) {
  return GetCircleCenter(iGeometry, nullptr, oCenter);
}

// The first leaf that is a circle decides, and leaves of other kinds are passed over: a line
// followed by an arc gives the centre of the arc. When no leaf qualifies, oCenter is not written.
bool KELZEBGeoUtilities::GetCircleCenter(KELZEBGeometry* iGeometry, KELZEBInstancePath* iPath, KELMathPoint& oCenter) {
  KELEdge* edge = iGeometry ? iGeometry->GetPYLEdge() : nullptr;
  auto* curve = edge ? dynamic_cast<KELCurve*>(edge->GetCurve()) : nullptr;
  if (!curve) return false;
  // The leaves under an edge curve; a plain curve is its own leaf.
  std::vector<KELCurve*> leaves;
  if (auto* composite = dynamic_cast<KELEdgeCurve*>(curve)) {
    KELEdgeCurveIterator scan(composite);
    scan.SetTargetType(KELPYLTypeCode::Curve);
    scan.SetLeafScan(1);
    scan.SetRepetitions(0);
    for (KELCurve* leaf = scan.Next(); leaf; leaf = scan.Next()) leaves.push_back(leaf);
  } else {
    leaves.push_back(curve);
  }
  for (KELCurve* leaf : leaves) {
    KELMathPoint centre;
    if (leaf->IsATypeOf(KELPYLTypeCode::Circle)) {
      centre = static_cast<KELCircle*>(leaf)->GetCenter();
    } else if (leaf->IsATypeOf(KELPYLTypeCode::PCircle)) {
      const auto* circle = static_cast<KELPCircle*>(leaf);
      KELSurParam at;
      // A circle drawn in the parameter space of a surface has its centre in u and v; evaluating
      // the surface there gives the point in space.
      circle->GetCenterParams(at);
      const KELSurface* surface = circle->GetSurface();
      if (!surface) continue;
      centre = surface->EvalPoint(at.GetU(), at.GetV());
    } else {
      continue;
    }
    FromReference(iPath, centre);
    oCenter = centre;
    return true;
  }
  return false;
}

// Looks for a centre that keeps the planes around the selection in place. The return value is the
// number of distinct planes found, or 0 when they allow no centre, in which case oCenter remains
// the reference. For a reference of (3, 4, 5), the plane z = 0 alone gives (3, 4, 0) and returns
// 1; with x = 0 added the result is (0, 4, 0) and 2.
int KELZEBGeoUtilities::ComputeScalingCenter(KELMathPoint& iReference, KELListPtrKELZEBGeometry& iSelection,
                                             KELMathPoint& oCenter) {
  oCenter = iReference;
  KELListPtrKELZEBGeometry faces, edges;
  for (int i = 1; i <= iSelection.Size(); ++i) {
    KELZEBGeometry* g = iSelection[i];
    if (!g) continue;
    if (g->GetPYLFace())
      faces.Append(g);
    else if (g->GetPYLEdge())
      edges.Append(g);
  }
  // Selected faces are reduced to their bounding edges, and selected edges are used directly only
  // when there is no face. The faces next to those edges, less the selected ones, are the
  // surroundings that must hold.
  KELListPtrKELZEBGeometry boundary, around;
  if (faces.Size() > 0)
    KELZEBGeoIntUtilities::GetNeighbours(faces, 1, boundary, false, false, 1);
  else if (edges.Size() > 0)
    boundary = edges;
  else
    return 0;
  KELListPtrKELZEBGeometry neighbours;
  KELZEBGeoIntUtilities::GetNeighbours(boundary, 2, neighbours, false, false, 1);
  if (neighbours.Size() == 0) return 0;
  for (int i = 1; i <= neighbours.Size(); ++i)
    if (neighbours[i] && iSelection.Locate(neighbours[i], 1) == 0) around.Append(neighbours[i]);
  KELZEBGeoContainer* container = iSelection.Size() > 0 && iSelection[1] ? iSelection[1]->GetZEBGeoContainer() : nullptr;
  if (!container) {
    KELPYLNULL();
    return 0;
  }
  const double tolerance = container->GetDistanceTolerance();
  std::vector<KELMathPlane> planes;
  for (int i = 1; i <= around.Size(); ++i) {
    KELMathPlane plane;
    // One neighbour that is not planar is enough to give up.
    if (!KELZEBGeoIntUtilities::GetMathPlane(around[i], plane, nullptr)) return 0;
    bool known = false;
    for (const KELMathPlane& kept : planes) {
      // The cross product also vanishes for opposite normals, so orientation does not matter.
      // Normals 0.3 degrees apart give about 0.0052, below the limit, and count as parallel. Such
      // a plane is either the one already kept or a second, separate one, and scaling about one
      // centre cannot hold both.
      if ((kept.GetNormal() ^ plane.GetNormal()).GetNorm() >= KELParallelSine) continue;
      if (kept.DistanceTo(plane.GetOrigin()) >= tolerance) return 0;  // distinct parallel planes
      known = true;
      break;
    }
    if (!known) planes.push_back(plane);
  }
  const int count = static_cast<int>(planes.size());
  if (count == 0) return 0;
  if (count == 1) {
    oCenter = planes[0].Project(iReference);
    return 1;
  }
  KELMathLine axis;
  // Parallel planes were merged or refused above, so the first two kept planes differ in direction
  // and are expected to share a line.
  if (planes[0].Intersect(planes[1], axis, container->GetToleranceObject()) != KELMathPlaneOneIntersection) return 0;
  KELMathDirection d;
  axis.GetDirection(d);
  size_t cutting = 0;
  for (size_t k = 2; k < planes.size() && !cutting; ++k)
    if ((planes[k].GetNormal() ^ d).GetNorm() > KELParallelSine) cutting = k;
  if (!cutting) {
    oCenter = axis.Project(iReference);
    return count;
  }
  double t = 0.0, u = 0.0, v = 0.0;
  if (planes[cutting].Intersect(axis, t, u, v, tolerance) != KELMathPlaneOneIntersection) t = 0.0;
  const KELMathPoint q = axis.EvalPoint(t);
  // The later planes must pass through the same point, within the distance tolerance. On a miss
  // oCenter has not been touched since it was set to the reference.
  for (size_t k = cutting + 1; k < planes.size(); ++k)
    if (planes[k].DistanceTo(q) >= tolerance) return 0;
  oCenter = q;
  return count;
}
