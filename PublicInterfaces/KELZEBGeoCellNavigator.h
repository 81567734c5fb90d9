// Collects the neighbours of start cells inside one model body, walking the
// topology of the modeller body it mirrors. Owned (and deleted) by whoever
// creates it; owns its link table, holds no reference on the geometries.
#pragma once

#include "KELRawCollint.h"
#include "KELZEBSysOperator.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELZEBGeometry.h"

class KELBody;
class KELCell;
class KELGeometry;
class KELPYLHashTableWithAssoc;
class KELZEBBody;
class KELZEBContainer;

class KELZEBGeoCellNavigator : public KELZEBSysOperator {
 public:
  // Null only when memory runs out.
  static KELZEBGeoCellNavigator* Create(KELZEBContainer* iContainer);
  // What a run from the one cell at depth 1 gives (dimension as SetDimension, neither
  // natural, boolean nor lower, nothing restricted), without making a navigator.
  static void GetAdjacent(KELZEBGeometry* iCell, int iDimension, KELListPtrKELZEBGeometry& oGeometries);
  ~KELZEBGeoCellNavigator() override;

  // Forgets the last run; a non-empty list replaces the start geometries.
  void SetCells(KELListPtrKELZEBGeometry& iGeometries);
  // Starts from the geometries at these 1-based positions of the allowed list.
  void SetCellIndexList(const KELRawCollint& iIndexes);
  // Only these geometries are reached; an empty list means no restriction.
  void SetAllowedCellsForPropagation(const KELListPtrKELZEBGeometry& iAllowed);
  // -1 any, 0 vertices, 1 edges, 2 faces.
  void SetDimension(int iDimension) { _Dimension = iDimension; }
  void SetDepth(int iDepth, unsigned char iDepthFlag);
  void SetNoDepthLimit();
  void SetNaturalNeighbourMode() { _NaturalNeighbourMode = 1; }
  void SetBooleanMode(unsigned char iOn) { _BooleanMode = iOn; }
  void SetAcceptLowerDimensions(unsigned char iOn) { _AcceptLowerDimensions = iOn; }
  void SetReverseLinkActivation();

  HRESULT Run() override;

  void GetResult(KELListPtrKELZEBGeometry& oGeometries);
  // Positions in the allowed list of the allowed geometries reached.
  void GetResultIndexList(KELRawCollint& oIndexes);
  // Level of each cell reached in natural-neighbour mode.
  void GetDepthResult(KELRawCollint& oDepths) const { oDepths = _DepthResults; }

 protected:
  explicit KELZEBGeoCellNavigator(KELZEBContainer* iContainer);

 private:
  void InitZEBGeometryLink();
  void RunCell(KELCell* iCell, KELListPtrKELCell& oCells, int iDepth);
  void FindNaturalNeighbours(int iLevel, const KELListPtrKELCell& iCells);
  KELZEBGeometry* ReadZEBGeometryLink(KELGeometry* iCell, int& oPosition);
  void SetZEBGeometryLink(KELGeometry* iCell, KELZEBGeometry* iGeometry, int& ioPosition);
  void DeleteZEBGeometryLink(KELListPtrKELCell& ioCells);
  // Enters a reached cell into the link (and the result when asked); false
  // when skipped.
  bool Admit(KELCell* iCell, bool iAppend);
  void SwitchReverseLinksOff();

  KELListPtrKELZEBGeometry _StartGeometries;
  KELListPtrKELCell _StartCells;           // faces, then edges, then vertices
  KELListPtrKELCell _ResultCells;          // in the order reached
  KELListPtrKELZEBGeometry _Allowed;       // as given; empty: no restriction
  KELListPtrKELZEBGeometry _WorkAllowed;   // compacted at each run
  KELListPtrKELCell _WorkAllowedCells;     // cell of each working allowed geometry
  KELRawCollint _CellIndexes;              // start positions, then allowed positions
  KELRawCollint _StartIndexes;             // start positions as set, kept for the next run
  KELRawCollint _DepthResults;             // natural-neighbour levels, never emptied
  KELBody* _PYLBody;                       // modeller body of the navigation body
  KELZEBBody* _Body;                       // the start geometries' body
  KELZEBBody* _ReverseLinkBody;            // whose reverse links this navigator switched
  KELPYLHashTableWithAssoc* _Link;         // owned; cell -> geometry, null: allowed, not reached
  int _Depth;
  int _Dimension;
  int _ReverseLinkState;                   // 0 not asked, <0 asked and off, >0 on
  unsigned char _DepthFlag;
  unsigned char _NoDepthLimit;
  unsigned char _AcceptLowerDimensions;
  unsigned char _BooleanMode;
  unsigned char _NaturalNeighbourMode;
};
