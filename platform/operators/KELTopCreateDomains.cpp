#include "KELTopCreateDomains.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELPYLnull.h"
#include "KELTopData.h"

namespace {
// The descriptors the modeller gives the domains it makes.
constexpr short KELDomainDescriptor = 3;

int Root(std::vector<int>& ioParent, int iCell) {
  while (ioParent[static_cast<size_t>(iCell)] != iCell)
    iCell = ioParent[static_cast<size_t>(iCell)] = ioParent[static_cast<size_t>(ioParent[static_cast<size_t>(iCell)])];
  return iCell;
}
}  // namespace

KELTopCreateDomains::KELTopCreateDomains(KELBody* iBody, KELListPtrKELCell& iCells, KELRawCollint& iOrientations,
                                         KELListPtrKELDomain& oDomains, KELTopData* iTopData)
    : KELGeometricOperator(iBody->GetFactory(), iTopData->GetSoftwareConfiguration()),
      _Body(iBody),
      _Cells(iCells),
      _Orientations(iOrientations),
      _Domains(oDomains) {}

int KELTopCreateDomains::RunOperator() {
  const int count = _Cells.Size();
  if (count == 0) return 0;
  const int dimension = _Cells[1] ? _Cells[1]->GetDimension() : -1;
  for (int i = 1; i <= count; ++i)
    if (!_Cells[i] || _Cells[i]->GetDimension() != dimension || _Cells[i]->GetFactory() != _Body->GetFactory())
      ThrowInconsistent("the cells are not of one dimension of the body's factory");
  if (_Orientations.Size() > 1 && _Orientations.Size() != count)
    ThrowInconsistent("one orientation per cell, one for all, or none");
  // Cells sharing a boundary cell of the dimension below are connected.
  std::vector<int> parent(static_cast<size_t>(count));
  std::iota(parent.begin(), parent.end(), 0);
  if (dimension > 0) {
    // Each boundary cell with the cells it bounds, sorted by boundary cell:
    // the first of a run is joined by the others.
    std::vector<std::pair<const KELCell*, int>> held;
    std::vector<KELCell*> boundary;
    for (int i = 0; i < count; ++i) {
      boundary.clear();
      _Cells[i + 1]->GetBoundaryCells(dimension - 1, boundary);
      for (const KELCell* cell : boundary) held.emplace_back(cell, i);
    }
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? std::less<const KELCell*>()(a.first, b.first) : a.second < b.second;
    });
    for (size_t k = 1, first = 0; k < held.size(); ++k) {
      if (held[k].first != held[first].first) {
        first = k;
        continue;
      }
      parent[static_cast<size_t>(Root(parent, held[k].second))] = Root(parent, held[first].second);
    }
  }
  // One domain per group, in the order of the groups' first cells.
  std::vector<KELDomain*> domains(static_cast<size_t>(count), nullptr);
  std::vector<KELDomain*> made;
  for (int i = 0; i < count; ++i) {
    const int root = Root(parent, i);
    KELDomain*& domain = domains[static_cast<size_t>(root)];
    if (!domain) {
      domain = dimension == 2 ? _Body->CreateShell()
                              : _Body->CreateDomain(static_cast<short>(dimension), KELDomainDescriptor,
                                                    KELDomainDescriptor);
      if (!domain) ThrowInconsistent("the body made no domain");
      made.push_back(domain);
    }
    const int orientation = _Orientations.Size() == 0 ? 1 : _Orientations[_Orientations.Size() == 1 ? 1 : i + 1];
    domain->AddCell(_Cells[i + 1], static_cast<short>(orientation));
  }
  for (KELDomain* domain : made) {
    _Body->AddDomain(domain, 3);
    _Domains.Append(domain);
  }
  return 0;
}

KELTopCreateDomains* KELCreateTopCreateDomains(KELBody* iBody, KELListPtrKELCell& iCells,
                                               KELRawCollint& iOrientations, KELListPtrKELDomain& oDomains,
                                               KELTopData* iTopData) {
  if (!iBody || !iTopData) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELTopCreateDomains(iBody, iCells, iOrientations, oDomains, iTopData);
}
