// Base of every object of the 3D sketch: a running tag, the use count that
// decides when the owning sketch container deletes it, the modeller object it
// mirrors (holding one modeller use on it) and the container's tolerances.
// Owned by its KEL3DSkContainer, which alone deletes it.
#pragma once

#include "KEL3DSkObjectType.h"
#include "KELPYLVirtual.h"

class KEL3DSkContainer;
class KELIPYLObject;
class KELTolerance;

class KEL3DSkObject : public KELPYLVirtual {
 public:
  // Process-wide running number: the tag of the newest object.
  static int _MaxTag;

  KEL3DSkObject(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLObject);
  ~KEL3DSkObject() override;

  virtual unsigned char IsATypeOf(KEL3DSkObjectType iType) const = 0;
  virtual const char* IsA() const;
  // Takes one modeller use of the current modeller object.
  virtual void AddRefPYLObject();
  // Gives the current modeller object back and clears the link.
  virtual void ReleasePYLObject();
  // Makes the modeller object when there is none.
  virtual void CreatePYLObject() = 0;
  // Links a modeller object when none is linked yet (soft assertion
  // otherwise); the link takes one modeller use.
  virtual void SetPYLObject(KELIPYLObject* iPYLObject);

  int GetTag() const { return _Tag; }
  int GetUseCount() const { return _UseCount; }
  int GetIntegerBuffer() const { return _IntegerBuffer; }
  void SetIntegerBuffer(int iValue) { _IntegerBuffer = iValue; }
  KEL3DSkContainer* GetContainer() const;
  // The same without the assertion, for objects that may have none.
  KEL3DSkContainer* GetContainerNoCheck() const { return _Container; }
  KELIPYLObject* GetPYLObject() const { return _PYLObject; }

  // Counts a use of iObject (of this object for null); the holder later
  // calls Release with the same object.
  void AddRef(KEL3DSkObject* iObject = nullptr);
  // Drops a use of iObject; the container deletes it at 0, unless iObject
  // is this object (the container giving up its own use before deleting).
  void Release(KEL3DSkObject* iObject);

  // Tolerances of the geometric container behind the sketch container;
  // 0.0 with a soft assertion without one.
  double GetDistanceTolerance() const;
  double GetAngleTolerance() const;
  double GetEpsgForLengthTest() const;
  double GetLargeEpsgForLengthTest() const;
  // Fatal without sketch container or geometric container.
  const KELTolerance& GetToleranceObject() const;

 protected:
  // The release of the base, whatever the dynamic type (the destructor).
  void ReleaseOwnPYLObject();

 private:
  int _Tag;                        // for traces; no lookup relies on it
  int _UseCount;                   // holders of this object
  KEL3DSkContainer* _Container;    // owner; cleared at destruction
  KELIPYLObject* _PYLObject;       // mirrored modeller object, one use held
  int _IntegerBuffer;              // traversal mark, 0 outside traversals
};
