/*
 * Ties a sketch surface to the modeller surface it stands for, and compares two surfaces by the
 * identity of that modeller object, not by their geometry.
 */
#include "KEL3DSkSurface.h"

#include "KEL3DSkContainer.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSurface.h"

namespace {
// Orientations written by the surface comparisons.
constexpr short KELSameOrientation = 1;
constexpr short KELNoOrientation = 2;
}  // namespace

KEL3DSkSurface::KEL3DSkSurface(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLSurface)
    : KEL3DSkObject(iContainer, iPYLSurface) {}

unsigned char KEL3DSkSurface::IsATypeOf(KEL3DSkObjectType iType) const { return iType == KEL3DSkSurfaceType; }

void KEL3DSkSurface::CreatePYLObject() {
  if (GetPYLObject()) return;
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container || !container->GetImplicitGeoFactory()) KELPYLNULL();
}

KELSurface* KEL3DSkSurface::GetPYLSurface() const {
  KELIPYLObject* object = GetPYLObject();
  if (!object) return nullptr;
  if (!object->IsATypeOf(KELPYLTypeCode::Surface)) return KELPYLNULL(), nullptr;
  return static_cast<KELSurface*>(object);
}

unsigned char KEL3DSkSurface::IsEquivalent(KEL3DSkSurface* iOther, short* oOrientation) {
  if (!iOther) return KELPYLNULL(), 0;
  if (oOrientation) *oOrientation = KELNoOrientation;
  // A surface matches itself even with no modeller object, so that case skips the lookup. Two
  // different surfaces that both lack one do not match: the null test comes first, or null would
  // equal null.
  KELSurface* other = iOther == this ? nullptr : iOther->GetPYLSurface();
  if (iOther != this && (!other || other != GetPYLSurface())) return 0;
  if (oOrientation) *oOrientation = KELSameOrientation;
  return 1;
}
