// The 2-cell of the 3D sketch: one support surface (slot 1) and signed
// boundary edges grouped into loops by domain numbers (0 the outer loop,
// then the lying edges and vertices, then the inner loops). Owned by the
// sketch container; the new surface and p-curves are not owned.
#pragma once

#include "KEL3DSkCell.h"
#include "ListPOfKEL3DSkVertex.h"
#include "ListPOfKELPCurve.h"

class KEL3DSkCylinder;
class KEL3DSkPlane;
class KELDomain;
class KELFace;
class KELPCurve;
class KELSurface;

class KEL3DSkFace : public KEL3DSkCell {
  KELPYLDeclareMemorySize(KEL3DSkFace)
 public:
  KEL3DSkFace(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkFace() override;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  int GetDimension() const override { return KEL3DSkFaceDimension; }
  // A face's support is given, never derived.
  void UpdateSurfaces() override {}
  void CreatePYLObject() override;

  KELFace* GetPYLFace() const;
  KELFace* GetOldPYLFace() const;
  // The support surface when it is a sketch plane / cylinder.
  KEL3DSkPlane* Get3DSkPlane() const;
  KEL3DSkCylinder* Get3DSkCylinder() const;
  unsigned char IsCanonicalPlane() const { return Get3DSkPlane() != nullptr; }
  // On a sketch plane or cylinder, or presented to the solver as a
  // canonical surface, or on a modeller surface that is not a free form.
  unsigned char IsCanonical();

  // ---- loops ----
  // The numbering brought up to date, then the inner-loop count + 1.
  int GetNbLoops();
  // Renumbers the boundary links into loops unless they are up to date.
  void ManageInternalLoops();
  bool GetInternalLoopsAreUpToDate() const { return _LoopsUpToDate != 0; }
  void SetInternalLoopsAreUpToDate(bool iUpToDate) { _LoopsUpToDate = iUpToDate ? 1 : 0; }
  // Turns the links of the inner loop to unknown side and takes the edge
  // out; false (nothing changed) for a face without inner loops.
  bool RemoveEdgeFromInnerLoop(KEL3DSkEdge* iEdge, int iDomain);
  // Appends the vertices met walking the outer boundary from the first
  // boundary edge.
  void GetOuterVertices(KELListPtrKEL3DSkVertex& ioVertices);

  // ---- geometry after a solve ----
  KELSurface* GetNewPYLSurface() const { return _NewPYLSurface; }
  void SetNewPYLSurface(KELSurface* iSurface) { _NewPYLSurface = iSurface; }
  // ---- a surface of another factory (KEL3DSkFaceForeign.cpp) ----
  // A surface the face had in another factory of the target's family (a
  // body read from a file), copied into the target and kept as the new
  // surface the export takes; any other surface as it is.
  KELSurface* TakeSurfaceIntoTarget(KELSurface* iSurface);
  KELPCurve* GetNewPYLPCurveOnEdge(KEL3DSkEdge* iEdge) const;
  void SetNewPYLPCurveOnEdge(KEL3DSkEdge* iEdge, KELPCurve* iPCurve);

  // ---- surface for the export after a solve ----
  // The surface the face's export is to use: the stored new surface when
  // there is one, else the modeller face's surface carried by the solver's
  // motion (a plane with all its edges moved) or rebuilt from the adapter's
  // sizes (a moved cylinder, cone, sphere or torus), which is then stored.
  void UseVORResultAndOldGeometry(KELSurface*& oSurface);

  // ---- loops found and absorption ----
  // The signed areas of the face's loops about its plane, summed.
  double ComputeSignedSurfaceArea();
  // The cell's absorption; the loops are then out of date.
  bool Absorb(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1, KEL3DSkSign iSign2, int iDomain1,
              int iDomain2) override;

 protected:
  void CreateVORGeometry() override;

 private:
  // ---- export of the modeller face (KEL3DSkFaceExport.cpp) ----
  // The modeller domain of one domain number of the face in iFace: the
  // outer loop (0), an inner loop, or the lying cells. oReported is the
  // orientation the loop check asks of the face. Null on failure, with no
  // half-made loop left in iFace.
  KELDomain* CreatePYLDomain(KELFace* iFace, int iDomain, short iOrientation, short& oReported);
  // A face that planes and cylinders cannot rebuild is kept as its old
  // modeller face while nothing moved it or its boundary; false when that
  // cannot be.
  bool ReuseOldPYLFace();

  // Gives back the half-made modeller face and what was made for it.
  void AbandonPYLFace(KELFace* iFace, int iTagMark);

  int _NbInnerLoops;             // domain numbers beyond 0
  unsigned char _LoopsUpToDate;  // the numbering and the count are current
  KELSurface* _NewPYLSurface;    // computed after a solve; not owned
  KELListPtrKELPCurve _NewPYLPCurves;  // one per boundary position, or empty; not owned
};
