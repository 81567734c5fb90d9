/*
 * Provides the behaviour shared by the model objects: counted uses, attributes, data copies and
 * the exchange of state for undo. Names, attributes and use counts sit in a side structure,
 * _Extras, which is created on first need, so readers must cope with its absence. Tagged counts
 * are kept beside the plain reference count, which they explain but do not replace. Attributes
 * belong to the object that carries them: their owner pointer and the object's list have to change
 * together, and changes to the list are announced through NoteChange.
 */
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
  // The tag comes from the container's numbering; an object made without a container keeps tag 0.
  if (_Container) _Tag = _Container->GetNewTag();
}

KELZEBObject::~KELZEBObject() {
  RemoveAllAttributes();
  ClearZEBLink();
}

ULONG KELZEBObject::AddRef(const char* iHolder) {
  if (iHolder) ++GetExtras().TaggedRefs[iHolder];
  return AddRef();
}

ULONG KELZEBObject::Release(const char* iHolder) {
  if (iHolder) {
    // Without extras the iterator is a mere placeholder; the next test checks _Extras first, so it
    // is never compared or read.
    auto it = _Extras ? _Extras->TaggedRefs.find(iHolder) : std::map<std::string, int>::iterator();
    if (!_Extras || it == _Extras->TaggedRefs.end()) {
      // A holder giving back a reference it never took.
      KELPYLNULL();
    } else if (--it->second == 0) {
      _Extras->TaggedRefs.erase(it);
    }
  }
  // The plain release comes after the tag bookkeeping because it may destroy the object, and
  // _Extras with it.
  return Release();
}

int KELZEBObject::GetNbTaggedRefs(const char* iHolder) const {
  if (!iHolder || !_Extras) return 0;
  auto it = _Extras->TaggedRefs.find(iHolder);
  return it == _Extras->TaggedRefs.end() ? 0 : it->second;
}

// ---- tagged uses ----

void KELZEBObject::AddZEBRef(KELZEBObject* iHolder, const char* iTag) {
  ++GetExtras().ZEBUses[KELZEBUseKey(iHolder, iTag ? iTag : "")];
  AddRef();
}

// A use is identified by holder and tag together, a null tag counting as the empty one. If a
// holder took the same use twice, the first release lowers the count to 1 and the second removes
// the entry; each gives back one plain reference.
void KELZEBObject::ReleaseZEBRef(KELZEBObject* iObject, KELZEBObject* iHolder, const char* iTag, bool iReport) {
  if (!iObject) {
    if (iReport) KELPYLNULL();
    return;
  }
  Extras* extras = iObject->_Extras.get();
  auto it = extras ? extras->ZEBUses.find(KELZEBUseKey(iHolder, iTag ? iTag : "")) : std::map<KELZEBUseKey, int>::iterator();
  if (!extras || it == extras->ZEBUses.end()) {
    // Releasing a use nobody took would free an object someone else holds.
    if (iReport) KELPYLNULL();
    return;
  }
  // The entry must be dropped before the release below, which may delete the object that owns this
  // map.
  if (--it->second == 0) extras->ZEBUses.erase(it);
  iObject->Release();
}

int KELZEBObject::GetNbZEBRefs(const KELZEBObject* iHolder, const char* iTag) const {
  if (!_Extras) return 0;
  auto it = _Extras->ZEBUses.find(KELZEBUseKey(iHolder, iTag ? iTag : ""));
  return it == _Extras->ZEBUses.end() ? 0 : it->second;
}

void KELZEBObject::TransferZEBRefs(const KELZEBObject* iFrom, KELZEBObject* iTo) {
  if (iFrom == iTo || !_Extras) return;
  std::map<KELZEBUseKey, int>& uses = _Extras->ZEBUses;
  for (auto it = uses.begin(); it != uses.end();) {
    if (it->first.first != iFrom) {
      ++it;
      continue;
    }
    // Counts are added to what the new holder already has: two uses moved onto one with the same
    // tag make three. The plain reference count stays as it is, since only the holder changes.
    // Inserting into a std::map leaves the iterator valid, and an inserted entry met later is
    // passed over because its holder is not iFrom.
    uses[KELZEBUseKey(iTo, it->first.second)] += it->second;
    it = uses.erase(it);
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
  if (!Name().empty()) *iStream << " Name= " << Name();
  *iStream << "\n";
}

void KELZEBObject::ExtendedDump(KELUnicodeString&) {}

// ---- data, copies and undo ----

void KELZEBObject::ReleaseData() { RemoveAllAttributes(); }

KELZEBObject* KELZEBObject::CreateCopy(KELZEBCopy*) { return nullptr; }

std::string KELZEBObject::CreateNameForCopy(int iIncrement) const {
  return Name() + "." + std::to_string(iIncrement);
}

// Takes over the tag as well as the name and attributes, so that Compare then finds two objects of
// the same type equal.
void KELZEBObject::IdenticalDataCopy(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return;
  }
  if (iOther == this) return;
  _Tag = iOther->_Tag;
  SetName(iOther->GetName());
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
  const std::vector<KELZEBAttribute*> sources = iSource->Attributes();
  for (KELZEBAttribute* attribute : sources) {
    // Mode 0 only fills gaps: an attribute of a kind already carried here wins over the source's.
    // Other modes copy every attribute, for instance mode 1 from IdenticalDataCopy.
    if (iMode == 0 && GetAttribute(attribute->GetAttributeType())) continue;
    KELZEBAttribute* copy = attribute->CopyZEBAttribute(this);
    if (copy) UpdateTexturePosition(iSource, copy, iCopy);
  }
}

// Exchanges the attributes but not the names, which SwapUndoData does as well. Because it is an
// exchange, a second call with the same object restores both sides, which lets one operation serve
// undo and redo.
void KELZEBObject::UndoRedoDataSwapping(KELZEBObject* iOther, int) {
  if (!iOther) {
    KELPYLNULL();
    return;
  }
  if (iOther == this) return;
  SwapAttributes(iOther);
  NoteChange();
  iOther->NoteChange();
}

bool KELZEBObject::Compare(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  // Identity here means type and tag; names and attributes may differ.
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
  for (KELZEBAttribute* attribute : Attributes())
    if (attribute->GetAttributeType() == iType) return attribute;
  return nullptr;
}

// The result can still be null, as the base CreateAttribute makes nothing.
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
  for (KELZEBAttribute* attribute : Attributes()) {
    KELZEBAttrRef* reference = attribute->GetReference();
    // A reference that is already listed is skipped together with its nested ones.
    if (!reference || ioList.Locate(reference, 1)) continue;
    ioList.Append(reference);
    // The images a texture reference names travel with it.
    KELListPtrKELZEBAttrRef nested;
    reference->GetRef(&nested);
    for (int i = 1; i <= nested.Size(); ++i)
      if (nested[i] && !ioList.Locate(nested[i], 1)) ioList.Append(nested[i]);
  }
  // This is the size of the whole list, including what the caller had in it: two entries on entry
  // and one added give 3.
  return ioList.Size();
}

void KELZEBObject::UpdateTexturePosition(KELZEBObject*, KELZEBAttribute*, KELZEBCopy*) {}

void KELZEBObject::AttachAttribute(KELZEBAttribute* iAttribute) {
  // One attribute per kind: the newcomer replaces the one carried before.
  KELZEBAttribute* previous = GetAttribute(iAttribute->GetAttributeType());
  if (previous) delete previous;
  GetExtras().Attributes.push_back(iAttribute);
  iAttribute->SetOwner(this);
  NoteChange();
}

void KELZEBObject::DetachAttribute(KELZEBAttribute* iAttribute) {
  if (_Extras) {
    std::vector<KELZEBAttribute*>& attributes = _Extras->Attributes;
    attributes.erase(std::remove(attributes.begin(), attributes.end(), iAttribute), attributes.end());
  }
  iAttribute->SetOwner(nullptr);
  NoteChange();
}

// The loop ends only because a deleted attribute takes itself off the list through
// DetachAttribute. Deleting from the back avoids shifting the remaining entries.
void KELZEBObject::RemoveAllAttributes() {
  while (!Attributes().empty()) delete Attributes().back();
}

void KELZEBObject::SwapUndoData(KELZEBObject* iOther) {
  if (!iOther || iOther == this) return;
  // The test avoids creating extras on two objects that have none; when one side has them, the
  // other gets them too so that there is something to swap with.
  if (_Extras || iOther->_Extras) std::swap(GetExtras().Name, iOther->GetExtras().Name);
  SwapAttributes(iOther);
  NoteChange();
  iOther->NoteChange();
}

void KELZEBObject::SwapAttributes(KELZEBObject* iOther) {
  if (!_Extras && !iOther->_Extras) return;
  std::swap(GetExtras().Attributes, iOther->GetExtras().Attributes);
  // After the lists are swapped the attributes still name their former object as owner. Left so, a
  // deleted attribute would detach itself from the wrong list.
  for (KELZEBAttribute* attribute : Attributes()) attribute->SetOwner(this);
  for (KELZEBAttribute* attribute : iOther->Attributes()) attribute->SetOwner(iOther);
}

// Appends the hash of the name, the number of attributes and then each attribute's address, so an
// object with two attributes adds four words. The addresses tell which attributes are carried and
// in what order, not what they contain.
void KELZEBObject::AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const {
  ioWords.push_back(std::hash<std::string>{}(Name()));
  ioWords.push_back(Attributes().size());
  for (const KELZEBAttribute* attribute : Attributes()) ioWords.push_back(reinterpret_cast<std::uintptr_t>(attribute));
}
