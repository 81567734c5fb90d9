#include "KELGeoFactory.h"

#include <algorithm>
#include <cstring>

#include "KELBody.h"
#include "KELIPYLObject.h"
#include "KELPYLnull.h"

KELImplementClass(KELGeoFactory, KELBaseUnknown, "KELGeometricObjects")

namespace {
// Tags up to four per object plus this many are sorted by placing.
constexpr size_t kDenseTagBase = 1024;
// How many objects ahead the closing factory fetches.
constexpr size_t kCloseAhead = 8;
}  // namespace

const char* KELGeoFactory::ClassName() { return "KELGeoFactory"; }

KELGeoFactory::KELGeoFactory(int iScaleCategory, KELGeoFactory* iRoot)
    : _Tolerance(iScaleCategory),
      _Root(iRoot),
      _Implicit(nullptr),
      _LastTag(iRoot ? iRoot->_LastTag : std::make_shared<int>(0)) {}

KELGeoFactory::~KELGeoFactory() {
  // Newest first: wholes go before the parts they hold.
  // Each counts as gone before it goes: a whole's destructor may ask
  // whether a part is still there. The order is by tag, so the gone ones
  // are those from a tag on, and the live set goes whole at the end.
  _Closing = true;
  Tidy();
  // Objects far apart in memory: the next ones are fetched while one goes.
  for (size_t i = _Order.size(); i-- > 0;) {
    if (i >= kCloseAhead) __builtin_prefetch(_Order[i - kCloseAhead]);
    _GoneFrom = _Order[i]->_Tag;
    delete _Order[i];
  }
  _Order.clear();
  _Places.Clear();
  _Live.Clear();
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

void KELGeoFactory::Reserve(size_t iMore) {
  const size_t objects = _Count + iMore;
  _Order.reserve(_Order.size() + iMore);
  _Live.Reserve(objects);
  _Places.Reserve(static_cast<size_t>(*_LastTag) + iMore, objects);
  _Unused.Reserve(objects);
}

void KELGeoFactory::Register(KELIPYLObject* iObject) {
  iObject->_Tag = ++*_LastTag;
  Append(iObject);
  _Live.Set(iObject, iObject->_Tag);
  _Unused.Insert(iObject->_Tag);
}

void KELGeoFactory::UpdateUnused(KELIPYLObject* iObject) {
  // Nothing is cleaned up any more: everything goes with the factory.
  if (_Closing) return;
  if (iObject->_UseCount <= 0 && iObject->_Holders == 0)
    _Unused.Insert(iObject->_Tag);
  else
    _Unused.Erase(iObject->_Tag);
}

void KELGeoFactory::AddHolder(KELIPYLObject* iPart) {
  // A part being taken is alive: its own factory tells whether it is one of
  // ours, without a look-up (while closing, the live set still decides).
  if (!iPart || (_Closing ? !Contains(iPart) : iPart->_Factory != this)) return;
  if (iPart->_Holders++ == 0) UpdateUnused(iPart);
}

void KELGeoFactory::DropHolder(KELIPYLObject* iPart) {
  if (Contains(iPart)) DropHolderOfLive(iPart);
}

void KELGeoFactory::DropHolderOfLive(KELIPYLObject* iPart) {
  // More drops than holds is an edit's fault: report it, keep 0.
  if (iPart->_Holders <= 0) {
    KELPYLNULL();
    return;
  }
  if (--iPart->_Holders == 0) UpdateUnused(iPart);
}

int KELGeoFactory::GetNbObjects(unsigned int iTypeCode) const {
  if (iTypeCode == 0) return static_cast<int>(_Count);
  Tidy();
  return static_cast<int>(
      std::count_if(_Order.begin(), _Order.end(), [&](const KELIPYLObject* o) { return o->IsATypeOf(iTypeCode); }));
}

void KELGeoFactory::GetObjects(std::vector<KELIPYLObject*>& oObjects, unsigned int iTypeCode) const {
  Tidy();
  for (KELIPYLObject* object : _Order)
    if (iTypeCode == 0 || object->IsATypeOf(iTypeCode)) oObjects.push_back(object);
}

void KELGeoFactory::GetBodies(std::vector<KELBody*>& oBodies) const {
  Tidy();
  for (KELIPYLObject* object : _Order)
    if (object->IsATypeOf(KELPYLTypeCode::Body)) oBodies.push_back(static_cast<KELBody*>(object));
}

KELIPYLObject* KELGeoFactory::FindObject(int iTag) const {
  const size_t* place = _Places.Find(iTag);
  KELIPYLObject* object = place ? _Order[*place] : nullptr;
  return object && object->_Tag == iTag ? object : nullptr;
}

void KELGeoFactory::Append(KELIPYLObject* iObject) {
  if (iObject->_Tag < _OrderEnd) _Sorted = false;
  _OrderEnd = std::max(_OrderEnd, iObject->_Tag);
  _Places.Set(iObject->_Tag, _Order.size());
  _Order.push_back(iObject);
  ++_Count;
  _Unused.Reserve(_Count);
}

void KELGeoFactory::Unplace(const KELIPYLObject* iObject) {
  const size_t* place = _Places.Find(iObject->_Tag);
  if (!place || _Order[*place] != iObject) return;
  _Order[*place] = nullptr;
  --_Count;
  // Holes go once they are half the order: each costs its share once.
  if (++_Holes > 64 && 2 * _Holes > _Order.size()) Tidy();
}

void KELGeoFactory::Tidy() const {
  if (_Holes == 0 && _Sorted) return;
  std::erase(_Order, nullptr);
  if (!_Sorted) {
    // Tags are distinct and mostly dense: placed by tag in one pass, where a
    // sort would read each object's tag again at every comparison.
    int top = 0;
    for (const KELIPYLObject* object : _Order) top = std::max(top, object->_Tag);
    if (static_cast<size_t>(top) <= 4 * _Order.size() + kDenseTagBase) {
      std::vector<KELIPYLObject*> byTag(static_cast<size_t>(top) + 1, nullptr);
      for (KELIPYLObject* object : _Order) byTag[static_cast<size_t>(object->_Tag)] = object;
      _Order.clear();
      for (KELIPYLObject* object : byTag)
        if (object) _Order.push_back(object);
    } else {
      std::sort(_Order.begin(), _Order.end(),
                [](const KELIPYLObject* a, const KELIPYLObject* b) { return a->_Tag < b->_Tag; });
    }
  }
  _Places.Clear(_Order.size());
  for (size_t i = 0; i < _Order.size(); ++i) _Places.Insert(_Order[i]->_Tag, i);
  _Holes = 0;
  _Sorted = true;
}

bool KELGeoFactory::Contains(const KELIPYLObject* iObject) const {
  const int* tag = _Live.Find(iObject);
  return tag && *tag < _GoneFrom;
}

void KELGeoFactory::Doom(KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oUnheld, std::vector<KELIPYLObject*>& ioParts) {
  // Marked when its holds go, not before: what it holds for others and
  // what others hold for it are each given back once.
  iObject->_Doomed = true;
  iObject->LeaveHolders();
  ioParts.clear();
  iObject->GetHeldParts(ioParts);
  for (KELIPYLObject* part : ioParts) {
    if (part == iObject || !Contains(part)) continue;
    DropHolderOfLive(part);
    if (part->_Holders == 0 && part->_UseCount <= 0) oUnheld.push_back(part);
  }
  ioParts.clear();
  iObject->GetPartsGivenBack(ioParts);
  for (KELIPYLObject* part : ioParts)
    if (part != iObject && Contains(part) && part->_Holders == 0 && part->_UseCount <= 0) oUnheld.push_back(part);
}

template <class Follow>
size_t KELGeoFactory::DoomAndFree(std::vector<KELIPYLObject*>& ioDoomed, Follow iFollow) {
  // The queued mark stands for a set of the listed objects: every listed
  // object is freed below, so no mark outlives its removal.
  for (KELIPYLObject* object : ioDoomed) object->_Queued = true;
  std::vector<KELIPYLObject*> unheld;
  std::vector<KELIPYLObject*> parts;
  for (size_t next = 0; next < ioDoomed.size(); ++next) {
    unheld.clear();
    Doom(ioDoomed[next], unheld, parts);
    for (KELIPYLObject* part : unheld)
      if (!part->_Queued && iFollow(part)) {
        part->_Queued = true;
        ioDoomed.push_back(part);
      }
  }
  const size_t count = ioDoomed.size();
  Free(ioDoomed);
  return count;
}

void KELGeoFactory::Free(std::vector<KELIPYLObject*>& ioDoomed) {
  std::sort(ioDoomed.begin(), ioDoomed.end(),
            [](const KELIPYLObject* a, const KELIPYLObject* b) { return a->_Tag > b->_Tag; });
  // Back links first, while every object of the batch is still there.
  for (KELIPYLObject* object : ioDoomed) object->LeaveParts();
  for (KELIPYLObject* object : ioDoomed) {
    _Live.Erase(object);
    Unplace(object);
    _Unused.Erase(object->_Tag);
  }
  // Newest first, so that wholes go before parts.
  for (KELIPYLObject* object : ioDoomed) delete object;
  ioDoomed.clear();
}

bool KELGeoFactory::Retag(KELIPYLObject* iObject, int iTag) {
  if (!Contains(iObject) || iTag <= 0) return false;
  if (iObject->_Tag == iTag) return true;
  if (FindObject(iTag) || (Sibling() && Sibling()->FindObject(iTag))) return false;
  Unplace(iObject);
  const bool unused = _Unused.Erase(iObject->_Tag);
  iObject->_Tag = iTag;
  _Live.Set(iObject, iTag);
  Append(iObject);
  if (unused) _Unused.Insert(iTag);
  *_LastTag = std::max(*_LastTag, iTag);
  return true;
}

bool KELGeoFactory::Remove(KELIPYLObject* iObject, int iMode) {
  if (!Contains(iObject) || iObject->_UseCount > 0 || iObject->_Holders > 0) return false;
  if (_Closing) return true;
  // Mode 1 goes on with the parts that nothing else holds any more.
  std::vector<KELIPYLObject*> doomed{iObject};
  DoomAndFree(doomed, [iMode](const KELIPYLObject*) { return iMode == 1; });
  return true;
}

int KELGeoFactory::RemoveUnusedNewerThan(int iTagMark, bool iAlsoExplicit) {
  if (_Closing) return 0;
  auto freeable = [&](const KELIPYLObject* iObject) {
    return iObject->_Tag > iTagMark && (iAlsoExplicit || !iObject->_Explicit);
  };
  // The unused objects above the mark, newest first; then the parts that
  // their going leaves unused, until nothing more goes.
  std::vector<KELIPYLObject*> doomed;
  for (int tag = _Unused.Last(); tag > 0 && tag > iTagMark; tag = _Unused.Last(tag))
    if (KELIPYLObject* object = FindObject(tag); object && freeable(object)) doomed.push_back(object);
  return static_cast<int>(DoomAndFree(doomed, freeable));
}

KELGeoFactory* PYLCreateRootContainer(void* iParent, const char* iClassName, int iScaleCategory) {
  if (iParent || !iClassName || std::strcmp(iClassName, KELGeoFactory::ClassName()) != 0) return nullptr;
  return KELGeoFactory::CreateRoot(iScaleCategory);
}
