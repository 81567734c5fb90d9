// Residuals of every constraint kind over the geometry kinds, written once for plain
// values and for forward derivatives. Internal to the solver; holds no state of its own.
#pragma once

#include <cmath>
#include <type_traits>

#include "KELVORTypes.h"

namespace kelvor {

constexpr int kMaxLocal = 28;  // three bodies, their sizes, a variable and a curve parameter
constexpr int kMaxRows = 16;

// Value with its gradient over the N local unknowns of one constraint. The width is
// chosen per constraint: most of them see one or two bodies.
template <int N>
struct DualN {
  static constexpr int kWidth = N;
  double v = 0.0;
  double g[N] = {};
  DualN() = default;
  DualN(double iV) : v(iV) {}
};
using Dual = DualN<kMaxLocal>;
template <class T> struct IsDual : std::false_type {};
template <int N> struct IsDual<DualN<N>> : std::true_type {};

inline double Val(double x) { return x; }
template <int N> double Val(const DualN<N>& x) { return x.v; }

template <int N> DualN<N> operator+(const DualN<N>& a, const DualN<N>& b) {
  DualN<N> r(a.v + b.v);
  for (int i = 0; i < N; ++i) r.g[i] = a.g[i] + b.g[i];
  return r;
}
template <int N> DualN<N> operator-(const DualN<N>& a, const DualN<N>& b) {
  DualN<N> r(a.v - b.v);
  for (int i = 0; i < N; ++i) r.g[i] = a.g[i] - b.g[i];
  return r;
}
template <int N> DualN<N> operator-(const DualN<N>& a) {
  DualN<N> r(-a.v);
  for (int i = 0; i < N; ++i) r.g[i] = -a.g[i];
  return r;
}
template <int N> DualN<N> operator*(const DualN<N>& a, const DualN<N>& b) {
  DualN<N> r(a.v * b.v);
  for (int i = 0; i < N; ++i) r.g[i] = a.g[i] * b.v + a.v * b.g[i];
  return r;
}
template <int N> DualN<N> operator/(const DualN<N>& a, const DualN<N>& b) {
  DualN<N> r(a.v / b.v);
  const double ib = 1.0 / b.v;
  for (int i = 0; i < N; ++i) r.g[i] = (a.g[i] - r.v * b.g[i]) * ib;
  return r;
}
template <int N> DualN<N> operator+(const DualN<N>& a, double b) { DualN<N> r = a; r.v += b; return r; }
template <int N> DualN<N> operator+(double b, const DualN<N>& a) { return a + b; }
template <int N> DualN<N> operator-(const DualN<N>& a, double b) { DualN<N> r = a; r.v -= b; return r; }
template <int N> DualN<N> operator-(double b, const DualN<N>& a) { return -a + b; }
template <int N> DualN<N> operator*(const DualN<N>& a, double b) {
  DualN<N> r(a.v * b);
  for (int i = 0; i < N; ++i) r.g[i] = a.g[i] * b;
  return r;
}
template <int N> DualN<N> operator*(double b, const DualN<N>& a) { return a * b; }
template <int N> DualN<N> operator/(const DualN<N>& a, double b) { return a * (1.0 / b); }
template <int N> DualN<N> Chain(const DualN<N>& a, double f, double df) {
  DualN<N> r(f);
  for (int i = 0; i < N; ++i) r.g[i] = a.g[i] * df;
  return r;
}
// Derivatives stay finite where the value meets zero: the residuals only take roots of
// quantities that stay away from zero near a solution.
inline double Sqrt(double x) { return std::sqrt(x > 0.0 ? x : 0.0); }
template <int N> DualN<N> Sqrt(const DualN<N>& a) {
  const double s = Sqrt(a.v);
  return Chain(a, s, s > 1e-300 ? 0.5 / s : 0.0);
}
inline double Sin(double x) { return std::sin(x); }
inline double Cos(double x) { return std::cos(x); }
template <int N> DualN<N> Sin(const DualN<N>& a) { return Chain(a, std::sin(a.v), std::cos(a.v)); }
template <int N> DualN<N> Cos(const DualN<N>& a) { return Chain(a, std::cos(a.v), -std::sin(a.v)); }

template <class T>
struct V3 {
  T x, y, z;
};
template <class T> V3<T> operator+(const V3<T>& a, const V3<T>& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
template <class T> V3<T> operator-(const V3<T>& a, const V3<T>& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
template <class T, class S> V3<T> operator*(const S& s, const V3<T>& a) { return {s * a.x, s * a.y, s * a.z}; }
template <class T> T Dot(const V3<T>& a, const V3<T>& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
template <class T> V3<T> Cross(const V3<T>& a, const V3<T>& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class T> T Norm(const V3<T>& a) { return Sqrt(Dot(a, a)); }
template <class T> T DotD(const V3<T>& a, const double* e) { return a.x * e[0] + a.y * e[1] + a.z * e[2]; }

// One geometry as the residuals see it, in the solver's scaled units.
template <class T>
struct Feat {
  int kind = KELVORUnknownType;
  V3<T> p{T(0.0), T(0.0), T(0.0)};  // point, origin, centre, apex; curve: its point at the parameter
  V3<T> d{T(0.0), T(0.0), T(0.0)};  // direction, normal, axis; curve: its tangent
  T a = T(0.0);                      // radius, half-angle, major radius
  T b = T(0.0);                      // minor radius
  V3<T> u{T(0.0), T(0.0), T(0.0)};  // unit reference across d, moving with the geometry
  T s[2] = {T(0.0), T(0.0)};         // parameters of a point running over it
};

// Per-constraint memory: the frames perpendicular to a reference direction, frozen at
// each linearisation, and the branches (sides, senses) chosen at set-up.
struct Ctx {
  int kind = 0;
  int mode = 0;  // 0 evaluate, 1 set-up (choose branches), 2 new linearisation
  bool keepBranches = true;
  int orientation = 0;  // circle on torus
  int alignment = 2;
  double target = 0.0;  // scaled length or radians, when not bound to a variable
  bool bound = false;
  // The pair is posed through points running over both geometries (their parameters are
  // unknowns of the constraint).
  bool running = false;
  double frames[4][2][3] = {};
  int sides[4] = {1, 1, 1, 1};
  int nextFrame = 0;
  int nextSide = 0;
  // Rows measured in radians (the others are lengths), as written by the last evaluation:
  // each row is tested against the tolerance of its kind.
  unsigned angular = 0;
  const void* rowBase = nullptr;
};

// Marks a row written through oRow as an angle.
template <class T>
void Ang(Ctx& c, const T* oRow) {
  const long i = oRow - static_cast<const T*>(c.rowBase);
  if (i >= 0 && i < kMaxRows) c.angular |= 1u << i;
}

// Two components of w across the reference direction frozen at the linearisation.
template <class T>
void Across(Ctx& c, const V3<T>& iRef, const V3<T>& iW, T* oOut, bool iAngular = false) {
  double (*e)[3] = c.frames[c.nextFrame++ & 3];
  if (c.mode != 0) {
    double r[3] = {Val(iRef.x), Val(iRef.y), Val(iRef.z)};
    const double n = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    if (n > 0.0) for (double& v : r) v /= n;
    const int k = std::fabs(r[0]) < 0.6 ? 0 : (std::fabs(r[1]) < 0.6 ? 1 : 2);
    double a[3] = {0.0, 0.0, 0.0};
    a[k] = 1.0;
    double e1[3] = {a[1] * r[2] - a[2] * r[1], a[2] * r[0] - a[0] * r[2], a[0] * r[1] - a[1] * r[0]};
    const double n1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (double& v : e1) v /= n1;
    const double e2[3] = {r[1] * e1[2] - r[2] * e1[1], r[2] * e1[0] - r[0] * e1[2], r[0] * e1[1] - r[1] * e1[0]};
    for (int i = 0; i < 3; ++i) {
      e[0][i] = e1[i];
      e[1][i] = e2[i];
    }
  }
  oOut[0] = DotD(iW, e[0]);
  oOut[1] = DotD(iW, e[1]);
  if (iAngular) Ang(c, oOut), Ang(c, oOut + 1);
}

// A sign kept from set-up (or taken afresh when branches may change).
inline int Side(Ctx& c, double iValue) {
  int& s = c.sides[c.nextSide++ & 3];
  if (c.mode == 1 || (c.mode == 2 && !c.keepBranches)) s = iValue < 0.0 ? -1 : 1;
  return s;
}
// Which of two residual forms is nearer to zero at set-up.
inline int Branch(Ctx& c, double iFirst, double iSecond) {
  int& s = c.sides[c.nextSide++ & 3];
  if (c.mode == 1 || (c.mode == 2 && !c.keepBranches)) s = std::fabs(iFirst) <= std::fabs(iSecond) ? 1 : -1;
  return s;
}

template <class T> V3<T> Dir(const Feat<T>& g) { return g.d; }
inline bool HasAxis(int k) {
  return k == KELVORLineType || k == KELVORCircleType || k == KELVORPlaneType || k == KELVORCylinderType ||
         k == KELVORConeType || k == KELVORTorusType;
}
inline bool HasCentre(int k) {
  return k == KELVORPointType || k == KELVORCircleType || k == KELVORSphereType || k == KELVORTorusType ||
         k == KELVORConeType;
}
inline bool PointLike(int k) { return k == KELVORPointType || k == KELVORSphereType; }
inline bool LineLike(int k) { return k == KELVORLineType || k == KELVORCylinderType; }
template <class T> T Offset(const Feat<T>& g) {
  return (g.kind == KELVORSphereType || g.kind == KELVORCylinderType) ? g.a : T(0.0);
}

// Radial and axial coordinates of q about an axis (origin o, unit direction d).
template <class T>
void AxisCoords(const V3<T>& q, const V3<T>& o, const V3<T>& d, T& oAxial, T& oRadial) {
  const V3<T> w = q - o;
  oAxial = Dot(w, d);
  oRadial = Norm(Cross(w, d));
}

// Same-kind coincidence, also used for a mirrored first geometry.
template <class T>
int SameKind(Ctx& c, const Feat<T>& g, const Feat<T>& h, T* r) {
  switch (g.kind) {
    case KELVORPointType:
    case KELVORSphereType: {
      const V3<T> w = g.p - h.p;
      r[0] = w.x; r[1] = w.y; r[2] = w.z;
      if (g.kind == KELVORPointType) return 3;
      r[3] = g.a - h.a;
      return 4;
    }
    case KELVORLineType:
    case KELVORCylinderType:
      Across(c, g.d, Cross(g.d, h.d), r, true);
      Across(c, g.d, Cross(h.p - g.p, g.d), r + 2);
      if (g.kind == KELVORLineType) return 4;
      r[4] = g.a - h.a;
      return 5;
    case KELVORPlaneType:
      Across(c, g.d, Cross(g.d, h.d), r, true);
      r[2] = Dot(h.p - g.p, g.d);
      return 3;
    case KELVORCircleType:
    case KELVORConeType:
    case KELVORTorusType: {
      const V3<T> w = g.p - h.p;
      r[0] = w.x; r[1] = w.y; r[2] = w.z;
      Across(c, g.d, Cross(g.d, h.d), r + 3, true);
      r[5] = g.a - h.a;
      if (g.kind == KELVORConeType) Ang(c, r + 5);
      if (g.kind != KELVORTorusType) return 6;
      r[6] = g.b - h.b;
      return 7;
    }
    default:
      return -1;
  }
}

template <class T>
int Coincidence(Ctx& c, const Feat<T>& g, const Feat<T>& h, T* r) {
  const int k1 = g.kind, k2 = h.kind;
  if (k1 == k2 && k1 != KELVORCurveType) return SameKind(c, g, h, r);
  if (k1 == KELVORPointType) {
    const V3<T> w = g.p - h.p;
    switch (k2) {
      case KELVORLineType: Across(c, h.d, Cross(w, h.d), r); return 2;
      case KELVORCircleType: r[0] = Dot(w, h.d); r[1] = Norm(w) - h.a; return 2;
      case KELVORCurveType: r[0] = w.x; r[1] = w.y; r[2] = w.z; return 3;
      case KELVORPlaneType: r[0] = Dot(w, h.d); return 1;
      case KELVORCylinderType: r[0] = Norm(Cross(w, h.d)) - h.a; return 1;
      case KELVORSphereType: r[0] = Norm(w) - h.a; return 1;
      case KELVORConeType: {
        T ax, rad;
        AxisCoords(g.p, h.p, h.d, ax, rad);
        r[0] = rad * Cos(h.a) - ax * Sin(h.a);
        return 1;
      }
      case KELVORTorusType: {
        T ax, rad;
        AxisCoords(g.p, h.p, h.d, ax, rad);
        r[0] = Sqrt(ax * ax + (rad - h.a) * (rad - h.a)) - h.b;
        return 1;
      }
      default: return -1;
    }
  }
  if (k1 == KELVORLineType) {
    switch (k2) {
      case KELVORPlaneType: r[0] = Dot(g.d, h.d); r[1] = Dot(g.p - h.p, h.d); Ang(c, r); return 2;
      case KELVORCylinderType:
        Across(c, h.d, Cross(g.d, h.d), r, true);
        r[2] = Norm(Cross(g.p - h.p, h.d)) - h.a;
        return 3;
      case KELVORConeType: {
        // A generatrix: through the apex, at the half-angle from the axis.
        Across(c, g.d, Cross(h.p - g.p, g.d), r);
        const T x = Dot(g.d, h.d);
        r[2] = x - Side(c, Val(x)) * Cos(h.a);
        Ang(c, r + 2);
        return 3;
      }
      default: return -1;
    }
  }
  if (k1 == KELVORCircleType) {
    const V3<T> w = g.p - h.p;
    switch (k2) {
      case KELVORPlaneType:
        Across(c, h.d, Cross(g.d, h.d), r, true);
        r[2] = Dot(w, h.d);
        return 3;
      case KELVORCylinderType:
        Across(c, h.d, Cross(g.d, h.d), r, true);
        Across(c, h.d, Cross(w, h.d), r + 2);
        r[4] = g.a - h.a;
        return 5;
      case KELVORConeType:
        Across(c, h.d, Cross(g.d, h.d), r, true);
        Across(c, h.d, Cross(w, h.d), r + 2);
        r[4] = g.a * Cos(h.a) - Dot(w, h.d) * Sin(h.a);
        return 5;
      case KELVORSphereType:
        Across(c, g.d, Cross(w, g.d), r);
        r[2] = Sqrt(Dot(w, w) + g.a * g.a) - h.a;
        return 3;
      case KELVORTorusType: {
        if (c.mode == 1 && c.orientation == 0)
          c.orientation = std::fabs(Val(Norm(Cross(g.d, h.d)))) < 0.5 ? 1 : 2;
        if (c.orientation != 2) {
          Across(c, h.d, Cross(g.d, h.d), r, true);
          Across(c, h.d, Cross(w, h.d), r + 2);
          const T ax = Dot(w, h.d);
          r[4] = Sqrt(ax * ax + (g.a - h.a) * (g.a - h.a)) - h.b;
          return 5;
        }
        r[0] = Dot(w, h.d);
        r[1] = Norm(w) - h.a;
        r[2] = g.a - h.b;
        r[3] = Dot(g.d, h.d);
        r[4] = Dot(g.d, w) / h.a;
        Ang(c, r + 3), Ang(c, r + 4);
        return 5;
      }
      default: return -1;
    }
  }
  return -1;
}

template <class T>
int Distance(Ctx& c, const Feat<T>& g, const Feat<T>& h, const T& D, T* r) {
  const int k1 = g.kind, k2 = h.kind;
  // Kinds arrive sorted; planes and axes measure from the other geometry.
  if ((k1 == KELVORPlaneType && k2 != KELVORPlaneType) || (LineLike(k1) && PointLike(k2)))
    return Distance(c, h, g, D, r);
  const bool zero = Val(D) <= 0.0 && Val(Offset(g)) == 0.0 && Val(Offset(h)) == 0.0;
  if (zero && ((k1 == KELVORPointType && (k2 == KELVORPointType || k2 == KELVORLineType || k2 == KELVORCircleType)) ||
               (k1 == KELVORLineType && k2 == KELVORLineType)))
    return Coincidence(c, g, h, r);
  const T offs = Offset(g) + Offset(h);
  if (PointLike(k1) && PointLike(k2)) {
    const V3<T> w = g.p - h.p;
    // Coincident centres give no direction: measure along a frozen one until they part.
    double (*u)[3] = c.frames[c.nextFrame++ & 3];
    int& apart = c.sides[c.nextSide++ & 3];
    if (c.mode != 0) {
      const double n = std::sqrt(Val(Dot(w, w)));
      apart = n > 1e-9 ? 1 : 0;
      u[0][0] = 1.0, u[0][1] = 0.0, u[0][2] = 0.0;
    }
    const T e = (apart ? Norm(w) : DotD(w, u[0])) - offs;
    r[0] = e - Side(c, Val(e)) * D;
    return 1;
  }
  if (PointLike(k1) && LineLike(k2)) {
    const T e = Norm(Cross(g.p - h.p, h.d)) - offs;
    r[0] = e - Side(c, Val(e)) * D;
    return 1;
  }
  if (LineLike(k1) && LineLike(k2)) {
    Across(c, g.d, Cross(g.d, h.d), r, true);
    const T e = Norm(Cross(h.p - g.p, g.d)) - offs;
    r[2] = e - Side(c, Val(e)) * D;
    return 3;
  }
  if (k2 == KELVORPlaneType && (PointLike(k1) || LineLike(k1) || k1 == KELVORPlaneType)) {
    int n = 0;
    if (LineLike(k1)) Ang(c, r), r[n++] = Dot(g.d, h.d);
    if (k1 == KELVORPlaneType) {
      Across(c, h.d, Cross(g.d, h.d), r, true);
      n = 2;
    }
    const T s = Dot(g.p - h.p, h.d);
    r[n] = s - Side(c, Val(s)) * (Offset(g) + D);
    return n + 1;
  }
  if (k1 == KELVORPointType && (k2 == KELVORCircleType || k2 == KELVORConeType || k2 == KELVORTorusType)) {
    T ax, rad;
    AxisCoords(g.p, h.p, h.d, ax, rad);
    T e;
    if (k2 == KELVORCircleType) {
      r[0] = Sqrt(ax * ax + (rad - h.a) * (rad - h.a)) - D;
      return 1;
    }
    if (k2 == KELVORConeType)
      e = rad * Cos(h.a) - ax * Sin(h.a);
    else
      e = Sqrt(ax * ax + (rad - h.a) * (rad - h.a)) - h.b;
    r[0] = e - Side(c, Val(e)) * D;
    return 1;
  }
  return -1;
}

template <class T>
int Angle(Ctx& c, const Feat<T>& g, const Feat<T>& h, const T& theta, T* r) {
  if (!HasAxis(g.kind) || !HasAxis(h.kind)) return -1;
  const double s = std::sin(Val(theta));
  if (std::fabs(s) < 1e-7) {
    Across(c, g.d, Cross(g.d, h.d), r, true);
    return 2;
  }
  const T x = Dot(g.d, h.d);
  const T cs = Cos(theta);
  int sense = c.alignment == 1 ? -1 : 1;
  if (c.alignment == 2) sense = Branch(c, Val(x) - Val(cs), Val(x) + Val(cs));
  r[0] = (x - sense * cs) / s;
  Ang(c, r);
  return 1;
}

// Distance between centres minus the sum (outside) or the difference (inside) of radii.
template <class T>
T Touch(Ctx& c, const T& e, const T& r1, const T& r2) {
  const double out = Val(e) - Val(r1) - Val(r2);
  const int sense = Val(r1) >= Val(r2) ? 1 : -1;
  const double in = Val(e) - sense * (Val(r1) - Val(r2));
  return Branch(c, out, in) > 0 ? e - r1 - r2 : e - sense * (r1 - r2);
}

template <class T>
int Tangency(Ctx& c, const Feat<T>& g, const Feat<T>& h, T* r) {
  const int k1 = g.kind, k2 = h.kind;
  if (k1 == KELVORLineType && k2 == KELVORCircleType) {
    r[0] = Norm(Cross(h.p - g.p, g.d)) - h.a;
    return 1;
  }
  if (k1 == KELVORCircleType && k2 == KELVORCircleType) {
    r[0] = Touch(c, Norm(g.p - h.p), g.a, h.a);
    return 1;
  }
  if (LineLike(k1) && k2 == KELVORCylinderType) {
    Across(c, g.d, Cross(g.d, h.d), r, true);
    r[2] = Touch(c, Norm(Cross(h.p - g.p, g.d)), Offset(g), h.a);
    return 3;
  }
  if (k1 == KELVORPlaneType && (k2 == KELVORCylinderType || k2 == KELVORSphereType)) {
    int n = 0;
    if (k2 == KELVORCylinderType) Ang(c, r), r[n++] = Dot(g.d, h.d);
    const T s = Dot(h.p - g.p, g.d);
    r[n] = s - Side(c, Val(s)) * h.a;
    return n + 1;
  }
  if (k1 == KELVORPlaneType && k2 == KELVORConeType) {
    r[0] = Dot(h.p - g.p, g.d);
    const T x = Dot(g.d, h.d);
    r[1] = x - Side(c, Val(x)) * Sin(h.a);
    Ang(c, r + 1);
    return 2;
  }
  if (k1 == KELVORPlaneType && k2 == KELVORTorusType) {
    Across(c, g.d, Cross(g.d, h.d), r, true);
    const T s = Dot(h.p - g.p, g.d);
    r[2] = s - Side(c, Val(s)) * h.b;
    return 3;
  }
  if (k1 == KELVORSphereType && k2 == KELVORSphereType) {
    r[0] = Touch(c, Norm(g.p - h.p), g.a, h.a);
    return 1;
  }
  if (k1 == KELVORCylinderType && k2 == KELVORSphereType) {
    r[0] = Touch(c, Norm(Cross(h.p - g.p, g.d)), g.a, h.a);
    return 1;
  }
  return -1;
}

template <class T>
Feat<T> Mirror(const Feat<T>& g, const Feat<T>& m) {
  Feat<T> out = g;
  if (m.kind == KELVORPlaneType) {
    out.p = g.p - (2.0 * Dot(g.p - m.p, m.d)) * m.d;
    out.d = g.d - (2.0 * Dot(g.d, m.d)) * m.d;
  } else {
    out.p = (2.0 * Dot(g.p - m.p, m.d)) * m.d + 2.0 * m.p - g.p;
    out.d = (2.0 * Dot(g.d, m.d)) * m.d - g.d;
  }
  return out;
}

// Parameters of a point running over a geometry of this kind; -1 when it has none.
inline int NbParams(int kind) {
  switch (kind) {
    case KELVORPointType: return 0;
    case KELVORLineType:
    case KELVORCircleType:
    case KELVORCurveType: return 1;
    case KELVORPlaneType:
    case KELVORCylinderType:
    case KELVORConeType:
    case KELVORSphereType:
    case KELVORTorusType: return 2;
    default: return -1;
  }
}

// The running point q of g at its parameters, its tangents dq/ds and, on a surface, the
// unit normal. Angles are the parameters about axes, scaled lengths along them. A curve
// arrives already evaluated at its parameter (point p, tangent d).
template <class T>
void Running(const Feat<T>& g, V3<T>& q, V3<T>* t, V3<T>& n) {
  const V3<T> e1 = g.u, e2 = Cross(g.d, g.u);
  const T c0 = Cos(g.s[0]), s0 = Sin(g.s[0]);
  const V3<T> rho = c0 * e1 + s0 * e2, drho = c0 * e2 - s0 * e1;
  n = g.d;
  switch (g.kind) {
    case KELVORLineType: q = g.p + g.s[0] * g.d; t[0] = g.d; break;
    case KELVORCurveType: q = g.p; t[0] = g.d; break;
    case KELVORCircleType: q = g.p + g.a * rho; t[0] = g.a * drho; break;
    case KELVORPlaneType: q = g.p + g.s[0] * e1 + g.s[1] * e2; t[0] = e1; t[1] = e2; break;
    case KELVORCylinderType:
      q = g.p + g.a * rho + g.s[1] * g.d;
      t[0] = g.a * drho;
      t[1] = g.d;
      n = rho;
      break;
    case KELVORConeType: {
      const T ca = Cos(g.a), sa = Sin(g.a);
      const V3<T> gen = ca * g.d + sa * rho;
      q = g.p + g.s[1] * gen;
      t[0] = (g.s[1] * sa) * drho;
      t[1] = gen;
      n = ca * rho - sa * g.d;
      break;
    }
    case KELVORSphereType:
    case KELVORTorusType: {
      const T c1 = Cos(g.s[1]), s1 = Sin(g.s[1]);
      n = c1 * rho + s1 * g.d;
      const T ring = g.kind == KELVORTorusType ? g.a : T(0.0);
      const T tube = g.kind == KELVORTorusType ? g.b : g.a;
      q = g.p + ring * rho + tube * n;
      t[0] = (ring + tube * c1) * drho;
      t[1] = tube * (c1 * g.d - s1 * rho);
      break;
    }
    default: q = g.p; break;
  }
}

// Length of a tangent, kept away from zero where the parametrisation degenerates.
template <class T> T TangentLength(const V3<T>& t) {
  const T n = Norm(t);
  return Val(n) > 1e-12 ? n : T(1e-12);
}

// Distance of any two geometries with points running over both: the gap between the
// points, and each tangent across the gap so that they stay the nearest pair. A zero
// distance only asks for a common point.
template <class T>
int RunningDistance(Ctx& c, const Feat<T>& g, const Feat<T>& h, const T& D, T* r) {
  const int na = NbParams(g.kind), nb = NbParams(h.kind);
  if (na < 0 || nb < 0) return -1;
  V3<T> q1, q2, n1, n2, t1[2], t2[2];
  Running(g, q1, t1, n1);
  Running(h, q2, t2, n2);
  const V3<T> w = q1 - q2;
  if (Val(D) <= 0.0) {
    r[0] = w.x; r[1] = w.y; r[2] = w.z;
    return 3;
  }
  // Across a surface the gap is signed along its normal, smooth where the two meet.
  if (nb == 2 || na == 2) {
    const T sgap = Dot(w, nb == 2 ? n2 : n1);
    r[0] = sgap - Side(c, Val(sgap)) * D;
  } else {
    r[0] = Norm(w) - D;
  }
  int n = 1;
  for (int i = 0; i < na; ++i) r[n++] = Dot(t1[i], w) / TangentLength(t1[i]);
  for (int i = 0; i < nb; ++i) r[n++] = Dot(t2[i], w) / TangentLength(t2[i]);
  return n;
}

// Tangency of curves and surfaces through a common running point: surfaces share their
// normal there, a curve runs across the other's normal, two curves share their tangent.
template <class T>
int RunningTangency(Ctx& c, const Feat<T>& g, const Feat<T>& h, T* r) {
  const int na = NbParams(g.kind), nb = NbParams(h.kind);
  if (na <= 0 || nb <= 0) return -1;
  V3<T> q1, q2, n1, n2, t1[2], t2[2];
  Running(g, q1, t1, n1);
  Running(h, q2, t2, n2);
  const V3<T> w = q1 - q2;
  r[0] = w.x; r[1] = w.y; r[2] = w.z;
  if (na == 2 && nb == 2) {
    Across(c, n1, Cross(n1, n2), r + 3, true);
    return 5;
  }
  if (na == 2 || nb == 2) {
    r[3] = na == 2 ? Dot(t2[0], n1) / TangentLength(t2[0]) : Dot(t1[0], n2) / TangentLength(t1[0]);
    Ang(c, r + 3);
    return 4;
  }
  const V3<T> a = (T(1.0) / TangentLength(t1[0])) * t1[0], b = (T(1.0) / TangentLength(t2[0])) * t2[0];
  Across(c, a, Cross(a, b), r + 3, true);
  return 5;
}

// Residual rows of one constraint; -1 when the kinds do not fit it.
template <class T>
int Evaluate(Ctx& c, const Feat<T>* g0, const Feat<T>* g1, const Feat<T>* g2, const T& iValue, T* r) {
  c.nextFrame = 0;
  c.nextSide = 0;
  c.angular = 0;
  c.rowBase = r;
  switch (c.kind) {
    case KELVORCoincidenceType: return g1 ? Coincidence(c, *g0, *g1, r) : -1;
    case KELVORDistanceType:
      if (!g1) return -1;
      return c.running ? RunningDistance(c, *g0, *g1, iValue, r) : Distance(c, *g0, *g1, iValue, r);
    case KELVORAngleType: return g1 ? Angle(c, *g0, *g1, iValue, r) : -1;
    case KELVORTangencyType:
      if (!g1) return -1;
      return c.running ? RunningTangency(c, *g0, *g1, r) : Tangency(c, *g0, *g1, r);
    case KELVORRadiusType:
      if (g0->kind != KELVORCircleType && g0->kind != KELVORCylinderType && g0->kind != KELVORSphereType) return -1;
      r[0] = g0->a - iValue;
      return 1;
    case KELVORSymmetryType: {
      if (!g1 || !g2 || g0->kind != g1->kind || (g2->kind != KELVORPlaneType && g2->kind != KELVORLineType))
        return -1;
      const Feat<T> m = Mirror(*g0, *g2);
      return SameKind(c, m, *g1, r);
    }
    case KELVORCoaxialityType:
      if (!g1 || !HasAxis(g0->kind) || !HasAxis(g1->kind) || g0->kind == KELVORPlaneType ||
          g1->kind == KELVORPlaneType)
        return -1;
      Across(c, g1->d, Cross(g0->d, g1->d), r, true);
      Across(c, g1->d, Cross(g0->p - g1->p, g1->d), r + 2);
      return 4;
    case KELVORConcentricityType: {
      if (!g1 || !HasCentre(g0->kind) || !HasCentre(g1->kind)) return -1;
      const V3<T> w = g0->p - g1->p;
      r[0] = w.x; r[1] = w.y; r[2] = w.z;
      return 3;
    }
    default: return -1;
  }
}

}  // namespace kelvor
