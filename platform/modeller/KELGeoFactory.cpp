#include "KELGeoFactory.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "KELBody.h"
#include "KELIPYLObject.h"

KELImplementClass(KELGeoFactory, KELBaseUnknown, "KELGeometricObjects")

const char* KELGeoFactory::ClassName() { return "KELGeoFactory"; }

KELGeoFactory::KELGeoFactory(int iScaleCategory, KELGeoFactory* iRoot)
    : _Tolerance(iScaleCategory), _Root(iRoot), _Implicit(nullptr), _LastTag(0) {}

KELGeoFactory::~KELGeoFactory() {
  // Newest first: wholes go before the parts they hold.
  for (auto it = _Objects.rbegin(); it != _Objects.rend(); ++it) delete *it;
  _Objects.clear();
  if (_Implicit && _Implicit != this) _Implicit->Release();
}

KELGeoFactory* KELGeoFactory::CreateRoot(int iScaleCategory) {
  if (!IsKELPYLScaleCategoryAllowed(iScaleCategory)) return nullptr;
  return new KELGeoFactory(iScaleCategory, nullptr);
}

double KELGeoFactory::GetResolution(int) const { return _Tolerance.GetResolution(); }

double KELGeoFactory::GetModelSize() const { return _Tolerance.GetModelSize(); }

KELGeoFactory* KELGeoFactory::GetImplicitFactory() {
  if (_Root) return this;
  if (!_Implicit) _Implicit = new KELGeoFactory(GetScaleCategory(), this);
  return _Implicit;
}

KELBody* KELGeoFactory::CreateBody(int iExplicitMode, const char*) {
  KELBody* body = new KELBody(this);
  body->SetExplicitMode(iExplicitMode);
  return body;
}

void KELGeoFactory::Register(KELIPYLObject* iObject) {
  iObject->_Tag = ++_LastTag;
  _Objects.push_back(iObject);
  _Live.insert(iObject);
}

int KELGeoFactory::GetNbObjects(unsigned int iTypeCode) const {
  if (iTypeCode == 0) return static_cast<int>(_Objects.size());
  return static_cast<int>(std::count_if(_Objects.begin(), _Objects.end(),
                                        [&](const KELIPYLObject* o) { return o->IsATypeOf(iTypeCode); }));
}

void KELGeoFactory::GetObjects(std::vector<KELIPYLObject*>& oObjects, unsigned int iTypeCode) const {
  for (KELIPYLObject* object : _Objects)
    if (iTypeCode == 0 || object->IsATypeOf(iTypeCode)) oObjects.push_back(object);
}

void KELGeoFactory::GetBodies(std::vector<KELBody*>& oBodies) const {
  for (KELIPYLObject* object : _Objects)
    if (object->IsATypeOf(KELPYLTypeCode::Body)) oBodies.push_back(static_cast<KELBody*>(object));
}

KELIPYLObject* KELGeoFactory::FindObject(int iTag) const {
  // Tags ascend with the creation order.
  auto it = std::lower_bound(_Objects.begin(), _Objects.end(), iTag,
                             [](const KELIPYLObject* o, int tag) { return o->_Tag < tag; });
  return (it != _Objects.end() && (*it)->_Tag == iTag) ? *it : nullptr;
}

bool KELGeoFactory::Contains(const KELIPYLObject* iObject) const {
  return iObject && _Live.count(iObject) > 0;
}

bool KELGeoFactory::IsPartOfOther(const KELIPYLObject* iObject) const {
  std::vector<KELIPYLObject*> parts;
  for (const KELIPYLObject* object : _Objects) {
    if (object == iObject) continue;
    parts.clear();
    object->GetParts(parts);
    if (std::find(parts.begin(), parts.end(), iObject) != parts.end()) return true;
  }
  return false;
}

void KELGeoFactory::Free(KELIPYLObject* iObject) {
  _Objects.erase(std::find(_Objects.begin(), _Objects.end(), iObject));
  _Live.erase(iObject);
  delete iObject;
}

bool KELGeoFactory::Retag(KELIPYLObject* iObject, int iTag) {
  if (!Contains(iObject) || iTag <= 0) return false;
  if (iObject->_Tag == iTag) return true;
  if (FindObject(iTag)) return false;
  _Objects.erase(std::find(_Objects.begin(), _Objects.end(), iObject));
  iObject->_Tag = iTag;
  auto at = std::lower_bound(_Objects.begin(), _Objects.end(), iTag,
                             [](const KELIPYLObject* o, int tag) { return o->_Tag < tag; });
  _Objects.insert(at, iObject);
  _LastTag = std::max(_LastTag, iTag);
  return true;
}

bool KELGeoFactory::Remove(KELIPYLObject* iObject, int iMode) {
  if (!Contains(iObject) || iObject->_UseCount > 0 || IsPartOfOther(iObject)) return false;
  std::vector<KELIPYLObject*> parts;
  if (iMode == 1) iObject->GetParts(parts);
  Free(iObject);
  for (KELIPYLObject* part : parts)
    if (Contains(part) && part->_UseCount <= 0 && !IsPartOfOther(part)) Remove(part, 1);
  return true;
}

int KELGeoFactory::RemoveUnusedNewerThan(int iTagMark, bool iAlsoExplicit) {
  // How many live objects hold each object as a part, counted once.
  std::unordered_map<const KELIPYLObject*, int> holders;
  std::vector<KELIPYLObject*> parts;
  auto partsOf = [&parts](const KELIPYLObject* iObject) {
    parts.clear();
    iObject->GetParts(parts);
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
  };
  for (const KELIPYLObject* object : _Objects) {
    partsOf(object);
    for (KELIPYLObject* part : parts)
      if (part != object) ++holders[part];
  }
  int removed = 0;
  for (bool again = true; again;) {
    again = false;
    for (size_t i = _Objects.size(); i-- > 0;) {
      KELIPYLObject* object = _Objects[i];
      if (object->_Tag <= iTagMark) break;
      if (object->_UseCount > 0 || (object->_Explicit && !iAlsoExplicit) || holders[object] > 0) continue;
      partsOf(object);
      for (KELIPYLObject* part : parts)
        if (part != object) --holders[part];
      holders.erase(object);
      Free(object);
      ++removed;
      again = true;
    }
  }
  return removed;
}

KELGeoFactory* PYLCreateRootContainer(void* iParent, const char* iClassName, int iScaleCategory) {
  if (iParent || !iClassName || std::strcmp(iClassName, KELGeoFactory::ClassName()) != 0) return nullptr;
  return KELGeoFactory::CreateRoot(iScaleCategory);
}
