// What a relation or a port points at: an atom, or a port that leads to
// one. Reference counted; relations and ports hold one reference on each
// handle they point at.
#pragma once

#include "KELZEBObject.h"

class KELZEBAtom;

class KELZEBHandle : public KELZEBObject {
  KELDeclareClass

 public:
  // The atom the handle stands for; null for a port without handle.
  virtual KELZEBAtom* GetAtom() const = 0;

 protected:
  explicit KELZEBHandle(KELZEBContainer* iContainer);
  ~KELZEBHandle() override;
};
