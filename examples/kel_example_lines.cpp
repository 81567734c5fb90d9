/*
 * Asks the snapping assistant for the tangents from the point (2, 0, 1) to a cylinder's top
 * circle, and checks them against the two touching points known from geometry. The cylinder is
 * built by hand in the modeller, from vertices up to the volume, and has to be completed before it
 * is mirrored as a model body. The circle's edge is then looked up in that model body and handed
 * to the assistant. The box next to it is made by an operator and must succeed as well, or the
 * search is not started.
 */
#include "kel_example_lines.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "KELBody.h"
#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELListValKELMathPoint.h"
#include "KELMathAxis.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCopilot2Magnet.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
constexpr double KELFullTurn = 2.0 * std::numbers::pi;
constexpr double KELAxialReach = 100.0;  // the flank's surface and seam reach beyond the disks

// The solid cylinder of radius 1 about z between z = 0 and 1: a flank with
// its seam at x = 1 and two disks; gives its top circle too.
KELBody* MakeCylinder(KELGeoFactory& ioFactory, KELEdge*& oTop) {
  KELBody* body = ioFactory.CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  KELCylinder* surface = ioFactory.CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), x, y, z), 1.0, -KELAxialReach,
                                                  KELAxialReach, 0.0, KELFullTurn);
  // A rim is a closed edge: one vertex at (1, 0, z) serves as its start at angle 0 and as its end
  // at a full turn.
  auto rim = [&](double iZ) {
    KELVertex* vertex = body->CreateVertex(ioFactory.CreatePoint(1, 0, iZ));
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(ioFactory.CreateCircle(KELMathAxis(KELMathPoint(0, 0, iZ), x, y, z), 1.0, 0.0, KELFullTurn), 1);
    edge->AddVertex(vertex, 1, 0.0);
    edge->AddVertex(vertex, -1, KELFullTurn);
    return edge;
  };
  KELEdge* bottom = rim(0.0);
  oTop = rim(1.0);
  KELEdge* seam = body->CreateEdge();
  // The line starts at (1, 0, 0) and runs along z, so its parameter equals the height. That is why
  // the vertices below sit at 0 and 1, although the line itself goes from -100 to 100.
  seam->SetGeometry(ioFactory.CreateLine(KELMathPoint(1, 0, 0), z, -KELAxialReach, KELAxialReach), 1);
  seam->AddVertex(bottom->GetStartVertex(), 1, 0.0);
  seam->AddVertex(oTop->GetStartVertex(), -1, 1.0);
  // A straight line in the flank's parameters, where u is the angle and v the height.
  auto along = [&](double iU0, double iV0, double iU1, double iV1) {
    return ioFactory.CreatePLine(surface, KELSurParam(iU0, iV0, surface), KELSurParam(iU1, iV1, surface));
  };
  KELFace* flank = body->CreateFace();
  flank->SetSurface(surface, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  flank->AddLoop(loop);
  // The loop goes round the rectangle 0 to 2 pi by 0 to 1: along the bottom, up the seam at u = 2
  // pi, back along the top, down the seam at u = 0. The curves are drawn in the edge's own
  // direction, and a sense of -1 means that the loop runs against it. The seam occurs twice, with
  // opposite senses and a curve on each side of the rectangle.
  flank->AddEdge(loop, bottom, 1, along(0, 0, KELFullTurn, 0));
  flank->AddEdge(loop, seam, 1, along(KELFullTurn, 0, KELFullTurn, 1));
  flank->AddEdge(loop, oTop, -1, along(0, 1, KELFullTurn, 1));
  flank->AddEdge(loop, seam, -1, along(0, 0, 0, 1));
  // One sense serves both the plane and the circle. The plane's normal is x cross y, so +z: the
  // bottom disk takes -1 to face down and the top one 1 to face up. Each rim is thus used in
  // opposite senses by its disk and the flank, as a closed shell needs.
  auto disk = [&](KELEdge* iCircle, double iZ, short iSense) {
    KELPlane* plane = ioFactory.CreatePlane(KELMathPlane(KELMathPoint(0, 0, iZ), x, y));
    KELFace* face = body->CreateFace();
    face->SetSurface(plane, iSense);
    KELDomain* outer = body->CreateLoop(KELLoopOuter);
    face->AddLoop(outer);
    face->AddEdge(outer, iCircle, iSense, ioFactory.CreatePCircle(plane, KELSurParam(0.0, 0.0, plane), 1.0, 0.0, KELFullTurn));
    return face;
  };
  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  for (KELFace* face : {flank, disk(bottom, 0.0, -1), disk(oTop, 1.0, 1)}) volume->AddFace(shell, face, 1);
  // The volume goes into a domain of its own, which is then added to the body; Completed comes
  // after all the topology is in place.
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  body->AddDomain(lump, 3);
  body->Completed(true, "", 0);
  return body;
}

int KELTangentLines(KELZEBGeoContainer* iContainer, KELTopData& iTopData, KELZEBGeometry* iTopCircle) {
  std::unique_ptr<KELZEBGeoCopilot2> copilot(KELZEBGeoCopilot2::Create(iContainer, &iTopData));
  if (!copilot) return 1;
  KELListValKELMathPoint corners;
  // Eight corners, four at z = 15 and then four at z = -5.
  for (double z : {15.0, -5.0}) {
    corners.Append(KELMathPoint(-5, 15, z));
    corners.Append(KELMathPoint(15, 15, z));
    corners.Append(KELMathPoint(15, -5, z));
    corners.Append(KELMathPoint(-5, -5, z));
  }
  copilot->SetDomain(&corners, nullptr, nullptr);
  KELMathPoint previous(2, 0, 1);
  copilot->SetPreviousPoint(&previous);
  KELListPtrKELZEBGeometry circle;
  circle.Append(iTopCircle);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CircleTangentDirection, circle);
  if (copilot->Run() != 0) return 1;
  KELListPtrKELZEBGeoCopilot2Magnet added;
  copilot->GetMagnetListToAdd(added);
  const KELMathPoint centre(0, 0, 1);
  // The point lies 2 from the axis and the radius is 1, so the touching radius makes an angle with
  // cosine 1/2, that is 60 degrees, with x. This gives x = 0.5 and y = ±sin 60°, about 0.866.
  const double h = std::sqrt(3.0) / 2.0;
  int lines = 0, touching = 0;
  for (int i = 1; i <= added.Size(); ++i) {
    KELListValKELMathPoint ends;
    // Magnets that do not give a segment with two ends are left out of the count.
    if (!added[i]->GetSegment(ends) || ends.Size() != 2) continue;
    ++lines;
    // Where the line touches: the foot of the circle's centre on it.
    const KELMathPoint foot = KELMathLine(ends[1], ends[2]).Project(centre);
    // Adding 0.0 turns a negative zero into a plain one, so that it does not print as -0.000.
    std::printf("lines: tangent (%.3f, %.3f, %.3f)-(%.3f, %.3f, %.3f) touching at (%.3f, %.3f, %.3f)\n",
                ends[1].GetX() + 0.0, ends[1].GetY() + 0.0, ends[1].GetZ() + 0.0, ends[2].GetX() + 0.0,
                ends[2].GetY() + 0.0, ends[2].GetZ() + 0.0, foot.GetX() + 0.0, foot.GetY() + 0.0, foot.GetZ() + 0.0);
    if (foot.DistanceTo(KELMathPoint(0.5, h, 1)) < 1e-6 || foot.DistanceTo(KELMathPoint(0.5, -h, 1)) < 1e-6)
      ++touching;
  }
  // A third line fails the check even when two of them touch where they should.
  return lines == 2 && touching == 2 ? 0 : 1;
}
}  // namespace

int KELExampleLines() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  int result = 1;
  {
    std::unique_ptr<KELZEBGeoCreateCube> cube(KELZEBGeoCreateCube::Create(container, &topData));
    // The box starts at x = 3 and the cylinder ends at x = 1, so the two stay apart, with the
    // previous point at x = 2 between them.
    KELMathPoint first(3, -5, 0), second(13, 5, 10);
    if (cube) {
      cube->SetPoints(first, second);
      cube->SetVolumeCreationMode(true);
    }
    KELEdge* top = nullptr;
    // Built in the implicit factory of the container's factory, so that the container can mirror
    // it as a model body.
    KELBody* cylinder = MakeCylinder(*container->GetGeoFactory()->GetImplicitFactory(), top);
    KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(container, cylinder, nullptr, nullptr, nullptr);
    KELZEBGeometry* circle = model ? model->FindGeometry(top) : nullptr;
    if (cube && cube->RunSafe() == S_OK && cube->GetResultingZEBBody() && circle)
      result = KELTangentLines(container, topData, circle);
  }
  configuration->Release();
  container->Release();
  return result;
}
