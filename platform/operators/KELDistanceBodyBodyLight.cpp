/*
 * Finds the smallest distance between two domains with OCCT and translates the answer back to the
 * modeller: for each side the cell that carries the nearest point, and a new point object there.
 * The maker accepts one combination of type, mode and skill and needs both domains in one factory,
 * where the points are then made. A run first resets the previous answer, bridges both domains to
 * shapes, measures, and then handles the two sides alike.
 */
#include "KELDistanceBodyBodyLight.h"

#include <BRepExtrema_DistShapeShape.hxx>
#include <Standard_Failure.hxx>

#include <memory>

#include "KELCell.h"
#include "KELCrvParam.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "occt/KELOcctBridge.h"
#include "occt/KELOcctCellMap.h"
#include "occt/KELOcctKeptWires.h"

namespace {
// The only values the maker accepts.
constexpr int KELNearestDistanceType = 2;
constexpr int KELNearestDistanceMode = 2;
constexpr int KELNearestSkill = 1;

KELMathPoint PointOf(const gp_Pnt& iPoint) { return KELMathPoint(iPoint.X(), iPoint.Y(), iPoint.Z()); }

// The cell of a foot at a vertex: the bridged vertex's, else the domain's
// vertex nearest to it.
KELCell* VertexAt(const KELDomain* iDomain, const KELMathPoint& iFoot) {
  // Looks at free vertices and at the ends of edges; cells of higher dimension are passed over, as
  // are vertices without a readable point. A vertex shared by two edges is measured twice, which
  // changes nothing because only a strictly smaller distance replaces the best. For a foot at (1,
  // 0, 0) and an edge from the origin to there, the distances are 1, then 0, and the end vertex
  // wins. Null when no vertex qualifies.
  KELCell* nearest = nullptr;
  double best = 0.0;
  auto consider = [&](KELVertex* iVertex) {
    KELMathPoint at;
    auto* point = iVertex ? dynamic_cast<KELPoint*>(iVertex->GetPoint()) : nullptr;
    if (!point || !point->GetMathPoint(at)) return;
    const double distance = at.DistanceTo(iFoot);
    if (!nearest || distance < best) {
      nearest = iVertex;
      best = distance;
    }
  };
  for (int i = 1; i <= iDomain->GetNbCells(); ++i) {
    KELCell* cell = iDomain->GetCell(i);
    if (cell->GetDimension() == 0) {
      consider(static_cast<KELVertex*>(cell));
    } else if (cell->GetDimension() == 1) {
      consider(static_cast<KELEdge*>(cell)->GetStartVertex());
      consider(static_cast<KELEdge*>(cell)->GetEndVertex());
    }
  }
  return nearest;
}
}  // namespace

// The top data may be null; the operator then has no configuration.
KELDistanceBodyBodyLight::KELDistanceBodyBodyLight(KELGeoFactory* iFactory, KELTopData* iTopData, KELDomain* iFirst,
                                                   KELDomain* iSecond)
    : KELGeometricOperator(iFactory, iTopData ? iTopData->GetSoftwareConfiguration() : nullptr),
      _Domains{iFirst, iSecond} {}

int KELDistanceBodyBodyLight::RunOperator() {
  // A negative distance cannot be mistaken for a measured one, as touching domains give 0.
  _Distance = -1.0;
  _Points[0] = _Points[1] = nullptr;
  _Cells[0] = _Cells[1] = nullptr;
  // A face border asked again (the host does at every pointer move) is
  // not bridged again while it reads the same.
  std::shared_ptr<const KELOcctDomainShape> shapes[2];
  // Declared outside the try block because the shapes and their cell maps are still needed to
  // trace the supports back to cells.
  BRepExtrema_DistShapeShape distance;
  try {
    shapes[0] = KELOcctKeptWires::DomainToShape(_Domains[0]);
    shapes[1] = KELOcctKeptWires::DomainToShape(_Domains[1]);
    distance.LoadS1(shapes[0]->Shape);
    distance.LoadS2(shapes[1]->Shape);
    distance.Perform();
  } catch (const Standard_Failure&) {
    return 1;
  }
  // Several pairs of points can share the smallest distance, as on parallel edges; only the first
  // solution is used.
  if (!distance.IsDone() || distance.NbSolution() < 1) return 1;
  KELGeoFactory* factory = GetFactory();
  for (int side = 0; side < 2; ++side) {
    const BRepExtrema_SupportType type = side == 0 ? distance.SupportTypeShape1(1) : distance.SupportTypeShape2(1);
    const TopoDS_Shape support = side == 0 ? distance.SupportOnShape1(1) : distance.SupportOnShape2(1);
    const KELMathPoint foot = PointOf(side == 0 ? distance.PointOnShape1(1) : distance.PointOnShape2(1));
    KELCell* cell = shapes[side]->Map.FindCell(support);
    // At a vertex the map may know no cell for the support, or one that is not a vertex, so the
    // nearest vertex of the domain stands in.
    if (type == BRepExtrema_IsVertex && (!cell || cell->GetDimension() != 0)) cell = VertexAt(_Domains[side], foot);
    _Cells[side] = cell;
    KELGeometry* point = nullptr;
    if (type == BRepExtrema_IsOnEdge && cell && cell->GetDimension() == 1) {
      auto* edge = static_cast<KELEdge*>(cell);
      auto* curve = dynamic_cast<KELCurve*>(edge->GetCurve());
      KELCrvParam param;
      // The foot becomes a point on the edge's curve only if it projects onto it and the curve is
      // an edge curve of the same factory. In every other case, a foot at a vertex or inside a
      // face included, the free point below is made from the coordinates.
      if (curve && curve->Project(foot, param)) {
        auto* edgeCurve = dynamic_cast<KELEdgeCurve*>(curve);
        if (edgeCurve && edgeCurve->GetFactory() == factory)
          point = factory->CreatePointOnEdgeCurve(curve, param, edgeCurve);
      }
    }
    if (!point) point = factory->CreatePoint(foot.GetX(), foot.GetY(), foot.GetZ());
    _Points[side] = point;
  }
  _Distance = distance.Value();
  // The status is 0 only when both sides have a cell and a point.
  return _Cells[0] && _Cells[1] && _Points[0] && _Points[1] ? 0 : 1;
}

KELDistanceBodyBodyLight* KELCreateDistanceBodyBodyLight(KELTopData* iTopData, KELDomain* iFirst, KELDomain* iSecond,
                                                         int iType, int iMode, int iSkill) {
  // The null tests must precede the factory comparison, which dereferences both domains.
  if (!iFirst || !iSecond || !iFirst->GetFactory() || iFirst->GetFactory() != iSecond->GetFactory() ||
      iType != KELNearestDistanceType || iMode != KELNearestDistanceMode || iSkill != KELNearestSkill) {
    KELPYLNULL();
    return nullptr;
  }
  // Comes after the argument checks, so a refusal here returns null without the soft assertion.
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  return new KELDistanceBodyBodyLight(iFirst->GetFactory(), iTopData, iFirst, iSecond);
}
