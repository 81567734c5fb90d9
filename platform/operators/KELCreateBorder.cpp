/*
 * Closes an unfinished cell with vertices and edges derived from its own geometry. An edge gets
 * vertices at its curve's limits; a face gets one outer loop round a parameter rectangle, built in
 * a fixed order: corners, loop, then the four sides, since each side needs the corner vertices and
 * the loop. Both functions test their input before they make any cell, and new points, curves and
 * p-lines go through the body's factory. For a face, the factory's resolution decides when two
 * places count as one.
 */
#include "KELCreateBorder.h"

#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>

#include <array>
#include <cmath>

#include "KELBody.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPLine.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSurLimits.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "occt/KELGeomOpOcct.h"
#include "occt/KELOcctGeometry.h"

namespace {
// Points along a side that tell a pole or an apex from a true edge.
constexpr int KELSideSamples = 8;

// Raises the soft assertion and yields false, so that a refusal is a single return expression.
bool Refuse() {
  KELPYLNULL();
  return false;
}

// A body's own unfinished cell.
bool Editable(const KELBody* iBody, const KELCell* iCell) {
  // The null tests come first because the later ones dereference both pointers.
  return iBody && iCell && !iBody->IsCompleted() && iBody->ContainsCell(iCell) && !iCell->IsFrozen();
}

KELVertex* VertexAt(KELBody* ioBody, const KELMathPoint& iPoint) {
  return ioBody->CreateVertex(ioBody->GetFactory()->CreatePoint(iPoint.GetX(), iPoint.GetY(), iPoint.GetZ()));
}
}  // namespace

bool CreateBorder(KELBody* ioBody, KELEdge* ioEdge) {
  if (!Editable(ioBody, ioEdge) || ioEdge->GetStartVertex() || ioEdge->GetEndVertex()) return Refuse();
  short orientation = 1;
  auto* curve = dynamic_cast<KELCurve*>(ioEdge->GetCurve(&orientation));
  if (!curve) return Refuse();
  const double low = curve->GetLimits().GetLowValue(), high = curve->GetLimits().GetHighValue();
  // An edge that runs against its curve starts at the high limit: with limits 0 to 5 and
  // orientation -1, start is 5 and end is 0.
  const double start = orientation > 0 ? low : high, end = orientation > 0 ? high : low;
  KELVertex* first = VertexAt(ioBody, curve->EvalPoint(start));
  // A closed curve has both extremities at one place, so a single vertex bounds the edge twice, at
  // two different parameters.
  KELVertex* last = curve->IsClosed() ? first : VertexAt(ioBody, curve->EvalPoint(end));
  ioEdge->AddVertex(first, KELEdgeStartSide, start);
  ioEdge->AddVertex(last, KELEdgeEndSide, end);
  return true;
}

bool CreateBorder(KELBody* ioBody, KELFace* ioFace, const KELSurLimits& iLimits) {
  if (!Editable(ioBody, ioFace) || ioFace->GetNbLoops() > 0) return Refuse();
  auto* surface = dynamic_cast<KELSurface*>(ioFace->GetSurface());
  const KELOcctSurface* occt = surface ? surface->GetOcctSurface() : nullptr;
  double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  iLimits.GetExtremities(u0, v0, u1, v1);
  if (!occt || !std::isfinite(u0) || !std::isfinite(v0) || !std::isfinite(u1) || !std::isfinite(v1) || !(u1 > u0) ||
      !(v1 > v0))
    return Refuse();
  // A periodic direction limits only the length of the span, wherever it starts: with period 6.28,
  // u from 3 to 9 passes although it runs past 6.28. A direction without period must stay inside
  // the surface's largest limits, give or take the resolution.
  KELSurLimits most;
  surface->GetMaxLimits(most);
  const double slack = ioBody->GetFactory()->GetResolution();
  if ((surface->IsPeriodicU() ? u1 - u0 > surface->GetPeriodU() + slack
                              : u0 < most.GetULow() - slack || u1 > most.GetUHigh() + slack) ||
      (surface->IsPeriodicV() ? v1 - v0 > surface->GetPeriodV() + slack
                              : v0 < most.GetVLow() - slack || v1 > most.GetVHigh() + slack))
    return Refuse();

  KELGeoFactory* factory = ioBody->GetFactory();
  // Corners counterclockwise from (u0, v0); corners at one place share a
  // vertex.
  const std::array<KELSurParam, 4> corners{KELSurParam(u0, v0, surface), KELSurParam(u1, v0, surface),
                                           KELSurParam(u1, v1, surface), KELSurParam(u0, v1, surface)};
  // Each corner takes the vertex of the first earlier corner within the resolution, else a new
  // one. On a full cylinder u0 and u1 meet, so corners 0 and 1 share one vertex and corners 2 and
  // 3 another.
  std::array<KELVertex*, 4> vertices{};
  for (size_t i = 0; i < 4; ++i) {
    const KELMathPoint p = surface->EvalPoint(corners[i].GetU(), corners[i].GetV());
    for (size_t j = 0; j < i && !vertices[i]; ++j)
      if (surface->EvalPoint(corners[j].GetU(), corners[j].GetV()).DistanceTo(p) <= slack) vertices[i] = vertices[j];
    if (!vertices[i]) vertices[i] = VertexAt(ioBody, p);
  }
  KELDomain* loop = ioBody->CreateLoop(KELLoopOuter);
  ioFace->AddLoop(loop);
  // Each side as an edge running up its iso parameter; the bottom and the
  // right run with the loop, the top and the left against it. A seam's two
  // sides are one edge.
  KELEdge* seam = nullptr;
  // The span was already held to at most one period, so reaching the period, less the slack, means
  // that the left and right sides coincide in space.
  const bool closedU = surface->IsPeriodicU() && u1 - u0 >= surface->GetPeriodU() - slack;
  for (int side = 0; side < 4; ++side) {
    const bool alongU = side % 2 == 0;
    const bool with = side < 2;
    // Corner a is always the end with the lower parameter. Sides 0 and 1 go from corner 0 to 1 and
    // from 1 to 2; sides 2 and 3 are turned round, from 3 to 2 and from 0 to 3, and the loop side
    // -1 makes up for it.
    const size_t a = with ? static_cast<size_t>(side) : static_cast<size_t>((side + 1) % 4);
    const size_t b = with ? static_cast<size_t>(side + 1) : static_cast<size_t>(side);
    const KELSurParam& from = corners[a];
    const KELSurParam& to = corners[b];
    KELPLine* pline = factory->CreatePLine(surface, from, to);
    if (!pline) return Refuse();
    const short loopSide = with ? 1 : -1;
    // The left side comes last and reuses the edge kept from the right side. It still needs its
    // own p-line, at u0 instead of u1, and the opposite loop side.
    if (!alongU && closedU && seam) {
      ioFace->AddEdge(loop, seam, loopSide, pline);
      continue;
    }
    // A side that stays at one point is a pole or an apex.
    bool degenerate = true;
    const KELMathPoint origin = surface->EvalPoint(from.GetU(), from.GetV());
    // Comparing the two ends would not do: a full circle also returns to its start. Its first
    // sample, an eighth of a turn on, is already away from the origin and ends the search, while
    // at a pole all eight samples stay put.
    for (int k = 1; k <= KELSideSamples && degenerate; ++k) {
      const double f = static_cast<double>(k) / KELSideSamples;
      const KELMathPoint p = surface->EvalPoint(from.GetU() + f * (to.GetU() - from.GetU()),
                                                from.GetV() + f * (to.GetV() - from.GetV()));
      degenerate = p.DistanceTo(origin) <= slack;
    }
    KELEdge* edge = ioBody->CreateEdge();
    if (degenerate) {
      // A degenerate edge has no 3D curve, so its parameters come from the p-line, and one vertex
      // serves as both ends.
      edge->AddVertex(vertices[a], KELEdgeStartSide, pline->GetLimits().GetLowValue());
      edge->AddVertex(vertices[a], KELEdgeEndSide, pline->GetLimits().GetHighValue());
    } else {
      Handle(Geom_Curve) iso;
      double low = 0.0, high = 0.0;
      try {
        // A side along u is the iso curve of constant v, and the reverse. The scales turn the
        // modeller's parameters into those of the OCCT surface: with UScale 0.5, u from 2 to 6
        // becomes 1 to 3.
        iso = alongU ? occt->Surface->VIso(occt->VScale * from.GetV()) : occt->Surface->UIso(occt->UScale * from.GetU());
      } catch (const Standard_Failure&) {
        return Refuse();
      }
      low = alongU ? occt->UScale * from.GetU() : occt->VScale * from.GetV();
      high = alongU ? occt->UScale * to.GetU() : occt->VScale * to.GetV();
      KELCurve* curve = KELGeomOpOcct::MakeCurve(factory, iso, low, high);
      if (!curve) return Refuse();
      edge->SetGeometry(curve, 1);
      // The vertex parameters are read back from the finished curve, so they are in its own
      // parametrisation and not in the OCCT values passed in.
      edge->AddVertex(vertices[a], KELEdgeStartSide, curve->GetLimits().GetLowValue());
      edge->AddVertex(vertices[b], KELEdgeEndSide, curve->GetLimits().GetHighValue());
    }
    ioFace->AddEdge(loop, edge, loopSide, pline);
    if (!alongU && closedU) seam = edge;
  }
  return true;
}
