/*
 * Counts references on objects and answers interface requests in two stages: first the meta-class
 * chain of the object's own class, then the creators held in the dictionary. An extension made in
 * the second stage keeps a reference on the object it was made for and gives it up in its
 * destructor. Name and kind tests go through the virtual GetMetaObject, so they follow the dynamic
 * class.
 */
#include "KELBaseUnknown.h"

#include "KELMetaClass.h"

const KELIID IID_KELBaseUnknown = {
    0x8362EBE2, 0x31CB, 0x48EC, {0x95, 0x2F, 0x29, 0xD9, 0xDE, 0x9B, 0x92, 0x51}};

namespace {
// The root of every class; its interface id is the one every object answers.
constexpr const char* KELRootClassName = "KELBaseUnknown";
constexpr const char* KELRootComponentName = "System";
}  // namespace

KELBaseUnknown::KELBaseUnknown() : _RefCount(1), _Extended(nullptr) {}

KELBaseUnknown::~KELBaseUnknown() {
  if (_Extended) _Extended->Release();
}

ULONG KELBaseUnknown::AddRef() { return ++_RefCount; }

ULONG KELBaseUnknown::Release() {
  const ULONG remaining = --_RefCount;
  // The count is returned from a local because the member is gone once the object has deleted
  // itself.
  if (remaining == 0) delete this;
  return remaining;
}

HRESULT KELBaseUnknown::QueryInterface(REFIID iIID, void** oInterface) {
  if (!oInterface) return E_POINTER;
  *oInterface = nullptr;
  // A success that leaves the pointer null counts as not found, and the search goes on in the
  // dictionary.
  if (SUCCEEDED(QueryOwnInterface(iIID, oInterface)) && *oInterface) return S_OK;
  *oInterface = nullptr;

  KELExtensionCreator creator = KELDictionary::Find(GetMetaObject(), iIID);
  if (!creator) return E_NOINTERFACE;
  KELBaseUnknown* extension = creator(this);
  if (!extension) return E_NOINTERFACE;
  // The extension keeps what it extends alive and answers it as its GetImpl.
  if (extension != this && !extension->_Extended) {
    // Paired with the Release in the destructor. The test above keeps an object from referencing
    // itself and an existing link from being overwritten.
    AddRef();
    extension->_Extended = this;
  }
  *oInterface = extension;
  return S_OK;
}

// An object answers the interfaces its own class derives from.
HRESULT KELBaseUnknown::QueryOwnInterface(REFIID iIID, void** oInterface) {
  for (const KELMetaClass* meta = GetMetaObject(); meta; meta = meta->GetBase()) {
    if (meta->GetIID() && *meta->GetIID() == iIID) {
      AddRef();
      *oInterface = this;
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

KELBaseUnknown* KELBaseUnknown::GetImpl(int) { return _Extended ? _Extended : this; }

const KELMetaClass* KELBaseUnknown::MetaObject() {
  static const KELMetaClass meta(KELRootClassName, nullptr, KELRootComponentName,
                                 &IID_KELBaseUnknown);
  return &meta;
}

const KELMetaClass* KELBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* KELBaseUnknown::ClassName() const { return GetMetaObject()->ClassName(); }

bool KELBaseUnknown::IsAKindOf(const char* iClassName) const {
  return GetMetaObject()->IsAKindOf(iClassName);
}
