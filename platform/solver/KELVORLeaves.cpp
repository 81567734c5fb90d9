// Reading the leaves: each geometry as its callbacks answer it, before scaling.

#include "KELVORSetupStages.h"

namespace kelvor {

// Leaf as read through its callbacks, unscaled; false when it answered nothing usable.
bool ReadLeaf(KELCSGeometryLeaf* leaf, Geo& g) {
  // NaN marks a coordinate the callback never wrote, so the finite check at the end rejects it.
  // The direction starts as unit z instead, letting kinds without one pass that check.
  double p[3] = {kNaN, kNaN, kNaN}, n[3] = {0.0, 0.0, 1.0};
  double a = 0.0, b = 0.0;
  bool dir = true;
  // Written before any check, so the kind is set even when the read fails; the other fields change
  // only on success.
  g.kind = leaf->GetType();
  switch (g.kind) {
    case KELVORPointType:
      static_cast<KELCSPoint*>(leaf)->GetCoord(p[0], p[1], p[2]);
      dir = false;
      break;
    case KELVORLineType:
      // Drops the default z, or an unanswered direction would pass as a real one.
      n[0] = n[1] = n[2] = kNaN;
      static_cast<KELCSLine*>(leaf)->GetOrigin(p[0], p[1], p[2]);
      static_cast<KELCSLine*>(leaf)->GetDirection(n[0], n[1], n[2]);
      break;
    case KELVORCircleType: {
      auto* c = static_cast<KELCSCircle*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetCenter(p[0], p[1], p[2]);
      c->GetNormal(n[0], n[1], n[2]);
      a = c->GetRadius();
      // Negated so that NaN fails too; a zero radius is accepted.
      if (!(a >= 0.0)) return false;
      break;
    }
    case KELVORCurveType: {
      auto* c = static_cast<KELCSCurve*>(leaf);
      double s = kNaN, e = kNaN;
      c->GetLimits(s, e);
      // Limits 2 and 6 sample the curve at 4; if either is infinite or unanswered, the parameter
      // is 0.
      const double mid = std::isfinite(s) && std::isfinite(e) ? 0.5 * (s + e) : 0.0;
      c->Evaluate(mid, p, nullptr, nullptr);
      dir = false;
      break;
    }
    case KELVORPlaneType:
      n[0] = n[1] = n[2] = kNaN;
      static_cast<KELCSPlane*>(leaf)->GetOrigin(p[0], p[1], p[2]);
      static_cast<KELCSPlane*>(leaf)->GetNormal(n[0], n[1], n[2]);
      break;
    case KELVORCylinderType: {
      auto* c = static_cast<KELCSCylinder*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetAxisOrigin(p[0], p[1], p[2]);
      c->GetAxisDirection(n[0], n[1], n[2]);
      a = c->GetRadius();
      if (!(a >= 0.0)) return false;
      break;
    }
    case KELVORConeType: {
      auto* c = static_cast<KELCSCone*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetAxisOrigin(p[0], p[1], p[2]);
      c->GetAxisDirection(n[0], n[1], n[2]);
      a = c->GetAngle();
      if (!(a > 0.0 && a < 1.5707963267948966)) return false;
      break;
    }
    case KELVORSphereType: {
      auto* c = static_cast<KELCSSphere*>(leaf);
      c->GetCenter(p[0], p[1], p[2]);
      a = c->GetRadius();
      dir = false;
      if (!(a >= 0.0)) return false;
      break;
    }
    case KELVORTorusType: {
      auto* c = static_cast<KELCSTorus*>(leaf);
      n[0] = n[1] = n[2] = kNaN;
      c->GetCenter(p[0], p[1], p[2]);
      c->GetNormal(n[0], n[1], n[2]);
      a = c->GetMajorRadius();
      b = c->GetMinorRadius();
      // Unlike a circle's radius, neither may be zero; their relative size is not checked.
      if (!(a > 0.0) || !(b > 0.0)) return false;
      break;
    }
    default:
      return false;
  }
  if (!Finite(p, 3) || !Finite(n, 3) || !std::isfinite(a) || !std::isfinite(b)) return false;
  Vector3d nd = V(n);
  if (dir) {
    // A zero vector has no direction to normalise.
    if (nd.norm() < 1e-300) return false;
    nd.normalize();
  }
  Put(V(p), g.p0);
  Put(nd, g.d0);
  // Any unit direction across the axis: the start of the angles round it.
  const Vector3d a0 = std::fabs(nd.x()) < 0.6 ? Vector3d::UnitX() : Vector3d::UnitY();
  // The 0.6 split keeps this product at least 0.6 long before normalising, never near zero: z
  // crossed with x gives y.
  Put(Vector3d(nd.cross(a0).normalized()), g.u0);
  // A radius, a torus's major radius or a cone's angle; zero for kinds without a size.
  g.a0 = a;
  g.b0 = b;
  return true;
}

// A cone's size is its angle; every other kind answers true, even those without a size.
bool IsLength(int kind) { return kind != KELVORConeType; }

}  // namespace kelvor
