// Merging two neighbour cells of one dimension across their common boundary
// cell: whether they may merge, and the merge itself on the incidence, with
// the loops of a merged face rebuilt.
#include <cmath>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkLoop.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELCell.h"
#include "KELFace.h"
#include "KELMathPoint.h"
#include "KELPYLOutput.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKEL3DSkLoop.h"

namespace TC = KELPYLTypeCode;

namespace {
// Stricter than the test used for links: 0 is refused, because a merge has to know on which side
// of the common cell each of the two lies.
bool IsSign(int iSign) { return iSign == KEL3DSkPositiveSide || iSign == KEL3DSkNegativeSide; }

// The face's support surface, with the soft assertion when it has none.
KEL3DSkSurface* SupportOf(KEL3DSkCell* iCell) {
  KEL3DSkSurface* surface = iCell->GetSurface(1);
  if (!surface) KELPYLNULL();
  return surface;
}

// The modeller face of a sketch face, null when its object is another kind.
KELFace* ModellerFace(KEL3DSkCell* iCell) {
  KELIPYLObject* object = iCell->GetPYLObject();
  return object && object->IsATypeOf(TC::Face) ? static_cast<KELFace*>(object) : nullptr;
}

// The length of the cross product divided by that of the direction gives the distance to the
// endless line. For origin (0,0,0), direction (2,0,0) and point (5,3,0) it is 6 / 2 = 3. A
// direction of no length falls back to the distance between the points.
double DistanceToLine(const KELMathPoint& iPoint, const KELMathPoint& iOrigin, const KELMathVector& iDirection) {
  const KELMathVector offset = iPoint - iOrigin;
  const double length = iDirection.GetNorm();
  if (length <= 0.0) return offset.GetNorm();
  return (offset ^ iDirection).GetNorm() / length;
}

// 1 same geometry, 0 not, -1 not with the soft assertion raised.
int CompareGeometry(KEL3DSkCell* iThis, KEL3DSkCell* iOther) {
  if (iThis->IsATypeOf(KEL3DSkFaceType)) {
    KEL3DSkSurface* s1 = SupportOf(iThis);
    KEL3DSkSurface* s2 = SupportOf(iOther);
    if (s1 && s2) return s1->IsEquivalent(s2, nullptr) ? 1 : 0;
    // One support against none counts as different. With none on either side the test goes on to
    // the modeller geometries at the end.
    if (s1 || s2) return 0;
  } else if (iThis->IsATypeOf(KEL3DSkEdgeType)) {
    auto* e1 = static_cast<KEL3DSkEdge*>(iThis);
    auto* e2 = static_cast<KEL3DSkEdge*>(iOther);
    KEL3DSkVertex* v1s = e1->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* v1e = e1->GetBoundaryVertex(KEL3DSkNegativeSide);
    KEL3DSkVertex* v2s = e2->GetBoundaryVertex(KEL3DSkPositiveSide);
    KEL3DSkVertex* v2e = e2->GetBoundaryVertex(KEL3DSkNegativeSide);
    if (!v1s || !v1e || !v2s || !v2e) return KELPYLNULL(), -1;
    KEL3DSkContainer* container = iThis->GetContainerNoCheck();
    if (!container) return KELPYLNULL(), -1;
    KELMathPoint p1s, p1e, p2s, p2e;
    v1s->EvaluateGeometry(p1s);
    v1e->EvaluateGeometry(p1e);
    v2s->EvaluateGeometry(p2s);
    v2e->EvaluateGeometry(p2e);
    const double tolerance = iThis->GetDistanceTolerance();
    // Parallel directions are not enough, so both ends of the second edge must also lie near the
    // line of the first. Only the four end vertices are read, which is why IsSimplifiableWith asks
    // for canonical lines as well.
    KELMathVector u = p2e - p2s, v = p1e - p1s;
    return KELZEBGeoIntUtilities::AreColinear(u, v, container->GetZEBGeoContainer()) &&
                   DistanceToLine(p2s, p1s, v) < tolerance && DistanceToLine(p2e, p1s, v) < tolerance
               ? 1
               : 0;
  }
  // A volume has no carrier of its own: every volume lies in the one space.
  if (iThis->IsATypeOf(KEL3DSkVolumeType) && iOther->IsATypeOf(KEL3DSkVolumeType)) return 1;
  // What remains is compared by identity: two modeller geometries of equal shape but held as
  // separate objects count as different.
  KELCell* c1 = iThis->GetPYLCell();
  KELCell* c2 = iOther->GetPYLCell();
  KELGeometry* g1 = c1 ? c1->GetGeometry() : nullptr;
  KELGeometry* g2 = c2 ? c2->GetGeometry() : nullptr;
  if (!g1 || !g2) return KELPYLNULL(), -1;
  return g1 == g2 ? 1 : 0;
}

// Inside an extrusion, two faces on one modeller surface may merge.
bool ExtrusionRule(KEL3DSkCell* iThis, KEL3DSkCell* iOther) {
  // Serves as the fallback where the ordinary tests refuse. It too goes by identity of the surface
  // object, so it needs a modeller face on both sides.
  KEL3DSkContainer* container = iThis->GetContainerNoCheck();
  KEL3DSkContext* context = container ? container->GetContext() : nullptr;
  if (!context || !context->IsExtrude()) return false;
  if (!iThis->IsATypeOf(KEL3DSkFaceType) || !iOther->IsATypeOf(KEL3DSkFaceType)) return false;
  KELFace* f1 = ModellerFace(iThis);
  KELFace* f2 = ModellerFace(iOther);
  if (!f1 || !f2) return false;
  KELGeometry* s1 = f1->GetSurface();
  KELGeometry* s2 = f2->GetSurface();
  if (!s1 || !s2) return KELPYLNULL(), false;
  return s1 == s2;
}

// A boundary link of the merged cell, prepared before any real link is touched. The sign is
// already expressed in the orientation of the absorbing cell.
struct Entry {
  KEL3DSkCell* Cell;
  int Sign;
  int Domain;
};

// Counts from 0 and gives -1 for "not found", unlike Locate on the lists, which counts from 1 and
// gives 0.
int Find(const std::vector<Entry>& iEntries, KEL3DSkCell* iCell) {
  for (size_t i = 0; i < iEntries.size(); ++i)
    if (iEntries[i].Cell == iCell) return static_cast<int>(i);
  return -1;
}

int DistinctDomains(const std::vector<Entry>& iEntries) {
  KELRawCollint domains;
  for (const Entry& e : iEntries) domains.Append(e.Domain);
  return GetNbDifferentValues(domains);
}

void DeleteLoops(KELListPtrKEL3DSkLoop& ioLoops) {
  for (int i = 1; i <= ioLoops.Size(); ++i) delete ioLoops[i];
  ioLoops.RemoveAll(KELCollec::KeepAllocation);
}

// " <class> Tag= <tag>" for the traces.
struct Named {
  const KEL3DSkObject* Object;
};
KELPYLOutput& operator<<(KELPYLOutput& ioOut, Named iNamed) {
  return ioOut << iNamed.Object->IsA() << " Tag= " << iNamed.Object->GetTag();
}

// The loops of the merged domain of a face, each edge with its loop sign,
// the outer one first. False (soft assertion unless silent) refuses the merge.
bool RebuildLoops(KEL3DSkCell* iFace, KEL3DSkCell* iStart, int iStartSign, std::vector<Entry>& ioMain, int iNb,
                  bool iHasZero, int& oNbLoops, bool& oSilent) {
  oSilent = false;
  // The start is an edge the absorbing face brings to the merged domain. Without one there is
  // nothing to fix the orientation of the first loop, and the merge is refused.
  if (!iStart || !iStart->IsATypeOf(KEL3DSkEdgeType)) return KELPYLNULL(), false;
  for (const Entry& e : ioMain)
    if (!e.Cell || !e.Cell->IsATypeOf(KEL3DSkEdgeType)) return KELPYLNULL(), false;
  KEL3DSkBody* body = iFace->GetCurrentBody();
  KELListPtrKEL3DSkEdge candidates;
  std::vector<int> candidateSigns;
  // The edges and their signs are kept in step, but the list counts from 1 and the vector from 0,
  // hence the "pos - 1" when one is taken out.
  for (const Entry& e : ioMain)
    if (e.Cell != iStart) {
      candidates.Append(static_cast<KEL3DSkEdge*>(e.Cell));
      candidateSigns.push_back(e.Sign);
    }
  KELListPtrKEL3DSkLoop loops;
  auto* start = static_cast<KEL3DSkEdge*>(iStart);
  int startSign = iStartSign, count = 0;
  while (start) {
    KELListPtrKEL3DSkLoop found;
    const unsigned char ok = body->FindLoops(start, found, &candidates, 0);
    // Exactly one loop must come back for a start edge. On refusal the loops gathered so far are
    // deleted too, as they belong to this function.
    if (!ok || found.Size() != 1) {
      DeleteLoops(found);
      DeleteLoops(loops);
      return KELPYLNULL(), false;
    }
    KEL3DSkLoop* loop = found[1];
    int sign = 0;
    if (loop->GetEdge(1, &sign) != start) {
      delete loop;
      DeleteLoops(loops);
      return KELPYLNULL(), false;
    }
    // The start edge decides for its whole loop: if its sign there differs from the one it must
    // have in the merged face, the loop is turned round.
    if (sign != startSign) loop->InvertOrientation();
    for (int k = 1; k <= loop->GetNbEdges(); ++k) {
      const int pos = candidates.Locate(loop->GetEdge(k), 1);
      if (!pos) continue;
      candidates.RemovePosition(pos);
      candidateSigns.erase(candidateSigns.begin() + (pos - 1));
    }
    count += loop->GetNbEdges();
    loops.Append(loop);
    start = nullptr;
    // Edges left over belong to another loop, and the first of them starts it with its own sign.
    // This is how a merge that closes a ring yields both an outer and an inner loop.
    if (candidates.Size() > 0) {
      start = candidates[1];
      startSign = candidateSigns.front();
      candidates.RemovePosition(1);
      candidateSigns.erase(candidateSigns.begin());
    }
  }
  // Every edge must have been used exactly as often as it was given. With 6 edges in and loops of
  // 4 and 1, the count of 5 refuses the merge.
  if (count != static_cast<int>(ioMain.size())) {
    DeleteLoops(loops);
    return KELPYLNULL(), false;
  }
  if (loops.Size() >= 2 && !iHasZero) {
    // The outer loop, the one of greatest area, goes first.
    int best = 1;
    // The absolute value is compared because the sign of the area depends on the direction of the
    // loop, which says nothing about its size.
    double bestArea = std::fabs(loops[1]->ComputeSignedArea());
    for (int i = 2; i <= loops.Size(); ++i) {
      const double area = std::fabs(loops[i]->ComputeSignedArea());
      if (area > bestArea) {
        best = i;
        bestArea = area;
      }
    }
    if (best != 1) {
      KEL3DSkLoop* outer = loops[best];
      loops.RemovePosition(best);
      loops.InsertAt(1, outer);
    }
  }
  auto* face = static_cast<KEL3DSkFace*>(iFace);
  const bool planar = face->IsCanonicalPlane();
  ioMain.clear();
  for (int i = 1; i <= loops.Size(); ++i) {
    KEL3DSkLoop* loop = loops[i];
    for (int k = 1; k <= loop->GetNbEdges(); ++k) {
      int sign = 0;
      KEL3DSkEdge* edge = loop->GetEdge(k, &sign);
      // Without a kept domain 0 the loops take 0, 1 and so on, the outer one getting 0. Otherwise
      // they follow the iNb domains already in use: with iNb = 2, the first loop gets 2.
      ioMain.push_back({edge, sign, iHasZero ? iNb + i - 1 : i - 1});
    }
    // A loop lying in a plane while the face is not a plane refuses the merge, without the soft
    // assertion.
    if (loop->GetCommonPlane() && !planar) oSilent = true;
  }
  oNbLoops = loops.Size();
  DeleteLoops(loops);
  return !oSilent;
}
}  // namespace

bool KEL3DSkCell::HasSameGeometryAs(KEL3DSkCell* iOther) {
  if (!iOther) return KELPYLNULL(), false;
  if (iOther->GetDimension() != GetDimension()) return false;
  if (iOther == this) return true;
  // The comparison with 1 matters: CompareGeometry can return -1, which would pass for true if
  // used as a plain condition.
  return CompareGeometry(this, iOther) == 1;
}

bool KEL3DSkCell::IsSimplifiableWith(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1,
                                     KEL3DSkSign iSign2) {
  if (!iOther || iOther == this || !iCommon) return KELPYLNULL(), false;
  if (iOther->GetDimension() != GetDimension() || CompareGeometry(this, iOther) != 1)
    return ExtrusionRule(this, iOther);
  if (IsATypeOf(KEL3DSkFaceType)) {
    KEL3DSkSurface* surface = SupportOf(this);
    if (!surface || !surface->IsATypeOf(KEL3DSkPlaneType)) return ExtrusionRule(this, iOther);
    // The modeller faces are compared only when neither sketch face is flagged for export and both
    // faces exist. Otherwise the shared plane is enough.
    if (GetPYLTopologyToBeExported() || iOther->GetPYLTopologyToBeExported()) return true;
    KELFace* f1 = static_cast<KEL3DSkFace*>(this)->GetPYLFace();
    KELFace* f2 = static_cast<KEL3DSkFace*>(iOther)->GetPYLFace();
    if (!f1 || !f2) return true;
    short o1 = 2, o2 = 2;
    // With signs +1 and +1 and equal orientations the pair goes to the extrusion rule, and so it
    // does with +1 and -1 and opposite orientations. With +1 and -1 and equal orientations the
    // faces merge.
    if (f1->GetSurface(&o1) != f2->GetSurface(&o2)) return true;
    // Faces of one modeller surface merge when the common cell runs against
    // itself in them as their orientations ask.
    if ((iSign1 == iSign2 && o1 == o2) || (iSign1 == -iSign2 && o1 == -o2)) return ExtrusionRule(this, iOther);
    return true;
  }
  // Two volumes across a face make one solid: nothing about their shape
  // stands in the way.
  if (IsATypeOf(KEL3DSkVolumeType)) return true;
  // Edges need modeller edges on both sides and must both be straight. The fallback below accepts
  // faces alone, so for other edges it amounts to a refusal.
  if (IsATypeOf(KEL3DSkEdgeType)) {
    KELIPYLObject* a = GetPYLObject();
    KELIPYLObject* b = iOther->GetPYLObject();
    if (!a || !b || !a->IsATypeOf(TC::Edge) || !b->IsATypeOf(TC::Edge)) return KELPYLNULL(), false;
    if (static_cast<KEL3DSkEdge*>(this)->IsCanonicalLine() && static_cast<KEL3DSkEdge*>(iOther)->IsCanonicalLine())
      return true;
  }
  return ExtrusionRule(this, iOther);
}

bool KEL3DSkCell::Absorb(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1, KEL3DSkSign iSign2,
                         int iDomain1, int iDomain2) {
  // The geometry is not tested here, so callers should ask IsSimplifiableWith first. Both cells
  // must be in the same body. All refusals come before the first link is changed, so a false
  // result leaves the boundary of both cells as it was.
  if (!iOther || !iCommon || iOther->GetDimension() != GetDimension() || !IsSign(iSign1) || !IsSign(iSign2) ||
      !_CurrentBody || _CurrentBody != iOther->_CurrentBody)
    return KELPYLNULL(), false;

  // The merged domain (main) and the rest.
  std::vector<Entry> main, rest;
  // Taken as a copy, since the removals further down shorten the list of iOther's upper cells
  // while it is being walked.
  KELListPtrKEL3DSkCell above;
  iOther->GetBoundCells(above);
  for (int i = 1; i <= iOther->GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = 0;
    KEL3DSkCell* cell = iOther->GetBoundaryCell(i, &sign, &domain);
    if (!cell || cell == iCommon) continue;
    int s = sign;
    // When the common cell has the same sign in both, the two cells are oriented against each
    // other and iOther's signs must be reversed. An edge with +1 in iOther becomes -1 here, while
    // 0 stays 0.
    if (iSign1 == iSign2) s = -s;
    // If iOther has a domain 0, it has to be the one that is merged; a domain 0 that would be left
    // over refuses the merge.
    if (domain == iDomain2)
      main.push_back({cell, s, domain});
    else if (domain == 0)
      return KELPYLNULL(), false;
    else
      rest.push_back({cell, s, domain});
  }
  // Numbers for this cell's remaining domains continue after those kept from iOther. If iOther
  // keeps domains 1 and 2, the first one here becomes 3.
  int n = DistinctDomains(rest), last = -1;
  bool hasZero = false, result = true;
  KEL3DSkCell* start = nullptr;
  int startSign = 0;
  for (int i = 1; i <= GetNbBoundaryCells(); ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = 0;
    KEL3DSkCell* cell = GetBoundaryCell(i, &sign, &domain);
    if (!cell || cell == iCommon) continue;
    const int inMain = Find(main, cell);
    if (domain == iDomain1 && inMain < 0) {
      main.push_back({cell, sign, domain});
      // The first edge that this cell alone brings to the merged domain is remembered with its
      // unchanged sign, so the rebuilt loop follows this cell's orientation.
      if (!start) {
        start = cell;
        startSign = sign;
      }
    } else if (domain == iDomain1) {
      // A cell bounding both: it lies inside the merged cell.
      if (GetDimension() == KEL3DSkEdgeDimension) result = false;
      // A new number is handed out whenever the domain differs from the previous one, so the links
      // of one domain must lie together in the list. A second shared cell takes a number in the
      // same way.
      if (domain != last) {
        ++n;
        last = domain;
      }
      rest.push_back({cell, KEL3DSkUnknownSide, n});
      main.erase(main.begin() + inMain);
    } else if (domain == 0) {
      hasZero = true;
      // Put at the front so that domain 0 leads the kept links. It also means that the merge
      // happens in an inner domain of this cell.
      rest.insert(rest.begin(), {cell, sign, 0});
    } else {
      if (domain != last) {
        ++n;
        last = domain;
      }
      rest.push_back({cell, sign, n});
    }
  }
  const int nb = DistinctDomains(rest);

  // When the two faces had no unshared edge in these domains, main is empty and there is no loop
  // to rebuild.
  if (IsATypeOf(KEL3DSkFaceType) && !main.empty()) {
    int nbLoops = 0;
    bool silent = false;
    if (!RebuildLoops(this, start, startSign, main, nb, hasZero, nbLoops, silent)) return false;
    // The rebuilt loops occupy 0 to nbLoops - 1, so the kept domains move up. With 2 loops, a hole
    // numbered 1 becomes 2 and does not collide with the second loop.
    if (!hasZero)
      for (Entry& e : rest) e.Domain += nbLoops - 1;
  }
  if (!result) return false;

  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  while (GetNbBoundaryCells() > 0) {
    KEL3DSkCell* cell = GetBoundaryCell(1);
    if (debug) out << " KEL3DSkCell::Absorb  Remove from " << Named{this} << " de BoundCells " << Named{cell} << "\n";
    RemoveBoundaryCell(cell);
  }
  // Whichever group contains domain 0 is added first, so the outer domain leads the new boundary
  // list.
  std::vector<Entry> entries = hasZero ? rest : main;
  const std::vector<Entry>& second = hasZero ? main : rest;
  entries.insert(entries.end(), second.begin(), second.end());
  for (const Entry& e : entries) {
    if (debug) out << " KEL3DSkCell::Absorb  Add to " << Named{this} << " de BoundCells " << Named{e.Cell} << "\n";
    AddBoundaryCell(e.Cell, static_cast<KEL3DSkSign>(e.Sign), e.Domain);
  }
  // By now this cell has its own use of the cells it took over, so they remain in use when iOther
  // lets go of them. The common cell was not added again and loses its links to both.
  while (iOther->GetNbBoundaryCells() > 0) {
    KEL3DSkCell* cell = iOther->GetBoundaryCell(1);
    if (debug)
      out << " KEL3DSkCell::Absorb  Remove from  " << Named{iOther} << " de SecondBoundCells " << Named{cell} << "\n";
    iOther->RemoveBoundaryCell(cell);
  }
  // The cells above just lose iOther. No link to this cell is made for them.
  for (int i = 1; i <= above.Size(); ++i) {
    if (!above[i]) continue;
    if (debug)
      out << " KEL3DSkCell::Absorb  Remove from " << Named{above[i]} << " de HighestBoundCell " << Named{iOther}
          << "\n";
    above[i]->RemoveBoundaryCell(iOther);
  }
  KELCell* mine = GetPYLCell();
  KELCell* theirs = iOther->GetPYLCell();
  // Both former modeller cells are recorded or neither is. They can be read through GetOldPYLCells
  // until RemoveOldPYLObjects clears them.
  if (mine && theirs) {
    _OldPYLCells.Append(mine);
    _OldPYLCells.Append(theirs);
  }
  if (debug) out << " KEL3DSkCell::Absorb  Remove from " << Named{_CurrentBody} << " de " << Named{iOther} << "\n";
  // It may have been appended again since a detachment: its slot is searched.
  iOther->SetBodyListIndex(0);
  // This is a full removal, with the detach-only argument at 0, unlike the one in AddBoundaryCell.
  // Callers should not use iOther after a true result.
  _CurrentBody->Remove(iOther, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 1);
  return true;
}

bool KEL3DSkFace::Absorb(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1, KEL3DSkSign iSign2,
                         int iDomain1, int iDomain2) {
  if (!KEL3DSkCell::Absorb(iOther, iCommon, iSign1, iSign2, iDomain1, iDomain2)) return false;
  // The stored internal loops describe the boundary before the merge. The mark is cleared on
  // success alone, since a refused merge leaves that boundary in place.
  SetInternalLoopsAreUpToDate(false);
  return true;
}

bool KEL3DSkVolume::Absorb(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1, KEL3DSkSign iSign2,
                           int iDomain1, int iDomain2) {
  if (!KEL3DSkCell::Absorb(iOther, iCommon, iSign1, iSign2, iDomain1, iDomain2)) return false;
  // The same holds for the internal shells of a volume, whose set of faces has just changed.
  SetInternalShellsAreUpToDate(false);
  return true;
}
