// Every residual's derivatives against central differences, for each constraint kind
// over each pair of geometry kinds it accepts, at a pose away from the solution.
#include <functional>
#include <sstream>
#include <string>
#include <tuple>

#include <Eigen/Dense>

#include "KELVORProbe.h"
#include "SolverFixtures.h"

using namespace solvertest;

namespace {

// The numbers appear in the test names, P being 0 and T being 8, so reordering the list renames
// the tests: a point with a plane reads 0_4.
enum GeoKind { P, L, C, K, PL, CY, CO, S, T };

// Leaves in general position, one per kind; the index varies them.
std::unique_ptr<KELCSGeometryLeaf> Make(GeoKind k, int i) {
  // Any nonzero index gives s = 1, so a third leaf repeats the values of a second one of its kind,
  // as in {L, L, L}. Index 0 puts the point at (0.3, -0.2, 0.7) and index 1 at (1.3, -0.2, 0.3).
  const double s = i ? 1.0 : 0.0;
  switch (k) {
    case P: return std::make_unique<TPoint>(Vec{0.3 + s, -0.2, 0.7 - 0.4 * s});
    case L: return std::make_unique<TLine>(Vec{0.1, 0.5 * s, -0.3}, Vec{0.2 + s, 1.0, 0.3});
    case C: return std::make_unique<TCircle>(Vec{0.2 * s, 0.9, 0.1}, Vec{0.1, 0.3 * s - 0.2, 1.0}, 0.8 + 0.3 * s);
    case K: return std::make_unique<THelix>(1.1, 0.25);
    case PL: return std::make_unique<TPlane>(Vec{0.4, 0.1 * s, -0.6}, Vec{0.3 * s, 0.2, 1.0});
    case CY: return std::make_unique<TCylinder>(Vec{-0.5, 0.2, s}, Vec{1.0, 0.1 + s, 0.2}, 0.6 + 0.2 * s);
    case CO: return std::make_unique<TCone>(Vec{0.3, -0.8, 0.2 * s}, Vec{0.1, 0.2 * s, 1.0}, 0.4 + 0.1 * s);
    case S: return std::make_unique<TSphere>(Vec{1.0 - s, 0.6, 0.3}, 0.9 + 0.2 * s);
    case T: return std::make_unique<TTorus>(Vec{0.2, 0.2 * s, -0.4}, Vec{0.1 * s, 1.0, 0.4}, 1.5, 0.3 + 0.1 * s);
  }
  return nullptr;
}

// make is a factory rather than a finished constraint, so that copies of a Case share no
// constraint and each run of a test builds its own. kinds holds one to three operands, in the
// order in which they are passed to the solver.
struct Case {
  std::string name;
  std::function<std::unique_ptr<KELCSGeomConstraint>()> make;
  std::vector<GeoKind> kinds;
};

std::unique_ptr<KELCSGeomConstraint> Coin(int orientation = 0) {
  auto c = std::make_unique<KELCSCoincidence>();
  c->SetCircleTorusOrientation(static_cast<KELVORTorusOrientation>(orientation));
  return c;
}

std::vector<Case> Cases() {
  auto coin = [] { return Coin(); };
  auto dist = [] { return std::make_unique<TDistance>(0.35); };
  auto dist0 = [] { return std::make_unique<TDistance>(0.0); };
  auto ang = [] { return std::make_unique<TAngle>(50.0); };
  auto ang0 = [] { return std::make_unique<TAngle>(0.0); };
  auto rad = [] { return std::make_unique<TRadius>(1.3); };
  auto sym = [] { return std::make_unique<KELCSSymmetry>(); };
  auto tan = [] { return std::make_unique<KELCSTangency>(); };
  auto coax = [] { return std::make_unique<KELCSCoaxiality>(); };
  auto conc = [] { return std::make_unique<KELCSConcentricity>(); };
  std::vector<Case> cs;
  // Makes one case per operand list, named from the prefix and the kind numbers: distance with {P,
  // PL} becomes distance_0_4. Names must differ within the suite, or GoogleTest refuses them, so
  // two entries with the same prefix need different lists.
  auto add = [&](const std::string& n, auto f, std::vector<std::vector<GeoKind>> pairs) {
    for (auto& p : pairs) {
      std::ostringstream name;
      name << n;
      for (GeoKind k : p) name << '_' << static_cast<int>(k);
      cs.push_back({name.str(), f, p});
    }
  };
  add("coincidence", coin,
      {{P, P}, {P, L}, {P, C}, {P, K}, {P, PL}, {P, CY}, {P, CO}, {P, S}, {P, T}, {L, L}, {L, PL}, {L, CY},
       {C, C}, {C, PL}, {C, CY}, {C, CO}, {C, S}, {PL, PL}, {CY, CY}, {CO, CO}, {S, S}, {T, T}, {PL, L},
       {K, PL}, {K, CY}, {K, CO}, {K, S}, {K, T}, {K, K}, {C, K}, {L, K}, {L, CO}});
  add("coincidence_parallel", [] { return Coin(1); }, {{C, T}});
  add("coincidence_tube", [] { return Coin(2); }, {{C, T}});
  add("distance", dist,
      {{P, P}, {P, L}, {P, C}, {P, PL}, {P, CY}, {P, CO}, {P, S}, {P, T}, {L, L}, {L, PL}, {L, CY}, {PL, PL},
       {PL, CY}, {PL, S}, {CY, CY}, {CY, S}, {S, S}, {S, P}, {P, K}, {C, PL}, {C, C}, {C, L}, {C, S}, {C, T},
       {K, PL}, {K, L}, {K, K}, {CO, PL}, {CO, L}, {CO, S}, {L, T}, {T, T}, {CO, CO}});
  add("distance_zero", dist0, {{P, P}, {P, L}, {P, C}, {L, L}, {C, PL}, {K, S}});
  add("angle", ang, {{L, L}, {L, PL}, {PL, PL}, {CY, CO}, {C, T}, {L, CY}});
  add("angle_zero", ang0, {{L, L}, {PL, CY}});
  add("radius", rad, {{C}, {CY}, {S}});
  add("symmetry", sym,
      {{P, P, PL}, {P, P, L}, {L, L, PL}, {L, L, L}, {PL, PL, PL}, {C, C, PL}, {C, C, L}, {CY, CY, PL},
       {S, S, L}, {CO, CO, PL}, {T, T, PL}});
  add("tangency", tan,
      {{L, C}, {C, C}, {L, CY}, {CY, CY}, {PL, CY}, {PL, S}, {PL, CO}, {PL, T}, {S, S}, {CY, S}, {CY, CO},
       {CY, T}, {CO, S}, {CO, CO}, {S, T}, {T, T}, {L, S}, {C, PL}, {C, CY}, {C, S}, {K, PL}, {K, S}, {K, C},
       {K, K}});
  add("coaxiality", coax, {{CY, L}, {CO, L}, {T, L}, {C, CY}});
  add("concentricity", conc, {{C, P}, {S, P}, {CO, P}, {T, P}, {S, C}});
  return cs;
}

// Test names in failure reports rather than the bytes of the case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SolverJacobian : public ::testing::TestWithParam<Case> {};

// Poses one constraint over fresh leaves, takes the Jacobian J and its difference estimate FD from
// the probe without calling Run, and compares them entry by entry.
TEST_P(SolverJacobian, MatchesCentralDifferences) {
  const Case& c = GetParam();
  std::vector<std::unique_ptr<KELCSGeometryLeaf>> leaves;
  KELConstraintSolver solver;
  for (size_t i = 0; i < c.kinds.size(); ++i) {
    leaves.push_back(Make(c.kinds[i], static_cast<int>(i)));
    solver.AddGeometry(leaves.back().get());
  }
  auto con = c.make();
  solver.AddConstraint(con.get(), leaves[0].get(), leaves.size() > 1 ? leaves[1].get() : nullptr,
                       leaves.size() > 2 ? leaves[2].get() : nullptr);
  int m = 0, n = 0;
  std::vector<double> J, FD;
  ASSERT_TRUE(KELVORProbe::Linearise(solver, m, n, J, FD, 1e-6));
  // With no rows the loops below would compare nothing and the test would pass, so an empty system
  // stops it here.
  ASSERT_GT(m, 0) << "kinds not accepted";
  ASSERT_GT(n, 0);
  // The largest entry of J in size. It must be above zero, because a Jacobian and differences that
  // are both all zero would agree with each other.
  double scale = 0.0;
  for (double v : J) scale = std::max(scale, std::fabs(v));
  EXPECT_GT(scale, 0.0);
  // Entries are stored row by row, entry (i, j) at i * n + j. The allowance grows with J only
  // above 1: a largest entry of 40 allows 4e-5, one of 0.2 still allows 1e-6.
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      EXPECT_NEAR(J[i * n + j], FD[i * n + j], 1e-6 * std::max(1.0, scale)) << "row " << i << " col " << j;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SolverJacobian, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Bound variables and equations join the derivatives through their own gradients.
TEST(SolverJacobianEquations, VariablesAndEquations) {
  // Lengths ab and ac start at about 1.237 and 1.175 while the bound values are 1.1 and 0.7, so
  // both distances are off their targets.
  TPoint a({0, 0, 0}), b({1.2, 0.3, 0}), c({0.1, 1.1, 0.4});
  TDistance d1(1.0), d2(1.0);
  KELCSVariable v1, v2;
  v1.SetValue(1.1);
  v2.SetValue(0.7);
  KELCSVariable* vs[2] = {&v1, &v2};
  TLinearEquation eq(vs, 1.0, -2.0, 0.1);
  KELConstraintSolver solver;
  solver.AddConstraint(&d1, &a, &b);
  solver.AddConstraint(&d2, &a, &c);
  solver.SetConstraintVariable(&d1, &v1);
  solver.SetConstraintVariable(&d2, &v2);
  solver.AddEquation(&eq);
  int m = 0, n = 0;
  std::vector<double> J, FD;
  ASSERT_TRUE(KELVORProbe::Linearise(solver, m, n, J, FD, 1e-6));
  EXPECT_EQ(m, 3);
  // Six motion columns for each of the three points and one for each variable, 20 in all.
  EXPECT_EQ(n, 6 * 3 + 2);
  for (size_t i = 0; i < J.size(); ++i) EXPECT_NEAR(J[i], FD[i], 1e-6);
}

// A point running over a leaf, written here apart from the solver, with the leaf's sizes
// as arguments so that their derivatives can be taken.
struct Runner {
  // np is the number of running parameters: 0 for a point, 1 along a curve, 2 over a surface. lo
  // and hi bound the starting grid only; the Newton steps may leave them.
  int np = 0;
  double lo[2] = {0, 0}, hi[2] = {0, 0};
  double a = 0, b = 0;
  std::function<Vec(const double* s, double a, double b)> at;
};

void Across(const Vec& n, Vec& e1, Vec& e2) {
  // n must be unit. Crossing with x is used unless n leans towards it: below 0.6 the product is
  // longer than 0.8; otherwise n[1] is at most 0.8 in size and the product with y is at least 0.6
  // long, so Unit never divides by something near zero.
  e1 = Unit(Cross(n, std::fabs(n[0]) < 0.6 ? Vec{1, 0, 0} : Vec{0, 1, 0}));
  e2 = Cross(n, e1);
}

Runner RunnerOf(KELCSGeometryLeaf* g) {
  Runner r;
  const double pi2 = 2 * M_PI, far = 6.0;
  auto set = [&](int np, double lo0, double hi0, double lo1, double hi1) {
    r.np = np, r.lo[0] = lo0, r.hi[0] = hi0, r.lo[1] = lo1, r.hi[1] = hi1;
  };
  // Each at captures the raw leaf pointer and reads its stored pose, so the leaf must outlive the
  // Runner. For a point np stays 0.
  if (auto* x = dynamic_cast<TPoint*>(g)) {
    r.at = [x](const double*, double, double) { return x->p; };
  } else if (auto* x = dynamic_cast<TLine*>(g)) {
    set(1, -far, far, 0, 0);
    r.at = [x](const double* s, double, double) { return Add(x->o, Mul(s[0], x->d)); };
  } else if (auto* x = dynamic_cast<TCircle*>(g)) {
    set(1, 0, pi2, 0, 0);
    r.a = x->r;
    Vec e1, e2;
    Across(x->n, e1, e2);
    r.at = [x, e1, e2](const double* s, double a, double) {
      return Add(x->c, Mul(a, Add(Mul(std::cos(s[0]), e1), Mul(std::sin(s[0]), e2))));
    };
  } else if (auto* x = dynamic_cast<THelix*>(g)) {
    set(1, -10, 10, 0, 0);
    r.at = [x](const double* s, double, double) {
      return Add(x->o, Vec{x->r * std::cos(s[0]), x->r * std::sin(s[0]), x->b * s[0]});
    };
  } else if (auto* x = dynamic_cast<TPlane*>(g)) {
    set(2, -far, far, -far, far);
    Vec e1, e2;
    Across(x->n, e1, e2);
    r.at = [x, e1, e2](const double* s, double, double) { return Add(x->o, Add(Mul(s[0], e1), Mul(s[1], e2))); };
  } else if (auto* x = dynamic_cast<TCylinder*>(g)) {
    set(2, 0, pi2, -far, far);
    r.a = x->r;
    Vec e1, e2;
    Across(x->d, e1, e2);
    r.at = [x, e1, e2](const double* s, double a, double) {
      return Add(Add(x->o, Mul(s[1], x->d)), Mul(a, Add(Mul(std::cos(s[0]), e1), Mul(std::sin(s[0]), e2))));
    };
  } else if (auto* x = dynamic_cast<TCone*>(g)) {
    set(2, 0, pi2, -far, far);
    r.a = x->alpha;
    Vec e1, e2;
    Across(x->d, e1, e2);
    // s[1] is the signed length along a generatrix from the apex, so negative values reach the
    // other nappe. At a half-angle of 0.5, s[1] = 2 lies about 1.755 along the axis and 0.959 away
    // from it.
    r.at = [x, e1, e2](const double* s, double a, double) {
      const Vec rho = Add(Mul(std::cos(s[0]), e1), Mul(std::sin(s[0]), e2));
      return Add(x->a, Mul(s[1], Add(Mul(std::cos(a), x->d), Mul(std::sin(a), rho))));
    };
  } else if (auto* x = dynamic_cast<TSphere*>(g)) {
    set(2, 0, pi2, -M_PI / 2, M_PI / 2);
    r.a = x->r;
    r.at = [x](const double* s, double a, double) {
      return Add(x->c, Mul(a, Vec{std::cos(s[1]) * std::cos(s[0]), std::cos(s[1]) * std::sin(s[0]), std::sin(s[1])}));
    };
  } else if (auto* x = dynamic_cast<TTorus*>(g)) {
    set(2, 0, pi2, 0, pi2);
    r.a = x->R, r.b = x->r;
    Vec e1, e2;
    Across(x->n, e1, e2);
    r.at = [x, e1, e2](const double* s, double a, double b) {
      const Vec rho = Add(Mul(std::cos(s[0]), e1), Mul(std::sin(s[0]), e2));
      return Add(x->c, Add(Mul(a + b * std::cos(s[1]), rho), Mul(b * std::sin(s[1]), x->n)));
    };
  }
  return r;
}

// Nearest points of two runners: a grid, then Newton steps on the squared gap.
double NearestPair(const Runner& A, const Runner& B, double* sa, double* sb) {
  const int n = A.np + B.np;
  double x[4] = {0, 0, 0, 0}, lo[4], hi[4];
  for (int i = 0; i < A.np; ++i) lo[i] = A.lo[i], hi[i] = A.hi[i];
  for (int i = 0; i < B.np; ++i) lo[A.np + i] = B.lo[i], hi[A.np + i] = B.hi[i];
  auto f = [&](const double* y) {
    const Vec w = Sub(A.at(y, A.a, A.b), B.at(y + A.np, B.a, B.b));
    return Dot(w, w);
  };
  const int N = n <= 2 ? 60 : 14;
  int total = 1;
  for (int i = 0; i < n; ++i) total *= N;
  double best = 1e300;
  for (int idx = 0; idx < total; ++idx) {
    double y[4];
    // Reads idx as digits in base N, one per parameter, and samples cell midpoints. With N = 60,
    // idx 125 gives digits 5 and 2, and a first range of 0 to 2 pi is sampled at 2 pi * 5.5 / 60,
    // about 0.576.
    for (int i = 0, k = idx; i < n; ++i, k /= N) y[i] = lo[i] + (hi[i] - lo[i]) * (k % N + 0.5) / N;
    const double v = f(y);
    if (v < best) best = v, std::copy(y, y + 4, x);
  }
  const double h = 1e-5;
  for (int it = 0; it < 60 && n > 0; ++it) {
    Eigen::Vector4d g = Eigen::Vector4d::Zero();
    Eigen::Matrix4d H = Eigen::Matrix4d::Identity();
    for (int i = 0; i < n; ++i) {
      double p[4], m[4];
      std::copy(x, x + 4, p), std::copy(x, x + 4, m);
      p[i] += h, m[i] -= h;
      g[i] = (f(p) - f(m)) / (2 * h);
      for (int j = 0; j < n; ++j) {
        double pp[4], pm[4], mp[4], mm[4];
        std::copy(x, x + 4, pp), std::copy(x, x + 4, pm), std::copy(x, x + 4, mp), std::copy(x, x + 4, mm);
        // On the diagonal both shifts fall on the same parameter: pp and mm sit 2h away and pm and
        // mp return to x, which makes the formula the ordinary second difference with step 2h.
        pp[i] += h, pp[j] += h, pm[i] += h, pm[j] -= h, mp[i] -= h, mp[j] += h, mm[i] -= h, mm[j] -= h;
        H(i, j) = (f(pp) - f(pm) - f(mp) + f(mm)) / (4 * h * h);
      }
    }
    const Eigen::VectorXd step = H.topLeftCorner(n, n).ldlt().solve(g.head(n));
    double y[4];
    // Halves the step until the squared gap falls below best, since a full Newton step can
    // overshoot, or climb where H is not positive definite.
    for (int t = 0; t < 30; ++t) {
      const double lam = std::ldexp(1.0, -t);
      for (int i = 0; i < 4; ++i) y[i] = x[i] - (i < n ? lam * step[i] : 0.0);
      if (f(y) < best) break;
    }
    // Written as a negation so that a NaN also stops the search. x then keeps the best point
    // found.
    if (!(f(y) < best)) break;
    best = f(y);
    std::copy(y, y + 4, x);
  }
  std::copy(x, x + A.np, sa);
  std::copy(x + A.np, x + n, sb);
  return std::sqrt(best);
}

// Distances away from contact: the first row is the gap less the target, and its
// derivatives are those of the gap between the nearest points measured here (which do
// not move to first order), each point carried by the column's motion.
class SolverGap : public ::testing::TestWithParam<std::tuple<GeoKind, GeoKind>> {};

TEST_P(SolverGap, FirstRowIsTheGapWithItsDerivatives) {
  const auto [k0, k1] = GetParam();
  auto g0 = Make(k0, 0), g1 = Make(k1, 1);
  const double target = 0.35;
  TDistance dist(target);
  KELConstraintSolver solver;
  solver.AddConstraint(&dist, g0.get(), g1.get());
  int m = 0, n = 0;
  std::vector<double> J, FD;
  ASSERT_TRUE(KELVORProbe::Linearise(solver, m, n, J, FD, 1e-6));
  std::vector<std::vector<KELVORProbe::Column>> cols;
  ASSERT_TRUE(KELVORProbe::Columns(solver, cols));
  ASSERT_EQ(static_cast<int>(cols.size()), n);
  ASSERT_GT(m, 0);
  const Runner A = RunnerOf(g0.get()), B = RunnerOf(g1.get());
  double sa[2] = {0, 0}, sb[2] = {0, 0};
  const double gap = NearestPair(A, B, sa, sb);
  ASSERT_GT(gap, 0.05) << "the pose of the table touches";
  // u points from B's nearest point to A's, so motion of A along u opens the gap and motion of B
  // along u closes it; hence the signs in the sum below.
  const Vec pa = A.at(sa, A.a, A.b), pb = B.at(sb, B.a, B.b), u = Mul(1.0 / gap, Sub(pa, pb));
  // Rows are lengths in the solver's unit: the step of a translation column.
  double unit = 0.0;
  // what tells the kind of column: 0 to 2 turn about an axis, 3 to 5 shift along one, and anything
  // above changes a size, 7 being the torus tube.
  for (const auto& col : cols)
    for (const KELVORProbe::Column& c : col)
      if (c.what >= 3 && c.what < 6) unit = c.unit;
  ASSERT_GT(unit, 0.0);
  // The sign of the row, 0 until known. The first column whose expected slope exceeds 1e-3 in size
  // settles it for all later ones, so a sign that changes between such columns still fails.
  int sense = 0;
  for (int j = 0; j < n; ++j) {
    double expect = 0.0;
    for (const KELVORProbe::Column& c : cols[j]) {
      const bool first = c.leaf == g0.get();
      const Runner& R = first ? A : B;
      const double* s = first ? sa : sb;
      const Vec x = first ? pa : pb, ctr{c.centre[0], c.centre[1], c.centre[2]};
      Vec vel{0, 0, 0};
      // A turn moves a point at the cross product of the axis and its offset from the centre:
      // about z, an offset of (1, 0, 0) moves along (0, 1, 0).
      if (c.what < 3) {
        Vec e{0, 0, 0};
        e[c.what] = 1.0;
        vel = Mul(c.unit, Cross(e, Sub(x, ctr)));
      } else if (c.what < 6) {
        vel[c.what - 3] = c.unit;
      } else {
        // Sizes have no motion formula here, so the point is rebuilt at a size 1e-6 larger and
        // smaller with its parameters held, and the slope is taken.
        const double h = 1e-6;
        const bool minor = c.what == 7;
        const Vec up = R.at(s, R.a + (minor ? 0 : h), R.b + (minor ? h : 0));
        const Vec dn = R.at(s, R.a - (minor ? 0 : h), R.b - (minor ? h : 0));
        vel = Mul(c.unit / (2 * h), Sub(up, dn));
      }
      expect += (first ? 1.0 : -1.0) * Dot(u, vel);
    }
    expect /= unit;
    // Inside a sphere or a tube the row measures the gap with its sign.
    if (sense == 0 && std::fabs(expect) > 1e-3) sense = J[j] * expect < 0 ? -1 : 1;
    EXPECT_NEAR(J[j], (sense ? sense : 1) * expect, 1e-5) << "col " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, SolverGap,
                         ::testing::Values(std::make_tuple(P, P), std::make_tuple(P, L), std::make_tuple(P, C),
                                           std::make_tuple(P, S), std::make_tuple(P, CY), std::make_tuple(P, K),
                                           std::make_tuple(C, PL), std::make_tuple(C, C), std::make_tuple(C, L),
                                           std::make_tuple(C, T), std::make_tuple(K, L),
                                           std::make_tuple(CO, S), std::make_tuple(L, T)),
                         [](const auto& info) {
                           return "kinds_" + std::to_string(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
