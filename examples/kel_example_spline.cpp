#include "kel_example_spline.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELMathPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateSpline.h"

namespace {
constexpr int KELSplinePoints = 12;
constexpr int KELAreaSamples = 400;

// Half the integral of x dy - y dx along an edge lying in z = 0, by the
// midpoint rule on its curve's parameter.
double SweptArea(const KELEdge* iEdge) {
  auto* curve = static_cast<KELCurve*>(iEdge->GetCurve());
  if (!curve) return 0.0;
  const double start = iEdge->GetStartParam(), end = iEdge->GetEndParam();
  const double step = (end - start) / KELAreaSamples;
  double sum = 0.0;
  for (int i = 0; i < KELAreaSamples; ++i) {
    KELMathPoint a = curve->EvalPoint(start + i * step), b = curve->EvalPoint(start + (i + 1) * step);
    sum += 0.5 * (a.GetX() * b.GetY() - b.GetX() * a.GetY());
  }
  return sum;
}

// Twelve points of the unit circle, clicked one by one, then closed: the
// face of the surfacic spline is close to the disc.
int DrawRound(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  std::unique_ptr<KELZEBGeoCreateSpline> spline(KELZEBGeoCreateSpline::Create(iContainer, iTopData));
  if (!spline) return 1;
  spline->SetSurfacic(1);
  for (int i = 0; i < KELSplinePoints; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / KELSplinePoints;
    const double point[3] = {std::cos(angle), std::sin(angle), 0.0};
    spline->AddPoint(point, nullptr);
  }
  if (!spline->CloseSpline(0) || spline->RunSafe() != S_OK) return 1;
  KELZEBBody* body = spline->GetResultingZEBBody();
  if (!body || !body->GetPYLBody()) return 1;
  // The face is the disc the two edges bound.
  std::vector<KELCell*> edges;
  body->GetPYLBody()->GetAllCells(1, edges);
  if (body->GetPYLBody()->GetNbCells(2) != 1) return 1;
  double area = 0.0;
  for (KELCell* edge : edges) area += SweptArea(static_cast<KELEdge*>(edge));
  std::printf("spline: closed through %d points of the unit circle   %d edges, face area %.6f\n", KELSplinePoints,
              body->GetPYLBody()->GetNbCells(1), std::abs(area));
  return 0;
}
}  // namespace

int KELExampleSpline() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  const int result = DrawRound(container, &topData);
  configuration->Release();
  container->Release();
  return result;
}
