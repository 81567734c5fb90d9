#include "KELZEBObject.h"

#include <algorithm>

#include "KELPYLnull.h"
#include "KELZEBAttrRef.h"
#include "KELZEBAttribute.h"
#include "KELZEBContainer.h"

KELImplementClass(KELZEBObject, KELBaseUnknown, "ZEBSystem")

KELZEBObject::ChangeWatcher KELZEBObject::_ChangeWatcher = nullptr;

KELZEBObject::KELZEBObject(KELZEBContainer* iContainer)
    : _Tag(0), _Container(iContainer), _Image(nullptr), _Link(nullptr), _Undoable(true), _Streamed(false) {
  if (_Container) _Tag = _Container->GetNewTag();
}

KELZEBObject::~KELZEBObject() {
  RemoveAllAttributes();
  ClearZEBLink();
}

ULONG KELZEBObject::AddRef(const char* iHolder) {
  if (iHolder) ++_TaggedRefs[iHolder];
  return AddRef();
}

ULONG KELZEBObject::Release(const char* iHolder) {
  if (iHolder) {
    auto it = _TaggedRefs.find(iHolder);
    if (it == _TaggedRefs.end()) {
      // A holder giving back a reference it never took.
      KELPYLNULL();
    } else if (--it->second == 0) {
      _TaggedRefs.erase(it);
    }
  }
  return Release();
}

int KELZEBObject::GetNbTaggedRefs(const char* iHolder) const {
  if (!iHolder) return 0;
  auto it = _TaggedRefs.find(iHolder);
  return it == _TaggedRefs.end() ? 0 : it->second;
}

// ---- tagged uses ----

void KELZEBObject::AddZEBRef(KELZEBObject* iHolder, const char* iTag) {
  ++_ZEBUses[KELZEBUseKey(iHolder, iTag ? iTag : "")];
  AddRef();
}

void KELZEBObject::ReleaseZEBRef(KELZEBObject* iObject, KELZEBObject* iHolder, const char* iTag, bool iReport) {
  if (!iObject) {
    if (iReport) KELPYLNULL();
    return;
  }
  auto it = iObject->_ZEBUses.find(KELZEBUseKey(iHolder, iTag ? iTag : ""));
  if (it == iObject->_ZEBUses.end()) {
    // Releasing a use nobody took would free an object someone else holds.
    if (iReport) KELPYLNULL();
    return;
  }
  if (--it->second == 0) iObject->_ZEBUses.erase(it);
  iObject->Release();
}

int KELZEBObject::GetNbZEBRefs(const KELZEBObject* iHolder, const char* iTag) const {
  auto it = _ZEBUses.find(KELZEBUseKey(iHolder, iTag ? iTag : ""));
  return it == _ZEBUses.end() ? 0 : it->second;
}

void KELZEBObject::TransferZEBRefs(const KELZEBObject* iFrom, KELZEBObject* iTo) {
  if (iFrom == iTo) return;
  for (auto it = _ZEBUses.begin(); it != _ZEBUses.end();) {
    if (it->first.first != iFrom) {
      ++it;
      continue;
    }
    _ZEBUses[KELZEBUseKey(iTo, it->first.second)] += it->second;
    it = _ZEBUses.erase(it);
  }
}

// ---- type and dumps ----

int KELZEBObject::IsA(KELZEBObjectType) const { return 0; }

KELZEBObjectType KELZEBObject::GetType() const { return ZEBNoType; }

const char* KELZEBObject::GetTypeName() const { return ClassName(); }

void KELZEBObject::Dump(std::ostream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return;
  }
  *iStream << GetTypeName() << " Tag= " << _Tag;
  if (!_Name.empty()) *iStream << " Name= " << _Name;
  *iStream << "\n";
}

void KELZEBObject::ExtendedDump(KELUnicodeString&) {}

// ---- data, copies and undo ----

void KELZEBObject::ReleaseData() { RemoveAllAttributes(); }

KELZEBObject* KELZEBObject::CreateCopy(KELZEBCopy*) { return nullptr; }

std::string KELZEBObject::CreateNameForCopy(int iIncrement) const {
  return _Name + "." + std::to_string(iIncrement);
}

void KELZEBObject::IdenticalDataCopy(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return;
  }
  if (iOther == this) return;
  _Tag = iOther->_Tag;
  _Name = iOther->_Name;
  NoteChange();
  CopyData(iOther, nullptr, 1);
}

void KELZEBObject::CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) {
  CopyData(iOther, iCopy, iMode);
}

void KELZEBObject::CopyData(KELZEBObject* iSource, KELZEBCopy* iCopy, int iMode) {
  if (!iSource) {
    KELPYLNULL();
    return;
  }
  if (iSource == this) return;
  // A copy of the list: copying onto ourselves would change what we walk.
  const std::vector<KELZEBAttribute*> sources = iSource->_Attributes;
  for (KELZEBAttribute* attribute : sources) {
    if (iMode == 0 && GetAttribute(attribute->GetAttributeType())) continue;
    KELZEBAttribute* copy = attribute->CopyZEBAttribute(this);
    if (copy) UpdateTexturePosition(iSource, copy, iCopy);
  }
}

void KELZEBObject::UndoRedoDataSwapping(KELZEBObject* iOther, int) {
  if (!iOther) {
    KELPYLNULL();
    return;
  }
  if (iOther == this) return;
  std::swap(_Attributes, iOther->_Attributes);
  for (KELZEBAttribute* attribute : _Attributes) attribute->SetOwner(this);
  for (KELZEBAttribute* attribute : iOther->_Attributes) attribute->SetOwner(iOther);
  NoteChange();
  iOther->NoteChange();
}

bool KELZEBObject::Compare(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  return iOther->GetType() == GetType() && iOther->GetTag() == _Tag;
}

// ---- streams ----

HRESULT KELZEBObject::Stream(KELZEBSysStream* iStream) { return iStream ? E_NOTIMPL : E_POINTER; }

HRESULT KELZEBObject::UnStream(KELZEBSysStream* iStream, KELZEBContainer*) {
  return iStream ? E_NOTIMPL : E_POINTER;
}

void KELZEBObject::GetLinkedGeometry(KELZEBSysStream* iStream) {
  if (!iStream) KELPYLNULL();
}

// ---- attributes ----

KELZEBAttribute* KELZEBObject::CreateAttribute(KELZEBAttributeType) { return nullptr; }

KELZEBAttribute* KELZEBObject::GetAttribute(KELZEBAttributeType iType) const {
  for (KELZEBAttribute* attribute : _Attributes)
    if (attribute->GetAttributeType() == iType) return attribute;
  return nullptr;
}

KELZEBAttribute* KELZEBObject::GetOrCreateAttribute(KELZEBAttributeType iType) {
  KELZEBAttribute* attribute = GetAttribute(iType);
  return attribute ? attribute : CreateAttribute(iType);
}

bool KELZEBObject::RemoveAttribute(KELZEBAttributeType iType) {
  KELZEBAttribute* attribute = GetAttribute(iType);
  if (!attribute) return false;
  delete attribute;  // detaches itself
  return true;
}

int KELZEBObject::GetAttributeReferences(KELListPtrKELZEBAttrRef& ioList) const {
  for (KELZEBAttribute* attribute : _Attributes) {
    KELZEBAttrRef* reference = attribute->GetReference();
    if (!reference || ioList.Locate(reference, 1)) continue;
    ioList.Append(reference);
    // The images a texture reference names travel with it.
    KELListPtrKELZEBAttrRef nested;
    reference->GetRef(&nested);
    for (int i = 1; i <= nested.Size(); ++i)
      if (nested[i] && !ioList.Locate(nested[i], 1)) ioList.Append(nested[i]);
  }
  return ioList.Size();
}

void KELZEBObject::UpdateTexturePosition(KELZEBObject*, KELZEBAttribute*, KELZEBCopy*) {}

void KELZEBObject::AttachAttribute(KELZEBAttribute* iAttribute) {
  // One attribute per kind: the newcomer replaces the one carried before.
  KELZEBAttribute* previous = GetAttribute(iAttribute->GetAttributeType());
  if (previous) delete previous;
  _Attributes.push_back(iAttribute);
  iAttribute->SetOwner(this);
  NoteChange();
}

void KELZEBObject::DetachAttribute(KELZEBAttribute* iAttribute) {
  _Attributes.erase(std::remove(_Attributes.begin(), _Attributes.end(), iAttribute), _Attributes.end());
  iAttribute->SetOwner(nullptr);
  NoteChange();
}

void KELZEBObject::RemoveAllAttributes() {
  while (!_Attributes.empty()) delete _Attributes.back();
}

void KELZEBObject::SwapUndoData(KELZEBObject* iOther) {
  if (!iOther || iOther == this) return;
  std::swap(_Name, iOther->_Name);
  std::swap(_Attributes, iOther->_Attributes);
  for (KELZEBAttribute* attribute : _Attributes) attribute->SetOwner(this);
  for (KELZEBAttribute* attribute : iOther->_Attributes) attribute->SetOwner(iOther);
  NoteChange();
  iOther->NoteChange();
}

void KELZEBObject::AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const {
  ioWords.push_back(std::hash<std::string>{}(_Name));
  ioWords.push_back(_Attributes.size());
  for (const KELZEBAttribute* attribute : _Attributes) ioWords.push_back(reinterpret_cast<std::uintptr_t>(attribute));
}
