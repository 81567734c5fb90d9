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
  SortByTag();
  // Newest first: wholes go before the parts they hold.
  // Each leaves the live set before it goes: a whole's destructor may ask
  // whether a part is still there.
  for (auto it = _Objects.rbegin(); it != _Objects.rend(); ++it) {
    _Live.erase(*it);
    delete *it;
  }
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
  _ByTag[iObject->_Tag] = iObject;
  _Live.insert(iObject);
  if (iObject->IsATypeOf(KELPYLTypeCode::Body)) _Bodies.insert(iObject);
}

int KELGeoFactory::GetNbObjects(unsigned int iTypeCode) const {
  if (iTypeCode == 0) return static_cast<int>(_Objects.size());
  return static_cast<int>(std::count_if(_Objects.begin(), _Objects.end(),
                                        [&](const KELIPYLObject* o) { return o->IsATypeOf(iTypeCode); }));
}

void KELGeoFactory::SortByTag() const {
  if (!_Unsorted) return;
  std::sort(_Objects.begin(), _Objects.end(), [](const KELIPYLObject* a, const KELIPYLObject* b) { return a->_Tag < b->_Tag; });
  _Unsorted = false;
}

void KELGeoFactory::GetObjects(std::vector<KELIPYLObject*>& oObjects, unsigned int iTypeCode) const {
  SortByTag();
  for (KELIPYLObject* object : _Objects)
    if (iTypeCode == 0 || object->IsATypeOf(iTypeCode)) oObjects.push_back(object);
}

void KELGeoFactory::GetBodies(std::vector<KELBody*>& oBodies) const {
  SortByTag();
  for (KELIPYLObject* object : _Objects)
    if (object->IsATypeOf(KELPYLTypeCode::Body)) oBodies.push_back(static_cast<KELBody*>(object));
}

KELIPYLObject* KELGeoFactory::FindObject(int iTag) const {
  auto it = _ByTag.find(iTag);
  return it == _ByTag.end() ? nullptr : it->second;
}

bool KELGeoFactory::Contains(const KELIPYLObject* iObject) const {
  return iObject && _Live.count(iObject) > 0;
}

void KELGeoFactory::Free(const std::unordered_set<KELIPYLObject*>& iDoomed) {
  if (iDoomed.empty()) return;
  SortByTag();
  // One compaction for the lot; newest first so that wholes go before parts.
  std::vector<KELIPYLObject*> kept;
  kept.reserve(_Objects.size());
  for (KELIPYLObject* object : _Objects)
    if (!iDoomed.count(object)) kept.push_back(object);
  for (auto it = _Objects.rbegin(); it != _Objects.rend(); ++it)
    if (iDoomed.count(*it)) {
      _Live.erase(*it);
      _Bodies.erase(*it);
      _ByTag.erase((*it)->_Tag);
      delete *it;
    }
  _Objects.swap(kept);
}

bool KELGeoFactory::Retag(KELIPYLObject* iObject, int iTag) {
  if (!Contains(iObject) || iTag <= 0) return false;
  if (iObject->_Tag == iTag) return true;
  if (FindObject(iTag)) return false;
  _ByTag.erase(iObject->_Tag);
  iObject->_Tag = iTag;
  _ByTag[iTag] = iObject;
  _Unsorted = true;  // sorted again when the order is next asked for
  _LastTag = std::max(_LastTag, iTag);
  return true;
}

namespace {
// The distinct parts of an object, itself excluded.
void KELPartsOf(const KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oParts) {
  oParts.clear();
  iObject->GetParts(oParts);
  std::sort(oParts.begin(), oParts.end());
  oParts.erase(std::unique(oParts.begin(), oParts.end()), oParts.end());
  oParts.erase(std::remove(oParts.begin(), oParts.end(), iObject), oParts.end());
}
}  // namespace

std::unordered_map<const KELIPYLObject*, int> KELGeoFactory::HolderCounts() const {
  std::unordered_map<const KELIPYLObject*, int> holders;
  std::vector<KELIPYLObject*> parts;
  for (const KELIPYLObject* object : _Objects) {
    KELPartsOf(object, parts);
    for (KELIPYLObject* part : parts) ++holders[part];
  }
  return holders;
}

bool KELGeoFactory::Remove(KELIPYLObject* iObject, int iMode) {
  if (!Contains(iObject) || iObject->_UseCount > 0) return false;
  if (iObject->IsATypeOf(KELPYLTypeCode::Cell))
    for (const KELIPYLObject* body : _Bodies)
      if (body != iObject && static_cast<const KELBody*>(body)->ContainsCell(static_cast<const KELCell*>(iObject)))
        return false;
  std::unordered_map<const KELIPYLObject*, int> holders = HolderCounts();
  if (holders[iObject] > 0) return false;
  // Mode 1 goes on with the parts that nothing else holds any more.
  std::unordered_set<KELIPYLObject*> doomed;
  std::vector<KELIPYLObject*> pending{iObject};
  std::vector<KELIPYLObject*> parts;
  while (!pending.empty()) {
    KELIPYLObject* object = pending.back();
    pending.pop_back();
    if (!doomed.insert(object).second) continue;
    if (iMode != 1) break;
    KELPartsOf(object, parts);
    for (KELIPYLObject* part : parts)
      if (--holders[part] == 0 && part->_UseCount <= 0) pending.push_back(part);
  }
  Free(doomed);
  return true;
}

int KELGeoFactory::RemoveUnusedNewerThan(int iTagMark, bool iAlsoExplicit) {
  SortByTag();
  std::unordered_map<const KELIPYLObject*, int> holders = HolderCounts();
  std::unordered_set<KELIPYLObject*> doomed;
  std::vector<KELIPYLObject*> parts;
  // Newest first, again until nothing more goes: a whole freed frees its parts.
  for (bool again = true; again;) {
    again = false;
    for (size_t i = _Objects.size(); i-- > 0;) {
      KELIPYLObject* object = _Objects[i];
      if (object->_Tag <= iTagMark) break;
      if (doomed.count(object) || object->_UseCount > 0 || (object->_Explicit && !iAlsoExplicit) ||
          holders[object] > 0)
        continue;
      KELPartsOf(object, parts);
      for (KELIPYLObject* part : parts) --holders[part];
      doomed.insert(object);
      again = true;
    }
  }
  Free(doomed);
  return static_cast<int>(doomed.size());
}

KELGeoFactory* PYLCreateRootContainer(void* iParent, const char* iClassName, int iScaleCategory) {
  if (iParent || !iClassName || std::strcmp(iClassName, KELGeoFactory::ClassName()) != 0) return nullptr;
  return KELGeoFactory::CreateRoot(iScaleCategory);
}
