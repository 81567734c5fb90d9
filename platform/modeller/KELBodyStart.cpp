/*
 * Copies another body's cells, positions and domains into an empty one and from then on tracks how
 * the two differ. The tracking is a pair of sets that Entered and GaveUp update at each cell edit,
 * while edit counts tell whether the base itself has moved on.
 */
#include "KELBody.h"

#include "KELDomain.h"
#include "KELPYLnull.h"

bool KELBody::StartFrom(KELBody* iBase) {
  CheckEditable();
  if (!iBase || iBase == this || iBase->GetFactory() != GetFactory() || GetNbCells(-1) != 0 || !_Domains.empty()) {
    KELPYLNULL();
    return false;
  }
  for (int d = 0; d <= 3; ++d) {
    _Cells[d] = iBase->_Cells[d];
    for (KELCell* cell : _Cells[d]) TakePart(cell);
  }
  _CellPos = iBase->_CellPos;
  _Domains = iBase->_Domains;
  _DomainPos = iBase->_DomainPos;
  for (KELDomain* domain : _Domains) TakePart(domain);
  // One edit for the whole copy: it does not pass through Entered, so both sets start out empty.
  ++_CellEdits;
  _Base = iBase;
  _BaseTag = iBase->GetPersistentTag();
  _BaseEdits = iBase->_CellEdits;
  _Entered.Clear();
  _GivenUp.Clear();
  return true;
}

bool KELBody::IsStartedFrom(const KELBody* iBase) const {
  return _Base && iBase == _Base && iBase->GetPersistentTag() == _BaseTag && iBase->GetFactory() == GetFactory() &&
         iBase->_CellEdits == _BaseEdits;
}

void KELBody::GetCellsEntered(std::vector<KELCell*>& oCells) const {
  _Entered.ForEach([&](KELCell* iCell, char) { oCells.push_back(iCell); });
}

void KELBody::GetCellsGivenUp(std::vector<KELCell*>& oCells) const {
  _GivenUp.ForEach([&](KELCell* iCell, char) { oCells.push_back(iCell); });
}

int KELBody::GetCellPosition(const KELCell* iCell) const {
  const int* at = iCell ? _CellPos.Find(iCell) : nullptr;
  return at ? *at : -1;
}

void KELBody::Entered(KELCell* iCell) {
  ++_CellEdits;
  // A base cell that returns cancels its departure: give up b, then enter b again, and both sets
  // are empty.
  if (_Base && !_GivenUp.Erase(iCell)) _Entered.Insert(iCell, 0);
}

void KELBody::GaveUp(KELCell* iCell) {
  ++_CellEdits;
  if (_Base && !_Entered.Erase(iCell)) _GivenUp.Insert(iCell, 0);
}
