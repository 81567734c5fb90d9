/*
 * Keeps an edge's curve, its two ends with their parameters, and its p-curves by face and side.
 * The curve and the vertices are parts of the edge, exchanged through ReplacePart; a p-curve is
 * recorded here but is a part of the face, which lists the edge in _PCurveEdges. LeaveHolders and
 * ForgetPCurves undo the two sides of that arrangement: the first gives the parts back, the second
 * drops the records.
 */
#include "KELEdge.h"

#include <algorithm>

#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "KELVertex.h"

KELEdge::KELEdge(KELGeoFactory* iFactory)
    : KELCell(iFactory, KELPYLTypeCode::Edge, 1),
      _Curve(nullptr),
      _Orientation(KELOrientationPlus),
      _StartParam(0.0),
      _EndParam(0.0),
      _Start(nullptr),
      _End(nullptr) {}

KELEdge::~KELEdge() = default;

KELGeometry* KELEdge::GetCurve(short* oOrientation) const {
  if (oOrientation) *oOrientation = _Orientation;
  return _Curve;
}

void KELEdge::SetGeometry(KELGeometry* iCurve, short iOrientation) {
  CheckEditable();
  ReplacePart(_Curve, iCurve);
  _Curve = iCurve;
  // Any negative value becomes minus; zero and positive ones become plus.
  _Orientation = iOrientation < 0 ? KELOrientationMinus : KELOrientationPlus;
}

KELGeometry* KELEdge::GetGeometry(int) const { return _Curve; }

void KELEdge::SetParams(double iStart, double iEnd) {
  CheckEditable();
  _StartParam = iStart;
  _EndParam = iEnd;
}

void KELEdge::AddVertex(KELVertex* iVertex, short iSide, double iParam) {
  CheckEditable();
  if (!iVertex || (iSide != KELEdgeStartSide && iSide != KELEdgeEndSide)) {
    KELPYLNULL();
    return;
  }
  // A reference to the chosen member, so one path serves both sides. The former vertex is copied
  // before the overwrite, as it must still be unlinked at the end.
  KELVertex*& end = iSide == KELEdgeStartSide ? _Start : _End;
  KELVertex* former = end;
  ReplacePart(former, iVertex);
  end = iVertex;
  (iSide == KELEdgeStartSide ? _StartParam : _EndParam) = iParam;
  iVertex->AddLinkingCell(this);
  if (former && former != iVertex) former->DropLinkingCell(this);
}

KELVertex* KELEdge::GetVertex(short iSide) const {
  return iSide == KELEdgeStartSide ? _Start : (iSide == KELEdgeEndSide ? _End : nullptr);
}

short KELEdge::GetVertexSide(const KELVertex* iVertex) const {
  // Without this test a null vertex would match an end not yet set. On a closed edge the shared
  // vertex answers as the start side.
  if (!iVertex) return 0;
  if (iVertex == _Start) return KELEdgeStartSide;
  return iVertex == _End ? KELEdgeEndSide : 0;
}

KELGeometry* KELEdge::GetPCurve(const KELFace* iFace, short iSide) const {
  for (const PCurveOnFace& p : _PCurves)
    if (p.Face == iFace && (iSide == 0 || p.Side == iSide)) return p.PCurve;
  return nullptr;
}

void KELEdge::SetPCurve(const KELFace* iFace, short iSide, KELGeometry* iPCurve) {
  if (!iFace) {
    KELPYLNULL();
    return;
  }
  // A known face and side has its p-curve exchanged in place; the face already lists the edge
  // then, so the registration below is skipped.
  for (PCurveOnFace& p : _PCurves)
    if (p.Face == iFace && p.Side == iSide) {
      const_cast<KELFace*>(iFace)->ReplacePart(p.PCurve, iPCurve);
      p.PCurve = iPCurve;
      return;
    }
  _PCurves.push_back({iFace, iSide, iPCurve});
  std::vector<const KELIPYLObject*>& edges = iFace->_PCurveEdges;
  // An edge with p-curves on two sides of a face is listed there once.
  if (std::find(edges.begin(), edges.end(), this) == edges.end()) edges.push_back(this);
  // The face holds its p-curves.
  const_cast<KELFace*>(iFace)->TakePart(iPCurve);
}

void KELEdge::LeaveHolders() {
  // A face that stays gives back the p-curves this edge kept on it.
  KELGeoFactory* factory = GetFactory();
  // The order of the tests matters: the factory is asked whether it still contains the face before
  // the face itself is read.
  for (const PCurveOnFace& p : _PCurves)
    if (p.PCurve && factory && factory->Contains(p.Face) && !p.Face->IsDoomed())
      const_cast<KELFace*>(p.Face)->GivePart(p.PCurve);
}

void KELEdge::ForgetPCurves(const KELFace* iFace) {
  _PCurves.erase(std::remove_if(_PCurves.begin(), _PCurves.end(),
                                [iFace](const PCurveOnFace& iUse) { return iUse.Face == iFace; }),
                 _PCurves.end());
}

void KELEdge::GetLinks(std::vector<Link>& oLinks) const {
  if (_Start) oLinks.push_back({_Start, KELEdgeStartSide});
  // A closed edge gives one link, on the start side, whereas GetHeldParts lists its vertex twice.
  if (_End && _End != _Start) oLinks.push_back({_End, KELEdgeEndSide});
}

void KELEdge::GetHeldParts(std::vector<KELIPYLObject*>& oParts) const {
  // Both ends of a closed edge hold its vertex.
  for (KELIPYLObject* part : {static_cast<KELIPYLObject*>(_Start), static_cast<KELIPYLObject*>(_End),
                              static_cast<KELIPYLObject*>(_Curve)})
    if (part) oParts.push_back(part);
}

void KELEdge::GetParts(std::vector<KELIPYLObject*>& oParts) const { KELCell::GetParts(oParts); }
