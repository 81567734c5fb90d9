/*
 * Holds a chain of instances leading from the root reference down to one placement, and carries
 * geometry between the root's frame and the frame of the reference at its end. The placements are
 * multiplied into one transformation, GetMapping picks it or its inverse, and the TransformInput
 * overloads apply the result, changing their argument only when the code says transformed. The
 * record keeps instance names, which reading looks up again in the product structure.
 */
#include "KELZEBInstancePath.h"

#include <memory>

#include "KELMathAxis.h"
#include "KELMathCircle.h"
#include "KELMathDirection.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELPYLnull.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysStream.h"

KELImplementClass(KELZEBInstancePath, KELZEBObject, "ZEBSystem")

KELZEBInstancePath* KELZEBInstancePath::Create(KELZEBPSContainer* iPSContainer) {
  if (!iPSContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBInstancePath(iPSContainer);
}

KELZEBInstancePath::KELZEBInstancePath(KELZEBPSContainer* iPSContainer) : KELZEBObject(iPSContainer) {}

KELZEBInstancePath::~KELZEBInstancePath() {
  while (!_Instances.empty()) RemoveLastInstance();
}

int KELZEBInstancePath::IsA(KELZEBObjectType iType) const {
  return iType == ZEBInstancePathType ? 1 : KELZEBObject::IsA(iType);
}

KELZEBPSContainer* KELZEBInstancePath::GetPSContainer() const {
  return static_cast<KELZEBPSContainer*>(GetContainer());
}

// Does not check that the instance is placed in the reference the path has reached; the caller
// must add instances from the root downwards. UnStream makes that check itself.
HRESULT KELZEBInstancePath::AddInstance(KELZEBInstance* iInstance) {
  if (!iInstance) return E_POINTER;
  iInstance->AddRef();
  _Instances.push_back(iInstance);
  return S_OK;
}

HRESULT KELZEBInstancePath::RemoveLastInstance() {
  if (_Instances.empty()) return E_FAIL;
  KELZEBInstance* last = _Instances.back();
  _Instances.pop_back();
  last->Release();
  return S_OK;
}

HRESULT KELZEBInstancePath::GetLastInstance(KELZEBInstance*& oInstance) const {
  oInstance = _Instances.empty() ? nullptr : _Instances.back();
  return oInstance ? S_OK : E_FAIL;
}

// An empty path stands for the root, so this is also the reference in which the next instance is
// expected to be placed.
KELZEBReference* KELZEBInstancePath::GetLastReference() const {
  if (!_Instances.empty()) return _Instances.back()->GetZEBReference();
  KELZEBPSContainer* ps = GetPSContainer();
  return ps ? ps->GetRootReference() : nullptr;
}

int KELZEBInstancePath::ComputeCompleteTransformation(KELMathTransformation& oTransformation, int) const {
  oTransformation = KELMathTransformation();
  // Each placement maps into its parent's frame, so the deepest one must act first and stands
  // rightmost. With translations (10,0,0) then (0,5,0), the origin of the last reference lands at
  // (10,5,0) in the root. An empty path gives the identity.
  for (KELZEBInstance* instance : _Instances) oTransformation = oTransformation * instance->GetTransformation();
  return KELInstancePathTransformed;
}

// Zero gives the mapping from the last reference's frame to the root's, any other value the
// inverse. oMapping is meaningful only with KELInstancePathTransformed: an identity path returns
// before filling it.
int KELZEBInstancePath::GetMapping(int iToReference, KELMathTransformation& oMapping) const {
  KELMathTransformation complete;
  const int code = ComputeCompleteTransformation(complete, 0);
  if (code < 0) return code;
  if (complete.IsIdentity()) return KELInstancePathUnchanged;
  if (!iToReference) {
    oMapping = complete;
    return KELInstancePathTransformed;
  }
  return complete.ComputeInverse(oMapping) == S_OK ? KELInstancePathTransformed : KELInstancePathSingular;
}

template <class Value>
int KELZEBInstancePath::Map(Value& ioValue, int iToReference) const {
  KELMathTransformation mapping;
  const int code = GetMapping(iToReference, mapping);
  // Unchanged and singular paths leave the value as it came, and the code tells the caller which
  // case it was.
  if (code == KELInstancePathTransformed) ioValue = mapping * ioValue;
  return code;
}

int KELZEBInstancePath::TransformInput(KELMathPoint& ioPoint, int iToReference) const {
  return Map(ioPoint, iToReference);
}
int KELZEBInstancePath::TransformInput(KELMathVector& ioVector, int iToReference) const {
  return Map(ioVector, iToReference);
}
int KELZEBInstancePath::TransformInput(KELMathDirection& ioDirection, int iToReference) const {
  return Map(ioDirection, iToReference);
}
int KELZEBInstancePath::TransformInput(KELMathLine& ioLine, int iToReference) const {
  return Map(ioLine, iToReference);
}
int KELZEBInstancePath::TransformInput(KELMathPlane& ioPlane, int iToReference) const {
  return Map(ioPlane, iToReference);
}

// The circle is rebuilt from its mapped centre and directions because its radius must be scaled
// apart. Under a uniform scale of 2, a radius of 3 becomes 6, while the scale and shift of its
// parameter are passed on as they are.
int KELZEBInstancePath::TransformInput(KELMathCircle& ioCircle, int iToReference) const {
  KELMathTransformation mapping;
  const int code = GetMapping(iToReference, mapping);
  if (code != KELInstancePathTransformed) return code;
  KELMathVector first, second;
  ioCircle.GetDirections(first, second);
  const KELMathVector mappedFirst = mapping * first;
  const KELMathVector mappedSecond = mapping * second;
  // A similitude scales the radius by the stretch of a unit direction; a
  // placement that flattens the circle cannot carry it.
  const double stretch = mappedFirst.GetNorm();
  // Built in a local so that a degenerate result leaves the caller's circle unchanged.
  KELMathCircle mapped;
  if (stretch <= 0.0 || mapped.Set(mapping * ioCircle.GetCenter(), mappedFirst, mappedSecond,
                                   ioCircle.GetRadius() * stretch, ioCircle.GetScale(), ioCircle.GetShift()) != S_OK)
    return KELInstancePathDegenerate;
  ioCircle = mapped;
  return KELInstancePathTransformed;
}

int KELZEBInstancePath::TransformInput(double& ioLength, int iToReference) const {
  KELMathTransformation mapping;
  const int code = GetMapping(iToReference, mapping);
  if (code != KELInstancePathTransformed) return code;
  const KELMathVector unit(1.0, 0.0, 0.0);
  // The stretch is measured along the first axis alone, which is enough for a similitude since it
  // stretches all directions equally. A scale of 2 turns a length of 5 into 10; translations and
  // rotations leave it as it is.
  ioLength *= (mapping * unit).GetNorm();
  return KELInstancePathTransformed;
}

int KELZEBInstancePath::TransformInput(KELMathAxis& ioAxis, int iToReference) const {
  KELMathTransformation mapping;
  const int code = GetMapping(iToReference, mapping);
  if (code != KELInstancePathTransformed) return code;
  // The directions are mapped as vectors and the origin as a point, so a translation moves the
  // origin without turning the axes.
  const KELMathVector first = mapping * KELMathVector(ioAxis.GetFirstDirection());
  const KELMathVector second = mapping * KELMathVector(ioAxis.GetSecondDirection());
  const KELMathVector third = mapping * KELMathVector(ioAxis.GetThirdDirection());
  ioAxis.SetOrigin(mapping * ioAxis.GetOrigin());
  ioAxis.SetDirections(first, second, third);
  return KELInstancePathTransformed;
}

int KELZEBInstancePath::TransformInput(KELMathTransformation& ioTransformation, int iToReference) const {
  KELMathTransformation mapping;
  const int code = GetMapping(iToReference, mapping);
  if (code != KELInstancePathTransformed) return code;
  KELMathTransformation back;
  // Checked even when the mapping is already an inverse, and before the argument is touched.
  if (mapping.ComputeInverse(back) != S_OK) return KELInstancePathSingular;
  // Moving in the other frame: leave it, move as given, come back.
  ioTransformation = mapping * ioTransformation * back;
  return KELInstancePathTransformed;
}

// ---- record ----

namespace {
// Deeper paths than this are no path a record can hold.
constexpr int KELMaxPathDepth = 1024;
}  // namespace

HRESULT KELZEBInstancePath::Stream(KELZEBSysStream* iStream) {
  if (!iStream) return KELPYLNULL(), E_POINTER;
  // The count comes first, then the names from the root downwards; UnStream needs that order to
  // check each instance against the one before it.
  iStream->WriteInt(GetNbInstances());
  for (KELZEBInstance* instance : _Instances) iStream->WriteString(instance->GetName(), "");
  return iStream->GetStatus();
}

HRESULT KELZEBInstancePath::UnStream(KELZEBSysStream* iStream, KELZEBContainer*) {
  if (!iStream) return KELPYLNULL(), E_POINTER;
  while (!_Instances.empty()) RemoveLastInstance();
  KELZEBPSContainer* ps = GetPSContainer();
  const int count = iStream->ReadInt();
  // Bounds the loop before it starts: a count of 0 is a valid empty path, while -1 or 1025 marks
  // the stream failed.
  if (iStream->IsFailed() || !ps || count < 0 || count > KELMaxPathDepth) {
    iStream->SetFailed();
    return E_FAIL;
  }
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<char[]> name(iStream->ReadString(""));
    KELZEBSystem* system = name && !iStream->IsFailed() ? ps->FindObjectFromName(name.get()) : nullptr;
    auto* instance = system && system->IsA(ZEBInstanceType) ? static_cast<KELZEBInstance*>(system) : nullptr;
    // On the first turn the path is empty, so the instance must be placed in the root; after each
    // AddInstance the expected owner moves one level down. A name that finds an instance elsewhere
    // in the structure is therefore refused, and the partial path is emptied.
    if (!instance || instance->GetOwnerReference() != GetLastReference()) {
      while (!_Instances.empty()) RemoveLastInstance();
      iStream->SetFailed();
      return E_FAIL;
    }
    AddInstance(instance);
  }
  return S_OK;
}

HRESULT KELZEBInstancePath::GetInstanceList(std::vector<KELZEBInstance*>& oInstances) const {
  // Appends to what the caller's vector already holds and takes no references, so the instances
  // are only sure to live as long as the path or another owner holds them.
  oInstances.insert(oInstances.end(), _Instances.begin(), _Instances.end());
  return S_OK;
}
