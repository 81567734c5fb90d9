// Services of the 3D sketch that the operators call. Static; owns nothing.
#pragma once

#include "KEL3DSkBody.h"
#include "KEL3DSkCellDimension.h"
#include "ListPOfKEL3DSkBody.h"
#include "ListPOfKEL3DSkCell.h"

class KEL3DSkBody;
class KEL3DSkPlane;
class KELMathDirection;
class KELMathPoint;
class KELMathVector;
class KELPYLJournalList;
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
  // A new empty body; null (soft assertion) without container.
  static KEL3DSkBody* CreateBody(KEL3DSkContainer* iContainer);
  static void GetAllBodies(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkBody& oBodies);
  static void GetAllCells(KEL3DSkBody* iBody, KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& oCells);
  // Releases the body (when the container is given) and, with iUpdateModel,
  // its model body.
  static void EraseBody(KEL3DSkBody* iBody, KEL3DSkContainer* iContainer, unsigned char iUpdateModel);
  // Exports the body to the model under the journal (a private one when
  // null). A body that would export empty is erased and ioBody cleared.
  // TRUE when exported.
  static unsigned char Visualize(KEL3DSkBody*& ioBody, unsigned char iReleasePYLObjects,
                                 KELPYLJournalList* ioJournal, unsigned char iUpdateModel,
                                 unsigned char iFullExport, unsigned char iCheckCollisions,
                                 KEL3DSkExportDiagnostic* oDiagnostic);

  // Planes through a point with a normal; an equivalent plane of the
  // container is answered instead of a new one.
  static KEL3DSkPlane* CreatePlane(KEL3DSkContainer* iContainer, double& iX, double& iY, double& iZ, double& iNX,
                                   double& iNY, double& iNZ);
  static KEL3DSkPlane* CreatePlane(KEL3DSkContainer* iContainer, KELMathPoint& iPoint, KELMathVector& iNormal);
  // A vertex on the three axis planes through the point.
  static KEL3DSkCell* CreateVertex(KEL3DSkBody* iBody, double iX, double iY, double iZ);
  // A vertex at (u, v) of the plane, on it and two planes across it.
  static KEL3DSkCell* CreateVertex(KEL3DSkBody* iBody, double iU, double iV, KEL3DSkPlane* iPlane);
  // A vertex where another one is; its coordinates into oXYZ when given.
  static KEL3DSkCell* CreateVertex(KEL3DSkBody* iBody, KEL3DSkCell* iVertex, double* oXYZ);
  // An edge between two vertices of the body, closing faces on the loops
  // it completes. Null (soft assertion) for ends that are no vertices, for
  // one vertex at both ends, for two vertices at one place and for a
  // vertex of another body (the caller merges the bodies first).
  static KEL3DSkCell* CreateEdge(KEL3DSkBody* iBody, KEL3DSkCell* iStart, KEL3DSkCell* iEnd, KEL3DSkPlane* iPlane);

  // The body that holds the cell.
  static KEL3DSkBody* Get3DSkBody(KEL3DSkContainer* iContainer, KEL3DSkCell* iCell);
  static KELBody* GetPYLBody(KEL3DSkBody* iBody);
  static KELCell* GetPYLCell(KEL3DSkCell* iCell);
  // A face's plane; null (soft assertion for another cell) otherwise.
  static KEL3DSkPlane* GetPlane(KEL3DSkCell* iCell);
  static void GetNormal(KEL3DSkPlane* iPlane, KELMathDirection& oNormal);
  // The mean of the cell's vertices; untouched when it has none.
  static void GetMiddlePoint(KEL3DSkCell* iCell, KELMathPoint& oPoint);
  // The process-wide key of the sketch's attributes; oSize is set to 8.
  static int PYLTo3DSkAttributeKey(int& oSize);

  // Erases the cell from the body without export (soft assertion for a
  // null body or container, and nothing done).
  static void Erase(KEL3DSkBody* iBody, KEL3DSkCell* iCell);
  // Sweeps the cells of the body along the direction by the distance (see
  // KEL3DSkExtrude): the top, created and non-manifold lateral cells are
  // appended to the lists given, the journal (when asked) is handed over.
  // A null body, or a sweep the operator refuses (see KEL3DSkExtrude::Run),
  // leaves the sketch as it was after a soft assertion: no cells listed, no
  // journal, the diagnostic KEL3DSkNotExported.
  static void Extrude(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells, double iDistance,
                      KELMathDirection& iDirection, KELListPtrKEL3DSkCell* oTopCells,
                      KELListPtrKEL3DSkCell* oCreatedCells, unsigned char iSimplify, unsigned char iKeepFreeBorders,
                      unsigned char iIntersect, unsigned char iExportOnlyExtrusionBody,
                      KELListPtrKEL3DSkCell* oNonManifoldLateralCells, KELPYLJournalList** oJournal,
                      KEL3DSkExportDiagnostic* oDiagnostic);
  static void Extrude(KEL3DSkBody* iBody, KEL3DSkCell* iCell, double iDistance, KELMathDirection& iDirection,
                      KELListPtrKEL3DSkCell* oTopCells, KELListPtrKEL3DSkCell* oCreatedCells,
                      unsigned char iSimplify, unsigned char iKeepFreeBorders, unsigned char iIntersect,
                      unsigned char iExportOnlyExtrusionBody, KELListPtrKEL3DSkCell* oNonManifoldLateralCells,
                      KELPYLJournalList** oJournal, KEL3DSkExportDiagnostic* oDiagnostic);
  // Drags the cells (or the cell) along the direction by the distance
  // through the sketch drag; TRUE when its checks passed, the export stayed
  // in scale and the solve did not fail.
  static unsigned char Drag(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells, KELMathDirection& iDirection,
                            double iDistance, unsigned char iDragForExtrusion);
  static unsigned char Drag(KEL3DSkBody* iBody, KEL3DSkCell* iCell, KELMathDirection& iDirection, double iDistance,
                            unsigned char iCreateStep, KEL3DSkCell** oDraggedCell,
                            KELListPtrKEL3DSkCell* oCellsToIntersect, unsigned char iDragForExtrusion);
  // Runs the sketch update on the container; the cells are not read.
  static void Update(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkCell* iCells);
  // TRUE when no cell collides: each run of consecutive cells of one body
  // goes through the cell-form subdivision, which finds no collision.
  static unsigned char CollisionCheck(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkCell& iCells);

  // The sketch body (cell) mirroring a modeller body (cell); null when none.
  static KEL3DSkBody* Get3DSkBody(KEL3DSkContainer* iContainer, KELBody* iBody);
  static KEL3DSkCell* Get3DSkCell(KEL3DSkContainer* iContainer, KELCell* iCell);
  // Simplifies the cell in the body, merging its two partners when given
  // (else the two cells it bounds); the role-swap list (A) and the
  // protected list (B) steer which cell absorbs or forbid the merge.
  // Unless iOnlySelected, the ends of a simplified edge are simplified too.
  // FALSE when the cell was refused; errors are thrown on.
  static unsigned char Simplify(KEL3DSkBody* iBody, KEL3DSkCell* iCell, KEL3DSkCell* iPartner1,
                                KEL3DSkCell* iPartner2, KELListPtrKEL3DSkCell* iListA, KELListPtrKEL3DSkCell* iListB,
                                unsigned char iOnlySelected);
  // Subdivision of the body by some of its cells: it changes nothing and,
  // in collision-test mode, writes "no collision" to the result when given.
  // Errors are thrown on.
  static void Subdivide(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& iCells, bool iCollisionTestMode,
                        unsigned char* oCollisionTestResult);
  // The two bodies subdivided against each other: the first one receives
  // the compatible result (and its model body the second's), the second is
  // erased. A null body: soft assertion, nothing done. Errors are thrown on.
  static void Subdivide(KEL3DSkBody* iBody1, KEL3DSkBody* iBody2);
};
