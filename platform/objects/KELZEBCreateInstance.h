// The object layer's instance creation: places a new instance of a
// reference (given directly or as the end of an instance path) in a target
// reference of the same product structure, by a transformation. Owned (and
// deleted) by its creator; holds one reference on each input and on the
// instance it made.
#pragma once

#include "KELMathTransformation.h"
#include "KELZEBSysOperator.h"

class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBReference;

class KELZEBCreateInstance : public KELZEBSysOperator {
 public:
  // S_OK and a new operator, the caller's.
  static HRESULT Create(KELZEBCreateInstance*& oOperator);
  ~KELZEBCreateInstance() override;

  // The reference the path ends at; E_POINTER for null. Replaces what was
  // set before.
  HRESULT SetReferenceToInstanciate(KELZEBInstancePath* iPath);
  HRESULT SetReferenceToInstanciate(KELZEBReference* iReference);
  HRESULT SetTargetReference(KELZEBReference* iReference);
  HRESULT SetTransformation(const KELMathTransformation& iTransformation);

  // The path given, null when the reference was given directly.
  KELZEBInstancePath* GetInstancePathToInstanciate() const { return _Path; }
  KELZEBReference* GetReferenceToInstanciate() const { return _Reference; }
  KELZEBReference* GetTargetReference() const { return _Target; }
  const KELMathTransformation& GetTransformation() const { return _Transformation; }
  // The instance the last successful run placed; null before.
  KELZEBInstance* GetResultingInstance() const { return _Result; }

  // The new instance is listed by the product-structure container (named
  // when its naming is on) and logged new. Without a target reference it
  // goes beside the instance the path ends at. E_INVALIDARG when an input is
  // missing, the two references belong to different structures, or the
  // target lies inside the reference to instanciate (the structure would
  // hold itself).
  HRESULT Run() override;

 private:
  KELZEBCreateInstance() = default;
  // Whether iInner is iOuter or is placed, at any depth, inside it.
  static bool IsInside(KELZEBReference* iInner, KELZEBReference* iOuter);

  KELZEBInstancePath* _Path = nullptr;      // one reference held
  KELZEBReference* _Reference = nullptr;    // one reference held
  KELZEBReference* _Target = nullptr;       // one reference held
  KELMathTransformation _Transformation;    // reference frame -> target frame
  KELZEBInstance* _Result = nullptr;        // one reference held
};
