// A component of the object layer: a system that lists other systems (a
// body made under a component is one of its systems, not the container's)
// and relations. Owned by its container; holds one reference on each of its
// systems and relations.
#pragma once

#include "KELZEBSystem.h"
#include "KELZEBRelationList.h"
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
  // Lists the system at a 1-based position (past the end: at the end);
  // 0, or -1 for a null system or one already listed.
  int InsertSystem(KELZEBSystem* iSystem, int iPos) { return _Systems.Insert(iSystem, iPos); }
  // The system's 1-based place; 0 when the component does not list it.
  int GetSystemPosition(const KELZEBSystem* iSystem) const;
  int GetNbSystems() const { return _Systems.Size(); }
  // 1-based; null out of range.
  KELZEBSystem* GetSystem(int iPos) const { return _Systems.Get(iPos); }
  bool Compare(KELZEBObject* iOther) override;
  // Through a copy operator: a component in its target container (the
  // source's container without one) holding a copy of each of the source's
  // systems, every copy listed in the operator's table. Without one, none:
  // a component's image is not taken.
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override;
  // Header, atoms, ports, then the count of systems and each system's own
  // record; the systems' linked geometry follows the component's own.
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;
  void GetLinkedGeometry(KELZEBSysStream* iStream) override;

  // Relations, 1-based. AddRelation returns 0, or -1 for a null relation or
  // one listed already.
  int AddRelation(KELZEBRelation* iRelation) { return _Relations.Add(iRelation); }
  int RemoveRelation(KELZEBRelation* iRelation) { return _Relations.Remove(iRelation); }
  int GetNbRelations() const { return _Relations.Size(); }
  KELZEBRelation* GetRelation(int iPos) const { return _Relations.Get(iPos); }
  // Appends the component's relations and, when recursive, those of the
  // components among its systems, depth first.
  void GetAllRelations(KELListPtrKELZEBRelation& ioList, bool iRecursive) const;

 protected:
  explicit KELZEBComponent(KELZEBContainer* iContainer);
  ~KELZEBComponent() override;

 private:
  KELZEBRelationList _Relations;  // one reference held on each
  KELZEBSystemList _Systems;      // one reference held on each
};
