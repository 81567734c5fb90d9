/*
 * Leads to an atom through one handle and keeps the reference on that handle and the atom's list
 * of ports in step. Copying, undo copies and destruction all change the handle through SetHandle,
 * which pairs each AddRef and port link with a later unlink and Release.
 */
#include "KELZEBPort.h"

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBCopy.h"
#include "KELZEBContainer.h"

KELImplementClass(KELZEBPort, KELZEBHandle, "ZEBSystem")

KELZEBPort* KELZEBPort::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBPort(iContainer);
}

KELZEBPort::KELZEBPort(KELZEBContainer* iContainer)
    : KELZEBHandle(iContainer), _Handle(nullptr), _System(nullptr) {}

KELZEBPort::~KELZEBPort() { SetHandle(nullptr); }

KELZEBAtom* KELZEBPort::GetAtom() const { return _Handle ? _Handle->GetAtom() : nullptr; }

void KELZEBPort::SetHandle(KELZEBHandle* iHandle) {
  if (iHandle == _Handle) return;
  // A port on a port is not the atom's port.
  if (iHandle) {
    iHandle->AddRef();
    if (iHandle->IsA(ZEBAtomType)) static_cast<KELZEBAtom*>(iHandle)->AddPortLink(this);
  }
  // The member already shows the new handle when the previous one is unlinked and released. The
  // Release comes last because it may delete the handle that RemovePortLink works on.
  KELZEBHandle* previous = _Handle;
  _Handle = iHandle;
  if (previous) {
    if (previous->IsA(ZEBAtomType)) static_cast<KELZEBAtom*>(previous)->RemovePortLink(this);
    previous->Release();
  }
}

KELZEBObject* KELZEBPort::CreateCopy(KELZEBCopy* iCopy) {
  KELZEBContainer* target = iCopy ? iCopy->GetTargetContainer() : GetContainer();
  if (!target) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBPort* copy = new KELZEBPort(target);
  if (iCopy) {
    KELZEBObject* image = _Handle ? iCopy->GetCopy(_Handle) : nullptr;
    // Without an image of the handle, the copy shares the source's handle and so leads to the same
    // atom.
    copy->SetHandle(image ? static_cast<KELZEBHandle*>(image) : _Handle);
    iCopy->SetCopy(this, copy, 1);
    copy->CopyData(this, iCopy, 0);
  } else {
    copy->SetUndoMode(0);
    copy->IdenticalDataCopy(this);
  }
  return copy;
}

void KELZEBPort::IdenticalDataCopy(KELZEBObject* iOther) {
  KELZEBHandle::IdenticalDataCopy(iOther);
  KELZEBPort* other = dynamic_cast<KELZEBPort*>(iOther);
  if (other && other != this) SetHandle(other->_Handle);
}

bool KELZEBPort::Compare(KELZEBObject* iOther) {
  if (!KELZEBHandle::Compare(iOther)) return false;
  KELZEBPort* port = dynamic_cast<KELZEBPort*>(iOther);
  if (!port) return false;
  KELZEBHandle* other = port->_Handle;
  // When either handle is missing, the ports are equal only if both are missing; this also guards
  // the tag comparison below.
  if (!_Handle || !other) return _Handle == other;
  return _Handle->GetTag() == other->GetTag();
}
