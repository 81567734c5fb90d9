/*
 * Builds a solid cylinder by hand, makes a model body on it and ties its flank to a numeric value
 * with a radius relation, while a fix relation holds the bottom disk. The relations are put in the
 * container before the sketch is created on the body; after that the value goes from 1 to 2 and
 * the update solves and exports. The result is judged on the volume of the model body, so a solve
 * that does not reach the model counts as a failure.
 */
#include "kel_example_dimension.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkUpdate.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCircle.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPCircle.h"
#include "KELPLine.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBRadius.h"
#include "ListPOfKELZEBBody.h"

namespace {
constexpr double KELTurn = 2.0 * std::numbers::pi;
// The flank's surface and edges reach far along the axis, so the solve may
// slide the disks along it.
constexpr double KELFar = 100.0;

// The faces are kept by name because the relations need the geometries made on them; the top disk
// takes part in no relation, so it is not returned.
struct SolidCylinder {
  KELBody* Body = nullptr;
  KELFace* Flank = nullptr;
  KELFace* Bottom = nullptr;
};

// Radius 1, height 1, on the z axis: a flank with one seam at x = 1 and two
// disks. The flank's u runs as radius x angle.
SolidCylinder BuildCylinder(KELGeoFactory& ioFactory) {
  SolidCylinder made;
  KELBody* body = ioFactory.CreateBody(1, "Unknown");
  const KELMathVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  KELCylinder* surface =
      ioFactory.CreateCylinder(KELMathAxis(KELMathPoint(0, 0, 0), x, y, z), 1.0, -KELFar, KELFar, 0.0, KELTurn);
  KELVertex* low = body->CreateVertex(ioFactory.CreatePoint(1, 0, 0));
  KELVertex* high = body->CreateVertex(ioFactory.CreatePoint(1, 0, 1));
  // A closed edge: the same vertex bounds it at both ends, at parameter 0 and after a full turn.
  auto circle = [&](KELVertex* iVertex, double iZ) {
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(ioFactory.CreateCircle(KELMathAxis(KELMathPoint(0, 0, iZ), x, y, z), 1.0, 0.0, KELTurn), 1);
    edge->AddVertex(iVertex, 1, 0.0);
    edge->AddVertex(iVertex, -1, KELTurn);
    return edge;
  };
  KELEdge* lower = circle(low, 0.0);
  KELEdge* upper = circle(high, 1.0);
  KELEdge* seam = body->CreateEdge();
  // The line reaches from -100 to 100, but the vertices cut the edge to the stretch from 0 to 1,
  // the height of the cylinder.
  seam->SetGeometry(ioFactory.CreateLine(KELMathPoint(1, 0, 0), z, -KELFar, KELFar), 1);
  seam->AddVertex(low, 1, 0.0);
  seam->AddVertex(high, -1, 1.0);

  // A straight line in the flank's (u, v) plane. With radius 1, u has the same value as the angle,
  // so one turn spans 0 to 2 pi.
  auto pline = [&](double iU0, double iV0, double iU1, double iV1) {
    return ioFactory.CreatePLine(surface, KELSurParam(iU0, iV0, surface), KELSurParam(iU1, iV1, surface));
  };
  made.Flank = body->CreateFace();
  made.Flank->SetSurface(surface, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  made.Flank->AddLoop(loop);
  // In (u, v) the flank is a rectangle: along the bottom, up at u = 2 pi, back along the top and
  // down at u = 0. The seam serves twice, with opposite senses and a different line each time,
  // which tells its two sides apart. The lines of the edges used backwards still run the edge's
  // own way, so the upper one goes from 0 to 2 pi although its sense is -1.
  made.Flank->AddEdge(loop, lower, 1, pline(0, 0, KELTurn, 0));
  made.Flank->AddEdge(loop, seam, 1, pline(KELTurn, 0, KELTurn, 1));
  made.Flank->AddEdge(loop, upper, -1, pline(0, 1, KELTurn, 1));
  made.Flank->AddEdge(loop, seam, -1, pline(0, 0, 0, 1));
  // The plane's directions x and y give a normal along +z. Sense -1 turns it down for the bottom
  // disk and sense 1 keeps it up for the top, so both point out of the solid; the rim takes the
  // same sense as the face.
  auto disk = [&](KELEdge* iCircle, double iZ, short iSense) {
    KELPlane* plane = ioFactory.CreatePlane(KELMathPlane(KELMathPoint(0, 0, iZ), x, y));
    KELFace* face = body->CreateFace();
    face->SetSurface(plane, iSense);
    KELDomain* rim = body->CreateLoop(KELLoopOuter);
    face->AddLoop(rim);
    face->AddEdge(rim, iCircle, iSense,
                  ioFactory.CreatePCircle(plane, KELSurParam(0.0, 0.0, plane), 1.0, 0.0, KELTurn));
    return face;
  };
  made.Bottom = disk(lower, 0.0, -1);
  KELFace* top = disk(upper, 1.0, 1);

  KELVolume* volume = body->CreateVolume();
  KELDomain* shell = body->CreateShell();
  volume->AddShell(shell);
  for (KELFace* face : {made.Flank, made.Bottom, top}) volume->AddFace(shell, face, 1);
  KELDomain* lump = body->CreateDomain(3, 3, 3);
  lump->AddCell(volume, 1);
  body->AddDomain(lump, 3);
  body->Completed(true, "", 0);
  made.Body = body;
  return made;
}
}  // namespace

int KELExampleDimension() {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  if (!container) return 1;
  int failed = 1;
  const SolidCylinder cylinder = BuildCylinder(*container->GetGeoFactory()->GetImplicitFactory());
  KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(container, cylinder.Body, nullptr, nullptr, nullptr);
  if (model) {
    std::printf("dimension: solid cylinder of radius 1 and height 1, volume %g\n",
                KELBodyMeasures::GetVolume(model->GetPYLBody()));
    // The host's value, a radius dimension on the flank, the bottom disk held.
    KELZEBComponent* values = KELZEBComponent::Create(container);
    container->AddSystem(values, 0);
    values->Release();
    KELZEBDouble* value = KELZEBDouble::Create(container);
    value->SetValue(1.0);
    values->AddAtomW(value, nullptr);
    // The value is set again further down, after this release, so the code counts on the system it
    // was added to for keeping it alive.
    value->Release();
    KELZEBRadius* radius = KELZEBRadius::Create(container);
    // Handle 0 is the geometry being measured and handle 1 is the value that drives it.
    radius->AddHandle(model->FindGeometry(cylinder.Flank), 0);
    radius->AddHandle(value, 1);
    container->AddRelation(radius);
    radius->Release();
    KELZEBFix* fix = KELZEBFix::Create(container);
    fix->AddHandle(model->FindGeometry(cylinder.Bottom), 0);
    container->AddRelation(fix);
    fix->Release();

    KELListPtrKELZEBBody bodies;
    bodies.Append(model);
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(container, container->GetGeoFactory(), nullptr,
                                                               nullptr, nullptr, nullptr, &bodies, nullptr, 1);
    if (sketch) {
      // The sketch was created while the value still agreed with the cylinder's radius of 1;
      // changing it only now gives the update something to solve.
      value->SetValue(2.0);
      KEL3DSkUpdate update(sketch);
      update.SetCollisionTestMode(1, 1);
      update.Run();
      const bool solved = update.GetSolverDiagnostic() == KELVORSolved;
      const bool exported = update.GetExportDiagnostic() == 0;
      std::printf("dimension: radius set to %g: %s, %s\n", value->GetValue(), solved ? "solved" : "not solved",
                  exported ? "exported" : "refused by the export");
      // The body is asked from the model again, since the export may have put the model on another
      // modeller body than the one built above.
      const double volume = KELBodyMeasures::GetVolume(model->GetPYLBody());
      std::printf("dimension: new volume %g (expected 4 pi = %g)\n", volume, 4.0 * std::numbers::pi);
      // Solving, exporting and the volume must all succeed: radius 2 and height 1 give pi x 4 x 1
      // = 4 pi, so a disk that slid along the axis would show here as well.
      if (solved && exported && std::abs(volume - 4.0 * std::numbers::pi) < 1e-9) failed = 0;
      // The sketch goes first, as it was created on the container released below.
      KEL3DSkToolkit::DestroyContainer(sketch);
    }
  }
  container->Release();
  return failed;
}
