#include "KELBodyMeasures.h"

#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include <unordered_set>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELPoint.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "KELError.h"
#include "KELMathBox.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "occt/KELOcctBridge.h"

namespace {
// The shape of a body or a cell; null for anything else or a bad object.
TopoDS_Shape ShapeOf(const KELIPYLObject* iObject) {
  TopoDS_Shape shape;
  if (!iObject) return shape;
  KELTry {
    KELOcctCellMap map;
    if (iObject->IsATypeOf(KELPYLTypeCode::Body))
      shape = KELOcctBridge::ToShape(static_cast<const KELBody*>(iObject), map);
    else if (iObject->IsATypeOf(KELPYLTypeCode::Cell))
      shape = KELOcctBridge::CellToShape(static_cast<const KELCell*>(iObject), map);
  }
  KELCatch(KELError, error) {
    Flush(error);
    shape.Nullify();
  }
  KELEndTry;
  return shape;
}

// A vertex of the body that bounds no edge of it.
bool HasIsolatedVertex(const KELBody* iBody) {
  std::vector<KELCell*> cells;
  iBody->GetAllCells(1, cells);
  std::unordered_set<const KELCell*> ends;
  for (const KELCell* cell : cells) {
    const auto* edge = static_cast<const KELEdge*>(cell);
    ends.insert(edge->GetStartVertex());
    ends.insert(edge->GetEndVertex());
  }
  cells.clear();
  iBody->GetAllCells(0, cells);
  for (const KELCell* cell : cells)
    if (!ends.count(cell)) return true;
  return false;
}

// The box of a body whose edges are all straight and whose faces are all
// bounded pieces of planes: its vertices' box holds all of it. False for any
// other body, whose box the B-rep gives.
bool StraightBodyBox(const KELBody* iBody, KELMathBox& oBox) {
  std::vector<KELCell*> cells;
  iBody->GetAllCells(2, cells);
  for (const KELCell* cell : cells) {
    const auto* face = static_cast<const KELFace*>(cell);
    const KELGeometry* surface = face->GetSurface();
    const KELSurface* basis = surface && surface->IsATypeOf(KELPYLTypeCode::Surface)
                                  ? static_cast<const KELSurface*>(surface)->GetBasicSurface()
                                  : nullptr;
    if (!basis || !basis->IsATypeOf(KELPYLTypeCode::Plane) || face->GetNbLoops() == 0) return false;
  }
  cells.clear();
  iBody->GetAllCells(1, cells);
  for (const KELCell* cell : cells) {
    const auto* edge = static_cast<const KELEdge*>(cell);
    const KELGeometry* curve = edge->GetCurve();
    if (curve && curve->IsATypeOf(KELPYLTypeCode::EdgeCurve))
      curve = static_cast<const KELEdgeCurve*>(curve)->GetReferenceCurve();
    if (!curve || !curve->IsATypeOf(KELPYLTypeCode::Line) || !edge->GetStartVertex() || !edge->GetEndVertex() ||
        edge->IsClosed())
      return false;
  }
  cells.clear();
  iBody->GetAllCells(0, cells);
  KELMathBox box;
  for (const KELCell* cell : cells) {
    const KELGeometry* point = static_cast<const KELVertex*>(cell)->GetPoint();
    KELMathPoint at;
    if (!point || !point->IsATypeOf(KELPYLTypeCode::Point) || !static_cast<const KELPoint*>(point)->GetMathPoint(at))
      return false;
    box.AddInside(at);
  }
  if (box.IsEmpty()) return false;
  oBox = box;
  return true;
}
}  // namespace

bool KELBodyMeasures::AddBoundingBox(const KELIPYLObject* iObject, KELMathBox& ioBox) {
  const TopoDS_Shape shape = ShapeOf(iObject);
  if (shape.IsNull()) return false;
  Bnd_Box box;
  try {
    BRepBndLib::AddOptimal(shape, box, false, false);
  } catch (const Standard_Failure&) {
    return false;
  }
  if (box.IsVoid()) return false;
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  box.Get(x0, y0, z0, x1, y1, z1);
  ioBox.AddInside(KELMathBox(KELMathPoint(x0, y0, z0), KELMathPoint(x1, y1, z1)));
  return true;
}

bool KELBodyMeasures::GetBodyBox(const KELBody* iBody, KELMathBox& oBox) {
  oBox.SetToEmpty();
  if (!iBody) return false;
  double limits[6];
  if (!iBody->GetKeptBox(limits)) {
    if (!StraightBodyBox(iBody, oBox) && !AddBoundingBox(iBody, oBox)) return false;
    const KELMathPoint low = oBox.GetLow(), high = oBox.GetHigh();
    const double found[6] = {low.GetX(), low.GetY(), low.GetZ(), high.GetX(), high.GetY(), high.GetZ()};
    // An export that reuses old geometry may write new coordinates into the
    // point of an isolated vertex it shares with the old body: the box of a
    // body with such a vertex is found anew each time.
    if (!HasIsolatedVertex(iBody)) iBody->KeepBox(found);
    return true;
  }
  oBox = KELMathBox(KELMathPoint(limits[0], limits[1], limits[2]), KELMathPoint(limits[3], limits[4], limits[5]));
  return true;
}

double KELBodyMeasures::GetVolume(const KELIPYLObject* iObject) {
  if (!iObject) return 0.0;
  // A volume is what its shells enclose: faces of no volume and faces lying
  // inside one enclose nothing.
  std::vector<KELCell*> volumes;
  if (iObject->IsATypeOf(KELPYLTypeCode::Body))
    static_cast<const KELBody*>(iObject)->GetAllCells(3, volumes);
  else if (iObject->IsATypeOf(KELPYLTypeCode::Volume))
    volumes.push_back(const_cast<KELCell*>(static_cast<const KELCell*>(iObject)));
  double total = 0.0;
  for (const KELCell* volume : volumes) {
    const TopoDS_Shape shape = ShapeOf(volume);
    if (shape.IsNull()) return 0.0;
    GProp_GProps properties;
    try {
      BRepGProp::VolumeProperties(KELOcctBridge::GetEnclosingShells(shape), properties);
    } catch (const Standard_Failure&) {
      return 0.0;
    }
    total += properties.Mass();
  }
  return total;
}
