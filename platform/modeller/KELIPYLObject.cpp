#include "KELIPYLObject.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "KELGeoFactory.h"

KELIPYLObject::KELIPYLObject(KELGeoFactory* iFactory, unsigned int iTypeCode)
    : _Factory(iFactory), _Tag(0), _TypeCode(iTypeCode), _UseCount(0), _Holders(0), _Explicit(0), _State(0) {
  if (_Factory) _Factory->Register(this);
}

KELIPYLObject::~KELIPYLObject() {
  for (Attribute& attribute : _Attributes) attribute.FreeHeap();
}

const char* KELIPYLObject::GetTypeName() const { return KELPYLTypeCode::Name(_TypeCode); }

void KELIPYLObject::GetParts(std::vector<KELIPYLObject*>&) const {}

void KELIPYLObject::TakePart(KELIPYLObject* iPart) {
  if (_Factory && iPart != this) _Factory->AddHolder(iPart);
}

void KELIPYLObject::GivePart(KELIPYLObject* iPart) {
  if (_Factory && iPart != this) _Factory->DropHolder(iPart);
}

void KELIPYLObject::ReplacePart(KELIPYLObject* iOld, KELIPYLObject* iNew) {
  if (iOld == iNew) return;
  TakePart(iNew);
  GivePart(iOld);
}

bool KELIPYLObject::PutAttribute(int iKey, const void* iData, int iSize) {
  if (!iData || iSize <= 0) return false;
  // Room for the usual marks at the first: growing one by one would move
  // the blocks at every new key.
  if (_Attributes.capacity() == 0) _Attributes.reserve(KELFirstAttributeRoom);
  // Few keys per object: looked for from the end, where greater keys go.
  size_t at = _Attributes.size();
  while (at > 0 && _Attributes[at - 1].Key > iKey) --at;
  Attribute* entry = nullptr;
  if (at > 0 && _Attributes[at - 1].Key == iKey) {
    entry = &_Attributes[at - 1];
    entry->FreeHeap();
  } else {
    entry = &*_Attributes.insert(_Attributes.begin() + static_cast<std::ptrdiff_t>(at), Attribute{iKey, 0, {}});
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(iData);
  // The size is set last: until then the entry owns no block. The marks'
  // sizes are copied by fixed moves.
  if (iSize == 8) {
    std::memcpy(entry->Inline, bytes, 8);
  } else if (iSize == 4) {
    std::memcpy(entry->Inline, bytes, 4);
  } else if (iSize <= KELInlineAttributeSize) {
    std::memcpy(entry->Inline, bytes, static_cast<size_t>(iSize));
  } else {
    unsigned char* heap = new unsigned char[static_cast<size_t>(iSize)];
    std::memcpy(heap, bytes, static_cast<size_t>(iSize));
    entry->Heap = heap;
  }
  entry->Size = iSize;
  return true;
}

const KELIPYLObject::Attribute* KELIPYLObject::FindAttribute(int iKey) const {
  for (const Attribute& attribute : _Attributes)
    if (attribute.Key >= iKey) return attribute.Key == iKey ? &attribute : nullptr;
  return nullptr;
}

const void* KELIPYLObject::GetAttribute(int iKey, int* oSize) const {
  const Attribute* found = FindAttribute(iKey);
  if (oSize) *oSize = found ? found->Size : 0;
  return found ? found->Data() : nullptr;
}

bool KELIPYLObject::RemoveAttribute(int iKey) {
  const Attribute* found = FindAttribute(iKey);
  if (!found) return false;
  const auto it = _Attributes.begin() + (found - _Attributes.data());
  it->FreeHeap();
  _Attributes.erase(it);
  return true;
}

void KELIPYLObject::GetAttributeKeys(std::vector<int>& oKeys) const {
  for (const Attribute& attribute : _Attributes) oKeys.push_back(attribute.Key);
}

int KELGiveUniqueAttributeKey() {
  static std::atomic<int> lastKey{0};
  return ++lastKey;
}

KELIPYLObject* KELPYLValidObject(KELIPYLObject* iObject, unsigned int iTypeCode, KELGeoFactory* iFactory, int) {
  if (!iObject) return nullptr;
  // Asked of the factory first: a freed object is not read.
  if (iFactory && !iFactory->Contains(iObject)) return nullptr;
  if (iTypeCode > KELPYLAnyObject && !iObject->IsATypeOf(iTypeCode)) return nullptr;
  return iObject;
}

const char* KELPYLName(const KELIPYLObject* iObject, char* oName, int iMode) {
  if (!oName) return nullptr;
  if (!iObject) {
    oName[0] = 0;
    return oName;
  }
  // Mode 3 and up: type name and tag; below: the type name alone.
  if (iMode >= 3)
    std::snprintf(oName, KELPYLNameSize, "%s#%d", iObject->GetTypeName(), iObject->GetPersistentTag());
  else
    std::snprintf(oName, KELPYLNameSize, "%s", iObject->GetTypeName());
  return oName;
}
