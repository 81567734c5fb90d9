// The product-structure container: lists the references and the placed
// instances of a session as its systems. Reference counted; owned by its
// session.
#pragma once

#include <vector>

#include "KELZEBContainer.h"

class KELZEBInstance;
class KELZEBReference;
class KELZEBSystem;

class KELZEBPSContainer : public KELZEBContainer {
  KELDeclareClass

 public:
  // A new product-structure container; the argument is the reference that
  // would hold it, none for a session's own.
  static KELZEBPSContainer* CreateContainer(KELZEBReference* iReference);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBPSContainerType; }
  KELZEBContainer* CreateNewContainerOfSameType(KELZEBReference* iReference) override;

  KELZEBReference* GetRootReference() const { return _RootReference; }
  // Takes a reference on the new root, releases the previous one.
  void SetRootReference(KELZEBReference* iReference);
  // The data containers of its references (not referenced for the caller).
  void GetAllContainers(std::vector<KELZEBContainer*>& oContainers) const;
  void CleanUp() override;
  // Whether the container lists the system (a reference or an instance
  // still in the structure).
  bool IsListed(const KELZEBSystem* iSystem) const;
  // The listed instances placed in the reference (iPlacedIn) or of it, in
  // listing order; appended.
  void GetInstances(const KELZEBReference* iReference, bool iPlacedIn, std::vector<KELZEBInstance*>& ioInstances) const;
  // Instances get names of their own, unique in the container: the listed
  // ones without a name now, those placed later as they are placed.
  void SetNamingForZEBInstances();
  // Names the instance when naming is on and it has no name yet.
  void NameInstance(KELZEBInstance* iInstance);
  // The first listed system of that name; null for none, null or empty.
  KELZEBSystem* FindObjectFromName(const char* iName) const;
  bool IsNamingForZEBInstances() const { return _NamingForInstances; }

 protected:
  explicit KELZEBPSContainer(KELZEBReference* iReference);
  ~KELZEBPSContainer() override;

 private:
  KELZEBReference* _RootReference;  // one reference held
  bool _NamingForInstances = false;
};
