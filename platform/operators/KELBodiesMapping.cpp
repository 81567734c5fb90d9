/*
 * Decides whether one body lies on another, cell for cell. A run first compares the cell counts,
 * then pairs cells from vertices up to volumes, and the images found in one dimension serve to
 * compare the boundaries of the next. Geometry is then sampled at a few points within the
 * operator's tolerance. The result and the image table are rebuilt by each run, and a run that
 * fails leaves the table empty.
 */
#include "KELBodiesMapping.h"

#include <algorithm>
#include <set>
#include <vector>

#include "KELBody.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELTopTools.h"
#include "KELVertex.h"
#include "occt/KELGeomOpOcct.h"

namespace {
// False for a null vertex, for a geometry that is no KELPoint and for a point that yields no
// coordinates, so such a vertex matches nothing.
bool PointOf(const KELVertex* iVertex, KELMathPoint& oPoint) {
  const auto* point = iVertex ? dynamic_cast<const KELPoint*>(iVertex->GetPoint()) : nullptr;
  return point && point->GetMathPoint(oPoint);
}

// The cells bounding a cell directly, as a set.
std::set<const KELCell*> Boundary(const KELCell* iCell) {
  // As a set, a cell listed twice counts once and the order of listing does not matter when two
  // boundaries are compared.
  std::vector<KELCell*> cells;
  iCell->GetBoundaryCells(iCell->GetDimension() - 1, cells);
  return {cells.begin(), cells.end()};
}
}  // namespace

// Reads the factory from iFirst at once, so iFirst must not be null; CreateBodiesMapping refuses
// null bodies before coming here.
KELBodiesMapping::KELBodiesMapping(KELBody* iFirst, KELBody* iSecond)
    : KELGeometricOperator(iFirst->GetFactory(), nullptr), _First(iFirst), _Second(iSecond) {}

KELCell* KELBodiesMapping::GetImage(const KELCell* iCell) const {
  auto it = _Images.find(iCell);
  return it == _Images.end() ? nullptr : it->second;
}

bool KELBodiesMapping::Matches(const KELCell* iCell, const KELCell* iOther) const {
  const double tolerance = GetTolerance();
  // The boundary maps onto the other's boundary.
  if (iCell->GetDimension() > 0) {
    // Needs the images of the lower dimension to be complete: an unmapped boundary cell would put
    // a null into the set and the comparison would fail.
    std::set<const KELCell*> images;
    for (const KELCell* c : Boundary(iCell)) images.insert(GetImage(c));
    if (images != Boundary(iOther)) return false;
  }
  switch (iCell->GetDimension()) {
    case 0: {
      KELMathPoint a, b;
      return PointOf(static_cast<const KELVertex*>(iCell), a) && PointOf(static_cast<const KELVertex*>(iOther), b) &&
             a.DistanceTo(b) <= tolerance;
    }
    case 1: {
      const auto* edge = static_cast<const KELEdge*>(iCell);
      const auto* other = static_cast<const KELEdge*>(iOther);
      // Degenerate edges are not compared by curve. Their vertices have already been matched
      // above, so it is enough that both are degenerate.
      if (edge->IsDegenerate() || other->IsDegenerate()) return edge->IsDegenerate() && other->IsDegenerate();
      const auto* curve = dynamic_cast<const KELCurve*>(edge->GetCurve());
      const auto* otherCurve = dynamic_cast<const KELCurve*>(other->GetCurve());
      if (!curve || !otherCurve) return false;
      // The same run of curve: its middle and quarters on the other's.
      std::vector<double> on;
      // Equal end vertices do not settle it, since two different arcs can join the same two
      // points. With parameters 0 to 8, the points at 2, 4 and 6 are sought on the other curve.
      // Its limits are put in ascending order, so an edge running the other way still matches.
      const double t0 = edge->GetStartParam(), t1 = edge->GetEndParam();
      const double s0 = std::min(other->GetStartParam(), other->GetEndParam());
      const double s1 = std::max(other->GetStartParam(), other->GetEndParam());
      for (double f : {0.25, 0.5, 0.75}) {
        KELGeomOpOcct::InvertOnCurve(otherCurve, curve->EvalPoint(t0 + f * (t1 - t0)), s0, s1, tolerance, on);
        if (on.empty()) return false;
      }
      return true;
    }
    case 2: {
      const auto* face = static_cast<const KELFace*>(iCell);
      const auto* other = static_cast<const KELFace*>(iOther);
      const auto* surface = dynamic_cast<const KELSurface*>(face->GetSurface());
      const auto* otherSurface = dynamic_cast<const KELSurface*>(other->GetSurface());
      KELSurParam at, onOther;
      KELMathDirection normal, otherNormal;
      double distance = 0.0;
      if (!surface || !otherSurface || !face->GetReferenceParam(at) || !face->GetNormal(at, normal, 1)) return false;
      const KELMathPoint p = surface->EvalPoint(at.GetU(), at.GetV());
      // On the other's surface, facing the same way out of its shell.
      short side = 1, otherSide = 1;
      KELTopTools::GetShell(_First, face, &side);
      KELTopTools::GetShell(_Second, other, &otherSide);
      // The surface normals may be opposite if the shells use the faces on opposite sides: sides 1
      // and -1 with normals whose product is -1 give 1 * -1 * -1 = 1, a match. Equal sides with
      // the same normals give -1, no match.
      return KELGeomOpOcct::NearestOnSurface(otherSurface, p, onOther, nullptr, &distance) && distance <= tolerance &&
             other->GetNormal(onOther, otherNormal, 1) &&
             side * otherSide * (KELMathVector(normal) * KELMathVector(otherNormal)) > 0.0;
    }
    default:
      return true;  // a volume is its boundary
  }
}

int KELBodiesMapping::RunOperator() {
  // Set to "not mapped" first, so that each early return below leaves that answer. The returned 0
  // is not the answer; GetResult gives it.
  _Result = 1;
  _Images.clear();
  // With equal counts, giving each cell of the first body its own partner also uses up every cell
  // of the second.
  for (int d = 0; d <= 3; ++d)
    if (_First->GetNbCells(d) != _Second->GetNbCells(d)) return 0;
  // Dimension by dimension, so that boundaries are mapped first.
  for (int d = 0; d <= 3; ++d) {
    std::vector<KELCell*> cells, others;
    _First->GetAllCells(d, cells);
    _Second->GetAllCells(d, others);
    // Marks the partners already given away, which keeps the mapping one to one. The first free
    // cell that matches is taken.
    std::vector<bool> taken(others.size(), false);
    for (const KELCell* cell : cells) {
      size_t found = others.size();
      for (size_t i = 0; i < others.size() && found == others.size(); ++i)
        if (!taken[i] && Matches(cell, others[i])) found = i;
      // The index others.size() stands for "no partner". One such cell ends the run, and the
      // images found so far are dropped so that GetImage does not show a partial mapping.
      if (found == others.size()) {
        _Images.clear();
        return 0;
      }
      taken[found] = true;
      _Images[cell] = others[found];
    }
  }
  _Result = 0;
  return 0;
}

KELBodiesMapping* CreateBodiesMapping(KELBody* iFirst, KELBody* iSecond, const void* iOption) {
  if (!iFirst || !iSecond || iOption) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELBodiesMapping(iFirst, iSecond);
}
