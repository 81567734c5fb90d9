/*
 * Builds small open and closed bodies whose faces lie on planes, on a spline surface or on no
 * surface at all. Some start from a ready-made body not yet completed, lose or change surfaces and
 * are completed afterwards. The others hand a table of points and loops to MakePolyhedron, which
 * makes shared edges and planar faces and puts them under a volume or a bare shell. In both ways
 * completion comes last, once surfaces and topology are in place.
 */
#include "KELPropagationFixtures.h"

#include "KELBody.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELSplineSurface.h"
#include "KELModellerFixtures.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELVertex.h"
#include "KELVolume.h"

#include <map>
#include <utility>

namespace KELFixtures {

// A point at which CellAt finds no face is passed over silently, so a mistyped centre shows only
// as a face that kept its surface.
void RemoveSurfaces(KELBody* iBody, const std::vector<std::array<double, 3>>& iCentres) {
  for (const std::array<double, 3>& centre : iCentres)
    if (auto* face = static_cast<KELFace*>(CellAt(iBody, 2, centre))) face->SetSurface(nullptr, 1);
}

KELBody* MakeFreeFormStrip(KELGeoFactory* iFactory) {
  KELBody* body = MakeStripOfSquares(iFactory, 3, false);
  RemoveSurfaces(body, {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {2.5, 0.5, 0}});
  body->Completed(true, "", 0);
  return body;
}

KELBody* MakeFreeFormRing(KELGeoFactory* iFactory) {
  KELBody* body = MakeOpenBox(iFactory, false);
  RemoveSurfaces(body, {{0.5, 0, 0.5}, {0.5, 1, 0.5}, {0, 0.5, 0.5}, {1, 0.5, 0.5}});
  body->Completed(true, "", 0);
  return body;
}

KELBody* MakeBoxWithSplineTop(KELGeoFactory* iFactory) {
  KELBody* body = MakeUnitBox(iFactory, false);
  auto* top = static_cast<KELFace*>(CellAt(body, 2, {0.5, 0.5, 1}));
  short orientation = 1;
  top->GetSurface(&orientation);
  // Poles run along x first, then y. Degree 1 with two knots of multiplicity 2 takes 4 - 1 - 1 = 2
  // poles each way, hence the four corners.
  const std::vector<KELMathPoint> poles = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  top->SetSurface(iFactory->CreateSplineSurface(poles, 2, 2, {0, 1}, {2, 2}, {0, 1}, {2, 2}, 1, 1), orientation);
  body->Completed(true, "", 0);
  return body;
}

KELBody* MakePolyhedron(KELGeoFactory* iFactory, const std::vector<std::array<double, 3>>& iPoints,
                        const std::vector<std::vector<int>>& iFaces, bool iClosed) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  std::vector<KELVertex*> vertices;
  std::vector<KELMathPoint> points;
  for (const auto& p : iPoints) {
    points.emplace_back(p[0], p[1], p[2]);
    vertices.push_back(body->CreateVertex(iFactory->CreatePoint(p[0], p[1], p[2])));
  }
  std::map<std::pair<int, int>, KELEdge*> edges;
  auto edgeOf = [&](int a, int b, short& oSide) {
    const std::pair<int, int> key(std::min(a, b), std::max(a, b));
    // The lookup inserts a null entry for a new pair, and the reference lets the assignment below
    // fill it for the next face.
    KELEdge*& edge = edges[key];
    if (!edge) {
      edge = body->CreateEdge();
      edge->SetGeometry(iFactory->CreateLine(points[key.first], points[key.second]), 1);
      edge->AddVertex(vertices[key.first], 1, 0.0);
      edge->AddVertex(vertices[key.second], -1, points[key.first].DistanceTo(points[key.second]));
    }
    // In the square pyramid the base loop walks 1 to 0 and gets -1, the side loop {0, 1, 4} walks
    // 0 to 1 and gets 1: one edge, used once each way.
    oSide = a == key.first ? 1 : -1;
    return edge;
  };
  KELVolume* volume = iClosed ? body->CreateVolume() : nullptr;
  KELDomain* shell = body->CreateShell();
  if (volume) volume->AddShell(shell);
  for (const std::vector<int>& loopIndexes : iFaces) {
    // The plane's first direction along the first side, its normal the loop's (Newell).
    KELMathVector normal(0, 0, 0);
    const size_t n = loopIndexes.size();
    for (size_t k = 0; k < n; ++k) {
      const KELMathPoint& p = points[loopIndexes[k]];
      const KELMathPoint& q = points[loopIndexes[(k + 1) % n]];
      // Summing over all sides copes with a straight corner: in {0, 5, 1, 4} of the split pyramid
      // the first two sides are collinear, and their cross product alone would be zero. For the
      // base {0, 3, 2, 1} the sum is (0, 0, -2), pointing down and so outwards.
      normal = normal + KELMathVector((p.GetY() - q.GetY()) * (p.GetZ() + q.GetZ()),
                                      (p.GetZ() - q.GetZ()) * (p.GetX() + q.GetX()),
                                      (p.GetX() - q.GetX()) * (p.GetY() + q.GetY()));
    }
    normal.Normalize();
    KELMathVector u = points[loopIndexes[1]] - points[loopIndexes[0]];
    u.Normalize();
    // With u and the normal of length 1 and at right angles, u ^ v gives the normal back, so the
    // face takes its plane with sense 1.
    const KELMathVector v = normal ^ u;
    const KELMathPlane mathPlane(points[loopIndexes[0]], u, v);
    KELPlane* plane = iFactory->CreatePlane(mathPlane);
    KELFace* face = body->CreateFace();
    face->SetSurface(plane, 1);
    KELDomain* loop = body->CreateLoop(KELLoopOuter);
    face->AddLoop(loop);
    auto param = [&](int i) {
      double pu = 0.0, pv = 0.0;
      mathPlane.Project(points[i], &pu, &pv);
      return KELSurParam(pu, pv, plane);
    };
    for (size_t k = 0; k < n; ++k) {
      const int a = loopIndexes[k], b = loopIndexes[(k + 1) % n];
      short side = 1;
      KELEdge* edge = edgeOf(a, b, side);
      // The curve on the plane follows the edge, not the loop: a side walked from 1 to 0 still has
      // its ends given as 0, then 1.
      const int from = side == 1 ? a : b, to = side == 1 ? b : a;
      face->AddEdge(loop, edge, side, iFactory->CreatePLine(plane, param(from), param(to)));
    }
    if (volume) volume->AddFace(shell, face, 1);
    else shell->AddCell(face, 1);
  }
  if (volume) {
    KELDomain* lump = body->CreateDomain(3, 3, 3);
    lump->AddCell(volume, 1);
    body->AddDomain(lump, 3);
  } else {
    body->AddDomain(shell, 3);
  }
  body->Completed(true, "", 0);
  return body;
}

KELBody* MakeSquarePyramid(KELGeoFactory* iFactory) {
  return MakePolyhedron(iFactory, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
                        {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}, true);
}

// Point 5 stands in both loops along the split side; left out of one, that face would get an edge
// 0-1 of its own and share nothing there.
KELBody* MakeSplitBasePyramid(KELGeoFactory* iFactory) {
  return MakePolyhedron(iFactory, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}, {0.5, 0, 0}},
                        {{0, 3, 2, 1, 5}, {0, 5, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}, true);
}

KELBody* MakeQuadFan(KELGeoFactory* iFactory) {
  return MakePolyhedron(iFactory, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}},
                        {{0, 3, 2, 1}, {0, 1, 4}, {0, 4, 3}}, false);
}

KELBody* MakeBoxWithSplitSide(KELGeoFactory* iFactory) {
  // 0-3 bottom, 4-7 top (as the unit square counter-clockwise), 8 and 9 the cut's ends.
  return MakePolyhedron(iFactory,
                        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                         {1, 0.5, 0}, {1, 0.5, 1}},
                        {{0, 3, 2, 8, 1},
                         {4, 5, 9, 6, 7},
                         {0, 1, 5, 4},
                         {2, 3, 7, 6},
                         {0, 4, 7, 3},
                         {1, 8, 9, 5},
                         {8, 2, 6, 9}},
                        true);
}

}  // namespace KELFixtures
