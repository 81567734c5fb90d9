/*
 * Implements a model object for a mesh known by its path, with a visualisation and a bounding box
 * beside it. The stream carries the base object data and the path; the visualisation and the box
 * aren't written, and UnStream leaves them as they were. Copying takes one of two routes,
 * CopyAllData with a copy object or IdenticalDataCopy without, and both end in LocalDataCopy for
 * the members of this class. The mesh holds a reference to its visualisation and gives it up on
 * replacement or destruction.
 */
#include "KELZEBGeoMesh.h"

#include <iostream>
#include <memory>
#include <string>

#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBCopy.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBStreamStatistics.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBVisu.h"

KELImplementClass(KELZEBGeoMesh, KELZEBGeoRep, "KELZEBGeoObjects")

namespace {
// The container when it is a geometric one.
KELZEBGeoContainer* KELGeoContainerOf(KELZEBContainer* iContainer) {
  return (iContainer && iContainer->IsA(ZEBGeoContainerType)) ? static_cast<KELZEBGeoContainer*>(iContainer) : nullptr;
}
}  // namespace

KELZEBGeoMesh* KELZEBGeoMesh::Create(KELZEBGeoContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBGeoMesh(iContainer);
}

KELZEBGeoMesh::KELZEBGeoMesh(KELZEBGeoContainer* iContainer) : KELZEBGeoRep(iContainer), _Visu(nullptr) {
  // The default name comes from the tag: a mesh with tag 12 is called ZEBGeoMesh_12.
  SetName(("ZEBGeoMesh_" + std::to_string(GetTag())).c_str());
}

KELZEBGeoMesh::~KELZEBGeoMesh() {
  SetVisu(nullptr);
  SetZEBLink(nullptr);
}

int KELZEBGeoMesh::IsA(KELZEBObjectType iType) const {
  return iType == ZEBGeoMeshType ? 1 : KELZEBGeoRep::IsA(iType);
}

// Takes over the caller's reference, as it adds none of its own, and releases the previous
// visualisation. Setting the present one again must return early, or it would be released while
// _Visu still points to it.
void KELZEBGeoMesh::SetVisu(KELZEBVisu* iVisu) {
  if (iVisu == _Visu) return;
  if (_Visu) _Visu->Release();
  _Visu = iVisu;
}

// The duplicate goes to the caller; LocalDataCopy passes it on to SetVisu, which then holds it.
KELZEBVisu* KELZEBGeoMesh::GetDuplicatedZEBVisu() const {
  if (!_Visu) {
    KELPYLNULL();
    return nullptr;
  }
  return _Visu->Duplicate();
}

KELRep* KELZEBGeoMesh::GetRep() const {
  if (!_Visu) {
    KELPYLNULL();
    return nullptr;
  }
  return _Visu->GetRep();
}

void KELZEBGeoMesh::GetBoundingBox(KELMathPoint& oMin, KELMathPoint& oMax) const {
  oMin = _BoxMin;
  oMax = _BoxMax;
}

void KELZEBGeoMesh::SetBoundingBox(const KELMathPoint& iMin, const KELMathPoint& iMax) {
  _BoxMin = iMin;
  _BoxMax = iMax;
}

// The box isn't derived from the mesh: the stored one stays unchanged, and it comes from
// SetBoundingBox or from a copy.
HRESULT KELZEBGeoMesh::ComputeBoundingBox() { return E_FAIL; }

// Keeps a visualisation that is already there, but overwrites the path and the box in any case.
// The visualisation is duplicated, not shared, so each mesh releases its own.
void KELZEBGeoMesh::LocalDataCopy(KELZEBGeoMesh* iOther) {
  if (!iOther) return;
  if (!_Visu) {
    // The other's duplicate asserts when it has no visualisation.
    KELZEBVisu* duplicate = iOther->GetDuplicatedZEBVisu();
    if (duplicate) SetVisu(duplicate);
  }
  _Path = iOther->_Path;
  _BoxMin = iOther->_BoxMin;
  _BoxMax = iOther->_BoxMax;
}

void KELZEBGeoMesh::CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) {
  if (!iOther || !iOther->IsA(ZEBGeoMeshType)) {
    KELPYLNULL();
    return;
  }
  KELZEBGeoRep::CopyAllData(iOther, iCopy, iMode);
  LocalDataCopy(static_cast<KELZEBGeoMesh*>(iOther));
}

void KELZEBGeoMesh::IdenticalDataCopy(KELZEBObject* iOther) {
  if (!iOther || !iOther->IsA(ZEBGeoMeshType)) return;
  KELZEBSystem::IdenticalDataCopy(iOther);
  LocalDataCopy(static_cast<KELZEBGeoMesh*>(iOther));
}

// Creates the copy in the target container if that is a geometric one, and otherwise in this
// mesh's own container.
KELZEBObject* KELZEBGeoMesh::CreateCopy(KELZEBCopy* iCopy) {
  KELZEBGeoContainer* target = KELGeoContainerOf(iCopy ? iCopy->GetTargetContainer() : nullptr);
  if (!target) target = KELGeoContainerOf(GetContainer());
  if (!target) {
    KELPYLNULL();
    KELPYLNULL();
    KELPYLNULL();
    return nullptr;
  }
  KELZEBGeoMesh* copy = Create(target);
  if (iCopy) {
    // Registered before the data is copied, so iCopy already knows the pair while CopyAllData
    // runs.
    iCopy->SetCopy(this, copy, 1);
    copy->CopyAllData(this, iCopy, 0);
  } else {
    // Set before the data goes in, so that the filling already runs under this mode.
    copy->SetUndoMode(0);
    copy->IdenticalDataCopy(this);
  }
  return copy;
}

// Compares type and tag only, not path or box. IsA accepts base types too, so an object of type
// ZEBRepType with the same tag also matches.
bool KELZEBGeoMesh::Compare(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  return IsA(iOther->GetType()) && GetTag() == iOther->GetTag();
}

HRESULT KELZEBGeoMesh::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  const bool dump = KELZEBSysUtilities::Is_ZEB_StreamDump_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  const std::string path = _Path.ConvertToChar();
  if (dump) out << "\n" << "         KELZEBGeoMesh::Stream begins : " << "\n";
  iStream->WriteObject(this);
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  // Only a geometric stream has statistics; for any other kind the cast gives null and nothing is
  // counted.
  if (KELZEBStreamStatistics* statistics = stream ? stream->GetStatistics() : nullptr) ++statistics->_Meshes;
  // UnStream reads the object first and the path second, so a change in this order has to be made
  // there as well.
  iStream->WriteString(path.c_str(), "");
  if (dump) {
    out << "         Path : " << path << "\n";
    out << "         KELZEBGeoMesh::Stream ended " << "\n" << "\n";
  }
  SetIsStreamed();
  return iStream->GetStatus();
}

HRESULT KELZEBGeoMesh::UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  if (!iContainer) KELPYLNULL();
  const bool dump = KELZEBSysUtilities::Is_ZEB_StreamDump_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (dump) out << "\n" << "         KELZEBGeoMesh::UnStream begins : " << "\n";
  if (!iStream->ReadObject(this)) return E_FAIL;
  if (dump) out << "         KELZEBGeoMesh::UnStream Tag : " << GetTag() << "\n";
  // The array returned by ReadString is owned here, hence the char[] form. _Path is assigned only
  // after a successful read, so a failure keeps the old path.
  std::unique_ptr<char[]> path(iStream->ReadString(""));
  if (!path) return E_FAIL;
  _Path = KELUnicodeString(path.get());
  if (dump) out << "         KELZEBGeoMesh::UnStream ended " << "\n" << "\n";
  return S_OK;
}

void KELZEBGeoMesh::Dump(std::ostream* iStream, int iDepth) {
  // Without a stream the dump goes to standard output.
  std::ostream& out = iStream ? *iStream : std::cout;
  std::string prefix;
  for (int i = 0; i < iDepth; ++i) prefix += "|    ";
  out << prefix << "\n";
  out << prefix << "KELZEBGeoMesh " << GetTag() << " name : " << GetName() << " Path :" << _Path.ConvertToChar()
      << "\n";
  out << prefix << "-------------\n";
}
