// A modeller edge: a 1-cell on a curve, with its orientation on the curve,
// its extremity parameters, its bounding vertices (side +1 at the start, -1
// at the end: a tangent runs from the +1 vertex to the -1 vertex) and its
// p-curves on the faces it bounds. Owned by its factory.
#pragma once

#include "KELCell.h"

class KELFace;
class KELVertex;

// The sides of an edge's bounding vertices.
inline constexpr short KELEdgeStartSide = 1;
inline constexpr short KELEdgeEndSide = -1;

class KELEdge : public KELCell {
 public:
  // The curve and the edge's orientation on it (1 along, -1 against).
  KELGeometry* GetCurve(short* oOrientation = nullptr) const;
  void SetGeometry(KELGeometry* iCurve, short iOrientation);
  KELGeometry* GetGeometry(int iMode = 0) const override;
  // Curve parameters at the start and at the end of the edge.
  double GetStartParam() const { return _StartParam; }
  double GetEndParam() const { return _EndParam; }
  void SetParams(double iStart, double iEnd);

  // Bounds the edge with a vertex: side +1 is the start, -1 the end; the
  // parameter is that of the vertex on the curve.
  void AddVertex(KELVertex* iVertex, short iSide, double iParam);
  KELVertex* GetStartVertex() const { return _Start; }
  KELVertex* GetEndVertex() const { return _End; }
  // The vertex of a side (+1 start, -1 end); null for another side.
  KELVertex* GetVertex(short iSide) const;
  // The side of a vertex (+1, -1; 0 when it does not bound the edge; the
  // start side for a closed edge).
  short GetVertexSide(const KELVertex* iVertex) const;
  bool IsClosed() const { return _Start && _Start == _End; }
  // A degenerate edge (at a pole or an apex) is a closed edge without 3D
  // curve: it lives on its faces' p-curves, and its parameters are those
  // of its p-curves.
  bool IsDegenerate() const { return !_Curve && IsClosed(); }

  // The p-curve of the edge on a face, for a side when the edge bounds the
  // face twice (a seam); side 0 takes the first. Null when none.
  KELGeometry* GetPCurve(const KELFace* iFace, short iSide = 0) const;
  void SetPCurve(const KELFace* iFace, short iSide, KELGeometry* iPCurve);
  // Every p-curve with the face and side it was set for, in the order set
  // (the face is a key, not held: it may be gone).
  struct PCurveOnFace {
    const KELFace* Face;
    short Side;
    KELGeometry* PCurve;
  };
  const std::vector<PCurveOnFace>& GetPCurves() const { return _PCurves; }

  void GetLinks(std::vector<Link>& oLinks) const override;
  // The vertices and the curve. The p-curves are parts of their faces: an
  // edge shared with a newer body keeps none of that body's once its faces
  // are gone.
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;
  void GetHeldParts(std::vector<KELIPYLObject*>& oParts) const override;

 private:
  friend class KELBody;
  friend class KELFace;
  // Drops the p-curves on a face that goes.
  void ForgetPCurves(const KELFace* iFace);
  void LeaveHolders() override;
  KELEdge(KELGeoFactory* iFactory);
  ~KELEdge() override;

  KELGeometry* _Curve;    // an edge curve or a curve of the same factory
  short _Orientation;     // of the edge on its curve
  double _StartParam;     // curve parameter of the start
  double _EndParam;       // curve parameter of the end
  KELVertex* _Start;      // side +1
  KELVertex* _End;        // side -1
  std::vector<PCurveOnFace> _PCurves;  // one per face side
};
