// Internal services of the geometric model shared by its classes: use
// counts on modeller objects, attribute keys, lookups. Static services; they
// own nothing.
#pragma once

#include <functional>

#include "KELRawCollint.h"
#include "KELTypes.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELDomain.h"
#include "ListPOfKELGeometry.h"
#include "KELListValKELMathPoint.h"
#include "ListPOfKELMathPoint.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBRelation.h"

class KELBody;
class KELCell;
class KELCone;
class KELDomain;
class KELMathTransformation;
class KELPYLHashTableWithAssoc;
class KELPYLJournalList;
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
class KELTopData;
class KELGeometry;
class KELIPYLObject;
class KELVertex;
class KELZEBGeoContainer;
class KELZEBGeometry;
class KELZEBInstancePath;
class KELZEBPSContainer;
class KELZEBSystem;
class KELGeoFactory;
class KELZEBLog;

class KELZEBGeoIntUtilities {
 public:
  // The factory scale named by the environment, read on the first call:
  // ZEB_PYLFactory_Scale as an integer (0 when unset or negative), 1 when
  // ZEB_StandardScaleForYKT is set at all.
  static int GetPYLFactoryScaleVariable();

  // ---- checks ----
  // True for a null body; otherwise whether the modeller's body checker,
  // made on the factory's implicit factory, finds the body valid. A
  // KELError of the check is consumed and answers false.
  static bool CheckCollisions(KELGeoFactory* iFactory, KELTopData* iTopData, KELBody* iBody, KELListPtrKELCell* iCells);
  // The container's own check, when the object layer's check-up level is
  // above 0.
  static void CheckUp(KELZEBGeoContainer* iContainer, KELZEBLog* iLog);
  // The same check on every geometric container of a product structure,
  // last first, the level asked again before each.
  static void CheckUp(KELZEBPSContainer* iContainer);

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

  // ---- model update after modeller operations (KELZEBGeoIntUtilitiesUpdate.cpp) ----
  // Brings the model in step with an operation that turned iOldBody into
  // iNewBody: with ioBody set and iUpdate, ioBody follows iNewBody through
  // the journal; without ioBody and with iUpdate, ioBody receives a new model
  // body; then the old modeller body leaves its factory when unused. A null
  // or empty new body for an existing model body raises a KELError and
  // leaves the model as it was.
  static void UpdateZEB(KELZEBGeoContainer* iContainer, KELZEBLog* iLog, KELPYLJournalList* iJournal,
                        KELBody* iOldBody, KELBody* iNewBody, KELZEBBody*& ioBody, bool iUpdate);
  // The update step of UpdateZEB alone; soft assertion for a null journal,
  // model body or new body.
  static void ReplaceBodyInZEBSystems(KELZEBGeoContainer* iContainer, KELZEBBody* iBody, KELBody* iNewBody,
                                      KELPYLJournalList* iJournal, KELZEBLog* iLog);
  // Appends to iOut the geometries that followed those of iIn through the
  // journal (same dimension only), or that the log associates with a
  // released one; each once.
  static void UpdateGeometryList(KELZEBGeoContainer* iContainer, KELListPtrKELZEBBody* iBodies,
                                 KELPYLJournalList* iJournal, KELListPtrKELZEBGeometry* iIn,
                                 KELListPtrKELZEBGeometry* iOut, KELZEBLog* iLog);
  // The model bodies of two modeller bodies fused into iResult become one,
  // which then follows iResult. A null or empty result raises a KELError.
  // Merges other into target with a nested advanced merge under a new log
  // (returned, with the merge's journal; the caller owns both) and fills
  // each out[i] with what the geometries of in[i] became. Nothing for the
  // same body twice. On failure the log is deleted, both outputs stay null,
  // the soft assertion is raised and E_FAIL answered.
  static HRESULT MergeBodies(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBLog*& oLog,
                             KELPYLJournalList*& oJournal, KELZEBBody* iTarget, KELZEBBody* iOther, int iCount,
                             KELListPtrKELZEBGeometry** iIn, KELListPtrKELZEBGeometry** oOut);
  static void MergeAndUpdateZEBBodies(KELZEBGeoContainer* iContainer, KELBody* iFirst, KELBody* iSecond,
                                      KELPYLJournalList* iJournal, KELBody* iResult, KELZEBLog* iLog);
  // Whether the vertices and edge middles lie in the model box (-S..S on
  // every axis at the distance tolerance); false for a null container.
  static bool CheckOutOfScaleGeometry(KELZEBGeoContainer* iContainer, KELListPtrKELGeometry& iCells);
  // The same on the geometries the log records as modified or new.
  static bool CheckOutOfScaleGeometry(KELZEBGeoContainer* iContainer, KELZEBLog* iLog);
  // Moves a copy of the body into the implicit factory (oResult, the
  // caller's), reports each moved cell in ioJournal when given, and answers
  // whether the moved vertices stay in the model box.
  static bool UseTransfoManager(KELZEBGeoContainer* iContainer, KELMathTransformation& iTransformation,
                                KELBody* iBody, KELBody*& oResult, KELPYLJournalList*& ioJournal, bool iFlag);
  // Builds the domains of the body from the cells, each domain turned to
  // agree with most of the given orientations. A KELError passes on.
  static void ExportDomains(KELBody* iBody, KELListPtrKELCell& iCells, KELRawCollint* iOrientations,
                            bool iOneOrientation);
  // The one domain of the list holding the cell, with the cell's
  // orientation in it; null and 2 when none or several hold it.
  static KELDomain* GetDomain(KELCell* iCell, KELListPtrKELDomain& iDomains, int& oOrientation);
  // Appends the edges of the face's loops of the location, with their
  // orientations; oLoop gets the last such loop.
  static void GetExtEdgesOffset(KELCell* iFace, KELListPtrKELCell& ioEdges, KELRawCollint& ioOrientations,
                                KELDomain*& oLoop, short iLocation);
  // ---- end of model update ----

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

  // The same in the frame of an instance path (the path after the cell):
  // outputs are transformed out of its reference; a null path transforms
  // nothing, a transformation error answers false.
  static bool GetMathPoint(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oPoint);
  static void GetMathPoint(KELVertex* iVertex, KELZEBInstancePath* iPath, KELMathPoint& oPoint);
  static bool GetLineExtremities(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oFirst,
                                 KELMathPoint& oSecond);
  static bool GetLineMiddle(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oMiddle);
  static bool GetMiddle(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oMiddle);
  static bool GetMathLine(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathLine& oLine);
  static bool GetMathPlane(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPlane& oPlane,
                           short* oOrientation);
  static bool GetMathPlane(KELGeometry* iFace, KELZEBInstancePath* iPath, KELMathPlane& oPlane, KELPlane** oSurface,
                           short* oOrientation);
  static bool GetConeApex(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oApex);
  static bool GetSphereCenter(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathPoint& oCenter);
  static bool GetMathCircle(KELZEBGeometry* iCell, KELZEBInstancePath* iPath, KELMathCircle& oCircle,
                            double* oRange);
  static bool GetMathCircle(KELEdge* iEdge, KELZEBInstancePath* iPath, KELMathCircle& oCircle, double* oRange);

  // Appends to ioChain, recursively, the edges that continue iEdge through
  // iVertex on the same exact circle.
  static void PropagateCircleEdge(KELZEBGeometry* iEdge, KELVertex* iVertex, KELMathCircle& iCircle,
                                  KELListPtrKELZEBGeometry& ioChain);
  // Appends the intersections of the segment [iStart, iEnd] of the line with
  // the whole arc chain of iArc, merging points closer than the tolerance
  // (those already in ioPoints too). False when iArc has no chain.
  static bool IntersectionArcLine(KELZEBGeometry* iArc, KELMathLine& iLine, double iStart, double iEnd,
                                  double iTolerance, KELListValKELMathPoint& ioPoints);
  // ---- end of geometric queries ----

  // ---- neighbourhoods, tangency and contact (KELZEBGeoIntUtilitiesNeighbours.cpp) ----
  // Half a degree in radians, as the decimal every tangency decision uses.
  static constexpr double SharpnessTolerance = 0.0087266463;
  // Whether b is a natural neighbour of a at depth 1; false for a null cell.
  static bool AdjacentCells(KELZEBGeometry* iA, KELZEBGeometry* iB);
  // The navigator's result from the cell (iDimension < 0: any dimension).
  static void GetNeighbours(KELZEBGeometry* iCell, int iDimension, KELListPtrKELZEBGeometry& oNeighbours,
                            bool iNatural, bool iLower, int iDepth);
  // The same for a selection, navigated body by body, results in the order
  // the bodies first appear.
  static void GetNeighbours(KELListPtrKELZEBGeometry& iCells, int iDimension, KELListPtrKELZEBGeometry& oNeighbours,
                            bool iNatural, bool iLower, int iDepth);
  // The selection's edges (with those of its faces), then its vertices on
  // none of them; each once.
  static void GetBoundaryEdgesAndVertices(const KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBGeometry& oCells);
  // The selected cells that bound none of its edges and faces, in order.
  static void RemoveBoundaryCells(const KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBGeometry& oCells);
  // Selected cells touching cells outside the selection, those outside
  // cells, and for each the 1-based position of the selected cell it
  // touches. An empty selection leaves the outputs as they were.
  static void GetContactCells(KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBGeometry& oTouching,
                              KELListPtrKELZEBGeometry& oOutside, KELRawCollint& oIndexes);
  // Planar faces neighbouring both cells.
  static void GetCommonPlaneFaces(KELZEBGeometry* iA, KELZEBGeometry* iB, KELListPtrKELZEBGeometry& oFaces);
  // Whether two faces join smoothly along the edge (null edge: coplanarity
  // only); with iPlanarOnly the modeller is asked only for two planes.
  static bool AreFacesTangent(KELTopData& iTopData, KELZEBGeometry* iFace1, KELZEBGeometry* iEdge,
                              KELZEBGeometry* iFace2, bool iPlanarOnly);
  static bool AreFacesTangent(KELTopData& iTopData, KELFace* iFace1, KELEdge* iEdge, KELFace* iFace2,
                              KELZEBGeoContainer* iContainer, bool iPlanarOnly);
  // Spreads from the face over tangent edges; appends to the three lists
  // without emptying them, so a spread can be continued.
  static void GetTangentFaces(KELTopData& iTopData, KELZEBGeometry* iFace, KELListPtrKELZEBGeometry& ioTangent,
                              KELListPtrKELZEBGeometry& ioNotTangent, KELListPtrKELZEBGeometry& ioVisitedEdges,
                              bool iPlanarOnly);
  // The same, with the neighbours of depth 1 (the plain form of GetNeighbours) asked of
  // iNeighbours, which may answer from what it knows of the model.
  using NeighbourQuery = std::function<void(KELZEBGeometry*, int, KELListPtrKELZEBGeometry&)>;
  static void GetTangentFaces(KELTopData& iTopData, KELZEBGeometry* iFace, KELListPtrKELZEBGeometry& ioTangent,
                              KELListPtrKELZEBGeometry& ioNotTangent, KELListPtrKELZEBGeometry& ioVisitedEdges,
                              bool iPlanarOnly, const NeighbourQuery& iNeighbours);
  // Appends the edges continuing the edge smoothly or straight at one of its
  // vertices; duplicates are then removed from the whole list.
  static void FindTangentEdge(KELZEBGeometry* iEdge, KELListPtrKELZEBGeometry& ioEdges);
  // The vertex's sharpness between two edges; oStraight, when given, whether
  // they continue each other straight.
  static void EvalSharpness(KELZEBGeometry* iVertex, KELZEBGeometry* iEdge1, KELZEBGeometry* iEdge2,
                            short& oSharpness, bool* oStraight);
  // Whether a single-loop face exactly fills an inner loop of another face
  // of its body (that face in oContainer).
  static bool IsFaceFullInsideFace(KELZEBGeometry* iFace, KELFace*& oContainer, int* oCount);
  // Whether the common edges of two faces are straight and pairwise not
  // parallel within the tolerance.
  static bool IsFoldable(KELFace* iFace1, KELFace* iFace2, double iTolerance);
  // ---- end of neighbourhoods ----

 private:
  // Each non-null cell with its orientation; null unless the lists have the
  // same size, 1 or more. The caller deletes it.
  static KELPYLHashTableWithAssoc* StoreOrientAttributes(KELListPtrKELCell& iCells, KELRawCollint& iOrientations);
  // Same radius, centre and plane (either sense) within the tolerances.
  static bool CompareCircles(KELMathCircle& iFirst, KELMathCircle& iSecond, double iDistanceTolerance,
                             double iAngleTolerance);
  friend class KELZEBGeoSessionScaleGuard;
  static int _PYLFactoryScale;  // -1 until read
};
