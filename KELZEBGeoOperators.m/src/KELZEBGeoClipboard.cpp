/*
 * Holds one extracted data for the whole process and moves its objects, as copies, into a
 * clipboard container of the matching kind. SetExtractData replaces the held data, creates the
 * geometric or structure container on first need and starts the transfer. The transfer copies the
 * objects, rebuilds the data's lists in local variables, deletes the temporaries the data owned,
 * and only then overwrites those lists. A failure before that point removes the copies, so the
 * same data can be transferred later. Delete gives up the data and both containers.
 */
#include "KELZEBGeoClipboard.h"

#include <memory>
#include <vector>

#include "KELError.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOperatorExt.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "ListPOfKELZEBSystem.h"

KELZEBGeoExtractData* KELZEBGeoClipboard::_ExtractData = nullptr;
KELZEBPSContainer* KELZEBGeoClipboard::_PSContainer = nullptr;
KELZEBGeoContainer* KELZEBGeoClipboard::_GeoContainer = nullptr;

KELZEBGeoExtractData* KELZEBGeoClipboard::GetExtractData() { return _ExtractData; }
KELZEBGeoContainer* KELZEBGeoClipboard::GetGeoContainer() { return _GeoContainer; }
KELZEBPSContainer* KELZEBGeoClipboard::GetPSContainer() { return _PSContainer; }

HRESULT KELZEBGeoClipboard::SetExtractData(KELZEBGeoExtractData* iData) {
  // Setting the held data again does nothing, so it is not transferred a second time.
  if (iData == _ExtractData) return S_OK;
  // A data the transfer would refuse leaves the held one in place.
  if (iData && (iData->GetExtractDataType() != KELZEBGeoExtractData::ExtractedObjects || iData->IsTransferred()))
    return E_FAIL;
  KELZEBGeoExtractData* former = _ExtractData;
  _ExtractData = nullptr;
  KELZEBGeoExtractData::Release(former);
  // A null data only empties the clipboard; the containers stay and serve the next transfer.
  if (!iData) return S_OK;

  KELZEBContainer* target = nullptr;
  if (iData->GetZEBGeoContainer()) {
    if (!_GeoContainer) _GeoContainer = KELZEBGeoContainer::CreateContainer(nullptr);
    target = _GeoContainer;
  } else {
    // The structure is kept only when its root reference and the root's geometric container both
    // exist. If one creation fails, what was made is released and the next call starts again from
    // nothing.
    if (!_PSContainer) {
      KELZEBPSContainer* structure = KELZEBPSContainer::CreateContainer(nullptr);
      KELZEBReference* root = structure ? KELZEBReference::Create(structure) : nullptr;
      KELZEBGeoContainer* data = root ? KELZEBGeoContainer::CreateContainer(root) : nullptr;
      if (data) {
        structure->SetRootReference(root);
        root->SetDataContainer(data);
        // The reference holds its container alone.
        data->Release();
        root->Release();
        _PSContainer = structure;
      } else {
        if (root) root->Release();
        if (structure) structure->Release();
      }
    }
    target = _PSContainer;
  }
  // Without a container the data cannot be held: the caller keeps it.
  if (!target) return E_FAIL;
  // From here the clipboard holds the data, even if the transfer fails: GetExtractData then
  // returns it untransferred.
  _ExtractData = iData;
  return iData->TransferToClipBoard(target);
}

void KELZEBGeoClipboard::Delete() {
  // The data goes before the containers because, once transferred, its lists point to objects that
  // live in them.
  KELZEBGeoExtractData* former = _ExtractData;
  _ExtractData = nullptr;
  KELZEBGeoExtractData::Release(former);
  if (_PSContainer) _PSContainer->Release();
  _PSContainer = nullptr;
  if (_GeoContainer) _GeoContainer->Release();
  _GeoContainer = nullptr;
}

namespace {

// Mementos off for the scope: the transfer is no edit of the user's.
struct KELNoMementos {
  // The constructor and destructor form a pair, so each early return of the transfer turns
  // mementos on again. Copying is forbidden because a second destructor would activate them once
  // too often.
  KELNoMementos() { KELZEBSysUndoRedoFnb::MementoDeactivation(); }
  ~KELNoMementos() { KELZEBSysUndoRedoFnb::MementoActivation(); }
  KELNoMementos(const KELNoMementos&) = delete;
  KELNoMementos& operator=(const KELNoMementos&) = delete;
};

struct KELTransferFrame {
  // Member order matters: Data is built from Configuration, so Configuration must be declared
  // first. The transfer declares the frame before its operators, so they are destroyed while the
  // data and paths they were created with still exist.
  KELSoftwareConfiguration* Configuration = new KELSoftwareConfiguration();
  KELTopData Data{Configuration, nullptr};
  KELZEBInstancePath* SourcePath = nullptr;
  KELZEBInstancePath* TargetPath = nullptr;
  ~KELTransferFrame() {
    if (SourcePath) SourcePath->Release();
    if (TargetPath) TargetPath->Release();
    Configuration->Release();
  }
  KELTransferFrame() = default;
  KELTransferFrame(const KELTransferFrame&) = delete;
  KELTransferFrame& operator=(const KELTransferFrame&) = delete;
};

// The references that paths into another structure place: one copy each
// in the target structure, named as its source, holding a copy of the
// source's bodies, logged as made from its source. Nothing is left of a
// preparation that fails.
class KELReferenceCopies {
 public:
  KELReferenceCopies() = default;
  KELReferenceCopies(const KELReferenceCopies&) = delete;
  KELReferenceCopies& operator=(const KELReferenceCopies&) = delete;
  // Without Keep, the images are first taken out of the target structure. The reference held since
  // their creation is dropped last, in both cases, so Discard still works on live objects.
  ~KELReferenceCopies() {
    if (!_Kept) Discard();
    for (int i = 1; i <= _Images.Size(); ++i) _Images[i]->Release();
  }
  HRESULT Prepare(const KELListPtrKELZEBObject& iObjects, KELZEBPSContainer* iTarget, KELTopData& ioData,
                  KELZEBLog* ioLog) {
    for (int i = 1; i <= iObjects.Size(); ++i) {
      KELZEBObject* object = iObjects[i];
      if (!object || object->GetType() != ZEBInstancePathType) continue;
      KELZEBInstance* last = nullptr;
      static_cast<KELZEBInstancePath*>(object)->GetLastInstance(last);
      KELZEBReference* source = last ? last->GetZEBReference() : nullptr;
      // Only the reference of the path's last instance counts, and it gets one image however many
      // paths end on it. Three paths ending on R, R and S give two images; a reference already in
      // the target gives none.
      if (!source || source->GetPSContainer() == iTarget || _Sources.Locate(source, 1)) continue;
      KELZEBReference* image = KELZEBReference::Create(iTarget);
      if (!image) return E_FAIL;
      // Both lists are filled together, so position k of one answers position k of the other. This
      // comes before the bodies are copied so that an image whose copy fails is still found by
      // Discard.
      _Sources.Append(source);
      _Images.Append(image);
      image->SetName(source->GetName());
      KELZEBContainer* from = source->GetDataContainer();
      if (from && from->IsA(ZEBGeoContainerType) && FAILED(CopyBodies(static_cast<KELZEBGeoContainer*>(from),
                                                                         image, ioData)))
        return E_FAIL;
      // The transfer later asks this same log which source a copied path's reference was made
      // from.
      if (ioLog) ioLog->LogNewObject(image, source, 0);
    }
    return S_OK;
  }
  void Keep() { _Kept = true; }
  KELListPtrKELZEBObject& Sources() { return _Sources; }
  KELListPtrKELZEBObject& Images() { return _Images; }

 private:
  static HRESULT CopyBodies(KELZEBGeoContainer* iFrom, KELZEBReference* ioImage, KELTopData& ioData) {
    KELZEBContainer* made = iFrom->CreateNewContainerOfSameType(ioImage);
    if (!made) return E_FAIL;
    // Attached before anything is copied: if the copy fails, the container is already reachable
    // from the image and Discard detaches it there.
    ioImage->SetDataContainer(made);
    made->Release();  // the reference holds it alone
    auto* into = static_cast<KELZEBGeoContainer*>(made);
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(iFrom, bodies, nullptr);
    // A source without bodies is no failure; its image keeps an empty container.
    if (bodies.Size() == 0) return S_OK;
    std::unique_ptr<KELZEBGeoCopy> copy;
    try {
      copy.reset(KELZEBGeoCopy::Create(iFrom, &ioData));
    } catch (const KELError&) {
      return E_FAIL;
    }
    if (!copy) return E_FAIL;
    copy->SetTargetContainer(into);
    KELListPtrKELZEBObject objects;
    for (int b = 1; b <= bodies.Size(); ++b) objects.Append(bodies[b]);
    copy->SetObjectList(objects);
    if (KELZEBGeoOperatorExt::RunNoThrow(copy.get()) != S_OK) return E_FAIL;
    KELListPtrKELZEBSystem copies;
    copy->GetResultingSystems(copies);
    // A partial copy counts as a failure: with 4 source bodies, 3 resulting systems make the whole
    // preparation fail.
    return copies.Size() == bodies.Size() ? S_OK : E_FAIL;
  }
  void Discard() {
    for (int i = _Images.Size(); i >= 1; --i) {
      auto* image = static_cast<KELZEBReference*>(_Images[i]);
      image->SetDataContainer(nullptr);
      image->RemoveFromSystemChain();
    }
  }
  KELListPtrKELZEBObject _Sources;
  KELListPtrKELZEBObject _Images;  // one reference held on each
  bool _Kept = false;
};

}  // namespace

HRESULT KELZEBGeoExtractData::TransferToClipBoard(KELZEBContainer* iTarget) {
  // A data is transferred once: the flag is set at the end of a successful transfer and refuses
  // the next. The target must also be of the kind the data holds, geometric container or
  // structure.
  if (_MagnetsComputed || !iTarget) return E_FAIL;
  const bool toGeo = iTarget->GetType() == ZEBGeoContainerType && _Container;
  const bool toPS = iTarget->GetType() == ZEBPSContainerType && _PSContainer;
  if (!toGeo && !toPS) return E_FAIL;
  KELTransferFrame frame;
  if (toPS) {
    frame.TargetPath = KELZEBInstancePath::Create(static_cast<KELZEBPSContainer*>(iTarget));
    frame.SourcePath = KELZEBInstancePath::Create(_PSContainer);
    if (!frame.TargetPath || !frame.SourcePath) return E_FAIL;
  }
  if (FAILED(ComputeMagnetPosition())) {
    // Nothing is kept of a computation that failed.
    ReleaseMagnets();
    return E_FAIL;
  }
  _ClipboardReferences.RemoveAll(KELCollec::KeepAllocation);
  _SourceTags.Size(0);

  // Declared before the reference copies and so destroyed after them: mementos are still off when
  // the images of a failed transfer are discarded.
  KELNoMementos noMementos;
  KELListPtrKELZEBSystem systems;
  KELListPtrKELZEBObject paths;
  std::unique_ptr<KELZEBLog> log;
  std::unique_ptr<KELZEBGeoCopy> copy;
  KELReferenceCopies references;
  // A structure transfer needs the log already here, for the images; a geometric one gets its log
  // just before the copy. Data without objects gets no copy operator at all and ends in the
  // refusal below.
  if (_Objects.Size() > 0 && toPS) {
    log.reset(KELZEBLog::Create(nullptr));
    if (FAILED(references.Prepare(_Objects, static_cast<KELZEBPSContainer*>(iTarget), frame.Data, log.get()))) {
      ReleaseMagnets();
      return E_FAIL;
    }
  }
  if (_Objects.Size() > 0) {
    try {
      copy.reset(toGeo ? KELZEBGeoCopy::Create(_Container, &frame.Data)
                       : KELZEBGeoCopy::Create(frame.SourcePath, &frame.Data));
    } catch (const KELError&) {
      copy.reset();
    }
    if (copy) {
      if (toGeo && iTarget != _Container) copy->SetTargetContainer(static_cast<KELZEBGeoContainer*>(iTarget));
      if (toPS) {
        copy->SetTargetInstancePath(frame.TargetPath);
        copy->SetImageList(references.Sources(), references.Images());
      }
      if (!log) log.reset(KELZEBLog::Create(nullptr));
      copy->SetLog(log.get());
      // A geometric container holds no structure: paths copied there would
      // be placed beside their sources, in the document.
      KELListPtrKELZEBObject objects;
      for (int i = 1; i <= _Objects.Size(); ++i)
        if (toPS || !_Objects[i] || _Objects[i]->GetType() != ZEBInstancePathType) objects.Append(_Objects[i]);
      copy->SetObjectList(objects);
      if (KELZEBGeoOperatorExt::RunNoThrow(copy.get()) == S_OK) {
        copy->GetResultingSystems(systems);
        copy->GetResultingInstancePathList(paths);
      } else {
        // What the failed copy left is taken back.
        KELListPtrKELZEBObject made;
        copy->GetResultingSystems(systems);
        copy->GetResultingInstancePathList(paths);
        // Systems and paths are deleted together, after the operator that made them is gone. Both
        // lists are then emptied so that the test below finds no result and takes the common
        // failure exit.
        for (int i = 1; i <= systems.Size(); ++i) made.Append(systems[i]);
        for (int i = 1; i <= paths.Size(); ++i) made.Append(paths[i]);
        copy.reset();
        if (made.Size() > 0) KELZEBGeoIntUtilities::ZEBObjectListDelete(made);
        systems.RemoveAll(KELCollec::KeepAllocation);
        paths.RemoveAll(KELCollec::KeepAllocation);
      }
    }
  }
  // One body or one instance path is enough to go on. A result made only of other systems counts
  // as no copy and is deleted.
  bool any = false;
  for (int i = 1; i <= systems.Size() && !any; ++i)
    any = systems[i] && (systems[i]->GetType() == ZEBBodyType);
  for (int i = 1; i <= paths.Size() && !any; ++i) any = paths[i] && paths[i]->GetType() == ZEBInstancePathType;
  if (!any) {
    // No copy: the data and the document stay as they were, and the data
    // may be handed over again.
    if (systems.Size() + paths.Size() > 0) {
      KELListPtrKELZEBObject made;
      for (int i = 1; i <= systems.Size(); ++i) made.Append(systems[i]);
      for (int i = 1; i <= paths.Size(); ++i) made.Append(paths[i]);
      copy.reset();
      KELZEBGeoIntUtilities::ZEBObjectListDelete(made);
    }
    ReleaseMagnets();
    return E_FAIL;
  }
  // The data is rewritten only once the temporaries are gone: the seam
  // along the copies (the source faces stay with the document) and the
  // copies themselves, first made aside.
  auto imageOf = [&](KELZEBGeometry* iSource) -> KELZEBGeometry* {
    // Asks the copy operator, so it may only be used until the operator is reset below. A source
    // without a copy, or whose copy is no geometry, gives null.
    KELZEBObject* image = iSource ? copy->GetCopy(iSource) : nullptr;
    return image && image->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(image) : nullptr;
  };
  KELListPtrKELZEBGeometry pairs = _InterfacePairs;
  // The list holds pairs at positions 1-2, 3-4 and so on, so its size must be even. With 6 entries
  // p takes 5, 3 and 1: those positions receive the images, while 6, 4 and 2 become null. An empty
  // list starts at -1 and is left alone.
  for (int p = pairs.Size() - 1; p >= 1; p -= 2) {
    pairs[p + 1] = nullptr;
    pairs[p] = imageOf(pairs[p]);
  }
  KELListPtrKELZEBGeometry edges = _InterfaceEdges;
  // An edge without an image becomes null but keeps its position, whereas a vertex without an
  // image is removed.
  for (int i = edges.Size(); i >= 1; --i) edges[i] = imageOf(edges[i]);
  // The reference vertices lie on the temporaries deleted below.
  KELListPtrKELZEBGeometry vertices = _ReferenceVertices;
  // Walked from the end so that a removal does not shift the positions still to be visited.
  for (int i = vertices.Size(); i >= 1; --i) {
    KELZEBGeometry* image = imageOf(vertices[i]);
    if (image) vertices[i] = image;
    else vertices.RemovePosition(i);
  }
  KELListPtrKELZEBObject objects;
  KELRawCollint owned;
  KELListPtrKELZEBObject clipboardReferences;
  KELRawCollint sourceTags;
  // Holds all the copies, including systems that are no bodies and so never enter the object list.
  // A failed delete below must take back the whole of it.
  KELListPtrKELZEBObject made;
  for (int i = 1; i <= systems.Size(); ++i) {
    if (systems[i]) made.Append(systems[i]);
    if (!systems[i] || systems[i]->GetType() != ZEBBodyType) continue;
    objects.Append(systems[i]);
    owned.Append(1);
  }
  for (int i = 1; i <= paths.Size(); ++i) {
    KELZEBObject* object = paths[i];
    if (object) made.Append(object);
    if (!object || object->GetType() != ZEBInstancePathType) continue;
    objects.Append(object);
    owned.Append(1);
    KELZEBInstance* last = nullptr;
    static_cast<KELZEBInstancePath*>(object)->GetLastInstance(last);
    KELZEBReference* reference = last ? last->GetZEBReference() : nullptr;
    // References and source tags stay in step with each other but not with the object list, since
    // a path without a reference adds to neither. The tag is 0 when the log knows no source.
    if (!reference) continue;
    KELListPtrKELZEBObject sources;
    log->GetAssociatedZEBObjects(reference, sources);
    clipboardReferences.Append(reference);
    sourceTags.Append(sources.Size() > 0 && sources[1] ? sources[1]->GetTag() : 0);
  }

  // Read now: the delete below frees the temporaries.
  std::vector<KELZEBObject*> ownedPaths;
  for (int i = 1; i <= _Objects.Size() && i <= _Owned.Size(); ++i)
    if (_Owned[i] == 1 && _Objects[i] && _Objects[i]->GetType() == ZEBInstancePathType) ownedPaths.push_back(_Objects[i]);
  std::unique_ptr<KELZEBGeoDelete> remover;
  bool removed = true;
  // Only bodies marked as owned are deleted; the others belong to the document. The remover is
  // created at the first of them, so with none it stays null and the delete counts as done. A
  // failed creation clears the flag and ends the loop.
  for (int i = 1; i <= _Objects.Size() && i <= _Owned.Size() && removed; ++i) {
    if (_Owned[i] != 1 || !_Objects[i] || _Objects[i]->GetType() != ZEBBodyType) continue;
    if (!remover) {
      try {
        remover.reset(toGeo ? KELZEBGeoDelete::Create(_Container, &frame.Data)
                            : KELZEBGeoDelete::Create(frame.SourcePath, &frame.Data));
      } catch (const KELError&) {
      }
      removed = remover != nullptr;
    }
    if (remover) remover->AddBody(static_cast<KELZEBBody*>(_Objects[i]));
  }
  // The images have all been read, so the copy operator and its log go before the source bodies
  // are deleted.
  copy.reset();
  log.reset();
  if (remover && removed) {
    remover->SetLog(nullptr);
    removed = KELZEBGeoOperatorExt::RunNoThrow(remover.get()) == S_OK;
  }
  remover.reset();
  if (!removed) {
    // The temporaries stay with the data, which stays as it was: the
    // copies go, and the transfer may be tried again.
    try {
      KELZEBGeoIntUtilities::ZEBObjectListDelete(made);
    } catch (const KELError&) {
    }
    ReleaseMagnets();
    return E_FAIL;
  }

  // The paths the data owned give way to their copies.
  for (KELZEBObject* path : ownedPaths) path->Release();
  // No failure exit follows. Keep must be called before the return, or the references placed by
  // the copied paths would be discarded with the helper.
  _MagnetsComputed = true;
  references.Keep();
  _InterfacePairs = pairs;
  _InterfaceEdges = edges;
  _ReferenceVertices = vertices;
  _SewImageEdges.RemoveAll(KELCollec::KeepAllocation);
  _Objects = objects;
  _Owned = owned;
  _ClipboardReferences = clipboardReferences;
  _SourceTags = sourceTags;

  if (toGeo) {
    // The source is checked before the members are redirected, since afterwards the data knows
    // only the clipboard container. It then holds one kind of container, and the other pointer is
    // null.
    KELZEBGeoIntUtilities::CheckUp(_Container, nullptr);
    KELZEBGeoIntUtilities::CheckUp(static_cast<KELZEBGeoContainer*>(iTarget), nullptr);
    _Container = static_cast<KELZEBGeoContainer*>(iTarget);
    SetZEBPSContainer(nullptr);
  } else {
    KELZEBGeoIntUtilities::CheckUp(_PSContainer);
    KELZEBGeoIntUtilities::CheckUp(static_cast<KELZEBPSContainer*>(iTarget));
    _Container = nullptr;
    SetZEBPSContainer(static_cast<KELZEBPSContainer*>(iTarget));
  }
  return S_OK;
}
