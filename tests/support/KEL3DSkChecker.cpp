/*
 * Walks a sketch container and records each broken invariant as a fault, going on after a fault so
 * that one run reports them together. Collecting comes first, since the later checks test pointers
 * against the set of listed objects. The link and body checks then compare the structure and, on
 * the way, count one holder for each use they find. The comparison of use counts comes last,
 * because those tallies are complete only then.
 */
#include "KEL3DSkChecker.h"

#include <set>
#include <sstream>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkToolkit.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"

namespace {
// The state of one run. Go is called once per Pass: a second call would collect again and report
// each object as listed twice. The map of outside uses is held by reference, so it must outlive
// the Pass.
class Pass {
 public:
  Pass(KEL3DSkContainer* iContainer, const std::map<const KEL3DSkObject*, int>& iOutside, bool iOpenLoops)
      : _Container(iContainer), _Outside(iOutside), _OpenLoops(iOpenLoops) {}

  std::vector<KEL3DSkFault> Go() {
    Collect();
    for (KEL3DSkCell* cell : _Cells) CheckLinks(cell);
    for (KEL3DSkBody* body : _Bodies) CheckBody(body);
    CheckUses();
    return _Faults;
  }

 private:
  void Fault(const char* iCheck, const KEL3DSkObject* iObject) { _Faults.push_back({iCheck, iObject->GetTag()}); }

  void Collect() {
    for (int i = 1; i <= _Container->GetNbBodies(); ++i)
      if (KEL3DSkBody* b = _Container->GetBody(i)) Add(b), _Bodies.push_back(b);
    for (int i = 1; i <= _Container->GetNbVolumes(); ++i)
      if (KEL3DSkCell* c = _Container->GetVolume(i)) Add(c), _Cells.push_back(c);
    for (int i = 1; i <= _Container->GetNbFaces(); ++i)
      if (KEL3DSkCell* c = _Container->GetFace(i)) Add(c), _Cells.push_back(c);
    for (int i = 1; i <= _Container->GetNbEdges(); ++i)
      if (KEL3DSkCell* c = _Container->GetEdge(i)) Add(c), _Cells.push_back(c);
    for (int i = 1; i <= _Container->GetNbVertices(); ++i)
      if (KEL3DSkCell* c = _Container->GetVertex(i)) Add(c), _Cells.push_back(c);
    // Planes, cylinders and surfaces are listed but not put among the cells: they take part in the
    // use counts, not in the link checks.
    for (int i = 1; i <= _Container->GetNbPlanes(); ++i)
      if (KEL3DSkObject* s = _Container->GetPlane(i)) Add(s);
    for (int i = 1; i <= _Container->GetNbCylinders(); ++i)
      if (KEL3DSkObject* s = _Container->GetCylinder(i)) Add(s);
    for (int i = 1; i <= _Container->GetNbSurfaces(); ++i)
      if (KEL3DSkObject* s = _Container->GetSurface(i)) Add(s);
  }
  void Add(const KEL3DSkObject* iObject) {
    // A repeated object is reported and still gets another holder below, so listing it twice
    // raises its expected use count by two.
    if (!_Listed.insert(iObject).second) Fault("listed twice", iObject);
    // The container's own use.
    _Holders[iObject] += 1;
    if (iObject->GetIntegerBuffer() != 0) Fault("traversal mark left set", iObject);
    if (iObject->GetContainerNoCheck() != _Container) Fault("foreign container", iObject);
  }

  // Checks the links both ways: down to the boundary cells, then up to the bound cells. Uses are
  // counted on the way down only, so an upward link adds no holder. An edge listed once and
  // bounding two faces is expected to have 1 + 2 = 3 uses, before any body or outside holder.
  void CheckLinks(KEL3DSkCell* iCell) {
    for (int i = 1; i <= iCell->GetNbBoundaryCells(); ++i) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      int domain = -1;
      KEL3DSkCell* boundary = iCell->GetBoundaryCell(i, &sign, &domain);
      if (!boundary) {
        Fault("null boundary cell", iCell);
        continue;
      }
      // Only the address has been compared so far. Leaving here keeps the calls below off an
      // object that the container does not list.
      if (!_Listed.count(boundary)) {
        Fault("boundary cell not listed", iCell);
        continue;
      }
      _Holders[boundary] += 1;
      if (sign < KEL3DSkNegativeSide || sign > KEL3DSkPositiveSide) Fault("sign out of range", iCell);
      // The domain starts at -1, so a call that leaves it unset is reported as well.
      if (domain < 0) Fault("negative domain", iCell);
      if (iCell->GetDimension() == KEL3DSkEdgeDimension && domain != 0) Fault("edge link outside domain 0", iCell);
      // Lower need not mean one lower: a vertex may bound a face directly, and the loop check
      // passes over it.
      if (boundary->GetDimension() >= iCell->GetDimension()) Fault("boundary cell not lower", iCell);
      // Searching only past i reports each pair once.
      for (int j = i + 1; j <= iCell->GetNbBoundaryCells(); ++j)
        if (iCell->GetBoundaryCell(j) == boundary) Fault("boundary cell twice", iCell);
      // The mirror: exactly one bound entry with the same sign and domain.
      KELListPtrKEL3DSkCell bound;
      KELRawCollint signs, domains;
      boundary->GetBoundCells(bound, &signs, &domains);
      int mirrors = 0;
      for (int k = 1; k <= bound.Size(); ++k) {
        // The signs and domains run parallel to the bound cells, so k picks the same link in all
        // three.
        if (bound[k] != iCell) continue;
        ++mirrors;
        if (signs[k] != sign || domains[k] != domain) Fault("mirror differs in sign or domain", boundary);
      }
      // Zero means that the boundary cell does not know of this link; two or more means that it
      // records this cell repeatedly.
      if (mirrors != 1) Fault("boundary link not mirrored once", iCell);
    }
    KELListPtrKEL3DSkCell bound;
    KELRawCollint signs, domains;
    iCell->GetBoundCells(bound, &signs, &domains);
    if (signs.Size() != bound.Size() || domains.Size() != bound.Size()) Fault("bound collections differ", iCell);
    for (int k = 1; k <= bound.Size(); ++k) {
      KEL3DSkCell* above = bound[k];
      if (!above || !_Listed.count(above)) {
        Fault("bound cell missing", iCell);
        continue;
      }
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      int domain = -1;
      bool found = false;
      // Finding the link is enough here. Its sign and domain are compared when the cell above has
      // its own boundary checked.
      for (int i = 1; i <= above->GetNbBoundaryCells() && !found; ++i)
        if (above->GetBoundaryCell(i, &sign, &domain) == iCell) found = true;
      if (!found) Fault("bound link not mirrored", iCell);
    }
    if (iCell->GetDimension() == KEL3DSkEdgeDimension) CheckEdgeEnds(static_cast<KEL3DSkEdge*>(iCell));
    if (iCell->GetDimension() == KEL3DSkFaceDimension) CheckFaceLoops(static_cast<KEL3DSkFace*>(iCell));
    // A null support is allowed. Each slot in use counts as one holder, so a surface shared by
    // three cells gains three.
    for (int i = 1; i <= iCell->GetNbSurfaces(); ++i) {
      KEL3DSkSurface* surface = iCell->GetSurface(i);
      if (!surface) continue;
      if (!_Listed.count(surface)) Fault("support surface not listed", iCell);
      _Holders[surface] += 1;
    }
  }

  // One vertex per sign at most; a closed edge has one vertex of sign 0.
  void CheckEdgeEnds(KEL3DSkEdge* iEdge) {
    int plus = 0, minus = 0, lying = 0;
    for (int i = 1; i <= iEdge->GetNbBoundaryCells(); ++i) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      iEdge->GetBoundaryCell(i, &sign, nullptr);
      (sign == KEL3DSkPositiveSide ? plus : sign == KEL3DSkNegativeSide ? minus : lying) += 1;
    }
    // An edge with one signed end, or with none, passes. Two ends of the same sign fail, and so
    // does a vertex of neither sign beside a signed one.
    if (plus > 1 || minus > 1 || lying > 1 || (lying == 1 && (plus || minus)))
      Fault("edge ends inconsistent", iEdge);
  }

  // Each domain of a face's signed edges closes: every vertex is left as
  // often as it is entered. With its numbering current and no modeller
  // face, the face has one loop per domain number its links use.
  void CheckFaceLoops(KEL3DSkFace* iFace) {
    // A triangle of edges A to B, B to C and C to A, all positive, leaves each vertex at 0. With
    // the last one negative, A ends at 2 and C at -2, so the loop is reported as not closed.
    std::map<int, std::map<const KEL3DSkCell*, int>> balance;  // domain -> vertex -> net
    std::set<int> domains;
    for (int i = 1; i <= iFace->GetNbBoundaryCells(); ++i) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      int domain = 0;
      KEL3DSkCell* cell = iFace->GetBoundaryCell(i, &sign, &domain);
      if (!cell) continue;
      // The domain is noted before the tests that skip a link, so a domain holding just a vertex
      // still counts as a loop.
      domains.insert(domain);
      if (sign == KEL3DSkUnknownSide || cell->GetDimension() != KEL3DSkEdgeDimension) continue;
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      // The positive vertex is the start of the edge and the negative one its end; a negative use
      // in the face swaps them.
      KEL3DSkVertex* start = edge->GetBoundaryVertex(KEL3DSkPositiveSide);
      KEL3DSkVertex* end = edge->GetBoundaryVertex(KEL3DSkNegativeSide);
      if (!start && !end) continue;  // a closed edge: its one vertex, both ways
      if (!start || !end) {
        if (!_OpenLoops) Fault("face loop with an open edge", iFace);
        continue;
      }
      balance[domain][sign == KEL3DSkPositiveSide ? start : end] += 1;
      balance[domain][sign == KEL3DSkPositiveSide ? end : start] -= 1;
    }
    // The break leaves only the inner loop, so a face gets one fault per open domain, however many
    // vertices are out of balance.
    for (const auto& [domain, vertices] : balance)
      for (const auto& [vertex, net] : vertices)
        if (net != 0 && !_OpenLoops) {
          Fault("face loop not closed", iFace);
          break;
        }
    // A face still on its modeller face counts that face's loops until it
    // is exported again; one without counts its own domain numbers.
    if (iFace->GetInternalLoopsAreUpToDate() && !iFace->GetPYLObject() &&
        static_cast<int>(domains.size()) != iFace->GetNbLoops())
      Fault("face domains differ from its loop count", iFace);
  }

  void CheckBody(KEL3DSkBody* iBody) {
    if (iBody->GetNbEdgeSides() != iBody->GetEdges().Size() || iBody->GetNbFaceSides() != iBody->GetFaces().Size())
      Fault("side words not parallel to their cells", iBody);
    // A body list index of 1 or more names the slot that holds the cell.
    auto slots = [&](const auto& iList) {
      // In slot 3 an index of 3 passes, as does 0, which claims no slot; an index of 2 is a fault.
      for (int i = 1; i <= iList.Size(); ++i)
        if (KEL3DSkCell* cell = iList[i])
          if (cell->GetBodyListIndex() >= 1 && cell->GetBodyListIndex() != i) Fault("body list index off its slot", cell);
    };
    slots(iBody->GetVertices());
    slots(iBody->GetEdges());
    slots(iBody->GetFaces());
    slots(iBody->GetVolumes());
    // The four lists are joined so that one set of seen cells finds a repeat within a list as well
    // as across lists.
    std::vector<KEL3DSkCell*> top;
    for (int i = 1; i <= iBody->GetVolumes().Size(); ++i) top.push_back(iBody->GetVolumes()[i]);
    for (int i = 1; i <= iBody->GetFaces().Size(); ++i) top.push_back(iBody->GetFaces()[i]);
    for (int i = 1; i <= iBody->GetEdges().Size(); ++i) top.push_back(iBody->GetEdges()[i]);
    for (int i = 1; i <= iBody->GetVertices().Size(); ++i) top.push_back(iBody->GetVertices()[i]);
    std::set<KEL3DSkCell*> seen;
    for (KEL3DSkCell* cell : top) {
      if (!cell) continue;
      if (!_Listed.count(cell)) {
        Fault("top-level cell not listed", iBody);
        continue;
      }
      // Each slot of a body is a use. A face listed once and held at the top of one body is
      // expected to have 2.
      _Holders[cell] += 1;
      if (!seen.insert(cell).second) Fault("top-level cell twice", cell);
      if (cell->GetNbBoundCells() != 0) Fault("top-level cell bounds a cell", cell);
      if (cell->GetCurrentBody() != iBody) Fault("top-level cell of another body", cell);
    }
  }

  // Both directions are faults: a count above the holders means a use that nobody accounts for,
  // one below means that a holder has no use of its own.
  void CheckUses() {
    for (const KEL3DSkObject* object : _Listed) {
      int expected = _Holders[object];
      auto outside = _Outside.find(object);
      if (outside != _Outside.end()) expected += outside->second;
      if (object->GetUseCount() != expected) Fault("use count differs from holders", object);
    }
  }

  KEL3DSkContainer* _Container;
  const std::map<const KEL3DSkObject*, int>& _Outside;
  bool _OpenLoops;
  std::vector<KEL3DSkBody*> _Bodies;
  std::vector<KEL3DSkCell*> _Cells;
  // Ordered by address, so the order of the use count faults can change from run to run.
  std::set<const KEL3DSkObject*> _Listed;
  std::map<const KEL3DSkObject*, int> _Holders;
  std::vector<KEL3DSkFault> _Faults;
};
}  // namespace

std::vector<KEL3DSkFault> KEL3DSkChecker::Run(KEL3DSkContainer* iContainer) const {
  // A null container gives a fault rather than an empty list, so a test that expects no faults
  // fails on it. The tag is 0, as there is no object to name.
  if (!iContainer) return {{"no container", 0}};
  return Pass(iContainer, _OutsideUses, _OpenLoops).Go();
}

std::string KEL3DSkChecker::Describe(const std::vector<KEL3DSkFault>& iFaults) {
  std::ostringstream out;
  for (const KEL3DSkFault& fault : iFaults) out << fault.Check << " (tag " << fault.Tag << ")\n";
  return out.str();
}

std::string KEL3DSkCheck(KEL3DSkContainer* iContainer, std::map<const KEL3DSkObject*, int> iOutsideUses,
                         bool iOpenLoops) {
  return KEL3DSkChecker::Describe(KEL3DSkChecker(std::move(iOutsideUses), iOpenLoops).Run(iContainer));
}

std::array<int, 3> KEL3DSkCellCounts(KEL3DSkBody* iBody) {
  std::array<int, 3> n{};
  // The index is cast to the dimension, so the counts come in order of dimension: a plain box
  // gives 8, 12 and 6. The list is made anew each turn, so no cells carry over.
  for (int d = 0; d < 3; ++d) {
    KELListPtrKEL3DSkCell cells;
    KEL3DSkToolkit::GetAllCells(iBody, static_cast<KEL3DSkCellDimension>(d), cells);
    n[d] = cells.Size();
  }
  return n;
}
