/*
 * Holds a face's surface, loops and lying cells, and keeps ownership and back links to them in
 * step as they come and go. The p-curves are stored on the edges, keyed by face, and the face
 * reaches them through _PCurveEdges, whose pointers are checked with the factory before use. The
 * part lists sort those p-curves by whether their edge is doomed. The parameter box is built from
 * points along the bounding loops, and the reference parameter is taken from that box.
 */
#include "KELFace.h"

#include <algorithm>

#include "KELCastByCode.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELGeoFactory.h"
#include "KELPCurve.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSurface.h"

using KELCastByCode::As;

namespace {
// Points taken along each boundary curve for the box.
constexpr int KELBoxSamples = 16;
}  // namespace

KELFace::KELFace(KELGeoFactory* iFactory)
    : KELCell(iFactory, KELPYLTypeCode::Face, 2), _Surface(nullptr), _Orientation(KELOrientationPlus) {}

KELFace::~KELFace() {
  // A closing factory frees the edges too: nothing will read their p-curves.
  if (GetFactory() && GetFactory()->IsClosing()) return;
  // The edges use this face's address as a key, so entries left behind would name a face that no
  // longer exists.
  ForEachPCurveEdge([this](KELEdge* iEdge) { iEdge->ForgetPCurves(this); });
}

template <class Visit>
void KELFace::ForEachPCurveEdge(Visit iVisit) const {
  // Without a factory no pointer can be confirmed alive, so no edge is visited.
  KELGeoFactory* factory = GetFactory();
  for (const KELIPYLObject* object : _PCurveEdges) {
    // The pointer is not read before the factory knows it alive.
    if (!factory || !factory->Contains(object)) continue;
    // Contains only says that some object lives at this address; the cast turns away one that is
    // not an edge.
    if (auto* edge = dynamic_cast<KELEdge*>(const_cast<KELIPYLObject*>(object))) iVisit(edge);
  }
}

KELGeometry* KELFace::GetSurface(short* oOrientation) const {
  if (oOrientation) *oOrientation = _Orientation;
  return _Surface;
}

void KELFace::SetSurface(KELGeometry* iSurface, short iOrientation) {
  CheckEditable();
  // The old surface is still needed for the exchange, so this runs before _Surface is overwritten.
  ReplacePart(_Surface, iSurface);
  _Surface = iSurface;
  // An orientation of 0 counts as plus.
  _Orientation = iOrientation < 0 ? KELOrientationMinus : KELOrientationPlus;
}

KELGeometry* KELFace::GetGeometry(int) const { return _Surface; }

KELDomain* KELFace::GetLoop(int iPos, short* oLocation) const {
  if (iPos < 1 || iPos > GetNbLoops()) return nullptr;
  KELDomain* loop = _Loops[iPos - 1];
  if (oLocation) *oLocation = loop->GetSecondDescriptor();
  return loop;
}

bool KELFace::AddLoop(KELDomain* iLoop) {
  CheckEditable();
  if (!iLoop || iLoop->GetDimension() != 1 || iLoop->GetFactory() != GetFactory()) {
    KELPYLNULL();
    return false;
  }
  // Adding a loop twice is refused without the soft assertion, and before a second part or owner
  // could be recorded.
  if (std::find(_Loops.begin(), _Loops.end(), iLoop) != _Loops.end()) return false;
  _Loops.push_back(iLoop);
  TakePart(iLoop);
  iLoop->AddOwner(this);
  return true;
}

bool KELFace::RemoveLoop(KELDomain* iLoop) {
  CheckEditable();
  auto it = std::find(_Loops.begin(), _Loops.end(), iLoop);
  if (it == _Loops.end()) return false;
  _Loops.erase(it);
  // Undoes the TakePart and AddOwner of AddLoop.
  GivePart(iLoop);
  iLoop->DropOwner(this);
  // The loop's cells link back to the face themselves, so those links are dropped as well.
  for (int i = 1; i <= iLoop->GetNbCells(); ++i) iLoop->GetCell(i)->DropLinkingCell(this);
  return true;
}

bool KELFace::AddEdge(KELDomain* iLoop, KELEdge* iEdge, short iSide, KELGeometry* iPCurve) {
  CheckEditable();
  if (!iLoop || !iEdge || std::find(_Loops.begin(), _Loops.end(), iLoop) == _Loops.end()) {
    KELPYLNULL();
    return false;
  }
  // The loop must accept the edge first, so a refused edge gets no p-curve. The p-curve is stored
  // under the same side as the loop's, which is how GetParamLimits finds it again.
  if (!iLoop->AddCell(iEdge, iSide)) return false;
  if (iPCurve) iEdge->SetPCurve(this, iSide, iPCurve);
  return true;
}

// Answers 0 for an edge in no bounding loop. Meeting the edge again on the same side changes
// nothing, while meeting it on both sides ends the search.
short KELFace::GetEdgeSide(const KELEdge* iEdge) const {
  short side = 0;
  for (const KELDomain* loop : _Loops) {
    if (loop->GetSecondDescriptor() == KELLoopLying) continue;
    for (int i = 1; i <= loop->GetNbCells(); ++i) {
      short o = 0;
      if (loop->GetCell(i, &o) != iEdge) continue;
      if (side != 0 && side != o) return KELOrientationNone;  // a seam: both sides
      side = o;
    }
  }
  return side;
}

bool KELFace::AddLyingCell(KELCell* iCell) {
  CheckEditable();
  // Only cells of lower dimension than the face itself can lie on it.
  if (!iCell || iCell->GetDimension() >= 2) {
    KELPYLNULL();
    return false;
  }
  if (std::find(_Lying.begin(), _Lying.end(), iCell) != _Lying.end()) return false;
  _Lying.push_back(iCell);
  TakePart(iCell);
  iCell->AddLinkingCell(this);
  return true;
}

void KELFace::GetLinks(std::vector<Link>& oLinks) const {
  for (const KELDomain* loop : _Loops) {
    const bool lying = loop->GetSecondDescriptor() == KELLoopLying;
    for (int i = 1; i <= loop->GetNbCells(); ++i) {
      short o = 0;
      KELCell* cell = loop->GetCell(i, &o);
      // Cells of a lying loop are reported as lying, whatever orientation the loop stores for
      // them.
      oLinks.push_back({cell, lying ? KELOrientationLying : o});
    }
  }
  for (KELCell* cell : _Lying) oLinks.push_back({cell, KELOrientationLying});
}

void KELFace::LeaveParts() {
  KELCell::LeaveParts();
  // The loops are told that this owner leaves, but _Loops keeps its entries.
  for (KELDomain* loop : _Loops) loop->DropOwner(this);
}

void KELFace::GetHeldParts(std::vector<KELIPYLObject*>& oParts) const {
  if (_Surface) oParts.push_back(_Surface);
  oParts.insert(oParts.end(), _Loops.begin(), _Loops.end());
  oParts.insert(oParts.end(), _Lying.begin(), _Lying.end());
  // A doomed edge gave its p-curves back already (KELEdge::LeaveHolders).
  PCurvesOf(oParts, KELLiveEdges);
}

void KELFace::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  KELCell::GetParts(oParts);
  oParts.insert(oParts.end(), _Loops.begin(), _Loops.end());
  // Takes the p-curves of all edges, where GetHeldParts takes those of live edges and
  // GetPartsGivenBack those of doomed ones.
  PCurvesOf(oParts, KELAllEdges);
}

void KELFace::GetPartsGivenBack(std::vector<KELIPYLObject*>& oParts) const { PCurvesOf(oParts, KELDoomedEdges); }

// An edge shared by several faces carries p-curves for each of them, so the face key is tested to
// pick out this one's. A seam contributes one p-curve for each side.
void KELFace::PCurvesOf(std::vector<KELIPYLObject*>& oParts, EdgeKind iKind) const {
  ForEachPCurveEdge([&](const KELEdge* iEdge) {
    if ((iKind == KELLiveEdges && iEdge->IsDoomed()) || (iKind == KELDoomedEdges && !iEdge->IsDoomed())) return;
    for (const KELEdge::PCurveOnFace& use : iEdge->GetPCurves())
      if (use.Face == this && use.PCurve) oParts.push_back(use.PCurve);
  });
}

// Fails only when the geometry is not a surface. Loops that lie on the face are left out because
// they do not bound it.
bool KELFace::GetParamLimits(KELSurLimits& oLimits) const {
  const auto* surface = As<KELSurface>(_Surface);
  if (!surface) return false;
  const auto* plane = As<KELPlane>(surface);
  bool any = false;
  double uLow = 0.0, vLow = 0.0, uHigh = 0.0, vHigh = 0.0;
  auto add = [&](double iU, double iV) {
    // The first point sets all four bounds; starting from the zeros instead would pull the box
    // towards the origin.
    if (!any) {
      uLow = uHigh = iU;
      vLow = vHigh = iV;
      any = true;
    }
    uLow = std::min(uLow, iU);
    uHigh = std::max(uHigh, iU);
    vLow = std::min(vLow, iV);
    vHigh = std::max(vHigh, iV);
  };
  for (const KELDomain* loop : _Loops) {
    if (loop->GetSecondDescriptor() == KELLoopLying) continue;
    for (int c = 1; c <= loop->GetNbCells(); ++c) {
      short side = 0;
      const auto* edge = As<KELEdge>(loop->GetCell(c, &side));
      if (!edge) continue;
      // The side matters for a seam, whose two p-curves can lie at opposite ends of the box.
      const auto* pcurve = As<KELPCurve>(edge->GetPCurve(this, side));
      const auto* curve = As<KELCurve>(edge->GetCurve());
      if (pcurve) {
        const double low = pcurve->GetLimits().GetLowValue(), high = pcurve->GetLimits().GetHighValue();
        // A p-line's parameters are affine in t, so even rounded they run
        // monotonically between its ends: the ends bound all its samples.
        const int step = pcurve->IsATypeOf(KELPYLTypeCode::PLine) ? KELBoxSamples : 1;
        // The samples include both ends: a step of 1 gives k = 0 to 16, 17 points, and a step of
        // 16 gives just k = 0 and k = 16.
        for (int k = 0; k <= KELBoxSamples; k += step) {
          KELSurParam p;
          if (pcurve->EvalOnSurface(KELCrvParam(low + (high - low) * k / KELBoxSamples, const_cast<KELPCurve*>(pcurve)), p))
            add(p.GetU(), p.GetV());
        }
      } else if (plane && curve) {
        // A plane's parameters are its coordinates.
        for (int k = 0; k <= KELBoxSamples; ++k) {
          // Works in either direction, as the end parameter may be below the start. From 2 to 10,
          // k = 4 gives 2 + 8 * 4 / 16 = 4.
          const double t = edge->GetStartParam() + (edge->GetEndParam() - edge->GetStartParam()) * k / KELBoxSamples;
          double u = 0.0, v = 0.0;
          plane->GetMathPlane().Project(curve->EvalPoint(t), &u, &v);
          add(u, v);
        }
      }
    }
  }
  // With no boundary point to go by, as for a face without loops, the surface's own limits are the
  // answer.
  if (any)
    oLimits.SetExtremities(uLow, vLow, uHigh, vHigh);
  else
    surface->GetLimits(oLimits);
  return true;
}

bool KELFace::GetReferenceParam(KELSurParam& oParam) const {
  KELSurLimits box;
  if (!GetParamLimits(box)) return false;
  // The centre of the box: u in [0, 4] and v in [2, 6] give (2, 4). The static_cast holds because
  // GetParamLimits succeeds only when _Surface is a KELSurface.
  oParam = KELSurParam(0.5 * (box.GetULow() + box.GetUHigh()), 0.5 * (box.GetVLow() + box.GetVHigh()),
                       static_cast<KELSurface*>(_Surface));
  return true;
}

bool KELFace::GetNormal(const KELSurParam& iParam, KELMathDirection& oNormal, int iMode) const {
  const auto* surface = dynamic_cast<const KELSurface*>(_Surface);
  KELMathDirection normal;
  if (!surface || !surface->EvalNormal(iParam, normal)) return false;
  // Mode 1 gives the normal of the face, reversed when it runs against its surface; any other mode
  // gives the surface's own. On failure oNormal is left as it was.
  oNormal = iMode == 1 && _Orientation < 0 ? -normal : normal;
  return true;
}
