/*
 * Walks the links from a cell down to what it is made of, and keeps the opposite links, from a
 * cell to those that name it. The down links come from each class's GetLinks; the back links are a
 * second record that edits must keep in step with them. Short walks borrow their link lists from a
 * pool of the thread.
 */
#include "KELCell.h"

#include <algorithm>
#include <utility>

#include "KELCellLinks.h"
#include "KELError.h"

namespace {
// The thread's lists not lent out, looked up once per loan.
[[gnu::noinline]] std::vector<std::vector<KELCell::Link>>& KELIdleLinks() {
  // One pool per thread, so lending needs no lock.
  thread_local std::vector<std::vector<KELCell::Link>> idle;
  return idle;
}
}  // namespace

KELLentLinks::KELLentLinks() {
  std::vector<std::vector<KELCell::Link>>& idle = KELIdleLinks();
  if (idle.empty()) return;
  _Links = std::move(idle.back());
  idle.pop_back();
}

KELLentLinks::~KELLentLinks() {
  // Clearing drops the links but keeps the capacity, which the next borrower takes over.
  _Links.clear();
  KELIdleLinks().push_back(std::move(_Links));
}

KELCell::KELCell(KELGeoFactory* iFactory, unsigned int iTypeCode, short iDimension)
    : KELGeometry(iFactory, iTypeCode), _Dimension(iDimension), _Frozen(false) {}

KELCell::~KELCell() = default;

void KELCell::CheckEditable() const {
  if (_Frozen) KELThrow(KELTopOpIntError("KELTopologicalOperators", "TopOpIntBadTopology", 15));
}

void KELCell::GetBoundaryCells(int iDimension, std::vector<KELCell*>& oCells, std::vector<short>* oOrientations) const {
  // Depth-first over the links; each cell once, at its first meeting.
  std::vector<const KELCell*> stack{this};
  // The starting cell counts as seen, so it is never reported as its own boundary.
  std::vector<const KELCell*> seen{this};
  std::vector<Link> links;
  while (!stack.empty()) {
    const KELCell* cell = stack.back();
    stack.pop_back();
    links.clear();
    cell->GetLinks(links);
    for (const Link& link : links) {
      // Skipping the link also skips what lies below it, unless another boundary link leads there.
      if (link.Orientation == KELOrientationLying || !link.Cell) continue;
      if (std::find(seen.begin(), seen.end(), link.Cell) != seen.end()) continue;
      seen.push_back(link.Cell);
      // Pushed whatever its dimension, since the wanted cells may lie deeper. The last one pushed
      // is opened first: for direct links A and B the result is A, B, then what B is made of, then
      // what A is made of.
      stack.push_back(link.Cell);
      if (iDimension < 0 || link.Cell->GetDimension() == iDimension) {
        oCells.push_back(link.Cell);
        // Orientations are those of the direct links only.
        if (oOrientations) oOrientations->push_back(cell == this ? link.Orientation : KELOrientationNone);
      }
    }
  }
}

bool KELCell::IsBoundedBy(const KELCell* iCell) const {
  // Each boundary cell has a lower dimension than the cell it bounds, so an equal or higher one is
  // answered without a walk.
  if (!iCell || iCell->GetDimension() >= _Dimension) return false;
  std::vector<KELCell*> cells;
  GetBoundaryCells(iCell->GetDimension(), cells);
  return std::find(cells.begin(), cells.end(), iCell) != cells.end();
}

void KELCell::AddLinkingCell(KELCell* iCell) {
  if (iCell && std::find(_LinkedBy.begin(), _LinkedBy.end(), iCell) == _LinkedBy.end()) _LinkedBy.push_back(iCell);
}

void KELCell::DropLinkingCell(KELCell* iCell) {
  if (!iCell) return;
  // Call this after iCell's links were edited: they are read as they stand now, and one remaining
  // link of several to this cell keeps the entry.
  std::vector<Link> links;
  iCell->GetLinks(links);
  for (const Link& link : links)
    if (link.Cell == this) return;
  ForgetLinkingCell(iCell);
}

void KELCell::ForgetLinkingCell(const KELCell* iCell) { std::erase(_LinkedBy, iCell); }

void KELCell::AddHoldingDomain(KELDomain* iDomain) {
  if (std::find(_InDomains.begin(), _InDomains.end(), iDomain) == _InDomains.end()) _InDomains.push_back(iDomain);
}

void KELCell::ForgetHoldingDomain(const KELDomain* iDomain) { std::erase(_InDomains, iDomain); }

void KELCell::LeaveParts() {
  // The links must still be in place here, as they tell which cells hold a back link to this one.
  KELLentLinks links;
  GetLinks(*links);
  for (const Link& link : *links)
    if (link.Cell) link.Cell->ForgetLinkingCell(this);
}

void KELCell::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  KELLentLinks links;
  GetLinks(*links);
  for (const Link& link : *links)
    if (link.Cell) oParts.push_back(link.Cell);
  if (KELGeometry* geometry = GetGeometry(0)) oParts.push_back(geometry);
}
