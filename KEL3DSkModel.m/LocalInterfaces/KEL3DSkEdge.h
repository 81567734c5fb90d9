// The 1-cell of the 3D sketch, between its start vertex (sign +1) and its
// end vertex (sign -1). Owned by the sketch container. Besides its incidence
// it keeps what its creator said of its curve (the added curve and its end
// parameters, owned except for the curve), the edge and surface of an
// extrusion (not owned) and a memo of curve classifications.
#pragma once

#include "KEL3DSkCell.h"
#include "KELCrvParam.h"
#include "ListPOfKELSurface.h"

class KEL3DSkSurface;
class KEL3DSkVertex;
class KELCurve;
class KELEdge;
class KELEdgeCurve;
class KELGeoFactory;
class KELGeometry;
class KELMathDirection;
class KELFace;
class KELListPtrKEL3DSkFace;
class KELMathTransformation;
class KELMathTransformation1D;
class KELMathTransformation2D;
class KELMathVector;
class KELPCurve;
class KEL3DSkPlane;
class KELSurface;

class KEL3DSkEdge : public KEL3DSkCell {
  KELPYLDeclareMemorySize(KEL3DSkEdge)
 public:
  KEL3DSkEdge(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkEdge() override;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  int GetDimension() const override { return KEL3DSkEdgeDimension; }
  void UpdateSurfaces() override { UpdateSurfacesFromBoundFaces(); }
  void CreatePYLObject() override;

  // ---- what the creator gave ----
  KELCurve* GetAddedCurve() const { return _AddedCurve; }
  // Meant once: a second value or a null one is stored after a soft
  // assertion.
  void SetAddedCurve(KELCurve* iCurve);
  // Take the parameter over; a replaced one is deleted.
  void SetAddedStPar(KELCrvParam* iParam);
  void SetAddedEnPar(KELCrvParam* iParam);
  KELCrvParam* GetAddedStPar() const { return _AddedStPar; }
  KELCrvParam* GetAddedEnPar() const { return _AddedEnPar; }
  KEL3DSkEdge* GetExtrudeEdge() const { return _ExtrudeEdge; }
  void SetExtrudeEdge(KEL3DSkEdge* iEdge);
  KEL3DSkSurface* GetExtrudeSurface() const { return _ExtrudeSurface; }
  void SetExtrudeSurface(KEL3DSkSurface* iSurface) { _ExtrudeSurface = iSurface; }
  KELEdgeCurve* GetNewPYLEdgeCurve() const { return _NewPYLEdgeCurve; }
  void SetNewPYLEdgeCurve(KELEdgeCurve* iCurve) { _NewPYLEdgeCurve = iCurve; }

  // ---- topology ----
  // The vertex linked with that sign; null when none or not a vertex, and
  // with a soft assertion when several cells share the sign.
  KEL3DSkVertex* GetBoundaryVertex(KEL3DSkSign iSign) const;
  // The other end of a two-vertex edge; null with a soft assertion for a
  // closed edge or a vertex not on the edge.
  KEL3DSkVertex* GetOtherVertex(KEL3DSkVertex* iVertex) const;
  KELEdge* GetPYLEdge() const;
  KELEdge* GetOldPYLEdge() const;

  // ---- geometry ----
  // Unit tangent at an end, running from start to end; with +1 it points
  // from the vertex into the edge, with -1 along the edge into the vertex.
  void GetTangent(KEL3DSkVertex* iVertex, KELMathDirection& oTangent, short iOrientation);
  // Curvature times principal normal at an end; zero when unknown.
  void ComputeCurvatureVector(KEL3DSkVertex* iVertex, KELMathVector& oCurvature);

  // Whether the current (old) modeller curve is of the kind of the type
  // code; true without such a curve. IsOrWasCanonical asks the current
  // curve, else the added curve of an extruded edge, else the old one, and
  // answers false without any.
  bool IsCanonical(unsigned int iCode);
  bool IsCanonicalLine();
  bool WasCanonical(unsigned int iCode);
  bool WasCanonicalLine();
  bool IsOrWasCanonical(unsigned int iCode);

  // Appends the modeller surfaces of the faces around that are not on
  // sketch planes (canonical ones only when asked) and of the edge's own
  // plane supports; answers how many bound faces are not on sketch planes.
  int GetBoundSurfaces(KELListPtrKELSurface& ioSurfaces, unsigned char iCanonicalOnly);

 protected:
  void CreateVORGeometry() override;

 private:
  // ---- export of the modeller edge (KEL3DSkEdgeExport.cpp) ----
  // What the curve choice hands to the new modeller edge. The curve is an
  // edge curve, or the old edge's plain curve when that is reused as it is.
  struct Geometry {
    KELCurve* EdgeCurve = nullptr;
    short Orientation = 2;  // of the edge on its curve; 2 until known
    KELCrvParam Start;  // the two end parameters, on ParamCurve
    KELCrvParam End;
    KELCurve* ParamCurve = nullptr;  // the edge curve or a curve under it
    bool UpdateStart = true;  // the end gets a new point on the curve
    bool UpdateEnd = true;
    bool Keep = false;  // the old curve stays and only needs its p-curves
    KELEdge* OldEdge = nullptr;
    // The old edge's curve as the edge takes it: its own, or a copy lent in
    // the implicit factory when the old edge lives in another factory of
    // its family (a body read from a file).
    KELCurve* OldCurve = nullptr;
    bool Lent = false;
  };
  // Reuses the old edge's curve (as it is, simplified, stretched at moved
  // ends): true when the record is complete; false with Keep set when the
  // kept curve needs completing, false and an empty record otherwise.
  bool UseOldGeometry(Geometry& ioGeometry);
  // The curve afresh: two planes' intersection, merged p-lines or a line,
  // then p-curves on the curved surfaces around.
  void ComputeGeometry(Geometry& ioGeometry, bool iKeep, bool iHasAddedCurve);
  void ComputeIntersection(KELGeoFactory* iFactory, KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2,
                           KEL3DSkVertex* iStart, KEL3DSkVertex* iEnd, Geometry& ioGeometry);
  // Completes the curve with its p-curves on the curved bound surfaces.
  void CompleteOnSurfaces(KELGeoFactory* iFactory, Geometry& ioGeometry, bool iKeep, bool iHasAddedCurve,
                          KELListPtrKELSurface& iSurfaces);
  // ---- the old curve under the solver's motion (KEL3DSkEdgeSolved.cpp) ----
  // The old curve moved by the solver with its p-curves on the moved faces;
  // without a move, the old curve as it is. False when nothing is to be
  // reused from here (a moved line between planes is made afresh).
  bool UseVORResultAndOldGeometry(KELEdge* iOldEdge, KELCurve*& ioCurve, short& ioOrientation,
                                  unsigned char& oTransformed, KELMathTransformation& oTransformation);
  // Shifts the motion of a line along itself where it would carry an end
  // past the apex of a cone it lies on.
  void AdaptTransfo(KELListPtrKEL3DSkFace& iFaces, KELMathTransformation& ioTransformation);
  // The map from the old p-curve's parameter to its image's.
  void Compute1DTransformation(KELPCurve* iOld, KELPCurve* iImage, KELEdge* iOldEdge,
                               KELMathTransformation& iTransformation, KELMathTransformation1D& oMap);
  // The map from the old surface's parameters to its image's along the old
  // edge (on a side of a seam, else 0): 0, or E_FAIL when the samples do
  // not give one map.
  long Compute2DTransformation(KELSurface* iOld, KELSurface* iImage, KELFace* iOldFace, KELEdge* iOldEdge,
                               KELMathTransformation& iTransformation, KELMathTransformation2D& oMap,
                               short iSide = 0);
  // The old modeller plane under the faces of this edge on the sketch plane.
  KELSurface* GetOldPYLPlanarSurface(KEL3DSkPlane* iPlane);
  // Re-parameterises (and stretches) the kept curve at the ends to update.
  bool UpdateEnds(Geometry& ioGeometry, KELCurve* iBeforeSimplification, KELPCurve* iFirstKept,
                  KELPCurve* iPlanePCurve, KEL3DSkPlane* iPlaneSupport, unsigned char iTransformed,
                  const KELMathTransformation& iTransformation, KELCurve* iFirstCurve);
  // Binds the modeller vertices to the new modeller edge.
  void BindVertices(KELEdge* iEdge, Geometry& ioGeometry);
  // Gives back the half-made modeller edge and what was made for it.
  void AbandonPYLEdge(KELEdge* iEdge, int iTagMark);
  // ---- the old plain curve and its p-curves (KEL3DSkEdgeOldPCurves.cpp) ----
  // An edge curve over a plain curve (the old edge's, or its copy in the
  // factory) that also holds copies of the old edge's p-curves on this
  // edge's supports, over the plain curve's whole stretch: a seam keeps its
  // two sides, a circle its p-curves. Null when the plain curve alone must do.
  KELEdgeCurve* MergeOldPCurves(KELGeoFactory* iFactory, KELEdge* iOldEdge, KELCurve* iPlain);
  // The same, the old stretch read on iOldCurve (the old edge's curve or
  // the reference of its edge curve).
  KELEdgeCurve* MergeOldPCurvesOf(KELGeoFactory* iFactory, KELEdge* iOldEdge, KELCurve* iOldCurve, KELCurve* iPlain);
  // A new edge curve whose members are edge curves again, remade of their
  // plain leaves on the same parameter (a model writes flat edge curves
  // only); the end parameters follow.
  void FlattenEdgeCurve(KELGeoFactory* iFactory, Geometry& ioGeometry);

  // A curve classification remembered for one curve.
  struct Canonicity {
    KELGeometry* Curve;
    unsigned int Code;
  };
  bool Lookup(KELGeometry* iCurve, unsigned int iCode, Canonicity& ioEntry);
  // The start and end vertices; a closed edge, whose one vertex is linked
  // on both sides (unknown side), has it at both ends.
  void GetEnds(KEL3DSkVertex*& oStart, KEL3DSkVertex*& oEnd) const;
  void GetExactTangent(unsigned char iAtStart, KELMathDirection& oTangent);
  void GetApproxTangent(KELMathDirection& oTangent);

  KELCurve* _AddedCurve;          // not owned; given back to the factory when merged
  KELCrvParam* _AddedStPar;       // owned
  KELCrvParam* _AddedEnPar;       // owned
  KEL3DSkEdge* _ExtrudeEdge;      // not owned
  KEL3DSkSurface* _ExtrudeSurface;  // not owned
  KELEdgeCurve* _NewPYLEdgeCurve;   // slot only
  Canonicity _CurrentCanonicity;  // memo of the current modeller curve
  Canonicity _OldCanonicity;      // memo of the old modeller curve
  Canonicity _AddedCanonicity;    // memo of the added curve
};
