// Entry points through which a host opens a geometric model and collects
// its systems. Static services; the objects they return are owned as each
// operation says.
#pragma once

#include "KELTypes.h"
#include "KELZEBObjectType.h"
#include "ListPOfKELBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBSystem.h"

class KELBody;
class KELMathAxis;
class KELMathDirection;
class KELMathLine;
class KELMathPoint;
class KELSurParam;
class KELSurface;
class KELZEBInstancePath;
class KELPYLHashTable;
class KELPYLJournalList;
class KELZEBBody;
class KELZEBComponent;
class KELZEBLog;
class KELZEBGeoContainer;
class KELZEBPSContainer;
class KELZEBReference;
class KELZEBSession;
class KELZEBSystem;

class KELZEBGeoUtilities {
 public:
  // A new session with its product-structure container, root reference and,
  // unless the reference already has one, a new geometric container that the
  // reference owns. The host owns the session; null on failure.
  static KELZEBSession* CreateSession(KELZEBPSContainer** oPSContainer, KELZEBReference** oReference,
                                      KELZEBGeoContainer** oContainer);
  // The geometric container under the root reference of a product-structure
  // container; null when there is none.
  static KELZEBGeoContainer* GetGeoContainer(KELZEBPSContainer* iPSContainer, KELZEBReference** oReference);
  // A model body made for a modeller body, logged as new in the log, filled
  // from the modeller body and listed by the component (or the container).
  // Null for a null modeller body or a failed creation.
  static KELZEBBody* CreateZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBLog* iLog,
                                   KELZEBComponent* iComponent, KELPYLJournalList* iJournal);
  // Appends the systems of the type under a system.
  static void GetAllZEBSystems(KELZEBSystem* iSystem, KELListPtrKELZEBSystem& oSystems, KELZEBObjectType iType,
                               KELPYLHashTable* ioTable);
  // A circular edge and the circular edges that continue it on the same
  // circle at both ends, the edge first; false (chain untouched) for an edge
  // that is no exact circle or lacks its end vertices.
  static bool GetCompleteArcEdges(KELZEBGeometry* iEdge, KELListPtrKELZEBGeometry& oChain);
  // ---- picking, projection and scaling centre (KELZEBGeoUtilitiesPicking.cpp) ----
  // The point of the cell under the picking line (plane or cylinder
  // crossing nearest the reference point, nearest edge point, the vertex);
  // the reference point when none is found.
  static void ComputePickingPoint(KELZEBGeometry* iGeometry, KELMathLine& iLine, KELMathPoint& iReference,
                                  KELMathPoint& oResult);
  static void ComputePickingPoint(KELZEBGeometry* iGeometry, KELZEBInstancePath* iPath, KELMathLine& iLine,
                                  KELMathPoint& iReference, KELMathPoint& oResult);
  // The point projected on a vertex, a line or a plane; false otherwise.
  static bool ProjectPoint(KELMathPoint& ioPoint, KELZEBGeometry* iGeometry, KELZEBInstancePath* iPath);
  // The point moved along the direction onto a vertex, an edge or a face.
  static bool ProjectPointInDirection(KELMathPoint& ioPoint, KELZEBGeometry* iGeometry, KELMathDirection& iDirection,
                                      KELZEBInstancePath* iPath);
  // The centre of a circular edge's first circle leaf.
  static bool GetCircleCenter(KELZEBGeometry* iGeometry, KELMathPoint& oCenter);
  static bool GetCircleCenter(KELZEBGeometry* iGeometry, KELZEBInstancePath* iPath, KELMathPoint& oCenter);
  // The centre of a scaling of the selection from the planes around it: 0
  // when none, else the number of distinct planes used.
  static int ComputeScalingCenter(KELMathPoint& iReference, KELListPtrKELZEBGeometry& iSelection,
                                  KELMathPoint& oCenter);

  // ---- bodies, face boxes and isolated cells (KELZEBGeoUtilitiesBodies.cpp) ----
  // The modeller bodies of the container's (or the system's) model bodies.
  static void GetKELBodies(KELZEBGeoContainer* iContainer, KELListPtrKELBody& oBodies, KELZEBSystem* iSystem);
  // The face's surface and the box of its outer boundary in the surface's
  // parameters seen from the axis; false when its tangent plane at its
  // centre is not normal to the axis's third direction.
  static bool GetNonCanonical2DBoundingBox(KELZEBGeometry* iFace, KELMathAxis& iAxis, KELSurface*& oSurface,
                                           KELSurParam& oLow, KELSurParam& oHigh);
  // Whether the face stands alone in its shell.
  static bool IsIsolatedFace(KELZEBGeometry* iFace);
  // The isolated vertices of the container listed, or deleted when no list
  // is given. E_FAIL for a null container.
  static HRESULT ScanIsolatedVertices(KELZEBGeoContainer* iContainer, KELListPtrKELZEBGeometry* ioVertices);
};
