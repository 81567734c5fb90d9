/*
 * Keeps cells and shapes paired one to one in two lookup maps, with a list of the binding order
 * beside them; all three are filled and cleared together.
 */
#include "KELOcctCellMap.h"

void KELOcctCellMap::Bind(KELCell* iCell, const TopoDS_Shape& iShape) {
  // Both sides are tested before anything is written, so no pair is half bound.
  if (!iCell || iShape.IsNull() || _Shapes.count(iCell) || _Cells.IsBound(iShape)) return;
  _Order.push_back(iCell);
  _Shapes.emplace(iCell, iShape);
  _Cells.Bind(iShape, iCell);
}

TopoDS_Shape KELOcctCellMap::FindShape(const KELCell* iCell) const {
  auto it = _Shapes.find(iCell);
  return it == _Shapes.end() ? TopoDS_Shape() : it->second;
}

KELCell* KELOcctCellMap::FindCell(const TopoDS_Shape& iShape) const {
  KELCell* const* cell = iShape.IsNull() ? nullptr : _Cells.Seek(iShape);
  return cell ? *cell : nullptr;
}

void KELOcctCellMap::Clear() {
  _Order.clear();
  _Shapes.clear();
  _Cells.Clear();
}

void KELOcctCellMap::Append(const KELOcctCellMap& iOther) {
  for (KELCell* cell : iOther._Order) Bind(cell, iOther.FindShape(cell));
}
