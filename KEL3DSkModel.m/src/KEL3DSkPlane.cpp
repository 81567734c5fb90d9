/*
 * Pairs a mathematical plane, owned here and deleted with the object, with a modeller plane that
 * is either given at construction or made from it on demand. Changes of that link and the object's
 * end are reported to the container, so a new way of changing the link has to report as well. The
 * comparisons end in CompareTo, whose answer the equivalence and parallel tests turn into yes or
 * no.
 */
#include "KEL3DSkPlane.h"

#include "KEL3DSkContainer.h"
#include "KELGeoFactory.h"
#include "KELListValKELMathPoint.h"
#include "KELMathPlane.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELZEBGeoIntUtilities.h"
#include "ListPOfKELMathPoint.h"

namespace {
// Answers of the plane comparison.
constexpr int KELPlanesParallel = 1;
constexpr int KELPlanesSame = 2;
}  // namespace

KEL3DSkPlane::KEL3DSkPlane(KEL3DSkContainer* iContainer, KELMathPlane* iMathPlane, KELIPYLObject* iPYLObject,
                           KELPlane* iPYLPlane)
    : KEL3DSkSurface(iContainer, iPYLObject), _MathPlane(iMathPlane), _PYLPlane(iPYLPlane) {}

KEL3DSkPlane::~KEL3DSkPlane() {
  // Told before the delete below, so the mathematical plane still exists while the container
  // handles the call.
  if (KEL3DSkContainer* container = GetContainerNoCheck()) container->PlaneGone(this);
  delete _MathPlane;
  _MathPlane = nullptr;
}

void KEL3DSkPlane::ReleasePYLObject() {
  KEL3DSkSurface::ReleasePYLObject();
  if (KEL3DSkContainer* container = GetContainerNoCheck()) container->PlaneRelinked(this);
}

void KEL3DSkPlane::SetPYLObject(KELIPYLObject* iPYLObject) {
  KEL3DSkSurface::SetPYLObject(iPYLObject);
  if (KEL3DSkContainer* container = GetContainerNoCheck()) container->PlaneRelinked(this);
}

unsigned char KEL3DSkPlane::IsATypeOf(KEL3DSkObjectType iType) const { return iType == KEL3DSkPlaneType; }

// The plane given at construction wins over the linked object until CreatePYLObject clears it.
KELPlane* KEL3DSkPlane::GetPYLPlane() const {
  return _PYLPlane ? _PYLPlane : static_cast<KELPlane*>(GetPYLObject());
}

void KEL3DSkPlane::CreatePYLObject() {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) {
    KELPYLNULL();
    return;
  }
  KELGeoFactory* target = container->GetImplicitTargetGeoFactory();
  // A target factory in force: the plane is re-made there.
  if (target != container->GetImplicitGeoFactory() && GetPYLObject()) {
    ReleasePYLObject();
    _PYLPlane = nullptr;
    // Reported a second time on purpose: during ReleasePYLObject the old _PYLPlane was still set,
    // so GetPYLPlane still answered it.
    container->PlaneRelinked(this);
  }
  if (GetPYLObject()) return;
  KELPlane* plane = _MathPlane && target ? target->CreatePlane(*_MathPlane) : nullptr;
  if (!plane) {
    KELPYLNULL();
    return;
  }
  SetPYLObject(plane);
}

int KEL3DSkPlane::CompareTo(KELMathPlane* iMathPlane, KELListValKELMathPoint* iPoints, short* oOrientation) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELZEBGeoContainer* geo = container ? container->GetZEBGeoContainer() : nullptr;
  // The 0 for missing input is neither of the two named answers, so the callers read it as not
  // parallel and not the same.
  if (!iMathPlane || !_MathPlane || !geo) return KELPYLNULL(), 0;
  KELListPtrKELMathPoint points;
  // Only addresses into the caller's list are passed on, so that list must stay unchanged during
  // the comparison.
  if (iPoints)
    for (int i = 1; i <= iPoints->Size(); ++i) points.Append(&(*iPoints)[i]);
  return KELZEBGeoIntUtilities::ComparePlanes(*_MathPlane, *iMathPlane, geo, nullptr, iPoints ? &points : nullptr,
                                              oOrientation);
}

int KEL3DSkPlane::CompareTo(KEL3DSkPlane* iOther, short* oOrientation) {
  if (!iOther) return KELPYLNULL(), 0;
  return CompareTo(iOther->_MathPlane, nullptr, oOrientation);
}

unsigned char KEL3DSkPlane::IsEquivalent(KELMathPlane* iMathPlane, KELListValKELMathPoint* iPoints,
                                         short* oOrientation) {
  return CompareTo(iMathPlane, iPoints, oOrientation) == KELPlanesSame;
}

unsigned char KEL3DSkPlane::IsEquivalent(KEL3DSkSurface* iOther, short* oOrientation) {
  if (!iOther) return KELPYLNULL(), 0;
  if (!iOther->IsATypeOf(KEL3DSkPlaneType)) return 0;
  if (iOther == this) return 1;
  KEL3DSkPlane* other = static_cast<KEL3DSkPlane*>(iOther);
  KELPlane* mine = GetPYLPlane();
  // Two planes that both lack a modeller plane must not match here. Like the identity test above,
  // this shortcut does not write oOrientation.
  if (mine && mine == other->GetPYLPlane()) return 1;
  return CompareTo(other, oOrientation) == KELPlanesSame;
}

unsigned char KEL3DSkPlane::IsParallel(KEL3DSkPlane* iOther, short* oOrientation) {
  if (!iOther) return KELPYLNULL(), 0;
  const int answer = CompareTo(iOther, oOrientation);
  // Coincident planes count as parallel too: answers 1 and 2 both give true.
  return answer == KELPlanesParallel || answer == KELPlanesSame;
}
