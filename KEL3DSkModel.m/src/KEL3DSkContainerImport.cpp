// The sketch container's import of model bodies.
#include <memory>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCell.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"
#include "KELZEBBody.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"

namespace {
// How far the import of a moved cell reaches: every dimension, natural
// neighbours only.
constexpr int KELAnyDimension = -1;

// The four lists one body receives from the grouping for import.
struct ImportLists {
  KELListPtrKELZEBGeometry Vertices, Edges, Faces, Volumes;
};

// Groups the cells to move of one model body, with their neighbours and
// boundaries, by dimension.
bool GroupForImport(KELZEBGeoContainer* iGeo, KELZEBBody* iBody, KELListPtrKELZEBGeometry& iCells, int iDepth,
                    ImportLists& oLists) {
  KELListPtrKELZEBGeometry cells(iCells), neighbours;
  KELZEBGeoIntUtilities::GetNeighbours(cells, KELAnyDimension, neighbours, true, false, iDepth);
  cells.Append(neighbours);
  KELListPtrKELZEBBody bodies;
  KELListPtrKELZEBGeometry *vertices = nullptr, *edges = nullptr, *faces = nullptr, *volumes = nullptr;
  KELZEBGeoIntUtilities::GetZEBBodiesAndGeometriesForImport(iGeo, cells, bodies, vertices, edges, faces, volumes,
                                                           true);
  // The grouping's arrays are the caller's.
  std::unique_ptr<KELListPtrKELZEBGeometry[]> v(vertices), e(edges), f(faces), w(volumes);
  const int index = bodies.Locate(iBody, 1);
  if (!vertices || !index) return false;
  oLists.Vertices = vertices[index - 1];
  oLists.Edges = edges[index - 1];
  oLists.Faces = faces[index - 1];
  oLists.Volumes = volumes[index - 1];
  return true;
}
}  // namespace

void KEL3DSkContainer::Import(KELZEBCopy*, KELListPtrKELZEBBody* iBodies, KELListPtrKELZEBGeometry* iGeometries,
                              int iDepth) {
  // Without the main factory there is no implicit factory to select the
  // bodies by: nothing is imported.
  if (!_GeoFactory) return KELPYLNULL();
  KELGeoFactory* implicit = _GeoFactory->GetImplicitFactory();
  // Where the export makes its bodies (the factories are settled after the
  // import).
  KELGeoFactory* target = _TargetGeoFactory ? _TargetGeoFactory : implicit;
  KELZEBGeoContainer* geo = _GeoContainer;

  // What the model-level solve moves comes first, then the geometries given.
  KELListPtrKELZEBGeometry toMove;
  if (_ConstraintManager) _ConstraintManager->GetCellsToMove(toMove);
  if (iGeometries) toMove.Append(*iGeometries);
  toMove.RemoveNulls();

  KELListPtrKELZEBBody bodies;
  std::unique_ptr<ImportLists[]> lists;
  const bool partial = toMove.Size() > 0;
  if (!partial) {
    if (iBodies)
      bodies.Append(*iBodies);
    else if (geo)
      KELZEBGeoIntUtilities::GetAllZEBBodies(geo, bodies, nullptr);
  } else {
    if (iBodies && iBodies->Size() > 0) KELPYLNULL();
    KELListPtrKELZEBBody bodyOf;
    KELRawCollint bodyIndex;
    KELZEBGeoIntUtilities::MakeBodiesLists(toMove, bodies, bodyOf, bodyIndex, false);
    lists.reset(new ImportLists[static_cast<size_t>(bodies.Size())]);
    for (int k = 1; k <= bodies.Size(); ++k) {
      KELListPtrKELZEBGeometry cells;
      for (int i = 1; i <= toMove.Size(); ++i)
        if (bodyIndex[i] == k) cells.Append(toMove[i]);
      if (bodies[k] && !GroupForImport(geo, bodies[k], cells, iDepth, lists[k - 1])) KELPYLNULL();
    }
  }

  for (int k = 1; k <= bodies.Size(); ++k) {
    KELZEBBody* body = bodies[k];
    KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
    // A body read from a file lives in the root factory, an operator's
    // result in the implicit one: both belong to the family of F.
    if (!pylBody || pylBody->GetFactory()->GetRootFactory() != implicit->GetRootFactory()) continue;
    KELListPtrKELCell volumes, faces, edges, vertices;
    // A body of another factory than the export's is imported whole: its
    // cells are all made anew there, and the part a partial import leaves
    // out could not join the new body (a body holds cells of its own
    // factory only).
    if (partial && lists[k - 1].Volumes.Size() == 0 && pylBody->GetFactory() == target) {
      KELZEBGeoIntUtilities::GetPYLCellList(lists[k - 1].Faces, faces);
      KELZEBGeoIntUtilities::GetPYLCellList(lists[k - 1].Edges, edges);
      KELZEBGeoIntUtilities::GetPYLCellList(lists[k - 1].Vertices, vertices);
      faces.RemoveNulls();
      edges.RemoveNulls();
      vertices.RemoveNulls();
    }
    if (!Import(pylBody, volumes, faces, edges, vertices)) KELPYLNULL();
  }
}

KEL3DSkBody* KEL3DSkContainer::Import(KELBody* iBody, KELListPtrKELCell& iVolumes, KELListPtrKELCell& iFaces,
                                      KELListPtrKELCell& iEdges, KELListPtrKELCell& iVertices) {
  if (!iBody) return KELPYLNULL(), nullptr;
  // A second sketch body on one modeller body would make its cells
  // ambiguous in every lookup and in the reverse links.
  for (int i = 1; i <= _Bodies.Size(); ++i)
    if (_Bodies[i] && _Bodies[i]->GetPYLObject() == iBody) return KELPYLNULL(), nullptr;
  KEL3DSkBody* body = CreateBody(iBody);
  if (!body) return KELPYLNULL(), nullptr;
  body->SetPYLCellsForPartialImportExport(iVolumes, iFaces, iEdges, iVertices);
  body->Import(iBody);
  return body;
}

void KEL3DSkContainer::ImportVORData() {
  if (!_ConstraintManager) return;
  // Each solver adapter of the model-level solve moves to the sketch cell of
  // its modeller cell, which then owns it: the manager no longer finds it.
  KELListPtrKELZEBGeometry geometries;
  _ConstraintManager->GetGeometriesWithVORData(geometries);
  for (int i = 1; i <= geometries.Size(); ++i) {
    KELGeometry* pyl = geometries[i] ? geometries[i]->GetPYLGeometry() : nullptr;
    KELCSGeometryLeaf* leaf = pyl ? _ConstraintManager->ReadAttributeOnPYL(pyl) : nullptr;
    auto* cell = dynamic_cast<KELCell*>(pyl);
    KEL3DSkCell* sketchCell = cell && leaf ? Get3DSkCell(cell) : nullptr;
    if (!sketchCell) continue;
    sketchCell->DeleteVORGeometry();
    sketchCell->SetVORGeometry(leaf);
    _ConstraintManager->DeleteAttributeOnPYL(pyl);
  }
}
