// Neighbourhoods, tangency and contact of model cells: most questions are one
// run of the cell navigator; tangency goes to the modeller's sharpness
// evaluations at half a degree.
#include <cmath>
#include <numbers>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"
#include "KELPYLHashTable.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSharpness.h"
#include "KELSurface.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {

namespace TC = KELPYLTypeCode;

// Estimated size of the pointer sets of the boundary questions.
constexpr int KELBoundarySetSize = 150;

// Deletes the navigator on every way out.
struct NavigatorHolder {
  // Creation may give no navigator, so users must test the pointer before the first call.
  explicit NavigatorHolder(KELZEBGeoContainer* iContainer) : Navigator(KELZEBGeoCellNavigator::Create(iContainer)) {
    if (!Navigator) KELPYLNULL();
  }
  ~NavigatorHolder() { delete Navigator; }
  NavigatorHolder(const NavigatorHolder&) = delete;
  NavigatorHolder& operator=(const NavigatorHolder&) = delete;
  KELZEBGeoCellNavigator* Navigator;
};

void Configure(KELZEBGeoCellNavigator* ioNavigator, int iDimension, bool iNatural, bool iLower) {
  // A negative dimension leaves the navigator's own setting in place, and iNatural can switch its
  // mode on but not off.
  if (iDimension >= 0) ioNavigator->SetDimension(iDimension);
  if (iNatural) ioNavigator->SetNaturalNeighbourMode();
  ioNavigator->SetAcceptLowerDimensions(iLower);
}

// One navigator run from one cell; oResult is emptied first.
void Navigate(KELZEBGeometry* iCell, int iDimension, bool iNatural, bool iLower, int iDepth,
              KELListPtrKELZEBGeometry& oResult) {
  // Emptying comes first, so a null cell or a failed creation gives an empty result, and callers
  // can reuse one list across calls.
  oResult.RemoveAll(KELCollec::KeepAllocation);
  if (!iCell) return;
  NavigatorHolder holder(iCell->GetZEBGeoContainer());
  if (!holder.Navigator) return;
  KELListPtrKELZEBGeometry start;
  start.Append(iCell);
  holder.Navigator->SetCells(start);
  Configure(holder.Navigator, iDimension, iNatural, iLower);
  holder.Navigator->SetDepth(iDepth, iDepth >= 2);
  holder.Navigator->Run();
  holder.Navigator->GetResult(oResult);
}

// The value -1 covers both a null geometry and one without a modeller cell, which lets callers
// branch on the result without null tests.
int DimensionOf(const KELZEBGeometry* iCell) {
  const KELCell* cell = iCell ? iCell->GetPYLCell() : nullptr;
  return cell ? cell->GetDimension() : -1;
}

// The basis of a face's surface, else the surface; null for no face or no
// surface.
const KELSurface* BasisOf(const KELFace* iFace) {
  const auto* surface = iFace ? static_cast<const KELSurface*>(iFace->GetSurface()) : nullptr;
  // Going down to the basis lets AreFacesTangent recognise two faces on one surface by comparing
  // pointers, even when their own surface objects differ.
  const KELSurface* basis = surface ? surface->GetBasicSurface() : nullptr;
  return basis ? basis : surface;
}

bool IsStraight(double iAngle) {
  // The sign of the angle does not matter. With the tolerance at half a degree, 179.8 and -179.8
  // degrees are straight, while 179 and 0 are not.
  return std::fabs(std::fabs(iAngle) - std::numbers::pi) < KELZEBGeoIntUtilities::SharpnessTolerance;
}

}  // namespace

bool KELZEBGeoIntUtilities::AdjacentCells(KELZEBGeometry* iA, KELZEBGeometry* iB) {
  if (!iA || !iB) return false;
  KELListPtrKELZEBGeometry result;
  Navigate(iA, -1, true, false, 1, result);
  return result.Locate(iB, 1) != 0;
}

void KELZEBGeoIntUtilities::GetNeighbours(KELZEBGeometry* iCell, int iDimension, KELListPtrKELZEBGeometry& oNeighbours,
                                          bool iNatural, bool iLower, int iDepth) {
  Navigate(iCell, iDimension, iNatural, iLower, iDepth, oNeighbours);
}

void KELZEBGeoIntUtilities::GetNeighbours(KELListPtrKELZEBGeometry& iCells, int iDimension,
                                          KELListPtrKELZEBGeometry& oNeighbours, bool iNatural, bool iLower,
                                          int iDepth) {
  // The output is emptied before iCells is read, so the two must be different lists.
  oNeighbours.RemoveAll(KELCollec::KeepAllocation);
  // The first entry must not be null because its container supplies the navigator; null entries
  // further on are skipped.
  if (iCells.Size() == 0 || !iCells[1]) {
    KELPYLNULL();
    return;
  }
  NavigatorHolder holder(iCells[1]->GetZEBGeoContainer());
  if (!holder.Navigator) return;
  Configure(holder.Navigator, iDimension, iNatural, iLower);
  // One navigator serves every body: a pass per body, in order of appearance.
  KELListPtrKELZEBGeometry remaining;
  for (int i = 1; i <= iCells.Size(); ++i)
    if (iCells[i]) remaining.Append(iCells[i]);
  while (remaining.Size() > 0) {
    // The group always takes the first remaining cell, so rest gets shorter and the loop ends. For
    // a1, b1, a2 from bodies A and B, the passes are {a1, a2} and {b1}. Results are appended pass
    // after pass, with no check for duplicates between them.
    KELZEBBody* body = remaining[1]->GetBody();
    KELListPtrKELZEBGeometry group, rest, result;
    for (int i = 1; i <= remaining.Size(); ++i) {
      if (remaining[i]->GetBody() == body) group.Append(remaining[i]);
      else rest.Append(remaining[i]);
    }
    holder.Navigator->SetCells(group);
    holder.Navigator->SetDepth(iDepth, iDepth >= 2);
    holder.Navigator->Run();
    holder.Navigator->GetResult(result);
    oNeighbours.Append(result);
    remaining = rest;
  }
}

void KELZEBGeoIntUtilities::GetBoundaryEdgesAndVertices(const KELListPtrKELZEBGeometry& iCells,
                                                        KELListPtrKELZEBGeometry& oCells) {
  oCells.RemoveAll(KELCollec::KeepAllocation);
  // Sets are used because neighbouring faces share edges, and a common edge would otherwise be
  // listed twice.
  KELPYLHashTable edges(KELBoundarySetSize), vertices(KELBoundarySetSize);
  KELListPtrKELZEBGeometry found;
  for (int i = 1; i <= iCells.Size(); ++i) {
    KELZEBGeometry* cell = iCells[i];
    switch (DimensionOf(cell)) {
      case 0:
        vertices.Insert(cell);
        break;
      case 1:
        edges.Insert(cell);
        break;
      case 2:
        Navigate(cell, 1, false, false, 1, found);
        for (int j = 1; j <= found.Size(); ++j) edges.Insert(found[j]);
        break;
      default:
        break;
    }
  }
  for (int i = 1; i <= edges.Size(); ++i) {
    auto* edge = static_cast<KELZEBGeometry*>(edges.Get(i));
    oCells.Append(edge);
    Navigate(edge, 0, false, false, 1, found);
    // A vertex at the end of a gathered edge is implied by that edge and drops out, so the edges
    // must be complete before this step. A face with four edges, one of its corners and a separate
    // vertex give the four edges and the separate vertex.
    for (int j = 1; j <= found.Size(); ++j) vertices.Remove(found[j]);
  }
  for (int i = 1; i <= vertices.Size(); ++i) oCells.Append(static_cast<KELZEBGeometry*>(vertices.Get(i)));
}

// Keeps, in input order, the cells that bound no edge or face of the list. A face, one of its
// edges and an unrelated edge leave the face and the unrelated edge. Volumes are not expanded, so
// a volume and its face both stay. The output is emptied first and must not be the input list.
void KELZEBGeoIntUtilities::RemoveBoundaryCells(const KELListPtrKELZEBGeometry& iCells,
                                                KELListPtrKELZEBGeometry& oCells) {
  oCells.RemoveAll(KELCollec::KeepAllocation);
  KELListPtrKELZEBGeometry edges, faces, boundary;
  for (int i = 1; i <= iCells.Size(); ++i) {
    const int dimension = DimensionOf(iCells[i]);
    if (dimension == 1) edges.Append(iCells[i]);
    else if (dimension == 2) faces.Append(iCells[i]);
  }
  KELPYLHashTable onBoundary(iCells.Size() + iCells.Size() / 2);
  if (edges.Size() > 0) {
    GetNeighbours(edges, 0, boundary, false, false, 1);
    for (int i = 1; i <= boundary.Size(); ++i) onBoundary.Insert(boundary[i]);
  }
  if (faces.Size() > 0) {
    // Lower dimensions are accepted here so that the corners of a face can count as boundary even
    // when none of its edges is in the list.
    GetNeighbours(faces, 1, boundary, false, true, 1);
    for (int i = 1; i <= boundary.Size(); ++i) onBoundary.Insert(boundary[i]);
  }
  for (int i = 1; i <= iCells.Size(); ++i)
    if (!onBoundary.Locate(iCells[i])) oCells.Append(iCells[i]);
}

void KELZEBGeoIntUtilities::GetContactCells(KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBGeometry& oTouching,
                                            KELListPtrKELZEBGeometry& oOutside, KELRawCollint& oIndexes) {
  if (iCells.Size() == 0) return;
  oTouching.RemoveAll(KELCollec::KeepAllocation);
  oOutside.RemoveAll(KELCollec::KeepAllocation);
  oIndexes.RemoveAll();
  if (!iCells[1]) {
    KELPYLNULL();
    return;
  }
  NavigatorHolder holder(iCells[1]->GetZEBGeoContainer());
  if (!holder.Navigator) return;
  // The place the current cell will take in oTouching if it touches anything, so that oIndexes
  // links an outside cell back to it. If A meets x and y, B meets nothing and C meets z, the
  // outputs are {A, C}, {x, y, z} and {1, 1, 2}. An outside cell met from two cells is listed once
  // for each.
  int position = 1;
  for (int i = 1; i <= iCells.Size(); ++i) {
    KELZEBGeometry* cell = iCells[i];
    if (!cell) {
      KELPYLNULL();
      continue;
    }
    KELListPtrKELZEBGeometry start, result;
    start.Append(cell);
    holder.Navigator->SetCells(start);
    holder.Navigator->Run();
    holder.Navigator->GetResult(result);
    bool touches = false;
    for (int j = 1; j <= result.Size(); ++j) {
      if (!result[j]) {
        KELPYLNULL();
        continue;
      }
      if (iCells.Locate(result[j], 1)) continue;
      oOutside.Append(result[j]);
      oIndexes.Append(position);
      touches = true;
    }
    if (touches) {
      oTouching.Append(cell);
      ++position;
    }
  }
}

void KELZEBGeoIntUtilities::GetCommonPlaneFaces(KELZEBGeometry* iA, KELZEBGeometry* iB,
                                                KELListPtrKELZEBGeometry& oFaces) {
  oFaces.RemoveAll(KELCollec::KeepAllocation);
  if (!iA || !iB) return;
  KELListPtrKELZEBGeometry first, second;
  Navigate(iA, 2, true, false, 1, first);
  // When one cell is given twice, second stays empty and the test below lets through every planar
  // face around that cell.
  if (iA != iB) Navigate(iB, 2, true, false, 1, second);
  KELMathPlane plane;
  for (int i = 1; i <= first.Size(); ++i) {
    KELZEBGeometry* face = first[i];
    if (!face || !GetMathPlane(face->GetPYLGeometry(), plane, nullptr, nullptr)) continue;
    if (iA == iB || second.Locate(face, 1)) oFaces.Append(face);
  }
}

// Null arguments are passed down as null: a missing face is then answered with false, and a
// missing edge leaves the surface and plane comparisons to decide.
bool KELZEBGeoIntUtilities::AreFacesTangent(KELTopData& iTopData, KELZEBGeometry* iFace1, KELZEBGeometry* iEdge,
                                            KELZEBGeometry* iFace2, bool iPlanarOnly) {
  return AreFacesTangent(iTopData, iFace1 ? iFace1->GetPYLFace() : nullptr, iEdge ? iEdge->GetPYLEdge() : nullptr,
                         iFace2 ? iFace2->GetPYLFace() : nullptr, iFace1 ? iFace1->GetZEBGeoContainer() : nullptr,
                         iPlanarOnly);
}

bool KELZEBGeoIntUtilities::AreFacesTangent(KELTopData&, KELFace* iFace1, KELEdge* iEdge, KELFace* iFace2,
                                            KELZEBGeoContainer* iContainer, bool iPlanarOnly) {
  const KELSurface* s1 = BasisOf(iFace1);
  const KELSurface* s2 = BasisOf(iFace2);
  if (!s1 || !s2) {
    KELPYLNULL();
    return false;
  }
  // A shared basis surface settles the answer ahead of iPlanarOnly: two faces on one cylinder are
  // tangent even when planes alone are asked for.
  if (s1 == s2) return true;
  bool planar = false, tangent = false;
  KELMathPlane p1, p2;
  if (GetMathPlane(iFace1, p1, nullptr, nullptr) && GetMathPlane(iFace2, p2, nullptr, nullptr)) {
    planar = true;
    if (iContainer) {
      KELMathVector n1, n2;
      p1.GetNormal(n1);
      p2.GetNormal(n2);
      // Colinear normals alone would accept two parallel planes lying apart, so the origin of one
      // is also measured against the other.
      tangent = AreColinear(n1, n2, iContainer) && p2.DistanceTo(p1.GetOrigin()) <= iContainer->GetDistanceTolerance();
    } else {
      KELPYLNULL();
    }
  }
  // When the edge bounds both faces, its smoothness replaces the plane answer. With iPlanarOnly
  // set and one face curved, this step is skipped and the answer stays false.
  if (iEdge && iFace1->GetEdgeSide(iEdge) != 0 && iFace2->GetEdgeSide(iEdge) != 0 && (!iPlanarOnly || planar)) {
    // Only the answer is wanted: the samples stop at the first one over the tolerance.
    tangent = KELSharpness::IsEdgeSmooth(iEdge, iFace1, iFace2, SharpnessTolerance);
  }
  return tangent;
}

void KELZEBGeoIntUtilities::GetTangentFaces(KELTopData& iTopData, KELZEBGeometry* iFace,
                                            KELListPtrKELZEBGeometry& ioTangent, KELListPtrKELZEBGeometry& ioNotTangent,
                                            KELListPtrKELZEBGeometry& ioVisitedEdges, bool iPlanarOnly) {
  GetTangentFaces(iTopData, iFace, ioTangent, ioNotTangent, ioVisitedEdges, iPlanarOnly,
                  [](KELZEBGeometry* iCell, int iDimension, KELListPtrKELZEBGeometry& oCells) {
                    Navigate(iCell, iDimension, false, false, 1, oCells);
                  });
}

// Flood fill over tangent faces. The lists are shared by the whole recursion and serve as its
// memory, so faces and edges left in them from an earlier search are passed over. If F1 and F2 are
// tangent and F2 and F3 are not, a start at F1 with empty lists ends with {F1, F2} and {F3}.
void KELZEBGeoIntUtilities::GetTangentFaces(KELTopData& iTopData, KELZEBGeometry* iFace,
                                            KELListPtrKELZEBGeometry& ioTangent, KELListPtrKELZEBGeometry& ioNotTangent,
                                            KELListPtrKELZEBGeometry& ioVisitedEdges, bool iPlanarOnly,
                                            const NeighbourQuery& iNeighbours) {
  if (!iFace) {
    KELPYLNULL();
    return;
  }
  ioTangent.Append(iFace);
  KELListPtrKELZEBGeometry edges, faces;
  iNeighbours(iFace, 1, edges);
  for (int i = 1; i <= edges.Size(); ++i) {
    KELZEBGeometry* edge = edges[i];
    // An edge is examined once over the whole recursion, from whichever face gets to it first;
    // this also keeps the recursion finite.
    if (ioVisitedEdges.Locate(edge, 1)) continue;
    ioVisitedEdges.Append(edge);
    iNeighbours(edge, 2, faces);
    for (int j = 1; j <= faces.Size(); ++j) {
      KELZEBGeometry* face = faces[j];
      // A face already judged keeps its verdict, so one put in ioNotTangent is not entered later
      // across another edge.
      if (!face || face == iFace || ioTangent.Locate(face, 1) || ioNotTangent.Locate(face, 1)) continue;
      if (AreFacesTangent(iTopData, iFace->GetPYLFace(), edge->GetPYLEdge(), face->GetPYLFace(),
                          iFace->GetZEBGeoContainer(), iPlanarOnly))
        GetTangentFaces(iTopData, face, ioTangent, ioNotTangent, ioVisitedEdges, iPlanarOnly, iNeighbours);
      else
        ioNotTangent.Append(face);
    }
  }
}

// Looks one step away from iEdge, at the edges around its vertices; the edges found are not
// followed further.
void KELZEBGeoIntUtilities::FindTangentEdge(KELZEBGeometry* iEdge, KELListPtrKELZEBGeometry& ioEdges) {
  if (!iEdge) {
    KELPYLNULL();
    return;
  }
  KELListPtrKELZEBGeometry vertices, around;
  Navigate(iEdge, 0, false, false, 1, vertices);
  for (int i = 1; i <= vertices.Size(); ++i) {
    KELZEBGeometry* vertex = vertices[i];
    Navigate(vertex, 1, false, false, 1, around);
    for (int j = 1; j <= around.Size(); ++j) {
      KELZEBGeometry* edge = around[j];
      if (!edge || edge == iEdge || !edge->GetPYLEdge()) continue;
      double angle = 0.0;
      const short sharpness = KELSharpness::EvalVertex(vertex->GetPYLVertex(), edge->GetPYLEdge(), iEdge->GetPYLEdge(),
                                                       &angle, SharpnessTolerance);
      // Either test is enough: the modeller's smooth verdict, or an angle within the tolerance of
      // pi.
      if (sharpness == KELSharpnessSmooth || IsStraight(angle)) ioEdges.Append(edge);
    }
  }
  // An edge that meets iEdge at both ends can be added twice. Repeats that the caller's list
  // already held go as well.
  ioEdges.RemoveDuplicates(nullptr);
}

void KELZEBGeoIntUtilities::EvalSharpness(KELZEBGeometry* iVertex, KELZEBGeometry* iEdge1, KELZEBGeometry* iEdge2,
                                          short& oSharpness, bool* oStraight) {
  KELVertex* vertex = iVertex ? iVertex->GetPYLVertex() : nullptr;
  KELEdge* edge1 = iEdge1 ? iEdge1->GetPYLEdge() : nullptr;
  KELEdge* edge2 = iEdge2 ? iEdge2->GetPYLEdge() : nullptr;
  // On missing input neither output is written, so callers must set them beforehand.
  if (!vertex || !edge1 || !edge2) {
    KELPYLNULL();
    return;
  }
  double angle = 0.0;
  oSharpness = KELSharpness::EvalVertex(vertex, edge1, edge2, &angle, SharpnessTolerance);
  if (oStraight) *oStraight = IsStraight(angle);
}

// Looks for a face with a hole that iFace fills. The first edge of the single loop of iFace leads
// to the faces it bounds in the body, and the inner loops of those are compared with the boundary
// of iFace. For a square patch in a square hole, all four edges of the hole bound the patch and
// the answer is true; a hole shared by two patches has an edge that does not bound iFace, so it
// does not match.
bool KELZEBGeoIntUtilities::IsFaceFullInsideFace(KELZEBGeometry* iFace, KELFace*& oContainer, int* oCount) {
  oContainer = nullptr;
  if (!iFace) {
    KELPYLNULL();
    return false;
  }
  KELFace* face = iFace->GetPYLFace();
  if (!face || face->GetNbLoops() != 1) return false;
  KELDomain* loop = face->GetLoop(1);
  KELCell* first = loop ? loop->GetCell(1) : nullptr;
  if (!first) {
    KELPYLNULL();
    return false;
  }
  KELBody* body = iFace->GetBody() ? iFace->GetBody()->GetPYLBody() : nullptr;
  if (!body) {
    KELPYLNULL();
    return false;
  }
  if (!first->IsATypeOf(TC::Edge)) return false;
  std::vector<KELCell*> bound;
  std::vector<short> orientations;
  body->GetBoundCells(first, bound, &orientations);
  // The count is written only when the edge bounds a single cell; otherwise the caller's value
  // stays.
  if (oCount && bound.size() == 1) *oCount = 1;
  for (KELCell* cell : bound) {
    if (!cell || !cell->IsATypeOf(TC::Face)) {
      KELPYLNULL();
      return false;
    }
    if (cell == face) continue;
    auto* other = static_cast<KELFace*>(cell);
    for (int i = 1; i <= other->GetNbLoops(); ++i) {
      short location = 0;
      KELDomain* candidate = other->GetLoop(i, &location);
      if (location != KELLoopInner || !candidate) continue;
      bool fills = true;
      for (int j = 1; j <= candidate->GetNbCells() && fills; ++j) {
        KELCell* member = candidate->GetCell(j);
        if (!member) {
          KELPYLNULL();
          return false;
        }
        fills = face->IsBoundedBy(member);
      }
      if (fills) {
        oContainer = other;
        return true;
      }
    }
  }
  return false;
}

bool KELZEBGeoIntUtilities::IsFoldable(KELFace* iFace1, KELFace* iFace2, double iTolerance) {
  KELListPtrKELCell common;
  if (iFace1 && iFace2) {
    std::vector<KELCell*> edges1, edges2;
    iFace1->GetBoundaryCells(1, edges1);
    iFace2->GetBoundaryCells(1, edges2);
    KELListPtrKELCell list1(edges1.data(), static_cast<int>(edges1.size()));
    KELListPtrKELCell list2(edges2.data(), static_cast<int>(edges2.size()));
    KELListPtrKELCell::Intersection(list1, list2, common);
  }
  std::vector<KELMathVector> directions;
  for (int i = 1; i <= common.Size(); ++i) {
    KELMathLine line;
    // A common edge that yields no line, an arc for instance, settles the answer before any
    // directions are compared.
    if (!GetMathLine(common[i], line)) return false;
    directions.push_back(line.GetDirection());
  }
  // Squared to match GetSquareNorm, which spares a square root: a tolerance of 0.01 gives a limit
  // of 0.0001. For directions of length 1, the norm being compared is the sine of the angle
  // between them.
  const double limit = iTolerance * iTolerance;
  for (size_t i = 0; i < directions.size(); ++i)
    for (size_t j = i + 1; j < directions.size(); ++j)
      if ((directions[i] ^ directions[j]).GetSquareNorm() < limit) return false;
  return true;
}
