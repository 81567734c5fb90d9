// Sketch loops: the chain, its walking order, plane, signed area, the
// faces that cover it, and the steps that extend and branch it.
#include "KEL3DSkLoop.h"

#include <map>

#include <algorithm>
#include <cmath>

#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkContext.h"
#include "KEL3DSkCylinder.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkUtilities.h"
#include "KEL3DSkVertex.h"
#include "KELCurve.h"
#include "KELEdge.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "ListPOfKEL3DSkLoop.h"

namespace {
bool IsSign(int iSign) { return iSign == KEL3DSkPositiveSide || iSign == KEL3DSkNegativeSide; }

// The end of an edge at a sign; a closed edge, whose one vertex is linked
// with unknown side, has it at both ends.
KEL3DSkVertex* EndOf(const KEL3DSkEdge* iEdge, int iSign) {
  KEL3DSkVertex* vertex = iEdge->GetBoundaryVertex(static_cast<KEL3DSkSign>(iSign));
  // The fallback needs exactly one boundary cell; an edge with two that lacks an end at iSign
  // simply gives null.
  if (vertex || iEdge->GetNbBoundaryCells() != 1) return vertex;
  KEL3DSkSign sign = KEL3DSkPositiveSide;
  KEL3DSkCell* cell = iEdge->GetBoundaryCell(1, &sign);
  if (sign != KEL3DSkUnknownSide || !cell || !cell->IsATypeOf(KEL3DSkVertexType)) return nullptr;
  return static_cast<KEL3DSkVertex*>(cell);
}

KELMathPoint PointOf(const KEL3DSkVertex* iVertex) {
  KELMathPoint point;
  iVertex->EvaluateGeometry(point);
  return point;
}

// Signed area of the triangle (P0, A, B) about the unit normal, or 0 when
// it is too thin to tell.
double Triangle(const KELMathPoint& iP0, const KELMathPoint& iA, const KELMathPoint& iB, const KELMathVector& iNormal,
                int iSign, double iEpsilon) {
  // With P0 (0,0,0), A (1,0,0) and B (0,1,0), u is (-1,1,0), w is (-1,0,0) and c is (0,0,1). About
  // the normal (0,0,1) that gives +0.5 for a positive sign and -0.5 for a negative one.
  const KELMathVector u = iB - iA;
  const KELMathVector w = iP0 - iA;
  const KELMathVector c = u ^ w;
  const double nu = u.GetNorm(), nw = w.GetNorm(), nc = c.GetNorm();
  // The last test is on the sine of the angle at A, so a long sliver is dropped whatever its size.
  // The tests before it also keep the divisions away from zero.
  if (nu <= iEpsilon || nw <= iEpsilon || nc <= iEpsilon || nc / nu / nw <= iEpsilon) return 0.0;
  // q is the cosine between the triangle's own normal and iNormal, which must have unit length.
  // Only its sign is used afterwards; a triangle standing almost upright on the plane counts as 0.
  double q = (c * iNormal) / nc;
  if (iSign == KEL3DSkNegativeSide) q = -q;
  if (q >= iEpsilon) return 0.5 * nc;
  if (q <= -iEpsilon) return -0.5 * nc;
  return 0.0;
}
}  // namespace

// Only the container is taken from iObject. With a null iObject the loop has no container, and
// then FindPlaneSupport finds nothing and the tolerances come back as 0.
KEL3DSkLoop::KEL3DSkLoop(KEL3DSkObject* iObject, KELIPYLObject* iPYLObject)
    : KEL3DSkObject(iObject ? iObject->GetContainerNoCheck() : nullptr, iPYLObject), _Surface(nullptr) {}

unsigned char KEL3DSkLoop::IsATypeOf(KEL3DSkObjectType iType) const { return iType == KEL3DSkLoopType; }

const char* KEL3DSkLoop::IsA() const { return "KEL3DSkLoop"; }

void KEL3DSkLoop::CreatePYLObject() { KELPYLNULL(); }

// _Edges and _Signs run in parallel, one sign for each edge. When their sizes differ GetNbEdges
// answers 0, so the methods that rely on it treat the loop as empty.
bool KEL3DSkLoop::IsConsistent() const {
  if (_Edges.Size() == _Signs.Size()) return true;
  KELPYLNULL();
  return false;
}

// Neither the sign nor the contact with the previous edge is tested, so _Signs may hold an unknown
// side and later steps must check with IsSign. Pass iCheckClosure as 0 when the edges come in no
// walking order, because a partial chain may already look closed.
unsigned char KEL3DSkLoop::AddEdge(KEL3DSkEdge* iEdge, int iSign, unsigned char iCheckClosure) {
  if (!iEdge || (iCheckClosure && IsClosed())) return 0;
  _Edges.Append(iEdge);
  _Signs.Append(iSign);
  return 1;
}

int KEL3DSkLoop::GetNbEdges() const { return IsConsistent() ? _Edges.Size() : 0; }

// Positions start at 1. Outside the range oSign keeps the caller's value.
KEL3DSkEdge* KEL3DSkLoop::GetEdge(int iPos, int* oSign) const {
  if (iPos < 1 || iPos > GetNbEdges()) return nullptr;
  if (oSign) *oSign = _Signs[iPos];
  return _Edges[iPos];
}

// Tells whether an edge is walked in the same sense as the first one. With stored signs -1, 1, -1
// the answers are 1, -1, 1; 0 means that the position or one of the signs is unusable.
int KEL3DSkLoop::GetRelativeSign(int iPos) const {
  if (iPos < 1 || iPos > GetNbEdges()) return KELPYLNULL(), 0;
  const int first = _Signs[1], sign = _Signs[iPos];
  if (!IsSign(first)) return KELPYLNULL(), 0;
  if (sign == first) return 1;
  if (sign == -first) return -1;
  return KELPYLNULL(), 0;
}

// iWhich is 1 for the vertex where the walk enters the edge and -1 for the one where it leaves.
// The walk starts at the positive end of the first edge whatever that edge's stored sign, so
// InvertOrientation does not change the answer.
KEL3DSkVertex* KEL3DSkLoop::GetVertex(int iPos, int iWhich) const {
  if (iPos < 1 || iPos > GetNbEdges() || !IsSign(iWhich) || !_Edges[iPos]) return KELPYLNULL(), nullptr;
  const int relative = GetRelativeSign(iPos);
  if (!relative) return nullptr;
  return EndOf(_Edges[iPos], iWhich * relative);
}

// Same vertex as GetVertex(1, 1), but found without needing a valid sign on the first edge.
KEL3DSkVertex* KEL3DSkLoop::GetFirstVertex() const {
  if (GetNbEdges() == 0 || !_Edges[1]) return KELPYLNULL(), nullptr;
  return EndOf(_Edges[1], KEL3DSkPositiveSide);
}

KEL3DSkVertex* KEL3DSkLoop::GetLastVertex() const { return GetVertex(GetNbEdges(), -1); }

// Closed means that the end of the walk meets its start or any vertex where a later edge begins.
// Callers that need a simple closed loop must also ask ClosesEarly.
unsigned char KEL3DSkLoop::IsClosed() const {
  if (GetNbEdges() == 0) return 0;
  KEL3DSkVertex* first = GetFirstVertex();
  if (first && first == GetLastVertex()) return 1;
  return ClosesEarly();
}

// Looks for the last vertex among the starts of edges 2 and up. For A-B, B-C, C-D, D-B the last
// vertex is B, where edge 2 starts, so the chain closes without returning to A. A walk back to A
// that also passed through A on its way counts as well.
unsigned char KEL3DSkLoop::ClosesEarly() const {
  const int count = GetNbEdges();
  if (count < 2) return 0;
  KEL3DSkVertex* last = GetLastVertex();
  if (!last) return 0;
  for (int k = 2; k <= count; ++k)
    if (GetVertex(k, 1) == last) return 1;
  return 0;
}

// Edges with an unknown side keep it. Since all the usable signs turn together, the relative signs
// stay and only the sign of the area changes.
void KEL3DSkLoop::InvertOrientation() {
  for (int i = 1; i <= _Signs.Size(); ++i)
    if (IsSign(_Signs[i])) _Signs[i] = -_Signs[i];
}

KEL3DSkPlane* KEL3DSkLoop::GetCommonPlane() const {
  KELListPtrKEL3DSkCell cells;
  for (int i = 1; i <= _Edges.Size(); ++i)
    if (_Edges[i]) cells.Append(_Edges[i]);
  KELListPtrKEL3DSkPlane planes;
  if (cells.Size() > 0) GetCommonPlanes(cells, planes);
  // Only a single common plane is conclusive. When there are several or none, the surface kept by
  // Extend or Branch decides; on a cylinder the answer is null, which ComputeSignedArea expects.
  if (planes.Size() == 1) return planes[1];
  if (_Surface && _Surface->IsATypeOf(KEL3DSkPlaneType)) return static_cast<KEL3DSkPlane*>(_Surface);
  if (_Surface && !_Surface->IsATypeOf(KEL3DSkCylinderType)) KELPYLNULL();
  return nullptr;
}

// With a plane, the stored signs give the result its sign, and a loop that is open or closes early
// gives 0. On a cylinder the result is never negative and does not depend on closure.
double KEL3DSkLoop::ComputeSignedArea() const {
  const int count = GetNbEdges();
  KEL3DSkPlane* plane = GetCommonPlane();
  if (!plane) {
    if (!_Surface || !_Surface->IsATypeOf(KEL3DSkCylinderType)) return KELPYLNULL(), 0.0;
    auto* cylinder = static_cast<KEL3DSkCylinder*>(_Surface);
    // The cylinder may not have its modeller object yet, so it is asked for before the test.
    cylinder->CreatePYLObject();
    if (!cylinder->GetPYLCylinder()) return 0.0;
    // Without a plane the size of the box around the ends stands for it.
    bool any = false;
    KELMathPoint low, high;
    for (int i = 1; i <= count; ++i) {
      if (!_Edges[i] || !IsSign(_Signs[i])) continue;
      for (int sign : {1, -1}) {
        KEL3DSkVertex* vertex = EndOf(_Edges[i], sign);
        if (!vertex) continue;
        const KELMathPoint p = PointOf(vertex);
        if (!any) {
          low = high = p;
          any = true;
        }
        low = KELMathPoint(std::min(low.GetX(), p.GetX()), std::min(low.GetY(), p.GetY()), std::min(low.GetZ(), p.GetZ()));
        high = KELMathPoint(std::max(high.GetX(), p.GetX()), std::max(high.GetY(), p.GetY()),
                            std::max(high.GetZ(), p.GetZ()));
      }
    }
    if (!any) return 0.0;
    return (high.GetX() - low.GetX()) * (high.GetY() - low.GetY()) * (high.GetZ() - low.GetZ());
  }
  if (!IsClosed() || ClosesEarly()) return 0.0;
  return FanArea(plane);
}

// Meant for edges that need not be in walking order, such as a face loop passing twice through one
// vertex. It uses the stored signs directly, not the relative ones, and 0 also stands for edges
// that do not close.
double KEL3DSkLoop::ComputeSignedAreaOfClosedWalk() const {
  const int count = GetNbEdges();
  KEL3DSkPlane* plane = GetCommonPlane();
  if (count < 1 || !plane) return 0.0;
  // Every vertex left as often as entered: the edges close, whatever
  // their order, and the fan of each edge adds up to the enclosed area.
  std::map<const KEL3DSkVertex*, int> balance;
  for (int i = 1; i <= count; ++i) {
    if (!_Edges[i] || !IsSign(_Signs[i])) return 0.0;
    // Each edge runs from the end at its sign to the other. A to B, B to C, C to A leaves every
    // count at 0; with the last edge turned to A to C, A ends at 2 and C at -2, and the walk is
    // refused. A closed edge adds and removes one at the same vertex.
    KEL3DSkVertex* from = EndOf(_Edges[i], _Signs[i]);
    KEL3DSkVertex* to = EndOf(_Edges[i], -_Signs[i]);
    if (!from || !to) return 0.0;
    ++balance[from];
    --balance[to];
  }
  for (const auto& [vertex, net] : balance)
    if (net != 0) return 0.0;
  return FanArea(plane);
}

// Adds the signed triangles from the first vertex to each edge. For the unit square A, B, C, D
// walked about the normal, AB and DA touch A and add nothing, while BC and CD add 0.5 each, giving
// 1. Triangles outside a concave outline cancel through their signs, so the order of the edges
// does not matter.
double KEL3DSkLoop::FanArea(KEL3DSkPlane* iPlane) const {
  const int count = GetNbEdges();
  const double epsilon = GetLargeEpsgForLengthTest();
  KEL3DSkPlane* plane = iPlane;
  KEL3DSkVertex* v0 = GetFirstVertex();
  if (!v0) return KELPYLNULL(), 0.0;
  const KELMathPoint p0 = PointOf(v0);
  KELMathPlane* math = plane->GetMathPlane();
  if (!math) return KELPYLNULL(), 0.0;
  // Only the fan point is tested against the plane; the other ends are taken as lying on it.
  if (math->DistanceTo(p0) > GetDistanceTolerance()) return 0.0;
  KELMathVector normal = math->GetNormal();
  if (normal.GetNorm() < epsilon) return KELPYLNULL(), 0.0;
  normal.Normalize();
  double sum = 0.0;
  for (int i = 1; i <= count; ++i) {
    const int sign = _Signs[i];
    // An edge of unknown side is left out of the sum, whereas a missing edge, end or curve gives
    // up the whole area.
    if (!IsSign(sign)) continue;
    KEL3DSkEdge* edge = _Edges[i];
    if (!edge) return KELPYLNULL(), 0.0;
    KEL3DSkVertex* a = EndOf(edge, KEL3DSkPositiveSide);
    KEL3DSkVertex* b = EndOf(edge, KEL3DSkNegativeSide);
    if (!a || !b) return KELPYLNULL(), 0.0;
    const KELMathPoint pa = PointOf(a), pb = PointOf(b);
    // An edge waiting for its export has let its modeller edge go: its
    // previous one still tells whether and how it bends.
    KELEdge* pyl = edge->GetPYLEdge();
    const bool straight = pyl ? edge->IsCanonicalLine() : edge->WasCanonicalLine();
    if (!pyl) pyl = edge->GetOldPYLEdge();
    if (!pyl || straight) {
      // With the fan point at one of its ends, a straight edge spans no triangle.
      if (v0 != a && v0 != b) sum += Triangle(p0, pa, pb, normal, sign, epsilon);
      continue;
    }
    // A curved edge: two triangles through its middle point.
    KELGeometry* curve = pyl->GetCurve();
    if (!curve || !curve->IsATypeOf(KELPYLTypeCode::Curve)) return KELPYLNULL(), 0.0;
    // The middle is taken by parameter, and the bend is only approximated: a half circle of radius
    // 1 starting at the fan point adds 1.0 instead of about 1.57.
    const KELMathPoint middle =
        static_cast<KELCurve*>(curve)->EvalPoint(0.5 * (pyl->GetStartParam() + pyl->GetEndParam()));
    if (v0 != a) sum += Triangle(p0, pa, middle, normal, sign, epsilon);
    if (v0 != b) sum += Triangle(p0, middle, pb, normal, sign, epsilon);
  }
  return sum;
}

// Compares position by position over the edges of iOther only, so iOther may be shorter: A, B
// matches a loop A, B, C, while B, C does not. An empty iOther matches.
unsigned char KEL3DSkLoop::HasSameEdges(KEL3DSkLoop* iOther, unsigned char iCompareSigns) const {
  if (!iOther) return KELPYLNULL(), 0;
  const int count = iOther->GetNbEdges();
  if (count > GetNbEdges()) return 0;
  for (int i = 1; i <= count; ++i) {
    if (_Edges[i] != iOther->_Edges[i]) return 0;
    if (iCompareSigns && _Signs[i] != iOther->_Signs[i]) return 0;
  }
  return 1;
}

// Answers whether faces already fill the loop, either one face alone or several that share out its
// edges. Faces are sought only from the edges' bound cells and only for two edges or more, so a
// loop of one closed edge is never reported as covered.
unsigned char KEL3DSkLoop::IsCoveredByFaces(KEL3DSkEdge* iStartEdge) const {
  if (!IsClosed() || ClosesEarly()) return 0;
  const int count = GetNbEdges();
  KELListPtrKEL3DSkCell candidates;
  if (count > 1)
    for (int k = 1; k <= count; ++k) {
      if (!_Edges[k]) continue;
      KELListPtrKEL3DSkCell bound;
      _Edges[k]->GetBoundCells(bound);
      for (int j = 1; j <= bound.Size(); ++j)
        if (bound[j] && !candidates.Locate(bound[j], 1)) candidates.Append(bound[j]);
    }
  KELListPtrKEL3DSkEdge remaining(_Edges), collected;
  KEL3DSkPlane* plane = nullptr;
  bool planeAsked = false;
  const double epsilon = GetEpsgForLengthTest();
  for (int f = 1; f <= candidates.Size(); ++f) {
    if (!candidates[f]->IsATypeOf(KEL3DSkFaceType)) continue;
    auto* face = static_cast<KEL3DSkFace*>(candidates[f]);
    // m counts the loop's edges that bound this face, and q those among them that it uses with the
    // loop's sign or with an unknown side.
    int m = 0, q = 0;
    bool startMissing = false;
    for (int k = 1; k <= count; ++k) {
      KEL3DSkSign sign = KEL3DSkUnknownSide;
      if (_Edges[k] && _Edges[k]->IsBoundaryOf(face, &sign, nullptr, 0)) {
        ++m;
        if (sign == _Signs[k] || sign == KEL3DSkUnknownSide) ++q;
      } else if (_Edges[k] == iStartEdge) {
        startMissing = true;
      }
    }
    // A face bounded by every edge of the loop, with at least one side agreeing, is accepted
    // without comparing areas.
    if (m == count && q > 0) return 1;
    if (m < 1) continue;
    // The plane is looked for once, and only when a face needs it. The flag is necessary because
    // null is a possible answer too.
    if (!planeAsked) {
      plane = GetCommonPlane();
      planeAsked = true;
    }
    KEL3DSkPlane* facePlane = face->Get3DSkPlane();
    short orientation = 1;
    if (!plane || !facePlane || !facePlane->IsEquivalent(plane, &orientation)) continue;
    const double a = ComputeSignedArea();
    double s = face->ComputeSignedSurfaceArea();
    // Brings the face's area into the sense of the loop's plane before the two are compared.
    if (orientation == -1) s = -s;
    bool agree = false;
    // The face lies on the loop's side when the signs of the areas relate as the signs of the
    // edges do. With no common sign (q is 0), a loop area of 2 and a face area of -3 agree; with
    // mixed signs the face is passed over.
    if (q == m)
      agree = (a > epsilon && s > epsilon) || (a < -epsilon && s < -epsilon);
    else if (q == 0)
      agree = (a > epsilon && s < -epsilon) || (a < -epsilon && s > epsilon);
    if (!agree) continue;
    // A face that lacks just one edge still covers the loop if that edge is the start edge.
    if (m == count || (startMissing && m == count - 1)) return 1;
    // Each edge moves from remaining to collected once, so an edge shared by two faces is not
    // counted twice. In a loop of four, one face with edges 1 and 2 and another with 2, 3 and 4
    // together reach the count.
    for (int k = 1; k <= count; ++k) {
      if (!_Edges[k] || !_Edges[k]->IsBoundaryOf(face, nullptr, nullptr, 0)) continue;
      const int pos = remaining.Locate(_Edges[k], 1);
      if (pos) {
        remaining.RemovePosition(pos);
        collected.Append(_Edges[k]);
      }
    }
    if (collected.Size() == count) return 1;
  }
  return 0;
}

// ---- steps of loop finding ----

void KEL3DSkLoop::WorkingList(KELListPtrKEL3DSkEdge& iCandidates, unsigned char iMulti, KELListPtrKEL3DSkEdge& oWork) {
  if (iMulti)
    oWork = iCandidates;
  else if (iCandidates.Size() > 0)
    oWork.Append(iCandidates[1]);
}

// FindNextEdge leaves a null where it took an edge. Dropping the nulls before copying back keeps
// the caller's list usable, since a list with a null is refused by the next search.
void KEL3DSkLoop::TakeBack(KELListPtrKEL3DSkEdge& ioCandidates, KELListPtrKEL3DSkEdge& iWork) {
  iWork.RemoveNulls();
  ioCandidates = iWork;
}

// Looks for a candidate that continues the walk after edge iPos, which may lie inside the chain
// when Branch asks. The edge found must share a support with edges 1 to iPos, and its entry in
// ioWork becomes null.
unsigned char KEL3DSkLoop::FindNextEdge(int iPos, KELListPtrKEL3DSkEdge& ioWork, KEL3DSkEdge*& oEdge, int& oSign,
                                        KEL3DSkSurface*& oSurface, KEL3DSkVertex* iVertex, unsigned char iMulti) {
  oEdge = nullptr;
  oSign = 0;
  oSurface = nullptr;
  if (ioWork.Size() == 0 || ioWork.Locate(nullptr, 1)) return KELPYLNULL(), 0;
  const int count = GetNbEdges();
  KEL3DSkSurface* chosenSurface = nullptr;
  int chosenPos = 0;
  for (int p = 1; p <= ioWork.Size(); ++p) {
    KEL3DSkEdge* candidate = ioWork[p];
    int sign = 0;
    KEL3DSkEdge* edge = GetEdge(iPos, &sign);
    if (!edge) {
      KELPYLNULL();
      continue;
    }
    const int relative = GetRelativeSign(iPos);
    if (!relative) continue;
    // The vertex where the walk leaves edge iPos. d then says whether the candidate would be
    // entered by its positive end (1) or its negative end (-1); a closed candidate gives 1.
    KEL3DSkVertex* left = EndOf(edge, -relative);
    int d = 0;
    if (left && EndOf(candidate, KEL3DSkPositiveSide) == left)
      d = 1;
    else if (left && EndOf(candidate, KEL3DSkNegativeSide) == left)
      d = -1;
    if (!d) continue;
    if (iVertex && iVertex != left) continue;
    if (candidate == edge) continue;
    // At the end of the chain a closed loop goes no further and the first edge is not taken again;
    // inside the chain the edge that already follows is no branch.
    if (iPos == count && IsClosed()) continue;
    if (iPos < count && candidate == _Edges[iPos + 1]) continue;
    if (iPos == count && candidate == _Edges[1]) continue;
    KEL3DSkSurface* surface = nullptr;
    if (!FindPlaneSupport(iPos, candidate, surface) && !FindCylinderSupport(iPos, candidate, surface)) continue;
    // relative * sign equals the first edge's sign, so the candidate's relative sign becomes d.
    // With a first sign of -1 and d of -1 the stored sign is 1, which GetRelativeSign reads as -1.
    const int candidateSign = d * relative * sign;
    if (!oEdge) {
      oEdge = candidate;
      oSign = candidateSign;
      oSurface = chosenSurface = surface;
      chosenPos = p;
      continue;
    }
    if (!iMulti) continue;
    if (!chosenSurface && !surface) {
      // Two ways on without a surface to tell them apart: neither.
      oEdge = nullptr;
      oSign = 0;
      oSurface = nullptr;
      chosenPos = 0;
      continue;
    }
    // The first surface known sets the rule: a candidate on a different one is not compared.
    if (!oSurface)
      oSurface = surface;
    else if (surface && surface != oSurface)
      continue;
    // Only a plane can order the ways on; on a cylinder the first stays.
    if (!oSurface->IsATypeOf(KEL3DSkPlaneType)) continue;
    KEL3DSkEdge* best = KEL3DSkUtilities::GetBestEdge(edge, static_cast<KEL3DSkSign>(relative * sign), left,
                                                      static_cast<KEL3DSkPlane*>(oSurface), candidate, oEdge);
    if (best == candidate) {
      oEdge = candidate;
      oSign = candidateSign;
      chosenSurface = surface;
      chosenPos = p;
    }
  }
  if (!oEdge) return 0;
  // The entry is blanked rather than removed; TakeBack does the removal.
  ioWork[chosenPos] = nullptr;
  return 1;
}

// Tests the chain up to iPos together with the candidate, so a branch is not held to the edges
// beyond iPos. Planes already common to the edges come first, and only without one is the
// container asked.
unsigned char KEL3DSkLoop::FindPlaneSupport(int iPos, KEL3DSkEdge* iCandidate, KEL3DSkSurface*& oPlane) {
  oPlane = nullptr;
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!iCandidate || !container) return KELPYLNULL(), 0;
  KELListPtrKEL3DSkEdge edges;
  for (int i = 1; i <= iPos; ++i) {
    KEL3DSkEdge* edge = GetEdge(i);
    if (!edge) return KELPYLNULL(), 0;
    edges.Append(edge);
  }
  edges.Append(iCandidate);
  if (KEL3DSkContext* context = container->GetContext()) {
    // A transversal edge and an extruded edge are not on one plane.
    for (int i = 1; i <= edges.Size(); ++i) {
      if (!context->IsTransversal(edges[i])) continue;
      for (int j = 1; j <= edges.Size(); ++j)
        if (j != i && edges[j]->GetExtrudeEdge() && edges[j]->GetAddedCurve()) return 0;
    }
  }
  KELListPtrKEL3DSkCell cells;
  for (int i = 1; i <= edges.Size(); ++i) cells.Append(edges[i]);
  KELListPtrKEL3DSkPlane planes;
  GetCommonPlanes(cells, planes);
  if (planes.Size() > 0) {
    oPlane = planes[1];
    return 1;
  }
  KEL3DSkPlane* plane = nullptr;
  // The leading :: is needed, because inside the class the plain name finds the member without
  // parameters.
  const unsigned char found = ::GetCommonPlane(container, edges, plane);
  oPlane = plane;
  return found;
}

// Adds at most one edge at the end of the chain and keeps its support for GetCommonPlane to fall
// back on. With iMulti the edge used also leaves ioCandidates; otherwise the caller's list stays
// as it was.
unsigned char KEL3DSkLoop::Extend(KELListPtrKEL3DSkEdge& ioCandidates, KEL3DSkVertex* iVertex, unsigned char iMulti) {
  if (IsClosed()) return 0;
  KELListPtrKEL3DSkEdge work;
  WorkingList(ioCandidates, iMulti, work);
  KEL3DSkEdge* edge = nullptr;
  KEL3DSkSurface* surface = nullptr;
  int sign = 0;
  const unsigned char found = FindNextEdge(GetNbEdges(), work, edge, sign, surface, iVertex, iMulti);
  if (found) {
    AddEdge(edge, sign, 1);
    _Surface = surface;
  }
  if (iMulti) TakeBack(ioCandidates, work);
  return found;
}

// Leaves this loop unchanged and returns a new one, which the caller owns, made of edges 1 to k
// and the edge found. For four edges branching after the second, it holds three edges and oPos is
// 3. Without a branch the result is null and oPos is not written.
KEL3DSkLoop* KEL3DSkLoop::Branch(KELListPtrKEL3DSkEdge& ioCandidates, KEL3DSkVertex* iVertex, unsigned char iMulti,
                                 int& oPos) {
  const int count = GetNbEdges();
  if (count < 2) return nullptr;
  KELListPtrKEL3DSkEdge work;
  WorkingList(ioCandidates, iMulti, work);
  KEL3DSkLoop* branch = nullptr;
  const int flip = iMulti ? 1 : -1;
  // The last edge is left to Extend. The search must stop at the first hit, because work then
  // holds a null that FindNextEdge refuses.
  for (int k = 1; k < count && !branch; ++k) {
    KEL3DSkEdge* edge = nullptr;
    KEL3DSkSurface* surface = nullptr;
    int sign = 0;
    if (!FindNextEdge(k, work, edge, sign, surface, iVertex, iMulti)) continue;
    KEL3DSkBody* body = edge->GetCurrentBody();
    branch = new KEL3DSkLoop(body ? static_cast<KEL3DSkObject*>(body) : this, nullptr);
    // Without iMulti all signs turn together, so the branch visits the same vertices but its area
    // has the opposite sign.
    for (int j = 1; j <= k; ++j) branch->AddEdge(_Edges[j], flip * _Signs[j], 1);
    branch->AddEdge(edge, flip * sign, 1);
    branch->_Surface = surface;
    oPos = k + 1;
  }
  if (iMulti) TakeBack(ioCandidates, work);
  return branch;
}

// ---- the face's signed area, through its loops ----

double KEL3DSkFace::ComputeSignedSurfaceArea() {
  KEL3DSkBody* body = GetCurrentBody();
  if (!body) return KELPYLNULL(), 0.0;
  ManageInternalLoops();
  KELListPtrKEL3DSkLoop grouped;
  KELRawCollint groupDomains, vertexDomains;
  double sum = 0.0;
  bool failed = false;
  for (int i = 1; i <= GetNbBoundaryCells() && !failed; ++i) {
    KEL3DSkSign sign = KEL3DSkUnknownSide;
    int domain = 0;
    KEL3DSkCell* cell = GetBoundaryCell(i, &sign, &domain);
    if (!cell) continue;
    int slot = 0;
    for (int g = 1; g <= groupDomains.Size() && !slot; ++g)
      if (groupDomains[g] == domain) slot = g;
    if (cell->IsATypeOf(KEL3DSkVertexType)) {
      if (slot) {
        failed = true;
        continue;
      }
      bool counted = false;
      for (int v = 1; v <= vertexDomains.Size(); ++v) counted = counted || vertexDomains[v] == domain;
      if (!counted) vertexDomains.Append(domain);
      continue;
    }
    if (!cell->IsATypeOf(KEL3DSkEdgeType)) continue;
    if (!slot) {
      grouped.Append(new KEL3DSkLoop(this, nullptr));
      groupDomains.Append(domain);
      slot = grouped.Size();
    }
    grouped[slot]->AddEdge(static_cast<KEL3DSkEdge*>(cell), sign, 0);
  }
  // Domains of vertices alone have no loop to count.
  int vertexOnly = 0;
  for (int v = 1; v <= vertexDomains.Size(); ++v) {
    bool withEdges = false;
    for (int g = 1; g <= groupDomains.Size(); ++g) withEdges = withEdges || groupDomains[g] == vertexDomains[v];
    if (!withEdges) ++vertexOnly;
  }
  // Every loop that is not made of vertices alone must have its group: with three loops, one of
  // them a lone vertex, two groups are expected.
  if (!failed && grouped.Size() != GetNbLoops() - vertexOnly) failed = true;
  for (int g = 1; g <= grouped.Size() && !failed; ++g) {
    KEL3DSkLoop* loop = grouped[g];
    int s1 = 0;
    KEL3DSkEdge* first = loop->GetEdge(1, &s1);
    // A loop of one edge, or one whose first side is unknown, adds nothing and is not a failure.
    if (loop->GetNbEdges() < 2 || !IsSign(s1)) continue;
    KELListPtrKEL3DSkEdge others;
    for (int k = 2; k <= loop->GetNbEdges(); ++k) others.Append(loop->GetEdge(k));
    KELListPtrKEL3DSkLoop found;
    body->FindLoops(first, found, &others, 0);
    int foundSign = 0;
    // The search result counts only if it is unique, uses every edge of the group and starts with
    // the same one.
    if (found.Size() != 1 || found[1]->GetNbEdges() != loop->GetNbEdges() || found[1]->GetEdge(1, &foundSign) != first) {
      // A loop through one vertex twice is no loop the search gives back
      // (it closes early there); its edges still close, in the face's signs.
      const double walk = loop->ComputeSignedAreaOfClosedWalk();
      if (walk == 0.0) failed = true;
      sum += walk;
    } else {
      // The search may return the loop in the other sense; turning it to the face's sign for the
      // first edge makes the areas of all loops comparable.
      if (foundSign == -s1) found[1]->InvertOrientation();
      sum += found[1]->ComputeSignedArea();
    }
    for (int f = 1; f <= found.Size(); ++f) delete found[f];
  }
  // Reached after a failure as well, which is why the loops above set a flag instead of returning.
  for (int g = 1; g <= grouped.Size(); ++g) delete grouped[g];
  if (failed) return KELPYLNULL(), 0.0;
  return sum;
}
