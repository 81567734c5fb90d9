// Adds one edge to a sketch body between two of its vertices, with an
// optional curve of its own and an extrusion origin, then (unless told
// otherwise) closes faces on the loops the new edge completes. While it
// exists the container's operation type is "create edge". Makes no
// journal: the caller exports the body.
#pragma once

#include "KEL3DSkOperator.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"

class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkPlane;
class KEL3DSkSurface;
class KEL3DSkVertex;
class KELCrvParam;
class KELCurve;

class KEL3DSkCreateEdge : public KEL3DSkOperator {
 public:
  KEL3DSkCreateEdge(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  // Puts the container's operation type back; deletes the parameters no
  // edge took over.
  ~KEL3DSkCreateEdge() override;

  void SetStartVertex(KEL3DSkVertex* iVertex) { _Start = iVertex; }
  void SetEndVertex(KEL3DSkVertex* iVertex) { _End = iVertex; }
  // Kept for the caller; the run does not read it.
  void SetPlane(KEL3DSkPlane* iPlane) { _Plane = iPlane; }
  // The given edges also receive the extrude surface and restrict the loop search.
  void SetAutomaticFaceCreationMode(unsigned char iMode, KELListPtrKEL3DSkEdge* iEdges);
  // Meant once each: a second or a null value is stored after a soft assertion.
  void SetAddedCurve(KELCurve* iCurve);
  void SetExtrudeEdge(KEL3DSkEdge* iEdge);
  void SetExtrudeSurface(KEL3DSkSurface* iSurface);
  // Taken over; also a soft assertion for a parameter on another curve
  // than the added one.
  void SetAddedStPar(KELCrvParam* iParam);
  void SetAddedEnPar(KELCrvParam* iParam);

  KEL3DSkEdge* GetCreatedEdge() const { return _Created; }
  int GetNbCreatedFaces() const { return _CreatedFaces.Size(); }
  // From 1; null outside 1..count.
  KEL3DSkFace* GetCreatedFace(int iPosition) const;
  KEL3DSkSurface* GetExtrudeSurface() const { return _ExtrudeSurface; }

  // One edge in the operator's life: a second run only asserts.
  void Run() override;

 private:
  void SetParam(KELCrvParam*& ioField, KELCrvParam* iParam);

  KEL3DSkEdge* _Created;               // held by the body
  KEL3DSkVertex* _Start;               // bounds the edge with +1
  KEL3DSkVertex* _End;                 // bounds the edge with -1
  KEL3DSkPlane* _Plane;                // stored only
  unsigned char _AutomaticFaces;
  KELListPtrKEL3DSkEdge _Restriction;  // not owned
  KELListPtrKEL3DSkFace _CreatedFaces;  // held by the body
  KELCurve* _AddedCurve;               // not owned
  KELCrvParam* _AddedStPar;            // owned until the edge takes it
  KELCrvParam* _AddedEnPar;            // owned until the edge takes it
  KEL3DSkEdge* _ExtrudeEdge;           // not owned
  KEL3DSkSurface* _ExtrudeSurface;     // not owned
};
