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

 protected:
  KELCell(KELGeoFactory* iFactory, unsigned int iTypeCode, short iDimension);
  ~KELCell() override;
  // An edit on a frozen cell raises a KELTopOpIntError.
  void CheckEditable() const;

 private:
  friend class KELBody;
  short _Dimension;  // 0 vertex .. 3 volume
  bool _Frozen;      // set when a body holding it is completed
};
