// Static services of the sketch: curve recognition (whether the modeller
// curve behind an edge is a line or a circle), how cells meet, common cells
// and planes. No instances; it owns nothing and never edits what it reads.
#pragma once

#include "KEL3DSkSign.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"
#include "ListPOfKEL3DSkPlane.h"
#include "ListPOfKEL3DSkSurface.h"
#include "ListPOfKEL3DSkVertex.h"
#include "ListPOfKELMathPoint.h"
#include "ListPOfKELSurface.h"
#include "ListPOfKELZEBGeometry.h"

class KEL3DSkBody;
class KEL3DSkCell;
class KEL3DSkContainer;
class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkPlane;
class KEL3DSkVertex;
class KELCrvParam;
class KELCurve;
class KELEdge;
class KELEdgeCurve;
class KELFace;
class KELGeoFactory;
class KELMathDirection;
class KELMathPoint;
class KELMathTransformation;
class KELPCurve;
class KELPlane;
class KELSoftwareConfiguration;
class KELSurParam;
class KELSurface;
class KELVertex;
struct KELTopSharpness;
template <class T>
class KELRawColl;

// Iso-parameter kind of a p-curve: U constant (1), V constant (2), or none.
enum KELIsoParameter { KELIsoNone = 0, KELIsoU = 1, KELIsoV = 2 };

class KEL3DSkUtilities {
 public:
  KEL3DSkUtilities() = delete;

  // True when the edge curve is a circle; radius, centre and normal are
  // written in that order from the last leaf that supplied circle data.
  // oCircle, when given, receives that leaf; iReference is the surface of the
  // face the edge is seen in (null for none).
  static unsigned char IsCircle(KELEdgeCurve* iCurve, double& oRadius, double& oCx, double& oCy, double& oCz,
                                double& oNx, double& oNy, double& oNz, KELCurve** oCircle, KELSurface* iReference);
  // The same on a sketch edge: its current modeller edge (the face's
  // surface as reference), else the added curve of an extruded edge, and
  // with iRetry the previous modeller edge of an edge that has no current
  // one.
  static unsigned char IsCircle(KEL3DSkEdge* iEdge, double& oRadius, double& oCx, double& oCy, double& oCz,
                                double& oNx, double& oNy, double& oNz, KELCurve** oCircle, KEL3DSkFace* iFace,
                                unsigned char iRetry);
  // True at the first leaf that is a line, a p-line on a plane, or a U-iso
  // p-line on a cylinder or a cone. *oOnClosure is set to FALSE on entry.
  static unsigned char IsCanonicalLine(KELEdgeCurve* iCurve, unsigned char* oOnClosure);
  // The line, circle, curve or planar-marker type code of the edge curve;
  // iCurve is not read.
  static unsigned int GetEdgeCurveCanonicity(KELEdgeCurve* iEdgeCurve, KELCurve* iCurve, KELSurface* iReference);
  // True for a p-curve of iso kind 1 or 2, with the kind and its constant
  // parameter (both set to 0 first). A null p-curve: soft assertion.
  static bool IsIsoParam(KELPCurve* iPCurve, KELIsoParameter& oKind, double& oParam);
  // (P - centre) x normal at the vertex's point P, for an edge whose curve
  // is a circle; false otherwise.
  static bool GetTangentForACircle(KEL3DSkEdge* iEdge, KEL3DSkVertex* iVertex, KELMathDirection& oTangent);
  // The line test's closure flag on the edge's modeller curve.
  static bool IsPotentiallyOnClosure(KEL3DSkEdge* iEdge);
  // GetEdgeCurveCanonicity on a modeller edge's curve; the curve code
  // without edge or curve.
  static unsigned int GetEdgeCanonicity(KELEdge* iEdge, KELCurve* iCurve, KELSurface* iReference);

  // The p-curve of the edge curve on the surface; where there are several,
  // the one on the side of the reference face (its edge's p-curve there),
  // or without one on the side given (+1 or -1), which sets *oSideUsed.
  static KELPCurve* GetPCurveOnSurface(KELEdgeCurve* iCurve, KELSurface* iSurface, KELEdge* iEdge, KELFace* iFace,
                                       short iSide, unsigned char* oSideUsed);
  // The parameter of the point on the curve within its limits, the one
  // nearest to the guess when there are two; untouched otherwise.
  static void ComputeParamOnCurve(KELSoftwareConfiguration* iConfiguration, KELGeoFactory* iFactory,
                                  double iTolerance, KELCurve* iCurve, KELMathPoint& iPoint, KELCrvParam& oParam,
                                  KELCrvParam& iGuess);
  static void ComputeParamOnPCurve(KELSoftwareConfiguration* iConfiguration, KELGeoFactory* iFactory,
                                   double iTolerance, KELPCurve* iPCurve, KELSurParam& iPoint, KELCrvParam& oParam,
                                   KELCrvParam& iGuess);

  // The candidate that continues the current edge at the vertex turning
  // most to the left about the plane's normal (reversed for sign -1).
  static KEL3DSkEdge* GetBestEdge(KEL3DSkEdge* iEdge, KEL3DSkSign iSign, KEL3DSkVertex* iVertex, KEL3DSkPlane* iPlane,
                                  KEL3DSkEdge* iFirst, KEL3DSkEdge* iSecond);
  // The modeller surfaces that carry a face at every edge (emptied first).
  static void GetCommonPYLSurface(KELListPtrKEL3DSkEdge& iEdges, KELListPtrKELSurface& oSurfaces);

  // The solver hands rigid motions over as a row-ordered matrix and a
  // vector; a null vector is no translation.
  static void BuildTransformation(KELMathTransformation& oTransformation, const double iMatrix[3][3],
                                  const double* iVector);
  static void ReadTransformation(const KELMathTransformation& iTransformation, double oMatrix[3][3],
                                 double* oVector);

  // The stand-in modeller lets an edge lie on a plain curve: such a curve is
  // the only leaf of itself, read by the same rules as an edge curve.
  static unsigned char IsCircle(KELCurve* iCurve, double& oRadius, double& oCx, double& oCy, double& oCz,
                                double& oNx, double& oNy, double& oNz, KELCurve** oCircle, KELSurface* iReference);
  static unsigned char IsCanonicalLine(KELCurve* iCurve, unsigned char* oOnClosure);
  static unsigned int GetEdgeCurveCanonicity(KELCurve* iEdgeCurve, KELCurve* iCurve, KELSurface* iReference);

  // ---- how sketch cells meet (KEL3DSkUtilitiesSharpness.cpp) ----
  // The basic surface of the face's modeller surface, with the face's
  // orientation on it; null with a soft assertion without face, modeller
  // face or surface.
  static const KELSurface* GetSurfaceGeometricRep(KEL3DSkFace* iFace, short* oOrientation);
  // Appends the edges that continue the edge smoothly at either of its two
  // vertices, each once; false for an edge without exactly two vertices.
  static bool FindTangentEdge(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkEdge& ioEdges);
  // Appends every other edge at either of its two vertices, each once; false
  // for an edge without exactly two vertices.
  static bool FindAdjacentEdge(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkEdge& ioEdges);
  // Whether the two faces lie on one support: one modeller surface, or
  // sketch planes that are the same plane.
  static bool AreFacesTangent(KEL3DSkFace* iFace1, KEL3DSkFace* iFace2);
  // Appends the face, then its neighbours across shared edges on the same
  // support, depth first.
  static void GetTangentFaces(KEL3DSkFace* iFace, KELListPtrKEL3DSkFace& ioFaces);
  // The modeller's sharpness of the vertex between two edges; oFlat, when
  // given, tells whether they continue each other within half a degree.
  // Soft assertion and no output on missing or unfit cells.
  static void EvalSharpness(KEL3DSkVertex* iVertex, KEL3DSkEdge* iEdge1, KEL3DSkEdge* iEdge2, short& oSharpness,
                            unsigned char* oFlat);
  // The modeller's sharpness of the edge between two faces; an edge without
  // a side on one of them gives Sharpness 1 unevaluated. Soft assertion and
  // no output on missing or unfit cells.
  static void GetGlobalSharpness(KEL3DSkEdge* iEdge, KELSoftwareConfiguration* iConfiguration, KEL3DSkFace* iFace1,
                                 KEL3DSkFace* iFace2, KELTopSharpness& oRecord, short* oSharpness);

  // ---- neighbourhoods (KEL3DSkUtilitiesAdjacent.cpp) ----
  // Appends, for each cell listed on entry, every cell bounded by one of its
  // edges; then drops nulls and duplicates. The body is not read.
  static void AddAdjacentCells(KEL3DSkBody* iBody, KELListPtrKEL3DSkCell& ioCells);

  // ---- common cells (KEL3DSkUtilitiesQueries.cpp) ----
  // Appends the model geometry of each cell's modeller cell, each once; a
  // cell without one adds nothing after a soft assertion.
  static void FindZEBCells(KELListPtrKEL3DSkCell& iCells, KELListPtrKELZEBGeometry& ioGeometries);
  // Appends the vertices of both faces, each once; nothing unless both are
  // given.
  static void FindCommonVertex(KEL3DSkFace* iFace1, KEL3DSkFace* iFace2, KELListPtrKEL3DSkCell& ioVertices);
  // Appends the cells that both cells bound, each once.
  static void GetCommonBoundCells(KEL3DSkCell* iCell1, KEL3DSkCell* iCell2, KELListPtrKEL3DSkCell& ioCells);
  // The edges bounding both faces, in the second face's order, as often as
  // it uses them (emptied first).
  static void GetCommonEdges(KEL3DSkFace* iFace1, KEL3DSkFace* iFace2, KELListPtrKEL3DSkEdge& oEdges);
};

// The number of distinct values of the collection, which is left as it is.
int GetNbDifferentValues(KELRawColl<int>& iValues);
// The sketch planes every cell lies on, in the first cell's order; the
// output must be empty on entry.
void GetCommonPlanes(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkPlane& oPlanes);
// TRUE with the plane holding all the edges (found, or made in the sketch
// container), or TRUE without plane for points that span none; FALSE when
// no plane holds them.
unsigned char GetCommonPlane(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkEdge& iEdges, KEL3DSkPlane*& oPlane);
// The same on the vertices' points followed by the further points (null
// entries skipped): TRUE with the plane, TRUE without plane for points
// that span none, FALSE when no plane holds them.
unsigned char GetCommonPlane(KEL3DSkContainer* iContainer, KELListPtrKEL3DSkVertex& iVertices,
                             KEL3DSkPlane*& oPlane, KELListPtrKELMathPoint* iPoints);
// Appends the support surfaces of the cells, each once; the output must be
// empty on entry.
void GetUniqueSurfaces(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkSurface& ioSurfaces);
// The position from 1 of the first plane of the list equivalent to the
// plane; 0 when none.
int LocateEquivalent(KEL3DSkPlane* iPlane, KELListPtrKEL3DSkPlane& iPlanes);
// The point common to the three planes: where the line of the second and
// third meets the first. Untouched, after a soft assertion, when the
// planes do not meet in one point.
void ComputePointFromPlanes(KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2, KEL3DSkPlane* iPlane3,
                            KELMathPoint& oPoint);
// The parameters on the plane of the vertex's point, when the point has a
// representation on it; untouched otherwise.
void GetGeometryOn(KELVertex* iVertex, KELPlane* iPlane, KELSurParam& oParams);

// ---- swept vertices ----
class KEL3DSkBody;
// A new vertex of the body at the vertex's point moved by length x
// direction: on the vertex's planes that still hold it, the one plane the
// move leaves being carried along when two stay; else a free vertex. Null
// with a soft assertion for a null body or vertex or a plane without
// geometry.
KEL3DSkVertex* CreateTranslatedVertex(KEL3DSkBody* iBody, KEL3DSkVertex* iVertex, double iLength,
                                      KELMathDirection& iDirection);
