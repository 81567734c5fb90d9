/*
 * Holds what an extraction produced until it is pasted: the objects with a flag for ownership, the
 * seam of a partial cut, and the planes and magnets used for placing. The object is reference
 * counted, and its contents are released by the destructor. Construction settles the tolerance and
 * model size first and then resets the working state through Initialise. Several lists run in
 * parallel by position, so they have to be filled, shortened and cleared together.
 */
#include "KELZEBGeoExtractData.h"

#include <cmath>
#include <iostream>
#include <vector>

#include "KELMathLine.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2Magnet.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELUnicodeString.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKELZEBSystem.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
// What a data on a product structure without geometric container measures
// with: the session's default scale.
constexpr double KELDefaultDistanceTolerance = 0.001;
constexpr double KELDefaultModelSize = 1000.0;
}  // namespace

KELImplementClass(KELZEBGeoExtractData, KELBaseUnknown, "ZEBGeometry")

KELZEBGeoExtractData::KELZEBGeoExtractData(KELZEBGeoContainer* iContainer, KELZEBPSContainer* iPSContainer,
                                           Type iType)
    : _Container(iContainer),
      _PSContainer(nullptr),
      _Type(iType),
      _TargetInterface(nullptr),
      _InstanceBoxValid(false),
      _TransformationComputed(false),
      _DistanceTolerance(KELDefaultDistanceTolerance),
      _ModelSize(KELDefaultModelSize),
      _InterfaceIndex(-1),
      _CutSpansAPlane(false),
      _ViewPlaneSet(false),
      _TargetPlaneSet(false),
      _TargetViewPlaneSet(false),
      _TargetMoved(false),
      _InitialReferencePlaneSaved(false),
      _ReferencePlaneComputed(false),
      _ReferencePointGiven(false),
      _MagnetsComputed(false) {
  // The tolerance and size come from the given geometric container, or for a product structure
  // from one found through it. If none is found, the defaults from the initialiser list stay.
  KELZEBGeoContainer* measures = iContainer;
  if (iPSContainer) {
    // The member starts as null, so this call sees a change and counts the reference.
    SetZEBPSContainer(iPSContainer);
    measures = KELZEBGeoUtilities::GetGeoContainer(iPSContainer, nullptr);
    if (!measures) {
      std::vector<KELZEBContainer*> containers;
      iPSContainer->GetAllContainers(containers);
      // Walks backwards, so of several geometric containers the last one listed is used.
      for (auto it = containers.rbegin(); it != containers.rend() && !measures; ++it)
        if (*it && (*it)->GetType() == ZEBGeoContainerType) measures = static_cast<KELZEBGeoContainer*>(*it);
      if (!measures) KELPYLNULL();
    }
  }
  if (measures) {
    _DistanceTolerance = measures->GetDistanceTolerance();
    _ModelSize = measures->GetModelSize();
  }
  Initialise();
}

KELZEBGeoExtractData::~KELZEBGeoExtractData() {
  ReleaseData();
  _Container = nullptr;
  _TargetInterface = nullptr;
  _InterfaceIndex = -1;
  // Closes the session that Initialise opened for this object.
  KELZEBSession::ResetZEBSession(this, 0);
}

KELZEBGeoExtractData* KELZEBGeoExtractData::Create(KELZEBGeoContainer* iContainer) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  return new KELZEBGeoExtractData(iContainer, nullptr, ExtractedObjects);
}

KELZEBGeoExtractData* KELZEBGeoExtractData::Create(KELZEBPSContainer* iPSContainer, Type iType) {
  if (!iPSContainer) return KELPYLNULL(), nullptr;
  return new KELZEBGeoExtractData(nullptr, iPSContainer, iType);
}

// Makes data for instantiating a named reference. An unknown name returns null without a report.
KELZEBGeoExtractData* KELZEBGeoExtractData::Create(KELZEBPSContainer* iPSContainer, KELUnicodeString& iName) {
  KELZEBReference* reference = KELZEBSysUtilities::GetZEBReferenceFromName(iPSContainer, iName, 1);
  if (!reference) return nullptr;
  KELZEBInstance* access = reference->GetAccessInstance();
  KELZEBInstancePath* path = KELZEBInstancePath::Create(iPSContainer);
  if (!path) return nullptr;
  // A reference without an access instance leaves the path empty. Where there is one, the
  // transformation is locked before the instance is added.
  if (access) {
    path->LockInstanceTransformation();
    path->AddInstance(access);
  }
  auto* data = new KELZEBGeoExtractData(nullptr, iPSContainer, ReferenceToInstantiate);
  // Flag 1 hands the path over: it is deleted with the data.
  data->AddZEBObjectToList(path, 1);
  // The data holds the path now.
  return data;
}

void KELZEBGeoExtractData::Release(KELZEBGeoExtractData* iData) {
  if (!iData) return;
  // Only the returned count may be used from here on, since the object is gone when it reaches
  // zero. Above zero another holder keeps it alive, and the trace says so.
  const ULONG remaining = iData->Release();
  KELPYLOutput& trace = KELPYLOutput::GetOut();
  if (remaining > 0)
    trace << " KELZEBGeoExtractData::Release fails to delete a KELZEBGeoExtractData" << " m_cref== " << remaining
          << "\n";
  else
    trace << " KELZEBGeoExtractData has been deleted" << "\n";
}

void KELZEBGeoExtractData::Initialise() {
  _ReferencePlaneComputed = _ReferencePointGiven = _MagnetsComputed = false;
  _ViewPlaneSet = _TargetPlaneSet = _TargetViewPlaneSet = false;
  // Set before the reference plane, which takes this point as its origin.
  _ReferencePoint = KELMathPoint(0, 0, 0);
  _TargetInterface = nullptr;
  _InterfaceIndex = -1;
  const KELMathVector x(1, 0, 0), y(0, 1, 0);
  _ReferencePlane = KELMathPlane(_ReferencePoint, x, y);
  _TargetPlane = KELMathPlane(KELMathPoint(0, 0, 0), x, y);
  // (0.5, 0.5, 0) normalised, turned a quarter turn about Z.
  const double half = std::sqrt(0.5);
  // The two directions are (-0.7071, 0.7071, 0) and (0, 0, 1), and their cross product gives the
  // normal (0.7071, 0.7071, 0).
  _ViewPlane = KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(-half, half, 0), KELMathVector(0, 0, 1));
  _Magnets.RemoveAll(KELCollec::KeepAllocation);
  _Owned.Size(0);
  _Objects.RemoveAll(KELCollec::KeepAllocation);
  ClearInterfaceLists();
  KELZEBSession::InitZEBSession(this, 0);
  _InstanceBoxValid = _TargetMoved = _InitialReferencePlaneSaved = _TransformationComputed = false;
  _CutSpansAPlane = false;
}

// Empties the whole seam at once. A pair takes two entries in the pair list but one in the sides
// and in the line lists, so clearing only some of them would shift the matching.
void KELZEBGeoExtractData::ClearInterfaceLists() {
  _InterfaceFaces.RemoveAll(KELCollec::KeepAllocation);
  _InterfacePairs.RemoveAll(KELCollec::KeepAllocation);
  _InterfaceSides.Size(0);
  _InterfaceEdges.RemoveAll(KELCollec::KeepAllocation);
  _SewImageEdges.RemoveAll(KELCollec::KeepAllocation);
  DeleteLines(_ZenithLines);
  DeleteLines(_ImageZenithLines);
  _ReferenceVertices.RemoveAll(KELCollec::KeepAllocation);
}

// The vectors own their lines. Null entries, kept for position, are harmless to delete.
void KELZEBGeoExtractData::DeleteLines(std::vector<KELMathLine*>& ioLines) {
  for (KELMathLine* line : ioLines) delete line;
  ioLines.clear();
}

void KELZEBGeoExtractData::SetZEBPSContainer(KELZEBPSContainer* iContainer) {
  // Without this test, setting the same container again could drop its last reference before the
  // new one is counted.
  if (iContainer == _PSContainer) return;
  if (_PSContainer) _PSContainer->Release();
  _PSContainer = iContainer;
  if (_PSContainer) _PSContainer->AddRef();
}

// Gives up everything held, in a fixed order: magnets, lists, owned objects, then the product
// container. Calling it on empty data does no deletion.
void KELZEBGeoExtractData::ReleaseData() {
  // Deleting the owned copies is no edit of the user's: nothing of it goes
  // to the undo stack.
  KELZEBSysUndoRedoFnb::MementoDeactivation();
  for (int i = _Magnets.Size(); i >= 1; --i)
    if (KELZEBGeoCopilot2Magnet* magnet = _Magnets[i]) magnet->Release();
  _Magnets.RemoveAll(KELCollec::KeepAllocation);
  KELListPtrKELZEBObject owned;
  // Only entries flagged 1 are collected; objects flagged 0 belong to the model and are just
  // dropped from the list.
  for (int i = 1; i <= _Objects.Size() && i <= _Owned.Size(); ++i)
    if (_Objects[i] && _Owned[i] == 1) owned.Append(_Objects[i]);
  // The lists are emptied first: a deletion that throws leaves no pointer
  // to what it may have freed.
  _Owned.Size(0);
  _Objects.RemoveAll(KELCollec::KeepAllocation);
  ClearInterfaceLists();
  if (owned.Size() > 0) KELZEBGeoIntUtilities::ZEBObjectListDelete(owned);
  // The container is held until the owned objects have been deleted.
  SetZEBPSContainer(nullptr);
  KELZEBSysUndoRedoFnb::MementoActivation();
}

// Drops the owned entries without deleting the objects; that is left to the caller, which holds
// its own list of them. The seam goes too, because it points into those copies.
void KELZEBGeoExtractData::ForgetOwnedObjects() {
  // Goes from the end because a removal shifts the entries behind it. With flags 0, 1, 1 positions
  // 3 and 2 are removed and the first entry stays.
  for (int i = _Objects.Size(); i >= 1; --i)
    if (i <= _Owned.Size() && _Owned[i] == 1) {
      _Objects.RemovePosition(i);
      _Owned.RemovePosition(i);
    }
  ClearInterfaceLists();
}

// Adds object and flag at the same position. A null object is ignored so that both lists keep the
// same length.
void KELZEBGeoExtractData::AddZEBObjectToList(KELZEBObject* iObject, int iOwned) {
  if (!iObject) return;
  _Objects.Append(iObject);
  _Owned.Append(iOwned);
}

// Pairs the clipboard references with references of the target structure by tag; the two output
// lists match position by position. It fails only when the magnets have not been computed, so
// success with empty lists is possible.
HRESULT KELZEBGeoExtractData::GetImageList(KELZEBInstancePath* iTarget, KELListPtrKELZEBObject& oClipboard,
                                           KELListPtrKELZEBObject& oTargets) {
  oClipboard.RemoveAll(KELCollec::KeepAllocation);
  oTargets.RemoveAll(KELCollec::KeepAllocation);
  int pairs = _MagnetsComputed ? _SourceTags.Size() : 0;
  // Lists of different length cannot be matched by position, so nothing is paired.
  if (pairs != _ClipboardReferences.Size()) pairs = 0;
  KELZEBReference* root = nullptr;
  if (iTarget && iTarget->GetPSContainer()) root = iTarget->GetPSContainer()->GetRootReference();
  if (root && pairs > 0) {
    KELListPtrKELZEBSystem systems;
    KELZEBGeoUtilities::GetAllZEBSystems(root, systems, ZEBReferenceType, nullptr);
    std::vector<KELZEBObject*> found;
    std::vector<int> tags;
    for (int i = 1; i <= systems.Size(); ++i)
      if (systems[i] && systems[i]->GetTag() != 0) {
        // Tag 0 is left out here and used below as the mark of a target already taken.
        found.push_back(systems[i]);
        tags.push_back(systems[i]->GetTag());
      }
    for (int k = 1; k <= pairs; ++k) {
      KELZEBObject* reference = _ClipboardReferences[k];
      if (!reference || _SourceTags[k] == 0) continue;
      // With source tags 5, 5, 8 and target tags 5, 8, 5, the first source takes target 1, the
      // second takes target 3 and the third takes target 2.
      for (size_t j = 0; j < found.size(); ++j)
        if (found[j] && tags[j] == _SourceTags[k]) {
          oClipboard.Append(reference);
          oTargets.Append(found[j]);
          // Each target reference pairs once.
          found[j] = nullptr;
          tags[j] = 0;
          break;
        }
    }
  }
  return _MagnetsComputed ? S_OK : E_FAIL;
}

void KELZEBGeoExtractData::Dump(std::ostream* iStream) const {
  // A null stream means standard output. Planes are printed only once they have been set or
  // computed.
  std::ostream& out = iStream ? *iStream : std::cout;
  out << KELDashes << " KELZEBGeoExtractData Object Dump \n" << KELDashes;
  if (_ViewPlaneSet) {
    out << "   ViewPlane \n";
    _ViewPlane.Dump(out);
  }
  if (_ReferencePlaneComputed) {
    out << "   _ReferencePlane \n";
    _ReferencePlane.Dump(out);
  }
  if (_TargetViewPlaneSet) {
    out << "   TargetViewPlane \n";
    _TargetViewPlane.Dump(out);
  }
  if (_TargetPlaneSet) {
    out << "   _TargetPlane \n";
    _TargetPlane.Dump(out);
  }
  if (KELZEBObject* target = GetTargetInterface()) {
    out << "   ZEBTargetInterface ";
    target->Dump(&out);
    if (KELZEBBody* body = GetTargetBody()) {
      out << "   ZEBTargetBody ";
      body->Dump(&out);
    }
  }
  for (int i = 1; i <= _Objects.Size(); ++i) {
    KELZEBObject* object = _Objects[i];
    if (object && (object->GetType() == ZEBBodyType || object->GetType() == ZEBInstancePathType)) object->Dump(&out);
  }
  out << KELDashes << " KELZEBGeoExtractData Object End Of Dump \n" << KELDashes;
}
