// The smooth joins of the problem kept through the solve: each curved face and each
// circular edge of the problem is tied to the smooth neighbours in it, by a coincidence
// when both lie on one analytic surface or circle, by a tangency otherwise.
#include <cmath>

#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkUtilities.h"
#include "KELCone.h"
#include "KELCurve.h"
#include "KELCylinder.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathAxis.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSharpness.h"
#include "KELSoftwareConfiguration.h"
#include "KELSphere.h"
#include "KELSurface.h"
#include "KELTopData.h"
#include "KELTopSharpness.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {


// The basic surface of a face, with a soft assertion for each missing step.
KELSurface* BasicSurface(KELZEBGeometry* iFace) {
  KELFace* face = iFace ? iFace->GetPYLFace() : nullptr;
  auto* surface = face ? dynamic_cast<KELSurface*>(face->GetSurface()) : nullptr;
  if (!surface) {
    KELPYLNULL();
    return nullptr;
  }
  KELSurface* basic = surface->GetBasicSurface();
  if (!basic) KELPYLNULL();
  return basic;
}

// These are the four types SameSurface can compare. A face on another surface is not taken as a
// centre, but it can still be tied as the neighbour of a curved one.
bool IsCurved(const KELSurface* iSurface) {
  return dynamic_cast<const KELCylinder*>(iSurface) || dynamic_cast<const KELCone*>(iSurface) ||
         dynamic_cast<const KELSphere*>(iSurface) || dynamic_cast<const KELTorus*>(iSurface);
}

// The unit length matters to the callers: they read the norm of a cross product with this vector
// directly as a sine or as a distance.
KELMathVector UnitAxis(const KELSurface* iSurface) {
  KELMathVector axis = iSurface->GetAxis().GetThirdDirection();
  if (FAILED(axis.Normalize())) return KELMathVector(0, 0, 0);
  return axis;
}

// The offset crossed with a unit axis has the length of its part perpendicular to the axis. For
// the point (3, 4, 7) and the Z axis through the origin the product is (4, -3, 0), so the distance
// is 5 whatever the height.
double DistanceToAxis(const KELMathPoint& iPoint, const KELSurface* iSurface) {
  return ((iPoint - iSurface->GetAxis().GetOrigin()) ^ UnitAxis(iSurface)).GetNorm();
}

// The tolerances are accepted as equal.
bool SameSurface(const KELSurface* iA, const KELSurface* iB, double iDistance, double iAngle) {
  // This is the sine of the angle between the axes, compared with the angle tolerance as if it
  // were the angle, which holds for small angles. Axes pointing opposite ways also give about 0
  // and count as parallel.
  const double turn = (UnitAxis(iA) ^ UnitAxis(iB)).GetNorm();
  if (auto* a = dynamic_cast<const KELCylinder*>(iA)) {
    auto* b = dynamic_cast<const KELCylinder*>(iB);
    // The origin of a cylinder may lie anywhere along its axis, so the two origins are not
    // compared with each other; each is measured against the other cylinder's axis.
    return b && std::fabs(b->GetRadius() - a->GetRadius()) <= iDistance &&
           DistanceToAxis(b->GetAxis().GetOrigin(), a) <= iDistance &&
           DistanceToAxis(a->GetAxis().GetOrigin(), b) <= iDistance && turn <= iAngle;
  }
  if (auto* a = dynamic_cast<const KELCone*>(iA)) {
    auto* b = dynamic_cast<const KELCone*>(iB);
    return b && std::fabs(b->GetRadius() - a->GetRadius()) <= iDistance &&
           b->GetApex().DistanceTo(a->GetApex()) <= iDistance && turn <= iAngle;
  }
  // The direction of a sphere's axis does not change its shape, so the turn is left out here.
  if (auto* a = dynamic_cast<const KELSphere*>(iA)) {
    auto* b = dynamic_cast<const KELSphere*>(iB);
    return b && std::fabs(b->GetRadius() - a->GetRadius()) <= iDistance &&
           b->GetCenter().DistanceTo(a->GetCenter()) <= iDistance;
  }
  // Unlike a cylinder, a torus slid along its axis is another torus, so the centres themselves
  // must agree.
  if (auto* a = dynamic_cast<const KELTorus*>(iA)) {
    auto* b = dynamic_cast<const KELTorus*>(iB);
    return b && std::fabs(b->GetMajorRadius() - a->GetMajorRadius()) <= iDistance &&
           std::fabs(b->GetMinorRadius() - a->GetMinorRadius()) <= iDistance &&
           b->GetAxis().GetOrigin().DistanceTo(a->GetAxis().GetOrigin()) <= iDistance && turn <= iAngle;
  }
  return false;
}

struct Circle {
  double radius = 0.0;
  KELMathPoint centre;
  KELMathVector normal;
};

bool EdgeCircle(KELZEBGeometry* iEdge, Circle& oCircle) {
  KELEdge* edge = iEdge ? iEdge->GetPYLEdge() : nullptr;
  if (!edge) return false;
  auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
  // A missing curve raises the soft assertion, while an edge that simply is not a circle returns
  // false quietly: callers meet such edges in normal use.
  if (!curve) {
    KELPYLNULL();
    return false;
  }
  double cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
  if (!KEL3DSkUtilities::IsCircle(curve, oCircle.radius, cx, cy, cz, nx, ny, nz, nullptr, nullptr)) return false;
  oCircle.centre = KELMathPoint(cx, cy, cz);
  oCircle.normal = KELMathVector(nx, ny, nz);
  if (FAILED(oCircle.normal.Normalize())) oCircle.normal = KELMathVector(1, 0, 0);
  return true;
}

// The tolerances must be beaten; the turn is measured at the circle's rim.
bool SameCircle(const Circle& iA, const Circle& iB, double iDistance) {
  // The radius test comes first because it guards the division below. Radius times sine is the
  // shift at the rim: with radius 50 and tolerance 0.001, the sine of the turn must stay under
  // 0.00002.
  return iB.radius > iDistance && std::fabs(iB.radius - iA.radius) < iDistance &&
         (iA.normal ^ iB.normal).GetNorm() < iDistance / iB.radius &&
         iB.centre.SquareDistanceTo(iA.centre) < iDistance * iDistance;
}

bool MidPoint(KELZEBGeometry* iEdge, double oPoint[3]) {
  KELEdge* edge = iEdge ? iEdge->GetPYLEdge() : nullptr;
  auto* curve = edge ? dynamic_cast<KELCurve*>(edge->GetCurve()) : nullptr;
  if (!curve) return false;
  // The middle is taken in parameter, not in length: an edge running from 2 to 6 is evaluated at
  // 4. On failure the output is left untouched, and the caller then passes no help point.
  const KELMathPoint p = curve->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam()));
  oPoint[0] = p.GetX();
  oPoint[1] = p.GetY();
  oPoint[2] = p.GetZ();
  return true;
}

}  // namespace

// Faces reach their neighbours across shared edges, circular edges reach theirs across shared
// vertices. Each accepted pair gets one constraint, and the two done lists keep a later centre
// from tying the same pair from its other side.
void KELZEBGeoConstraintManager::AddConstraintsToKeepTangencies() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!_Solver || !container) return KELPYLNULL();
  const double d = container->GetDistanceTolerance();
  const double a = container->GetAngleTolerance();
  // Held until the Release after the loops. The loops leave their bodies by continue alone; a
  // return added inside them would skip that Release.
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELListPtrKELZEBGeometry facesDone, edgesDone;
  // Only what is in the problem now is a centre; what its constraints bring in is not.
  const int centres = _GeometriesInVOR.Size();
  for (int i = 1; i <= centres; ++i) {
    KELZEBGeometry* g = _GeometriesInVOR[i];
    if (!g || !g->GetBody()) {
      KELPYLNULL();
      continue;
    }
    // Kept per centre, since two cells can meet at more than one place: a face sharing two smooth
    // edges with this one is tied once.
    KELListPtrKELZEBGeometry handled;
    bool constrained = false;
    if (KELFace* gFace = g->GetPYLFace()) {
      // A plane needs no turn as centre: its smooth join with a curved face is found from the
      // curved side.
      if (KELZEBGeoCellTools::GetCanonicity(g) == KELZEBCanonicityPlane) continue;
      KELSurface* gSurface = BasicSurface(g);
      if (!gSurface || !IsCurved(gSurface)) continue;
      KELListPtrKELZEBGeometry edges;
      WalkNeighbours(g, 1, edges);
      for (int k = 1; k <= edges.Size(); ++k) {
        KELZEBGeometry* e = edges[k];
        if (!e) {
          KELPYLNULL();
          continue;
        }
        KELListPtrKELZEBGeometry faces;
        WalkNeighbours(e, 2, faces);
        for (int j = 1; j <= faces.Size(); ++j) {
          KELZEBGeometry* f = faces[j];
          if (!f) {
            KELPYLNULL();
            continue;
          }
          KELFace* fFace = f->GetPYLFace();
          // If cylinder A joins torus B, A's turn ties the pair and puts A in facesDone; at B's
          // turn A is passed over here.
          if (f == g || !fFace || handled.Locate(f, 1) || facesDone.Locate(f, 1) || !IsInProblem(f)) continue;
          KELEdge* edge = e->GetPYLEdge();
          if (!edge || !gFace->GetEdgeSide(edge) || !fFace->GetEdgeSide(edge)) continue;
          KELTopSharpness record;
          short sharpness = 0;
          KELSharpness::EvalEdge(&topData, edge, gFace, fFace, record, &sharpness,
                                 KELZEBGeoIntUtilities::SharpnessTolerance);
          if (sharpness != KELSharpnessSmooth) continue;
          KELSurface* fSurface = BasicSurface(f);
          if (fSurface && SameSurface(gSurface, fSurface, d, a)) {
            AddCoincidence(g, f);
          } else {
            // The middle of the shared edge lies on the join, so it tells the solver where the two
            // faces touch. A neighbour whose basic surface cannot be read also comes this way.
            double help[3] = {0, 0, 0};
            AddTangency(g, f, MidPoint(e, help) ? help : nullptr);
          }
          // Marked only once tied, so a face first met across a sharp edge can still be tied
          // across a later smooth one.
          handled.Append(f);
          constrained = true;
        }
      }
      if (constrained) facesDone.Append(g);
    } else if (g->GetPYLEdge()) {
      Circle first;
      if (!EdgeCircle(g, first)) continue;
      KELListPtrKELZEBGeometry vertices;
      WalkNeighbours(g, 0, vertices);
      for (int k = 1; k <= vertices.Size(); ++k) {
        KELZEBGeometry* v = vertices[k];
        if (!v) {
          KELPYLNULL();
          continue;
        }
        KELListPtrKELZEBGeometry edges;
        WalkNeighbours(v, 1, edges);
        for (int j = 1; j <= edges.Size(); ++j) {
          KELZEBGeometry* e = edges[j];
          if (!e) {
            KELPYLNULL();
            continue;
          }
          if (e == g || !e->GetPYLEdge() || !IsInProblem(e) || handled.Locate(e, 1) || edgesDone.Locate(e, 1))
            continue;
          if (!v->GetPYLVertex()) {
            KELPYLNULL();
            continue;
          }
          short sharpness = 0;
          bool straight = false;
          KELZEBGeoIntUtilities::EvalSharpness(v, g, e, sharpness, &straight);
          if (sharpness != KELSharpnessSmooth && !straight) continue;
          Circle second;
          // The second circle is filled only when EdgeCircle succeeds, so the order of these tests
          // matters. Two arcs of one circle split at a vertex end up coincident.
          if (EdgeCircle(e, second) && SameCircle(first, second, d)) {
            AddCoincidence(g, e);
          } else {
            const KELZEBCanonicity gKind = KELZEBGeoCellTools::GetCanonicity(g);
            const KELZEBCanonicity eKind = KELZEBGeoCellTools::GetCanonicity(e);
            const bool lineOrCircle = (gKind == KELZEBCanonicityLine || gKind == KELZEBCanonicityCircle) &&
                                      (eKind == KELZEBCanonicityLine || eKind == KELZEBCanonicityCircle);
            KELMathPoint p;
            auto* point = dynamic_cast<KELPoint*>(v->GetPYLVertex()->GetPoint());
            // Pairs with an edge that is neither line nor circle stay untied. They are not marked
            // as handled either, so another shared vertex may bring them back here.
            if (!lineOrCircle || !point || !point->GetMathPoint(p)) continue;
            // For edges the contact is the shared vertex itself, so no middle point is needed.
            double help[3] = {p.GetX(), p.GetY(), p.GetZ()};
            AddTangency(g, e, help);
          }
          handled.Append(e);
          constrained = true;
        }
      }
      if (constrained) edgesDone.Append(g);
    }
  }
  configuration->Release();
}
