// A path of the product structure: the chain of instances from the root
// reference down to the reference that holds a geometry, with the frame
// change between the host's frame and that reference's. Reference counted;
// holds one reference on each of its instances.
#pragma once

#include <vector>

#include "KELMathTransformation.h"
#include "KELZEBObject.h"

class KELMathCircle;
class KELMathDirection;
class KELMathLine;
class KELMathAxis;
class KELMathPlane;
class KELMathPoint;
class KELMathVector;
class KELZEBInstance;
class KELZEBPSContainer;
class KELZEBReference;

// Answers of TransformInput: 0 transformed; positive, the value left as it
// was because the path does not move it; negative, a failure.
inline constexpr int KELInstancePathTransformed = 0;
inline constexpr int KELInstancePathUnchanged = 1;
inline constexpr int KELInstancePathSingular = -1;
inline constexpr int KELInstancePathDegenerate = -2;

class KELZEBInstancePath : public KELZEBObject {
  KELDeclareClass

 public:
  // An empty path (the root reference) of the product-structure container;
  // null (after a soft assertion) for a null container.
  static KELZEBInstancePath* Create(KELZEBPSContainer* iPSContainer);
  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBInstancePathType; }

  KELZEBPSContainer* GetPSContainer() const;
  // One level deeper; E_POINTER for a null instance.
  HRESULT AddInstance(KELZEBInstance* iInstance);
  HRESULT RemoveLastInstance();
  int GetNbInstances() const { return static_cast<int>(_Instances.size()); }
  // E_FAIL and null for an empty path.
  HRESULT GetLastInstance(KELZEBInstance*& oInstance) const;
  // The instance at that level, 1 to GetNbInstances(); null outside.
  KELZEBInstance* GetInstance(int iLevel) const {
    return iLevel >= 1 && iLevel <= GetNbInstances() ? _Instances[static_cast<size_t>(iLevel - 1)] : nullptr;
  }
  // The reference the path ends at: the last instance's, the root reference
  // for an empty path.
  KELZEBReference* GetLastReference() const;
  // The instances, root first, appended (not referenced for the caller).
  HRESULT GetInstanceList(std::vector<KELZEBInstance*>& oInstances) const;

  // The product of the placements, root first: maps the last reference's
  // frame into the host's. 0, or negative when the path holds no usable
  // transformation; the mode is the layer's and passed on unchanged.
  int ComputeCompleteTransformation(KELMathTransformation& oTransformation, int iMode) const;

  // Maps a value in place: with iToReference 1 from the host's frame into
  // the last reference's, with 0 back into the host's.
  int TransformInput(KELMathPoint& ioPoint, int iToReference) const;
  int TransformInput(KELMathVector& ioVector, int iToReference) const;
  int TransformInput(KELMathDirection& ioDirection, int iToReference) const;
  int TransformInput(KELMathLine& ioLine, int iToReference) const;
  int TransformInput(KELMathPlane& ioPlane, int iToReference) const;
  int TransformInput(KELMathCircle& ioCircle, int iToReference) const;
  // A length scales by the stretch of the mapping; an axis maps its origin
  // and directions; a transformation given in one frame is conjugated into
  // the other.
  int TransformInput(double& ioLength, int iToReference) const;
  int TransformInput(KELMathAxis& ioAxis, int iToReference) const;
  int TransformInput(KELMathTransformation& ioTransformation, int iToReference) const;

  // The path on a record: the count of instances, then each one's name.
  // Read back in a path of the same container, each name must be a listed
  // instance placed in the previous level's reference (the root's for the
  // first); anything else fails the stream and leaves the path empty.
  HRESULT Stream(KELZEBSysStream* iStream) override;
  HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;

  // Marks the path's instance transformation as not to be changed by its
  // user (a path to a reference to instantiate); plain data, read by
  // IsInstanceTransformationLocked, recorded nowhere.
  void LockInstanceTransformation() { _TransformationLocked = true; }
  bool IsInstanceTransformationLocked() const { return _TransformationLocked; }

 protected:
  explicit KELZEBInstancePath(KELZEBPSContainer* iPSContainer);
  ~KELZEBInstancePath() override;

 private:
  // The transformation to apply in that direction; a positive or negative
  // code when nothing is to be applied.
  int GetMapping(int iToReference, KELMathTransformation& oMapping) const;
  // Applies the mapping to a value the transformation multiplies.
  template <class Value>
  int Map(Value& ioValue, int iToReference) const;

  std::vector<KELZEBInstance*> _Instances;  // root first; one reference held on each
  bool _TransformationLocked = false;
};
