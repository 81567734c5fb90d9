// A port of a system: a handle of that system that leads to an atom,
// possibly of another system, so that relations can reach it. Owned by its
// system (one reference); holds one reference on its handle.
#pragma once

#include "KELZEBHandle.h"

class KELZEBCopy;
class KELZEBSystem;

class KELZEBPort : public KELZEBHandle {
  KELDeclareClass

 public:
  // A new port of the container without handle; null (after a soft
  // assertion) for a null container.
  static KELZEBPort* Create(KELZEBContainer* iContainer);

  KELZEBAtom* GetAtom() const override;
  KELZEBHandle* GetHandle() const { return _Handle; }
  // Points the port at another handle (null allowed); the atom's port list
  // follows.
  void SetHandle(KELZEBHandle* iHandle);
  // The system listing the port; null outside one.
  KELZEBSystem* GetSystem() const { return _System; }

  // A port on the same handle, or on its copy when the copy operator made
  // one.
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override;
  void IdenticalDataCopy(KELZEBObject* iOther) override;
  // Same tag and same handle tag.
  bool Compare(KELZEBObject* iOther) override;

 protected:
  explicit KELZEBPort(KELZEBContainer* iContainer);
  ~KELZEBPort() override;

 private:
  friend class KELZEBSystem;

  KELZEBHandle* _Handle;   // one reference held
  KELZEBSystem* _System;   // owns us
};
