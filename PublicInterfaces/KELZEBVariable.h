// Abstract real variable of the model: an atom that equations solve for and
// dimensional constraints hold their value in. Owned by its system.
#pragma once

#include "KELZEBAtom.h"

class KELZEBVariable : public KELZEBAtom {
  KELDeclareClass
 public:
  int IsA(KELZEBObjectType iType) const override;
  // A variable has no data of its own to exchange: the object's data is
  // swapped with another variable; anything else is a failed check.
  void UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) override;

 protected:
  explicit KELZEBVariable(KELZEBContainer* iContainer);
  ~KELZEBVariable() override;
};
