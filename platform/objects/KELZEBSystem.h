// A system of the object layer: a model object that lives in a container (or
// in a component of it) and groups atoms. Owned by whoever lists it: its
// container or component holds one reference.
#pragma once

#include "KELZEBObject.h"

class KELZEBComponent;

class KELZEBSystem : public KELZEBObject {
  KELDeclareClass

 public:
  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBSystemType; }

  // The component that lists the system; null when the container does.
  KELZEBComponent* GetOwnerComponent() const { return _OwnerComponent; }
  void SetOwnerComponent(KELZEBComponent* iComponent) { _OwnerComponent = iComponent; }

  // A system compares equal to another of the same type; subclasses add
  // their data.
  virtual bool Compare(KELZEBSystem* iOther);

 protected:
  explicit KELZEBSystem(KELZEBContainer* iContainer);
  ~KELZEBSystem() override;

 private:
  KELZEBComponent* _OwnerComponent;  // not owned: the component owns us
};
