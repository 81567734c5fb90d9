// A shared attribute value of a container (colour, texture, image) that
// attributes of several objects point to. Owned by the container's
// attribute-reference list; counts the containers that use it.
#pragma once

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"

class KELZEBContainer;

class KELZEBAttrRef : public KELBaseUnknown {
  KELDeclareClass

 public:
  KELZEBContainer* GetContainer() const { return _Container; }
  unsigned int GetAttrRefType() const { return _Type; }
  int GetID() const { return _ID; }
  void SetID(int iID) { _ID = iID; }
  void AddUser() { ++_Users; }
  // True when no user is left.
  bool RemoveUser();
  int GetNbUsers() const { return _Users; }
  // Same kind and same value.
  virtual bool IsEqualTo(const KELZEBAttrRef* iOther) const;

 protected:
  KELZEBAttrRef(KELZEBContainer* iContainer, unsigned int iType);
  ~KELZEBAttrRef() override;

 private:
  KELZEBContainer* _Container;  // not owned
  unsigned int _Type;           // 1 colour, 2 texture, 3 image; others are the layer's
  int _ID;                      // identifier within the container
  int _Users;                   // objects whose attributes point here
};
