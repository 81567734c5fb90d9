/*
 * Examines a body's topology and gathers a record for each breach instead of stopping at the
 * first. Run drops earlier faults, refuses a null body and then calls the checks in turn; it
 * succeeds when the list stays empty. Checks of single cells take their cells from CellsToCheck,
 * which a scope can narrow, while the two that walk the body's domains ignore the scope. Both
 * shell checks read the same tally of how often, and which way, each edge is used.
 */
#include "KELTopologyCheck.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELTopologicalBasic.h"
#include "KELVolume.h"

void KELTopologyCheck::Fault(const char* iCheck, std::vector<const KELCell*> iCells, std::string iText) {
  _Faults.push_back({iCheck, std::move(iCells), std::move(iText)});
}

void KELTopologyCheck::SetScope(const std::vector<KELCell*>& iCells) {
  // An empty list still sets a scope, and the single-cell checks then look at nothing.
  _Scoped = true;
  for (std::vector<KELCell*>& cells : _Scope) cells.clear();
  // The range test also guards the index into _Scope, which has four entries, for dimensions 0 to
  // 3.
  for (KELCell* cell : iCells)
    if (cell && cell->GetDimension() >= 0 && cell->GetDimension() <= 3) _Scope[cell->GetDimension()].push_back(cell);
}

void KELTopologyCheck::CellsToCheck(int iDimension, std::vector<KELCell*>& oCells) const {
  if (_Scoped)
    oCells.insert(oCells.end(), _Scope[iDimension].begin(), _Scope[iDimension].end());
  else
    _Body->GetAllCells(iDimension, oCells);
}

bool KELTopologyCheck::Run() {
  // Only Run clears the list and tests the body; a check called directly adds to the faults
  // already there.
  _Faults.clear();
  if (!_Body) {
    Fault("Body", {}, "no body");
    return false;
  }
  CheckEdgeEnds();
  CheckLoopsClosed();
  CheckShellsClosed();
  CheckShellsOriented();
  CheckDomainsInBody();
  return _Faults.empty();
}

void KELTopologyCheck::CheckEdgeEnds() {
  std::vector<KELCell*> edges;
  CellsToCheck(1, edges);
  for (const KELCell* cell : edges) {
    const KELEdge* edge = static_cast<const KELEdge*>(cell);
    if (!edge->GetStartVertex() || !edge->GetEndVertex()) Fault("EdgeEnds", {edge}, "edge without both end vertices");
  }
}

void KELTopologyCheck::CheckLoopsClosed() {
  std::vector<KELCell*> faces;
  CellsToCheck(2, faces);
  for (const KELCell* cell : faces) {
    const KELFace* face = static_cast<const KELFace*>(cell);
    for (int i = 1; i <= face->GetNbLoops(); ++i) {
      short kind = 0;
      KELDomain* loop = face->GetLoop(i, &kind);
      // A lying loop is not a boundary, so it need not close.
      if (kind == KELLoopLying) continue;
      // Done also refuses an empty loop or a domain of another dimension, so those are reported as
      // open loops too.
      if (!TopologicalBasic::Done(loop)) Fault("LoopsClosed", {face}, "open loop");
    }
  }
}

namespace {
// Net use of each edge by the faces of a shell: +1 / -1 per oriented use
// (the face's orientation in the shell times the edge's side in its loop),
// in the order of the edges' addresses.
using KELEdgeUses = std::vector<std::pair<const KELCell*, std::pair<int, int>>>;  // edge -> (count, net)
KELEdgeUses EdgeUsesOf(const KELDomain* iShell) {
  std::vector<std::pair<const KELCell*, int>> each;
  for (int f = 1; f <= iShell->GetNbCells(); ++f) {
    short faceSide = 0;
    const KELCell* cell = iShell->GetCell(f, &faceSide);
    if (!cell || cell->GetDimension() != 2) continue;
    const KELFace* face = static_cast<const KELFace*>(cell);
    for (int l = 1; l <= face->GetNbLoops(); ++l) {
      short kind = 0;
      const KELDomain* loop = face->GetLoop(l, &kind);
      if (kind == KELLoopLying) continue;
      for (int e = 1; e <= loop->GetNbCells(); ++e) {
        short edgeSide = 0;
        const KELCell* edge = loop->GetCell(e, &edgeSide);
        // A pole or an apex bounds one face once.
        if (static_cast<const KELEdge*>(edge)->IsDegenerate()) continue;
        // The product is the direction in which the shell runs the edge: face side -1 and edge
        // side 1 give -1, and a neighbour with 1 and 1 gives +1, so the two cancel.
        each.emplace_back(edge, faceSide * edgeSide);
      }
    }
  }
  // Sorting brings the uses of one edge together, so the single pass below can merge them.
  // std::less orders unrelated pointers reliably, which a plain < does not promise.
  std::sort(each.begin(), each.end(),
            [](const auto& a, const auto& b) { return std::less<const KELCell*>()(a.first, b.first); });
  KELEdgeUses uses;
  for (const auto& [edge, use] : each) {
    // A change of edge starts a new entry. Uses of +1 and -1 end as count 2, net 0; two uses of +1
    // end as count 2, net 2.
    if (uses.empty() || uses.back().first != edge) uses.push_back({edge, {0, 0}});
    ++uses.back().second.first;
    uses.back().second.second += use;
  }
  return uses;
}
}  // namespace

void KELTopologyCheck::CheckShellsClosed() {
  std::vector<KELCell*> volumes;
  CellsToCheck(3, volumes);
  for (const KELCell* cell : volumes) {
    const KELVolume* volume = static_cast<const KELVolume*>(cell);
    // Each shell is tallied on its own, so uses of an edge in two shells are not added up. A
    // border edge, with count 1, is a fault here.
    for (int s = 1; s <= volume->GetNbShells(); ++s) {
      // A closed shell uses each edge once each way.
      for (const auto& [edge, use] : EdgeUsesOf(volume->GetShell(s)))
        if (use.first != 2 || use.second != 0)
          Fault("ShellsClosed", {volume, edge}, "edge not used once each way in a shell");
    }
  }
}

// Open sheets pass this check, since an edge with one use is left alone; only a pair with net 2 or
// -2 is a fault.
void KELTopologyCheck::CheckShellsOriented() {
  for (int d = 1; d <= _Body->GetNbDomains(); ++d) {
    const KELDomain* shell = _Body->GetDomain(d);
    if (shell->GetDimension() != 2) continue;
    // An edge of three faces or more has no sheet to agree on.
    for (const auto& [edge, use] : EdgeUsesOf(shell))
      if (use.first == 2 && use.second != 0)
        Fault("ShellsOriented", {edge}, "two faces of a shell run their common edge the same way");
  }
}

void KELTopologyCheck::CheckDomainsInBody() {
  for (int d = 1; d <= _Body->GetNbDomains(); ++d) {
    const KELDomain* domain = _Body->GetDomain(d);
    for (int i = 1; i <= domain->GetNbCells(); ++i)
      if (!_Body->ContainsCell(domain->GetCell(i))) Fault("DomainsInBody", {domain->GetCell(i)}, "domain cell outside the body");
  }
}
