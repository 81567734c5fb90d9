// The sketch's way back: a modeller plate of N square faces (N = 10 to
// 10 000) with an isolated vertex, imported into a sketch, the vertex moved
// by hand, then exported under a journal with the model body following it.
// Each iteration is the whole round (import, export, checks, model update);
// the work is proportional to the body, so time(N)/time(10) should grow no
// faster than N/10: the ratios printed divide by that.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KELPlateGrid.h"
#include "KELBenchTimes.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELLine.h"
#include "KELPLine.h"
#include "KELPYLJournalList.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "ListPOfKELZEBBody.h"

namespace {
// side x side unit squares of the plane z = 0, each with p-lines, in one
// shell, and the isolated vertex (-1, -1, 0) in a vertex domain.
KELBody* MakeGeometricPlate(KELGeoFactory* iFactory, int iSide) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const int n = iSide + 1;
  const KELMathPlane frame(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELPlane* plane = iFactory->CreatePlane(frame);
  std::vector<KELVertex*> v(static_cast<size_t>(n * n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(j * n + i)] = body->CreateVertex(iFactory->CreatePoint(i, j, 0));
  auto at = [&](int iIndex) {
    return KELMathPoint(iIndex % n, iIndex / n, 0);
  };
  auto edge = [&](int iA, int iB) {
    KELEdge* e = body->CreateEdge();
    e->SetGeometry(iFactory->CreateLine(at(iA), at(iB)), 1);
    e->AddVertex(v[static_cast<size_t>(iA)], KELEdgeStartSide, 0.0);
    e->AddVertex(v[static_cast<size_t>(iB)], KELEdgeEndSide, 1.0);
    return e;
  };
  auto param = [&](int iIndex) { return KELSurParam(iIndex % n, iIndex / n, plane); };
  std::vector<KELEdge*> rows, columns;
  std::vector<std::pair<int, int>> rowEnds, columnEnds;
  for (int j = 0; j <= iSide; ++j)
    for (int i = 0; i < iSide; ++i) {
      rows.push_back(edge(j * n + i, j * n + i + 1));
      rowEnds.emplace_back(j * n + i, j * n + i + 1);
    }
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i <= iSide; ++i) {
      columns.push_back(edge(j * n + i, (j + 1) * n + i));
      columnEnds.emplace_back(j * n + i, (j + 1) * n + i);
    }
  KELDomain* shell = body->CreateShell();
  for (int j = 0; j < iSide; ++j)
    for (int i = 0; i < iSide; ++i) {
      KELFace* face = body->CreateFace();
      face->SetSurface(plane, 1);
      KELDomain* loop = body->CreateLoop(KELLoopOuter);
      face->AddLoop(loop);
      auto use = [&](KELEdge* iEdge, std::pair<int, int> iEnds, short iSide) {
        face->AddEdge(loop, iEdge, iSide, iFactory->CreatePLine(plane, param(iEnds.first), param(iEnds.second)));
      };
      const size_t bottom = static_cast<size_t>(j * iSide + i), top = static_cast<size_t>((j + 1) * iSide + i);
      const size_t left = static_cast<size_t>(j * n + i), right = left + 1;
      use(rows[bottom], rowEnds[bottom], 1);
      use(columns[right], columnEnds[right], 1);
      use(rows[top], rowEnds[top], -1);
      use(columns[left], columnEnds[left], -1);
      shell->AddCell(face, 1);
    }
  body->AddDomain(shell);
  KELDomain* isolated = body->CreateDomain(0, 3, 3);
  isolated->AddCell(body->CreateVertex(iFactory->CreatePoint(-1, -1, 0)), 1);
  body->AddDomain(isolated);
  body->Completed(true, "", 0);
  return body;
}

void SketchExport(benchmark::State& state) {
  KELZEBGeoContainer* geo = KELZEBGeoContainer::CreateContainer(nullptr);
  const int side = KELPlateGridSide(state.range(0));
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(
      geo, MakeGeometricPlate(geo->GetGeoFactory()->GetImplicitFactory(), side), nullptr, nullptr, nullptr);
  auto* configuration = new KELSoftwareConfiguration();
  KELListPtrKELZEBBody bodies;
  bodies.Append(model);
  double y = -1.0;
  int refused = 0;
  for (auto _ : state) {
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(geo, geo->GetGeoFactory(), nullptr, nullptr, nullptr,
                                                               nullptr, &bodies, nullptr, 1);
    KEL3DSkBody* body = sketch->Get3DSkBody(model->GetPYLBody());
    // The isolated vertex goes back and forth between two places.
    y = y == -1.0 ? -2.0 : -1.0;
    KELMathPoint to(-1.0, y, 0.0);
    KEL3DSkVertex* vertex = body->GetVertices()[body->GetVertices().Size()];
    vertex->SetPoint(to);
    vertex->SetPYLVertexToBeExported(1, 0);
    KELPYLJournalList journal(configuration, nullptr);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    if (!body->Visualize(&journal, 1, 0, 0, 1, &diagnostic)) ++refused;
    KEL3DSkToolkit::DestroyContainer(sketch);
  }
  if (refused) state.SkipWithError("an export was refused");
  state.counters["faces"] = side * side;
  configuration->Release();
  geo->Release();
}

// The smallest plate only in debug and sanitizer builds.
void Sizes(benchmark::internal::Benchmark* ioBench) {
  for (int64_t faces : {10, 100, 1000, 10000})
    if (faces == 10 || KELBenchFullSizes) ioBench->Arg(faces);
}
BENCHMARK(SketchExport)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void PrintRatios(const KELBenchTimes& iTimes) {
  // Per face, against the smallest plate: 1 means linear growth.
  const double smallest = double(KELPlateGridSide(10) * KELPlateGridSide(10));
  for (int64_t n : {100, 1000, 10000}) {
    const double faces = double(KELPlateGridSide(n) * KELPlateGridSide(n));
    const std::string label = "sketch_export " + std::to_string(n) + "/10";
    iTimes.PrintGrowth(label.c_str(), "SketchExport", n, 10, 1.0);
    iTimes.PrintGrowth((label + " per face").c_str(), "SketchExport", n, 10, faces / smallest);
  }
}
}  // namespace

KEL_BENCH_MAIN_WITH_RATIOS(PrintRatios)
