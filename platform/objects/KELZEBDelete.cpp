/*
 * Removes the collected atoms, ports and systems from their owners and logs what leaves as
 * released. Handles go first, an atom taking along its relations and ports; then the list of
 * systems is widened with the instances that depend on a removed reference, and only then are
 * systems taken out. The references taken when objects are added keep them valid throughout Run,
 * and Forget gives them back at the end.
 */
#include "KELZEBDelete.h"

#include "KELFailureSeam.h"

#include <algorithm>

#include "KELPYLnull.h"
#include "KELZEBHeldOnce.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBAtom.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBLog.h"
#include "KELZEBPort.h"
#include "KELZEBRelation.h"
#include "KELZEBSystem.h"

KELZEBDelete* KELZEBDelete::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBDelete(iContainer);
}

KELZEBDelete::KELZEBDelete(KELZEBContainer* iContainer) : KELZEBSysOperator(iContainer) {}

KELZEBDelete::~KELZEBDelete() { Forget(); }

int KELZEBDelete::AddHandle(KELZEBHandle* iHandle) {
  return KELZEBAddHeldOnce(_Handles, iHandle);
}

int KELZEBDelete::AddSystem(KELZEBSystem* iSystem, int) {
  return KELZEBAddHeldOnce(_Systems, iSystem);
}

// An object may be reached twice, for instance as a handle given by the caller and through the
// atom it leads to; the test keeps it from being logged again.
void KELZEBDelete::Released(KELZEBObject* iObject) {
  KELZEBLog* log = GetZEBLog();
  if (log && !log->IsReleasedObject(iObject)) log->LogReleasedObject(iObject, nullptr, 0);
}

void KELZEBDelete::DeletePort(KELZEBPort* iPort) {
  KELZEBSystem* system = iPort->GetSystem();
  // A port that has already left its system is passed over, so a second visit does nothing.
  if (!system) return;
  Released(iPort);
  system->RemovePort(iPort);
}

void KELZEBDelete::DeleteAtom(KELZEBAtom* iAtom) {
  // A relation or a port that leads to a removed atom would dangle.
  while (iAtom->GetNbRelations() > 0) {
    // Positions count from 1, so the count itself names the last relation. The loop ends only
    // because CleanUp detaches the relation from the atom and lowers that count.
    KELZEBRelation* relation = iAtom->GetRelation(iAtom->GetNbRelations());
    // Leaving its owner may drop the relation's last other reference; this one keeps it alive for
    // CleanUp.
    relation->AddRef();
    if (relation->IsListed()) {
      Released(relation);
      KELZEBComponent* component = relation->GetComponent();
      if (component) component->RemoveRelation(relation);
      else if (relation->GetContainer()) relation->GetContainer()->RemoveRelation(relation);
    }
    relation->CleanUp(1);
    relation->Release();
  }
  while (iAtom->GetNbPorts() > 0) {
    KELZEBPort* port = iAtom->GetPort(iAtom->GetNbPorts());
    port->AddRef();
    DeletePort(port);
    // DeletePort leaves the handle in place, and does nothing for a port without system; dropping
    // the handle here is what takes the port off the atom and lets the loop end.
    port->SetHandle(nullptr);
    port->Release();
  }
  KELZEBSystem* system = iAtom->GetSystem();
  if (!system) return;
  Released(iAtom);
  iAtom->ReleaseData();
  system->RemoveAtom(iAtom);
}

HRESULT KELZEBDelete::Run() {
  // A failure here leaves the lists untouched, so the same objects are still held for another Run.
  if (KEL_SEAM_FAILS(KELSeamPoint::ObjectEdit)) return E_FAIL;
  for (KELZEBHandle* handle : _Handles) {
    if (handle->IsA(ZEBAtomType)) DeleteAtom(static_cast<KELZEBAtom*>(handle));
    else if (KELZEBPort* port = dynamic_cast<KELZEBPort*>(handle)) DeletePort(port);
  }
  // A reference takes along the instances placed in it and those of it:
  // they would stand for a shape no longer in the structure.
  for (size_t i = 0; i < _Systems.size(); ++i) {
    // The loop goes by index and rereads the size because AddSystem appends to this same vector,
    // which would invalidate iterators. One reference with two instances in it and one of it grows
    // the list from 1 to 4; the added instances are then skipped as not being references.
    KELZEBSystem* system = _Systems[i];
    if (!system->IsA(ZEBReferenceType)) continue;
    auto* ps = static_cast<KELZEBReference*>(system)->GetPSContainer();
    if (!ps || !ps->IsListed(system)) continue;
    std::vector<KELZEBInstance*> instances;
    ps->GetInstances(static_cast<KELZEBReference*>(system), true, instances);
    ps->GetInstances(static_cast<KELZEBReference*>(system), false, instances);
    for (KELZEBInstance* instance : instances) AddSystem(instance, 1);
  }
  for (KELZEBSystem* system : _Systems) {
    // A system that could not be taken out of its chain is neither logged nor stripped of its
    // data.
    if (system->RemoveFromSystemChain() != 0) continue;
    Released(system);
    // An instance or a reference only leaves the structure: its data stay,
    // so that an undo lists it back as it was.
    if (!system->IsA(ZEBInstanceType) && !system->IsA(ZEBReferenceType)) system->ReleaseData();
  }
  Forget();
  return S_OK;
}

void KELZEBDelete::Forget() {
  for (auto it = _Handles.rbegin(); it != _Handles.rend(); ++it) (*it)->Release();
  _Handles.clear();
  for (auto it = _Systems.rbegin(); it != _Systems.rend(); ++it) (*it)->Release();
  _Systems.clear();
}
