/*
 * Base of the operators that create a system: it runs the derived operator, keeps the resulting
 * system and files it under a host. RunOperator calls the derived RunSystemOperator, which is
 * expected to set the result and have it added to the host. The host is either a component or the
 * reference reached through a work instance path, and setting one clears the other. The remaining
 * methods write and read the host for replay and dump it as text.
 */
#include "KELZEBGeoCreateSystemExt.h"

#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr const char* KELMoveTag = "KELZEBGeoCreateSystemExt::AddResultSystemToHostComponent";
}  // namespace

KELZEBGeoCreateSystemExt::KELZEBGeoCreateSystemExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData), _ResultSystem(nullptr), _Component(nullptr),
      _HostReference(nullptr) {}

KELZEBGeoCreateSystemExt::KELZEBGeoCreateSystemExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData), _ResultSystem(nullptr), _Component(nullptr), _HostReference(nullptr) {}

KELZEBGeoCreateSystemExt::~KELZEBGeoCreateSystemExt() {
  _ResultSystem = nullptr;
  _Component = nullptr;
  _HostReference = nullptr;
}

int KELZEBGeoCreateSystemExt::RunOperator() {
  const int result = RunSystemOperator();
  // Checks the container after the run whatever its result; the body is then recorded for replay
  // only if there is one.
  KELZEBGeoIntUtilities::CheckUp(GetZEBGeoContainer(), nullptr);
  if (KELZEBBody* body = GetResultingZEBBody()) SetResultForPYLReplay(body->GetPYLBody());
  return result;
}

KELZEBBody* KELZEBGeoCreateSystemExt::GetResultingZEBBody() const {
  // A result of another system type gives null, so the cast is made only for a body.
  return _ResultSystem && _ResultSystem->IsA(ZEBBodyType) ? static_cast<KELZEBBody*>(_ResultSystem) : nullptr;
}

void KELZEBGeoCreateSystemExt::SetHostComponent(KELZEBComponent* iComponent) {
  _Component = iComponent;
  _HostReference = nullptr;
}

// Three cases: a reference as host only lists the system, a system without owner is added to the
// component, and one owned by another component is moved. With no result, no host, or the right
// owner already, nothing happens.
void KELZEBGeoCreateSystemExt::AddResultSystemToHostComponent() {
  if (!_ResultSystem) return;
  if (_HostReference) {
    // The reference lists its container's representations; the system
    // stays where its container keeps it.
    if (_HostReference->AddSystem(_ResultSystem, 0) != 0) {
      bool listed = false;
      for (int i = 1; i <= _HostReference->GetNbSystems() && !listed; ++i)
        listed = _HostReference->GetSystem(i) == _ResultSystem;
      if (!listed) KELPYLNULL();
    }
    return;
  }
  if (!_Component) return;
  KELZEBComponent* owner = _ResultSystem->GetOwnerComponent();
  if (owner == _Component) return;
  if (!owner) {
    KELZEBContainer* container = _ResultSystem->GetContainer();
    if (!container) KELPYLNULL();
    if (_Component->AddSystem(_ResultSystem, 0) != 0) KELPYLNULL();
    // Only when component and system share a container is the direct listing removed, so that the
    // system is not listed there and under the component as well.
    if (container && container == _Component->GetContainer()) container->RemoveSystem(_ResultSystem);
    return;
  }
  // The old owner's listing holds the last reference on the system.
  _ResultSystem->AddRef(KELMoveTag);
  owner->RemoveSystem(_ResultSystem);
  if (_Component->AddSystem(_ResultSystem, 0) != 0) KELPYLNULL();
  _ResultSystem->Release(KELMoveTag);
}

HRESULT KELZEBGeoCreateSystemExt::GetGeoContainerFromWorkInstancePath() {
  // A container that is already set is kept, and the host is left as it was.
  if (GetZEBGeoContainer()) return S_OK;
  KELZEBGeoContainer* container = nullptr;
  KELZEBReference* reference = GetWorkReference(&container);
  if (!reference) return KELZEBSysUtilities::Failure(E_FAIL);
  bool created = false;
  if (!container) {
    // Another kind of data container holds data of its own: it is not
    // replaced by a geometric one.
    if (reference->GetDataContainer()) return KELZEBSysUtilities::Failure(E_FAIL);
    container = KELZEBGeoContainer::CreateContainer(reference);
    if (!container) return KELZEBSysUtilities::Failure(E_FAIL);
    // Attached to the reference before the creation reference is released further down.
    reference->SetDataContainer(container);
    created = true;
  }
  SetZEBGeoContainer(container);
  _Component = nullptr;
  _HostReference = reference;
  // Only a container made here has a creation reference to give up; one found on the reference is
  // not released.
  if (created) container->Release();
  return S_OK;
}

void KELZEBGeoCreateSystemExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  // Written last, after the container and the data.
  geoStream.WriteZEBObject(_Component);
}

void KELZEBGeoCreateSystemExt::ReadHostComponent(KELZEBGeoCreateSystemExt* iExt, KELZEBGeoStream& ioStream, short,
                                                 short, KELZEBContainer* iContainer) {
  // The object is read even when it cannot be used, so the stream moves past it; anything but a
  // component leaves the host unchanged.
  KELZEBObject* object = ioStream.ReadZEBObject(iContainer);
  if (object && object->IsA(ZEBComponentType) && iExt) iExt->SetHostComponent(static_cast<KELZEBComponent*>(object));
}

void KELZEBGeoCreateSystemExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _Component informations \n";
  // The tag line is left out when no component is set, as when the host is a reference.
  if (_Component) ioOutput << " ZEBComponent Tag= " << _Component->GetTag() << "\n";
  ioOutput << KELDashes;
}
