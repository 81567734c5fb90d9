// The constraint provider on a selection change: Run for two opposite faces
// of the first box of a model of 50 boxes (each its own body), against the
// sketch import of the whole model alone (the temporary sketch the run
// makes), measured in the same run. Prints the provider's time and its
// ratio to the import.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "KEL3DSkToolkit.h"
#include "KELBenchTimes.h"
#include "KELBody.h"
#include "KELGeoFactory.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoConstraintProvider.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
const int64_t KELBoxes = KELBenchSize(50, 2);
constexpr double KELPitch = 2.0;  // boxes of size 1 side by side, apart
constexpr int KELWholeModel = 2;  // the provider's import mode

struct Model {
  KELZEBGeoContainer* Geo = KELZEBGeoContainer::CreateContainer(nullptr);
  KELSoftwareConfiguration* Configuration = new KELSoftwareConfiguration();
  KELTopData TopData{Configuration};
  KELListPtrKELZEBGeometry Faces;
  explicit Model(int64_t iBoxes) {
    KELGeoFactory* factory = Geo->GetImplicitGeoFactory();
    for (int64_t i = 0; i < iBoxes; ++i) {
      KELBody* body = factory->CreateBody();
      KELFixtures::AddBox(body, KELPitch * double(i), 0.0, 0.0, 1.0);
      body->Completed();
      KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(Geo, body, nullptr, nullptr, nullptr);
      if (i == 0) {
        Faces.Append(box->FindGeometry(KELFixtures::CellAt(body, 2, {0.0, 0.5, 0.5})));
        Faces.Append(box->FindGeometry(KELFixtures::CellAt(body, 2, {1.0, 0.5, 0.5})));
      }
    }
  }
  ~Model() {
    Configuration->Release();
    Geo->Release();
  }
};

void ProviderRun(benchmark::State& state) {
  Model model(state.range(0));
  KELPYLOutputCapture quiet;
  for (auto _ : state) {
    std::unique_ptr<KELZEBGeoConstraintProvider> provider(
        KELZEBGeoConstraintProvider::Create(model.Geo, &model.TopData));
    provider->SetGeometries(model.Faces);
    if (provider->RunSafe() != S_OK || provider->GetNbProposedConstraints() != 3) state.SkipWithError("no proposals");
  }
}
BENCHMARK(ProviderRun)->Arg(KELBoxes)->Unit(benchmark::kMillisecond);

void SketchImportAlone(benchmark::State& state) {
  Model model(state.range(0));
  for (auto _ : state) {
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(model.Geo, model.Geo->GetImplicitGeoFactory(), nullptr,
                                                               nullptr, nullptr, nullptr, nullptr, nullptr,
                                                               KELWholeModel);
    KEL3DSkToolkit::DestroyContainer(sketch);
  }
}
BENCHMARK(SketchImportAlone)->Arg(KELBoxes)->Unit(benchmark::kMillisecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  const double run = iTimes.Time("ProviderRun", KELBoxes), import = iTimes.Time("SketchImportAlone", KELBoxes);
  if (run > 0.0) std::printf("provider run, %lld boxes            %.3f ms\n", static_cast<long long>(KELBoxes), run);
  if (run > 0.0 && import > 0.0) std::printf("ratio %-44s %.3f\n", "provider run / sketch import", run / import);
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
