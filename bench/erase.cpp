// The delete operator on one face of a model plate of N square faces (N = 9
// to 10 000): the corner face at the origin goes, as a host runs it (partial
// import, erase, export, model update). What it touches is one face and its
// neighbours, so the plate of 10 000 faces should cost what the plate of 9
// does. Each iteration deletes from a plate made for it, untimed; the second
// row first deletes the opposite corner, untimed, so that the timed delete
// works on a body an export made and checked.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "KELBenchPlate.h"
#include "KELBenchTimes.h"
#include "KELModellerFixtures.h"
#include "KELPlateGrid.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
const int64_t KELFewFaces = 10;  // a plate of 3 x 3
const int64_t KELManyFaces = KELBenchSize(10000, 100);

// Deletes the face of the model plate about iCentre; false when it was refused.
bool DeleteFaceAt(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBBody* iModel, double iCentre) {
  KELCell* corner = KELFixtures::CellAt(iModel->GetPYLBody(), 2, {iCentre, iCentre, 0.0});
  KELZEBGeometry* face = corner ? iModel->FindGeometry(corner) : nullptr;
  if (!face) return false;
  std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(iContainer, &iTopData));
  remover->AddCell(face);
  return remover->RunSafe() == S_OK;
}

void Deletes(benchmark::State& state, bool iAfterAnEdit) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  const int side = KELPlateGridSide(state.range(0));
  int refused = 0;
  for (auto _ : state) {
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(
        container, MakeGeometricPlate(container->GetImplicitGeoFactory(), side), nullptr, nullptr, nullptr);
    if (iAfterAnEdit && !DeleteFaceAt(container, topData, model, side - 0.5)) ++refused;
    const auto start = std::chrono::steady_clock::now();
    if (!DeleteFaceAt(container, topData, model, 0.5)) ++refused;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (model->GetPYLBody()->GetNbCells(2) != side * side - (iAfterAnEdit ? 2 : 1)) ++refused;
    container->Release();
  }
  if (refused) state.SkipWithError("a delete was refused");
  state.counters["faces"] = side * side;
  configuration->Release();
}
void DeleteOneFace(benchmark::State& state) { Deletes(state, false); }
void DeleteOneFaceAfterAnEdit(benchmark::State& state) { Deletes(state, true); }
BENCHMARK(DeleteOneFace)
    ->Arg(KELFewFaces)
    ->Arg(KELManyFaces)
    ->Iterations(KELBenchSize(30, 2))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteOneFaceAfterAnEdit)
    ->Arg(KELFewFaces)
    ->Arg(KELManyFaces)
    ->Iterations(KELBenchSize(30, 2))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // What the face does not touch should cost nothing: the goal is at most 2.
  iTimes.PrintGrowth("delete of one face, plate of 10000 faces/9", "DeleteOneFace", KELManyFaces, KELFewFaces, 1.0);
  iTimes.PrintGrowth("the same after an edit, 10000 faces/9", "DeleteOneFaceAfterAnEdit", KELManyFaces, KELFewFaces,
                     1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
