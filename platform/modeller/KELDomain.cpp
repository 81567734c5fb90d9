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

bool KELDomain::AddCell(KELCell* iCell, short iOrientation) {
  if (!iCell || iCell->GetDimension() != _Dimension) {
    KELPYLNULL();
    return false;
  }
  if (Contains(iCell)) return false;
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
