/*
 * Checks a body from its topology to its geometry and collects what it finds in one list of
 * faults. Run always makes the topology, vertex and p-curve checks, then goes on to loop
 * orientations, sizes and collisions only while the list is empty, because those measure the body.
 * The size and collision checks share one B-rep, built when first needed and dropped at the end of
 * the run. A scope narrows the checks of single cells, while the cells given to the constructor
 * narrow only the collisions reported. The check for faces crossing themselves is not part of Run
 * and is called separately.
 */
#include "KELBodyChecker.h"

#include <BOPAlgo_ArgumentAnalyzer.hxx>
#include <BOPAlgo_CheckResult.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "KELBody.h"
#include "KELCastByCode.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLoopOrientationOperator.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPlanarMeasures.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "occt/KELEdgeParamMap.h"
#include "occt/KELOcctBridge.h"

using KELCastByCode::As;

namespace {
// Points compared along each p-curve.
constexpr int KELPCurveSamples = 8;

// Compares objects, not shapes: two separate surfaces that coincide in space count as different
// unless they share the same basic surface. A null on either side gives false.
bool SameSurface(const KELSurface* iA, const KELGeometry* iB) {
  const auto* b = As<KELSurface>(iB);
  return iA && b && (iA == b || iA->GetBasicSurface() == b->GetBasicSurface());
}
// A degenerate edge's p-curve is its vertex all along.
bool StaysAtItsVertex(const KELEdge* iEdge, const KELPCurve* iPCurve) {
  // The edge's own parameters are used directly on the p-curve, without a parameter map. A range
  // of 0 to 4 is tested at 0, 0.5, 1 and so on up to 4, nine points in all.
  const auto* point = As<KELPoint>(iEdge->GetStartVertex()->GetPoint());
  KELMathPoint p;
  if (!point || !point->GetMathPoint(p)) return false;
  const double tolerance = KELOcctBridge::GetTolerance(iEdge->GetFactory());
  for (int k = 0; k <= KELPCurveSamples; ++k) {
    const double t = iEdge->GetStartParam() + (iEdge->GetEndParam() - iEdge->GetStartParam()) * k / KELPCurveSamples;
    if (iPCurve->EvalPoint(t).DistanceTo(p) > tolerance) return false;
  }
  return true;
}
// A curve whose point is affine in its parameter: a line, or an edge curve
// that evaluates through one.
bool IsStraight(const KELCurve* iCurve) {
  while (const auto* edgeCurve = KELEdgeCurve::Of(iCurve)) iCurve = edgeCurve->GetReferenceCurve();
  // By now nested edge curves have been followed down to the curve they refer to. Answering false
  // only costs the caller the full sampling; a wrong true would skip the points in between.
  return iCurve && iCurve->IsATypeOf(KELPYLTypeCode::Line);
}
// Both conditions count: a straight line in the parameters of a curved surface is in general not
// straight in space.
bool IsStraightOnPlane(const KELPCurve* iPCurve) {
  return iPCurve->IsATypeOf(KELPYLTypeCode::PLine) && As<KELPlane>(iPCurve->GetSurface());
}
}  // namespace

KELBodyChecker::KELBodyChecker(KELGeoFactory* iFactory, const KELTopData* iTopData, KELBody* iBody,
                               const KELListPtrKELCell* iCells)
    : _TopData(iTopData ? *iTopData : KELTopData()),
      _Body(iBody),
      _Tolerance(KELOcctBridge::GetTolerance(iBody ? iBody->GetFactory() : iFactory)) {
  // The list counts from 1. Null entries are dropped, so a list holding only nulls leaves _Cells
  // empty, which means no limit on the collisions.
  if (iCells)
    for (int i = 1; i <= iCells->Size(); ++i)
      if ((*iCells)[i]) _Cells.push_back((*iCells)[i]);
}

// The shape and its cell map are filled by the same conversion and belong together: the map finds
// the shape of a cell, and leads from a faulty shape back to its cell.
struct KELBodyChecker::BRep {
  TopoDS_Shape Shape;
  KELOcctCellMap Map;
};

// Defined here, where BRep is a complete type, as the unique_ptr needs it to delete the B-rep.
KELBodyChecker::~KELBodyChecker() = default;

// The return value is 0 whatever is found; the verdict is the logical result, which is false
// without a body. Faults and B-rep of an earlier run are cleared first, so a body changed in
// between is read anew.
int KELBodyChecker::Run() {
  _Faults.clear();
  _BRep.reset();
  if (_Body) {
    CheckTopology();
    CheckVerticesOnCurves();
    CheckPCurvesOnSurfaces();
    // The rest measures the body, which needs sound cells.
    if (_Faults.empty()) CheckLoopOrientations();
    if (_Faults.empty()) CheckAreasAndVolumes();
    if (_Faults.empty()) CheckSelfCollisions();
  }
  _BRep.reset();
  SetLogicalResult(_Body && _Faults.empty());
  return 0;
}

// On failure the fault is recorded under the name of the asking check, so a caller that gets null
// just returns. Only a finished B-rep is kept; after a failure the next call tries again.
const KELBodyChecker::BRep* KELBodyChecker::GetBRep(const char* iCheck) {
  if (_BRep) return _BRep.get();
  auto brep = std::make_unique<BRep>();
  KELTry { brep->Shape = KELOcctBridge::ToShape(_Body, brep->Map); }
  KELCatch(KELError, error) {
    Fault(iCheck, {}, error->GetText());
    Flush(error);
    return nullptr;
  }
  KELEndTry
  _BRep = std::move(brep);
  return _BRep.get();
}

void KELBodyChecker::SetScope(const std::vector<KELCell*>& iCells) {
  // Kept apart from the list itself: an empty scope means that no single cell is checked, whereas
  // an empty _Cells means that all collisions count.
  _Scoped = true;
  _Scope.clear();
  for (KELCell* cell : iCells)
    if (cell) _Scope.push_back(cell);
}

// CheckAreasAndVolumes calls this twice on one vector and relies on the second call adding to the
// first.
void KELBodyChecker::CellsToCheck(int iDimension, std::vector<KELCell*>& oCells) const {
  if (!_Scoped) return _Body->GetAllCells(iDimension, oCells);
  for (KELCell* cell : _Scope)
    if (cell->GetDimension() == iDimension) oCells.push_back(cell);
}

void KELBodyChecker::CheckLoopOrientations() {
  std::vector<KELCell*> faces;
  CellsToCheck(2, faces);
  for (const KELCell* cell : faces) {
    const auto* face = static_cast<const KELFace*>(cell);
    for (int l = 1; l <= face->GetNbLoops(); ++l) {
      short kind = 0;
      const KELDomain* loop = face->GetLoop(l, &kind);
      short orientation = 0;
      // An evaluation that raises an error becomes a fault of the face, and the next loop is still
      // examined. Otherwise only a negative orientation is a fault; zero passes.
      KELTry { orientation = KELLoopOrientationOperator::Evaluate(face, loop, kind); }
      KELCatch(KELError, error) {
        Fault("LoopOrientation", {face}, error->GetText());
        Flush(error);
        continue;
      }
      KELEndTry
      if (orientation < 0) Fault("LoopOrientation", {face}, "loop turning against its face");
    }
  }
}

void KELBodyChecker::CheckAreasAndVolumes() {
  std::vector<KELCell*> cells;
  CellsToCheck(2, cells);
  CellsToCheck(3, cells);
  // Planar cells are measured exactly; the others, and only then the B-rep,
  // by numeric integration.
  struct Size {
    bool Known = false;
    double Mass = 0.0;
  };
  // Runs parallel to cells, index by index, so the two passes below must not reorder cells.
  std::vector<Size> sizes(cells.size());
  bool numeric = false;
  // The faces first (as listed): each is measured once, for itself and its volumes.
  std::vector<KELPlanarMeasures::FaceMeasure> planar;
  for (size_t i = 0; i < cells.size(); ++i) {
    const KELCell* cell = cells[i];
    Size& size = sizes[i];
    if (cell->GetDimension() == 2) {
      KELPlanarMeasures::FaceMeasure measure;
      size.Known = KELPlanarMeasures::GetFaceMeasure(static_cast<const KELFace*>(cell), measure);
      if (size.Known) {
        size.Mass = measure.Area;
        planar.push_back(measure);
      }
    } else {
      // True at the first volume only, as all faces come before the volumes: for two faces and two
      // volumes it holds at index 2 and not at 3. The list is complete by then and is sorted once,
      // by face pointer, before GetVolume receives it.
      if (i == 0 || cells[i - 1]->GetDimension() == 2)
        std::sort(planar.begin(), planar.end(), [](const auto& a, const auto& b) {
          // std::less gives a total order even for pointers to unrelated objects, which the plain
          // operator does not promise.
          return std::less<const KELFace*>()(a.Face, b.Face);
        });
      size.Known = KELPlanarMeasures::GetVolume(static_cast<const KELVolume*>(cell), size.Mass, planar);
    }
    numeric = numeric || !size.Known;
  }
  // A body measured wholly by the planar formulas never pays for the B-rep here. If it is needed
  // and cannot be made, GetBRep has already recorded the fault.
  const BRep* brep = numeric ? GetBRep("AreaAndVolume") : nullptr;
  if (numeric && !brep) return;
  for (size_t i = 0; i < cells.size(); ++i) {
    const KELCell* cell = cells[i];
    Size& size = sizes[i];
    if (!size.Known) {
      const TopoDS_Shape shape = brep->Map.FindShape(cell);
      if (shape.IsNull()) continue;
      GProp_GProps properties;
      try {
        if (cell->GetDimension() == 2) {
          BRepGProp::SurfaceProperties(shape, properties);
        } else {
          // Only the enclosing shells are integrated, since faces lying inside a volume enclose
          // nothing.
          BRepGProp::VolumeProperties(KELOcctBridge::GetEnclosingShells(shape), properties);
        }
      } catch (const Standard_Failure& failure) {
        Fault("AreaAndVolume", {cell}, failure.GetMessageString());
        continue;
      }
      size.Mass = properties.Mass();
    }
    // The limits follow the dimension: a tolerance of 0.001 gives 0.000001 for an area and
    // 0.000000001 for a volume. The sign of an area is ignored, but that of a volume is kept, so a
    // cube of side 2 turned inside out measures -8 and is a fault.
    const double least = cell->GetDimension() == 2 ? _Tolerance * _Tolerance : _Tolerance * _Tolerance * _Tolerance;
    if (cell->GetDimension() == 2 && std::fabs(size.Mass) <= least) Fault("AreaAndVolume", {cell}, "face without area");
    if (cell->GetDimension() == 3 && size.Mass <= least)
      Fault("AreaAndVolume", {cell}, "volume enclosing nothing or turned inside out");
  }
}

// An empty list of cells is allowed and marks a fault that cannot be pinned to a cell, such as a
// failed conversion of the body.
void KELBodyChecker::Fault(const char* iCheck, std::vector<const KELCell*> iCells, const char* iText) {
  _Faults.push_back({iCheck, std::move(iCells), iText});
}

void KELBodyChecker::CheckTopology() {
  KELTopologyCheck topology(_Body);
  // Passed on only when a scope was set, because an empty _Scope alone does not tell "no scope"
  // from "no cells".
  if (_Scoped) topology.SetScope(_Scope);
  if (!topology.Run()) _Faults.insert(_Faults.end(), topology.GetFaults().begin(), topology.GetFaults().end());
}

void KELBodyChecker::CheckVerticesOnCurves() {
  std::vector<KELCell*> edges;
  CellsToCheck(1, edges);
  for (const KELCell* cell : edges) {
    const auto* edge = static_cast<const KELEdge*>(cell);
    if (edge->IsDegenerate()) continue;  // its p-curves hold its vertex
    const auto* curve = As<KELCurve>(edge->GetCurve());
    if (!curve) {
      Fault("VertexOnCurve", {edge}, "edge without curve");
      continue;
    }
    // Each end is paired with its own parameter. An edge that starts and ends at the same vertex
    // is therefore tested at both ends of its range, and a gap at either one is found.
    const std::pair<const KELVertex*, double> ends[] = {{edge->GetStartVertex(), edge->GetStartParam()},
                                                         {edge->GetEndVertex(), edge->GetEndParam()}};
    for (const auto& [vertex, param] : ends) {
      if (!vertex) continue;  // the topology check names it
      const auto* point = As<KELPoint>(vertex->GetPoint());
      KELMathPoint p;
      if (!point || !point->GetMathPoint(p)) {
        Fault("VertexOnCurve", {vertex}, "vertex without point");
      } else if (curve->EvalPoint(param).DistanceTo(p) > _Tolerance) {
        Fault("VertexOnCurve", {vertex, edge}, "vertex off its edge's curve");
      }
    }
  }
}

void KELBodyChecker::CheckPCurvesOnSurfaces() {
  std::vector<KELCell*> faces;
  CellsToCheck(2, faces);
  for (const KELCell* cell : faces) {
    const auto* face = static_cast<const KELFace*>(cell);
    const auto* surface = As<KELSurface>(face->GetSurface());
    if (!surface) {
      Fault("PCurveOnSurface", {face}, "face without surface");
      continue;
    }
    for (int l = 1; l <= face->GetNbLoops(); ++l) {
      short kind = 0;
      const KELDomain* loop = face->GetLoop(l, &kind);
      // Must come before the loop's cells are cast to edges and asked for their p-curves.
      if (kind == KELLoopLying) continue;
      for (int i = 1; i <= loop->GetNbCells(); ++i) {
        short side = 0;
        // The side selects the p-curve. A face can use one edge twice, as along a seam, and each
        // use is then checked with its own p-curve.
        const auto* edge = static_cast<const KELEdge*>(loop->GetCell(i, &side));
        // Kept apart from pcurve to tell "nothing stored", which a plane allows, from a geometry
        // that is no p-curve, which is a fault below.
        const KELGeometry* geometry = edge->GetPCurve(face, side);
        const auto* pcurve = As<KELPCurve>(geometry);
        const auto* curve = As<KELCurve>(edge->GetCurve());
        if (!geometry && !edge->IsDegenerate() && As<KELPlane>(surface)) continue;  // a plane gives its p-curves
        // Has to precede the test for a missing curve, which would otherwise reject a degenerate
        // edge that has none.
        if (pcurve && edge->IsDegenerate()) {
          if (!SameSurface(surface, pcurve->GetSurface()) || !StaysAtItsVertex(edge, pcurve))
            Fault("PCurveOnSurface", {edge, face}, "degenerate edge's p-curve away from its vertex");
          continue;
        }
        if (!pcurve || !curve) {
          Fault("PCurveOnSurface", {edge, face}, "edge without p-curve on its face");
          continue;
        }
        if (!SameSurface(surface, pcurve->GetSurface())) {
          Fault("PCurveOnSurface", {edge, face}, "p-curve on another surface");
          continue;
        }
        // The p-curve may run at another pace than the edge, so each edge parameter is translated
        // before the points are compared. If no map can be computed, the sampling is skipped and
        // the edge is reported.
        KELEdgeParamMap map;
        bool along = map.Compute(edge, pcurve);
        // A line and a p-line on a plane run apart affinely, so their
        // distance is greatest at an end: the ends tell what all samples do.
        const int step = IsStraight(curve) && IsStraightOnPlane(pcurve) ? KELPCurveSamples : 1;
        // For an edge from 2 to 10, step 1 tests 2, 3, 4 up to 10, and step 8 tests just 2 and 10.
        // The first point out of tolerance ends the loop.
        for (int k = 0; along && k <= KELPCurveSamples; k += step) {
          const double t = edge->GetStartParam() + (edge->GetEndParam() - edge->GetStartParam()) * k / KELPCurveSamples;
          along = curve->EvalPoint(t).DistanceTo(pcurve->EvalPoint(map.Map(t))) <= _Tolerance;
        }
        if (!along) Fault("PCurveOnSurface", {edge, face}, "p-curve away from its edge's curve");
      }
    }
  }
}

namespace {
// OCCT's self-interference analysis of a shape alone, on this thread.
void RunSelfInterference(BOPAlgo_ArgumentAnalyzer& ioAnalyzer, const TopoDS_Shape& iShape) {
  // No second shape is set and the test of argument types is off, which leaves the interference of
  // the shape with itself.
  ioAnalyzer.SetShape1(iShape);
  ioAnalyzer.ArgumentTypeMode() = Standard_False;
  ioAnalyzer.SelfInterMode() = Standard_True;
  ioAnalyzer.SetRunParallel(Standard_False);
  ioAnalyzer.Perform();
}
}  // namespace

void KELBodyChecker::CheckSelfCollisions() {
  const BRep* brep = GetBRep("SelfCollision");
  if (!brep) return;
  const TopoDS_Shape& shape = brep->Shape;
  const KELOcctCellMap& map = brep->Map;
  try {
    BOPAlgo_ArgumentAnalyzer analyzer;
    RunSelfInterference(analyzer, shape);
    for (const BOPAlgo_CheckResult& result : analyzer.GetCheckResult()) {
      std::vector<const KELCell*> cells;
      // Several faulty shapes may lead to the same cell, which is listed once; shapes without a
      // cell are left out.
      for (const TopoDS_Shape& faulty : result.GetFaultyShapes1())
        if (const KELCell* cell = map.FindCell(faulty))
          if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
      // A cell lying inside a volume meets the solid it belongs to: that is
      // how a non-manifold body holds it, not a collision (real collisions
      // show between its faces, edges and vertices as well).
      bool withSolid = false;
      for (const TopoDS_Shape& faulty : result.GetFaultyShapes1())
        withSolid = withSolid || faulty.ShapeType() == TopAbs_SOLID || faulty.ShapeType() == TopAbs_COMPSOLID;
      if (result.GetCheckStatus() == BOPAlgo_SelfIntersect && withSolid) continue;
      // Any other status means that the analysis did not do its work, so finding no collision
      // would prove nothing. It is reported even when the check is limited to certain cells; only
      // real collisions go through Concerns.
      if (result.GetCheckStatus() != BOPAlgo_SelfIntersect) {
        Fault("SelfCollision", cells, "collision test failed");
      } else if (Concerns(cells)) {
        Fault("SelfCollision", cells, "cells collide");
      }
    }
  } catch (const Standard_Failure& failure) {
    Fault("SelfCollision", {}, failure.GetMessageString());
  }
}

// Adds to the faults but leaves the logical result alone, so the caller reads GetFaults. Run
// clears the list, so faults found here last only until the next run. Null entries and cells that
// are not faces are passed over.
void KELBodyChecker::CheckFacesCrossingThemselves(const std::vector<const KELCell*>& iFaces) {
  std::vector<const KELCell*> faces = iFaces;
  if (faces.empty()) {
    std::vector<KELCell*> all;
    _Body->GetAllCells(2, all);
    faces.assign(all.begin(), all.end());
  }
  for (const KELCell* face : faces) {
    if (!face || face->GetDimension() != 2) continue;
    // Each face is converted by itself, so its neighbours cannot take part and whatever interferes
    // lies within this one face.
    TopoDS_Shape shape;
    KELTry {
      KELOcctCellMap map;
      shape = KELOcctBridge::CellToShape(face, map);
    }
    KELCatch(KELError, error) {
      Fault("FaceCrossing", {face}, error->GetText());
      Flush(error);
      continue;
    }
    KELEndTry
    try {
      BOPAlgo_ArgumentAnalyzer analyzer;
      RunSelfInterference(analyzer, shape);
      if (analyzer.HasFaulty()) Fault("FaceCrossing", {face}, "face whose loops cross or touch");
    } catch (const Standard_Failure& failure) {
      Fault("FaceCrossing", {face}, failure.GetMessageString());
    }
  }
}

// Looks at bounding both ways: if a face was asked for, a collision on one of its edges counts,
// and if an edge was asked for, so does a collision of a face it bounds. With a limit set, a
// collision that names no cell is not reported.
bool KELBodyChecker::Concerns(const std::vector<const KELCell*>& iCells) const {
  if (_Cells.empty()) return true;
  for (const KELCell* cell : iCells)
    for (const KELCell* asked : _Cells)
      if (cell == asked || cell->IsBoundedBy(asked) || asked->IsBoundedBy(cell)) return true;
  return false;
}

KELChecker* KELCreateBodyChecker(KELGeoFactory* iImplicitFactory, KELTopData* iTopData, KELBody* iBody,
                                 KELListPtrKELCell* iCells) {
  // Only the factory and the body are required. A null iTopData becomes a default one in the
  // constructor, and a null iCells means no limit.
  if (!iImplicitFactory || !iBody) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELBodyChecker(iImplicitFactory, iTopData, iBody, iCells);
}
