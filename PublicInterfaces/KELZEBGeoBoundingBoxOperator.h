// The axis-aligned box of a list of model objects (bodies, cells, meshes,
// components, references, instances and instance paths), instances followed
// through their placements. Made, run and deleted by its caller; it owns none
// of the objects.
#pragma once

#include "KELMathBox.h"
#include "KELZEBSysOperator.h"
#include "ListPOfKELZEBObject.h"

class KELMathSetOfPoints;
class KELMathTransformation;
class KELZEBBody;
class KELZEBComponent;
class KELZEBContainer;
class KELZEBGeoMesh;
class KELZEBGeometry;
class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBObject;
class KELZEBReference;

class KELZEBGeoBoundingBoxOperator : public KELZEBSysOperator {
 public:
  // On a data container; null when the allocation fails.
  static KELZEBGeoBoundingBoxOperator* Create(KELZEBContainer* iContainer);
  // On the data container of the reference an instance path ends at (none
  // for a null path).
  static KELZEBGeoBoundingBoxOperator* Create(KELZEBInstancePath* iPath);
  ~KELZEBGeoBoundingBoxOperator() override;

  void SetObjects(KELListPtrKELZEBObject& iObjects) { _Objects = iObjects; }
  // Adds the box of every object to the result, which a run never clears.
  HRESULT Run() override;
  void GetResult(KELMathBox& oBox) const { oBox = _Result; }

  // The box of the eight corners of iBox moved by the transformation; the
  // moved corners in oCorners (index 4i + 2j + k, low or high in x, y, z)
  // when given.
  static void ComputeTransformedBox(const KELMathBox& iBox, const KELMathTransformation& iTransformation,
                                    KELMathBox& oBox, KELMathSetOfPoints* oCorners);

 private:
  KELZEBGeoBoundingBoxOperator() = default;
  HRESULT RunObject(KELZEBObject* iObject, KELMathBox& ioBox);
  HRESULT RunBody(KELZEBBody* iBody, KELMathBox& ioBox);
  HRESULT RunGeometry(KELZEBGeometry* iGeometry, KELMathBox& ioBox);
  HRESULT RunGeoMesh(KELZEBGeoMesh* iMesh, KELMathBox& ioBox);
  HRESULT RunComponent(KELZEBComponent* iComponent, KELMathBox& ioBox);
  HRESULT RunReference(KELZEBReference* iReference, KELMathBox& ioBox);
  HRESULT RunInstance(KELZEBInstance* iInstance, KELMathBox& ioBox);
  HRESULT RunInstancePath(KELZEBInstancePath* iPath, KELMathBox& ioBox);

  KELListPtrKELZEBObject _Objects;  // not owned
  KELMathBox _Result;               // empty at construction
};
