#include "KEL3DSkToolkit.h"

#include "KELError.h"
#include "KELPYLnull.h"

// The sketch cell complex comes with its own work; until then no sketch
// container can be made, so the callers take their failure branch.

KEL3DSkContainer* KEL3DSkToolkit::CreateContainer(KELZEBGeoContainer* iContainer, KELGeoFactory*,
                                                  KELVirtualInfraTool*, KELZEBCopy*, KELZEBLog*,
                                                  KELZEBGeoConstraintManager*, KELListPtrKELZEBBody*,
                                                  KELListPtrKELZEBGeometry*, int) {
  if (!iContainer) KELPYLNULL();
  return nullptr;
}

void KEL3DSkToolkit::DestroyContainer(KEL3DSkContainer* iContainer) {
  if (iContainer) KELPYLNULL();
}

KEL3DSkBody* KEL3DSkToolkit::Get3DSkBody(KEL3DSkContainer* iContainer, KELBody*) {
  if (!iContainer) KELPYLNULL();
  return nullptr;
}

KEL3DSkCell* KEL3DSkToolkit::Get3DSkCell(KEL3DSkContainer* iContainer, KELCell*) {
  if (!iContainer) KELPYLNULL();
  return nullptr;
}

void KEL3DSkToolkit::Subdivide(KEL3DSkBody*, KELListPtrKEL3DSkCell&, bool, unsigned char*) {
  KELThrow(KELTopOpIntError("KEL3DSkOperators", "SketchNotAvailable"));
}
