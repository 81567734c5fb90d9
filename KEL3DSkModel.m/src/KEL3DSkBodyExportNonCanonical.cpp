// The last step of a body's export: faces that planes and cylinders cannot
// rebuild are carried over from the old modeller body by a free drag, whose
// result becomes the body's modeller body; the sketch cells around them are
// re-linked to the images of their old modeller cells.
#include <memory>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkVORPoint.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFreeDrag.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBGeoContainer.h"

namespace {
// The marks of the taken entries, by category in processing order. Inner
// edges carry a mark of their own, apart from 0 (not taken), so that an
// inner edge shared by two deferred faces, or ending at a border vertex, is
// taken once and its pair handed over once.
enum KELCategory { KELBorderEdges = 1, KELAdjacentFaces = 2, KELBorderVertices = 3, KELInnerVertices = 4, KELInnerEdges = 5 };
constexpr int KELCategoryCount = 5;

KEL3DSkBody::KELFreeDragSpy KELSpy = nullptr;

KELBody* AsBody(KELIPYLObject* iObject) {
  if (!iObject) return nullptr;
  if (!iObject->IsATypeOf(KELPYLTypeCode::Body)) return KELPYLNULL(), nullptr;
  return static_cast<KELBody*>(iObject);
}

bool IsModellerFace(KELCell* iCell) { return iCell && iCell->IsATypeOf(KELPYLTypeCode::Face); }
}  // namespace

void KEL3DSkBody::SetFreeDragSpy(KELFreeDragSpy iSpy) { KELSpy = iSpy; }

void KEL3DSkBody::ExportNonCanonicalFaces(KELListPtrKEL3DSkFace& iFaces) {
  if (iFaces.Size() == 0) return;

  // ---- gathering ----
  KELListPtrKEL3DSkCell relink, innerEdges, borderEdges, adjacentFaces, borderVertices, innerVertices;
  for (int i = 1; i <= iFaces.Size(); ++i) {
    KEL3DSkFace* face = iFaces[i];
    if (!face) {
      KELPYLNULL();
      continue;
    }
    relink.Append(face);
    KELListPtrKEL3DSkCell edges;
    face->GetAllBoundaryCells(KEL3DSkEdgeDimension, edges, 0, 0);
    for (int j = 1; j <= edges.Size(); ++j) {
      KEL3DSkCell* cell = edges[j];
      if (!cell || !cell->IsATypeOf(KEL3DSkEdgeType)) {
        KELPYLNULL();
        continue;
      }
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      KELListPtrKEL3DSkCell bound;
      edge->GetBoundCells(bound);
      int outside = 0;
      for (int k = 1; k <= bound.Size(); ++k) {
        KEL3DSkCell* other = bound[k];
        if (!other || other == face || !other->IsATypeOf(KEL3DSkFaceType)) continue;
        if (iFaces.Locate(static_cast<KEL3DSkFace*>(other), 1) > 0) continue;
        adjacentFaces.Append(other);
        ++outside;
      }
      KELListPtrKEL3DSkCell& edgeList = outside > 0 ? borderEdges : innerEdges;
      KELListPtrKEL3DSkCell& vertexList = outside > 0 ? borderVertices : innerVertices;
      edgeList.Append(edge);
      vertexList.Append(edge->GetBoundaryVertex(KEL3DSkPositiveSide));
      vertexList.Append(edge->GetBoundaryVertex(KEL3DSkNegativeSide));
    }
  }

  // ---- operator set-up ----
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetGeoFactory() : nullptr;
  if (!factory) return KELPYLNULL();
  KELSoftwareConfiguration* configuration = container->GetSoftwareConfiguration();
  // The body's journal list keeps the operator's journal under it.
  KELPYLJournalList* bodyJournal = GetJournalList();
  auto* journal = new KELPYLJournalList(configuration, bodyJournal);
  // Without a parent the journal is ours to delete.
  std::unique_ptr<KELPYLJournalList> orphan(bodyJournal ? nullptr : journal);
  KELTopData topData(configuration, journal);
  std::unique_ptr<KELFreeDrag> drag(KELFreeDrag::Create(factory, &topData));
  if (!drag) return KELPYLNULL();
  drag->SetZEBGeoContainer(container->GetZEBGeoContainer());
  KELBody* oldBody = AsBody(GetOldPYLObject());
  KELBody* newBody = AsBody(GetPYLObject());

  // ---- mark, collect, outer and reset passes ----
  KELListPtrKEL3DSkCell* categories[KELCategoryCount] = {&innerEdges, &borderEdges, &adjacentFaces, &borderVertices,
                                                         &innerVertices};
  const int marks[KELCategoryCount] = {KELInnerEdges, KELBorderEdges, KELAdjacentFaces, KELBorderVertices,
                                       KELInnerVertices};
  for (KELListPtrKEL3DSkCell* category : categories)
    for (int i = 1; i <= category->Size(); ++i)
      if (KEL3DSkCell* cell = (*category)[i]) cell->SetIntegerBuffer(0);

  KELListPtrKEL3DSkCell taken[KELCategoryCount];
  KELListPtrKELCell oldCells, newCells, movedBorder;
  auto pair = [&](KEL3DSkCell* iCell) {
    KELCell* old = iCell->GetOldPYLCell();
    KELCell* now = iCell->GetPYLCell();
    if (old && now) {
      oldCells.Append(old);
      newCells.Append(now);
    }
  };
  for (int k = 0; k < KELCategoryCount; ++k) {
    KELListPtrKEL3DSkCell& category = *categories[k];
    for (int i = 1; i <= category.Size(); ++i) {
      KEL3DSkCell* cell = category[i];
      if (!cell || cell->GetIntegerBuffer() != 0) continue;
      taken[k].Append(cell);
      relink.Append(cell);
      cell->SetIntegerBuffer(marks[k]);
      KELCell* old = cell->GetOldPYLCell();
      KELCell* now = cell->GetPYLCell();
      if (old && now) {
        oldCells.Append(old);
        newCells.Append(now);
        if (marks[k] == KELBorderVertices && old != now) movedBorder.Append(old);
      } else if (marks[k] == KELInnerVertices && old && !now && cell->IsATypeOf(KEL3DSkVertexType) && oldBody) {
        // The displacement the solver gave the vertex's point.
        auto* point = dynamic_cast<KEL3DSkVORPoint*>(cell->ReadVORGeometry());
        if (!point) continue;
        KELMathTransformation transformation;
        point->GetTransformation(transformation);
        KELMathPoint at;
        static_cast<KEL3DSkVertex*>(cell)->EvaluateGeometry(at);
        const KELMathPoint moved = transformation * at;
        KELMathVector displacement(moved.GetX() - at.GetX(), moved.GetY() - at.GetY(), moved.GetZ() - at.GetZ());
        drag->AddCell(oldBody, old, displacement);
      }
    }
  }
  KELListPtrKEL3DSkCell outerEdges;
  for (int i = 1; i <= taken[KELBorderVertices - 1].Size(); ++i) {
    KEL3DSkCell* vertex = taken[KELBorderVertices - 1][i];
    if (!vertex) {
      KELPYLNULL();
      continue;
    }
    KELListPtrKEL3DSkCell bound;
    vertex->GetBoundCells(bound);
    for (int j = 1; j <= bound.Size(); ++j) {
      KEL3DSkCell* cell = bound[j];
      if (!cell) {
        KELPYLNULL();
        continue;
      }
      if (cell->GetIntegerBuffer() != 0) continue;
      if (!cell->IsATypeOf(KEL3DSkEdgeType)) KELPYLNULL();
      cell->SetIntegerBuffer(KELBorderEdges);
      outerEdges.Append(cell);
      relink.Append(cell);
      pair(cell);
    }
  }
  for (int i = 1; i <= outerEdges.Size(); ++i) {
    KEL3DSkCell* edge = outerEdges[i];
    edge->SetIntegerBuffer(0);
    KELListPtrKEL3DSkCell bound;
    edge->GetBoundCells(bound);
    for (int j = 1; j <= bound.Size(); ++j) {
      KEL3DSkCell* cell = bound[j];
      if (!cell || cell->GetIntegerBuffer() != 0) continue;
      relink.Append(cell);
      pair(cell);
    }
  }
  for (KELListPtrKEL3DSkCell& list : taken)
    for (int i = 1; i <= list.Size(); ++i)
      if (list[i]) list[i]->SetIntegerBuffer(0);

  // ---- fixed border, images, run ----
  KELListPtrKELCell oldFaces, newFaces;
  if (oldBody) {
    for (int i = 1; i <= movedBorder.Size(); ++i) {
      KELMathVector zero;
      drag->AddCell(oldBody, movedBorder[i], zero);
    }
    if (oldCells.Size() != newCells.Size()) KELPYLNULL();
    for (int i = 1; i <= oldCells.Size() && i <= newCells.Size(); ++i) {
      drag->AddCellImage(oldBody, oldCells[i], newCells[i], newBody);
      if (IsModellerFace(oldCells[i]) && IsModellerFace(newCells[i])) {
        oldFaces.Append(oldCells[i]);
        newFaces.Append(newCells[i]);
      }
    }
  }
  if (KELSpy) KELSpy(drag.get());
  // The drag's creation operators hand out tags of the model to bodies
  // they delete again: a refused drag gives them back.
  KELZEBGeoContainer* model = container->GetZEBGeoContainer();
  const int tags = model ? model->GetTagCounter() : 0;
  const int systems = model ? model->GetNbSystems() : 0;
  int answer = 1;
  KELBody* result = nullptr;
  KELTry {
    answer = drag->Run();
    result = drag->GetResult();
  }
  KELCatch(KELError, error) {
    (void)error;
    drag.reset();
    KELRethrow;
  }
  KELEndTry
  drag.reset();
  // A drag that refused or made nothing fails the export: taking a null
  // body would have the model update delete every atom of the model body.
  if (answer != 0 || !result) {
    if (model && model->GetNbSystems() == systems && model->GetTagCounter() > tags) model->SetTagCounter(tags);
    KELThrow(KELError("KEL3DSkBody", "ExportNonCanonicalFaces", 1));
  }

  // ---- the result and the relinking ----
  if (!bodyJournal) KELPYLNULL();
  else bodyJournal->Tass();
  ReleasePYLObject();
  SetPYLObject(result);
  if (!bodyJournal) return;
  for (int i = 1; i <= relink.Size(); ++i) {
    KEL3DSkCell* cell = relink[i];
    if (!cell) {
      KELPYLNULL();
      continue;
    }
    KELCell* old = cell->GetOldPYLCell();
    KELCell* now = cell->GetPYLCell();
    if (!old) continue;
    std::vector<KELIPYLObject*> lasts;
    bodyJournal->FindLasts(old, lasts, 1);
    KELCell* image = nullptr;
    bool itself = false;
    for (KELIPYLObject* last : lasts) {
      if (!last || !last->IsATypeOf(KELPYLTypeCode::Cell)) continue;
      if (last == old) {
        itself = true;
      } else if (!image) {
        image = static_cast<KELCell*>(last);
      } else if (last != image) {
        KELPYLNULL();
      }
    }
    if (!image && itself) image = old;
    if (!image) {
      KELPYLNULL();
      continue;
    }
    if (image == now) continue;
    cell->ReleasePYLObject();
    cell->SetPYLObject(image);
    cell->SetOldPYLObject(old);
    cell->SetPYLTopologyToBeExported(0);
    if (container) container->SetReverseLink(cell);
    else KELPYLNULL();
    if (!cell->IsATypeOf(KEL3DSkFaceType)) continue;
    const int p = oldFaces.Locate(old, 1);
    const int at = p > 0 ? _NewPYLCells.Locate(newFaces[p], 1) : 0;
    if (at > 0) _NewPYLCells[at] = image;
    else _NewPYLCells.Append(image);
    // A free-form image no longer lies on the sketch plane or cylinder it
    // was supported by.
    KELGeometry* surface = IsModellerFace(image) ? static_cast<KELFace*>(image)->GetSurface() : nullptr;
    KEL3DSkSurface* support = cell->GetSurface(1);
    if (surface && !surface->IsATypeOf(KELPYLTypeCode::Plane) && !surface->IsATypeOf(KELPYLTypeCode::Cylinder) &&
        support && (support->IsATypeOf(KEL3DSkPlaneType) || support->IsATypeOf(KEL3DSkCylinderType)))
      cell->SwitchSurface(1, nullptr);
  }
}
