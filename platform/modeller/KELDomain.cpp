#include "KELDomain.h"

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

bool KELDomain::Contains(const KELCell* iCell, short* oOrientation) const {
  for (const Member& m : _Cells)
    if (m.Cell == iCell) {
      if (oOrientation) *oOrientation = m.Orientation;
      return true;
    }
  return false;
}

int KELDomain::Uses(const KELCell* iCell) const {
  int uses = 0;
  for (const Member& m : _Cells) uses += m.Cell == iCell ? 1 : 0;
  return uses;
}

bool KELDomain::AddCell(KELCell* iCell, short iOrientation) {
  if (!iCell || iCell->GetDimension() != _Dimension) {
    KELPYLNULL();
    return false;
  }
  // A cell enters once each way at most: twice only as a seam edge of a
  // loop, used in both directions.
  for (const Member& m : _Cells)
    if (m.Cell == iCell && (_Dimension != 1 || m.Orientation == iOrientation || Uses(iCell) > 1)) return false;
  _Cells.push_back({iCell, iOrientation});
  return true;
}

bool KELDomain::RemoveCell(const KELCell* iCell) {
  for (auto it = _Cells.begin(); it != _Cells.end(); ++it)
    if (it->Cell == iCell) {
      _Cells.erase(it);
      return true;
    }
  return false;
}

void KELDomain::Invert() {
  for (Member& m : _Cells)
    if (m.Orientation == KELOrientationPlus || m.Orientation == KELOrientationMinus)
      m.Orientation = static_cast<short>(-m.Orientation);
}

void KELDomain::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  for (const Member& m : _Cells) oParts.push_back(m.Cell);
}
