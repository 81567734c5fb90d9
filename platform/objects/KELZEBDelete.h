// The object layer's delete operator: removes atoms and ports from their
// systems and systems from their owners, with the relations and ports that
// lead to a removed atom, and logs each as released. Owned (and deleted)
// by its creator; holds one reference on each object handed to it until it
// dies, so an object stays valid between AddHandle and Run.
#pragma once

#include <vector>

#include "KELZEBSysOperator.h"

class KELZEBAtom;
class KELZEBHandle;
class KELZEBObject;
class KELZEBPort;
class KELZEBSystem;

class KELZEBDelete : public KELZEBSysOperator {
 public:
  // Null (after a soft assertion) for a null container.
  static KELZEBDelete* Create(KELZEBContainer* iContainer);
  ~KELZEBDelete() override;

  // An atom or a port to remove; 0, or -1 (after a soft assertion) for null.
  // An object handed twice is removed once.
  int AddHandle(KELZEBHandle* iHandle);
  // A system to remove from its component or container; the flag is the
  // caller's context.
  int AddSystem(KELZEBSystem* iSystem, int iFlag);
  int GetNbHandles() const { return static_cast<int>(_Handles.size()); }

  // Each atom: its relations leave their owners (logged released, their
  // handles dropped), ports leading to it leave their systems, it is logged
  // released, gives its data back and leaves its system. Each port leaves
  // its system; each system leaves its owner and gives its data back. An
  // instance or a reference leaves its product-structure container, keeping
  // its data; a reference takes along the instances placed in it and those
  // of it. The objects handed over are forgotten afterwards.
  HRESULT Run() override;

 protected:
  explicit KELZEBDelete(KELZEBContainer* iContainer);

 private:
  void Released(KELZEBObject* iObject);
  void DeleteAtom(KELZEBAtom* iAtom);
  void DeletePort(KELZEBPort* iPort);
  void Forget();

  std::vector<KELZEBHandle*> _Handles;   // one reference held on each
  std::vector<KELZEBSystem*> _Systems;   // one reference held on each
};
