/*
 * Serves the free drag with body removal, journal reports and measurements. Edge histories pass
 * through one routine that also derives the history of the end vertices, and the translation of an
 * assembly journal relies on it for every edge it reports. The signed volume is measured on
 * polygons through vertices and edge middles, with moved positions taken from a map keyed by the
 * old cells, so a drag can be measured without a rebuilt body. The functions keep no state between
 * calls; results go into the journal passed in or come back by value.
 */
#include "KELFreeDragSupport.h"

#include <cmath>

#include "KELBody.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELFace.h"
#include "KELVolume.h"
#include "KELEdge.h"
#include "KELGeoFactory.h"
#include "KELMathVector.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "ListPOfKELBody.h"

namespace {
constexpr int KELRemoveWithParts = 1;

// Does not throw: a missing vertex or point gives the default-constructed point, so callers cannot
// tell the two apart.
KELMathPoint PointOf(const KELVertex* iVertex) {
  KELMathPoint point;
  if (const auto* p = dynamic_cast<const KELPoint*>(iVertex ? iVertex->GetPoint() : nullptr)) p->GetMathPoint(point);
  return point;
}
}  // namespace

// One infinite or NaN coordinate is enough to reject the vector.
bool KELFreeDragSupport::IsFinite(const KELMathVector& iVector) {
  return std::isfinite(iVector.GetX()) && std::isfinite(iVector.GetY()) && std::isfinite(iVector.GetZ());
}

// Goes from last to first, so bodies built on earlier ones go before them. The Contains test skips
// a body that has already left the factory, for example one listed twice.
void KELFreeDragSupport::RemoveBodies(KELGeoFactory* iFactory, const KELListPtrKELBody& iBodies) {
  for (int i = iBodies.Size(); i >= 1; --i)
    if (iBodies[i] && iFactory->Contains(iBodies[i])) iFactory->Remove(iBodies[i], KELRemoveWithParts);
}

void KELFreeDragSupport::RemoveBodies(KELGeoFactory* iFactory, const std::vector<KELBody*>& iBodies) {
  for (auto it = iBodies.rbegin(); it != iBodies.rend(); ++it)
    if (*it && iFactory->Contains(*it)) iFactory->Remove(*it, KELRemoveWithParts);
}

// Reports the edge and then its end vertices under the same type, so that their histories agree. A
// merge needs at least two old edges; a wrong type, a null new edge or an empty list reports
// nothing.
void KELFreeDragSupport::ReportEdge(KELPYLJournalList& ioJournal, int iType, const std::vector<KELEdge*>& iOld,
                                    KELEdge* iNew) {
  if ((iType != KELPYLJournalModification && iType != KELPYLJournalMerge) || !iNew || iOld.empty() ||
      (iType == KELPYLJournalMerge && iOld.size() < 2)) {
    KELPYLNULL();
    return;
  }
  std::vector<KELIPYLObject*> old(iOld.begin(), iOld.end());
  ioJournal.Report(iType, old, {iNew}, nullptr);
  const KELMathPoint start = PointOf(iNew->GetStartVertex()), end = PointOf(iNew->GetEndVertex());
  std::vector<KELIPYLObject*> toStart, toEnd;
  for (KELEdge* edge : iOld) {
    // Old ends are paired with new ones by distance, since the new edge may run the other way. An
    // old start at 0 with new ends at 1 and 10 joins the start group, as 1 <= 10; a tie also goes
    // to the start.
    const bool sameWay = PointOf(edge->GetStartVertex()).DistanceTo(start) <= PointOf(edge->GetStartVertex()).DistanceTo(end);
    (sameWay ? toStart : toEnd).push_back(edge->GetStartVertex());
    (sameWay ? toEnd : toStart).push_back(edge->GetEndVertex());
  }
  // A vertex that stays itself has no history to tell.
  auto report = [&](std::vector<KELIPYLObject*>& ioGroup, KELVertex* iImage) {
    std::erase(ioGroup, static_cast<KELIPYLObject*>(iImage));
    if (!ioGroup.empty()) ioJournal.Report(iType, ioGroup, {iImage}, nullptr);
  };
  report(toStart, iNew->GetStartVertex());
  // A closed edge has one vertex, which the first call has already reported.
  if (iNew->GetEndVertex() != iNew->GetStartVertex()) report(toEnd, iNew->GetEndVertex());
}

// Copies face items, sends edges through ReportEdge and stops at the first item it cannot
// translate. What was reported before that point stays in ioJournal.
void KELFreeDragSupport::TranslateAssembly(const KELPYLJournalList& iAssembly, KELPYLJournalList& ioJournal) {
  for (int i = 1; i <= iAssembly.GetNbItems(); ++i) {
    const KELPYLJournalItem* item = iAssembly.GetItem(i);
    std::vector<KELIPYLObject*> inputs, outputs;
    item->GetInputObjects(inputs);
    item->GetOutputObjects(outputs);
    switch (item->GetType()) {
      case KELPYLJournalInformation: continue;
      case KELPYLJournalModification: {
        // Only one-to-one modifications are carried over; others are passed by.
        if (inputs.size() != 1 || outputs.size() != 1 || !inputs[0] || !outputs[0]) continue;
        const int dimension = item->GetInputs()[0].GetDimension();
        if (dimension != item->GetOutputs()[0].GetDimension()) {
          KELPYLNULL();
          return;
        }
        if (dimension == 2) {
          ioJournal.Report(KELPYLJournalModification, inputs, outputs, nullptr);
        } else if (dimension == 1) {
          ReportEdge(ioJournal, KELPYLJournalModification, {static_cast<KELEdge*>(inputs[0])},
                     static_cast<KELEdge*>(outputs[0]));
        } else if (dimension != 0) {
          KELPYLNULL();
          return;
        }
        // Vertex items arrive here unreported, because ReportEdge tells vertex histories along
        // with the edges.
        continue;
      }
      case KELPYLJournalMerge: {
        std::vector<KELEdge*> old;
        for (size_t k = 0; k < inputs.size(); ++k)
          if (item->GetInputs()[k].GetDimension() == 1) old.push_back(static_cast<KELEdge*>(inputs[k]));
        // The size comparison catches a merge in which some input is not an edge.
        if (old.size() < 2 || old.size() != inputs.size() || outputs.size() != 1 ||
            item->GetOutputs()[0].GetDimension() != 1) {
          KELPYLNULL();
          return;
        }
        ReportEdge(ioJournal, KELPYLJournalMerge, old, static_cast<KELEdge*>(outputs[0]));
        continue;
      }
      default: KELPYLNULL(); return;
    }
  }
}

KELMathPoint KELFreeDragSupport::MiddleOf(const KELEdge* iEdge) {
  const auto* curve = dynamic_cast<const KELCurve*>(iEdge ? iEdge->GetCurve() : nullptr);
  if (!curve) return PointOf(iEdge ? iEdge->GetStartVertex() : nullptr);
  // Halfway in parameter: limits 2 and 6 evaluate at 4.
  return curve->EvalPoint(0.5 * (iEdge->GetStartParam() + iEdge->GetEndParam()));
}

// Adds up signed cones over all loops of all shells. A null body or one without volumes gives 0.
// Curved edges count as two chords through their middle, so the value is an approximation.
double KELFreeDragSupport::LoopVolume(const KELBody* iBody, const std::map<const KELCell*, KELMathPoint>& iMoved) {
  std::vector<KELCell*> volumes;
  if (iBody) iBody->GetAllCells(3, volumes);
  // A cell missing from the map keeps its own position, so an empty map measures the body as it
  // stands.
  auto at = [&](const KELCell* iCell, const KELMathPoint& iOwn) {
    auto found = iMoved.find(iCell);
    return found == iMoved.end() ? iOwn : found->second;
  };
  // Measured from one of the body's own points, so that far from the
  // origin the products keep their digits.
  bool haveOrigin = false;
  KELMathPoint origin;
  double sixfold = 0.0;
  std::vector<KELMathPoint> polygon;
  for (const KELCell* cell : volumes) {
    const auto* volume = static_cast<const KELVolume*>(cell);
    for (int s = 1; s <= volume->GetNbShells(); ++s) {
      const KELDomain* shell = volume->GetShell(s);
      for (int i = 1; shell && i <= shell->GetNbCells(); ++i) {
        short side = 1;
        const auto* face = dynamic_cast<const KELFace*>(shell->GetCell(i, &side));
        if (!face) continue;
        short faceSense = 1;
        face->GetSurface(&faceSense);
        for (int l = 1; l <= face->GetNbLoops(); ++l) {
          short location = 0;
          const KELDomain* loop = face->GetLoop(l, &location);
          polygon.clear();
          for (int c = 1; loop && c <= loop->GetNbCells(); ++c) {
            short edgeSide = 1;
            const auto* edge = dynamic_cast<const KELEdge*>(loop->GetCell(c, &edgeSide));
            if (!edge) continue;
            // Taking the vertex at which the loop enters the edge keeps the polygon in loop order.
            // Each edge adds that vertex and its middle, so four edges give eight points.
            const KELVertex* first = edgeSide > 0 ? edge->GetStartVertex() : edge->GetEndVertex();
            polygon.push_back(at(first, PointOf(first)));
            polygon.push_back(at(edge, MiddleOf(edge)));
          }
          if (polygon.size() < 3) continue;
          if (!haveOrigin) {
            origin = polygon[0];
            haveOrigin = true;
          }
          // A fan from the polygon's centre: each triangle's cone from the origin.
          KELMathVector centre;
          for (const KELMathPoint& p : polygon) centre = centre + (p - origin);
          centre = (1.0 / static_cast<double>(polygon.size())) * centre;
          double loopSixfold = 0.0;
          for (size_t k = 0; k < polygon.size(); ++k) {
            // The modulo closes the polygon. Each term is six times a signed tetrahedron: centre
            // (0,0,1), a (1,0,0) and b (0,1,0) give 1, a volume of 1/6.
            const KELMathVector a = polygon[k] - origin, b = polygon[(k + 1) % polygon.size()] - origin;
            loopSixfold += centre * (a ^ b);
          }
          // The face's side in the shell and its sense on the surface each flip the sign, so two
          // reversals cancel out.
          sixfold += side * faceSense * loopSixfold;
        }
      }
    }
  }
  return sixfold / 6.0;
}
