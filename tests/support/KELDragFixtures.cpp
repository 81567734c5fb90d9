/*
 * Builds small bodies inside the caller's factory, each completed and ready for use. Most go the
 * same way: vertices first, then edges closed or joined on those vertices, then a loop of edge
 * uses that FaceBody turns into a face, a shell and a completed body. Band adds the shared shape
 * of two circles and a seam used once in each direction. MakeClosedCircle stops at an edge and
 * puts it in a wire instead. No face edge gets a p-curve here.
 */
#include "KELDragFixtures.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELCircle.h"
#include "KELPoint.h"
#include "KELCone.h"
#include "KELCrvLimits.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPoint.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELTorus.h"
#include "KELVertex.h"

namespace {
constexpr int KELBodyDomainMode = 3;
constexpr short KELDescriptor = 3;
constexpr double KELTurn = 2.0 * std::numbers::pi;

// One frame shared by the surface builders, made on the first call: origin at zero, axes along x,
// y and z, so angle 0 lies on the positive x side.
const KELMathAxis& Frame() {
  static const KELMathAxis frame(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                                 KELMathVector(0, 0, 1));
  return frame;
}

// Makes the point in the body's own factory, so the vertex and its geometry live together.
KELVertex* Vertex(KELBody* ioBody, const KELMathPoint& iPoint) {
  return ioBody->CreateVertex(ioBody->GetFactory()->CreatePoint(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()));
}

// The full circle of the radius about z at a height, closed on the vertex.
KELEdge* Circle(KELBody* ioBody, double iHeight, double iRadius, KELVertex* iVertex) {
  // The first direction stays x, so the circle starts at (radius, 0, height); the vertex passed in
  // must lie there.
  const KELMathAxis frame(KELMathPoint(0, 0, iHeight), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                          KELMathVector(0, 0, 1));
  KELEdge* edge = ioBody->CreateEdge();
  edge->SetGeometry(ioBody->GetFactory()->CreateCircle(frame, iRadius, 0.0, KELTurn), 1);
  // One vertex takes both ends, at the two limits of the circle, which is what closes the edge.
  edge->AddVertex(iVertex, 1, 0.0);
  edge->AddVertex(iVertex, -1, KELTurn);
  return edge;
}

// The points must be those of the vertices: they shape the line, and their distance becomes the
// end parameter. From (1,0,0) to (1,0,1) the edge runs from 0 to 1.
KELEdge* Segment(KELBody* ioBody, KELVertex* iA, const KELMathPoint& iPa, KELVertex* iB, const KELMathPoint& iPb) {
  KELEdge* edge = ioBody->CreateEdge();
  edge->SetGeometry(ioBody->GetFactory()->CreateLine(iPa, iPb), 1);
  edge->AddVertex(iA, 1, 0.0);
  edge->AddVertex(iB, -1, iPa.DistanceTo(iPb));
  return edge;
}

// One passage of a loop along an edge: Side 1 runs with the edge, -1 against it.
struct Use {
  KELEdge* Edge;
  short Side;
};

// A face on the surface (none: null) with one outer loop, alone in a shell.
KELBody* FaceBody(KELBody* ioBody, KELGeometry* iSurface, const std::vector<Use>& iLoop) {
  KELFace* face = ioBody->CreateFace();
  // MakeFreeFormFace passes null, which leaves the face without a surface.
  if (iSurface) face->SetSurface(iSurface, 1);
  KELDomain* loop = ioBody->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  for (const Use& use : iLoop) face->AddEdge(loop, use.Edge, use.Side, nullptr);
  KELDomain* shell = ioBody->CreateShell();
  shell->AddCell(face, 1);
  ioBody->AddDomain(shell, KELBodyDomainMode);
  // Completion comes last, once the shell with its face hangs on the body.
  ioBody->Completed(true, "", 0);
  return ioBody;
}

// A band between two circles about z joined by a seam in the plane y = 0, x > 0.
KELBody* Band(KELBody* ioBody, KELGeometry* iSurface, double iLowZ, double iLowR, double iHighZ, double iHighR) {
  // Both points lie at angle 0 of their circles, where Circle expects its vertex.
  const KELMathPoint low(iLowR, 0, iLowZ), high(iHighR, 0, iHighZ);
  KELVertex* a = Vertex(ioBody, low);
  KELVertex* b = Vertex(ioBody, high);
  KELEdge* lower = Circle(ioBody, iLowZ, iLowR, a);
  KELEdge* upper = Circle(ioBody, iHighZ, iHighR, b);
  KELEdge* seam = Segment(ioBody, a, low, b, high);
  // The chain closes: round the lower circle, up the seam, back round the upper circle, down the
  // seam.
  return FaceBody(ioBody, iSurface, {{lower, 1}, {seam, 1}, {upper, -1}, {seam, -1}});
}
}  // namespace

namespace KELFixtures {
KELBody* MakeClosedCircle(KELGeoFactory* iFactory, const KELMathAxis& iFrame, double iRadius) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  KELVertex* vertex = Vertex(body, iFrame.GetOrigin() + iRadius * iFrame.GetFirstDirection());
  KELEdge* edge = body->CreateEdge();
  edge->SetGeometry(iFactory->CreateCircle(iFrame, iRadius, 0.0, KELTurn), 1);
  edge->AddVertex(vertex, 1, 0.0);
  edge->AddVertex(vertex, -1, KELTurn);
  KELDomain* wire = body->CreateDomain(1, KELDescriptor, KELDescriptor);
  wire->AddCell(edge, 1);
  body->AddDomain(wire, KELBodyDomainMode);
  body->Completed(true, "", 0);
  return body;
}

KELBody* MakeConeFace(KELGeoFactory* iFactory) {
  // On the cone the radius at height z is z * tan(30 degrees), about 0.577 at z = 1 and 1.732 at z
  // = 3.
  const double halfAngle = std::numbers::pi / 6.0, t = std::tan(halfAngle);
  // The cone takes the complement of the half-angle, here 60 degrees; its range up to 4 reaches
  // past the upper circle.
  KELCone* cone = iFactory->CreateCone(Frame(), 0.0, 0.5 * std::numbers::pi - halfAngle, 0.0, 4.0, 0.0, KELTurn);
  return Band(iFactory->CreateBody(1, "Unknown"), cone, 1.0, t, 3.0, 3.0 * t);
}

KELBody* MakeSphereCap(KELGeoFactory* iFactory) {
  KELSphere* sphere = iFactory->CreateSphere(Frame(), 3.0, 0.0, KELTurn, -0.5 * std::numbers::pi,
                                             0.5 * std::numbers::pi);
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  // At z = 2 the sphere of radius 3 has a circle of radius sqrt(9 - 4) = sqrt 5.
  KELEdge* rim = Circle(body, 2.0, std::sqrt(5.0), Vertex(body, KELMathPoint(std::sqrt(5.0), 0, 2)));
  return FaceBody(body, sphere, {{rim, 1}});
}

KELBody* MakeTorusBand(KELGeoFactory* iFactory) {
  KELTorus* torus = iFactory->CreateTorus(Frame(), 5.0, 0.0, KELTurn, 1.0, 0.0, KELTurn);
  return Band(iFactory->CreateBody(1, "Unknown"), torus, -1.0, 5.0, 1.0, 5.0);
}

KELBody* MakeSplineBoundedCylinder(KELGeoFactory* iFactory) {
  KELCylinder* cylinder = iFactory->CreateCylinder(Frame(), 1.0, -100.0, 100.0, 0.0, KELTurn);
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathPoint low(1, 0, 0), high(1, 0, 1);
  KELVertex* a = Vertex(body, low);
  KELVertex* b = Vertex(body, high);
  KELEdge* lower = Circle(body, 0.0, 1.0, a);
  std::vector<KELMathPoint> points;
  const int count = 12;
  // The last of the 13 points repeats the first up to rounding, which brings the curve back to b
  // at (1,0,1). Between them it waves: k = 1 gives z = 1.173, k = 3 gives 1.
  for (int k = 0; k <= count; ++k) {
    const double angle = KELTurn * k / count;
    points.emplace_back(std::cos(angle), std::sin(angle), 1.0 + 0.2 * std::sin(2.0 * angle));
  }
  KELSplineCurve* wave = iFactory->CreateSplineCurve(points);
  KELEdge* upper = body->CreateEdge();
  upper->SetGeometry(wave, 1);
  // The spline sets its own parameter range, so the vertices take their parameters from its limits
  // rather than from the angles.
  const KELCrvLimits limits = wave->GetLimits();
  const double start = limits.GetLow().GetParam(), end = limits.GetHigh().GetParam();
  upper->AddVertex(b, 1, start);
  upper->AddVertex(b, -1, end);
  KELEdge* seam = Segment(body, a, low, b, high);
  return FaceBody(body, cylinder, {{lower, 1}, {seam, 1}, {upper, -1}, {seam, -1}});
}

KELBody* MakeFreeFormFace(KELGeoFactory* iFactory) {
  KELBody* body = iFactory->CreateBody(1, "Unknown");
  const KELMathPoint at[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  KELVertex* v[4];
  for (int k = 0; k < 4; ++k) v[k] = Vertex(body, at[k]);
  std::vector<Use> rim;
  // The remainder closes the square: the fourth segment runs from corner 3 back to corner 0.
  for (int k = 0; k < 4; ++k) rim.push_back({Segment(body, v[k], at[k], v[(k + 1) % 4], at[(k + 1) % 4]), 1});
  return FaceBody(body, nullptr, rim);
}
}  // namespace KELFixtures
