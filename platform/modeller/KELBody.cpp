/*
 * Holds a body's cells in four lists by dimension and its domains in a fifth, with maps from
 * pointer to list index that must stay in step with the lists. Cells normally come in through
 * Enter, which also takes in what they link to. Questions about what uses a cell start from the
 * cell's own back references, which are then filtered and ordered by the body's positions. Once
 * Completed has frozen the body, the calls that create, add or remove parts throw.
 */
#include "KELBody.h"

#include <algorithm>

#include "KELCellLinks.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
// Type code of a body domain of a dimension.
unsigned int KELDomainCode(short iDimension) {
  switch (iDimension) {
    case 0: return KELPYLTypeCode::FreeVertexDomain;
    case 1: return KELPYLTypeCode::Wire;
    case 2: return KELPYLTypeCode::Shell;
    // Reached with 3 only, as CreateDomain refuses dimensions outside 0 to 3 first.
    default: return KELPYLTypeCode::Lump;
  }
}
// Descriptors of domains made by the kind-specific calls.
constexpr short KELDefaultDescriptor = 3;
}  // namespace

KELBody::KELBody(KELGeoFactory* iFactory)
    : KELIPYLObject(iFactory, KELPYLTypeCode::Body), _Completed(false), _InModel(false) {}

KELBody::~KELBody() = default;

// Called first in each editing method, so a refused edit throws before anything has changed.
void KELBody::CheckEditable() const {
  if (_Completed) KELThrow(KELTopOpIntError("KELTopologicalOperators", "TopOpIntBadTopology", 15));
}

// A negative dimension counts the cells of all four lists; one above 3 counts none.
int KELBody::GetNbCells(int iDimension) const {
  if (iDimension >= 0 && iDimension <= 3) return static_cast<int>(_Cells[iDimension].size());
  if (iDimension >= 0) return 0;
  int count = 0;
  for (const std::vector<KELCell*>& cells : _Cells) count += static_cast<int>(cells.size());
  return count;
}

void KELBody::GetAllCells(int iDimension, std::vector<KELCell*>& oCells) const {
  for (int d = 0; d <= 3; ++d)
    if (iDimension < 0 || iDimension == d) oCells.insert(oCells.end(), _Cells[d].begin(), _Cells[d].end());
}

bool KELBody::ContainsCell(const KELCell* iCell) const {
  if (!iCell || iCell->GetDimension() < 0 || iCell->GetDimension() > 3) return false;
  return _CellPos.Contains(iCell);
}

// iSince, when given, holds the four list sizes at the start of a walk during which no links
// change. With 12 edges at the start, an edge at index 12 or above entered during this walk and is
// skipped when met again, while one at index 5 was there before and is still walked, as it may
// have gained links. Without iSince, a cell is walked each time it is reached.
void KELBody::Enter(KELCell* iCell, const size_t* iSince) {
  // Everything it is made of, lying cells included, is the body's too, also
  // what it was given since it entered (a new volume on old faces). Depth
  // first, each cell before its links and those in their order, as the
  // body's order lists them; one stack for the whole walk, the next cell on
  // top.
  KELLentLinks lent;
  std::vector<KELCell::Link>& stack = *lent;
  stack.push_back({iCell, 0});
  while (!stack.empty()) {
    KELCell* cell = stack.back().Cell;
    stack.pop_back();
    std::vector<KELCell*>& cells = _Cells[cell->GetDimension()];
    const auto [position, added] = _CellPos.Insert(cell, static_cast<int>(cells.size()));
    if (added) {
      cells.push_back(cell);
      TakePart(cell);
      Entered(cell);
    } else if (iSince && static_cast<size_t>(*position) >= iSince[cell->GetDimension()]) {
      // Walked when it entered, during this walk: nothing of it is new.
      continue;
    }
    // GetLinks appends to the shared stack, so this marks where the cell's own links begin; the
    // cells waiting below must be neither filtered nor reversed. It is an offset because growth of
    // the vector invalidates iterators. After the reversal, links A, B, C are popped as A, B, C.
    const auto first = static_cast<std::ptrdiff_t>(stack.size());
    cell->GetLinks(stack);
    stack.erase(std::remove_if(stack.begin() + first, stack.end(), [](const KELCell::Link& iLink) { return !iLink.Cell; }),
                stack.end());
    std::reverse(stack.begin() + first, stack.end());
  }
}

KELVertex* KELBody::CreateVertex(KELGeometry* iPoint) {
  CheckEditable();
  KELVertex* vertex = new KELVertex(GetFactory(), iPoint);
  Enter(vertex);
  return vertex;
}

KELEdge* KELBody::CreateEdge() {
  CheckEditable();
  KELEdge* edge = new KELEdge(GetFactory());
  Enter(edge);
  return edge;
}

KELFace* KELBody::CreateFace() {
  CheckEditable();
  KELFace* face = new KELFace(GetFactory());
  Enter(face);
  return face;
}

KELVolume* KELBody::CreateVolume() {
  CheckEditable();
  KELVolume* volume = new KELVolume(GetFactory());
  Enter(volume);
  return volume;
}

// The loop is put in none of the body's lists. It counts as the body's through a face that owns
// it, or once AddDomain or AddReadCells enters it.
KELDomain* KELBody::CreateLoop(short iKind) {
  CheckEditable();
  return new KELDomain(GetFactory(), KELPYLTypeCode::Loop, 1, iKind, KELDefaultDescriptor);
}

KELDomain* KELBody::CreateShell(short iKind) {
  CheckEditable();
  return new KELDomain(GetFactory(), KELPYLTypeCode::Shell, 2, iKind, KELDefaultDescriptor);
}

KELDomain* KELBody::CreateDomain(short iDimension, short iDescriptor2, short iDescriptor3) {
  CheckEditable();
  if (iDimension < 0 || iDimension > 3) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELDomain(GetFactory(), KELDomainCode(iDimension), iDimension, iDescriptor2, iDescriptor3);
}

bool KELBody::AddCell(KELCell* iCell) {
  CheckEditable();
  if (!iCell || iCell->GetFactory() != GetFactory()) {
    KELPYLNULL();
    return false;
  }
  Enter(iCell);
  return true;
}

bool KELBody::AddDomain(KELDomain* iDomain, int) {
  CheckEditable();
  if (!iDomain || iDomain->GetFactory() != GetFactory()) {
    KELPYLNULL();
    return false;
  }
  // A domain already present answers false without the soft assertion. The index is the size
  // before push_back, which is where the domain lands.
  if (!_DomainPos.try_emplace(iDomain, static_cast<int>(_Domains.size())).second) return false;
  _Domains.push_back(iDomain);
  TakePart(iDomain);
  // No cell's links change while a domain enters.
  const size_t since[4] = {_Cells[0].size(), _Cells[1].size(), _Cells[2].size(), _Cells[3].size()};
  // One snapshot serves all cells of the domain, so an edge that enters with one face is not
  // walked again from the next.
  for (int i = 1; i <= iDomain->GetNbCells(); ++i) Enter(iDomain->GetCell(i), since);
  return true;
}

// Bulk form of AddCell and AddDomain that saves walks when the body starts without cells. It gains
// most when iCells lists each cell after those it links to; other orders still work, through
// Enter. The answer is false when a domain is refused or repeated, while a refused cell does not
// change it.
bool KELBody::AddReadCells(const std::vector<KELCell*>& iCells, const std::vector<KELDomain*>& iDomains, int iMode) {
  CheckEditable();
  bool ok = true;
  // Cells already in the body may have gained links since they entered, so here the ordinary calls
  // walk them again.
  if (GetNbCells(-1) != 0) {
    for (KELCell* cell : iCells) AddCell(cell);
    for (KELDomain* domain : iDomains) ok = AddDomain(domain, iMode) && ok;
    return ok;
  }
  std::vector<KELCell::Link> links;
  for (KELCell* cell : iCells) {
    if (!cell || cell->GetFactory() != GetFactory()) {
      AddCell(cell);  // refused as AddCell refuses it
      continue;
    }
    if (_CellPos.Contains(cell)) continue;
    links.clear();
    cell->GetLinks(links);
    // When all linked cells are present there is nothing left to walk, and the cell is entered
    // directly. A cell listed before one it links to goes through Enter instead, and the linked
    // cell is then skipped at its own turn.
    if (!std::all_of(links.begin(), links.end(),
                     [&](const KELCell::Link& iLink) { return !iLink.Cell || _CellPos.Contains(iLink.Cell); })) {
      Enter(cell);
      continue;
    }
    std::vector<KELCell*>& cells = _Cells[cell->GetDimension()];
    _CellPos.Insert(cell, static_cast<int>(cells.size()));
    cells.push_back(cell);
    TakePart(cell);
    Entered(cell);
  }
  for (KELDomain* domain : iDomains) {
    if (!domain || domain->GetFactory() != GetFactory()) {
      ok = AddDomain(domain, iMode) && ok;
      continue;
    }
    if (!_DomainPos.try_emplace(domain, static_cast<int>(_Domains.size())).second) {
      ok = false;
      continue;
    }
    _Domains.push_back(domain);
    TakePart(domain);
    for (int i = 1; i <= domain->GetNbCells(); ++i)
      if (KELCell* cell = domain->GetCell(i); !_CellPos.Contains(cell)) Enter(cell);
  }
  return ok;
}

bool KELBody::RemoveDomain(KELDomain* iDomain) {
  CheckEditable();
  auto it = std::find(_Domains.begin(), _Domains.end(), iDomain);
  if (it == _Domains.end()) return false;
  _Domains.erase(it);
  GivePart(iDomain);
  _DomainPos.erase(iDomain);
  // The erase moved later domains down by one: removing index 1 of 4 turns 2 and 3 into 1 and 2.
  // The domain's cells stay in the body.
  for (int i = 0; i < GetNbDomains(); ++i) _DomainPos[_Domains[i]] = i;
  return true;
}

bool KELBody::RemoveCell(KELCell* iCell) {
  CheckEditable();
  const int* found = _CellPos.Find(iCell);
  if (!found) return false;
  std::vector<KELCell*> holders;
  GetBoundCells(iCell, holders);
  // A cell still in use stays: by a cell of the body that links to it, or by a domain of the body,
  // loops of its faces and shells of its volumes included.
  if (!holders.empty() || GetDomainOf(iCell)) return false;
  std::vector<KELCell*>& cells = _Cells[iCell->GetDimension()];
  // Copied out, because found points into the map that Erase changes.
  const int pos = *found;
  cells.erase(cells.begin() + pos);
  _CellPos.Erase(iCell);
  // Only the cells behind the gap have moved, so only their positions are written again.
  for (int i = pos; i < static_cast<int>(cells.size()); ++i) _CellPos.Set(cells[i], i);
  GaveUp(iCell);
  GivePart(iCell);
  return true;
}

KELDomain* KELBody::GetDomain(int iPos) const {
  return (iPos < 1 || iPos > GetNbDomains()) ? nullptr : _Domains[iPos - 1];
}

// Appends to both outputs without clearing them. A holder with two links to the cell is listed
// twice, each time with that link's orientation, so cells and orientations stay parallel if they
// start at equal length.
void KELBody::GetBoundCells(const KELCell* iCell, std::vector<KELCell*>& oCells, std::vector<short>* oOrientations) const {
  if (!iCell) return;
  // The body's cells that link to it, in the body's order (dimension, then
  // entry), each with its links to the cell in link order.
  struct Holder {
    int Dimension, Position;
    KELCell* Cell;
  };
  std::vector<Holder> holders;
  for (KELCell* cell : iCell->GetLinkingCells())
    if (const int* at = _CellPos.Find(cell)) holders.push_back({cell->GetDimension(), *at, cell});
  std::sort(holders.begin(), holders.end(), [](const Holder& a, const Holder& b) {
    return a.Dimension != b.Dimension ? a.Dimension < b.Dimension : a.Position < b.Position;
  });
  std::vector<KELCell::Link> links;
  for (const Holder& holder : holders) {
    links.clear();
    holder.Cell->GetLinks(links);
    for (const KELCell::Link& link : links) {
      if (link.Cell != iCell) continue;
      oCells.push_back(holder.Cell);
      if (oOrientations) oOrientations->push_back(link.Orientation);
    }
  }
}

// Gives a domain a number that sorts it among the domains of this body; false when it is neither a
// body domain nor held by one of the body's faces or volumes.
bool KELBody::DomainRank(const KELDomain* iDomain, long long& oRank) const {
  // Body domains first, then loops of faces, then shells of volumes; each
  // group in the body's order of its owners and the owners' order of theirs.
  constexpr long long KELGroupSpan = 1LL << 40, KELOwnerSpan = 1LL << 16;
  if (auto it = _DomainPos.find(iDomain); it != _DomainPos.end()) {
    oRank = it->second;
    return true;
  }
  bool found = false;
  for (const KELCell* owner : iDomain->GetOwners()) {
    const int dimension = owner->GetDimension();
    const int* at = _CellPos.Find(owner);
    if (!at || (dimension != 2 && dimension != 3)) continue;
    int position = 0;
    if (dimension == 2) {
      const auto* face = static_cast<const KELFace*>(owner);
      while (position < face->GetNbLoops() && face->GetLoop(position + 1) != iDomain) ++position;
    } else {
      const auto* volume = static_cast<const KELVolume*>(owner);
      while (position < volume->GetNbShells() && volume->GetShell(position + 1) != iDomain) ++position;
    }
    // The third loop of the face at index 5 gets 2^40 + 5 * 65536 + 2. The groups and owners stay
    // apart as long as an owner has fewer than 65536 loops or shells and a dimension fewer than
    // 2^24 owners.
    const long long rank = (dimension - 1) * KELGroupSpan + *at * KELOwnerSpan + position;
    // A domain with several owners in the body takes the place of the earliest.
    if (!found || rank < oRank) oRank = rank;
    found = true;
  }
  return found;
}

// Picks the holding domain of lowest rank, so the answer does not depend on the order in which the
// cell lists its domains.
KELDomain* KELBody::GetDomainOf(const KELCell* iCell, short* oOrientation) const {
  if (!iCell) return nullptr;
  KELDomain* first = nullptr;
  long long firstRank = 0;
  for (KELDomain* domain : iCell->GetHoldingDomains()) {
    long long rank = 0;
    if (DomainRank(domain, rank) && (!first || rank < firstRank)) {
      first = domain;
      firstRank = rank;
    }
  }
  // Asked of the chosen domain only; when there is none, nothing is written through oOrientation.
  if (first) first->Contains(iCell, oOrientation);
  return first;
}

// Marks the cells present at this moment, which is enough because no cell can enter once
// _Completed is set.
void KELBody::Completed(bool iFreeze, const char*, int) {
  if (!iFreeze) return;
  _Completed = true;
  for (std::vector<KELCell*>& cells : _Cells)
    for (KELCell* cell : cells) cell->_Frozen = true;
}

bool KELBody::GetKeptBox(double oLimits[6]) const {
  if (!_HasKeptBox) return false;
  std::copy(_KeptBox, _KeptBox + 6, oLimits);
  return true;
}

void KELBody::KeepBox(const double iLimits[6]) const {
  // While cells can still come and go, a kept box could become stale, so it is ignored until the
  // body is completed.
  if (!_Completed) return;
  std::copy(iLimits, iLimits + 6, _KeptBox);
  _HasKeptBox = true;
}

// Appends cells by rising dimension, then the body's domains; loops and shells held only by faces
// and volumes are not listed.
void KELBody::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  for (const std::vector<KELCell*>& cells : _Cells) oParts.insert(oParts.end(), cells.begin(), cells.end());
  oParts.insert(oParts.end(), _Domains.begin(), _Domains.end());
}
