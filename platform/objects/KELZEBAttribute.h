// An attribute of a model object (a colour, a texture): its owner, its kind
// and the shared attribute reference it points to. Owned by its owner
// object, which deletes it; holds one reference and one user on its
// attribute reference.
#pragma once

#include "KELTypes.h"
#include "KELZEBAttributeType.h"

class KELZEBAttrRef;
class KELZEBObject;
class KELZEBSysStream;
class KELZEBContainer;

class KELZEBAttribute {
 public:
  // Detaches itself from its owner and gives its reference back.
  virtual ~KELZEBAttribute();
  KELZEBAttribute(const KELZEBAttribute&) = delete;
  KELZEBAttribute& operator=(const KELZEBAttribute&) = delete;

  KELZEBObject* GetOwner() const { return _Owner; }
  KELZEBAttributeType GetAttributeType() const { return _Type; }
  KELZEBAttrRef* GetReference() const { return _Reference; }
  // Takes a reference and a user on the new one, gives back the old one.
  void SetReference(KELZEBAttrRef* iReference);

  // A new attribute of the same kind and value on the target; null (after a
  // soft assertion) for a null target.
  virtual KELZEBAttribute* CopyZEBAttribute(KELZEBObject* iTarget) = 0;

  // Record: the reference's position among the container's references as
  // written (unsigned, 0 for none). Reading resolves it in the container;
  // a position not read or a reference of another kind fails.
  virtual HRESULT Stream(KELZEBSysStream* iStream);
  virtual HRESULT Unstream(KELZEBSysStream* iStream, KELZEBContainer* iContainer);

 protected:
  // Attaches itself to the owner, which deletes an attribute of the same
  // kind that it carried before. A null owner leaves it unowned: the
  // caller deletes it.
  KELZEBAttribute(KELZEBObject* iOwner, KELZEBAttributeType iType, KELZEBAttrRef* iReference);

 private:
  friend class KELZEBObject;
  // The owner changes on undo swapping only.
  void SetOwner(KELZEBObject* iOwner) { _Owner = iOwner; }

  KELZEBObject* _Owner;          // owns us
  KELZEBAttributeType _Type;     // fixed at construction
  KELZEBAttrRef* _Reference;     // one reference and one user held
};
