// Base of the modeller's topological cells (vertex, edge, face, volume): the
// dimension, the oriented boundary links and the support geometry. Owned by
// its factory; a cell can be shared by several bodies, so adjacency in the
// other direction (the cells a cell bounds) is asked of a body.
#pragma once

#include <vector>

#include "KELGeometry.h"

class KELBody;
class KELDomain;

// Orientation of a cell in a boundary or a domain.
inline constexpr short KELOrientationPlus = 1;
inline constexpr short KELOrientationMinus = -1;
inline constexpr short KELOrientationNone = 2;
// A cell inside another without bounding it (a lying cell).
inline constexpr short KELOrientationLying = 0;

class KELCell : public KELGeometry {
 public:
  short GetDimension() const { return _Dimension; }

  // Boundary cells of a dimension (every dimension below for -1), each once,
  // in a stable order; with their orientations when asked. Lying cells are
  // not boundary cells.
  void GetBoundaryCells(int iDimension, std::vector<KELCell*>& oCells, std::vector<short>* oOrientations = nullptr) const;
  // The direct boundary links: the cells this one is made of, with their
  // orientations (0 for lying cells).
  struct Link {
    KELCell* Cell;
    short Orientation;
  };
  virtual void GetLinks(std::vector<Link>& oLinks) const = 0;
  // Whether iCell is in the boundary (at any depth).
  bool IsBoundedBy(const KELCell* iCell) const;

  // The cell's support: point, curve or surface (argument 0); null for a
  // volume.
  virtual KELGeometry* GetGeometry(int iMode = 0) const = 0;

  // Frozen cells are part of a finished body and are not edited in place.
  bool IsFrozen() const { return _Frozen; }

  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

  // The cells whose links name this one, in no order (each once), and the
  // domains that hold it: kept by the edits, so that a body finds the cells
  // a cell bounds and the domain of a cell without a walk over its cells.
  const std::vector<KELCell*>& GetLinkingCells() const { return _LinkedBy; }
  const std::vector<KELDomain*>& GetHoldingDomains() const { return _InDomains; }

 protected:
  KELCell(KELGeoFactory* iFactory, unsigned int iTypeCode, short iDimension);
  ~KELCell() override;
  // An edit on a frozen cell raises a KELTopOpIntError.
  void CheckEditable() const;
  void LeaveParts() override;

 private:
  friend class KELBody;
  friend class KELDomain;
  friend class KELEdge;
  friend class KELFace;
  friend class KELVolume;
  // iCell's links now name this cell.
  void AddLinkingCell(KELCell* iCell);
  // iCell may have dropped its link to this cell: forgotten unless it still
  // has one.
  void DropLinkingCell(KELCell* iCell);
  // iCell goes: forgotten whatever its links.
  void ForgetLinkingCell(const KELCell* iCell);
  void AddHoldingDomain(KELDomain* iDomain);
  void ForgetHoldingDomain(const KELDomain* iDomain);

  short _Dimension;  // 0 vertex .. 3 volume
  bool _Frozen;      // set when a body holding it is completed
  std::vector<KELCell*> _LinkedBy;    // cells whose links name this one
  std::vector<KELDomain*> _InDomains;  // domains that hold it
};
