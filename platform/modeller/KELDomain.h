// A domain of the modeller: an oriented group of cells of one dimension. In
// a body: lumps of volumes (3), shells of faces (2), wires of edges (1) and
// domains of isolated vertices (0); in a face its loops, in a volume its
// shells. Owned by its factory; held by the body or cell it is added to.
#pragma once

#include <unordered_map>
#include <vector>

#include "KELIPYLObject.h"

class KELCell;

// Kinds of loop (the second descriptor of a loop).
inline constexpr short KELLoopOuter = 1;
inline constexpr short KELLoopInner = -1;
inline constexpr short KELLoopLying = 2;

class KELDomain : public KELIPYLObject {
 public:
  // The dimension of its cells, and two descriptors the modeller passes on
  // unchanged (for a loop the second is its kind: 1 outer, -1 inner, 2 lying).
  short GetDimension() const { return _Dimension; }
  short GetSecondDescriptor() const { return _Descriptor2; }
  short GetThirdDescriptor() const { return _Descriptor3; }

  int GetNbCells() const { return static_cast<int>(_Cells.size()); }
  // The i-th cell (1-based) and its orientation; null out of range, the
  // orientation then untouched.
  KELCell* GetCell(int iPos, short* oOrientation = nullptr) const;
  // Whether the cell is in the domain, and with which orientation.
  bool Contains(const KELCell* iCell, short* oOrientation = nullptr) const;
  // Adds a cell of the domain's dimension; a cell already there is refused,
  // except an edge of a loop added once the other way (a seam).
  bool AddCell(KELCell* iCell, short iOrientation);
  // How many times the cell is in the domain (2 for a seam edge).
  int Uses(const KELCell* iCell) const;
  bool RemoveCell(const KELCell* iCell);
  // Reverses every orientation (1 <-> -1).
  void Invert();

  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

  // The faces or volumes this domain is a loop or a shell of.
  const std::vector<KELCell*>& GetOwners() const { return _Owners; }

 protected:
  void LeaveParts() override;

 private:
  friend class KELBody;
  friend class KELFace;
  friend class KELVolume;
  KELDomain(KELGeoFactory* iFactory, unsigned int iTypeCode, short iDimension, short iDescriptor2, short iDescriptor3);
  ~KELDomain() override;
  // A face or a volume takes the domain as a loop or a shell, or lets it go.
  void AddOwner(KELCell* iOwner);
  void DropOwner(const KELCell* iOwner);

  struct Member {
    KELCell* Cell;
    short Orientation;
  };
  // Where a cell is: how many times, and its orientation the first time.
  struct Place {
    int Uses;
    short Orientation;
  };
  // The place of a cell: from the index of a large domain, else by a scan.
  Place Find(const KELCell* iCell) const;
  short _Dimension;
  short _Descriptor2;
  short _Descriptor3;
  std::vector<Member> _Cells;  // in the order they were added
  // Places of the cells, kept once the domain is large: a shell of many
  // faces is filled and asked in constant time per face.
  std::unordered_map<const KELCell*, Place> _Index;
  std::vector<KELCell*> _Owners;  // faces or volumes it is a loop or shell of
};
