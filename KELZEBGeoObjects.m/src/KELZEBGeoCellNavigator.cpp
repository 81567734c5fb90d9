/*
 * Walks a body from start cells to the cells next to them and gives back what it reached, as
 * geometries or as positions in the allowed list. Starts and limits are set first, Run does the
 * walk, and the result getters read the state it leaves. The table in _Link carries the walk: a
 * cell with a geometry is a start or has been reached, while a cell with a null one is allowed but
 * not reached yet. Run rebuilds the table, then takes the natural neighbour, boolean or plain
 * path.
 */
#include "KELZEBGeoCellNavigator.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELPYLHashTableWithAssoc.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"

namespace {
constexpr int KELLinkTableSize = 100;
constexpr int KELAnyDimension = -1;
constexpr short KELVertexDimension = 0;
constexpr short KELEdgeDimension = 1;
constexpr short KELFaceDimension = 2;

bool KELTrace() { return KELZEBSysUtilities::Is_ZEB_Debug_CellNavigator_Activated(); }

void KELTraceGeometry(const char* iText, int iPosition, int iValue, KELZEBGeometry* iGeometry) {
  KELPYLOutput::GetOut() << iText << iPosition << "]= " << iValue << "\n";
  iGeometry->Dump(&std::cout);
}

void KELAppend(const std::vector<KELCell*>& iCells, KELListPtrKELCell& ioList) {
  for (KELCell* cell : iCells) ioList.Append(cell);
}

// The cells of the body that the cell bounds, of one dimension.
void KELBoundOfDimension(KELBody* iBody, KELCell* iCell, short iDimension, KELListPtrKELCell& ioList) {
  std::vector<KELCell*> bound;
  iBody->GetBoundCells(iCell, bound);
  for (KELCell* cell : bound)
    if (cell && cell->GetDimension() == iDimension) ioList.Append(cell);
}

void KELBoundary(KELCell* iCell, int iDimension, KELListPtrKELCell& ioList) {
  std::vector<KELCell*> cells;
  iCell->GetBoundaryCells(iDimension, cells);
  KELAppend(cells, ioList);
}
// The cells next to a cell (of dimension d, -1 for any; lower: the cells one dimension
// down too), in the order a run meets them, duplicates kept.
void KELAdjacentCells(KELBody* iBody, KELCell* iCell, int d, bool lower, KELListPtrKELCell& oCells) {
  // Steps go between cells of different dimension, so a face asked for faces, or a vertex asked
  // for vertices, gives an empty list.
  switch (iCell->GetDimension()) {
    case KELFaceDimension:
      if (d == KELAnyDimension || (d == KELEdgeDimension && lower)) KELBoundary(iCell, KELAnyDimension, oCells);
      else if (d == KELVertexDimension || d == KELEdgeDimension) KELBoundary(iCell, d, oCells);
      return;
    case KELEdgeDimension:
      if (d == KELAnyDimension || d == KELFaceDimension) KELBoundOfDimension(iBody, iCell, KELFaceDimension, oCells);
      // With lower set, an edge asked for edges gives its vertices, from which a walk without
      // depth limit can go on to further edges.
      if (d == KELAnyDimension || d == KELVertexDimension || (d == KELEdgeDimension && lower))
        KELBoundary(iCell, KELVertexDimension, oCells);
      return;
    default: {
      const bool faces = d == KELAnyDimension || d == KELFaceDimension;
      const bool edges = d == KELAnyDimension || d == KELEdgeDimension || (d == KELFaceDimension && lower);
      if (!faces && !edges) return;
      std::vector<KELCell*> bound;
      iBody->GetBoundCells(iCell, bound);
      KELListPtrKELCell edgeList;
      for (KELCell* cell : bound) {
        if (!cell) continue;
        if (cell->GetDimension() == KELEdgeDimension) {
          if (!edgeList.Locate(cell, 1)) edgeList.Append(cell);
        } else if (faces && cell->GetDimension() == KELFaceDimension && !oCells.Locate(cell, 1)) {
          oCells.Append(cell);
        }
      }
      // Collects the faces that the vertex touches through its edges; Locate keeps out those
      // already found directly.
      if (faces)
        for (int i = 1; i <= edgeList.Size(); ++i) {
          bound.clear();
          iBody->GetBoundCells(edgeList[i], bound);
          for (KELCell* cell : bound)
            if (cell && !oCells.Locate(cell, 1)) oCells.Append(cell);
        }
      if (edges) oCells.Append(edgeList);
      return;
    }
  }
}

}  // namespace

KELZEBGeoCellNavigator* KELZEBGeoCellNavigator::Create(KELZEBContainer* iContainer) {
  return new (std::nothrow) KELZEBGeoCellNavigator(iContainer);
}

KELZEBGeoCellNavigator::KELZEBGeoCellNavigator(KELZEBContainer* iContainer)
    : KELZEBSysOperator(iContainer),
      _PYLBody(nullptr),
      _Body(nullptr),
      _ReverseLinkBody(nullptr),
      _Link(nullptr),
      _Depth(1),
      _Dimension(KELAnyDimension),
      _ReverseLinkState(0),
      _DepthFlag(0),
      _NoDepthLimit(0),
      _AcceptLowerDimensions(0),
      _BooleanMode(0),
      _NaturalNeighbourMode(0) {}

KELZEBGeoCellNavigator::~KELZEBGeoCellNavigator() {
  delete _Link;
  _Link = nullptr;
  _StartGeometries.RemoveAll(KELCollec::ReleaseAllocation);
  _StartCells.RemoveAll(KELCollec::ReleaseAllocation);
  _ResultCells.RemoveAll(KELCollec::ReleaseAllocation);
  _Allowed.RemoveAll(KELCollec::ReleaseAllocation);
  _WorkAllowed.RemoveAll(KELCollec::ReleaseAllocation);
  _WorkAllowedCells.RemoveAll(KELCollec::ReleaseAllocation);
  // A positive state means this navigator switched the links on, so it must switch them off, and
  // the body must still exist here. A pending request (-1) has nothing to undo.
  if (_ReverseLinkState > 0 && _ReverseLinkBody) _ReverseLinkBody->ReverseLinkDeactivation();
}

// Clears the index lists too, since a leftover one would replace these geometries in the next run.
// An empty list resets the rest but leaves the earlier start geometries in place.
void KELZEBGeoCellNavigator::SetCells(KELListPtrKELZEBGeometry& iGeometries) {
  DeleteZEBGeometryLink(_StartCells);
  _ResultCells.RemoveAll(KELCollec::KeepAllocation);
  _WorkAllowedCells.RemoveAll(KELCollec::KeepAllocation);
  _PYLBody = nullptr;
  _Body = nullptr;
  _CellIndexes.RemoveAll(KELCollec::KeepAllocation);
  _StartIndexes.RemoveAll(KELCollec::KeepAllocation);
  if (iGeometries.Size() > 0) _StartGeometries = iGeometries;
}

void KELZEBGeoCellNavigator::SetCellIndexList(const KELRawCollint& iIndexes) {
  _StartGeometries.RemoveAll(KELCollec::KeepAllocation);
  KELListPtrKELZEBGeometry none;
  SetCells(none);
  _CellIndexes = iIndexes;
  _StartIndexes = iIndexes;
}

void KELZEBGeoCellNavigator::SetAllowedCellsForPropagation(const KELListPtrKELZEBGeometry& iAllowed) {
  _Allowed = iAllowed;
}

// In plain and boolean runs a depth above 1 needs a nonzero flag, or RunCell gives no neighbours.
// Natural neighbour runs count levels themselves and need no flag.
void KELZEBGeoCellNavigator::SetDepth(int iDepth, unsigned char iDepthFlag) {
  _Depth = iDepth;
  _DepthFlag = iDepthFlag;
  _NoDepthLimit = 0;
}

void KELZEBGeoCellNavigator::SetNoDepthLimit() {
  _Depth = 1;
  _NoDepthLimit = 1;
}

void KELZEBGeoCellNavigator::SetReverseLinkActivation() {
  // -1 records a request that a later Run carries out; a positive state means the links are on, so
  // a second call changes nothing.
  if (_ReverseLinkState <= 0) _ReverseLinkState = -1;
}

// When no geometry comes back, oPosition tells the cases apart: above 0 the cell is allowed and
// waiting, 0 means it is unknown and no allowed list restricts the walk, -1 means it must not be
// entered.
KELZEBGeometry* KELZEBGeoCellNavigator::ReadZEBGeometryLink(KELGeometry* iCell, int& oPosition) {
  if (!iCell) {
    oPosition = -1;
    return nullptr;
  }
  const int position = _Link ? _Link->Locate(iCell) : 0;
  if (position > 0) {
    oPosition = position;
    return static_cast<KELZEBGeometry*>(_Link->GetAssoc(position));
  }
  oPosition = _Allowed.Size() > 0 ? -1 : 0;
  return nullptr;
}

void KELZEBGeoCellNavigator::SetZEBGeometryLink(KELGeometry* iCell, KELZEBGeometry* iGeometry, int& ioPosition) {
  if (!iCell) return;
  if (!_Link) _Link = new KELPYLHashTableWithAssoc(KELLinkTableSize);
  if (ioPosition >= 1) _Link->SetAssoc(ioPosition, iGeometry);
  else ioPosition = _Link->Insert(iCell, iGeometry);
}

void KELZEBGeoCellNavigator::DeleteZEBGeometryLink(KELListPtrKELCell& ioCells) {
  if (_Link) _Link->RemoveAll();
  ioCells.RemoveAll(KELCollec::KeepAllocation);
}

void KELZEBGeoCellNavigator::InitZEBGeometryLink() {
  DeleteZEBGeometryLink(_StartCells);
  _WorkAllowedCells.RemoveAll(KELCollec::KeepAllocation);
  _Body = nullptr;
  _WorkAllowed = _Allowed;
  // The index list now holds the last run's allowed positions: start again
  // from the positions that were set.
  _CellIndexes = _StartIndexes;

  if (_CellIndexes.Size() > 0) {
    _StartGeometries.RemoveAll(KELCollec::KeepAllocation);
    KELZEBBody* first = nullptr;
    for (int i = 1; i <= _CellIndexes.Size(); ++i) {
      const int p = _CellIndexes[i];
      // A taken entry is set to null below, so a repeated index is skipped: with 2, 2 the second
      // pass finds nothing.
      if (p < 1 || p > _WorkAllowed.Size() || !_WorkAllowed[p]) continue;
      KELZEBGeometry* g = _WorkAllowed[p];
      if (KELTrace()) KELTraceGeometry(" Main Cell for propagation [", i, p, g);
      if (!first) first = g->GetBody();
      // A start cell is not also an allowed target.
      _WorkAllowed[p] = nullptr;
      if (g->GetBody() == first) _StartGeometries.Append(g);
    }
  }

  KELListPtrKELCell faces, edges, vertices;
  for (int i = 1; i <= _StartGeometries.Size(); ++i) {
    KELZEBGeometry* g = _StartGeometries[i];
    if (!g || !g->GetPYLGeometry() || !g->GetBody()) continue;
    if (!_Body) _Body = g->GetBody();
    // Geometries of two bodies cancel the run: _Body stays null, and Run returns S_OK with no
    // result.
    if (g->GetBody() != _Body) {
      _Body = nullptr;
      break;
    }
    KELCell* cell = g->GetPYLCell();
    int position = 0;
    SetZEBGeometryLink(g->GetPYLGeometry(), g, position);
    if (!cell) continue;
    if (cell->GetDimension() == KELFaceDimension) faces.Append(cell);
    else if (cell->GetDimension() == KELEdgeDimension) edges.Append(cell);
    else if (cell->GetDimension() == KELVertexDimension) vertices.Append(cell);
  }
  if (!_Body) {
    _StartGeometries.RemoveAll(KELCollec::KeepAllocation);
    _PYLBody = nullptr;
  } else {
    _PYLBody = _Body->GetPYLBody();
    _StartCells.Append(faces);
    _StartCells.Append(edges);
    _StartCells.Append(vertices);
  }

  int k = 0;
  // Packs the usable entries to the front in place; k never passes j, so no entry is overwritten
  // before it is read. With four allowed cells of this body and start index 2, entry 2 is null and
  // _CellIndexes becomes 1, 3, 4, the positions in _Allowed of the packed entries.
  for (int j = 1; j <= _WorkAllowed.Size(); ++j) {
    KELZEBGeometry* g = _WorkAllowed[j];
    if (!g || !_Body || g->GetBody() != _Body || !g->GetPYLCell()) continue;
    KELCell* cell = g->GetPYLCell();
    int position = 0;
    SetZEBGeometryLink(cell, nullptr, position);
    ++k;
    if (k > _CellIndexes.Size()) _CellIndexes.Append(j);
    else _CellIndexes[k] = j;
    _WorkAllowed[k] = g;
    if (k > _WorkAllowedCells.Size()) _WorkAllowedCells.Append(cell);
    else _WorkAllowedCells[k] = cell;
    if (KELTrace()) KELTraceGeometry(" AllowedCell for propagation [", k, j, g);
  }
  if (k == 0) {
    _CellIndexes.RemoveAll(KELCollec::KeepAllocation);
    _WorkAllowed.RemoveAll(KELCollec::KeepAllocation);
    _WorkAllowedCells.RemoveAll(KELCollec::KeepAllocation);
  } else {
    _CellIndexes.Size(k);
    _WorkAllowed.Size(k);
    _WorkAllowedCells.Size(k);
  }
}

// Linking the geometry here keeps a cell from entering twice, which is what ends a walk without
// depth limit. Also refused are cells outside a set allowed list and cells for which the body
// finds no geometry. _Body must not be null.
bool KELZEBGeoCellNavigator::Admit(KELCell* iCell, bool iAppend) {
  if (!iCell) return false;
  int position = 0;
  if (ReadZEBGeometryLink(iCell, position)) return false;
  if (position < 0) return false;
  KELZEBGeometry* geometry = _Body->FindGeometry(iCell);
  if (!geometry) return false;
  SetZEBGeometryLink(iCell, geometry, position);
  if (iAppend) _ResultCells.Append(iCell);
  return true;
}

// Gives one step of neighbours; iDepth only decides whether it is taken. The list is emptied
// first, so a refused call does not leave the previous cell's neighbours in it.
void KELZEBGeoCellNavigator::RunCell(KELCell* iCell, KELListPtrKELCell& oCells, int iDepth) {
  oCells.RemoveAll(KELCollec::KeepAllocation);
  if (iDepth < 1 || !_PYLBody || !iCell || iCell->GetDimension() > KELFaceDimension) return;
  if (iDepth > 1 && !_NoDepthLimit && !_DepthFlag) return;
  const int d = _Dimension;
  const bool lower = _AcceptLowerDimensions != 0;
  if (d < KELAnyDimension || d > KELFaceDimension) return;
  KELAdjacentCells(_PYLBody, iCell, d, lower, oCells);
}

// Takes one step without touching _Link or the result lists, so the results of a finished run stay
// as they are. The allowed list does not apply.
void KELZEBGeoCellNavigator::GetAdjacent(KELZEBGeometry* iCell, int iDimension, KELListPtrKELZEBGeometry& oGeometries) {
  oGeometries.RemoveAll(KELCollec::KeepAllocation);
  KELGeometry* start = iCell ? iCell->GetPYLGeometry() : nullptr;
  KELZEBBody* body = iCell ? iCell->GetBody() : nullptr;
  KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
  KELCell* cell = iCell && start ? iCell->GetPYLCell() : nullptr;
  if (!pylBody || !cell || cell->GetDimension() > KELFaceDimension) return;
  if (iDimension < KELAnyDimension || iDimension > KELFaceDimension) return;
  KELListPtrKELCell cells;
  KELAdjacentCells(pylBody, cell, iDimension, false, cells);
  // As a run admits them: each once, never the start, only cells the body mirrors.
  std::vector<KELCell*> admitted;
  for (int i = 1; i <= cells.Size(); ++i) {
    KELCell* next = cells[i];
    if (!next || static_cast<KELGeometry*>(next) == start) continue;
    if (std::find(admitted.begin(), admitted.end(), next) != admitted.end()) continue;
    KELZEBGeometry* geometry = body->FindGeometry(next);
    if (!geometry) continue;
    admitted.push_back(next);
    oGeometries.Append(geometry);
  }
}

void KELZEBGeoCellNavigator::FindNaturalNeighbours(int iLevel, const KELListPtrKELCell& iCells) {
  if (!_Body || iLevel > _Depth) KELPYLNULL();
  KELListPtrKELCell faces, edges, vertices, neighbours;
  auto admitAll = [&](KELCell* iCell) {
    RunCell(iCell, neighbours, 1);
    for (int j = 1; j <= neighbours.Size(); ++j) {
      KELCell* cell = neighbours[j];
      // The level's cells join the result in dimension order below.
      if (!Admit(cell, false)) continue;
      _DepthResults.Append(iLevel + 1);
      if (cell->GetDimension() == KELFaceDimension) faces.Append(cell);
      else if (cell->GetDimension() == KELEdgeDimension) edges.Append(cell);
      else if (cell->GetDimension() == KELVertexDimension) vertices.Append(cell);
    }
  };
  for (int i = 1; i <= iCells.Size(); ++i) {
    KELCell* cell = iCells[i];
    // From level 1 on, the vertices in the list were already expanded by the level that found
    // them; only start vertices are expanded here.
    if (!cell || (iLevel >= 1 && cell->GetDimension() == KELVertexDimension)) continue;
    admitAll(cell);
  }
  // A vertex reached at this level brings its own neighbours in at the same
  // level; the list may grow while it is walked.
  for (int i = 1; i <= vertices.Size(); ++i) admitAll(vertices[i]);

  KELListPtrKELCell level;
  level.Append(faces);
  level.Append(edges);
  level.Append(vertices);
  if (level.Size() == 0) return;
  _ResultCells.Append(level);
  // A limit of 2 runs levels 0 and 1, where 2 < 2 stops it. Without a limit _Depth rises by one
  // around each call, so the test holds and the recursion ends at a level that adds no cell; the
  // decrement restores the setting.
  if (_NoDepthLimit) ++_Depth;
  if (iLevel + 1 < _Depth) FindNaturalNeighbours(iLevel + 1, level);
  if (_NoDepthLimit) --_Depth;
}

void KELZEBGeoCellNavigator::SwitchReverseLinksOff() {
  if (_ReverseLinkState > 0 && _ReverseLinkBody) {
    _ReverseLinkBody->ReverseLinkDeactivation();
    // The negative value keeps the request alive, so a later run can switch the links on for its
    // own body.
    _ReverseLinkState = -_ReverseLinkState;
  }
}

HRESULT KELZEBGeoCellNavigator::Run() {
  DeleteZEBGeometryLink(_ResultCells);
  InitZEBGeometryLink();
  if (_Allowed.Size() > 0 && _CellIndexes.Size() == 0) return S_OK;
  if (!_PYLBody || !_Body) return S_OK;

  // Must come before _ReverseLinkBody changes, or the links of the former body would stay on.
  if (_ReverseLinkState > 0 && _ReverseLinkBody && _ReverseLinkBody != _Body) SwitchReverseLinksOff();
  _ReverseLinkBody = _Body;
  if (_ReverseLinkState < 0) {
    _Body->ReverseLinkActivation();
    _ReverseLinkState = -_ReverseLinkState;
  }

  KELListPtrKELCell neighbours;
  if (_NaturalNeighbourMode) {
    FindNaturalNeighbours(0, _StartCells);
  } else if (_BooleanMode) {
    // This path keeps the cells that are neighbours of every start and does not go through Admit,
    // so the allowed list does not filter them. Starts with the neighbours a, b, c and c, d leave
    // only c.
    if (_Link) _Link->RemoveAll();
    SwitchReverseLinksOff();
    for (int i = 1; i <= _StartCells.Size(); ++i) {
      RunCell(_StartCells[i], neighbours, _Depth);
      neighbours.RemoveDuplicates(nullptr);
      if (i == 1) {
        _ResultCells = neighbours;
      } else {
        KELListPtrKELCell common;
        KELListPtrKELCell::Intersection(_ResultCells, neighbours, common);
        _ResultCells = common;
      }
    }
  } else {
    KELListPtrKELCell queue(_StartCells);
    // The size is read again on each pass, so cells queued without a depth limit are walked too.
    // Otherwise the queue stays at the starts.
    for (int i = 1; i <= queue.Size(); ++i) {
      RunCell(queue[i], neighbours, _Depth);
      for (int j = 1; j <= neighbours.Size(); ++j)
        if (Admit(neighbours[j], true) && _NoDepthLimit) queue.Append(neighbours[j]);
    }
  }
  return S_OK;
}

void KELZEBGeoCellNavigator::GetResult(KELListPtrKELZEBGeometry& oGeometries) {
  oGeometries.RemoveAll(KELCollec::KeepAllocation);
  for (int i = 1; i <= _ResultCells.Size(); ++i) {
    KELCell* cell = _ResultCells[i];
    KELZEBGeometry* geometry = _Link ? static_cast<KELZEBGeometry*>(_Link->LocateAssoc(cell)) : nullptr;
    // Serves cells without a table entry, as after a boolean run, which empties the table. Cells
    // still without a geometry are left out, so the output can be shorter than _ResultCells.
    if (!geometry && _Body) geometry = _Body->FindGeometry(cell);
    if (geometry) oGeometries.Append(geometry);
  }
}

// The positions refer to the list given to SetAllowedCellsForPropagation and follow its order, not
// the order in which the walk met the cells.
void KELZEBGeoCellNavigator::GetResultIndexList(KELRawCollint& oIndexes) {
  oIndexes.Size(_ResultCells.Size());
  if (_ResultCells.Size() == 0) return;
  int n = 0;
  if (_Link)
    for (int k = 1; k <= _WorkAllowedCells.Size() && k <= _CellIndexes.Size(); ++k) {
      KELCell* cell = _WorkAllowedCells[k];
      const int p = _CellIndexes[k];
      if (!cell || p < 1 || p > _Allowed.Size()) continue;
      KELZEBGeometry* geometry = _Allowed[p];
      // An allowed cell that was not reached still has a null geometry and fails this test. With
      // positions 1, 3, 4 and only the cell at 3 reached, the output is 3.
      if (_Link->LocateAssoc(cell) != geometry) continue;
      ++n;
      if (n > oIndexes.Size()) oIndexes.Append(p);
      else oIndexes[n] = p;
      if (KELTrace()) KELTraceGeometry(" Result propagation [", n, p, geometry);
    }
  oIndexes.Size(n);
}
