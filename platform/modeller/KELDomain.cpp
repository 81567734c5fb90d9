/*
 * Keeps an ordered list of oriented cells and tells the cells of their place in it. Adding or
 * removing a cell changes the list, the part held, the index once there is one, and the cell's
 * links to this domain and its owners, so these steps must stay together. Find serves the
 * membership questions and AddCell's test for duplicates, by scan or by index.
 */
#include "KELDomain.h"

#include <algorithm>

#include "KELCell.h"
#include "KELPYLnull.h"

KELDomain::KELDomain(KELGeoFactory* iFactory, unsigned int iTypeCode, short iDimension, short iDescriptor2,
                     short iDescriptor3)
    : KELIPYLObject(iFactory, iTypeCode), _Dimension(iDimension), _Descriptor2(iDescriptor2), _Descriptor3(iDescriptor3) {}

KELDomain::~KELDomain() = default;

KELCell* KELDomain::GetCell(int iPos, short* oOrientation) const {
  if (iPos < 1 || iPos > GetNbCells()) return nullptr;
  if (oOrientation) *oOrientation = _Cells[iPos - 1].Orientation;
  return _Cells[iPos - 1].Cell;
}

namespace {
// Domains up to this size are scanned; larger ones keep an index.
constexpr size_t KELIndexedDomainSize = 16;
}  // namespace

KELDomain::Place KELDomain::Find(const KELCell* iCell) const {
  // An index once built is used even after the domain shrinks to 16 cells or fewer; it empties
  // together with _Cells, and scanning then resumes. Uses 0 means that the cell is absent.
  if (!_Index.empty()) {
    auto it = _Index.find(iCell);
    return it == _Index.end() ? Place{0, 0} : it->second;
  }
  Place place{0, 0};
  for (const Member& m : _Cells)
    if (m.Cell == iCell && place.Uses++ == 0) place.Orientation = m.Orientation;
  return place;
}

bool KELDomain::Contains(const KELCell* iCell, short* oOrientation) const {
  const Place place = Find(iCell);
  if (place.Uses == 0) return false;
  if (oOrientation) *oOrientation = place.Orientation;
  return true;
}

int KELDomain::Uses(const KELCell* iCell) const { return Find(iCell).Uses; }

bool KELDomain::AddCell(KELCell* iCell, short iOrientation) {
  if (!iCell || iCell->GetDimension() != _Dimension) {
    KELPYLNULL();
    return false;
  }
  // A cell enters once each way at most: twice only as a seam edge of a
  // loop, used in both directions.
  const Place place = Find(iCell);
  // In a domain of edges, one present with 1 may enter again with -1, but not with 1, and a third
  // entry is refused. In other dimensions any second entry is refused. The refusal is silent,
  // unlike that of a null cell or a wrong dimension.
  if (place.Uses > 0 && (_Dimension != 1 || place.Orientation == iOrientation || place.Uses > 1)) return false;
  _Cells.push_back({iCell, iOrientation});
  TakePart(iCell);
  if (!_Index.empty()) {
    auto [it, added] = _Index.try_emplace(iCell, Place{0, iOrientation});
    ++it->second.Uses;
  } else if (_Cells.size() > KELIndexedDomainSize) {
    // The 17th entry starts the index, from the whole list with the new cell included. try_emplace
    // leaves an existing place alone, so a seam edge keeps its first orientation while its uses
    // rise to 2.
    for (const Member& m : _Cells) {
      auto [it, added] = _Index.try_emplace(m.Cell, Place{0, m.Orientation});
      ++it->second.Uses;
    }
  }
  iCell->AddHoldingDomain(this);
  for (KELCell* owner : _Owners) iCell->AddLinkingCell(owner);
  return true;
}

bool KELDomain::RemoveCell(const KELCell* iCell) {
  auto it = std::find_if(_Cells.begin(), _Cells.end(), [iCell](const Member& m) { return m.Cell == iCell; });
  if (it == _Cells.end()) return false;
  // Saved first, since the erase invalidates the iterator. One call removes one use, the earliest:
  // a seam edge added with 1 then -1 stays once, with -1.
  KELCell* cell = it->Cell;
  _Cells.erase(it);
  GivePart(cell);
  int left = 0;
  if (auto place = _Index.find(cell); place != _Index.end()) {
    left = --place->second.Uses;
    if (left == 0) {
      _Index.erase(place);
    } else {
      // The first place went: the next one tells the orientation.
      for (const Member& m : _Cells)
        if (m.Cell == cell) {
          place->second.Orientation = m.Orientation;
          break;
        }
    }
  } else {
    left = Find(cell).Uses;
  }
  // The domain stays known to the cell until its last use is gone; owner links are dropped at each
  // removal, as AddCell adds them at each entry.
  if (left == 0) cell->ForgetHoldingDomain(this);
  for (KELCell* owner : _Owners) cell->DropLinkingCell(owner);
  return true;
}

void KELDomain::AddOwner(KELCell* iOwner) {
  if (std::find(_Owners.begin(), _Owners.end(), iOwner) == _Owners.end()) _Owners.push_back(iOwner);
  for (const Member& m : _Cells) m.Cell->AddLinkingCell(iOwner);
}

void KELDomain::DropOwner(const KELCell* iOwner) { std::erase(_Owners, iOwner); }

void KELDomain::LeaveParts() {
  for (const Member& m : _Cells) m.Cell->ForgetHoldingDomain(this);
}

void KELDomain::Invert() {
  for (Member& m : _Cells)
    if (m.Orientation == KELOrientationPlus || m.Orientation == KELOrientationMinus)
      m.Orientation = static_cast<short>(-m.Orientation);
}

void KELDomain::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  // A seam edge is listed twice, as often as AddCell took it.
  for (const Member& m : _Cells) oParts.push_back(m.Cell);
}
