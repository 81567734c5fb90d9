/*
 * Decides whether two geometric containers or two product structures hold the same model,
 * answering 1 or 0. A structure is walked from its root through the placed instances down to each
 * data container; the systems found there are paired by tag and compared by kind. Bodies end in a
 * cell-by-cell matching of their modeller bodies, by position and geometry or, in structural mode,
 * by shape alone. The first difference ends the walk, and a missing object is reported through
 * KELPYLNULL and answered with 0.
 */
#include "KELZEBGeoCompare.h"

#include <algorithm>
#include <new>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELPYLnull.h"
#include "KELZEBGeoMesh.h"
#include "KELPoint.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"

namespace {
// Cell dimensions of a modeller body: vertex, edge, face, volume.
constexpr int KELCellDimensions = 4;

// What places a cell: the points of the vertices it holds (a vertex holds
// itself), gathered upwards from each vertex through the body's bound index;
// the kind of its geometry and a point of it (an edge's curve at the middle
// of its parameters, a face's surface at its reference parameter), so that
// cells on the same vertices but on other geometry differ.
struct KELCellPlace {
  KELCell* _Cell = nullptr;
  std::vector<KELMathPoint> _Points;
  unsigned int _Kind = 0;
  std::vector<KELMathPoint> _Samples;
};

// A cell without geometry keeps kind 0 and no sample, so it can only match another such cell on
// the same points. An edge with parameters 2 and 6 is sampled at 4. A vertex needs no sample
// because its point is already among its points.
void KELDescribeGeometry(KELCellPlace& ioPlace) {
  if (auto* edge = dynamic_cast<KELEdge*>(ioPlace._Cell)) {
    KELGeometry* curve = edge->GetCurve();
    if (!curve) return;
    ioPlace._Kind = curve->GetTypeCode();
    if (auto* c = dynamic_cast<KELCurve*>(curve))
      ioPlace._Samples.push_back(c->EvalPoint(0.5 * (edge->GetStartParam() + edge->GetEndParam())));
  } else if (auto* face = dynamic_cast<KELFace*>(ioPlace._Cell)) {
    KELGeometry* surface = face->GetSurface();
    if (!surface) return;
    ioPlace._Kind = surface->GetTypeCode();
    KELSurParam param;
    if (auto* s = dynamic_cast<KELSurface*>(surface); s && face->GetReferenceParam(param))
      ioPlace._Samples.push_back(s->EvalPoint(param.GetU(), param.GetV()));
  } else if (auto* vertex = dynamic_cast<KELVertex*>(ioPlace._Cell)) {
    if (KELGeometry* point = vertex->GetPoint()) ioPlace._Kind = point->GetTypeCode();
  }
}

// False when the cell is no vertex or its geometry gives no plain point; such a vertex then adds
// no point to the cells above it.
bool KELVertexPoint(KELCell* iCell, KELMathPoint& oPoint) {
  KELVertex* vertex = dynamic_cast<KELVertex*>(iCell);
  KELPoint* point = vertex ? dynamic_cast<KELPoint*>(vertex->GetPoint()) : nullptr;
  return point && point->GetMathPoint(oPoint);
}

std::vector<std::vector<KELCellPlace>> KELPlaces(KELBody* iBody) {
  std::vector<std::vector<KELCellPlace>> places(KELCellDimensions);
  std::vector<std::vector<KELCell*>> cells(KELCellDimensions);
  for (int d = 0; d < KELCellDimensions; ++d) {
    iBody->GetAllCells(d, cells[d]);
    for (KELCell* cell : cells[d]) {
      places[d].push_back(KELCellPlace{cell, {}, 0, {}});
      KELDescribeGeometry(places[d].back());
    }
  }
  // The pointer returned leads into the vectors, which is valid because no cell is added after the
  // loop above. Null means a cell that is not among those listed for the body.
  auto find = [&](KELCell* iCell) -> KELCellPlace* {
    for (auto& dimension : places)
      for (KELCellPlace& place : dimension)
        if (place._Cell == iCell) return &place;
    return nullptr;
  };
  for (KELCellPlace& vertex : places[0]) {
    KELMathPoint point;
    if (!KELVertexPoint(vertex._Cell, point)) continue;
    // Every cell above the vertex, each once.
    std::vector<KELCell*> reached{vertex._Cell};
    // The list grows while it is read, climbing from vertex to edges, faces and volumes. Listing
    // each cell once matters: a triangular face is reached from each corner through two edges, yet
    // must receive three points and not six.
    for (size_t i = 0; i < reached.size(); ++i) {
      std::vector<KELCell*> above;
      iBody->GetBoundCells(reached[i], above);
      for (KELCell* cell : above)
        if (std::find(reached.begin(), reached.end(), cell) == reached.end()) reached.push_back(cell);
    }
    for (KELCell* cell : reached)
      if (KELCellPlace* place = find(cell)) place->_Points.push_back(point);
  }
  return places;
}

// Every point of one list matches a distinct point of the other.
bool KELSamePoints(const std::vector<KELMathPoint>& iFirst, const std::vector<KELMathPoint>& iSecond,
                   double iTolerance) {
  // Each point takes the first free point within the tolerance, and marking it used makes repeats
  // count: A, A does not match A, B. Two empty lists match, which lets cells without samples pass.
  if (iFirst.size() != iSecond.size()) return false;
  std::vector<bool> used(iSecond.size(), false);
  for (const KELMathPoint& point : iFirst) {
    bool found = false;
    for (size_t j = 0; j < iSecond.size() && !found; ++j)
      if (!used[j] && point.DistanceTo(iSecond[j]) <= iTolerance) found = used[j] = true;
    if (!found) return false;
  }
  return true;
}

// What a cell is without its place: its kind, how many vertices it holds
// and how many cells of each dimension it bounds.
struct KELCellShape {
  unsigned int _Kind = 0;
  // Counts the points gathered for the cell, so a vertex whose point cannot be read is left out.
  size_t _Vertices = 0;
  std::vector<size_t> _Above = std::vector<size_t>(KELCellDimensions, 0);
  bool operator==(const KELCellShape& iOther) const {
    return _Kind == iOther._Kind && _Vertices == iOther._Vertices && _Above == iOther._Above;
  }
};

std::vector<std::vector<KELCellShape>> KELShapes(KELBody* iBody) {
  const auto places = KELPlaces(iBody);
  std::vector<std::vector<KELCellShape>> shapes(KELCellDimensions);
  for (int d = 0; d < KELCellDimensions; ++d)
    for (const KELCellPlace& place : places[d]) {
      KELCellShape shape;
      shape._Kind = place._Kind;
      shape._Vertices = place._Points.size();
      std::vector<KELCell*> above;
      // Counts only the cells this one call returns, without climbing further. For an edge between
      // two faces, if the call returns just those faces, the counts are 0, 0, 2, 0.
      iBody->GetBoundCells(place._Cell, above);
      for (KELCell* cell : above)
        if (cell && cell->GetDimension() >= 0 && cell->GetDimension() < KELCellDimensions)
          ++shape._Above[static_cast<size_t>(cell->GetDimension())];
      shapes[d].push_back(shape);
    }
  return shapes;
}

// The structural mapping: 0 when every cell of the first body has a cell of
// the same shape of its own in the second.
int KELMapBodyShapes(KELBody* iFirst, KELBody* iSecond) {
  const auto first = KELShapes(iFirst);
  const auto second = KELShapes(iSecond);
  for (int d = 0; d < KELCellDimensions; ++d) {
    // The result is the failing dimension plus one: 1 for vertices, 2 for edges, 3 for faces, 4
    // for volumes. Bodies with equal vertex counts but 12 and 11 edges give 2. Since the sizes are
    // equal, giving each first cell a partner of its own also uses up the second body, so no
    // reverse search is needed.
    if (first[d].size() != second[d].size()) return d + 1;
    std::vector<bool> used(second[d].size(), false);
    for (const KELCellShape& shape : first[d]) {
      bool found = false;
      // Shapes are compared exactly, so any free equal shape serves as well as another and the
      // first one found can be taken.
      for (size_t j = 0; j < second[d].size() && !found; ++j)
        if (!used[j] && shape == second[d][j]) found = used[j] = true;
      if (!found) return d + 1;
    }
  }
  return 0;
}

// The mapping of the first body's cells onto the second's, dimension by
// dimension: 0 when every cell has its own image at the tolerance.
int KELMapBodies(KELBody* iFirst, KELBody* iSecond, double iTolerance) {
  const auto first = KELPlaces(iFirst);
  const auto second = KELPlaces(iSecond);
  for (int d = 0; d < KELCellDimensions; ++d) {
    if (first[d].size() != second[d].size()) return d + 1;
    std::vector<bool> used(second[d].size(), false);
    for (const KELCellPlace& place : first[d]) {
      bool found = false;
      // The kind is tested first, then the few samples, then the points, so most of the distance
      // work is avoided for cells that cannot match. The image must agree in all three.
      for (size_t j = 0; j < second[d].size() && !found; ++j)
        if (!used[j] && place._Kind == second[d][j]._Kind &&
            KELSamePoints(place._Samples, second[d][j]._Samples, iTolerance) &&
            KELSamePoints(place._Points, second[d][j]._Points, iTolerance))
          found = used[j] = true;
      if (!found) return d + 1;
    }
  }
  return 0;
}
// A container's systems by position, null positions skipped.
KELListPtrKELZEBSystem KELSystemsOf(const KELZEBContainer* iContainer) {
  KELListPtrKELZEBSystem systems;
  // The resulting list can be shorter than the container's own count, so the list comparison
  // checks the sizes again.
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i)
    if (KELZEBSystem* system = iContainer->GetSystem(i)) systems.Append(system);
  return systems;
}
}  // namespace

// The containers are stored unchecked: a null one is reported by Run, not here. The result is null
// only when memory runs out.
KELZEBGeoCompare* KELZEBGeoCompare::Create(KELZEBGeoContainer* iFirst, KELZEBGeoContainer* iSecond) {
  KELZEBGeoCompare* compare = new (std::nothrow) KELZEBGeoCompare();
  if (compare) {
    compare->_FirstGeoContainer = iFirst;
    compare->_SecondGeoContainer = iSecond;
  }
  return compare;
}

KELZEBGeoCompare* KELZEBGeoCompare::Create(KELZEBPSContainer* iFirst, KELZEBPSContainer* iSecond) {
  KELZEBGeoCompare* compare = new (std::nothrow) KELZEBGeoCompare();
  if (compare) {
    compare->_FirstPSContainer = iFirst;
    compare->_SecondPSContainer = iSecond;
  }
  return compare;
}

KELZEBGeoCompare::~KELZEBGeoCompare() {
  // The containers are only forgotten, not released: the operator holds no reference on them, so
  // they must outlive its runs.
  _FirstGeoContainer = _SecondGeoContainer = nullptr;
  _FirstPSContainer = _SecondPSContainer = nullptr;
}

unsigned char KELZEBGeoCompare::Run() {
  // Both geometric containers are needed for this branch. An operator created with one of them
  // null falls through to the structure comparison, which finds no structures, reports the null
  // and answers 0.
  if (_FirstGeoContainer && _SecondGeoContainer) return RunZEBGeoContainerComparison();
  return RunPSContainerComparison();
}

unsigned char KELZEBGeoCompare::RunZEBGeoContainerComparison() {
  return CompareGeoContainers(_FirstGeoContainer, _SecondGeoContainer);
}

unsigned char KELZEBGeoCompare::RunPSContainerComparison() {
  if (!_FirstPSContainer || !_SecondPSContainer) {
    KELPYLNULL();
    return 0;
  }
  if (_FirstPSContainer == _SecondPSContainer) return 1;
  return CompareReferences(_FirstPSContainer->GetRootReference(), _SecondPSContainer->GetRootReference());
}

unsigned char KELZEBGeoCompare::CompareGeoContainers(KELZEBGeoContainer* iFirst, KELZEBGeoContainer* iSecond) {
  if (!iFirst || !iSecond) {
    KELPYLNULL();
    return 0;
  }
  if (iFirst == iSecond) return 1;
  if (iFirst->GetNbSystems() != iSecond->GetNbSystems()) return 0;
  return CompareSystemLists(KELSystemsOf(iFirst), KELSystemsOf(iSecond));
}

// Pairs all the systems before comparing any, so that a missing tag ends the work before costly
// body matching. The search starts at i because earlier positions are already taken. With tags 7,
// 3, 9 against 9, 7, 3, the first swap gives 7, 9, 3 and the second 7, 3, 9. The swaps act on a
// local copy, leaving the caller's list in its order.
unsigned char KELZEBGeoCompare::CompareSystemLists(const KELListPtrKELZEBSystem& iFirst,
                                                   const KELListPtrKELZEBSystem& iSecond) {
  if (iFirst.Size() != iSecond.Size()) return 0;
  KELListPtrKELZEBSystem second(iSecond);
  // Pairing by tag: the matching system of the second list moves to i.
  for (int i = 1; i <= iFirst.Size(); ++i) {
    if (!iFirst[i]) {
      KELPYLNULL();
      return 0;
    }
    int found = 0;
    for (int j = i; j <= second.Size() && !found; ++j) {
      if (!second[j]) {
        KELPYLNULL();
        return 0;
      }
      if (second[j]->GetTag() == iFirst[i]->GetTag()) found = j;
    }
    if (!found) return 0;
    if (found != i) second.Swap(i, found);
  }
  for (int i = 1; i <= iFirst.Size(); ++i) {
    KELZEBSystem* mine = iFirst[i];
    KELZEBSystem* theirs = second[i];
    // Stays 0 for a pair of different kinds, and for a kind that no branch below handles, so such
    // a pair makes the lists differ.
    unsigned char same = 0;
    if (mine->IsA(ZEBComponentType) && theirs->IsA(ZEBComponentType))
      same = CompareComponents(static_cast<KELZEBComponent*>(mine), static_cast<KELZEBComponent*>(theirs));
    else if (mine->IsA(ZEBBodyType) && theirs->IsA(ZEBBodyType))
      same = CompareBodies(static_cast<KELZEBBody*>(mine), static_cast<KELZEBBody*>(theirs));
    else if (mine->IsA(ZEBGeoMeshType) && theirs->IsA(ZEBGeoMeshType))
      same = CompareSystems(mine, theirs) && static_cast<KELZEBGeoMesh*>(mine)->GetPath().ConvertToChar() ==
                                                  static_cast<KELZEBGeoMesh*>(theirs)->GetPath().ConvertToChar();
    if (!same) return 0;
  }
  return 1;
}

unsigned char KELZEBGeoCompare::CompareComponents(KELZEBComponent* iFirst, KELZEBComponent* iSecond) {
  if (!iFirst || !iSecond) {
    KELPYLNULL();
    return 0;
  }
  if (iFirst == iSecond) return 1;
  // Relations are compared by number only. Systems are compared in full, and components nested in
  // them come back here through the list comparison.
  if (iFirst->GetNbSystems() != iSecond->GetNbSystems() || iFirst->GetNbRelations() != iSecond->GetNbRelations())
    return 0;
  KELListPtrKELZEBSystem first;
  KELListPtrKELZEBSystem second;
  // Null systems are kept here, unlike in the container lists, so that the list comparison reports
  // them.
  for (int i = 1; i <= iFirst->GetNbSystems(); ++i) first.Append(iFirst->GetSystem(i));
  for (int i = 1; i <= iSecond->GetNbSystems(); ++i) second.Append(iSecond->GetSystem(i));
  return CompareSystemLists(first, second);
}

// Calls itself through CompareInstances, one structure level at a time, and ends at references
// with no placed instance. It relies on no reference being placed below itself. A reference placed
// twice is compared twice.
unsigned char KELZEBGeoCompare::CompareReferences(KELZEBReference* iFirst, KELZEBReference* iSecond) {
  if (!iFirst || !iSecond) {
    KELPYLNULL();
    return 0;
  }
  // The instances placed in each reference, then the data containers.
  std::vector<KELZEBInstance*> placedFirst, placedSecond;
  if (KELZEBPSContainer* ps = iFirst->GetPSContainer()) ps->GetInstances(iFirst, true, placedFirst);
  if (KELZEBPSContainer* ps = iSecond->GetPSContainer()) ps->GetInstances(iSecond, true, placedSecond);
  if (!CompareInstances(placedFirst, placedSecond)) return 0;
  KELZEBContainer* first = iFirst->GetDataContainer();
  KELZEBContainer* second = iSecond->GetDataContainer();
  // Two references without a model are alike.
  if (!first && !second) return 1;
  if (!first || !second) {
    KELPYLNULL();
    return 0;
  }
  // Two references may share one data container, which then needs no comparison.
  if (first == second) return 1;
  if (first->GetNbSystems() != second->GetNbSystems()) return 0;
  return CompareSystemLists(KELSystemsOf(first), KELSystemsOf(second));
}

unsigned char KELZEBGeoCompare::CompareInstances(const std::vector<KELZEBInstance*>& iFirst,
                                                 const std::vector<KELZEBInstance*>& iSecond) {
  // Two empty lists are alike and different sizes are not. Past this line both lists have the same
  // length, so one index serves both. Instances are paired by position, not by tag as systems are,
  // and only the references they lead to are compared.
  if (iFirst.size() != iSecond.size() || iFirst.empty()) return iFirst.size() == iSecond.size();
  for (size_t i = 0; i < iFirst.size(); ++i) {
    if (!iFirst[i] || !iSecond[i]) {
      KELPYLNULL();
      return 0;
    }
    if (!CompareReferences(iFirst[i]->GetZEBReference(), iSecond[i]->GetZEBReference())) return 0;
  }
  return 1;
}

unsigned char KELZEBGeoCompare::CompareSystems(KELZEBSystem* iFirst, KELZEBSystem* iSecond) {
  if (!iFirst || !iSecond) {
    KELPYLNULL();
    return 0;
  }
  if (iFirst == iSecond) return 1;
  // A quick test on counts only: equal numbers of atoms and ports are necessary for bodies and
  // meshes, which then compare more.
  return iFirst->GetNbAtoms() == iSecond->GetNbAtoms() && iFirst->GetNbPorts() == iSecond->GetNbPorts();
}

unsigned char KELZEBGeoCompare::CompareBodies(KELZEBBody* iFirst, KELZEBBody* iSecond) {
  if (!iFirst || !iSecond) {
    KELPYLNULL();
    return 0;
  }
  // The same model body on both sides is equal. This must come before the modeller bodies are
  // compared, since a shared one is answered with 0 there.
  if (iFirst == iSecond) return 1;
  if (!CompareSystems(iFirst, iSecond)) return 0;
  return ComparePYLBodies(iFirst->GetPYLBody(), iSecond->GetPYLBody());
}

unsigned char KELZEBGeoCompare::ComparePYLBodies(KELBody* iFirst, KELBody* iSecond) {
  if (!iFirst || !iSecond) {
    KELPYLNULL();
    return 0;
  }
  // Two model bodies on one modeller body are not two equal models.
  if (iFirst == iSecond) return 0;
  const int cells = iFirst->GetNbCells(-1);
  // Answers without a factory when the counts settle it: two empty bodies are alike, while 26
  // cells against 25 are not.
  if (iSecond->GetNbCells(-1) == 0 || cells != iSecond->GetNbCells(-1)) return cells == iSecond->GetNbCells(-1);
  KELGeoFactory* factory = iFirst->GetFactory();
  if (!factory) {
    KELPYLNULL();
    return 0;
  }
  // Structural mode ignores where cells lie, so a box of side 10 matches one of side 20 when their
  // faces and edges are of the same kinds. The full mapping below tells them apart.
  if (_Structural) return KELMapBodyShapes(iFirst, iSecond) == 0;
  // The first body's factory gives the tolerance used for the points of both bodies.
  return KELMapBodies(iFirst, iSecond, factory->GetResolution(0)) == 0;
}
