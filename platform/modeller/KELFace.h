// A modeller face: a 2-cell on a surface with its orientation, bounded by
// loops of edges (outer, inner) and holding lying edges and vertices. Owned
// by its factory.
#pragma once

#include "KELCell.h"
#include "KELMathDirection.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"

class KELDomain;
class KELEdge;

class KELFace : public KELCell {
 public:
  // The surface and the face's orientation on it (1 along its normal).
  KELGeometry* GetSurface(short* oOrientation = nullptr) const;
  void SetSurface(KELGeometry* iSurface, short iOrientation);
  KELGeometry* GetGeometry(int iMode = 0) const override;

  // Loops, 1-based, with their kind (1 outer, -1 inner, 2 lying).
  int GetNbLoops() const { return static_cast<int>(_Loops.size()); }
  KELDomain* GetLoop(int iPos, short* oLocation = nullptr) const;
  // Adds a loop made by a body (a domain of dimension 1). A loop already
  // there is refused.
  bool AddLoop(KELDomain* iLoop);
  bool RemoveLoop(KELDomain* iLoop);
  // Adds an edge to one of the face's loops with its side and its p-curve
  // on this face.
  bool AddEdge(KELDomain* iLoop, KELEdge* iEdge, short iSide, KELGeometry* iPCurve);
  // The side of the edge in the face's loops: 1 or -1, 2 when it bounds the
  // face on both sides (a seam), 0 when it does not bound the face.
  short GetEdgeSide(const KELEdge* iEdge) const;

  // The face's box in its surface's parameters: what its boundary spans
  // (the p-curves, or on a plane the edges themselves), the surface's
  // limits for a face without boundary. False without surface.
  bool GetParamLimits(KELSurLimits& oLimits) const;
  // The reference parameter of the face: the middle of its box. False
  // without surface.
  bool GetReferenceParam(KELSurParam& oParam) const;
  // The unit normal at a parameter: the surface's, turned with the face's
  // orientation when iMode is 1. False without surface or at a pole.
  bool GetNormal(const KELSurParam& iParam, KELMathDirection& oNormal, int iMode = 1) const;

  // Cells inside the face that do not bound it (edges, vertices).
  bool AddLyingCell(KELCell* iCell);
  const std::vector<KELCell*>& GetLyingCells() const { return _Lying; }

  void GetLinks(std::vector<Link>& oLinks) const override;
  // The surface, the loops, and the p-curves its edges keep on it: a face
  // that goes takes them with it.
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;
  void GetHeldParts(std::vector<KELIPYLObject*>& oParts) const override;

 protected:
  void LeaveParts() override;

 private:
  friend class KELBody;
  friend class KELEdge;
  explicit KELFace(KELGeoFactory* iFactory);
  // The edges forget their p-curves on the face.
  ~KELFace() override;
  // The live edges that keep a p-curve on the face.
  template <class Visit>
  void ForEachPCurveEdge(Visit iVisit) const;
  // The p-curves that edges of a kind keep on it (a doomed edge is going in
  // the factory's current removal). Appends.
  enum EdgeKind { KELAllEdges, KELLiveEdges, KELDoomedEdges };
  void PCurvesOf(std::vector<KELIPYLObject*>& oParts, EdgeKind iKind) const;
  void GetPartsGivenBack(std::vector<KELIPYLObject*>& oParts) const override;

  KELGeometry* _Surface;          // a surface of the same factory, or null
  short _Orientation;             // of the face on its surface
  std::vector<KELDomain*> _Loops;  // held: the face is their only holder
  std::vector<KELCell*> _Lying;    // edges and vertices inside the face
  // Edges that were given a p-curve on this face (an edge shared with an
  // older body among them); asked of the factory before use, as one may
  // have gone first.
  mutable std::vector<const KELIPYLObject*> _PCurveEdges;
};
