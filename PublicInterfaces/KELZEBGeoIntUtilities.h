// Internal services of the geometric model shared by its classes: use
// counts on modeller objects, attribute keys, lookups. Static services; they
// own nothing.
#pragma once

#include "KELRawCollint.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELMathPoint.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBRelation.h"

class KELBody;
class KELCone;
class KELCylinder;
class KELEdge;
class KELFace;
class KELSurLimits;
class KELMathCircle;
class KELMathLine;
class KELMathPlane;
class KELMathPoint;
class KELMathVector;
class KELPCurve;
class KELPLine;
class KELPlane;
class KELTorus;
class KELGeometry;
class KELIPYLObject;
class KELVertex;
class KELZEBGeoContainer;
class KELZEBGeometry;
class KELZEBSystem;

class KELZEBGeoIntUtilities {
 public:
  // The factory scale named by the environment, read on the first call:
  // ZEB_PYLFactory_Scale as an integer (0 when unset or negative), 1 when
  // ZEB_StandardScaleForYKT is set at all.
  static int GetPYLFactoryScaleVariable();

  // The model body mirroring a modeller body, among the bodies under the
  // system (every system of the container without one); the one gathered
  // last wins. Null when none.
  static KELZEBBody* FindZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBSystem* iSystem);
  // The model geometry wrapping a modeller cell, searched the same way.
  static KELZEBGeometry* FindZEBGeometry(KELZEBGeoContainer* iContainer, KELGeometry* iCell, KELZEBSystem* iSystem);
  // Maps cells to geometries, appending each geometry (a null one too) once.
  static void FindZEBGeometry(KELZEBGeoContainer* iContainer, KELListPtrKELCell& iCells,
                              KELListPtrKELZEBGeometry& ioGeometries, KELZEBSystem* iSystem);
  // Every model body under the system, or under every system of the
  // container; each once. Empties the list first.
  static void GetAllZEBBodies(KELZEBGeoContainer* iContainer, KELListPtrKELZEBBody& oBodies, KELZEBSystem* iSystem);
  // The modeller cells of the geometries, position for position.
  static void GetPYLCellList(KELListPtrKELZEBGeometry& iGeometries, KELListPtrKELCell& oCells);
  // The end vertices of a geometry's modeller edge; false when it has none.
  static bool GetPYLVertices(KELZEBGeometry* iGeometry, KELVertex*& oFirst, KELVertex*& oSecond);
  // Reverse links of every body of the container, on once more / all off.
  static void ReverseLinkActivation(KELZEBGeoContainer* iContainer);
  static void ReverseLinkDeactivation(KELZEBGeoContainer* iContainer);

  // Takes one use of a modeller object (null: nothing).
  static void AddRefPYLGeometry(KELIPYLObject* iObject);
  // Gives one use back; at 0 uses the object leaves its factory when iMode
  // is 1 or it is a plane or a cylinder (null: nothing).
  static void ReleasePYLGeometry(KELIPYLObject* iObject, int iMode);

  // The modeller-to-model link key, made on the first call.
  static int ReadPYLToZEBLinkKey();
  // The four keys of the body update with their sizes (4, 8, 8, 8): state,
  // image, owner and source marks.
  static void GetUpdateKeys(int& oStateKey, int& oStateSize, int& oImageKey, int& oImageSize, int& oOwnerKey,
                            int& oOwnerSize, int& oSourceKey, int& oSourceSize);

  // ---- lookups, collections and deletion (KELZEBGeoIntUtilitiesLookup.cpp) ----
  // Every relation of the container, with those of a referencing component
  // of another product-structure container. Empties the list first.
  static void GetAllRelations(KELZEBGeoContainer* iContainer, KELListPtrKELZEBRelation& oRelations);
  // For each geometry its body and the body's 1-based position in ioBodies
  // (appended when new; null and 0 for none). Appends to all three lists.
  static void MakeBodiesLists(KELListPtrKELZEBGeometry& iGeometries, KELListPtrKELZEBBody& ioBodies,
                              KELListPtrKELZEBBody& ioBodyOfGeometry, KELRawCollint& ioBodyIndex,
                              bool iClearImages);
  // Files the geometries a sketch imports by body and dimension, each with
  // its whole boundary when asked; null outputs get new arrays (one list per
  // body, the caller's to delete). On failure the four outputs are null.
  static void GetZEBBodiesAndGeometriesForImport(KELZEBGeoContainer* iContainer,
                                                 KELListPtrKELZEBGeometry& iGeometries,
                                                 KELListPtrKELZEBBody& ioBodies,
                                                 KELListPtrKELZEBGeometry*& ioVertexLists,
                                                 KELListPtrKELZEBGeometry*& ioEdgeLists,
                                                 KELListPtrKELZEBGeometry*& ioFaceLists,
                                                 KELListPtrKELZEBGeometry*& ioVolumeLists, bool iWithBoundaries);
  // Deletes the bodies and geometries of the list, one delete operator per
  // container, and releases its instance paths. The list is left as it was.
  static void ZEBObjectListDelete(KELListPtrKELZEBObject& ioObjects);
  // ---- end of lookups ----

  // ---- geometric queries on model cells (KELZEBGeoIntUtilitiesQueries.cpp) ----
  // Points, lines, planes, circles and canonical surfaces behind model
  // cells; false for a null cell or one of another kind.
  static bool GetMathPoint(KELZEBGeometry* iCell, KELMathPoint& oPoint);
  // A null vertex or one without point: soft assertion, oPoint unchanged.
  static void GetMathPoint(KELVertex* iVertex, KELMathPoint& oPoint);
  static bool GetLineExtremities(KELZEBGeometry* iCell, KELMathPoint& oFirst, KELMathPoint& oSecond);
  static bool GetLineMiddle(KELZEBGeometry* iCell, KELMathPoint& oMiddle);
  // The line middle, else the curve's point halfway between the end
  // vertices' parameters.
  static bool GetMiddle(KELZEBGeometry* iCell, KELMathPoint& oMiddle);
  // The edge's line, its origin at the middle of the end points.
  static bool GetMathLine(KELZEBGeometry* iCell, KELMathLine& oLine);
  static bool GetMathLine(KELCell* iCell, KELMathLine& oLine);
  static bool IsLinearEdge(KELZEBGeometry* iCell);
  static bool IsLinearEdge(KELEdge* iEdge);
  // The plane of a planar face (its surface's basis, else the surface); a
  // face without surface: soft assertion.
  static bool GetMathPlane(KELZEBGeometry* iCell, KELMathPlane& oPlane, short* oOrientation);
  static bool GetMathPlane(KELGeometry* iFace, KELMathPlane& oPlane, KELPlane** oSurface, short* oOrientation);
  static bool IsPlanarFace(KELZEBGeometry* iCell);
  static bool GetCone(KELZEBGeometry* iCell, KELCone*& oCone);
  static bool GetConeApex(KELZEBGeometry* iCell, KELMathPoint& oApex);
  // oLimits, when given: U low, U high, V low, V high of the face's box.
  static bool GetCylinder(KELZEBGeometry* iCell, KELCylinder*& oCylinder, double* oLimits);
  static bool GetSphereCenter(KELZEBGeometry* iCell, KELMathPoint& oCenter);
  static bool GetTorus(KELZEBGeometry* iCell, KELTorus*& oTorus);
  // Only an exact circle counts; oRange, when given, gets its limits.
  static bool GetMathCircle(KELZEBGeometry* iCell, KELMathCircle& oCircle, double* oRange);
  static bool GetMathCircle(KELEdge* iEdge, KELMathCircle& oCircle, double* oRange);

  // |u x v|^2 < e^2 |u|^2 |v|^2 with the container's large length epsilon.
  static bool AreColinear(KELMathVector& iU, KELMathVector& iV, KELZEBGeoContainer* iContainer);
  // 0 not parallel, 1 parallel apart, 2 the same plane.
  static int ComparePlanes(KELMathPlane& iFirst, KELMathPlane& iSecond, KELZEBGeoContainer* iContainer,
                           double* oDistance, KELListPtrKELMathPoint* iPoints, short* oOrientation);
  // 1-based position of the first circle-kind (3) geometry on the same
  // circle; -1 when none.
  static int LocateEquivalent(KELMathCircle& iCircle, KELListPtrKELZEBGeometry& iGeometries, KELRawCollint& iKinds);
  // 1-based position of the last array plane equal to iPlane; 0 when none.
  static int LocateEquivalent(KELMathPlane& iPlane, int iCount, KELMathPlane* iPlanes,
                              KELZEBGeoContainer* iContainer);
  // Whether a p-line and a p-curve on one closed surface lie on the same
  // side of its seam.
  static bool CheckIfSameSide(KELPLine* iLine, KELPCurve* iCurve);
  // The parameter box of a face: the span of its p-curves' ends and
  // middles on its surface (the surface's box when it has none). False for
  // a null face or one without surface.
  static bool GetFaceParamBox(KELFace* iFace, KELSurLimits& oBox);
  // ---- end of geometric queries ----

  // ---- neighbourhoods, tangency and contact (KELZEBGeoIntUtilitiesNeighbours.cpp) ----
  // ---- end of neighbourhoods ----

 private:
  // Same radius, centre and plane (either sense) within the tolerances.
  static bool CompareCircles(KELMathCircle& iFirst, KELMathCircle& iSecond, double iDistanceTolerance,
                             double iAngleTolerance);
  friend class KELZEBGeoSessionScaleGuard;
  static int _PYLFactoryScale;  // -1 until read
};
