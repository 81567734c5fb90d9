// Cost of the constraint solver: one drag frame from a solved state and one full solve
// with degree-of-freedom analysis, for chains and for independent pairs of rigid sets.
// Baseline in the same run: a dense Cholesky factorisation over the same unknown count.
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "KELConstraintSolver.h"
#include "KELVORDragProbe.h"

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
  const Eigen::MatrixXd B = Eigen::MatrixXd::Random(n, n);
  const Eigen::MatrixXd A = B + B.transpose() + 2.0 * n * Eigen::MatrixXd::Identity(n, n);
  for (auto _ : state) {
    Eigen::LLT<Eigen::MatrixXd> llt(A);
    benchmark::DoNotOptimize(llt.matrixLLT().data());
  }
}

// A drag as the host runs it: every frame a new solver, everything added, the dragged bar
// pulled to the cursor, Run, and the moved points written back for the next frame. Bars
// are rigid sets of two points in a fixed plane; bar i hangs by a distance from the end
// of its parent bar (the one before it in a chain, bar (i-1)/2 in a tree); bar 0 is
// pinned. The cursor sweeps back and forth within reach of the last bar.
struct Mechanism {
  struct Bar {
    double a[3], b[3];
    int parent;
    double gap;
  };
  std::vector<Bar> bars;
  Mechanism(int n, bool chain) {
    for (int i = 0; i < n; ++i) {
      Bar bar;
      bar.parent = i == 0 ? -1 : chain ? i - 1 : (i - 1) / 2;
      const double ang = 0.3 * std::sin(0.7 * i + 0.5);
      double o[3] = {0.0, 0.0, 0.0};
      if (bar.parent >= 0) {
        const Bar& p = bars[bar.parent];
        // Children of one parent fan out so that the tree stays spread.
        const double fan = chain ? 0.0 : (i % 2 ? 0.5 : -0.5);
        o[0] = p.b[0] + 0.6 * std::cos(fan), o[1] = p.b[1] + 0.6 * std::sin(fan);
      }
      const double dir = chain ? ang : ang + (i % 2 ? 0.4 : -0.4);
      for (int k = 0; k < 3; ++k) bar.a[k] = o[k];
      bar.b[0] = o[0] + std::cos(dir), bar.b[1] = o[1] + std::sin(dir), bar.b[2] = 0.0;
      bar.gap = bar.parent >= 0 ? std::hypot(o[0] - bars[bar.parent].b[0], o[1] - bars[bar.parent].b[1]) : 0.0;
      bars.push_back(bar);
    }
  }
};

struct HostPoint : KELCSPoint {
  double* p;
  double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, t[3] = {0, 0, 0};
  bool moved = false;
  explicit HostPoint(double* ip) : p(ip) {}
  void GetCoord(double& x, double& y, double& z) override { x = p[0], y = p[1], z = p[2]; }
  void ApplyTransformation(const double m[3][3], const double v[3]) override {
    moved = true;
    for (int i = 0; i < 3; ++i) {
      t[i] = v[i];
      for (int j = 0; j < 3; ++j) R[i][j] = m[i][j];
    }
  }
  void Commit() {
    if (!moved) return;
    double q[3];
    for (int i = 0; i < 3; ++i) q[i] = R[i][0] * p[0] + R[i][1] * p[1] + R[i][2] * p[2] + t[i];
    for (int i = 0; i < 3; ++i) p[i] = q[i];
  }
};

// One frame: the solver and the host's adapters live for the frame only.
struct Frame {
  std::vector<std::unique_ptr<KELCSRigidSet>> sets;
  std::vector<std::unique_ptr<HostPoint>> pts;
  std::vector<std::unique_ptr<KELCSGeomConstraint>> cons;
  Pl plane;
  Pt anchor{0.0, 0.0, 0.0};
  KELConstraintSolver solver;
  explicit Frame(Mechanism& m) {
    solver.AddGeometry(&plane);
    solver.FixGeometryToggle(&plane);
    solver.AddGeometry(&anchor);
    solver.FixGeometryToggle(&anchor);
    for (size_t i = 0; i < m.bars.size(); ++i) {
      Mechanism::Bar& bar = m.bars[i];
      sets.push_back(std::make_unique<KELCSRigidSet>());
      solver.AddRigidSet(sets.back().get());
      for (double* x : {bar.a, bar.b}) {
        pts.push_back(std::make_unique<HostPoint>(x));
        solver.MoveGeometryToRigidSet(pts.back().get(), sets.back().get());
        cons.push_back(std::make_unique<KELCSCoincidence>());
        solver.AddConstraint(cons.back().get(), pts.back().get(), &plane);
      }
      if (bar.parent < 0) {
        cons.push_back(std::make_unique<KELCSCoincidence>());
        solver.AddConstraint(cons.back().get(), pts[2 * i].get(), &anchor);
      } else {
        cons.push_back(std::make_unique<Dist>(bar.gap));
        solver.AddConstraint(cons.back().get(), pts[2 * bar.parent + 1].get(), pts[2 * i].get());
      }
    }
    solver.SetPreserveChiralityMode(1);
    solver.SetTolerances(1e-6, 1e-9);
    solver.SetDiagnosticsMode(3);
    solver.SetDynamicMoveMode(1);
  }
};

// Medians of the 50-set frames of this run, by shape and step, for the ratios.
std::map<std::pair<bool, int>, double>& Medians50() {
  static std::map<std::pair<bool, int>, double> m;
  return m;
}

// Median frame per step of the 50-set frames, by shape and step.
std::map<std::pair<bool, int>, double>& PerIteration50() {
  static std::map<std::pair<bool, int>, double> m;
  return m;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// Dense Cholesky over as many unknowns as the mechanism has, timed here.
double DenseMs(int n) {
  const int m = 6 * n;
  const Eigen::MatrixXd B = Eigen::MatrixXd::Random(m, m);
  const Eigen::MatrixXd A = B + B.transpose() + 2.0 * m * Eigen::MatrixXd::Identity(m, m);
  std::vector<double> ts;
  for (int k = 0; k < 3; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    Eigen::LLT<Eigen::MatrixXd> llt(A);
    benchmark::DoNotOptimize(llt.matrixLLT().data());
    ts.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  return Median(ts);
}

constexpr int kDenseLargest = 200;

// range(0): bars; range(1): cursor step per frame in hundredths of a bar length.
void HostFrame(benchmark::State& state, bool chain) {
  const int n = static_cast<int>(state.range(0));
  const double step = state.range(1) / 100.0;
  const double reach = chain ? 5.0 : 2.0;
  Mechanism mech(n, chain);
  const double home = mech.bars.back().a[1];
  double cursor = home, sense = 1.0;
  std::vector<double> times;
  int reached = 0, frames = 0, iterations = 0, followed = 0;
  for (auto _ : state) {
    cursor += sense * step;
    if (std::fabs(cursor - home) > reach) sense = -sense, cursor += 2.0 * sense * step;
    const auto t0 = std::chrono::steady_clock::now();
    Frame f(mech);
    Mechanism::Bar& last = mech.bars.back();
    const double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double t[3] = {0.0, cursor - last.a[1], 0.0};
    f.solver.SetDynamicMove(f.sets.back().get(), R, t);
    benchmark::DoNotOptimize(f.solver.Run());
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    iterations += f.solver.GetNbIterations();
    followed += KELVORDragProbe::Followed(f.solver);
    for (auto& p : f.pts) p->Commit();
    ++frames;
    if (std::fabs(last.a[1] - cursor) < 1e-6) ++reached;
  }
  const double med = Median(times);
  state.counters["median_ms"] = med;
  state.counters["reached"] = frames ? static_cast<double>(reached) / frames : 0.0;
  state.counters["iterations"] = frames ? static_cast<double>(iterations) / frames : 0.0;
  // Frames not reached outright, followed step by step instead.
  state.counters["followed"] = followed;
  // The dense factorisation of 6000 unknowns takes seconds: the baseline stops at 200 sets
  // (DenseFactorisation/1000 times it apart).
  if (n <= kDenseLargest) state.counters["dense_ratio"] = med / std::max(DenseMs(n), 1e-9);
  const auto key = std::make_pair(chain, static_cast<int>(state.range(1)));
  const double perIteration = iterations > 0 ? med * frames / iterations : 0.0;
  if (n == 50) Medians50()[key] = med, PerIteration50()[key] = perIteration;
  auto it = Medians50().find(key);
  if (it != Medians50().end() && it->second > 0.0) state.counters["ratio_to_50"] = med / it->second;
  // The mechanisms differ in how many steps a frame takes: the cost of one against 50 sets.
  auto pt = PerIteration50().find(key);
  if (pt != PerIteration50().end() && pt->second > 0.0) state.counters["step_ratio_to_50"] = perIteration / pt->second;
}

void HostChain(benchmark::State& s) { HostFrame(s, true); }
void HostTree(benchmark::State& s) { HostFrame(s, false); }

void DragChain(benchmark::State& s) { DragFrame(s, true); }
void DragPairs(benchmark::State& s) { DragFrame(s, false); }
void SolveChain(benchmark::State& s) { FullSolveWithDof(s, true); }
void SolvePairs(benchmark::State& s) { FullSolveWithDof(s, false); }

}  // namespace

BENCHMARK(DenseFactorisation)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragChain)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(DragPairs)->Arg(2)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolveChain)->Arg(1)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SolvePairs)->Arg(2)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// 50 sets at every step first: the larger mechanisms report their ratio to them. Every
// size runs the same frames (the same sweep of the cursor), so that the medians compare;
// the checked builds run as few as they are asked for.
void HostArgs(benchmark::internal::Benchmark* b) {
  for (int step : {2, 20, 100, 200})
    for (int n : {50, 200, 1000}) b->Args({n, step});
#ifdef NDEBUG
  b->Iterations(40);
#endif
}
BENCHMARK(HostChain)->Apply(HostArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(HostTree)->Apply(HostArgs)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
