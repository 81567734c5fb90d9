// The product-structure container: holds the references (and, later, the
// instances) of a session. Reference counted; owned by its session.
#pragma once

#include <vector>

#include "KELZEBContainer.h"

class KELZEBReference;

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
  // Instances made from now on get names of their own.
  void SetNamingForZEBInstances() { _NamingForInstances = true; }
  bool IsNamingForZEBInstances() const { return _NamingForInstances; }

 protected:
  explicit KELZEBPSContainer(KELZEBReference* iReference);
  ~KELZEBPSContainer() override;

 private:
  KELZEBReference* _RootReference;  // one reference held
  bool _NamingForInstances = false;
};
