// A reference of the product structure: the shape that instances point to.
// Lives in a product-structure container, which owns it; holds one
// reference on its data container.
#pragma once

#include "KELZEBObject.h"

class KELZEBPSContainer;

class KELZEBReference : public KELZEBObject {
  KELDeclareClass

 public:
  static KELZEBReference* Create(KELZEBPSContainer* iPSContainer);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBReferenceType; }

  KELZEBContainer* GetDataContainer() const { return _DataContainer; }
  // Takes a reference on the new container, releases the previous one.
  void SetDataContainer(KELZEBContainer* iContainer);
  KELZEBPSContainer* GetPSContainer() const;
  bool IsRootReference() const;

  // For the reference tables that stream readers keep.
  static unsigned int Hash(void* iReference);
  static int SimpleCompare(void* iRef1, void* iRef2);

 protected:
  explicit KELZEBReference(KELZEBPSContainer* iPSContainer);
  ~KELZEBReference() override;

 private:
  KELZEBContainer* _DataContainer;  // one reference held
};
