// An oriented chain of sketch edges, each with a sign, and the support
// surface found for its last edge: the working object of loop finding.
// Not listed by the sketch container: whoever builds a loop owns and deletes
// it. The edges and the surface are not owned and hold no use.
#pragma once

#include "KEL3DSkObject.h"
#include "KELRawCollint.h"
#include "ListPOfKEL3DSkEdge.h"

class KEL3DSkEdge;
class KEL3DSkPlane;
class KEL3DSkSurface;
class KEL3DSkVertex;

class KEL3DSkLoop : public KEL3DSkObject {
  KELPYLDeclareMemorySize(KEL3DSkLoop)
 public:
  // In the sketch container of iObject (none for null); iPYLObject is
  // always null, a loop mirrors no modeller object.
  KEL3DSkLoop(KEL3DSkObject* iObject, KELIPYLObject* iPYLObject);
  ~KEL3DSkLoop() override = default;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  // A loop has no modeller object: soft assertion.
  void CreatePYLObject() override;

  // FALSE, nothing appended, for a null edge or, when asked, a closed loop.
  unsigned char AddEdge(KEL3DSkEdge* iEdge, int iSign, unsigned char iCheckClosure);
  int GetNbEdges() const;
  // Null outside 1..count.
  KEL3DSkEdge* GetEdge(int iPos, int* oSign = nullptr) const;
  // +1 when the sign equals the first edge's, -1 when opposite.
  int GetRelativeSign(int iPos) const;
  // With +1 the vertex at which edge iPos is entered, with -1 left.
  KEL3DSkVertex* GetVertex(int iPos, int iWhich) const;
  KEL3DSkVertex* GetFirstVertex() const;
  KEL3DSkVertex* GetLastVertex() const;
  unsigned char IsClosed() const;
  // The chain runs back into a vertex it entered after its first edge.
  unsigned char ClosesEarly() const;
  void InvertOrientation();
  KEL3DSkSurface* GetSurface() const { return _Surface; }
  KEL3DSkPlane* GetCommonPlane() const;
  // Positive when the loop turns counter-clockwise about its plane's normal
  // (for a loop of first sign +1); a box volume on a cylinder.
  double ComputeSignedArea() const;
  // The same area for edges that close in any order, a vertex passed more
  // than once (each vertex left as often as entered); 0 when they do not.
  double ComputeSignedAreaOfClosedWalk() const;
  // This loop holds the other one's edges (and signs) at its beginning.
  unsigned char HasSameEdges(KEL3DSkLoop* iOther, unsigned char iCompareSigns) const;
  // Existing faces already bound the loop's region.
  unsigned char IsCoveredByFaces(KEL3DSkEdge* iStartEdge) const;

  // ---- steps of loop finding ----
  // The candidate continuing the loop after edge iPos; its working-list
  // entry is nulled.
  unsigned char FindNextEdge(int iPos, KELListPtrKEL3DSkEdge& ioWork, KEL3DSkEdge*& oEdge, int& oSign,
                             KEL3DSkSurface*& oSurface, KEL3DSkVertex* iVertex, unsigned char iMulti);
  // The plane holding edges 1..iPos and the candidate (TRUE without plane
  // for a chain that spans none).
  unsigned char FindPlaneSupport(int iPos, KEL3DSkEdge* iCandidate, KEL3DSkSurface*& oPlane);
  // The cylinder holding them (TRUE without cylinder for parallel rulings).
  unsigned char FindCylinderSupport(int iPos, KEL3DSkEdge* iCandidate, KEL3DSkSurface*& oCylinder);
  // Appends the next edge at the end.
  unsigned char Extend(KELListPtrKEL3DSkEdge& ioCandidates, KEL3DSkVertex* iVertex, unsigned char iMulti);
  // A new loop sharing this one's beginning and leaving it before its end
  // (the caller owns it); oPos is the position of its leaving edge.
  KEL3DSkLoop* Branch(KELListPtrKEL3DSkEdge& ioCandidates, KEL3DSkVertex* iVertex, unsigned char iMulti,
                      int& oPos);

 private:
  // False (soft assertion) when the edge and sign lists disagree.
  bool IsConsistent() const;
  // The signed area fanned from the first vertex over the edges, in the
  // plane; the caller has checked that they close.
  double FanArea(KEL3DSkPlane* iPlane) const;
  // The working list of a step: all candidates, or only the first.
  static void WorkingList(KELListPtrKEL3DSkEdge& iCandidates, unsigned char iMulti, KELListPtrKEL3DSkEdge& oWork);
  // The caller's candidates become the working list without its nulls.
  static void TakeBack(KELListPtrKEL3DSkEdge& ioCandidates, KELListPtrKEL3DSkEdge& iWork);

  KELListPtrKEL3DSkEdge _Edges;  // chain order; not owned
  KELRawCollint _Signs;          // one per edge, +1 or -1
  KEL3DSkSurface* _Surface;      // found for the last edge added; not owned
};
