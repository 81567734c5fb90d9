// Frames of the model-level constrained drag: the face x = 1 of the first of N unit boxes
// in one body pulled by 0.1 to and fro, each box held at its width and at distance 1 from
// the next by model dimensions. A frame is the model's constraint manager made, the
// problem built, propagated, solved and the face's motion read back. In the same run:
// the solver's own solve of the same posed problem (its Run alone), and the propagation
// alone, with its time per geometry of the problem.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "KEL3DSkConstraintSolver.h"
#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoConstraint.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoConstraintManagerPeer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {

using Peer = KELZEBGeoConstraintManagerPeer;
// Pitch between box origins, not the clear space: with unit boxes, face x = 1 of box 0 and face x
// = 2 of box 1 are 1 apart, the same value Hold sets for the widths.
constexpr double KELGap = 2.0;
constexpr double KELStep = 0.1;

// Owns the container and the configuration for one benchmark run, and releases both in its
// destructor, hence no copying. TopData is built from Configuration, so it must stay declared
// after it.
struct Row {
  KELZEBGeoContainer* Geo = KELZEBGeoContainer::CreateContainer(nullptr);
  KELSoftwareConfiguration* Configuration = new KELSoftwareConfiguration();
  KELTopData TopData{Configuration, nullptr};
  KELZEBBody* Model = nullptr;

  explicit Row(int iBoxes) {
    KELGeoFactory* factory = Geo->GetGeoFactory()->GetImplicitFactory();
    KELBody* body = factory->CreateBody(1, "Unknown");
    for (int i = 0; i < iBoxes; ++i) KELFixtures::AddBox(body, KELGap * i, 0.0, 0.0, 1.0);
    body->Completed(true, "", 0);
    Model = KELZEBGeoUtilities::CreateZEBBody(Geo, body, nullptr, nullptr, nullptr);
    KELZEBComponent* component = KELZEBComponent::Create(Geo);
    Geo->AddSystem(component, 0);
    // The loop below still uses the component after this Release, so it relies on the container
    // keeping it alive.
    component->Release();
    for (int i = 0; i < iBoxes; ++i) {
      // N boxes get N widths and N - 1 spacings: 3 boxes give 5 distances, chaining every box to
      // the pulled face.
      Hold(component, XFace(i, 0.0), XFace(i, 1.0));
      if (i + 1 < iBoxes) Hold(component, XFace(i, 1.0), XFace(i + 1, 0.0));
    }
  }
  ~Row() {
    Configuration->Release();
    Geo->Release();
  }
  Row(const Row&) = delete;
  Row& operator=(const Row&) = delete;

  // Finds a face by position: all its vertices must lie at the wanted x within 1e-9. XFace(1, 0.0)
  // looks for x = 2; faces along x fail because their vertices lie at two different x values.
  // Returns null when nothing matches. The x comes from the built layout, so lookups in later
  // frames need the body's points to stay where they were built.
  KELZEBGeometry* XFace(int iBox, double iSide) const {
    std::vector<KELCell*> faces;
    Model->GetPYLBody()->GetAllCells(2, faces);
    const double x = KELGap * iBox + iSide;
    for (KELCell* face : faces) {
      std::vector<KELCell*> vertices;
      face->GetBoundaryCells(0, vertices);
      // A face without vertices must not match, since the loop below would leave the flag true.
      bool on = !vertices.empty();
      for (KELCell* v : vertices) {
        KELMathPoint p;
        KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(v), p);
        on = on && std::fabs(p.GetX() - x) < 1e-9;
      }
      if (on) return Model->FindGeometry(face);
    }
    return nullptr;
  }
  // Adds one distance relation of 1.0 between two faces. The value is an atom of the component and
  // the relation goes to the container; the local references are released once each is handed
  // over.
  void Hold(KELZEBComponent* iComponent, KELZEBGeometry* iA, KELZEBGeometry* iB) {
    KELZEBDouble* value = KELZEBDouble::Create(Geo);
    value->SetValue(1.0);
    iComponent->AddAtomW(value, nullptr);
    value->Release();
    KELZEBDistance* distance = KELZEBDistance::Create(Geo);
    distance->AddHandle(iA, 0);
    distance->AddHandle(iB, 0);
    distance->AddHandle(value, 1);
    Geo->AddRelation(distance);
    distance->Release();
  }

  // A manager with the move of the frame set.
  std::unique_ptr<KELZEBGeoConstraintManager> Manager(int iFrame) {
    auto manager = std::make_unique<KELZEBGeoConstraintManager>(Geo, &TopData);
    KELListPtrKELZEBGeometry cells;
    cells.Append(XFace(0, 1.0));
    manager->SetUserMovedCells(cells);
    // Even frames pull by +0.1 and odd ones by -0.1, so successive frames alternate direction.
    KELMathTransformation move(KELMathVector(iFrame % 2 ? -KELStep : KELStep, 0, 0));
    manager->SetUserTransfo(move, 0.0);
    manager->SetVORMode(KELZEBGeoConstraintManager::KELVORUserMove);
    return manager;
  }
  // The problem posed as Run poses it, up to the propagation.
  void Pose(KELZEBGeoConstraintManager& ioManager) {
    Peer::MakeSolver(ioManager);
    KELListPtrKELZEBRelation relations;
    Peer::ParseConstraints(ioManager, relations);
    // The list counts from 1, so the last valid index is Size() itself. Relations that are not
    // geometric constraints are skipped.
    for (int i = 1; i <= relations.Size(); ++i)
      if (auto* constraint = dynamic_cast<KELZEBGeoConstraint*>(relations[i])) {
        Peer::AddGeometry(ioManager, constraint);
        Peer::AddConstraint(ioManager, constraint);
      }
    Peer::AddUserMove(ioManager);
  }
};

// Takes a copy because it sorts. An even count gives the upper middle value: 4 times yield the
// third smallest. No times give 0.0, which PrintRatios treats as not measured.
double Median(std::vector<double> iTimes) {
  if (iTimes.empty()) return 0.0;
  std::sort(iTimes.begin(), iTimes.end());
  return iTimes[iTimes.size() / 2];
}
double Since(std::chrono::steady_clock::time_point iStart) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - iStart).count();
}

enum { KELFrame = 0, KELSolve = 1, KELWalk = 2, KELWalkPerGeometry = 3 };
// Median milliseconds by measure and box count, shared by the benchmarks and PrintRatios. A
// benchmark function may be called several times while the iteration count is settled; each call
// overwrites its entry, so the last one stays. Reading an absent key yields 0.0.
std::map<std::pair<int, int64_t>, double>& Medians() {
  static std::map<std::pair<int, int64_t>, double> medians;
  return medians;
}

void ManagerFrame(benchmark::State& ioState) {
  Row row(static_cast<int>(ioState.range(0)));
  std::vector<double> times;
  int frame = 0;
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    auto manager = row.Manager(frame++);
    manager->Run();
    benchmark::DoNotOptimize(manager->GetTransfoLists(row.XFace(0, 1.0)));
    // Taken before the manager is destroyed, so its destruction is left out of this median, though
    // the library's own time for the loop includes it.
    times.push_back(Since(start));
  }
  Medians()[{KELFrame, ioState.range(0)}] = Median(times);
}

// The solver's Run alone on the problem the manager posed, propagation included.
void SolverFrame(benchmark::State& ioState) {
  Row row(static_cast<int>(ioState.range(0)));
  std::vector<double> times;
  int frame = 0;
  for (auto _ : ioState) {
    auto manager = row.Manager(frame++);
    row.Pose(*manager);
    Peer::Propagate(*manager);
    KEL3DSkConstraintSolver* solver = Peer::Solver(*manager);
    // The manager's Run is not called here, so the solver is configured by hand before it is
    // timed.
    solver->SetTolerances(row.Geo->GetDistanceTolerance(), row.Geo->GetAngleTolerance());
    solver->SetPreserveChiralityMode(1);
    solver->SetDiagnosticsMode(3);
    solver->SetDynamicMoveMode(1);
    // The clock starts only after posing and propagation; the library's reported time covers the
    // whole loop body, so only the stored median is the solver alone.
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(solver->Run());
    times.push_back(Since(start));
  }
  Medians()[{KELSolve, ioState.range(0)}] = Median(times);
}

void WalkFrame(benchmark::State& ioState) {
  Row row(static_cast<int>(ioState.range(0)));
  std::vector<double> times, perGeometry;
  int frame = 0;
  for (auto _ : ioState) {
    auto manager = row.Manager(frame++);
    row.Pose(*manager);
    const auto start = std::chrono::steady_clock::now();
    Peer::Propagate(*manager);
    const double time = Since(start);
    times.push_back(time);
    // The floor of 1 avoids dividing by zero when the propagation gathers no geometry.
    perGeometry.push_back(time / std::max(1, Peer::GeometriesInVOR(*manager).Size()));
  }
  Medians()[{KELWalk, ioState.range(0)}] = Median(times);
  Medians()[{KELWalkPerGeometry, ioState.range(0)}] = Median(perGeometry);
}

// These sizes are both benchmark arguments and keys into Medians. They must stay defined above the
// BENCHMARK lines, whose static registration reads them in order of definition.
const int64_t KELRowLength = KELBenchSize(50, 3);
const int64_t KELMiddle = KELBenchSize(10, 2);

// Uses the stored medians instead of the library's times, which also include the untimed
// preparation.
void PrintRatios(KELBenchTimes&) {
  const double frame = Medians()[{KELFrame, KELRowLength}], solve = Medians()[{KELSolve, KELRowLength}],
               walk = Medians()[{KELWalk, KELRowLength}];
  std::printf("median model drag frame, %lld boxes: %.3f ms (solver alone %.3f ms, walk alone %.3f ms)\n",
              static_cast<long long>(KELRowLength), frame, solve, walk);
  if (solve > 0.0) std::printf("ratio walk to solve, %lld boxes %.3f\n", static_cast<long long>(KELRowLength), walk / solve);
  const double at50 = Medians()[{KELWalkPerGeometry, KELRowLength}];
  // A ratio near 1 means the walk grows linearly with the problem: 0.02 ms per geometry in the
  // long row against 0.01 for one box prints 2.000. A size that was not run gives 0 and prints no
  // line.
  for (int64_t boxes : {int64_t{1}, KELMiddle}) {
    const double per = Medians()[{KELWalkPerGeometry, boxes}];
    if (per > 0.0)
      std::printf("ratio walk time per geometry, %lld boxes to %lld boxes %.3f\n", static_cast<long long>(KELRowLength),
                  static_cast<long long>(boxes), at50 / per);
  }
}

}  // namespace

BENCHMARK(ManagerFrame)->Arg(1)->Arg(KELRowLength)->Unit(benchmark::kMillisecond);
BENCHMARK(SolverFrame)->Arg(1)->Arg(KELRowLength)->Unit(benchmark::kMillisecond);
// The middle size is run only here, because only the per-geometry ratio reads it.
BENCHMARK(WalkFrame)->Arg(1)->Arg(KELMiddle)->Arg(KELRowLength)->Unit(benchmark::kMillisecond);

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
