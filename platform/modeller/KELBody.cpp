#include "KELBody.h"

#include <algorithm>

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
    default: return KELPYLTypeCode::Lump;
  }
}
// Descriptors of domains made by the kind-specific calls.
constexpr short KELDefaultDescriptor = 3;
}  // namespace

KELBody::KELBody(KELGeoFactory* iFactory)
    : KELIPYLObject(iFactory, KELPYLTypeCode::Body), _Completed(false), _InModel(false), _IndexValid(false) {}

KELBody::~KELBody() = default;

void KELBody::CheckEditable() const {
  if (_Completed) KELThrow(KELTopOpIntError("KELTopologicalOperators", "TopOpIntBadTopology", 15));
}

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
  return _CellSet.count(iCell) > 0;
}

void KELBody::Enter(KELCell* iCell) {
  if (!_CellSet.insert(iCell).second) return;
  _Cells[iCell->GetDimension()].push_back(iCell);
  _IndexValid = false;
  // Everything it is made of, lying cells included, is the body's too.
  std::vector<KELCell::Link> links;
  iCell->GetLinks(links);
  for (const KELCell::Link& link : links)
    if (link.Cell) Enter(link.Cell);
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
  if (std::find(_Domains.begin(), _Domains.end(), iDomain) != _Domains.end()) return false;
  _Domains.push_back(iDomain);
  for (int i = 1; i <= iDomain->GetNbCells(); ++i) Enter(iDomain->GetCell(i));
  return true;
}

bool KELBody::RemoveDomain(KELDomain* iDomain) {
  CheckEditable();
  auto it = std::find(_Domains.begin(), _Domains.end(), iDomain);
  if (it == _Domains.end()) return false;
  _Domains.erase(it);
  return true;
}

KELDomain* KELBody::GetDomain(int iPos) const {
  return (iPos < 1 || iPos > GetNbDomains()) ? nullptr : _Domains[iPos - 1];
}

const std::multimap<const KELCell*, KELCell::Link>& KELBody::BoundIndex() const {
  if (_IndexValid) return _BoundIndex;
  _BoundIndex.clear();
  std::vector<KELCell::Link> links;
  for (const std::vector<KELCell*>& cells : _Cells)
    for (KELCell* cell : cells) {
      links.clear();
      cell->GetLinks(links);
      for (const KELCell::Link& link : links)
        if (link.Cell) _BoundIndex.insert({link.Cell, {cell, link.Orientation}});
    }
  _IndexValid = true;
  return _BoundIndex;
}

void KELBody::GetBoundCells(const KELCell* iCell, std::vector<KELCell*>& oCells, std::vector<short>* oOrientations) const {
  // The index goes stale when a cell of the body is edited before the body is
  // finished, so it is rebuilt on every query until then.
  if (!_Completed) _IndexValid = false;
  auto range = BoundIndex().equal_range(iCell);
  for (auto it = range.first; it != range.second; ++it) {
    oCells.push_back(it->second.Cell);
    if (oOrientations) oOrientations->push_back(it->second.Orientation);
  }
}

KELDomain* KELBody::GetDomainOf(const KELCell* iCell, short* oOrientation) const {
  if (!iCell) return nullptr;
  for (KELDomain* domain : _Domains)
    if (domain->Contains(iCell, oOrientation)) return domain;
  for (const KELCell* face : _Cells[2])
    for (int i = 1; i <= static_cast<const KELFace*>(face)->GetNbLoops(); ++i) {
      KELDomain* loop = static_cast<const KELFace*>(face)->GetLoop(i);
      if (loop->Contains(iCell, oOrientation)) return loop;
    }
  for (const KELCell* volume : _Cells[3])
    for (int i = 1; i <= static_cast<const KELVolume*>(volume)->GetNbShells(); ++i) {
      KELDomain* shell = static_cast<const KELVolume*>(volume)->GetShell(i);
      if (shell->Contains(iCell, oOrientation)) return shell;
    }
  return nullptr;
}

void KELBody::Completed(bool iFreeze, const char*, int) {
  if (!iFreeze) return;
  _Completed = true;
  for (std::vector<KELCell*>& cells : _Cells)
    for (KELCell* cell : cells) cell->_Frozen = true;
  _IndexValid = false;
}

void KELBody::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  for (const std::vector<KELCell*>& cells : _Cells) oParts.insert(oParts.end(), cells.begin(), cells.end());
  oParts.insert(oParts.end(), _Domains.begin(), _Domains.end());
}
