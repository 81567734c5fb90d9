// A shared attribute value of a container (colour, texture, image) that
// attributes of several objects point to. Reference counted: the
// container's attribute-reference list holds one reference, and so does
// each attribute that points here; users count the attributes and undo
// records that need the value.
#pragma once

#include "KELBaseUnknown.h"
#include "KELMetaClass.h"
#include "KELUnicodeString.h"
#include "ListPOfKELZEBAttrRef.h"

class KELZEBContainer;
class KELZEBSysStream;

class KELZEBAttrRef : public KELBaseUnknown {
  KELDeclareClass

 public:
  KELZEBContainer* GetContainer() const { return _Container; }
  unsigned int GetAttrRefType() const { return _Type; }
  const KELUnicodeString& GetID() const { return _ID; }
  void SetID(const KELUnicodeString& iID) { _ID = iID; }

  // The container names the undo record a user is taken for; none for an
  // attribute's own use. Every call counts one user either way.
  void AddUser(KELZEBContainer* iContainer = nullptr);
  // True when no user is left.
  bool RemoveUser(KELZEBContainer* iContainer = nullptr);
  int GetNbUsers() const { return _Users; }

  // 1-based position in the stream's attribute-reference list; 0 when the
  // reference is in none.
  unsigned long GetPosInStreamList() const { return _PosInStreamList; }
  void SetPosInStreamList(unsigned long iPos) { _PosInStreamList = iPos; }

  // Same kind and same value; the base knows only the kind.
  virtual bool IsEqualTo(const KELZEBAttrRef* iOther) const;
  // Appends the references this one refers to; returns the list's size.
  virtual int GetRef(KELListPtrKELZEBAttrRef* ioList) const;
  // The record of the value, after the type the container writes. Each
  // kind that travels writes its own; the base has none (E_NOTIMPL).
  virtual HRESULT Stream(KELZEBSysStream* iStream);
  virtual HRESULT Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer);

 protected:
  KELZEBAttrRef(KELZEBContainer* iContainer, unsigned int iType);
  ~KELZEBAttrRef() override;

 private:
  KELZEBContainer* _Container;      // not owned
  unsigned int _Type;               // 1 colour, 2 texture, 3 image; others are the layer's
  KELUnicodeString _ID;             // identifier within the container
  int _Users;                       // attributes and undo records that need the value
  unsigned long _PosInStreamList;   // set while a stream is written or read
};
