/*
 * Measures a list of objects and merges their boxes into one result. Run picks the measure by
 * object type, and RunObject does the same for nested objects, which makes the descent recursive:
 * an instance path leads to its last instance, an instance to its reference, and a reference or
 * component to its systems. Boxes come back up through the box argument, with a status telling
 * whether anything was measured, and an instance moves the box of its reference on the way. Parts
 * that cannot be measured are skipped.
 */
#include "KELZEBGeoBoundingBoxOperator.h"

#include <algorithm>
#include <new>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELGeometry.h"
#include "KELMathSetOfPoints.h"
#include "KELMathTransformation.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBReference.h"

KELZEBGeoBoundingBoxOperator* KELZEBGeoBoundingBoxOperator::Create(KELZEBContainer* iContainer) {
  // No operator measures nothing.
  if (!iContainer) return nullptr;
  // The non-throwing new gives null when memory runs out, so callers have to test the result. They
  // also own the operator.
  auto* op = new (std::nothrow) KELZEBGeoBoundingBoxOperator();
  if (op) op->SetDataContainer(iContainer);
  return op;
}

KELZEBGeoBoundingBoxOperator* KELZEBGeoBoundingBoxOperator::Create(KELZEBInstancePath* iPath) {
  auto* op = new (std::nothrow) KELZEBGeoBoundingBoxOperator();
  // Unlike the overload above, a null path, or one without a last reference, still gives an
  // operator; it just has no data container set.
  if (op && iPath)
    if (KELZEBReference* reference = iPath->GetLastReference()) op->SetDataContainer(reference->GetDataContainer());
  return op;
}

KELZEBGeoBoundingBoxOperator::~KELZEBGeoBoundingBoxOperator() = default;

HRESULT KELZEBGeoBoundingBoxOperator::Run() {
  for (int i = 1; i <= _Objects.Size(); ++i) {
    KELZEBObject* object = _Objects[i];
    if (!object) continue;
    // A new box for each object is required: the body and geometry measures overwrite the box they
    // are given, while the others add to it.
    KELMathBox box;
    switch (object->GetType()) {
      case ZEBComponentType:
        RunComponent(static_cast<KELZEBComponent*>(object), box);
        break;
      case ZEBGeometryType:
        RunGeometry(static_cast<KELZEBGeometry*>(object), box);
        break;
      case ZEBBodyType:
        RunBody(static_cast<KELZEBBody*>(object), box);
        break;
      case ZEBInstanceType:
        RunInstance(static_cast<KELZEBInstance*>(object), box);
        break;
      case ZEBReferenceType:
        RunReference(static_cast<KELZEBReference*>(object), box);
        break;
      case ZEBGeoMeshType:
        RunGeoMesh(static_cast<KELZEBGeoMesh*>(object), box);
        break;
      case ZEBInstancePathType:
        RunInstancePath(static_cast<KELZEBInstancePath*>(object), box);
        break;
      default:
        break;
    }
    // The statuses are not looked at: an object that fails leaves its box as constructed, and Run
    // still returns S_OK. The result is not cleared at the start, so a further Run adds to it.
    _Result.AddInside(box);
  }
  return S_OK;
}

// Here the status counts: RunSystems and RunInstance use it to tell a measured box from an
// untouched one. Null objects and types without a measure fail.
HRESULT KELZEBGeoBoundingBoxOperator::RunObject(KELZEBObject* iObject, KELMathBox& ioBox) {
  if (!iObject) return E_FAIL;
  switch (iObject->GetType()) {
    case ZEBComponentType: return RunComponent(static_cast<KELZEBComponent*>(iObject), ioBox);
    case ZEBGeometryType: return RunGeometry(static_cast<KELZEBGeometry*>(iObject), ioBox);
    case ZEBBodyType: return RunBody(static_cast<KELZEBBody*>(iObject), ioBox);
    case ZEBInstanceType: return RunInstance(static_cast<KELZEBInstance*>(iObject), ioBox);
    case ZEBReferenceType: return RunReference(static_cast<KELZEBReference*>(iObject), ioBox);
    case ZEBGeoMeshType: return RunGeoMesh(static_cast<KELZEBGeoMesh*>(iObject), ioBox);
    case ZEBInstancePathType: return RunInstancePath(static_cast<KELZEBInstancePath*>(iObject), ioBox);
    default: return E_FAIL;
  }
}

HRESULT KELZEBGeoBoundingBoxOperator::RunBody(KELZEBBody* iBody, KELMathBox& ioBox) {
  KELBody* body = iBody ? iBody->GetPYLBody() : nullptr;
  if (!body) return E_FAIL;
  KELMathBox box;
  KELBodyMeasures::AddBoundingBox(body, box);
  // Replaces what the caller had in ioBox instead of enlarging it, so callers that accumulate pass
  // a fresh box and merge it themselves. On failure ioBox is left alone.
  ioBox = box;
  return S_OK;
}

HRESULT KELZEBGeoBoundingBoxOperator::RunGeometry(KELZEBGeometry* iGeometry, KELMathBox& ioBox) {
  KELGeometry* cell = iGeometry ? iGeometry->GetPYLGeometry() : nullptr;
  if (!cell) return E_FAIL;
  KELMathBox box;
  KELBodyMeasures::AddBoundingBox(cell, box);
  ioBox = box;
  return S_OK;
}

HRESULT KELZEBGeoBoundingBoxOperator::RunGeoMesh(KELZEBGeoMesh* iMesh, KELMathBox& ioBox) {
  KELMathPoint low, high;
  // The mesh pointer is used without a test; both dispatchers have already ruled out null.
  iMesh->GetBoundingBox(low, high);
  ioBox.AddInside(KELMathBox(low, high));
  return S_OK;
}

// Over the systems of a component or of a reference's data container.
template <class Holder>
static HRESULT RunSystems(Holder* iHolder, KELMathBox& ioBox,
                          HRESULT (KELZEBGeoBoundingBoxOperator::*iRun)(KELZEBObject*, KELMathBox&),
                          KELZEBGeoBoundingBoxOperator* iOperator) {
  // One measured system is enough for success. With three systems of which the second fails, the
  // box covers the first and third and the status is S_OK. A null holder, no systems or failures
  // throughout give E_FAIL and leave ioBox untouched.
  bool any = false;
  for (int i = 1; iHolder && i <= iHolder->GetNbSystems(); ++i) {
    KELMathBox box;
    if ((iOperator->*iRun)(iHolder->GetSystem(i), box) != S_OK) continue;
    ioBox.AddInside(box);
    any = true;
  }
  return any ? S_OK : E_FAIL;
}

HRESULT KELZEBGeoBoundingBoxOperator::RunComponent(KELZEBComponent* iComponent, KELMathBox& ioBox) {
  // Passing RunObject closes the recursion, so a system may itself be any type the dispatcher
  // knows.
  return RunSystems(iComponent, ioBox, &KELZEBGeoBoundingBoxOperator::RunObject, this);
}

HRESULT KELZEBGeoBoundingBoxOperator::RunReference(KELZEBReference* iReference, KELMathBox& ioBox) {
  // The object layer keeps no box of its own for a reference: its systems.
  return RunSystems(iReference ? iReference->GetDataContainer() : nullptr, ioBox,
                    &KELZEBGeoBoundingBoxOperator::RunObject, this);
}

HRESULT KELZEBGeoBoundingBoxOperator::RunInstance(KELZEBInstance* iInstance, KELMathBox& ioBox) {
  KELZEBReference* reference = iInstance ? iInstance->GetZEBReference() : nullptr;
  if (!reference) return E_FAIL;
  // Measured in the reference's own coordinates first. It must stay apart from ioBox, which may
  // already hold boxes that this transformation must not move.
  KELMathBox box;
  if (RunObject(reference, box) != S_OK) return E_FAIL;
  KELMathBox moved;
  ComputeTransformedBox(box, iInstance->GetTransformation(), moved, nullptr);
  ioBox.AddInside(moved);
  return S_OK;
}

HRESULT KELZEBGeoBoundingBoxOperator::RunInstancePath(KELZEBInstancePath* iPath, KELMathBox& ioBox) {
  KELZEBInstance* last = nullptr;
  if (!iPath || iPath->GetLastInstance(last) != S_OK || !last) return E_FAIL;
  // The last instance is dispatched to RunInstance, so the box has been moved by that instance's
  // transformation.
  return RunObject(last, ioBox);
}

// Moves the eight corners and boxes them again, since a rotation can make other corners than low
// and high the extreme ones. Turn the unit square by 45 degrees: low and high both land on x = 0,
// while the other two corners reach x = -0.707 and 0.707. The new box can therefore be larger than
// the shape inside it.
void KELZEBGeoBoundingBoxOperator::ComputeTransformedBox(const KELMathBox& iBox,
                                                         const KELMathTransformation& iTransformation,
                                                         KELMathBox& oBox, KELMathSetOfPoints* oCorners) {
  // Emptied before iBox is read, so the two must not be the same object. An empty input gives an
  // empty output and leaves oCorners untouched.
  oBox.SetToEmpty();
  if (iBox.IsEmpty()) return;
  const KELMathPoint low = iBox.GetLow(), high = iBox.GetHigh();
  if (oCorners) oCorners->SetNumberOfPoints(8);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const KELMathPoint corner(i ? high.GetX() : low.GetX(), j ? high.GetY() : low.GetY(),
                                  k ? high.GetZ() : low.GetZ());
        const KELMathPoint moved = iTransformation * corner;
        // The corner number runs from 0 to 7, with X weighing 4, Y 2 and Z 1. High X, low Y, high
        // Z is i = 1, j = 0, k = 1, hence number 5.
        if (oCorners) oCorners->SetPoint(4 * i + 2 * j + k, moved);
        oBox.AddInside(moved);
      }
}
