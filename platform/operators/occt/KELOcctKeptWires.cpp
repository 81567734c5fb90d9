/*
 * Keeps the shapes of recently bridged wires, so that asking again for an unchanged wire can
 * return the shape already made. A call first reads the domain into a DomainRead, with its cells,
 * tags, curves, limits and points, and looks for an equal reading among the kept ones. A match
 * moves to the front; otherwise KELOcctBridge makes the shape and it is stored with its reading.
 * Nothing announces a change to a wire: it shows only as a difference in the reading, so whatever
 * the shape depends on has to be read and compared.
 */
#include "KELOcctKeptWires.h"

#include <Geom_Curve.hxx>

#include <deque>
#include <vector>

#include "KELCell.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "occt/KELOcctBridge.h"
#include "occt/KELOcctGeometryBridge.h"

namespace {
constexpr size_t KELNbKeptWires = 8;

// No tolerance: a vertex moved by the smallest amount has to give a new shape.
bool Same(const KELMathPoint& iA, const KELMathPoint& iB) {
  return iA.GetX() == iB.GetX() && iA.GetY() == iB.GetY() && iA.GetZ() == iB.GetZ();
}

struct VertexRead {
  const KELVertex* Vertex = nullptr;
  int Tag = 0;
  KELMathPoint Point;
  bool operator==(const VertexRead& iOther) const {
    return Vertex == iOther.Vertex && Tag == iOther.Tag && Same(Point, iOther.Point);
  }
};

struct EdgeRead {
  const KELEdge* Edge = nullptr;
  int Tag = 0;
  short Orientation = 0, Sense = 0;
  Handle(Geom_Curve) Curve;  // held: see the header
  double Ratio = 0.0, Shift = 0.0, Start = 0.0, End = 0.0;
  VertexRead Ends[2];
  // Curves compare by handle, not by geometry. The kept handle holds its curve alive, so a new
  // curve cannot take the same address; the plain pointers have no such hold, and the tags are
  // compared beside them.
  bool operator==(const EdgeRead& iOther) const {
    return Edge == iOther.Edge && Tag == iOther.Tag && Orientation == iOther.Orientation &&
           Sense == iOther.Sense && Curve == iOther.Curve && Ratio == iOther.Ratio && Shift == iOther.Shift &&
           Start == iOther.Start && End == iOther.End && Ends[0] == iOther.Ends[0] && Ends[1] == iOther.Ends[1];
  }
};

// All that the bridge reads of a domain of edges.
struct DomainRead {
  const KELDomain* Domain = nullptr;
  int Tag = 0;
  const KELGeoFactory* Factory = nullptr;
  double Tolerance = 0.0;
  std::vector<EdgeRead> Edges;
  bool operator==(const DomainRead& iOther) const {
    return Domain == iOther.Domain && Tag == iOther.Tag && Factory == iOther.Factory &&
           Tolerance == iOther.Tolerance && Edges == iOther.Edges;
  }
};

bool ReadVertex(const KELVertex* iVertex, VertexRead& oRead) {
  const auto* point = iVertex ? dynamic_cast<const KELPoint*>(iVertex->GetPoint()) : nullptr;
  if (!point || !point->GetMathPoint(oRead.Point)) return false;
  oRead.Vertex = iVertex;
  oRead.Tag = iVertex->GetPersistentTag();
  return true;
}

// False for a domain the kept wires do not take: not of edges, or with a
// cell the bridge would refuse or make otherwise (a degenerate edge).
bool ReadDomain(const KELDomain* iDomain, DomainRead& oRead) {
  if (!iDomain || iDomain->GetDimension() != 1 || !iDomain->GetFactory()) return false;
  oRead.Domain = iDomain;
  oRead.Tag = iDomain->GetPersistentTag();
  oRead.Factory = iDomain->GetFactory();
  oRead.Tolerance = KELOcctBridge::GetTolerance(oRead.Factory);
  oRead.Edges.resize(static_cast<size_t>(iDomain->GetNbCells()));
  for (int i = 1; i <= iDomain->GetNbCells(); ++i) {
    EdgeRead& read = oRead.Edges[static_cast<size_t>(i - 1)];
    const KELCell* cell = iDomain->GetCell(i, &read.Orientation);
    if (!cell || cell->GetDimension() != 1) return false;
    const auto* edge = static_cast<const KELEdge*>(cell);
    if (edge->IsDegenerate()) return false;
    read.Edge = edge;
    read.Tag = edge->GetPersistentTag();
    read.Sense = 1;
    const KELGeometry* curve = edge->GetCurve(&read.Sense);
    read.Ratio = 1.0;
    read.Shift = 0.0;
    if (!curve || !KELOcctGeometryBridge::Get3dCurve(curve, read.Curve, read.Ratio, read.Shift) ||
        read.Curve.IsNull())
      return false;
    read.Start = edge->GetStartParam();
    read.End = edge->GetEndParam();
    if (!ReadVertex(edge->GetStartVertex(), read.Ends[0]) || !ReadVertex(edge->GetEndVertex(), read.Ends[1]))
      return false;
  }
  return true;
}

// Shared ownership lets a caller go on using a shape after its entry has been dropped.
struct KeptWire {
  DomainRead Read;
  std::shared_ptr<const KELOcctDomainShape> Shape;
};

// Per thread, the most recent first.
struct Keeper {
  std::deque<KeptWire> Wires;
  long long Answered = 0;
};
Keeper& TheKeeper() {
  // Being thread-local, the store needs no lock, and each thread has its own wires and count.
  thread_local Keeper keeper;
  return keeper;
}

std::shared_ptr<const KELOcctDomainShape> Bridge(const KELDomain* iDomain) {
  auto made = std::make_shared<KELOcctDomainShape>();
  made->Shape = KELOcctBridge::DomainToShape(iDomain, made->Map);
  return made;
}
}  // namespace

std::shared_ptr<const KELOcctDomainShape> KELOcctKeptWires::DomainToShape(const KELDomain* iDomain) {
  DomainRead read;
  // A domain that cannot be read is bridged afresh on each call and never kept.
  if (!ReadDomain(iDomain, read)) return Bridge(iDomain);
  Keeper& keeper = TheKeeper();
  for (auto it = keeper.Wires.begin(); it != keeper.Wires.end(); ++it) {
    if (!(it->Read == read)) continue;
    // Moved out before the erase, which ends the element and invalidates the iterator.
    KeptWire found = std::move(*it);
    keeper.Wires.erase(it);
    keeper.Wires.push_front(std::move(found));
    ++keeper.Answered;
    return keeper.Wires.front().Shape;
  }
  // Made before the store is changed, so an exception from the bridge leaves it as it was.
  std::shared_ptr<const KELOcctDomainShape> made = Bridge(iDomain);
  keeper.Wires.push_front(KeptWire{std::move(read), made});
  // The last entry is the one unused for longest; a ninth wire pushes it out.
  if (keeper.Wires.size() > KELNbKeptWires) keeper.Wires.pop_back();
  return made;
}

int KELOcctKeptWires::GetNbKept() { return static_cast<int>(TheKeeper().Wires.size()); }
long long KELOcctKeptWires::GetNbAnswered() { return TheKeeper().Answered; }
// Clears the calling thread's wires only; its count of answers runs on.
void KELOcctKeptWires::Forget() { TheKeeper().Wires.clear(); }
