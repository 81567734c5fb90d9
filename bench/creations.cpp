// The edge and rectangle creations on one box in a model of N other boxes,
// as a host runs them one click at a time, and the landed merge of the same
// box with the same edge as a body of its own: the creation's overhead over
// the merge it ends with. Prints how each grows with the bodies it does not
// touch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateEdge.h"
#include "KELZEBGeoCreateRectangle.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxPitch = 2.0;
constexpr double KELBoxSize = 1.0;
const int64_t KELFewBodies = 1;
const int64_t KELManyBodies = KELBenchSize(1000, 4);

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

// A model of iCount unit boxes in a row away from the worked box.
KELZEBGeoContainer* RowModel(int64_t iCount) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELGeoFactory* factory = container->GetImplicitGeoFactory();
  for (int64_t i = 0; i < iCount; ++i) {
    KELBody* body = factory->CreateBody();
    KELFixtures::AddBox(body, KELBoxPitch * double(i), 10.0, 0.0, KELBoxSize);
    body->Completed();
    KELZEBGeoUtilities::CreateZEBBody(container, body, nullptr, nullptr, nullptr);
  }
  return container;
}

// The unit box at the origin, worked on by each iteration.
KELZEBBody* AddBox(KELZEBGeoContainer* iContainer) {
  KELBody* body = iContainer->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(body, 0.0, 0.0, 0.0, KELBoxSize);
  body->Completed();
  return KELZEBGeoUtilities::CreateZEBBody(iContainer, body, nullptr, nullptr, nullptr);
}

KELZEBGeometry* CellOf(KELZEBBody* iBody, int iDimension, const std::array<double, 3>& iAt) {
  KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iAt);
  return cell ? iBody->FindGeometry(cell) : nullptr;
}

void RemoveModelBody(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBBody* iBody) {
  std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(iContainer, &iTopData));
  remover->AddBody(iBody);
  remover->Run();
}

enum class KELWork { Edge, Rectangle, Merge };

// Timed: the diagonal of the box's top as an edge creation, a rectangle
// creation on the top, or the merge of the box with that diagonal as a
// segment body of its own; the box is made and removed untimed.
bool RunOnce(KELWork iWork, KELZEBGeoContainer* iContainer, KELTopData& iTopData, double& oSeconds) {
  KELZEBBody* box = AddBox(iContainer);
  bool done = false;
  if (iWork == KELWork::Edge) {
    std::unique_ptr<KELZEBGeoCreateEdge> edge(KELZEBGeoCreateEdge::Create(iContainer, &iTopData));
    edge->SetStartVertex(CellOf(box, 0, {0, 0, 1}));
    edge->SetEndVertex(CellOf(box, 0, {1, 1, 1}));
    const auto start = std::chrono::steady_clock::now();
    done = edge->RunSafe() == S_OK;
    oSeconds = Seconds(start);
  } else if (iWork == KELWork::Rectangle) {
    std::unique_ptr<KELZEBGeoCreateRectangle> rectangle(KELZEBGeoCreateRectangle::Create(iContainer, &iTopData));
    KELMathPoint first(0.25, 0.25, 1.0), second(0.75, 0.5, 1.0);
    KELMathVector along(1.0, 0.0, 0.0);
    rectangle->SetStartPoint(first, CellOf(box, 2, {0.5, 0.5, 1}));
    rectangle->SetEndPoint(second, nullptr);
    rectangle->SetVector(along);
    const auto start = std::chrono::steady_clock::now();
    done = rectangle->RunSafe() == S_OK;
    oSeconds = Seconds(start);
  } else {
    KELBody* segment =
        KELFixtures::MakeSegment(iContainer->GetImplicitGeoFactory(), KELMathPoint(0, 0, 1), KELMathPoint(1, 1, 1));
    KELZEBBody* edgeBody = KELZEBGeoUtilities::CreateZEBBody(iContainer, segment, nullptr, nullptr, nullptr);
    std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(iContainer, &iTopData));
    merge->Set(box, edgeBody);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    const auto start = std::chrono::steady_clock::now();
    done = merge->RunSafe() == S_OK;
    oSeconds = Seconds(start);
  }
  RemoveModelBody(iContainer, iTopData, box);
  return done;
}

void BM_Creation(benchmark::State& state, KELWork iWork) {
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* container = RowModel(state.range(0));
  for (auto _ : state) {
    double seconds = 0.0;
    if (!RunOnce(iWork, container, topData, seconds)) {
      state.SkipWithError("the run failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  container->Release();
  configuration->Release();
}

void BM_EdgeInModel(benchmark::State& state) { BM_Creation(state, KELWork::Edge); }
void BM_RectangleInModel(benchmark::State& state) { BM_Creation(state, KELWork::Rectangle); }
void BM_MergeInModel(benchmark::State& state) { BM_Creation(state, KELWork::Merge); }
BENCHMARK(BM_EdgeInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RectangleInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->UseManualTime()->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // The rest of the model should cost nothing: the goal is at most 1.5.
  iTimes.PrintGrowth("create edge, time(1000 bodies)/time(1)", "BM_EdgeInModel", KELManyBodies, KELFewBodies, 1.0);
  iTimes.PrintGrowth("create rectangle, time(1000 bodies)/time(1)", "BM_RectangleInModel", KELManyBodies,
                     KELFewBodies, 1.0);
  // The creation over the merge it ends with, in the same model.
  for (int64_t size : {KELFewBodies, KELManyBodies}) {
    const double merge = iTimes.Time("BM_MergeInModel", size);
    if (merge <= 0.0) continue;
    const std::string suffix = size == KELFewBodies ? " (1 body)" : " (1000 bodies)";
    if (const double edge = iTimes.Time("BM_EdgeInModel", size); edge > 0.0)
      std::printf("ratio %-44s %.3f\n", ("create edge / merge" + suffix).c_str(), edge / merge);
    if (const double rectangle = iTimes.Time("BM_RectangleInModel", size); rectangle > 0.0)
      std::printf("ratio %-44s %.3f\n", ("create rectangle / merge" + suffix).c_str(), rectangle / merge);
  }
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
