// Common base of the model's constraints and equations: a relation of the
// object layer that is never streamed. Owned by the component or container
// that lists it.
#pragma once

#include "KELZEBRelation.h"

class KELZEBConstraint : public KELZEBRelation {
 public:
  // Every constraint and equation class presents this one meta-class.
  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override = 0;
  const char* GetTypeName() const override { return "ZEBConstraint"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override = 0;
  // Constraints are never written to nor read from a stream: each of these
  // raises the soft assertion and does nothing (E_NOTIMPL).
  HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;
  HRESULT Stream(KELZEBSysStream* iStream) override;
  void GetLinkedGeometry(KELZEBSysStream* iStream) override;
  // Always false; comparing a constraint with itself (or with one of its
  // kind and tag) is a soft assertion.
  bool Compare(KELZEBObject* iOther) override;
  bool HasCorrectHandles() override = 0;
  bool IsValidArgument(KELZEBHandle* iHandle, int iRole) override = 0;
  virtual bool IsSatisfied() { return true; }

 protected:
  explicit KELZEBConstraint(KELZEBContainer* iContainer);
  ~KELZEBConstraint() override;

  // The copy of a constraint of class T: a new T in the copy operator's
  // target container with our handles (or their copies), registered with the
  // operator. Null (after a soft assertion) without operator or target.
  template <class T>
  KELZEBObject* CopyAs(KELZEBCopy* iCopy);
  // Handles and registration of a copy just made; null for a null copy.
  KELZEBObject* CompleteCopy(KELZEBConstraint* ioNew, KELZEBCopy* iCopy);
  // Target container of a copy operator; null (after a soft assertion)
  // without operator or target.
  static KELZEBContainer* CopyTarget(KELZEBCopy* iCopy);
};

template <class T>
KELZEBObject* KELZEBConstraint::CopyAs(KELZEBCopy* iCopy) {
  KELZEBContainer* target = CopyTarget(iCopy);
  return target ? CompleteCopy(T::Create(target), iCopy) : nullptr;
}
