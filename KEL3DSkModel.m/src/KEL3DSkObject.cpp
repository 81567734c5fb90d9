/*
 * Gives each sketch object a tag, a use count and at most one modeller object, on which it holds a
 * use. The constructor and SetPYLObject take that use, and ReleaseOwnPYLObject gives it back and
 * removes a modeller cell left without a claim. One object must be released before another can be
 * set. The tolerances come from the container's geometry container: the numeric getters answer 0
 * without it, while GetToleranceObject raises a fatal error.
 */
#include "KEL3DSkObject.h"

#include "KEL3DSkContainer.h"
#include "KELFatal.h"
#include "KELGeoFactory.h"
#include "KELIPYLObject.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"

int KEL3DSkObject::_MaxTag = 0;

namespace {
// Removal of a modeller cell together with its unused parts.
constexpr int KELRemoveWithParts = 1;

bool IsPYLCell(const KELIPYLObject* iObject) {
  namespace TC = KELPYLTypeCode;
  return iObject->IsATypeOf(TC::Face) || iObject->IsATypeOf(TC::Edge) || iObject->IsATypeOf(TC::Volume) ||
         iObject->IsATypeOf(TC::Vertex);
}

KELZEBGeoContainer* GeoContainerOf(KEL3DSkContainer* iContainer) {
  return iContainer ? iContainer->GetZEBGeoContainer() : nullptr;
}
}  // namespace

KEL3DSkObject::KEL3DSkObject(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLObject)
    : _Tag(++_MaxTag), _UseCount(0), _Container(iContainer), _PYLObject(iPYLObject), _IntegerBuffer(0) {
  // No class overrides the use taking, so the base's is the virtual one.
  AddRefPYLObject();
}

KEL3DSkObject::~KEL3DSkObject() {
  _UseCount = 0;
  // Only the highest tag is handed back. With tags up to 7, destroying 7 lets the next object be 7
  // again, whereas destroying 5 leaves a gap; living objects thus never share a tag.
  if (_MaxTag == _Tag) --_MaxTag;
  _Tag = 0;
  // Must come before _Container is cleared, since the release does nothing without a container.
  if (_PYLObject) ReleaseOwnPYLObject();
  _Container = nullptr;
}

const char* KEL3DSkObject::IsA() const { return "KEL3DSkObject"; }

KEL3DSkContainer* KEL3DSkObject::GetContainer() const {
  if (!_Container) KELPYLNULL();
  return _Container;
}

// A null iObject means the object itself.
void KEL3DSkObject::AddRef(KEL3DSkObject* iObject) {
  KEL3DSkObject* object = iObject ? iObject : this;
  ++object->_UseCount;
}

void KEL3DSkObject::Release(KEL3DSkObject* iObject) {
  if (!iObject || !iObject->_Container) {
    KELPYLNULL();
    return;
  }
  --iObject->_UseCount;
  // An object releasing itself only lowers its count; any other is then passed to its container.
  // This stays the last step, so iObject is not read afterwards.
  if (iObject != this) iObject->_Container->Release(iObject, 0);
}

void KEL3DSkObject::AddRefPYLObject() {
  if (_PYLObject) KELZEBGeoIntUtilities::AddRefPYLGeometry(_PYLObject);
}

void KEL3DSkObject::ReleasePYLObject() { ReleaseOwnPYLObject(); }

void KEL3DSkObject::ReleaseOwnPYLObject() {
  KELIPYLObject* object = _PYLObject;
  if (!_Container) {
    if (object) KELPYLNULL();
    return;
  }
  if (object) {
    // Asked first: a plane or a cylinder may leave its factory on release.
    const bool cell = IsPYLCell(object);
    KELZEBGeoIntUtilities::ReleasePYLGeometry(object, 0);
    // A modeller cell that nothing claims any more is removed now: no model
    // object will ever take it.
    if (cell && !object->GetExplicitMode() && object->GetUseCount() == 0) {
      if (KELZEBSysUtilities::Is_ZEB_Debug_Activated())
        KELPYLOutput::GetOut() << " KEL3DSkObject::ReleasePYLObject too late for a " << object->GetTypeName()
                               << " Tag= " << object->GetPersistentTag() << "\n";
      if (KELGeoFactory* factory = object->GetFactory()) factory->Remove(object, KELRemoveWithParts);
    }
  }
  // Cleared even when there was nothing to release, so that SetPYLObject accepts a new object.
  _PYLObject = nullptr;
}

void KEL3DSkObject::SetPYLObject(KELIPYLObject* iPYLObject) {
  // Replacing is refused, as the use held on the present object would never be given back.
  if (_PYLObject) {
    KELPYLNULL();
    return;
  }
  _PYLObject = iPYLObject;
  AddRefPYLObject();
}

double KEL3DSkObject::GetDistanceTolerance() const {
  KELZEBGeoContainer* geo = GeoContainerOf(_Container);
  if (!geo) return KELPYLNULL(), 0.0;
  return geo->GetDistanceTolerance();
}

double KEL3DSkObject::GetAngleTolerance() const {
  KELZEBGeoContainer* geo = GeoContainerOf(_Container);
  if (!geo) return KELPYLNULL(), 0.0;
  return geo->GetAngleTolerance();
}

double KEL3DSkObject::GetEpsgForLengthTest() const {
  KELZEBGeoContainer* geo = GeoContainerOf(_Container);
  if (!geo) return KELPYLNULL(), 0.0;
  return geo->GetEpsgForLengthTest();
}

double KEL3DSkObject::GetLargeEpsgForLengthTest() const {
  KELZEBGeoContainer* geo = GeoContainerOf(_Container);
  if (!geo) return KELPYLNULL(), 0.0;
  return geo->GetLargeEpsgForLengthTest();
}

const KELTolerance& KEL3DSkObject::GetToleranceObject() const {
  if (!_Container) KELFatalError("AssertionFailed:_Container", "KEL3DSkObject", 263);
  KELZEBGeoContainer* geo = _Container->GetZEBGeoContainer();
  if (!geo) KELFatalError("AssertionFailed:GeoCont", "KEL3DSkObject", 265);
  return geo->GetToleranceObject();
}
