// The boundary offset as a host runs it (run protocol, the four stages, the
// model update): one pass on the top of a box in models of two sizes, and
// one pass on a face of bodies of two sizes against the planar offset and
// the general fuse of the same face and wire called directly in the same
// iterations.
#include <benchmark/benchmark.h>

#include <BOPAlgo_Builder.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoOffset.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxPitch = 20.0;
constexpr double KELBoxSide = 10.0;
const int64_t KELNoOtherBodies = 0;
const int64_t KELManyBodies = KELBenchSize(1000, 4);
const int64_t KELOneSquare = 1;
const int64_t KELManySquares = KELBenchSize(64, 4);

// The pass's time over the direct calls', by row label, from the last
// (measured) run of each row.
std::map<std::string, double>& DirectRatios() {
  static std::map<std::string, double> ratios;
  return ratios;
}

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

// A model body made by the builder, and the face of it to offset.
using KELBodyMaker = std::function<KELBody*(KELGeoFactory*)>;

void RemoveModelBody(KELZEBGeoContainer* iContainer, KELZEBBody* iBody, KELTopData& ioTopData) {
  std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(iContainer, &ioTopData));
  remover->AddBody(iBody);
  remover->Run();
}

// Timed: one pass of the increment on the face at iCentre of a new body;
// the body is removed again untimed. With iDirect, the planar offset of the
// face's outer wire and the general fuse of the face with it, timed apart.
void TimePass(benchmark::State& ioState, int64_t iOthers, const KELBodyMaker& iMaker,
              const std::array<double, 3>& iCentre, double iIncrement, const std::string& iDirectRow) {
  const bool withDirect = !iDirectRow.empty();
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetImplicitGeoFactory();
  for (int64_t i = 0; i < iOthers; ++i) {
    KELBody* other = factory->CreateBody();
    KELFixtures::AddBox(other, KELBoxPitch * double(i + 1), 0.0, 0.0, 1.0);
    other->Completed();
    KELZEBGeoUtilities::CreateZEBBody(container, other, nullptr, nullptr, nullptr);
  }
  double ours = 0.0, direct = 0.0;
  for (auto _ : ioState) {
    KELBody* shape = iMaker(factory);
    KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(container, shape, nullptr, nullptr, nullptr);
    KELCell* cell = KELFixtures::CellAt(shape, 2, iCentre);
    KELZEBGeometry* face = body && cell ? body->FindGeometry(cell) : nullptr;
    if (!face) {
      ioState.SkipWithError("no face to offset");
      break;
    }
    TopoDS_Face faceShape;
    if (withDirect) {
      KELOcctCellMap map;
      faceShape = TopoDS::Face(KELOcctBridge::CellToShape(cell, map));
    }
    const auto start = std::chrono::steady_clock::now();
    bool made = false;
    {
      std::unique_ptr<KELZEBGeoOffset> offset(KELZEBGeoOffset::Create(container, &topData));
      offset->AddCellForBoundaryOffset(face);
      double increment = iIncrement;
      offset->SetOffsetValue(increment);
      made = offset->RunSafe() == S_OK;
      KELListPtrKELZEBGeometry cells;
      offset->GetOffsetCells(cells);
      made = made && cells.Size() > 0;
    }
    const double seconds = Seconds(start);
    ours += seconds;
    ioState.SetIterationTime(seconds);
    if (!made) {
      ioState.SkipWithError("no offset was made");
      break;
    }
    if (withDirect) {
      const auto directStart = std::chrono::steady_clock::now();
      BRepOffsetAPI_MakeOffset parallel(BRepTools::OuterWire(faceShape), GeomAbs_Arc, false);
      parallel.Perform(-iIncrement);
      BOPAlgo_Builder builder;
      builder.SetRunParallel(false);
      builder.SetNonDestructive(true);
      builder.AddArgument(faceShape);
      if (parallel.IsDone()) builder.AddArgument(parallel.Shape());
      builder.Perform();
      benchmark::DoNotOptimize(builder.Shape());
      direct += Seconds(directStart);
    }
    RemoveModelBody(container, body, topData);
  }
  if (withDirect && direct > 0.0) {
    ioState.counters["direct_us"] = 1.0e6 * direct / static_cast<double>(ioState.iterations());
    ioState.counters["ratio_to_direct"] = ours / direct;
    DirectRatios()[iDirectRow] = ours / direct;
  }
  container->Release();
  configuration->Release();
}

KELBody* Box(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody();
  KELFixtures::AddBox(body, 0.0, 0.0, 0.0, KELBoxSide);
  body->Completed();
  return body;
}

// The top of a box, inward by 2, in a model of N other boxes; against the
// direct calls in the model of the box alone.
void BM_OffsetTopInModel(benchmark::State& state) {
  TimePass(state, state.range(0), Box, {5.0, 5.0, 10.0}, 2.0,
           state.range(0) == KELNoOtherBodies ? "offset pass, box top/direct calls" : "");
}
BENCHMARK(BM_OffsetTopInModel)
    ->Arg(KELNoOtherBodies)
    ->Arg(KELManyBodies)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The first square of a strip of n unit squares, inward by 1/4, against
// the direct calls.
void BM_OffsetFaceOfBody(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TimePass(
      state, KELNoOtherBodies, [count](KELGeoFactory* iFactory) { return KELFixtures::MakeStripOfSquares(iFactory, count); },
      {0.5, 0.5, 0.0}, 0.25, "offset pass, " + std::to_string(count) + "-square body/direct calls");
}
BENCHMARK(BM_OffsetFaceOfBody)->Arg(KELOneSquare)->Arg(KELManySquares)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // The rest of the model should cost nothing: the goal is at most 1.5.
  iTimes.PrintGrowth("offset pass, time(1000 other bodies)/time(0)", "BM_OffsetTopInModel", KELManyBodies,
                     KELNoOtherBodies, 1.0);
  // Against the planar offset and the general fuse: the goal is at most 3.
  for (const auto& [label, ratio] : DirectRatios()) std::printf("ratio %-44s %.3f\n", label.c_str(), ratio);
  // What the body's other faces cost.
  iTimes.PrintGrowth("offset pass, time(64-square body)/time(1)", "BM_OffsetFaceOfBody", KELManySquares, KELOneSquare,
                     1.0);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
