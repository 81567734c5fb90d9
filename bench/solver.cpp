// Cost of the constraint solver: one drag frame from a solved state and one full solve
// with degree-of-freedom analysis, for chains and for independent pairs of rigid sets.
// Baseline in the same run: a dense Cholesky factorisation over the same unknown count.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <cmath>
#include <memory>
#include <vector>

#include "KELConstraintSolver.h"

namespace {

struct Pt : KELCSPoint {
  double p[3];
  int applied = 0;
  Pt(double x, double y, double z) : p{x, y, z} {}
  void GetCoord(double& x, double& y, double& z) override { x = p[0], y = p[1], z = p[2]; }
  void ApplyTransformation(const double[3][3], const double[3]) override { ++applied; }
};
struct Pl : KELCSPlane {
  void GetOrigin(double& x, double& y, double& z) override { x = y = z = 0.0; }
  void GetNormal(double& x, double& y, double& z) override { x = y = 0.0, z = 1.0; }
};
struct Dist : KELCSDistance {
  double v;
  explicit Dist(double iv) : v(iv) {}
  int GetDistance(double& o) override { return o = v, 0; }
};

// Planar bars: set i holds points a_i, b_i; b_i is linked by a distance to a_{i+1} (chain)
// or only to its pair partner (pairs). Every point lies on a fixed plane; the first bar of
// each group is pinned. The distances hold at the start, or are off by the jitter.
struct Bars {
  std::vector<std::unique_ptr<KELCSRigidSet>> sets;
  std::vector<std::unique_ptr<Pt>> pts;
  std::vector<std::unique_ptr<KELCSGeomConstraint>> cons;
  Pl plane;
  std::vector<std::unique_ptr<Pt>> anchors;
  KELConstraintSolver solver;
  Bars(int n, bool chain, double jitter) {
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    for (int i = 0; i < n; ++i) {
      const double ang = 0.3 * std::sin(0.7 * i + 0.5);
      const bool first = chain ? i == 0 : i % 2 == 0;
      const double x0 = chain ? 1.6 * i : 4.0 * (i / 2) + 1.6 * (i % 2);
      sets.push_back(std::make_unique<KELCSRigidSet>());
      solver.AddRigidSet(sets.back().get());
      pts.push_back(std::make_unique<Pt>(x0, 0.0, 0.0));
      pts.push_back(std::make_unique<Pt>(x0 + std::cos(ang), std::sin(ang), 0.0));
      Pt* a = pts[2 * i].get();
      Pt* b = pts[2 * i + 1].get();
      solver.MoveGeometryToRigidSet(a, sets.back().get());
      solver.MoveGeometryToRigidSet(b, sets.back().get());
      for (Pt* p : {a, b}) {
        cons.push_back(std::make_unique<KELCSCoincidence>());
        solver.AddConstraint(cons.back().get(), p, &plane);
      }
      if (first) {
        anchors.push_back(std::make_unique<Pt>(x0, 0.0, 0.0));
        solver.AddGeometry(anchors.back().get());
        solver.FixGeometryToggle(anchors.back().get());
        cons.push_back(std::make_unique<KELCSCoincidence>());
        solver.AddConstraint(cons.back().get(), a, anchors.back().get());
      } else {
        const Pt* prev = pts[2 * i - 1].get();
        const double gap = std::hypot(x0 - prev->p[0], prev->p[1]);
        cons.push_back(std::make_unique<Dist>(gap + jitter));
        solver.AddConstraint(cons.back().get(), pts[2 * i - 1].get(), a);
      }
    }
    solver.SetPreserveChiralityMode(1);
    solver.SetTolerances(1e-6, 1e-9);
  }
};

void Report(benchmark::State& state, KELConstraintSolver& solver) {
  state.counters["iterations"] = solver.GetNbIterations();
  state.counters["components"] = solver.GetNbComponents();
}

void DragFrame(benchmark::State& state, bool chain) {
  const int n = static_cast<int>(state.range(0));
  Bars bars(n, chain, 0.0);
  const double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const double t[3] = {0.0, 0.02, 0.0};
  bars.solver.SetDynamicMoveMode(1);
  bars.solver.SetDynamicMove(bars.sets.back().get(), R, t);
  for (auto _ : state) benchmark::DoNotOptimize(bars.solver.Run());
  Report(state, bars.solver);
}

void FullSolveWithDof(benchmark::State& state, bool chain) {
  const int n = static_cast<int>(state.range(0));
  Bars bars(n, chain, 0.05);
  unsigned nt = 0, nr = 0, ns = 0;
  KELVORDOFStatus st[6];
  double rows[6][7];
  int iterations = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(bars.solver.Run());
    iterations = bars.solver.GetNbIterations();
    bars.solver.Reset();
    bars.solver.SetDegreesOfFreedomMode(1);
    benchmark::DoNotOptimize(bars.solver.GetDegreesOfFreedom(bars.sets.back().get(), nt, nr, ns, st, rows));
  }
  Report(state, bars.solver);
  state.counters["iterations"] = iterations;
  state.counters["dof"] = nt + nr + ns;
}

// Baseline: factorising a dense SPD matrix with as many unknowns as the bars have.
void DenseFactorisation(benchmark::State& state) {
  const int n = 6 * static_cast<int>(state.range(0));
  Eigen::MatrixXd A = Eigen::MatrixXd::Random(n, n);
  A = A * A.transpose() + n * Eigen::MatrixXd::Identity(n, n);
  for (auto _ : state) {
    Eigen::LLT<Eigen::MatrixXd> llt(A);
    benchmark::DoNotOptimize(llt.matrixLLT().data());
  }
}

void DragChain(benchmark::State& s) { DragFrame(s, true); }
void DragPairs(benchmark::State& s) { DragFrame(s, false); }
void SolveChain(benchmark::State& s) { FullSolveWithDof(s, true); }
void SolvePairs(benchmark::State& s) { FullSolveWithDof(s, false); }

}  // namespace

BENCHMARK(DenseFactorisation)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragChain)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragPairs)->Arg(2)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolveChain)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolvePairs)->Arg(2)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
