/*
 * Builds open shells from the bottom up: vertices, edges, faces, then one shell, with completion
 * last. The two strips are profiles in the xz plane swept across y: each profile point becomes a
 * Rung, and neighbouring faces meet because both are given the same one. The plate with the filled
 * hole is made directly from vertices and lines. FinishShell ends all three builders, so surfaces
 * and loops must be in place before it is called.
 */
#include "KELTangencyFixtures.h"

#include <array>
#include <cmath>
#include <numbers>

#include "KELBody.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELCircle.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELVertex.h"

namespace {
constexpr int KELBodyDomainMode = 3;
constexpr double KELQuarterTurn = 0.5 * std::numbers::pi;

// A profile point of a strip, at y = 0 and at y = 1.
struct Rung {
  KELVertex* Low;
  KELVertex* High;
  KELEdge* Across;  // from Low to High, along y
};

KELVertex* MakeVertex(KELBody* ioBody, const KELMathPoint& iPoint) {
  return ioBody->CreateVertex(ioBody->GetFactory()->CreatePoint(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()));
}

// Both vertices must already carry a point, as those of MakeVertex do. The edge runs from iA to iB
// with its length as end parameter, and the signs later given to AddEdge count on that direction.
KELEdge* MakeLine(KELBody* ioBody, KELVertex* iA, KELVertex* iB) {
  KELMathPoint a, b;
  static_cast<const KELPoint*>(iA->GetPoint())->GetMathPoint(a);
  static_cast<const KELPoint*>(iB->GetPoint())->GetMathPoint(b);
  KELEdge* edge = ioBody->CreateEdge();
  edge->SetGeometry(ioBody->GetFactory()->CreateLine(a, b), 1);
  edge->AddVertex(iA, 1, 0.0);
  edge->AddVertex(iB, -1, a.DistanceTo(b));
  return edge;
}

Rung MakeRung(KELBody* ioBody, double iX, double iZ) {
  Rung rung;
  rung.Low = MakeVertex(ioBody, KELMathPoint(iX, 0, iZ));
  rung.High = MakeVertex(ioBody, KELMathPoint(iX, 1, iZ));
  rung.Across = MakeLine(ioBody, rung.Low, rung.High);
  return rung;
}

// The face between two rungs, its loop the closed chain low edge, second
// rung, high edge backwards, first rung backwards.
KELFace* MakeStripFace(KELBody* ioBody, KELGeometry* iSurface, short iSense, const Rung& iFrom, const Rung& iTo,
                       KELEdge* iLowEdge, KELEdge* iHighEdge) {
  KELFace* face = ioBody->CreateFace();
  face->SetSurface(iSurface, iSense);
  KELDomain* loop = ioBody->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  // For the floor the chain is (-1,0,0), (0,0,0), (0,1,0), (-1,1,0). An inner rung is walked
  // forwards by the face before it and backwards by the face after it, so the two agree in
  // orientation.
  face->AddEdge(loop, iLowEdge, 1, nullptr);
  face->AddEdge(loop, iTo.Across, 1, nullptr);
  face->AddEdge(loop, iHighEdge, -1, nullptr);
  face->AddEdge(loop, iFrom.Across, -1, nullptr);
  return face;
}

KELFace* MakeFlatFace(KELBody* ioBody, const KELMathPlane& iPlane, short iSense, const Rung& iFrom, const Rung& iTo) {
  // Low edge first: callers count on the creation order.
  KELEdge* low = MakeLine(ioBody, iFrom.Low, iTo.Low);
  // A statement of its own: as arguments of one call, the two lines could be made in either order.
  KELEdge* high = MakeLine(ioBody, iFrom.High, iTo.High);
  return MakeStripFace(ioBody, ioBody->GetFactory()->CreatePlane(iPlane), iSense, iFrom, iTo, low, high);
}

// Only the first iCount entries are read; the two-face builders leave the rest null.
KELBody* FinishShell(KELBody* ioBody, const std::array<KELFace*, 4>& iFaces, int iCount) {
  KELDomain* shell = ioBody->CreateShell();
  for (int i = 0; i < iCount; ++i) shell->AddCell(iFaces[i], 1);
  ioBody->AddDomain(shell, KELBodyDomainMode);
  ioBody->Completed(true, "", 0);
  return ioBody;
}
}  // namespace

namespace KELFixtures {
KELBody* MakeFilletStrip(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  const double radius = 1.0;
  // A braced list is evaluated from left to right, so the rungs are created in profile order.
  const std::array<Rung, 5> r = {MakeRung(body, -1, -1), MakeRung(body, -1, 0), MakeRung(body, 0, 0),
                                 MakeRung(body, 1, 1), MakeRung(body, 1, 2)};
  // Angle 0 at the floor, a quarter turn at the wall; the axis runs from
  // y = 1 to y = 0 so that the frame is direct.
  const KELMathAxis frame(KELMathPoint(0, 1, 1), -1.0 * z, x, -1.0 * y);
  KELCylinder* cylinder = iFactory->CreateCylinder(frame, radius, 0.0, 1.0, 0.0, KELQuarterTurn);
  auto arc = [&](KELVertex* iFrom, KELVertex* iTo, double iY) {
    // Same directions as the cylinder's frame: angle 0 gives (0, iY, 0), the floor's end, and a
    // quarter turn gives (1, iY, 1), the wall's foot.
    const KELMathAxis at(KELMathPoint(0, iY, 1), -1.0 * z, x, -1.0 * y);
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(iFactory->CreateCircle(at, radius, 0.0, KELQuarterTurn), 1);
    edge->AddVertex(iFrom, 1, 0.0);
    edge->AddVertex(iTo, -1, KELQuarterTurn);
    return edge;
  };
  std::array<KELFace*, 4> faces{};
  // Normals towards the cylinder's axis: -x, +z, inwards, -x.
  faces[0] = MakeFlatFace(body, KELMathPlane(KELMathPoint(-1, 0, 0), y, z), -1, r[0], r[1]);
  faces[1] = MakeFlatFace(body, KELMathPlane(KELMathPoint(0, 0, 0), x, y), 1, r[1], r[2]);
  KELEdge* lowArc = arc(r[2].Low, r[3].Low, 0.0);
  KELEdge* highArc = arc(r[2].High, r[3].High, 1.0);
  faces[2] = MakeStripFace(body, cylinder, -1, r[2], r[3], lowArc, highArc);
  faces[3] = MakeFlatFace(body, KELMathPlane(KELMathPoint(1, 0, 0), y, z), -1, r[3], r[4]);
  return FinishShell(body, faces, 4);
}

KELBody* MakeHingedPlates(KELGeoFactory* iFactory, double iDeviation) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0);
  // At 0 the plates are coplanar; at a quarter turn the second stands along +z. Its normal up ^ y
  // is (-sin, 0, cos), so the two normals differ by iDeviation.
  const KELMathVector up(std::cos(iDeviation), 0, std::sin(iDeviation));
  const std::array<Rung, 3> r = {MakeRung(body, -1, 0), MakeRung(body, 0, 0),
                                 MakeRung(body, up.GetX(), up.GetZ())};
  std::array<KELFace*, 4> faces{};
  faces[0] = MakeFlatFace(body, KELMathPlane(KELMathPoint(0, 0, 0), x, y), 1, r[0], r[1]);
  faces[1] = MakeFlatFace(body, KELMathPlane(KELMathPoint(0, 0, 0), up, y), 1, r[1], r[2]);
  return FinishShell(body, faces, 2);
}

KELBody* MakeFilledPlate(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const double outer[4][2] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  const double inner[4][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
  std::array<KELVertex*, 4> o{}, i{};
  for (int k = 0; k < 4; ++k) {
    o[k] = MakeVertex(body, KELMathPoint(outer[k][0], outer[k][1], 0));
    i[k] = MakeVertex(body, KELMathPoint(inner[k][0], inner[k][1], 0));
  }
  const KELMathPlane plane(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  std::array<KELFace*, 4> faces{};
  faces[0] = body->CreateFace();
  faces[1] = body->CreateFace();
  KELDomain* around = body->CreateLoop(KELLoopOuter);
  KELDomain* hole = body->CreateLoop(KELLoopInner);
  KELDomain* filler = body->CreateLoop(KELLoopOuter);
  faces[0]->SetSurface(iFactory->CreatePlane(plane), 1);
  faces[1]->SetSurface(iFactory->CreatePlane(plane), 1);
  faces[0]->AddLoop(around);
  faces[0]->AddLoop(hole);
  faces[1]->AddLoop(filler);
  for (int k = 0; k < 4; ++k) faces[0]->AddEdge(around, MakeLine(body, o[k], o[(k + 1) % 4]), 1, nullptr);
  // The hole runs the other way round the plate, the filler the same way.
  std::array<KELEdge*, 4> edges{};
  for (int k = 0; k < 4; ++k) edges[k] = MakeLine(body, i[k], i[(k + 1) % 4]);
  // Reversed edges chain only in reverse order: edge 3 backwards goes from i[0] to i[3], and edge
  // 2 backwards goes on from i[3] to i[2]. The filler uses the same edge objects, which is what
  // joins the two faces.
  for (int k = 3; k >= 0; --k) faces[0]->AddEdge(hole, edges[k], -1, nullptr);
  for (int k = 0; k < 4; ++k) faces[1]->AddEdge(filler, edges[k], 1, nullptr);
  return FinishShell(body, faces, 2);
}
}  // namespace KELFixtures
