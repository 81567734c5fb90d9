// The modeller face of a sketch face: its surface, its outer loop checked
// for orientation, then its inner loops and lying cells.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELBody.h"
#include "KELCrvLimits.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLoopOrientationOperator.h"
#include "KELMathPoint2D.h"
#include "KELPCurve.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELPoint.h"
#include "KELProjection.h"
#include "KELSoftwareConfiguration.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELTopologicalBasic.h"
#include "KELVertex.h"
#include "KELZEBSysUtilities.h"

namespace TC = KELPYLTypeCode;

namespace {
KELSurface* AsSurface(KELGeometry* iGeometry) {
  return iGeometry && iGeometry->IsATypeOf(TC::Surface) ? static_cast<KELSurface*>(iGeometry) : nullptr;
}

bool SameSurface(const KELSurface* iA, const KELSurface* iB) {
  return iA && iB && (iA == iB || iA->GetBasicSurface() == iB->GetBasicSurface());
}

// One use of a modeller edge in a loop being made.
struct Use {
  KELEdge* Edge;
  short Side;
  KELPCurve* PCurve;
  bool SideChosen;  // the p-curve was told from another by the side
};

const KELVertex* From(const Use& iUse) { return iUse.Side < 0 ? iUse.Edge->GetEndVertex() : iUse.Edge->GetStartVertex(); }
const KELVertex* To(const Use& iUse) { return iUse.Side < 0 ? iUse.Edge->GetStartVertex() : iUse.Edge->GetEndVertex(); }

// Puts the uses in the order of one closed walk from the first, keeping the
// given order wherever it already walks on: the modeller's loops are
// chains. False when they make no single closed walk.
bool Chain(std::vector<Use>& ioUses) {
  const size_t n = ioUses.size();
  if (n == 0) return false;
  // The uses leaving each vertex, in the given order, as runs of a sorted
  // table: a loop has a handful of edges, too few to pay for hash maps.
  using Leaving = std::pair<const KELVertex*, size_t>;
  std::vector<Leaving> leaving;
  leaving.reserve(n);
  for (size_t i = 0; i < n; ++i) leaving.emplace_back(From(ioUses[i]), i);
  const auto before = [](const Leaving& a, const Leaving& b) {
    return std::less<const KELVertex*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
  };
  std::sort(leaving.begin(), leaving.end(), before);
  std::vector<size_t> taken(n, 0);  // per run, at the run's first slot
  constexpr size_t KELNoUse = static_cast<size_t>(-1);
  std::vector<std::pair<const KELVertex*, size_t>> walk;
  walk.reserve(n + 1);  // at most every use on the stack, above the start
  walk.emplace_back(From(ioUses[0]), KELNoUse);
  std::vector<size_t> circuit;
  circuit.reserve(n);
  while (!walk.empty()) {
    const KELVertex* at = walk.back().first;
    const auto run = std::equal_range(leaving.begin(), leaving.end(), Leaving{at, 0},
                                      [](const Leaving& a, const Leaving& b) {
                                        return std::less<const KELVertex*>()(a.first, b.first);
                                      });
    size_t* next = run.first == run.second ? nullptr : &taken[static_cast<size_t>(run.first - leaving.begin())];
    if (next && *next < static_cast<size_t>(run.second - run.first)) {
      const size_t use = (run.first + static_cast<std::ptrdiff_t>((*next)++))->second;
      walk.emplace_back(To(ioUses[use]), use);
    } else {
      if (walk.back().second != KELNoUse) circuit.push_back(walk.back().second);
      walk.pop_back();
    }
  }
  if (circuit.size() != n) return false;
  std::reverse(circuit.begin(), circuit.end());
  std::vector<Use> ordered;
  ordered.reserve(n);
  for (size_t i : circuit) ordered.push_back(ioUses[i]);
  ioUses.swap(ordered);
  return To(ioUses.back()) == From(ioUses.front());
}

// The parameter positions of the two ends of an edge on its p-curve, start
// first.
void EndsOnSurface(const KELEdge* iEdge, KELPCurve* iPCurve, KELSurParam& oStart, KELSurParam& oEnd) {
  KELCurve* curve = static_cast<KELCurve*>(iEdge->GetCurve());
  double s0 = 0.0, s1 = 0.0;
  KELEdgeCurve* edgeCurve = curve && curve->IsATypeOf(TC::EdgeCurve) ? static_cast<KELEdgeCurve*>(curve) : nullptr;
  KELCrvParam c0, c1;
  if (edgeCurve && edgeCurve->Holds(iPCurve) &&
      edgeCurve->ConvertParam(KELCrvParam(iEdge->GetStartParam(), edgeCurve), iPCurve, c0, 1) &&
      edgeCurve->ConvertParam(KELCrvParam(iEdge->GetEndParam(), edgeCurve), iPCurve, c1, 1)) {
    s0 = c0.GetParam();
    s1 = c1.GetParam();
  } else {
    // A p-curve of the edge's own stretch: its limits, the one nearer the
    // start vertex first.
    const KELCrvLimits limits = iPCurve->GetLimits();
    s0 = limits.GetLowValue();
    s1 = limits.GetHighValue();
    if (curve) {
      const KELMathPoint start = curve->EvalPoint(iEdge->GetStartParam());
      if (iPCurve->EvalPoint(s1).DistanceTo(start) < iPCurve->EvalPoint(s0).DistanceTo(start)) std::swap(s0, s1);
    }
  }
  iPCurve->EvalOnSurface(KELCrvParam(s0, iPCurve), oStart);
  iPCurve->EvalOnSurface(KELCrvParam(s1, iPCurve), oEnd);
}

double Distance(const KELSurParam& iA, const KELSurParam& iB) {
  return std::hypot(iA.GetU() - iB.GetU(), iA.GetV() - iB.GetV());
}
}  // namespace

namespace {
// The p-curve of a modeller edge on the surface of the face being made, on
// a side (0 for a lying edge). The old edge's own p-curve on the old face
// while the edge runs over the same stretch of the same curve; else one of
// its edge curve's; else the curve's projection over the edge's stretch.
KELPCurve* PCurveFor(KEL3DSkFace* iFace, KELEdge* iEdge, KELSurface* iSurface, KELEdge* iReference, KELFace* iOldFace,
                     short iSide, short iHint, bool iSeam, bool& oSideChosen) {
  oSideChosen = false;
  KELCurve* curve = static_cast<KELCurve*>(iEdge->GetCurve());
  if (iReference && iOldFace && iReference->GetCurve() == iEdge->GetCurve() &&
      iReference->GetStartParam() == iEdge->GetStartParam() && iReference->GetEndParam() == iEdge->GetEndParam()) {
    KELGeometry* own = iReference->GetPCurve(iOldFace, iSide);
    if (!own) own = iReference->GetPCurve(iOldFace, 0);
    if (own && own->IsATypeOf(TC::PCurve) && SameSurface(static_cast<KELPCurve*>(own)->GetSurface(), iSurface))
      return static_cast<KELPCurve*>(own);
  }
  KELPCurve* first = curve && curve->IsATypeOf(TC::EdgeCurve) ? static_cast<KELEdgeCurve*>(curve)->GetPCurve(iSurface)
                                                                 : nullptr;
  if (first) {
    // On a plane the choice is the first p-curve: no second walk for it.
    const KELSurface* basic = iSurface->GetBasicSurface();
    if (basic && basic->IsATypeOf(TC::Plane)) return first;
    unsigned char chosen = 0;
    // A seam is told apart by its side alone.
    KELPCurve* pcurve = KEL3DSkUtilities::GetPCurveOnSurface(static_cast<KELEdgeCurve*>(curve), iSurface,
                                                             iSeam ? nullptr : iReference,
                                                             iSeam ? nullptr : iOldFace, iHint, &chosen);
    oSideChosen = chosen != 0;
    return pcurve;
  }
  KEL3DSkContainer* container = iFace->GetContainerNoCheck();
  KELGeoFactory* factory = container ? container->GetImplicitTargetGeoFactory() : nullptr;
  if (!curve || !factory) return nullptr;
  const double a = iEdge->GetStartParam(), b = iEdge->GetEndParam();
  KELProjection* projection =
      KELCreateProjection(factory, container->GetSoftwareConfiguration(), curve,
                          KELCrvLimits(std::min(a, b), std::max(a, b), curve), iSurface, iSurface->GetLimits(),
                          nullptr, 1);
  if (!projection) return nullptr;
  KELPCurve* pcurve = nullptr;
  try {
    projection->Run();
  } catch (KELError&) {
    projection->Remove();
    throw;
  }
  if (projection->GetNumberOfResults() == 1 && projection->IsValid(1)) pcurve = projection->GetResult(1);
  projection->Remove();
  return pcurve;
}
}  // namespace

void KEL3DSkFace::CreatePYLObject() {
  if (GetPYLObject()) return;
  KEL3DSkSurface* support = GetNbSurfaces() >= 1 ? GetSurface(1) : nullptr;
  KELSurface* surface = nullptr;
  if (Get3DSkPlane() || Get3DSkCylinder()) {
    surface = support->GetPYLSurface();
  } else if (IsCanonical()) {
    UseVORResultAndOldGeometry(surface);
    surface = TakeSurfaceIntoTarget(surface);
  } else {
    if (ReuseOldPYLFace()) return;
    // Rebuilding such a face needs a free drag of the old body.
    KELPYLNULL();
    _NewPYLSurface = nullptr;
    KELThrow(KELError("KEL3DSkFace", "CreatePYLObject", 2));
  }
  if (!surface) KELPYLNULL();
  KEL3DSkContainer* container = GetContainerNoCheck();
  KEL3DSkBody* body = GetCurrentBody();
  KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
  if (!body || !pylBody || !container || !container->GetImplicitTargetGeoFactory()) KELPYLNULL();
  const int tagMark = pylBody ? pylBody->GetFactory()->GetLastTag() : 0;
  KELFace* face = pylBody ? pylBody->CreateFace() : nullptr;
  if (!face) {
    KELPYLNULL();
    return;
  }
  short orientation = 1, reported = 1;
  face->SetSurface(surface, orientation);
  ManageInternalLoops();
  KELDomain* outer = nullptr;
  try {
    outer = CreatePYLDomain(face, 0, orientation, reported);
    if (!outer) {
      orientation = -1;
      face->SetSurface(surface, orientation);
      outer = CreatePYLDomain(face, 0, orientation, reported);
    }
  } catch (KELError&) {
    AbandonPYLFace(face, tagMark);
    throw;
  }
  if (!outer) {
    // A face that cannot be bounded would make a corrupt body: the export
    // fails instead.
    KELPYLNULL();
    AbandonPYLFace(face, tagMark);
    _NewPYLSurface = nullptr;
    KELThrow(KELError("KEL3DSkFace", "CreatePYLObject", 1));
  }
  if (reported != orientation) face->SetSurface(surface, -1);
  try {
    for (int i = 1; i <= _NbInnerLoops; ++i) {
      short inner = orientation;
      CreatePYLDomain(face, i, orientation, inner);
      if (inner != orientation) KELPYLNULL();
    }
  } catch (KELError&) {
    AbandonPYLFace(face, tagMark);
    throw;
  }
  SetPYLObject(face);
  _NewPYLSurface = nullptr;
}

void KEL3DSkFace::AbandonPYLFace(KELFace* iFace, int iTagMark) {
  KELBody* pylBody = GetCurrentBody() ? GetCurrentBody()->GetPYLBody() : nullptr;
  if (!pylBody) return;
  KELGeoFactory* factory = pylBody->GetFactory();
  pylBody->RemoveCell(iFace);
  factory->Remove(iFace, 1);
  // The loops and p-curves made for it since the mark go too.
  factory->RemoveUnusedNewerThan(iTagMark, false);
}

bool KEL3DSkFace::ReuseOldPYLFace() {
  KELFace* old = GetOldPYLFace();
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!old || !container || old->GetFactory() != container->GetImplicitTargetGeoFactory()) return false;
  if (_NewPYLSurface || ReadVORGeometry()) return false;
  const std::vector<KELCell*>& lying = old->GetLyingCells();
  for (int i = 1; i <= GetNbBoundaryCells(); ++i) {
    KEL3DSkCell* cell = GetBoundaryCell(i);
    KELIPYLObject* object = cell ? cell->GetPYLObject() : nullptr;
    if (!object || !object->IsATypeOf(TC::Cell)) return false;
    auto* pylCell = static_cast<KELCell*>(object);
    const bool bounds = pylCell->IsATypeOf(TC::Edge) && old->GetEdgeSide(static_cast<KELEdge*>(pylCell)) != 0;
    if (!bounds && std::find(lying.begin(), lying.end(), pylCell) == lying.end()) return false;
  }
  SetPYLObject(old);
  return true;
}

KELDomain* KEL3DSkFace::CreatePYLDomain(KELFace* iFace, int iDomain, short iOrientation, short& oReported) {
  if (!iFace || iDomain < 0 || (iOrientation != 1 && iOrientation != -1)) return KELPYLNULL(), nullptr;
  oReported = iOrientation;
  KEL3DSkContainer* container = GetContainerNoCheck();
  KEL3DSkBody* body = GetCurrentBody();
  KELBody* pylBody = body ? body->GetPYLBody() : nullptr;
  if (!container || !container->GetImplicitTargetGeoFactory() || !pylBody) return KELPYLNULL(), nullptr;
  KELSurface* surface = AsSurface(iFace->GetSurface());
  if (!surface) return KELPYLNULL(), nullptr;
  const bool fullModel = KELZEBSysUtilities::Is_PYL_FullModel_Activated();
  KELFace* oldFace = GetOldPYLFace();
  KELListPtrKELCell oldCells;
  GetOldPYLCells(oldCells);
  std::vector<Use> uses;   // bounding the face, in the loop
  std::vector<Use> lying;  // edges inside the face
  std::vector<KELVertex*> vertices;
  uses.reserve(static_cast<size_t>(GetNbBoundaryCells()));
  bool anySide = false;
  for (int pos = 1; pos <= GetNbBoundaryCells(); ++pos) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = 0;
    KEL3DSkCell* cell = GetBoundaryCell(pos, &sign, &domain);
    if (!cell) continue;
    if (cell->IsATypeOf(KEL3DSkEdgeType)) {
      auto* edge = static_cast<KEL3DSkEdge*>(cell);
      KELEdge* pylEdge = edge->GetPYLEdge();
      short onCurve = 1;
      KELGeometry* curve = pylEdge ? pylEdge->GetCurve(&onCurve) : nullptr;
      KELEdge* reference = edge->GetOldPYLEdge() ? edge->GetOldPYLEdge() : pylEdge;
      // A seam bounds a closed surface's face on both sides; the sketch
      // links it once, as lying inside.
      const bool seam = sign == KEL3DSkUnknownSide && reference && oldFace &&
                        oldFace->GetEdgeSide(reference) == KELOrientationNone;
      const bool member = iDomain == 0 ? (seam || _NbInnerLoops == 0 || domain == 0) : (!seam && domain == iDomain);
      if (!member) continue;
      if (!pylEdge || !curve) return KELPYLNULL(), nullptr;
      KELFace* old = oldFace;
      if (reference && old && old->GetEdgeSide(reference) == 0) {
        old = nullptr;
        for (int k = 1; k <= oldCells.Size() && !old; ++k) {
          KELCell* other = oldCells[k];
          if (!other) return KELPYLNULL(), nullptr;
          if (other != oldFace && other->IsATypeOf(TC::Face) &&
              static_cast<KELFace*>(other)->GetEdgeSide(reference) != 0)
            old = static_cast<KELFace*>(other);
        }
      }
      if (sign == KEL3DSkUnknownSide && !seam && iDomain == 0 && !fullModel) return KELPYLNULL(), nullptr;
      const short sides[2] = {seam ? short{1} : static_cast<short>(sign), -1};
      for (int pass = 0; pass < (seam ? 2 : 1); ++pass) {
        const short side = sides[pass];
        const short hint = (seam || !old) && iDomain == 0 ? static_cast<short>(onCurve * side * iOrientation) : 0;
        bool chosen = false;
        KELPCurve* pcurve = PCurveFor(this, pylEdge, surface, reference, old, side, hint, seam, chosen);
        if (!pcurve) return KELPYLNULL(), nullptr;
        anySide = anySide || chosen;
        (side == 0 ? lying : uses).push_back({pylEdge, side, pcurve, chosen});
      }
    } else if (cell->IsATypeOf(KEL3DSkVertexType)) {
      const bool member = iDomain == 0 ? (_NbInnerLoops == 0 || domain == 0) : domain == iDomain;
      if (!member) continue;
      auto* vertex = static_cast<KEL3DSkVertex*>(cell);
      vertex->UpdatePYLVertex(surface);
      if (!vertex->GetPYLVertex() || sign != KEL3DSkUnknownSide) return KELPYLNULL(), nullptr;
      vertices.push_back(vertex->GetPYLVertex());
    }
  }
  KELDomain* result = nullptr;
  if (!uses.empty() || iDomain == 0) {
    KELDomain* loop = pylBody->CreateLoop(iDomain == 0 ? KELLoopOuter : KELLoopInner);
    if (!loop) return KELPYLNULL(), nullptr;
    iFace->AddLoop(loop);
    auto giveUp = [&]() {
      iFace->RemoveLoop(loop);
      return static_cast<KELDomain*>(nullptr);
    };
    // A loop whose edges do not close is refused outright, whatever the
    // orientation: kept, it would make a corrupt face.
    if (!Chain(uses)) return KELPYLNULL(), giveUp();
    bool gap = false;
    const double epsilon = GetLargeEpsgForLengthTest();
    KELSurParam previous[2];
    for (size_t k = 0; k < uses.size(); ++k) {
      const Use& use = uses[k];
      // The ends are compared only next to a use whose side chose its
      // p-curve.
      const bool compared = use.SideChosen || (k > 0 && uses[k - 1].SideChosen) ||
                            (k + 1 < uses.size() && uses[k + 1].SideChosen);
      if (iDomain == 0 && compared) {
        KELSurParam ends[2];
        EndsOnSurface(use.Edge, use.PCurve, ends[0], ends[1]);
        if (k > 0 && (use.SideChosen || uses[k - 1].SideChosen)) {
          bool near = false;
          for (const KELSurParam& a : ends)
            for (const KELSurParam& b : previous) near = near || Distance(a, b) <= epsilon;
          if (!near) gap = true;
        }
        previous[0] = ends[0];
        previous[1] = ends[1];
      }
      if (!iFace->AddEdge(loop, use.Edge, use.Side, use.PCurve)) return KELPYLNULL(), giveUp();
    }
    if (!TopologicalBasic::Done(loop)) return KELPYLNULL(), giveUp();
    if (iDomain == 0) {
      KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration();
      KELLoopOrientationOperator* check = CreateLoopOrientationOperator(configuration, loop);
      if (!check) {
        configuration->Release();
        return KELPYLNULL(), giveUp();
      }
      short answer = 0;
      try {
        check->Run();
        answer = check->GetOrientation();
      } catch (KELError&) {
        check->Remove();
        configuration->Release();
        throw;
      }
      check->Remove();
      configuration->Release();
      if (answer == -1 || gap) {
        oReported = static_cast<short>(-iOrientation);
        if (anySide) return giveUp();
      }
      return loop;
    }
    result = loop;
  }
  for (const Use& use : lying) {
    if (fullModel) {
      KELDomain* loop = pylBody->CreateLoop(KELLoopLying);
      if (!loop) return KELPYLNULL(), result;
      iFace->AddLoop(loop);
      iFace->AddEdge(loop, use.Edge, 0, use.PCurve);
      result = loop;
    } else {
      iFace->AddLyingCell(use.Edge);
      use.Edge->SetPCurve(iFace, 0, use.PCurve);
    }
  }
  for (KELVertex* vertex : vertices) iFace->AddLyingCell(vertex);
  return result;
}
