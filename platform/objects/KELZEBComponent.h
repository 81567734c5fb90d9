// A component of the object layer: a system that lists other systems (a
// body made under a component is one of its systems, not the container's).
// Owned by its container; holds one reference on each of its systems.
#pragma once

#include "KELZEBSystem.h"
#include "KELZEBSystemList.h"

class KELZEBComponent : public KELZEBSystem {
  KELDeclareClass

 public:
  static KELZEBComponent* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBComponentType; }

  // 0 on success, -1 for a null system or one already listed.
  int AddSystem(KELZEBSystem* iSystem, int iFlag);
  // 0 on success, -1 when the system is not listed.
  int RemoveSystem(KELZEBSystem* iSystem);
  int GetNbSystems() const { return _Systems.Size(); }
  // 1-based; null out of range.
  KELZEBSystem* GetSystem(int iPos) const { return _Systems.Get(iPos); }
  bool Compare(KELZEBSystem* iOther) override;

 protected:
  explicit KELZEBComponent(KELZEBContainer* iContainer);
  ~KELZEBComponent() override;

 private:
  KELZEBSystemList _Systems;  // one reference held on each
};
