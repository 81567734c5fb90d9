// The paste as a host runs it: a pad cut from a padded box, placed on the
// top face of a box of the document and pasted with merging (the merge, the
// seam and the deletion of the face the pad encloses). Prints how the paste
// grows with the bodies of the document it does not touch.
#include <benchmark/benchmark.h>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Pnt.hxx>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopyPaste.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoExtract.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELBoxPitch = 20.0;
constexpr double KELBoxSize = 10.0;
const int64_t KELFewBodies = 1;
const int64_t KELManyBodies = KELBenchSize(1000, 4);

double Seconds(std::chrono::steady_clock::time_point iFrom) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - iFrom).count();
}

KELMathPlane Horizontal(double iX, double iY, double iZ) {
  return KELMathPlane(KELMathPoint(iX, iY, iZ), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
}

KELZEBGeometry* FaceAt(KELZEBBody* iBody, std::array<double, 3> iCentre) {
  KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), 2, iCentre);
  return cell ? iBody->FindGeometry(cell) : nullptr;
}

KELZEBBody* AddBox(KELZEBGeoContainer* iContainer, double iX) {
  KELBody* body = iContainer->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(body, iX, 0.0, 0.0, KELBoxSize);
  body->Completed();
  return KELZEBGeoUtilities::CreateZEBBody(iContainer, body, nullptr, nullptr, nullptr);
}

// The pad (4 x 4 x 2 on the top of a box at the origin) cut from its box
// and transferred into a clipboard container of its own.
KELZEBGeoExtractData* CutPad(KELZEBGeoContainer* iSource, KELZEBGeoContainer* iClipboard, KELTopData& iTopData) {
  BRepAlgoAPI_Fuse fuse(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(10, 10, 10)).Shape(),
                        BRepPrimAPI_MakeBox(gp_Pnt(3, 3, 10), gp_Pnt(7, 7, 12)).Shape());
  KELOcctCellMap map;
  KELBody* body = KELOcctBridge::ToBody(fuse.Shape(), iSource->GetImplicitGeoFactory(), nullptr, map);
  body->Completed();
  KELZEBBody* padded = KELZEBGeoUtilities::CreateZEBBody(iSource, body, nullptr, nullptr, nullptr);
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(iSource, &iTopData));
  KELListPtrKELZEBObject faces;
  for (std::array<double, 3> centre : std::vector<std::array<double, 3>>{
           {5, 5, 12}, {3, 5, 11}, {7, 5, 11}, {5, 3, 11}, {5, 7, 11}})
    faces.Append(FaceAt(padded, centre));
  extract->SetObjectList(faces);
  if (extract->RunSafe() != S_OK) return nullptr;
  KELZEBGeoExtractData* data = extract->GetExtractData();
  if (!data) return nullptr;
  data->SetReferencePoint(KELMathPoint(5, 5, 10));
  data->SetViewPlane(Horizontal(0, 0, 0));
  data->GetInterface();
  if (data->TransferToClipBoard(iClipboard) != S_OK) {
    KELZEBGeoExtractData::Release(data);
    return nullptr;
  }
  data->SetTargetViewPlane(Horizontal(0, 0, 0));
  return data;
}

// Timed: one paste with merging onto a fresh box at the end of a row of
// iModel boxes; the merged box is removed again untimed.
void TimePaste(benchmark::State& ioState, int64_t iModel) {
  KELPYLOutputCapture quiet;
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* document = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBGeoContainer* source = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBGeoContainer* clipboard = KELZEBGeoContainer::CreateContainer(nullptr);
  for (int64_t i = 0; i < iModel; ++i) AddBox(document, KELBoxPitch * double(i));
  KELZEBGeoExtractData* data = CutPad(source, clipboard, topData);
  if (!data) ioState.SkipWithError("the pad was not cut");
  const double x = KELBoxPitch * double(iModel);
  for (auto _ : ioState) {
    if (!data) break;
    KELZEBBody* target = AddBox(document, x);
    data->SetTargetInterface(FaceAt(target, {x + 5, 5, 10}), 1);
    data->SetTargetPlane(Horizontal(x + 5, 5, 10), 0);
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<KELZEBGeoCopyPaste> paste(KELZEBGeoCopyPaste::Create(document, &topData));
    paste->SetExtractData(data);
    paste->MergeGeometry();
    const bool pasted = paste->RunSafe() == S_OK && target->GetPYLBody()->GetNbCells(2) == 11;
    paste.reset();
    ioState.SetIterationTime(Seconds(start));
    if (!pasted) {
      ioState.SkipWithError("the pad was not pasted");
      break;
    }
    std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(document, &topData));
    remover->AddBody(target);
    remover->Run();
  }
  KELZEBGeoExtractData::Release(data);
  clipboard->Release();
  source->Release();
  document->Release();
  configuration->Release();
}

void BM_PastePadInModel(benchmark::State& state) { TimePaste(state, state.range(0)); }
BENCHMARK(BM_PastePadInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The two calls a host makes at every pointer move while it drags pasted
// objects: the paste transformation for the moved target plane and the
// scale check, for iPasted whole boxes extracted from a document of
// iModel other boxes.
void TimePlacementCalls(benchmark::State& ioState, int64_t iPasted, int64_t iModel) {
  KELPYLOutputCapture quiet;
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  KELZEBGeoContainer* document = KELZEBGeoContainer::CreateContainer(nullptr);
  KELListPtrKELZEBObject pasted;
  for (int64_t i = 0; i < iPasted; ++i) pasted.Append(AddBox(document, KELBoxPitch * double(i)));
  for (int64_t i = 0; i < iModel; ++i) AddBox(document, KELBoxPitch * double(iPasted + i));
  std::unique_ptr<KELZEBGeoExtract> extract(KELZEBGeoExtract::Create(document, &topData));
  extract->SetObjectList(pasted);
  KELZEBGeoExtractData* data = extract->RunSafe() == S_OK ? extract->GetExtractData() : nullptr;
  extract.reset();
  if (!data || data->SetReferencePoint(KELMathPoint(0, 0, 0)) != S_OK ||
      data->SetViewPlane(Horizontal(0, 0, 0)) != S_OK)
    ioState.SkipWithError("the boxes were not extracted");
  if (data) data->SetTargetViewPlane(Horizontal(0, 0, 0));
  int64_t move = 0;
  for (auto _ : ioState) {
    if (!data) break;
    data->SetTargetPlane(Horizontal(double(move++ % 7), 1.0, 0.0), 0);
    KELMathTransformation t;
    if (data->GetTransformation(t) != S_OK || data->GetOutOfScaleFailure() != S_OK) {
      ioState.SkipWithError("the placement failed");
      break;
    }
  }
  if (data) KELZEBGeoExtractData::Release(data);
  document->Release();
  configuration->Release();
}

const int64_t KELManyPasted = KELBenchSize(100, 4);
// One pasted box in documents of 1 and 1 000 other boxes.
void BM_PlacementInModel(benchmark::State& state) { TimePlacementCalls(state, 1, state.range(0)); }
BENCHMARK(BM_PlacementInModel)->Arg(KELFewBodies)->Arg(KELManyBodies)->Unit(benchmark::kMicrosecond);
// 1 and 100 pasted boxes in a document of one other box.
void BM_PlacementOfPasted(benchmark::State& state) { TimePlacementCalls(state, state.range(0), KELFewBodies); }
BENCHMARK(BM_PlacementOfPasted)->Arg(1)->Arg(KELManyPasted)->Unit(benchmark::kMicrosecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // The rest of the document should cost nothing: the goal is at most 1.5.
  iTimes.PrintGrowth("paste of the pad with merge, time(1000 boxes)/time(1)", "BM_PastePadInModel", KELManyBodies,
                     KELFewBodies, 1.0);
  // A pointer move over pasted objects: the document's other boxes cost
  // nothing (goal at most 1.5), the pasted ones linearly (within 1.2).
  iTimes.PrintGrowth("placement calls, time(1000 boxes)/time(1)", "BM_PlacementInModel", KELManyBodies,
                     KELFewBodies, 1.0);
  iTimes.PrintGrowth("placement calls, time(100 pasted)/(100 x time(1))", "BM_PlacementOfPasted", KELManyPasted, 1,
                     double(KELManyPasted));
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
