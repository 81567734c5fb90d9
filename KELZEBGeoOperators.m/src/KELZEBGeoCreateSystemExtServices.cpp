// What several creation operators share after their own construction: the
// model update with the scale check, the faces on the loops new edges
// close, the merge of the input bodies and the bodies new cells can meet.
#include <cmath>
#include <memory>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkCreateFaces.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELMathBox.h"
#include "KELPYLJournalList.h"
#include "KELPYLSpecialAccess.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELGeometry.h"

namespace {
constexpr int KELRemoveWithDependents = 1;
constexpr int KELImportDepth = 1;
constexpr int KELEdgeDimension = 1;

// Every model body imported by a creation: the check of the selection.
bool KELWholeModelImport = false;

bool KELIsFinite(const KELMathPoint& iPoint) {
  return std::isfinite(iPoint.GetX()) && std::isfinite(iPoint.GetY()) && std::isfinite(iPoint.GetZ());
}

// A use on the modeller bodies of two model bodies for its scope; one that
// nothing else uses any more leaves its factory with what it alone holds,
// as the model update would have removed it.
class KELHeldBodies {
 public:
  KELHeldBodies(KELZEBBody* iFirst, KELZEBBody* iSecond)
      : _Bodies{iFirst ? iFirst->GetPYLBody() : nullptr, iSecond ? iSecond->GetPYLBody() : nullptr} {
    if (_Bodies[1] == _Bodies[0]) _Bodies[1] = nullptr;
    for (KELBody* body : _Bodies)
      if (body) KELPYLSpecialAccess::IncUseCount(body, 1);
  }
  ~KELHeldBodies() {
    for (KELBody* body : _Bodies)
      if (body) KELPYLSpecialAccess::DecUseCount(body, 1, true, nullptr, KELRemoveWithDependents);
  }
  KELHeldBodies(const KELHeldBodies&) = delete;
  KELHeldBodies& operator=(const KELHeldBodies&) = delete;

 private:
  KELBody* _Bodies[2];  // each holds one use of ours
};

// Reverse links on for the scope of a face creation, off on every way out.
class KELReverseLinks {
 public:
  explicit KELReverseLinks(KELZEBGeoContainer* iContainer) : _Container(iContainer) {
    KELZEBGeoIntUtilities::ReverseLinkActivation(_Container);
  }
  ~KELReverseLinks() { KELZEBGeoIntUtilities::ReverseLinkDeactivation(_Container); }
  KELReverseLinks(const KELReverseLinks&) = delete;
  KELReverseLinks& operator=(const KELReverseLinks&) = delete;

 private:
  KELZEBGeoContainer* _Container;
};
}  // namespace

int KELZEBGeoCreateSystemExt::UpdateZEBWithScaleCheck(KELZEBLog* iLog, KELBody* iNewBody, KELZEBBody*& ioBody) {
  if (!iNewBody) return KELPYLNULL(), 0;
  std::vector<KELCell*> vertices;
  iNewBody->GetAllCells(0, vertices);
  KELListPtrKELGeometry cells;
  for (KELCell* vertex : vertices) cells.Append(vertex);
  if (KELZEBGeoIntUtilities::CheckOutOfScaleGeometry(GetZEBGeoContainer(), cells)) {
    KELZEBGeoIntUtilities::UpdateZEB(GetZEBGeoContainer(), iLog, nullptr, nullptr, iNewBody, ioBody, true);
    return 0;
  }
  KELGeoFactory* factory = GetInputFactory();
  if (!factory) return KELPYLNULL(), 0;
  factory->Remove(iNewBody, KELRemoveWithDependents);
  SetOutOfScaleFailure(true);
  return 1;
}

HRESULT KELZEBGeoCreateSystemExt::CreateFacesOnClosedLoops(KELZEBBody*& ioBody, KELListPtrKELZEBGeometry& ioEdges,
                                                           KELListPtrKELZEBGeometry* oFaces) {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!ioBody || ioEdges.Size() == 0 || GetSketchContainer() || !container) return E_FAIL;
  KELZEBBody* faceBody = nullptr;
  HRESULT status = S_OK;
  {
    KELReverseLinks links(container);
    KELListPtrKELZEBGeometry cells(ioEdges);
    {
      std::unique_ptr<KELZEBGeoCellNavigator> navigator(KELZEBGeoCellNavigator::Create(container));
      if (!navigator) return E_FAIL;
      navigator->SetCells(ioEdges);
      navigator->SetDimension(KELEdgeDimension);
      navigator->SetAcceptLowerDimensions(1);
      navigator->SetNaturalNeighbourMode();
      navigator->SetNoDepthLimit();
      navigator->Run();
      KELListPtrKELZEBGeometry around;
      navigator->GetResult(around);
      cells.Append(around);
    }
    KEL3DSkContainer* sketch = KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr,
                                                               GetLog(), nullptr, nullptr, &cells, KELImportDepth);
    if (!sketch) return E_FAIL;
    SetSketchContainer(sketch);
    KEL3DSkBody* body = ioBody->GetPYLBody() ? sketch->Get3DSkBody(ioBody->GetPYLBody()) : nullptr;
    if (!ioBody->GetPYLBody()) {
      DestroySketchContainer();
      return E_FAIL;
    }
    KELListPtrKEL3DSkCell faces;
    for (int i = 1; i <= ioEdges.Size(); ++i) {
      KELZEBGeometry* edge = ioEdges[i];
      if (!edge || !body) continue;
      KEL3DSkCell* sketchEdge = sketch->Get3DSkCell(edge->GetPYLCell(), body);
      if (!sketchEdge) continue;
      KEL3DSkCreateFaces creation(sketch, body);
      creation.SetEdgeForClosedLoopDetection(sketchEdge);
      creation.Run();
      if (faces.Size() > 0 || creation.GetNbCreatedFaces() == 0) continue;
      const int count = oFaces ? creation.GetNbCreatedFaces() : 1;
      for (int k = 1; k <= count; ++k) {
        KEL3DSkFace* face = creation.GetCreatedFace(k);
        if (!face) status = E_FAIL;
        faces.Append(face);
      }
      if (status != S_OK) faces.RemoveAll(KELCollec::KeepAllocation);
    }
    if (faces.Size() == 0 && status == S_OK) {
      DestroySketchContainer();
      return status;
    }
    if (status != S_OK || faces.Size() == 0) {
      DestroySketchContainer();
      return KELPYLNULL(), E_FAIL;
    }
    if (!body) {
      DestroySketchContainer();
      return KELPYLNULL(), S_OK;
    }
    body->SetNonIsotopologicalExportMode(1);
    // A refused export may have released the faces with the body: none of
    // them is read then.
    if (!KEL3DSkToolkit::Visualize(body, 0, nullptr, 1, 0, 0, nullptr) || !body) {
      DestroySketchContainer();
      return KELPYLNULL(), E_FAIL;
    }
    for (int k = 1; k <= faces.Size(); ++k) {
      KELCell* cell = faces[k] ? faces[k]->GetPYLCell() : nullptr;
      KELZEBGeometry* face = cell ? KELZEBGeoIntUtilities::FindZEBGeometry(container, cell, nullptr) : nullptr;
      if (!face) {
        status = E_FAIL;
        continue;
      }
      if (!faceBody) faceBody = face->GetBody();
      if (oFaces) oFaces->Append(face);
    }
    DestroySketchContainer();
    if (!faceBody) return KELPYLNULL(), E_FAIL;
    if (status != S_OK) KELPYLNULL();
  }
  // The export brought the faces into the edges' body itself: nothing to merge.
  if (faceBody == ioBody) return status;
  KELTopData topData;
  topData = GetTopData();
  std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(container, &topData));
  if (!merge) return E_FAIL;
  merge->Set(ioBody, faceBody);
  merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
  merge->SetLog(GetLog());
  merge->Run();
  // Without a journal nothing can be followed: the merge did not happen.
  KELPYLJournalList* journal = merge->GetJournalList(false);
  if (!journal) return KELPYLNULL(), E_FAIL;
  KELListPtrKELZEBBody bodies;
  bodies.Append(ioBody);
  KELListPtrKELZEBGeometry edges;
  KELZEBGeoIntUtilities::UpdateGeometryList(container, &bodies, journal, &ioEdges, &edges, GetLog());
  ioEdges = edges;
  if (oFaces) {
    KELListPtrKELZEBGeometry faces;
    KELZEBGeoIntUtilities::UpdateGeometryList(container, &bodies, journal, oFaces, &faces, GetLog());
    *oFaces = faces;
  }
  return status;
}

HRESULT KELZEBGeoCreateSystemExt::MergeInputBodies(KELZEBBody*& ioBody, KELListPtrKELZEBBody& iOthers,
                                                   KELListPtrKELZEBGeometry& ioGeometries,
                                                   KELListPtrKELZEBGeometry& oGeometries) {
  KELTopData topData;
  topData = GetTopData();
  KELZEBLog* log = GetLog();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) return E_FAIL;
  KELListPtrKELZEBBody bodies(iOthers);
  bodies.Append(ioBody);
  KELZEBBody* survivor = bodies[1];
  if (!survivor) return E_FAIL;
  HRESULT status = S_OK;
  for (int i = 2; i <= bodies.Size() && status == S_OK; ++i) {
    KELZEBBody* element = bodies[i];
    if (element == survivor || (log && element && log->IsReleasedObject(element))) continue;
    if (!element) {
      status = E_FAIL;
      break;
    }
    std::unique_ptr<KELZEBGeoAdvancedMerge> merge(KELZEBGeoAdvancedMerge::Create(container, &topData));
    if (!merge) {
      status = E_FAIL;
      break;
    }
    merge->Set(survivor, element);
    merge->SetBooleanType(KELZEBGeoMerge::CompatibleBoolean);
    merge->SetLog(log);
    // The geometries followed still name the cells the merge replaced: the
    // merged bodies' modeller bodies stay until they were followed.
    KELHeldBodies held(survivor, element);
    if (RunNoThrow(merge.get()) != S_OK) {
      status = E_FAIL;
      break;
    }
    KELPYLJournalList* journal = merge->GetJournalList(false);
    if (!journal) {
      status = E_FAIL;
      break;
    }
    KELZEBGeoIntUtilities::UpdateGeometryList(container, &bodies, journal, &ioGeometries, &oGeometries, log);
    if (i < bodies.Size()) {
      ioGeometries = oGeometries;
      oGeometries.RemoveAll(KELCollec::KeepAllocation);
    }
  }
  ioBody = survivor;
  return status;
}

void KELZEBGeoCreateSystemExt::SetWholeModelImport(bool iWhole) { KELWholeModelImport = iWhole; }
bool KELZEBGeoCreateSystemExt::IsWholeModelImport() { return KELWholeModelImport; }

bool KELZEBGeoCreateSystemExt::GetBodiesMeetingBox(const KELMathBox& iBox, KELListPtrKELZEBBody& oBodies) {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (KELWholeModelImport || !container || iBox.IsEmpty() || !KELIsFinite(iBox.GetLow()) ||
      !KELIsFinite(iBox.GetHigh()))
    return false;
  // The sketch merges what lies within the large length epsilon: a body that
  // close is met.
  const double reach = container->GetLargeEpsgForLengthTest();
  // A model of top-level bodies lists them as the whole gathering would, in
  // the same order: read directly, they spare its table.
  KELListPtrKELZEBBody bodies;
  for (int i = 1; i <= container->GetNbSystems(); ++i) {
    KELZEBSystem* system = container->GetSystem(i);
    if (!system || !system->IsA(ZEBBodyType)) {
      bodies.RemoveAll(KELCollec::KeepAllocation);
      KELZEBGeoIntUtilities::GetAllZEBBodies(container, bodies, nullptr);
      break;
    }
    bodies.Append(static_cast<KELZEBBody*>(system));
  }
  for (int i = 1; i <= bodies.Size(); ++i) {
    KELZEBBody* body = bodies[i];
    KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
    if (!pylBody) continue;
    KELMathBox box;
    if (!KELBodyMeasures::GetBodyBox(pylBody, box) || box.IsIntersecting(iBox, reach)) oBodies.Append(body);
  }
  return true;
}

KELZEBBody* KELZEBGeoCreateSystemExt::FindNewZEBBody(KELBody* iBody) {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!iBody) return nullptr;
  if (KELZEBLog* log = GetLog(); log && container) {
    KELListPtrKELZEBObject made;
    log->GetNewObjects(made, ZEBBodyType);
    // A body the container lists at its top is one the whole search finds;
    // any other answer is the whole search's.
    for (int i = made.Size(); i >= 1; --i) {
      auto* body = static_cast<KELZEBBody*>(made[i]);
      if (body && body->GetPYLBody() == iBody && !log->IsReleasedObject(body) && container->GetSystemRank(body) != 0)
        return body;
    }
  }
  return KELZEBGeoIntUtilities::FindZEBBody(container, iBody, nullptr);
}
