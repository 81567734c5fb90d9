// A face whose old modeller face lives in another factory of the target's
// family: a modeller face holds a surface of its own factory only, so its
// old surface comes over as a copy, made once and shared by the face and
// the edges around it (whose p-curves go onto it).
#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KELGeoFactory.h"
#include "KELPYLTypeCode.h"
#include "KELSurface.h"

KELSurface* KEL3DSkFace::TakeSurfaceIntoTarget(KELSurface* iSurface) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  KELGeoFactory* target = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  if (!iSurface || !target || iSurface->GetFactory() == target ||
      iSurface->GetFactory()->GetRootFactory() != target->GetRootFactory())
    return iSurface;
  if (_NewPYLSurface && _NewPYLSurface->GetFactory() == target) return _NewPYLSurface;
  KELGeometry* copy = target->CreateCopy(iSurface);
  if (!copy || !copy->IsATypeOf(KELPYLTypeCode::Surface)) {
    if (copy) target->Remove(copy, 0);
    return iSurface;
  }
  _NewPYLSurface = static_cast<KELSurface*>(copy);
  return _NewPYLSurface;
}
