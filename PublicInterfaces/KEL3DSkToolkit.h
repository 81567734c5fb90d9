// Services of the 3D sketch that the operators call. Static; owns nothing.
#pragma once

#include "ListPOfKEL3DSkCell.h"

class KEL3DSkBody;
class KEL3DSkCell;
class KEL3DSkContainer;
class KELBody;
class KELCell;
class KELGeoFactory;
class KELVirtualInfraTool;
class KELZEBCopy;
class KELZEBGeoConstraintManager;
class KELZEBGeoContainer;
class KELZEBLog;
class KELListPtrKELZEBBody;
class KELListPtrKELZEBGeometry;

class KEL3DSkToolkit {
 public:
  // A temporary sketch container for the geometric container; null (soft
  // assertion for a null container) when none can be made.
  static KEL3DSkContainer* CreateContainer(KELZEBGeoContainer* iContainer, KELGeoFactory* iFactory,
                                           KELVirtualInfraTool* iTool, KELZEBCopy* iCopy, KELZEBLog* iLog,
                                           KELZEBGeoConstraintManager* iManager, KELListPtrKELZEBBody* iBodies,
                                           KELListPtrKELZEBGeometry* iGeometries, int iDepth);
  // Destroys a sketch container and every sketch object it owns; null is
  // accepted.
  static void DestroyContainer(KEL3DSkContainer* iContainer);
  // The sketch body (cell) mirroring a modeller body (cell); null when none.
  static KEL3DSkBody* Get3DSkBody(KEL3DSkContainer* iContainer, KELBody* iBody);
  static KEL3DSkCell* Get3DSkCell(KEL3DSkContainer* iContainer, KELCell* iCell);
  // Simplifies the cell (with its partners) in the body; FALSE when a
  // simplification was refused. Until the simplification operator exists
  // every simplification is refused, with a soft assertion.
  static unsigned char Simplify(KEL3DSkBody* iBody, KEL3DSkCell* iCell, KEL3DSkCell* iPartner1,
                                KEL3DSkCell* iPartner2, KELListPtrKEL3DSkCell* iListA, KELListPtrKEL3DSkCell* iListB,
                                unsigned char iOnlySelected);
  // Splits the sketch body by the cells; errors are thrown on.
  static void Subdivide(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells, bool iCollisionTestMode,
                        unsigned char* oCollisionTestResult);
};
