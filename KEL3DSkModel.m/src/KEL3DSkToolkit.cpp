#include "KEL3DSkToolkit.h"

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"

#include "KELError.h"
#include "KELPYLnull.h"

KEL3DSkContainer* KEL3DSkToolkit::CreateContainer(KELZEBGeoContainer* iContainer, KELGeoFactory* iFactory,
                                                  KELVirtualInfraTool* iTool, KELZEBCopy* iCopy, KELZEBLog* iLog,
                                                  KELZEBGeoConstraintManager* iManager, KELListPtrKELZEBBody* iBodies,
                                                  KELListPtrKELZEBGeometry* iGeometries, int iDepth) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  KEL3DSkContainer* container = new KEL3DSkContainer(iContainer, iFactory, iLog, iTool);
  // Without factory and tool the caller only wants an empty container.
  if (!iFactory && !iTool) return container;
  container->SetConstraintManager(iManager);
  container->Import(iCopy, iBodies, iGeometries, iDepth);
  container->DetermineFactories();
  return container;
}

void KEL3DSkToolkit::DestroyContainer(KEL3DSkContainer* iContainer) { delete iContainer; }

KEL3DSkBody* KEL3DSkToolkit::Get3DSkBody(KEL3DSkContainer* iContainer, KELBody* iBody) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  return iContainer->Get3DSkBody(iBody);
}

KEL3DSkCell* KEL3DSkToolkit::Get3DSkCell(KEL3DSkContainer* iContainer, KELCell* iCell) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  return iContainer->Get3DSkCell(iCell);
}

void KEL3DSkToolkit::Subdivide(KEL3DSkBody*, KELListPtrKEL3DSkCell&, bool, unsigned char*) {
  KELThrow(KELTopOpIntError("KEL3DSkOperators", "SketchNotAvailable"));
}

unsigned char KEL3DSkToolkit::Simplify(KEL3DSkBody* iBody, KEL3DSkCell* iCell, KEL3DSkCell*, KEL3DSkCell*,
                                       KELListPtrKEL3DSkCell*, KELListPtrKEL3DSkCell*, unsigned char) {
  if (!iBody || !iBody->GetContainerNoCheck() || !iCell) return KELPYLNULL(), 0;
  // No simplification operator yet: the cell stays as it is, which is what
  // a refused simplification gives.
  KELPYLNULL();
  return 0;
}
