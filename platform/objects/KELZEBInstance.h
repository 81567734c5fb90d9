// An instance of the product structure: one placement of a reference inside
// its parent reference's frame. A system of the product-structure
// container: placed, the container lists it (and holds one reference);
// reference counted besides, the instance paths that walk it each holding
// one.
#pragma once

#include "KELMathTransformation.h"
#include "KELZEBSystem.h"

class KELZEBPSContainer;
class KELZEBReference;

class KELZEBInstance : public KELZEBSystem {
  KELDeclareClass

 public:
  // An instance of the reference placed by the identity, under no parent;
  // null (after a soft assertion) for a null reference.
  static KELZEBInstance* Create(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference);
  // The same placed under the parent: the product-structure container lists
  // it. Null (after a soft assertion) for a null reference or parent, or a
  // container that is not both references' own.
  static KELZEBInstance* Create(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference,
                                KELZEBReference* iParent);
  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBInstanceType; }

  KELZEBReference* GetZEBReference() const { return _Reference; }
  // The reference the instance is placed in while its container lists it;
  // null once it left the structure (deleted) or when it never entered it.
  KELZEBReference* GetOwnerReference() const;
  // The parent it was made under, listed or not.
  KELZEBReference* GetParentReference() const { return _Parent; }
  // Moves the instance into another reference of its structure (its
  // placement then reads in that reference's frame); null refused.
  void SetParentReference(KELZEBReference* iParent);
  // The placement: maps the reference's frame into the parent's frame.
  const KELMathTransformation& GetTransformation() const { return _Placement; }
  void SetTransformation(const KELMathTransformation& iPlacement) { _Placement = iPlacement; }

  // The chain of a reference's instances is the structure's listing order
  // of the instances of that reference, closed into a ring: the instance
  // after this one, wrapping from the last to the first; null when that is
  // iStop or this instance itself (the only one), or the instance is not
  // listed.
  KELZEBInstance* GetNextZEBInstance(KELZEBInstance* iStop) const;
  // Leaves the chain of its reference's instances for that of the given
  // reference, which it then places; 0, or -1 (nothing changed) for null
  // or a reference of another structure. The instance keeps its parent and
  // its placement.
  int AddToSystemChain(KELZEBReference* iReference);

 protected:
  KELZEBInstance(KELZEBPSContainer* iPSContainer, KELZEBReference* iReference, KELZEBReference* iParent);
  ~KELZEBInstance() override;

 private:
  KELZEBReference* _Reference;       // one reference held
  // One reference held; the owner is derived from the container's listing
  // so that an undo that lists the instance again gives it its owner back.
  KELZEBReference* _Parent;
  KELMathTransformation _Placement;  // reference frame -> parent frame
};
