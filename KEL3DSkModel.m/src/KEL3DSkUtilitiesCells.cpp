// The sketch utilities' best edge, common surfaces and planes, and values.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELListValKELMathPoint.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"
#include "KELSurface.h"
#include "KELTopologicalBasic.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"

namespace TC = KELPYLTypeCode;

namespace {
constexpr double KELPi = std::numbers::pi;

// The oriented angle from iFrom to iTo about iAxis, in (-pi, pi].
double SignedAngle(const KELMathVector& iFrom, const KELMathVector& iTo, const KELMathVector& iAxis) {
  double angle = std::atan2((iFrom ^ iTo) * iAxis, iFrom * iTo);
  // For opposite vectors atan2 can return -pi as well as pi. Lifting negative angles by 2 pi and
  // folding back those above pi turns -pi into pi and leaves the others in place.
  if (angle < 0.0) angle += 2.0 * KELPi;
  if (angle > KELPi) angle -= 2.0 * KELPi;
  return angle;
}

// A curvature vector computed on first need.
class Curvature {
 public:
  Curvature(KEL3DSkEdge* iEdge, KEL3DSkVertex* iVertex) : _Edge(iEdge), _Vertex(iVertex) {}
  const KELMathVector& Get() {
    if (!_Known) {
      _Edge->ComputeCurvatureVector(_Vertex, _Value);
      // A flag marks the work as done because the value cannot: a null vector is a valid curvature
      // for a straight edge.
      _Known = true;
    }
    return _Value;
  }

 private:
  KEL3DSkEdge* _Edge;
  KEL3DSkVertex* _Vertex;
  bool _Known = false;
  KELMathVector _Value{0.0, 0.0, 0.0};
};
}  // namespace

// Chooses, of two edges leaving iVertex, the one with the larger oriented angle from the direction
// in which iEdge arrives, about the plane's normal, reversed for the negative side. Arriving along
// +X with the normal +Z, a candidate leaving along +Y has pi/2 and one along -Y has -pi/2, so the
// first is kept; on the negative side the second is. Curvatures are computed only where tangents
// cannot decide: a candidate going back along iEdge, or both leaving alike.
KEL3DSkEdge* KEL3DSkUtilities::GetBestEdge(KEL3DSkEdge* iEdge, KEL3DSkSign iSign, KEL3DSkVertex* iVertex,
                                           KEL3DSkPlane* iPlane, KEL3DSkEdge* iFirst, KEL3DSkEdge* iSecond) {
  if (!iEdge || !iVertex || !iPlane || !iFirst || !iSecond ||
      (iSign != KEL3DSkPositiveSide && iSign != KEL3DSkNegativeSide) || !iPlane->GetMathPlane())
    return KELPYLNULL(), nullptr;
  KELMathDirection arriving;
  iEdge->GetTangent(iVertex, arriving, -1);
  KELMathVector n = iPlane->GetMathPlane()->GetNormal();
  if (iSign == KEL3DSkNegativeSide) n = -n;
  const double angleTolerance = iEdge->GetAngleTolerance();
  const double epsilon = iEdge->GetEpsgForLengthTest();
  Curvature current(iEdge, iVertex);
  KEL3DSkEdge* candidates[2] = {iFirst, iSecond};
  std::optional<Curvature> curvatures[2];
  KELMathDirection leaving[2];
  double angles[2];
  for (int i = 0; i < 2; ++i) {
    curvatures[i].emplace(candidates[i], iVertex);
    candidates[i]->GetTangent(iVertex, leaving[i], 1);
    angles[i] = SignedAngle(arriving, leaving[i], n);
    // Going back along the current edge: the curvatures say which side.
    if (std::fabs(std::fabs(angles[i]) - KELPi) < angleTolerance) {
      const double d = ((arriving ^ current.Get()) - (arriving ^ curvatures[i]->Get())) * n;
      // A candidate that folds back is either the widest turn or the narrowest. It gets pi only
      // when it bends further to the positive side than the current edge by more than epsilon;
      // equal curvatures give -pi, which ranks it last.
      angles[i] = d < -epsilon ? KELPi : -KELPi;
    }
  }
  if (std::fabs(angles[1] - angles[0]) < angleTolerance) {
    const double e = ((leaving[0] ^ curvatures[0]->Get()) - (leaving[0] ^ curvatures[1]->Get())) * n;
    // A full tie, in angle and in curvature, goes to iSecond.
    return e > epsilon ? iFirst : iSecond;
  }
  return angles[0] > angles[1] ? iFirst : iSecond;
}

namespace {
// The surface of a sketch face's modeller face; null with the soft
// assertion when there is none.
KELSurface* ModellerSurface(KEL3DSkFace* iFace) {
  KELIPYLObject* object = iFace ? iFace->GetPYLObject() : nullptr;
  if (!object || !object->IsATypeOf(TC::Face)) return KELPYLNULL(), nullptr;
  KELGeometry* surface = static_cast<KELFace*>(object)->GetSurface();
  if (!surface || !surface->IsATypeOf(TC::Surface)) return KELPYLNULL(), nullptr;
  return static_cast<KELSurface*>(surface);
}
}  // namespace

// Intersects, by pointer, the surfaces of the faces around the edges: the first edge seeds the
// list and the later ones only remove from it. With edges on {A, B} and {B, C}, B is left.
void KEL3DSkUtilities::GetCommonPYLSurface(KELListPtrKEL3DSkEdge& iEdges, KELListPtrKELSurface& oSurfaces) {
  oSurfaces.RemoveAll(KELCollec::KeepAllocation);
  for (int i = 1; i <= iEdges.Size(); ++i) {
    KEL3DSkEdge* edge = iEdges[i];
    if (!edge) continue;
    KELListPtrKEL3DSkFace faces;
    edge->GetBoundFaces(faces);
    KELListPtrKELSurface found;
    for (int j = 1; j <= faces.Size(); ++j) {
      KELSurface* surface = ModellerSurface(faces[j]);
      if (surface && !found.Locate(surface, 1)) found.Append(surface);
    }
    if (i == 1) {
      oSurfaces.Append(found);
      continue;
    }
    for (int j = oSurfaces.Size(); j >= 1; --j)
      if (!found.Locate(oSurfaces[j], 1)) oSurfaces.RemovePosition(j);
  }
}

int GetNbDifferentValues(KELRawCollint& iValues) {
  std::vector<int> values;
  values.reserve(static_cast<size_t>(iValues.Size()));
  for (int i = 1; i <= iValues.Size(); ++i) values.push_back(iValues[i]);
  // std::unique drops only neighbouring repeats, hence the sort, done on a copy so that iValues
  // keeps its order. The values 3, 1, 3 become 1, 3, 3 and count as 2.
  std::sort(values.begin(), values.end());
  return static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
}

void GetCommonPlanes(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkPlane& oPlanes) {
  // Planes already there take part in the intersection.
  bool filled = oPlanes.Size() > 0;
  if (filled) KELPYLNULL();
  for (int i = 1; i <= iCells.Size(); ++i) {
    KEL3DSkCell* cell = iCells[i];
    if (!cell) {
      KELPYLNULL();
      continue;
    }
    KELListPtrKEL3DSkPlane planes;
    cell->GetPlaneList(planes);
    planes.RemoveNulls();
    // The first cell read seeds the list unless planes were there on entry; each later one can
    // only shrink it.
    if (!filled) {
      oPlanes.Append(planes);
      filled = true;
    } else {
      for (int j = oPlanes.Size(); j >= 1; --j)
        if (!planes.Locate(oPlanes[j], 1)) oPlanes.RemovePosition(j);
    }
    if (oPlanes.Size() == 0) return;
  }
}

namespace {
// A math plane through a point with a normal.
KELMathPlane* PlaneThrough(const KELMathPoint& iOrigin, const KELMathVector& iNormal) {
  // The starting axis must be well away from the normal, or its projection below would be almost
  // null: X, unless the normal lies within about 26 degrees of it, then Y. For the normal (0, 0,
  // 2), first is (1, 0, 0) and the other direction (0, 2, 0). The normal must not be null, as its
  // square norm is a divisor.
  KELMathVector first = std::fabs(iNormal.GetX()) < 0.9 * iNormal.GetNorm() ? KELMathVector(1, 0, 0)
                                                                            : KELMathVector(0, 1, 0);
  first = first - (first * iNormal) / iNormal.GetSquareNorm() * iNormal;
  return new KELMathPlane(iOrigin, first, iNormal ^ first);
}

// The plane spanned by the points read in order, as the count of spanning
// points k goes: a repeated point brings k back, a collinear one keeps it,
// a point off a plane found discards it for good.
struct Spanned {
  KELMathPlane* Plane = nullptr;  // the caller's to delete
  int Count = 0;
};

// Callers read the result by Count: below 3 the points fix no plane, being none, one spot or a
// line; at 3 or more without a Plane they are not coplanar. Reading (0,0,0), (1,0,0), (2,0,0),
// (2,1,0) takes Count through 1, 2, 2, 3 and finds the plane Z = 0; a fifth point (0,0,5) takes it
// to 4 and drops the plane.
Spanned Span(const std::vector<KELMathPoint>& iPoints, double iTolerance, double iEpsilon) {
  Spanned s;
  bool discarded = false;
  KELMathVector d1, d2;
  for (size_t i = 0; i < iPoints.size(); ++i) {
    const KELMathPoint& point = iPoints[i];
    if (s.Count == 0) {
      s.Count = 1;
      continue;
    }
    const KELMathPoint& previous = iPoints[i - 1];
    if (s.Count == 1) {
      d1 = point - previous;
      if (d1.GetNorm() > iEpsilon) {
        // With both directions made unit, the norm of d1 ^ d2 is the sine of their angle, so that
        // test does not depend on how far apart the points are.
        d1.Normalize();
        s.Count = 2;
      }
    } else if (s.Count == 2) {
      d2 = point - previous;
      if (d2.GetNorm() > iEpsilon) {
        d2.Normalize();
        s.Count = 3;
      }
      const KELMathVector n = d1 ^ d2;
      if (n.GetNorm() > iEpsilon && !discarded) {
        delete s.Plane;
        s.Plane = PlaneThrough(previous, n);
      } else {
        // A collinear point has just gone from 2 to 3 and returns to 2; a repeated one had stayed
        // at 2 and falls to 1, so the next point sets d1 afresh.
        --s.Count;
      }
    } else {
      ++s.Count;
      if (s.Plane && s.Plane->DistanceTo(point) > iTolerance) {
        delete s.Plane;
        s.Plane = nullptr;
        discarded = true;
      }
    }
  }
  return s;
}

// The container's sketch plane for a math plane, an equivalent one reused.
KEL3DSkPlane* SketchPlane(KEL3DSkContainer* iContainer, KELMathPlane* iPlane, const std::vector<KELMathPoint>& iPoints) {
  KELListValKELMathPoint points;
  for (const KELMathPoint& p : iPoints) points.Append(p);
  return iContainer->CreatePlane(iPlane, 1, nullptr, 1, nullptr, &points);
}

struct CircleData {
  bool Is = false;
  KELMathPoint Centre;
  KELMathVector Normal;
};

CircleData CircleOf(KEL3DSkEdge* iEdge) {
  CircleData c;
  double r = 0, cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  // Centre and Normal mean something only when Is is set, since a refused curve may already have
  // written to them.
  c.Is = KEL3DSkUtilities::IsCircle(iEdge, r, cx, cy, cz, nx, ny, nz, nullptr, nullptr, 0);
  c.Centre = KELMathPoint(cx, cy, cz);
  c.Normal = KELMathVector(nx, ny, nz);
  return c;
}

// The point of an edge's modeller curve halfway between its vertices.
bool MiddleOf(KEL3DSkEdge* iEdge, KELMathPoint& oPoint) {
  KELEdge* edge = iEdge->GetPYLEdge();
  KELGeometry* curve = edge ? edge->GetCurve() : nullptr;
  if (!curve || !curve->IsATypeOf(TC::Curve)) return false;
  // Halfway in parameter, not in length; a point between the ends is what lets a curve's bulge
  // take part in the plane search.
  oPoint = static_cast<KELCurve*>(curve)->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
  return true;
}
}  // namespace

// Looks for one plane holding the edges. Vertices, and a middle point for an edge that is neither
// line nor circle, are spanned first; the first circle's plane is used when they fix none. Circle
// centres and the other circle planes are then checked against the result. An answer of 1 does not
// promise a plane: a lone straight edge with two vertices lies in many and leaves oPlane as it was
// passed.
unsigned char GetCommonPlane(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkEdge& iEdges, KEL3DSkPlane*& oPlane) {
  KELZEBGeoContainer* geo = iContainer ? iContainer->GetZEBGeoContainer() : nullptr;
  if (!geo) return KELPYLNULL(), 0;
  const double epsilon = geo->GetLargeEpsgForLengthTest();
  const double tolerance = geo->GetDistanceTolerance();

  // Extruded edges: the circle of the first one with an added curve.
  bool extruded = iEdges.Size() > 0;
  for (int i = 1; i <= iEdges.Size() && extruded; ++i) {
    if (!iEdges[i]) return KELPYLNULL(), 0;
    extruded = iEdges[i]->GetExtrudeEdge() != nullptr;
  }
  for (int i = 1; i <= iEdges.Size() && extruded; ++i) {
    if (!iEdges[i]->GetAddedCurve()) continue;
    const CircleData circle = CircleOf(iEdges[i]);
    if (!circle.Is || circle.Normal.GetNorm() <= epsilon) return KELPYLNULL(), 0;
    oPlane = SketchPlane(iContainer, PlaneThrough(circle.Centre, circle.Normal), {circle.Centre});
    return 1;
  }

  std::vector<KEL3DSkVertex*> vertices;
  std::vector<KELMathPoint> middles, checkPoints;
  std::vector<KELMathPlane> checkPlanes;
  std::optional<KELMathPlane> circlePlane;
  bool incomplete = false;
  for (int i = 1; i <= iEdges.Size(); ++i) {
    KEL3DSkEdge* edge = iEdges[i];
    if (!edge) continue;
    for (KEL3DSkSign sign : {KEL3DSkPositiveSide, KEL3DSkNegativeSide, KEL3DSkUnknownSide}) {
      KELListPtrKEL3DSkCell ends;
      edge->GetBoundaryCells(sign, ends);
      for (int j = 1; j <= ends.Size(); ++j) {
        auto* vertex = ends[j] && ends[j]->IsATypeOf(KEL3DSkVertexType) ? static_cast<KEL3DSkVertex*>(ends[j]) : nullptr;
        if (vertex && std::find(vertices.begin(), vertices.end(), vertex) == vertices.end()) vertices.push_back(vertex);
      }
    }
    const CircleData circle = CircleOf(edge);
    if (circle.Is) {
      if (circle.Normal.GetNorm() <= epsilon) return KELPYLNULL(), 0;
      checkPoints.push_back(circle.Centre);
      KELMathPlane* plane = PlaneThrough(circle.Centre, circle.Normal);
      if (!circlePlane)
        circlePlane = *plane;
      else if (iEdges.Size() > 1)
        checkPlanes.push_back(*plane);
      delete plane;
    } else if (!edge->IsCanonicalLine()) {
      KELMathPoint middle;
      if (MiddleOf(edge, middle))
        middles.push_back(middle);
      else
        incomplete = true;
    }
  }
  std::vector<KELMathPoint> points;
  if (!incomplete)
    for (KEL3DSkVertex* vertex : vertices) {
      KELMathPoint p;
      vertex->EvaluateGeometry(p);
      points.push_back(p);
    }
  const size_t nbVertexPoints = points.size();
  points.insert(points.end(), middles.begin(), middles.end());

  unsigned char answer = incomplete ? 0 : 1;
  bool found = false;
  if (points.size() >= 3) {
    answer = 1;
    Spanned spanned = Span(points, tolerance, epsilon);
    if (spanned.Plane) {
      oPlane = SketchPlane(iContainer, spanned.Plane, points);
      found = true;
      if (circlePlane) checkPlanes.push_back(*circlePlane);
    } else {
      // Collinear points still share many planes, so the answer stays 1; points with no common
      // plane make it 0.
      answer = spanned.Count < 3 ? 1 : 0;
    }
  }
  if (!found) {
    if (circlePlane) {
      // An arc alone comes here: its two vertices cannot span a plane, so its circle supplies one
      // and the vertex points join the checks.
      KELMathPlane* plane = new KELMathPlane(*circlePlane);
      oPlane = SketchPlane(iContainer, plane, {});
      checkPoints.insert(checkPoints.end(), points.begin(), points.begin() + static_cast<long>(nbVertexPoints));
    }
  }
  if (answer && oPlane && oPlane->GetMathPlane()) {
    KELMathPlane& plane = *oPlane->GetMathPlane();
    bool holds = true;
    for (const KELMathPoint& p : checkPoints)
      if (plane.DistanceTo(p) > tolerance) holds = false;
    for (KELMathPlane& other : checkPlanes)
      if (KELZEBGeoIntUtilities::ComparePlanes(plane, other, geo, nullptr, nullptr, nullptr) != 2) holds = false;
    if (!holds) {
      // A failed check withdraws the plane along with the answer, so a plane that misses a centre
      // or another circle's plane is not handed out.
      oPlane = nullptr;
      answer = 0;
    }
  }
  return answer;
}

// The vertices are read first, then iPoints, which may be null; null entries in both are skipped.
// oPlane is written only when a plane is found: two vertices give 1 with oPlane untouched, and the
// four corners of a tetrahedron give 0.
unsigned char GetCommonPlane(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkVertex& iVertices,
                             KEL3DSkPlane*& oPlane, KELListPtrKELMathPoint* iPoints) {
  KELZEBGeoContainer* geo = iContainer ? iContainer->GetZEBGeoContainer() : nullptr;
  if (!geo) return KELPYLNULL(), 0;
  std::vector<KELMathPoint> points;
  for (int i = 1; i <= iVertices.Size(); ++i) {
    if (!iVertices[i]) continue;
    KELMathPoint p;
    iVertices[i]->EvaluateGeometry(p);
    points.push_back(p);
  }
  for (int i = 1; iPoints && i <= iPoints->Size(); ++i)
    if ((*iPoints)[i]) points.push_back(*(*iPoints)[i]);
  const Spanned spanned = Span(points, geo->GetDistanceTolerance(), geo->GetLargeEpsgForLengthTest());
  if (spanned.Plane) {
    oPlane = SketchPlane(iContainer, spanned.Plane, points);
    return 1;
  }
  // No plane: collinear points are on many, points off every plane on none.
  return spanned.Count < 3 ? 1 : 0;
}
