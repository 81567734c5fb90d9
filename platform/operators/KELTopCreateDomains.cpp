#include "KELTopCreateDomains.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>

#include <algorithm>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "occt/KELOcctBridge.h"

namespace {
// The descriptors the modeller gives the domains it makes.
constexpr short KELDomainDescriptor = 3;

int Root(std::vector<int>& ioParent, int iCell) {
  while (ioParent[static_cast<size_t>(iCell)] != iCell)
    iCell = ioParent[static_cast<size_t>(iCell)] = ioParent[static_cast<size_t>(ioParent[static_cast<size_t>(iCell)])];
  return iCell;
}

// The oriented uses of a face's edges: each edge of its boundary loops with
// its side there (poles and apexes left out).
std::vector<std::pair<const KELCell*, short>> EdgeUses(const KELCell* iFace) {
  std::vector<std::pair<const KELCell*, short>> uses;
  const auto* face = static_cast<const KELFace*>(iFace);
  for (int l = 1; l <= face->GetNbLoops(); ++l) {
    short kind = 0;
    const KELDomain* loop = face->GetLoop(l, &kind);
    if (!loop || kind == KELLoopLying) continue;
    for (int e = 1; e <= loop->GetNbCells(); ++e) {
      short side = 0;
      const KELCell* edge = loop->GetCell(e, &side);
      if (edge && !static_cast<const KELEdge*>(edge)->IsDegenerate()) uses.emplace_back(edge, side);
    }
  }
  return uses;
}

// The volume that faces taken with orientations enclose, signed by the side
// they point to; 0 when their shapes cannot be made or measured.
double SignedVolume(const std::vector<const KELCell*>& iFaces, const std::vector<short>& iOrientations) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  double volume = 0.0;
  KELTry {
    for (size_t i = 0; i < iFaces.size(); ++i) {
      KELOcctCellMap map;
      const TopoDS_Shape face = KELOcctBridge::CellToShape(iFaces[i], map);
      builder.Add(compound, iOrientations[i] < 0 ? face.Reversed() : face);
    }
    GProp_GProps properties;
    BRepGProp::VolumeProperties(compound, properties);
    volume = properties.Mass();
  }
  KELCatch(KELError, error) {
    Flush(error);
    volume = 0.0;
  }
  KELEndTry
  return volume;
}
}  // namespace

void KELTopCreateDomains::OrientShells(const std::vector<int>& iGroup, std::vector<short>& ioOrientations) const {
  // A sheet given one orientation for all is made to agree across every
  // edge two of its faces share: each face met takes the side that runs
  // the common edge against its neighbour.
  std::vector<std::vector<std::pair<const KELCell*, short>>> uses;
  std::vector<std::pair<const KELCell*, size_t>> holders;  // edge -> face of the group
  for (size_t k = 0; k < iGroup.size(); ++k) {
    uses.push_back(EdgeUses(_Cells[iGroup[k] + 1]));
    for (const auto& use : uses.back()) holders.emplace_back(use.first, k);
  }
  std::sort(holders.begin(), holders.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? std::less<const KELCell*>()(a.first, b.first) : a.second < b.second;
  });
  auto facesOf = [&](const KELCell* iEdge) {
    auto low = std::lower_bound(holders.begin(), holders.end(), std::make_pair(iEdge, size_t(0)),
                                [](const auto& a, const auto& b) {
                                  return a.first != b.first ? std::less<const KELCell*>()(a.first, b.first)
                                                            : a.second < b.second;
                                });
    std::vector<size_t> faces;
    for (auto it = low; it != holders.end() && it->first == iEdge; ++it) faces.push_back(it->second);
    return faces;
  };
  bool closed = true;
  for (size_t i = 0; i < holders.size(); ++i) {
    const size_t n = facesOf(holders[i].first).size();
    closed = closed && n == 2;
  }
  std::vector<bool> done(iGroup.size(), false);
  for (size_t start = 0; start < iGroup.size(); ++start) {
    if (done[start]) continue;
    done[start] = true;
    std::vector<size_t> queue{start};
    for (size_t q = 0; q < queue.size(); ++q) {
      const size_t k = queue[q];
      for (const auto& [edge, side] : uses[k]) {
        const std::vector<size_t> faces = facesOf(edge);
        // An edge of three faces or more has no sheet to follow, and a seam
        // (twice in one face) nothing to agree with.
        if (faces.size() != 2 || faces[0] == faces[1]) continue;
        const size_t other = faces[0] == k ? faces[1] : faces[0];
        if (done[other]) continue;
        short otherSide = 0;
        for (const auto& use : uses[other])
          if (use.first == edge) otherSide = use.second;
        if (otherSide == 0) continue;
        ioOrientations[other] = static_cast<short>(-ioOrientations[k] * side * otherSide);
        done[other] = true;
        queue.push_back(other);
      }
    }
  }
  // A closed sheet points out of what it encloses.
  if (!closed) return;
  std::vector<const KELCell*> faces;
  for (int cell : iGroup) faces.push_back(_Cells[cell + 1]);
  if (SignedVolume(faces, ioOrientations) < 0.0)
    for (short& orientation : ioOrientations) orientation = static_cast<short>(-orientation);
}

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
  // One orientation per cell: the given ones, or for a sheet given one for
  // all, the one that makes it agree with itself.
  std::vector<short> orientations(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    orientations[static_cast<size_t>(i)] = static_cast<short>(
        _Orientations.Size() == 0 ? 1 : _Orientations[_Orientations.Size() == 1 ? 1 : i + 1]);
  if (dimension == 2 && _Orientations.Size() <= 1) {
    std::vector<std::vector<int>> groups(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) groups[static_cast<size_t>(Root(parent, i))].push_back(i);
    for (const std::vector<int>& group : groups) {
      if (group.empty()) continue;
      std::vector<short> within(group.size(), orientations[static_cast<size_t>(group[0])]);
      OrientShells(group, within);
      for (size_t k = 0; k < group.size(); ++k) orientations[static_cast<size_t>(group[k])] = within[k];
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
    domain->AddCell(_Cells[i + 1], orientations[static_cast<size_t>(i)]);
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
