/*
 * Drags one corner of a unit square and reports the new area and which old cells the journal lists
 * as modified. MakeUnitSquare builds the body cell by cell in the container's implicit factory,
 * the same one the drag operator works in. The journal is passed in through the top data, so after
 * the run CountModified can trace cells of the old body into the result. LoopArea measures the
 * result by walking its outline. The operator, top data and journal go out of scope before the
 * configuration and the session are released.
 */
#include "kel_example_free_drag.h"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELFreeDrag.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPLine.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"

namespace {
constexpr int KELBodyDomainMode = 3;

// The unit square of z = 0, its loop counter-clockwise, as a model body.
KELBody* MakeUnitSquare(KELZEBGeoContainer* iContainer) {
  KELGeoFactory* factory = iContainer->GetImplicitGeoFactory();
  KELBody* body = factory->CreateBody(1, "Unknown");
  const double at[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::array<KELVertex*, 4> corners{};
  // One vertex per corner, used by the two edges that meet there; separate vertices would leave
  // the outline unconnected.
  for (int k = 0; k < 4; ++k) corners[k] = body->CreateVertex(factory->CreatePoint(at[k][0], at[k][1], 0.0));
  const KELMathPlane xy(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELPlane* plane = factory->CreatePlane(xy);
  KELFace* face = body->CreateFace();
  face->SetSurface(plane, 1);
  KELDomain* loop = body->CreateLoop(KELLoopOuter);
  face->AddLoop(loop);
  for (int k = 0; k < 4; ++k) {
    // Wraps round, so that the last edge joins (0, 1) back to (0, 0).
    const int n = (k + 1) % 4;
    const KELMathPoint a(at[k][0], at[k][1], 0.0), b(at[n][0], at[n][1], 0.0);
    KELEdge* edge = body->CreateEdge();
    edge->SetGeometry(factory->CreateLine(a, b), 1);
    // The sign tells the start (1) from the end (-1), and the number is the position along the
    // line: 0 at a and the length, here 1, at b. LoopArea relies on the same signs.
    edge->AddVertex(corners[k], 1, 0.0);
    edge->AddVertex(corners[n], -1, a.DistanceTo(b));
    // The face also needs the edge as a curve in the plane's own parameters. The plane has its
    // origin at 0 and its axes along x and y, so the parameters are simply the corner's x and y.
    face->AddEdge(loop, edge, 1,
                  factory->CreatePLine(plane, KELSurParam(at[k][0], at[k][1], plane), KELSurParam(at[n][0], at[n][1], plane)));
  }
  KELDomain* shell = body->CreateShell();
  shell->AddCell(face, 1);
  body->AddDomain(shell, KELBodyDomainMode);
  // Called once every cell and domain is in place, and before the body is handed to the container.
  body->Completed(true, "", 0);
  return KELZEBGeoUtilities::CreateZEBBody(iContainer, body, nullptr, nullptr, nullptr) ? body : nullptr;
}

// The shoelace area of the body's one face, from its vertices in loop order.
double LoopArea(KELBody* iBody) {
  std::vector<KELCell*> faces;
  iBody->GetAllCells(2, faces);
  // The area is that of a single outline, so any other number of faces gives 0.
  if (faces.size() != 1) return 0.0;
  const KELDomain* loop = static_cast<KELFace*>(faces[0])->GetLoop(1);
  double area = 0.0;
  for (int i = 1; i <= loop->GetNbCells(); ++i) {
    // GetCell sets this to the direction in which the loop runs through the edge. With -1 the two
    // vertices below swap roles, so a to b follows the loop and not the edge.
    short side = 1;
    const auto* edge = static_cast<const KELEdge*>(loop->GetCell(i, &side));
    KELMathPoint a, b;
    static_cast<KELPoint*>(edge->GetVertex(side)->GetPoint())->GetMathPoint(a);
    static_cast<KELPoint*>(edge->GetVertex(static_cast<short>(-side))->GetPoint())->GetMathPoint(b);
    // Counter-clockwise outlines add up to a positive area. With the corner dragged to (1.5, 1)
    // the terms are 0, 0.5, 0.75 and 0, together 1.25.
    area += 0.5 * (a.GetX() * b.GetY() - b.GetX() * a.GetY());
  }
  return area;
}

// The cells of the old body that the journal reports modified (type 23)
// into a cell of the new one, by dimension.
std::array<int, 3> CountModified(const KELPYLJournalList& iJournal, KELBody* iOld, KELBody* iNew) {
  std::array<int, 3> counts{};
  std::vector<KELCell*> cells;
  iOld->GetAllCells(-1, cells);
  for (KELCell* cell : cells) {
    std::vector<const KELPYLJournalItem*> reports;
    iJournal.SearchReportsAbout(cell, reports);
    // A report found for the cell needn't be a modification of it: the type must match and the
    // cell itself must be among the inputs.
    bool modified = false;
    for (const KELPYLJournalItem* report : reports)
      for (const KELPYLJournalEntry& entry : report->GetInputs())
        modified |= report->GetType() == KELPYLJournalModification && entry.Object == cell;
    // Exactly one final successor is required before lasts[0] is read, and it must belong to the
    // new body. The dimension test keeps the index within the three counters.
    std::vector<KELIPYLObject*> lasts;
    if (modified && iJournal.FindLasts(cell, lasts) == 1 && iNew->ContainsCell(static_cast<KELCell*>(lasts[0])) &&
        cell->GetDimension() < 3)
      ++counts[static_cast<size_t>(cell->GetDimension())];
  }
  return counts;
}
}  // namespace

int KELExampleFreeDrag() {
  KELZEBPSContainer* structure = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELZEBSession* session = KELZEBGeoUtilities::CreateSession(&structure, &root, &container);
  if (!session) return 1;
  auto* configuration = new KELSoftwareConfiguration();
  int status = 1;
  {
    KELPYLJournalList journal(configuration);
    KELTopData topData(configuration, &journal);
    KELBody* square = MakeUnitSquare(container);
    KELVertex* corner = nullptr;
    std::vector<KELCell*> vertices;
    if (square) square->GetAllCells(0, vertices);
    // The corner is found by its position, so the search doesn't depend on the order in which the
    // body lists its vertices.
    for (KELCell* cell : vertices) {
      KELMathPoint p;
      static_cast<KELPoint*>(static_cast<KELVertex*>(cell)->GetPoint())->GetMathPoint(p);
      if (p.DistanceTo(KELMathPoint(1, 1, 0)) < 1e-9) corner = static_cast<KELVertex*>(cell);
    }
    std::unique_ptr<KELFreeDrag> drag(KELFreeDrag::Create(container->GetImplicitGeoFactory(), &topData));
    if (corner && drag) {
      drag->SetZEBGeoContainer(container);
      KELMathVector vector(0.5, 0.0, 0.0);
      drag->AddCell(square, corner, vector);
      // Run returns 0 on success. The old square is still needed afterwards, because the journal
      // is searched by its cells.
      if (drag->Run() == 0 && drag->GetResult()) {
        const std::array<int, 3> reports = CountModified(journal, square, drag->GetResult());
        std::printf("free drag: corner (1, 1) by (0.5, 0, 0): area %.4f, reported modified (23): %d vertex, %d edges, %d face\n",
                    LoopArea(drag->GetResult()), reports[0], reports[1], reports[2]);
        status = 0;
      }
    }
  }
  configuration->Release();
  session->Release();
  return status;
}
