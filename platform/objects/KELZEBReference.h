// A reference of the product structure: the shape that instances point to.
// A system of its product-structure container, which lists it (and holds
// one reference) from its creation until it is deleted; holds one reference
// on its data container.
#pragma once

#include "KELZEBSystem.h"
#include "KELZEBSystemList.h"
#include "ListPOfKELZEBObject.h"

class KELZEBInstance;
class KELZEBPSContainer;
class KELZEBSystem;

class KELZEBReference : public KELZEBSystem {
  KELDeclareClass

 public:
  // Listed by the container (none for null); the caller gets a reference.
  static KELZEBReference* Create(KELZEBPSContainer* iPSContainer);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBReferenceType; }

  KELZEBContainer* GetDataContainer() const { return _DataContainer; }
  // Takes a reference on the new container, releases the previous one
  // (and the systems listed from it).
  void SetDataContainer(KELZEBContainer* iContainer);

  // The representation systems of the data container that a read listed
  // here, 1-based, one reference held on each; their owners stay as they
  // are. AddSystem returns 0, or -1 for a null or listed one (the flag is
  // unused).
  int AddSystem(KELZEBSystem* iSystem, int iFlag);
  // Takes the system off the list; 0, or -1 when it is not listed.
  int RemoveSystem(KELZEBSystem* iSystem) { return _Systems.Remove(iSystem); }
  int GetNbSystems() const { return _Systems.Size(); }
  KELZEBSystem* GetSystem(int iPos) const { return _Systems.Get(iPos); }
  KELZEBPSContainer* GetPSContainer() const;
  // The systems of the data container with a 3D representation (bodies,
  // meshes); 0 without data container.
  int GetNbGeoReps() const;
  bool IsRootReference() const;

  // For the reference tables that stream readers keep.
  static unsigned int Hash(void* iReference);
  static int SimpleCompare(void* iRef1, void* iRef2);
  // Moves the reference into another product-structure container: it takes
  // a new tag there and is appended to oMoved; its data container goes with
  // it. E_FAIL, nothing moved, for a null or the same container, an
  // unlisted reference, or one with instances placed in it (a structure
  // below it is not moved yet).
  HRESULT TransferTo(KELZEBPSContainer* iTarget, KELListPtrKELZEBObject& oMoved);

  // The instance a path to the reference goes through: the first one of
  // the reference that its container lists; null for none (the root, or a
  // reference never placed), where the chain of its instances begins. No
  // reference added.
  KELZEBInstance* GetAccessInstance() const;

 protected:
  explicit KELZEBReference(KELZEBPSContainer* iPSContainer);
  ~KELZEBReference() override;

 private:
  KELZEBContainer* _DataContainer;  // one reference held
  KELZEBSystemList _Systems;        // of the data container
};
