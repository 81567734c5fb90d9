// Frames of the sketch drag through the toolkit: a face of the first of N
// unit boxes in a row pulled to and fro along x. Each box is held at its
// width, and at distance 1 from the next box, by model dimensions, so the
// whole row follows the face. A frame is the whole drag: the problem built
// from the sketch and the model's dimensions, solved, applied to the sketch
// and exported to the model. The baseline in the same run is the solver's
// own frame on the same problem: the drag's move posed on a freshly built
// problem, as the drag's manager poses it, and its Run alone timed.
// Printed: the median frame of each and their ratio (the bridge's overhead),
// and, to split that overhead, the manager's frame alone (problem built and
// solved, nothing applied or exported). Last, a frame on the first of N
// unlinked boxes, each its own body (the box stretches): what the drag
// touches is one box, so the frame for N = 50 should stay that for N = 1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkConstraintManager.h"
#include "KEL3DSkConstraintSolver.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVORRigidSet.h"
#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathDirection.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELRawColldouble.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBGeometry.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"

namespace {

constexpr double KELGap = 2.0;   // from one box's low corner to the next one's
constexpr double KELStep = 0.1;  // of a frame, to and fro
// A move mode that is neither a drag nor a plain solve: the problem is built, not solved.
constexpr int KELBuildOnly = 2;

// A geometric container and, once its model is made, the sketch on it.
struct Scene {
  KELZEBGeoContainer* Geo = KELZEBGeoContainer::CreateContainer(nullptr);
  KEL3DSkContainer* Sketch = nullptr;

  Scene() = default;
  ~Scene() {
    KEL3DSkToolkit::DestroyContainer(Sketch);
    Geo->Release();
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  KELGeoFactory* Factory() const { return Geo->GetGeoFactory()->GetImplicitFactory(); }
  void MakeSketch() {
    Sketch = KEL3DSkToolkit::CreateContainer(Geo, Geo->GetGeoFactory(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, 1);
  }
};

// The model: N boxes in one body, the dimensions (unless told otherwise),
// and the sketch on them.
struct Row : Scene {
  KELZEBBody* Model = nullptr;

  explicit Row(int iBoxes, bool iLinked = true) {
    KELBody* body = Factory()->CreateBody(1, "Unknown");
    for (int i = 0; i < iBoxes; ++i) KELFixtures::AddBox(body, KELGap * i, 0.0, 0.0, 1.0);
    body->Completed(true, "", 0);
    Model = KELZEBGeoUtilities::CreateZEBBody(Geo, body, nullptr, nullptr, nullptr);
    if (iLinked) {
      KELZEBComponent* component = KELZEBComponent::Create(Geo);
      Geo->AddSystem(component, 0);
      component->Release();
      for (int i = 0; i < iBoxes; ++i) {
        Hold(component, XFace(i, 0.0), XFace(i, 1.0));
        if (i + 1 < iBoxes) Hold(component, XFace(i, 1.0), XFace(i + 1, 0.0));
      }
    }
    MakeSketch();
  }

  // The face x = 2i + iSide of box i, found by its corners.
  KELCell* XFace(int iBox, double iSide) const {
    std::vector<KELCell*> faces;
    Model->GetPYLBody()->GetAllCells(2, faces);
    const double x = KELGap * iBox + iSide;
    for (KELCell* face : faces) {
      std::vector<KELCell*> vertices;
      face->GetBoundaryCells(0, vertices);
      bool on = !vertices.empty();
      for (KELCell* v : vertices) {
        KELMathPoint p;
        KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(v), p);
        on = on && std::fabs(p.GetX() - x) < 1e-9;
      }
      if (on) return face;
    }
    return nullptr;
  }
  // A model distance of 1 between the two faces.
  void Hold(KELZEBComponent* iComponent, KELCell* iA, KELCell* iB) {
    KELZEBDouble* value = KELZEBDouble::Create(Geo);
    value->SetValue(1.0);
    iComponent->AddAtomW(value, nullptr);
    value->Release();
    KELZEBDistance* distance = KELZEBDistance::Create(Geo);
    distance->AddHandle(Model->FindGeometry(iA), 0);
    distance->AddHandle(Model->FindGeometry(iB), 0);
    distance->AddHandle(value, 1);
    Geo->AddRelation(distance);
    distance->Release();
  }
  KEL3DSkBody* Body() const { return Sketch->Get3DSkBody(Model->GetPYLBody()); }
  KEL3DSkCell* Dragged() const { return Sketch->Get3DSkCell(XFace(0, 1.0)); }
};

// N unit boxes in a row, each its own model body, nothing linking them.
struct Bodies : Scene {
  KELZEBBody* First = nullptr;

  explicit Bodies(int iBoxes) {
    for (int i = 0; i < iBoxes; ++i) {
      KELBody* body = Factory()->CreateBody(1, "Unknown");
      KELFixtures::AddBox(body, KELGap * i, 0.0, 0.0, 1.0);
      body->Completed(true, "", 0);
      KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(Geo, body, nullptr, nullptr, nullptr);
      if (i == 0) First = model;
    }
    MakeSketch();
  }
};

double Median(std::vector<double> iTimes) {
  if (iTimes.empty()) return 0.0;
  std::sort(iTimes.begin(), iTimes.end());
  return iTimes[iTimes.size() / 2];
}

// Medians in milliseconds of this run, by benchmark and box count.
std::map<std::pair<int, int64_t>, double>& Medians() {
  static std::map<std::pair<int, int64_t>, double> medians;
  return medians;
}
enum { KELDragFrame = 0, KELSolverFrame = 1, KELManagerFrame = 2, KELOneOfManyFrame = 3, KELOneBodyFrame = 4 };

// The drag's manager for one frame: the problem built and solved, nothing applied.
std::unique_ptr<KEL3DSkConstraintManager> MakeManager(const Row& iRow, int iMode) {
  auto manager = std::make_unique<KEL3DSkConstraintManager>(iRow.Sketch);
  KELListPtrKEL3DSkCell cells;
  cells.Append(iRow.Dragged());
  manager->SetUserMovedCells(cells);
  KELRawColldouble deltas;
  manager->SetUserTransfo(KELMathTransformation(KELMathVector(KELStep, 0, 0)), deltas);
  manager->SetMoveMode(iMode);
  manager->Run();
  return manager;
}

// Frames of the toolkit's drag on the face, to and fro along x; the body is
// asked again each frame, as before. The median goes under iKey.
template <class BodyOf>
void DragToAndFro(benchmark::State& ioState, KEL3DSkCell* iFace, BodyOf iBodyOf, int iKey) {
  KEL3DSkCell* face = iFace;
  KELMathDirection along(1, 0, 0);
  std::vector<double> times;
  double sense = 1.0;
  int failed = 0;
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    KEL3DSkCell* dragged = nullptr;
    failed += !KEL3DSkToolkit::Drag(iBodyOf(), face, along, sense * KELStep, 0, &dragged, nullptr, 0);
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (dragged) face = dragged;
    sense = -sense;
  }
  ioState.counters["failed"] = failed;
  const double median = Median(times);
  ioState.counters["median_ms"] = median;
  Medians()[{iKey, ioState.range(0)}] = median;
}

void DragFrame(benchmark::State& ioState) {
  Row row(static_cast<int>(ioState.range(0)));
  DragToAndFro(ioState, row.Dragged(), [&row] { return row.Body(); }, KELDragFrame);
}

// Each frame solves a new problem, as each drag frame does: a solver run
// again on its own solution would have nothing left to do.
void SolverFrame(benchmark::State& ioState) {
  Row row(static_cast<int>(ioState.range(0)));
  std::vector<double> times;
  int diagnostic = -1;
  for (auto _ : ioState) {
    std::unique_ptr<KEL3DSkConstraintManager> manager = MakeManager(row, KELBuildOnly);
    KEL3DSkConstraintSolver* solver = manager->GetSolver();
    KELCSGeometryLeaf* leaf = row.Dragged() ? row.Dragged()->GetVORGeometry() : nullptr;
    if (!solver || !leaf) {
      ioState.SkipWithError("the dragged face is not posed");
      break;
    }
    // The drag's move, posed as the manager poses it for a dragged face.
    KEL3DSkVORRigidSet rigid;
    solver->AddRigidSet(&rigid);
    solver->MoveGeometryToRigidSet(leaf, &rigid);
    const double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, vector[3] = {KELStep, 0, 0};
    solver->SetDynamicMove(leaf, matrix, vector);
    solver->SetDynamicMoveMode(1);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(solver->Run());
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    diagnostic = solver->GetDiagnostic();
    manager.reset();  // the solver goes before the rigid set it holds
  }
  ioState.counters["diagnostic"] = diagnostic;
  const double median = Median(times);
  ioState.counters["median_ms"] = median;
  Medians()[{KELSolverFrame, ioState.range(0)}] = median;
}

// What the bridge adds before the application: the problem built from the
// sketch and the model, and solved.
void ManagerFrame(benchmark::State& ioState) {
  Row row(static_cast<int>(ioState.range(0)));
  std::vector<double> times;
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(MakeManager(row, KEL3DSkConstraintManager::KELDynamicMove));
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  const double median = Median(times);
  ioState.counters["median_ms"] = median;
  Medians()[{KELManagerFrame, ioState.range(0)}] = median;
}

// The first box's face x = 1 of N unlinked bodies, to and fro.
void OneOfManyFrame(benchmark::State& ioState) {
  Bodies bodies(static_cast<int>(ioState.range(0)));
  KELCell* start = KELFixtures::CellAt(bodies.First->GetPYLBody(), 2, {1.0, 0.5, 0.5});
  DragToAndFro(ioState, start ? bodies.Sketch->Get3DSkCell(start) : nullptr,
               [&bodies] { return bodies.Sketch->Get3DSkBody(bodies.First->GetPYLBody()); }, KELOneOfManyFrame);
}

// The face x = 1 of the first of N unlinked boxes of one body, to and fro:
// what the drag touches is one box, whatever the body's size.
void OneBodyFrame(benchmark::State& ioState) {
  Row boxes(static_cast<int>(ioState.range(0)), false);
  KELCell* start = KELFixtures::CellAt(boxes.Model->GetPYLBody(), 2, {1.0, 0.5, 0.5});
  DragToAndFro(ioState, start ? boxes.Sketch->Get3DSkCell(start) : nullptr,
               [&boxes] { return boxes.Sketch->Get3DSkBody(boxes.Model->GetPYLBody()); }, KELOneBodyFrame);
}

const int64_t KELRowLength = KELBenchSize(50, 3);
const int64_t KELFewBoxes = 2;                       // 12 faces
const int64_t KELManyBoxes = KELBenchSize(1667, 3);  // 10 002 faces

void PrintRatios(KELBenchTimes&) {
  for (int64_t boxes : {int64_t{1}, KELRowLength}) {
    const double drag = Medians()[{KELDragFrame, boxes}], solver = Medians()[{KELSolverFrame, boxes}];
    std::printf("median drag frame, %lld boxes: %.3f ms (solver alone %.3f ms, problem built and solved %.3f ms)\n",
                static_cast<long long>(boxes), drag, solver, Medians()[{KELManagerFrame, boxes}]);
    if (drag > 0.0 && solver > 0.0)
      std::printf("ratio drag frame to solver frame, %lld boxes %.3f\n", static_cast<long long>(boxes), drag / solver);
  }
  const double one = Medians()[{KELOneOfManyFrame, 1}], many = Medians()[{KELOneOfManyFrame, KELRowLength}];
  std::printf("median drag frame, first box of 1 / %lld unlinked bodies: %.3f / %.3f ms\n",
              static_cast<long long>(KELRowLength), one, many);
  if (one > 0.0 && many > 0.0)
    std::printf("ratio %lld bodies to 1 body %.3f\n", static_cast<long long>(KELRowLength), many / one);
  const double few = Medians()[{KELOneBodyFrame, KELFewBoxes}], body = Medians()[{KELOneBodyFrame, KELManyBoxes}];
  std::printf("median drag frame, first box of one body of %lld / %lld faces: %.3f / %.3f ms\n",
              static_cast<long long>(6 * KELFewBoxes), static_cast<long long>(6 * KELManyBoxes), few, body);
  if (few > 0.0 && body > 0.0)
    std::printf("ratio drag of one face, body of %lld faces/%lld %.3f\n", static_cast<long long>(6 * KELManyBoxes),
                static_cast<long long>(6 * KELFewBoxes), body / few);
}

}  // namespace

BENCHMARK(DragFrame)->Arg(1)->Arg(KELRowLength)->Unit(benchmark::kMillisecond);
BENCHMARK(SolverFrame)->Arg(1)->Arg(KELRowLength)->Unit(benchmark::kMillisecond);
BENCHMARK(ManagerFrame)->Arg(1)->Arg(KELRowLength)->Unit(benchmark::kMillisecond);
BENCHMARK(OneOfManyFrame)->Arg(1)->Arg(KELRowLength)->Unit(benchmark::kMillisecond);
BENCHMARK(OneBodyFrame)->Arg(KELFewBoxes)->Arg(KELManyBoxes)->Unit(benchmark::kMillisecond);

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
