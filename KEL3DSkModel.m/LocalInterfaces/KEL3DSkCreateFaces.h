// Turns the closed loops through one edge into faces of the body, each on
// its loop's plane or cylinder; a lone planar loop found later on the plane
// of the only face made so far becomes an inner loop of that face. Makes no
// journal: the caller exports the body.
#pragma once

#include "KEL3DSkOperator.h"
#include "KELRawColldouble.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"

class KEL3DSkCell;
class KEL3DSkFace;

class KEL3DSkCreateFaces : public KEL3DSkOperator {
 public:
  KEL3DSkCreateFaces(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  ~KEL3DSkCreateFaces() override = default;

  void SetEdgeForClosedLoopDetection(KEL3DSkCell* iEdge) { _Edge = iEdge; }
  // Appends; the loop search walks only these edges when some are given.
  void SetEdgesForPropagationRestriction(KELListPtrKEL3DSkEdge& iEdges) { _Restriction.Append(iEdges); }
  // After each face, go on from the first restriction edge no face used yet.
  void SetAllEdges(unsigned char iUseAll) { _UseAllEdges = iUseAll; }
  unsigned char QueryUseAllEdges() const { return _UseAllEdges; }

  int GetNbCreatedFaces() const { return _Created.Size(); }
  // From 1; null outside 1..count.
  KEL3DSkFace* GetCreatedFace(int iPosition) const;

  void Run() override;

 private:
  KEL3DSkCell* _Edge;                 // whose loops become faces; not owned
  KELListPtrKEL3DSkEdge _Restriction;  // handed to every search; not owned
  KELListPtrKEL3DSkFace _Created;      // made, in order; held by the body
  KELRawColldouble _Areas;            // signed area of each face's first loop (1.0 on a cylinder)
  unsigned char _UseAllEdges;
};
