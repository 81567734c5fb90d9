// Every residual's derivatives against central differences, for each constraint kind
// over each pair of geometry kinds it accepts, at a pose away from the solution.
#include <functional>
#include <sstream>
#include <string>

#include "KELVORProbe.h"
#include "SolverFixtures.h"

using namespace solvertest;

namespace {

enum GeoKind { P, L, C, K, PL, CY, CO, S, T };

// Leaves in general position, one per kind; the index varies them.
std::unique_ptr<KELCSGeometryLeaf> Make(GeoKind k, int i) {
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
       {C, C}, {C, PL}, {C, CY}, {C, CO}, {C, S}, {PL, PL}, {CY, CY}, {CO, CO}, {S, S}, {T, T}, {PL, L}});
  add("coincidence_parallel", [] { return Coin(1); }, {{C, T}});
  add("coincidence_tube", [] { return Coin(2); }, {{C, T}});
  add("distance", dist,
      {{P, P}, {P, L}, {P, C}, {P, PL}, {P, CY}, {P, CO}, {P, S}, {P, T}, {L, L}, {L, PL}, {L, CY}, {PL, PL},
       {PL, CY}, {PL, S}, {CY, CY}, {CY, S}, {S, S}, {S, P}});
  add("distance_zero", dist0, {{P, P}, {P, L}, {P, C}, {L, L}});
  add("angle", ang, {{L, L}, {L, PL}, {PL, PL}, {CY, CO}, {C, T}, {L, CY}});
  add("angle_zero", ang0, {{L, L}, {PL, CY}});
  add("radius", rad, {{C}, {CY}, {S}});
  add("symmetry", sym,
      {{P, P, PL}, {P, P, L}, {L, L, PL}, {L, L, L}, {PL, PL, PL}, {C, C, PL}, {C, C, L}, {CY, CY, PL},
       {S, S, L}, {CO, CO, PL}, {T, T, PL}});
  add("tangency", tan,
      {{L, C}, {C, C}, {L, CY}, {CY, CY}, {PL, CY}, {PL, S}, {PL, CO}, {PL, T}, {S, S}, {CY, S}});
  add("coaxiality", coax, {{CY, L}, {CO, L}, {T, L}, {C, CY}});
  add("concentricity", conc, {{C, P}, {S, P}, {CO, P}, {T, P}, {S, C}});
  return cs;
}

class SolverJacobian : public ::testing::TestWithParam<Case> {};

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
  ASSERT_GT(m, 0) << "kinds not accepted";
  ASSERT_GT(n, 0);
  double scale = 0.0;
  for (double v : J) scale = std::max(scale, std::fabs(v));
  EXPECT_GT(scale, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      EXPECT_NEAR(J[i * n + j], FD[i * n + j], 1e-6 * std::max(1.0, scale)) << "row " << i << " col " << j;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, SolverJacobian, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// Bound variables and equations join the derivatives through their own gradients.
TEST(SolverJacobianEquations, VariablesAndEquations) {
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
  EXPECT_EQ(n, 6 * 3 + 2);
  for (size_t i = 0; i < J.size(); ++i) EXPECT_NEAR(J[i], FD[i], 1e-6);
}

}  // namespace
