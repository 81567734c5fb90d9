// The correspondence between modeller cells and OCCT shapes that one bridge
// conversion made: each cell with its shape in the shape's own orientation.
// Owned by whoever converts; it holds no modeller object.
#pragma once

#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

#include <unordered_map>
#include <vector>

class KELCell;

class KELOcctCellMap {
 public:
  // Binds a cell and a shape; a cell or shape already bound keeps its first
  // partner.
  void Bind(KELCell* iCell, const TopoDS_Shape& iShape);
  // The shape of a cell (null shape when none) and the cell of a shape, the
  // shape's orientation ignored (null when none).
  TopoDS_Shape FindShape(const KELCell* iCell) const;
  KELCell* FindCell(const TopoDS_Shape& iShape) const;
  bool IsBound(const TopoDS_Shape& iShape) const { return _Cells.IsBound(iShape); }
  // The cells in the order they were bound.
  const std::vector<KELCell*>& GetCells() const { return _Order; }
  int Size() const { return static_cast<int>(_Order.size()); }
  // Binds every pair of another map not bound here yet (the maps of
  // several inputs of one algorithm).
  void Append(const KELOcctCellMap& iOther);
  void Clear();

 private:
  std::vector<KELCell*> _Order;                                         // binding order, for stable reports
  std::unordered_map<const KELCell*, TopoDS_Shape> _Shapes;             // cell -> shape
  NCollection_DataMap<TopoDS_Shape, KELCell*, TopTools_ShapeMapHasher> _Cells;  // shape -> cell
};
