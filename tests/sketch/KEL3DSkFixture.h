// A geometric container with a sketch container on it and a small complex
// built by hand, for the sketch tests. The fixture owns both containers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <tuple>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"

// A boundary link as (cell, sign, domain).
using KEL3DSkLink = std::tuple<KEL3DSkCell*, int, int>;

// The boundary links of a cell, in order.
inline std::vector<KEL3DSkLink> KEL3DSkLinks(KEL3DSkCell* iCell) {
  std::vector<KEL3DSkLink> links;
  for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = 0;
    KEL3DSkCell* cell = iCell->GetBoundaryCell(i, &sign, &domain);
    links.emplace_back(cell, sign, domain);
  }
  return links;
}

class SketchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Geo = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Geo, nullptr);
    _Sketch = KEL3DSkToolkit::CreateContainer(_Geo, _Geo->GetGeoFactory(), nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, 2);
    ASSERT_NE(_Sketch, nullptr);
    _Body = _Sketch->CreateBody(nullptr);
  }
  void TearDown() override {
    KEL3DSkToolkit::DestroyContainer(_Sketch);
    if (_Geo) _Geo->Release();
  }

  // A plane of the sketch through a point with a normal, reused when an
  // equivalent one is listed.
  KEL3DSkPlane* Plane(const KELMathPoint& iOrigin, const KELMathVector& iNormal) {
    KELMathVector first = std::fabs(iNormal.GetX()) < 0.9 ? KELMathVector(1, 0, 0) : KELMathVector(0, 1, 0);
    first = first - (first * iNormal) / iNormal.GetSquareNorm() * iNormal;
    KELMathPlane* plane = new KELMathPlane(iOrigin, first, iNormal ^ first);
    return _Sketch->CreatePlane(plane, 1, nullptr, 1, nullptr, nullptr);
  }
  // A top-level vertex of the body at a point, on the three axis planes
  // through it.
  KEL3DSkVertex* Vertex(double iX, double iY, double iZ) {
    const KELMathPoint p(iX, iY, iZ);
    return _Body->CreateVertex(Plane(p, {0, 0, 1}), Plane(p, {0, 1, 0}), Plane(p, {1, 0, 0}),
                               new KELMathPoint(p));
  }
  // A top-level edge from iStart (+1) to iEnd (-1).
  KEL3DSkEdge* Edge(KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd) {
    KEL3DSkEdge* edge = _Body->CreateEdge(nullptr);
    edge->AddBoundaryCell(iStart, KEL3DSkPositiveSide, 0);
    edge->AddBoundaryCell(iEnd, KEL3DSkNegativeSide, 0);
    return edge;
  }
  // The unit square on z = 0, its edges running counter-clockwise.
  struct Square {
    KEL3DSkFace* Face;
    std::array<KEL3DSkEdge*, 4> Edges;
    std::array<KEL3DSkVertex*, 4> Vertices;
  };
  Square MakeSquare(double iZ = 0.0) {
    Square s{};
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) s.Vertices[i] = Vertex(corners[i][0], corners[i][1], iZ);
    for (int i = 0; i < 4; ++i) s.Edges[i] = Edge(s.Vertices[i], s.Vertices[(i + 1) % 4]);
    s.Face = _Body->CreateFace(nullptr);
    s.Face->SwitchSurface(1, Plane(KELMathPoint(0, 0, iZ), {0, 0, 1}));
    for (KEL3DSkEdge* e : s.Edges) s.Face->AddBoundaryCell(e, KEL3DSkPositiveSide, 0);
    return s;
  }

  // Empty when the sketch is sound.
  std::string Check(std::map<const KEL3DSkObject*, int> iOutside = {}) {
    return KEL3DSkCheck(_Sketch, iOutside, _OpenLoops);
  }

  KELZEBGeoContainer* _Geo = nullptr;
  KEL3DSkContainer* _Sketch = nullptr;
  KEL3DSkBody* _Body = nullptr;
  // Set by a test whose faces are built in part, to show one thing only.
  bool _OpenLoops = false;
};
