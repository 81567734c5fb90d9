// Lookups, collections and deletion of KELZEBGeoIntUtilities.
#include <memory>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELError.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"

namespace {
constexpr short KELVolumeDimension = 3;

// The body's 1-based position in ioBodies, appending it when new; 0 for none.
int KELBodyIndex(KELZEBBody* iBody, KELListPtrKELZEBBody& ioBodies) {
  if (!iBody) return 0;
  int index = ioBodies.Locate(iBody, 1);
  // Locate answers 0 for an absent body and positions start at 1, which leaves 0 free to stand for
  // none.
  if (!index) {
    ioBodies.Append(iBody);
    index = ioBodies.Size();
  }
  return index;
}

// Dimension the boundary of a filed cell is collected at: faces of a
// volume, edges of a face, vertices of an edge.
int KELBoundaryDimension(KELZEBGeometry* iGeometry) {
  // The tests run from volume down, in the same order as when cells are filed; a vertex gets -1,
  // having no boundary to collect.
  if (iGeometry->GetPYLVolume()) return 2;
  if (iGeometry->GetPYLFace()) return 1;
  if (iGeometry->GetPYLEdge()) return 0;
  return -1;
}

// Drops the first object of a pass from its list.
template <class List>
void KELDropFirst(List& ioList) {
  if (ioList.Size() > 0) ioList.RemovePosition(1);
}
}  // namespace

void KELZEBGeoIntUtilities::GetAllRelations(KELZEBGeoContainer* iContainer, KELListPtrKELZEBRelation& oRelations) {
  oRelations.RemoveAll(KELCollec::KeepAllocation);
  if (!iContainer) {
    KELPYLNULL();
    return;
  }
  iContainer->GetAllRelations(oRelations, true);
  // The owner component is read from the first system, so a container without one stops at its own
  // relations.
  if (iContainer->GetNbSystems() < 1 || !iContainer->GetSystem(1)) return;
  // A component referencing this container from another product structure
  // holds relations on its cells too.
  KELZEBComponent* owner = iContainer->GetSystem(1)->GetOwnerComponent();
  if (!owner || !owner->IsA(ZEBReferenceType)) return;
  KELZEBContainer* holder = owner->GetContainer();
  // The owner adds relations only when it lives in a product structure container; the comparison
  // with iContainer keeps one container from being gathered twice.
  if (holder && holder->IsA(ZEBPSContainerType) && holder != iContainer) owner->GetAllRelations(oRelations, true);
}

void KELZEBGeoIntUtilities::MakeBodiesLists(KELListPtrKELZEBGeometry& iGeometries, KELListPtrKELZEBBody& ioBodies,
                                            KELListPtrKELZEBBody& ioBodyOfGeometry, KELRawCollint& ioBodyIndex,
                                            bool iClearImages) {
  for (int i = 1; i <= iGeometries.Size(); ++i) {
    KELZEBGeometry* geometry = iGeometries[i];
    if (!geometry) {
      // A null geometry still takes a slot in both lists, which keeps their new entries aligned
      // with iGeometries. From empty lists, geometries of bodies B, none, C and B give the indexes
      // 1, 0, 2, 1.
      ioBodyOfGeometry.Append(nullptr);
      ioBodyIndex.Append(0);
      continue;
    }
    if (iClearImages) geometry->SetZEBObjectImage(nullptr);
    KELZEBBody* body = geometry->GetBody();
    ioBodyOfGeometry.Append(body);
    ioBodyIndex.Append(KELBodyIndex(body, ioBodies));
  }
}

void KELZEBGeoIntUtilities::GetZEBBodiesAndGeometriesForImport(
    KELZEBGeoContainer*, KELListPtrKELZEBGeometry& iGeometries, KELListPtrKELZEBBody& ioBodies,
    KELListPtrKELZEBGeometry*& ioVertexLists, KELListPtrKELZEBGeometry*& ioEdgeLists,
    KELListPtrKELZEBGeometry*& ioFaceLists, KELListPtrKELZEBGeometry*& ioVolumeLists, bool iWithBoundaries) {
  // The work list starts with the input and grows while it is read: a volume adds its faces, a
  // face its edges, an edge its vertices, and the same loop files them later. The lists bodyOf and
  // bodyIndex must grow in step with it.
  KELListPtrKELZEBGeometry work(iGeometries);
  KELListPtrKELZEBBody bodyOf;
  KELRawCollint bodyIndex;
  MakeBodiesLists(work, ioBodies, bodyOf, bodyIndex, true);

  // Boundary cells must share the body of the cell they came from, so no index beyond this count
  // can appear. Arrays passed in need at least this many lists, one per body, and must come from
  // new[], as a failure deletes them.
  const int nbBodies = ioBodies.Size();
  KELListPtrKELZEBGeometry** outputs[] = {&ioVertexLists, &ioEdgeLists, &ioFaceLists, &ioVolumeLists};
  for (KELListPtrKELZEBGeometry** output : outputs)
    if (!*output) *output = new KELListPtrKELZEBGeometry[nbBodies];

  bool failed = false;
  for (int i = 1; i <= work.Size() && !failed; ++i) {
    KELZEBGeometry* geometry = work[i];
    KELZEBBody* body = bodyOf[i];
    const int index = bodyIndex[i];
    if (!geometry || !body || index < 1 || index > nbBodies) continue;
    if (geometry->GetZEBObjectImage()) continue;  // filed already
    // A filed cell is marked by being its own image. An edge shared by two faces may be queued
    // twice; the second time the mark is found and the edge is skipped.
    geometry->SetZEBObjectImage(geometry);
    if (geometry->GetPYLVolume()) ioVolumeLists[index - 1].Append(geometry);
    else if (geometry->GetPYLFace()) ioFaceLists[index - 1].Append(geometry);
    else if (geometry->GetPYLEdge()) ioEdgeLists[index - 1].Append(geometry);
    else if (geometry->GetPYLVertex()) ioVertexLists[index - 1].Append(geometry);
    else continue;

    const int dimension = KELBoundaryDimension(geometry);
    if (!iWithBoundaries || dimension < 0) continue;
    try {
      std::unique_ptr<KELZEBGeoCellNavigator> navigator(
          KELZEBGeoCellNavigator::Create(geometry->GetZEBGeoContainer()));
      if (!navigator) {
        failed = true;
        break;
      }
      KELListPtrKELZEBGeometry start, boundary;
      start.Append(geometry);
      navigator->SetCells(start);
      navigator->SetDimension(dimension);
      navigator->SetAcceptLowerDimensions(1);
      navigator->SetDepth(1, 0);
      navigator->Run();
      navigator->GetResult(boundary);
      for (int j = 1; j <= boundary.Size() && !failed; ++j) {
        KELZEBGeometry* cell = boundary[j];
        if (!cell || cell->GetBody() != body) {
          failed = true;
        } else if (cell->GetZEBObjectImage() != cell) {
          // Clears an image left from elsewhere, which the test for a filed cell would take for a
          // mark.
          cell->SetZEBObjectImage(nullptr);
          work.Append(cell);
          bodyOf.Append(body);
          bodyIndex.Append(index);
        }
      }
    } catch (KELError&) {
      failed = true;
    }
  }
  // The marks are taken off on the failure path too, so no cell in the work list keeps one after
  // the return.
  for (int i = 1; i <= work.Size(); ++i)
    if (work[i]) work[i]->SetZEBObjectImage(nullptr);

  if (failed) {
    // Failure is all or nothing for the four arrays, while ioBodies keeps the bodies added to it.
    for (KELListPtrKELZEBGeometry** output : outputs) {
      delete[] *output;
      *output = nullptr;
    }
    KELPYLNULL();
    return;
  }
  // The volume list of a body also gets one null per cell of each domain of dimension 3, behind
  // the volumes filed above. One such domain with 6 cells adds 6 nulls, so readers must expect
  // null entries.
  for (int b = 1; b <= nbBodies; ++b) {
    KELBody* body = ioBodies[b] ? ioBodies[b]->GetPYLBody() : nullptr;
    if (!body) continue;
    for (int d = 1; d <= body->GetNbDomains(); ++d) {
      KELDomain* domain = body->GetDomain(d);
      if (!domain || domain->GetDimension() != KELVolumeDimension) continue;
      for (int c = 1; c <= domain->GetNbCells(); ++c) ioVolumeLists[b - 1].Append(nullptr);
    }
  }
}

void KELZEBGeoIntUtilities::ZEBObjectListDelete(KELListPtrKELZEBObject& ioObjects) {
  KELListPtrKELZEBBody bodies;
  KELListPtrKELZEBGeometry geometries;
  for (int i = 1; i <= ioObjects.Size(); ++i) {
    KELZEBObject* object = ioObjects[i];
    if (!object) continue;
    // Instance paths are released at once, bodies and geometries wait for the passes below, and
    // objects of other types are left alone. The list itself keeps its pointers.
    const KELZEBObjectType type = object->GetType();
    if (type == ZEBBodyType) bodies.Append(static_cast<KELZEBBody*>(object));
    else if (type == ZEBGeometryType) geometries.Append(static_cast<KELZEBGeometry*>(object));
    else if (type == ZEBInstancePathType) object->Release();
  }

  // A pass serves one container. With bodies B1 and B2 in P and a cell G in Q, the first pass
  // hands B1 and B2 to one run and the second handles G.
  while (bodies.Size() > 0 || geometries.Size() > 0) {
    const bool fromBody = bodies.Size() > 0;
    KELZEBGeoContainer* container = fromBody ? bodies[1]->GetZEBGeoContainer() : geometries[1]->GetZEBGeoContainer();
    if (!container) {
      if (fromBody) KELDropFirst(bodies);
      else KELDropFirst(geometries);
      continue;
    }
    KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
    KELTopData topData(configuration, nullptr);
    KELZEBGeoDelete* remover = KELZEBGeoDelete::Create(container, &topData);
    // The first object always belongs to its pass, even when its own
    // container answer differs from its geometric container's, so that
    // every pass shortens the lists.
    KELZEBContainer* own = container;
    if (remover) {
      if (fromBody) remover->AddBody(bodies[1]);
      else remover->AddCell(geometries[1]);
    }
    if (fromBody) KELDropFirst(bodies);
    else KELDropFirst(geometries);
    for (int i = 1; i <= bodies.Size();) {
      if (bodies[i]->GetContainer() != own) {
        ++i;
        continue;
      }
      if (remover) remover->AddBody(bodies[i]);
      // The index stays where it is, since the next element moves into the freed position.
      bodies.RemovePosition(i);
    }
    for (int i = 1; i <= geometries.Size();) {
      if (geometries[i]->GetContainer() != own) {
        ++i;
        continue;
      }
      if (remover) remover->AddCell(geometries[i]);
      geometries.RemovePosition(i);
    }
    if (remover) {
      remover->Run();
      // The remover was built on topData, so it has to go while topData and the configuration are
      // still there.
      delete remover;
    }
    configuration->Release();
  }
}
