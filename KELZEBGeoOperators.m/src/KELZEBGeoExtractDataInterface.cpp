// The sewing interface of the extract data: the seam a partial extraction
// left, the face or fitted plane that orients a paste, and the side of a
// pasted cut edge in the merged result.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KELCell.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELMathDirection.h"
#include "KELMathLine.h"
#include "KELMathSetOfPoints.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELSurParam.h"
#include "KELSurface.h"
#include "KELTopologicalBasic.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoBoundingBoxOperator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoExtractData.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBReference.h"

namespace {

// The normal line of a face at an edge: for a planar face the plane's
// normal through its origin (its outward side as the face is turned on its
// surface); else, given the edge, the surface normal at the edge's first
// vertex through that vertex. Null when there is neither.
KELMathLine* MakeZenith(KELCell* iFace, KELCell* iEdge) {
  if (!iFace || iFace->GetDimension() != 2) return nullptr;
  KELMathPlane plane;
  // Stays 1 unless the plane lookup changes it; -1 means the face is turned against its plane, so
  // the normal is reversed.
  short orientation = 1;
  if (KELZEBGeoIntUtilities::GetMathPlane(iFace, plane, nullptr, &orientation)) {
    KELMathVector normal = plane.GetNormal();
    if (orientation == -1) normal = -normal;
    // Allocated here, and the caller has to delete it.
    return new KELMathLine(plane.GetOrigin(), normal);
  }
  KELVertex* vertex = iEdge && iEdge->GetDimension() == 1 ? static_cast<KELEdge*>(iEdge)->GetStartVertex() : nullptr;
  KELSurParam params;
  KELGeometry* surface = TopologicalBasic::GetGeometryOn(vertex, static_cast<KELFace*>(iFace), params);
  KELMathPoint point;
  KELMathDirection normal;
  // The order of the tests matters: the surface must exist before it is evaluated, and both the
  // point and the normal must succeed before a line is made.
  if (!surface || !static_cast<KELSurface*>(surface)->Eval(params, &point) ||
      !static_cast<KELSurface*>(surface)->EvalNormal(params, normal))
    return nullptr;
  return new KELMathLine(point, normal);
}

// The plane through the point normal to the direction.
KELMathPlane PlaneNormalTo(const KELMathPoint& iPoint, const KELMathVector& iNormal) {
  KELMathVector n = iNormal;
  n.Normalize();
  // The axis least along the normal gives a first direction off it.
  const double ax = std::fabs(n.GetX()), ay = std::fabs(n.GetY()), az = std::fabs(n.GetZ());
  const KELMathVector axis = ax <= ay && ax <= az ? KELMathVector(1, 0, 0)
                             : ay <= az           ? KELMathVector(0, 1, 0)
                                                  : KELMathVector(0, 0, 1);
  // The order of the products keeps the plane's normal along the given one. For (0, 0, 1) the axis
  // is X, first is (0, -1, 0), second is (1, 0, 0), and first ^ second is (0, 0, 1) again.
  // GetSewKELSide relies on this sign.
  const KELMathVector first = axis ^ n;
  const KELMathVector second = n ^ first;
  return KELMathPlane(iPoint, first, second);
}

// A modeller object as the traces name it: type name, "_", tag.
std::string Named(const KELIPYLObject* iObject) {
  return std::string(iObject->GetTypeName()) + "_" + std::to_string(iObject->GetPersistentTag());
}

}  // namespace

// Each call allocates a new line that the caller must delete; null when there is no face or no
// normal.
KELMathLine* KELZEBGeoExtractData::GetSewZenith(KELFace* iFace, KELEdge* iEdge) {
  return iFace ? MakeZenith(iFace, iEdge) : nullptr;
}

// Adds the seam of one partial body to those already stored. iPairs alternates a seam edge and the
// cell of the face left behind at it. The stored pairs hold the edge as found in the partial copy
// and the face as found in the source body.
void KELZEBGeoExtractData::AddInterface(KELZEBBody* iSource, KELListPtrKELCell& iFacesLeft, KELZEBBody* iPartial,
                                        KELListPtrKELCell& iPairs, KELRawCollint& iSides) {
  _ReferencePlaneComputed = false;
  if (iFacesLeft.Size() == 0) return;
  if (!iSource || !iPartial) return KELPYLNULL(), void();
  // Pairs of bodies added earlier stay in front. With 6 entries already stored the new pairs start
  // at number 4.
  const int firstPair = _InterfacePairs.Size() / 2 + 1;
  // The reverse links serve the lookups by cell in this loop and are switched off again right
  // after it.
  iPartial->ReverseLinkActivation();
  for (int p = 1; p + 1 <= iPairs.Size(); p += 2) {
    KELCell* edge = iPairs[p];
    _InterfacePairs.Append(edge ? iPartial->FindGeometry(edge) : nullptr);
    // Place kept for the face, which the second loop fills in. An edge that is not found keeps its
    // null entry as well, so that pairs, lines and sides stay aligned.
    _InterfacePairs.Append(nullptr);
    _ZenithLines.push_back(MakeZenith(iPairs[p + 1], edge));
  }
  iPartial->ReverseLinkDeactivation();
  _InterfaceSides.Append(iSides);

  // A single face is looked up without building the reverse links.
  const bool links = iFacesLeft.Size() > 1;
  if (links) iSource->ReverseLinkActivation();
  KELTopData topData;
  for (int f = 1; f <= iFacesLeft.Size(); ++f) {
    KELCell* cell = iFacesLeft[f];
    KELZEBGeometry* face = cell ? iSource->FindGeometry(cell) : nullptr;
    // Appended before the comparison, which is why the loop below stops short of the last
    // position.
    _InterfaceFaces.Append(face);
    KELZEBGeometry* standing = face;
    // A face tangent to one listed already is that face for the seam.
    for (int j = 1; face && j < _InterfaceFaces.Size(); ++j) {
      auto* earlier = static_cast<KELZEBGeometry*>(_InterfaceFaces[j]);
      if (earlier && KELZEBGeoIntUtilities::AreFacesTangent(topData, earlier, nullptr, face, false)) {
        _InterfaceFaces.RemovePosition(_InterfaceFaces.Size());
        // The pairs of the dropped face are given the earlier one, so a seam that runs along
        // tangent faces counts as lying on one face.
        standing = earlier;
        break;
      }
    }
    // Turns the stored pair number back into a position in iPairs. With firstPair 4, pair 5 reads
    // its face cell from iPairs[4] and writes to entry 10.
    for (int k = firstPair; k <= _InterfacePairs.Size() / 2; ++k)
      if (iPairs[2 * (k - firstPair) + 2] == cell) _InterfacePairs[2 * k] = standing;
  }
  if (links) iSource->ReverseLinkDeactivation();
}

// Finds the plane of the cut from the end points of the seam edges, and prefers a listed face
// lying in that plane. On success it also sets the interface index; on failure it leaves the index
// alone, which lets GetInterface try another way.
HRESULT KELZEBGeoExtractData::GetSewReferencePlane(KELMathPlane& oPlane) {
  KELListPtrKELZEBGeometry edges;
  for (int p = 1; p <= _InterfacePairs.Size(); p += 2) edges.Append(_InterfacePairs[p]);
  KELListPtrKELCell cells;
  KELZEBGeoIntUtilities::GetPYLCellList(edges, cells);
  std::vector<KELCell*> vertices;
  for (int i = 1; i <= cells.Size(); ++i) {
    if (!cells[i]) continue;
    std::vector<KELCell*> ends;
    cells[i]->GetBoundaryCells(0, ends);
    // Neighbouring seam edges share their ends, so each vertex is taken once.
    for (KELCell* v : ends)
      if (std::find(vertices.begin(), vertices.end(), v) == vertices.end()) vertices.push_back(v);
  }
  _CutSpansAPlane = false;
  if (vertices.empty()) return E_FAIL;
  KELMathSetOfPoints points;
  for (KELCell* v : vertices) {
    KELMathPoint point;
    KELZEBGeoIntUtilities::GetMathPoint(static_cast<KELVertex*>(v), point);
    const double xyz[3] = {point.GetX(), point.GetY(), point.GetZ()};
    points.AddPoint(xyz);
  }
  KELMathPoint origin;
  KELMathVector directions[3];
  int dimension = 0;
  points.GetAffineSpace(_DistanceTolerance, origin, directions, dimension);
  // Points that coincide or lie on one line determine no plane.
  if (dimension < 2) return E_FAIL;
  // Set for dimensions 2 and 3 alike: the cut spreads over at least a plane even when its points
  // do not all lie in one, in which case the next line still fails.
  _CutSpansAPlane = true;
  if (dimension == 3) return E_FAIL;
  KELMathPlane fitted(origin, directions[0], directions[1]);
  // Each point is checked against the fitted plane, and one beyond the tolerance rejects it.
  for (int i = 0; i < points.GetNumberOfPoints(); ++i)
    if (fitted.DistanceTo(points.GetMathPoint(i)) > _DistanceTolerance) return E_FAIL;
  // One past the last face stands for a fitted plane without a face. With three faces, 4 means the
  // fitted plane, while 2 means that the second face lies in it and supplies the plane.
  _InterfaceIndex = _InterfaceFaces.Size() + 1;
  oPlane = fitted;
  for (int i = 1; i <= _InterfaceFaces.Size(); ++i) {
    auto* face = static_cast<KELZEBGeometry*>(_InterfaceFaces[i]);
    KELMathPlane facePlane;
    if (!face || !KELZEBGeoIntUtilities::GetMathPlane(face, facePlane, nullptr)) continue;
    auto* container = static_cast<KELZEBGeoContainer*>(face->GetContainer());
    if (KELZEBGeoIntUtilities::ComparePlanes(facePlane, fitted, container, nullptr, nullptr, nullptr) == 2) {
      _InterfaceIndex = i;
      oPlane = facePlane;
      break;
    }
  }
  return S_OK;
}

// Returns the face that orients the paste, choosing it on first need while the index is -1. The
// plane of the cut is tried first, then the face that best matches the view. Null means no seam, a
// fitted plane without a face, or a choice still waiting for the view plane.
KELZEBObject* KELZEBGeoExtractData::GetInterface() {
  if (_InterfaceIndex == -1) {
    KELMathPlane plane;
    bool chosen = true;
    if (SUCCEEDED(GetSewReferencePlane(plane))) {
      KELMathVector first, second;
      plane.GetDirections(first, second);
      // A reference point given from outside takes precedence over the plane's own origin, here
      // and in the choice by view.
      SetReferencePlane(_ReferencePointGiven ? _ReferencePoint : plane.GetOrigin(), &first, &second);
    } else if (_InterfaceFaces.Size() == 0) {
      _InterfaceIndex = 0;
    } else if (_ViewPlaneSet || _InterfaceFaces.Size() == 1) {
      double best = 0.0;
      for (int i = _InterfaceFaces.Size(); i >= 1; --i) {
        auto* face = static_cast<KELZEBGeometry*>(_InterfaceFaces[i]);
        KELMathPlane facePlane;
        if (!face || !KELZEBGeoIntUtilities::GetMathPlane(face, facePlane, nullptr)) continue;
        // The absolute value makes a face turned away from the view count as much as one turned
        // towards it.
        const double d = std::fabs(_ViewPlane.GetNormal() * facePlane.GetNormal());
        // The first planar face met is accepted whatever its value, and later ones must be
        // strictly better. The walk goes down, so values 0.3, 0.9, 0.9 for faces 1 to 3 select
        // face 3.
        if (_InterfaceIndex > 0 && d <= best) continue;
        best = d;
        KELMathVector first, second;
        facePlane.GetDirections(first, second);
        SetReferencePlane(_ReferencePointGiven ? _ReferencePoint : facePlane.GetOrigin(), &first, &second);
        _InterfaceIndex = i;
      }
    } else {
      // Several faces and no view plane: the choice waits for the view
      // plane, and the seam is kept for it (an index of 0 would empty it).
      chosen = false;
    }
    if (chosen) InitInterface();
  }
  // The upper bound matters: one past the last face is a valid index state but not a list
  // position.
  if (_InterfaceIndex >= 1 && _InterfaceIndex <= _InterfaceFaces.Size()) return _InterfaceFaces[_InterfaceIndex];
  return nullptr;
}

// Prepares the edges and vertices that go with the chosen index. If the seam yields no vertex, the
// extracted objects themselves supply the reference points, vertices and edges.
void KELZEBGeoExtractData::InitInterface() {
  if (_ReferencePlaneComputed) KELPYLNULL();
  // Still negative when none of the faces was planar; it is then treated as having no interface.
  if (_InterfaceIndex < 0) _InterfaceIndex = 0;
  if (_InterfaceIndex == 0) {
    _InterfacePairs.RemoveAll(KELCollec::KeepAllocation);
    _InterfaceSides.Size(0);
    _InterfaceEdges.RemoveAll(KELCollec::KeepAllocation);
    _SewImageEdges.RemoveAll(KELCollec::KeepAllocation);
    _ReferenceVertices.RemoveAll(KELCollec::KeepAllocation);
    _InterfaceFaces.RemoveAll(KELCollec::KeepAllocation);
  } else if (_InterfaceIndex <= _InterfaceFaces.Size()) {
    _InterfaceEdges.RemoveAll(KELCollec::KeepAllocation);
    _SewImageEdges.RemoveAll(KELCollec::KeepAllocation);
    _ReferenceVertices.RemoveAll(KELCollec::KeepAllocation);
    KELZEBObject* chosen = _InterfaceFaces[_InterfaceIndex];
    for (int p = 1; p + 1 <= _InterfacePairs.Size(); p += 2) {
      KELZEBGeometry* edge = _InterfacePairs[p];
      // Only edges whose neighbouring face is the chosen one belong to the interface.
      if (_InterfacePairs[p + 1] != chosen || !edge) continue;
      KELCell* cell = edge->GetPYLCell();
      KELZEBBody* body = edge->GetBody();
      if (!cell || !body) continue;
      _InterfaceEdges.Append(edge);
      body->ReverseLinkActivation();
      std::vector<KELCell*> ends;
      cell->GetBoundaryCells(0, ends);
      for (KELCell* v : ends) {
        KELZEBGeometry* vertex = body->FindGeometry(v);
        // Adjacent edges meet in a vertex, which must be listed once.
        if (vertex && _ReferenceVertices.Locate(vertex, 1) == 0) _ReferenceVertices.Append(vertex);
      }
      body->ReverseLinkDeactivation();
    }
    // A face without usable edges cannot orient anything, so the index falls back to 0 and the
    // objects are measured below.
    if (_ReferenceVertices.Size() == 0) _InterfaceIndex = 0;
  }
  if (_ReferenceVertices.Size() != 0) return;
  for (int i = _Objects.Size(); i >= 1; --i) {
    KELZEBObject* object = _Objects[i];
    if (!object) continue;
    if (object->GetType() == ZEBInstancePathType) {
      auto* path = static_cast<KELZEBInstancePath*>(object);
      KELZEBReference* reference = path->GetLastReference();
      KELMathTransformation placement;
      if (!reference || path->ComputeCompleteTransformation(placement, 0) < 0) continue;
      KELZEBGeoBoundingBoxOperator* boxer = KELZEBGeoBoundingBoxOperator::Create(path);
      if (!boxer) continue;
      KELListPtrKELZEBObject measured;
      measured.Append(reference);
      boxer->SetObjects(measured);
      boxer->Run();
      KELMathBox box;
      boxer->GetResult(box);
      delete boxer;
      if (box.IsEmpty()) continue;
      const KELMathPoint low = box.GetLow(), high = box.GetHigh();
      // The reference point is the middle of the underside, taken in the reference's own axes and
      // then placed. A box from (0, 0, 0) to (10, 4, 6) gives (5, 2, 0) before the placement.
      const KELMathPoint bottom = placement * KELMathPoint((low.GetX() + high.GetX()) / 2,
                                                           (low.GetY() + high.GetY()) / 2, low.GetZ());
      const double xyz[3] = {bottom.GetX(), bottom.GetY(), bottom.GetZ()};
      _ReferencePoints.AddPoint(xyz);
      KELZEBGeoBoundingBoxOperator::ComputeTransformedBox(box, placement, _InstanceBox, nullptr);
      _InstanceBoxValid = true;
    } else if (object->GetType() == ZEBBodyType) {
      auto* body = static_cast<KELZEBBody*>(object);
      for (KELZEBAtom* atom = body->GetNextAtom(nullptr, ZEBGeometryType); atom;
           atom = body->GetNextAtom(atom, ZEBGeometryType)) {
        auto* geometry = static_cast<KELZEBGeometry*>(atom);
        KELCell* cell = geometry->GetPYLCell();
        if (!cell) continue;
        // Vertices and edges are taken from the body; cells of higher dimension are left out.
        if (cell->GetDimension() == 0) _ReferenceVertices.Append(geometry);
        else if (cell->GetDimension() == 1) _InterfaceEdges.Append(geometry);
      }
    }
  }
}

// Needs a listed face as interface, a target and a cut that spreads over a plane. A fitted plane
// without a face does not qualify, since its index lies past the list.
unsigned char KELZEBGeoExtractData::IsIntelligentMergeAllowed() {
  return _InterfaceIndex >= 1 && _InterfaceIndex <= _InterfaceFaces.Size() && _TargetInterface && _CutSpansAPlane;
}

void KELZEBGeoExtractData::SetTargetInterface(KELZEBObject* iInterface, unsigned char iReset) {
  // Only a different, non-null target makes the computed transformation stale; clearing the target
  // keeps it.
  if (iInterface && iInterface != _TargetInterface) _TransformationComputed = false;
  _TargetInterface = iInterface;
  if (iReset) {
    _TargetMoved = false;
    _Transformation = KELMathTransformation();
  }
}

KELZEBBody* KELZEBGeoExtractData::GetTargetBody() const {
  // The target may be another kind of object, so the type is tested before the cast; such a target
  // has no body here.
  if (!_TargetInterface || !_TargetInterface->IsA(ZEBGeometryType)) return nullptr;
  return static_cast<KELZEBGeometry*>(_TargetInterface)->GetBody();
}

// Carries the seam over to the pasted copy. The two arguments work independently: the copy
// operator gives the image edges, the transformation gives the image normals, and either may be
// null.
void KELZEBGeoExtractData::SetSewImage(KELZEBGeoCopy* iCopy, KELMathTransformation* iTransformation) {
  if (iCopy) {
    _SewImageEdges.RemoveAll(KELCollec::KeepAllocation);
    KELPYLOutput& trace = KELPYLOutput::GetOut();
    for (int p = 1; p + 1 <= _InterfacePairs.Size(); p += 2) {
      KELZEBGeometry* source = _InterfacePairs[p];
      KELZEBObject* copied = source ? iCopy->GetCopy(source) : nullptr;
      auto* copy = copied && copied->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(copied) : nullptr;
      // The image edge replaces the face in the second slot. InitInterface compares that slot with
      // the chosen face, so the interface has to be settled before this call.
      _InterfacePairs[p + 1] = copy;
      KELCell* edge = copy ? copy->GetPYLCell() : nullptr;
      // A null is appended too, so that position i still means the same pair as in the sides and
      // the image lines.
      _SewImageEdges.Append(edge);
      trace << " KELZEBGeoExtractData::SewEdgeImage[" << p + 1 << "]= ";
      if (copy) trace << copy->GetTypeName() << "_" << copy->GetTag();
      trace << " for ";
      if (source) trace << source->GetTypeName() << "_" << source->GetTag();
      trace << " linked to ";
      if (edge) trace << Named(edge);
      trace << "\n";
    }
  }
  if (iTransformation) {
    DeleteLines(_ImageZenithLines);
    // Null lines are carried over as null, for the same alignment.
    for (KELMathLine* line : _ZenithLines)
      _ImageZenithLines.push_back(line ? new KELMathLine(*iTransformation * *line) : nullptr);
  }
}

// Tells which side of a pasted seam edge is wanted in the merged result, tracing the edge back to
// the seam image it came from. The value 2 is returned for an edge off the seam, and oSewEdge is
// then null.
short KELZEBGeoExtractData::GetSewKELSide(KELCell* iEdge, KELCell* iFace, KELCell*& oSewEdge,
                                          KELPYLJournalList* iJournal) {
  oSewEdge = nullptr;
  if (!iEdge) return 2;
  KELPYLOutput& trace = KELPYLOutput::GetOut();
  bool matched = false;
  short side = 2;
  if (_MagnetsComputed && _SewImageEdges.Size() > 0 && iFace) {
    std::vector<KELIPYLObject*> ancestors;
    // The journal leads from an edge of the result to the cells it was created from, in the same
    // dimension. Without a journal the edge has to be a seam image itself.
    if (iJournal) iJournal->FindFirsts(iEdge, ancestors, KELPYLJournalCreationsSameDimension);
    else ancestors.push_back(iEdge);
    KELMathLine* zenith = MakeZenith(iFace, iEdge);
    KELMathPlane z;
    if (zenith) z = PlaneNormalTo(zenith->GetOrigin(), zenith->GetDirection());
    for (KELIPYLObject* object : ancestors) {
      auto* ancestor = dynamic_cast<KELCell*>(object);
      if (!ancestor || ancestor->GetDimension() != iEdge->GetDimension()) continue;
      trace << " KELZEBGeoExtractData::GetSewKELSide for " << Named(iEdge) << " ancetre= " << Named(ancestor) << " lying on "
            << Named(iFace);
      for (int i = 1; i <= _SewImageEdges.Size() && !matched; ++i) {
        if (_SewImageEdges[i] != ancestor) continue;
        // Stays 0 when either normal is missing; the plane comparison is then skipped and the side
        // is not reversed.
        double d = 0.0;
        KELMathLine* image = i <= static_cast<int>(_ImageZenithLines.size()) ? _ImageZenithLines[i - 1] : nullptr;
        if (zenith && image) {
          KELMathPlane q = PlaneNormalTo(image->GetOrigin(), image->GetDirection());
          // The face must lie in the same plane as the placed seam face; otherwise the search goes
          // on with the next image edge.
          if (KELZEBGeoIntUtilities::ComparePlanes(q, z, _Container, nullptr, nullptr, nullptr) != 2) continue;
          d = z.GetNormal() * q.GetNormal();
        }
        oSewEdge = _SewImageEdges[i];
        side = i <= _InterfaceSides.Size() ? static_cast<short>(_InterfaceSides[i]) : 2;
        trace << " couture validee " << side << "\n";
        // A negative product means the two normals are opposed, so a stored side of 1 becomes -1.
        // The values 0 and 2 carry no direction and stay as they are.
        if (side != 0 && side != 2 && d < 0) side = static_cast<short>(-side);
        matched = true;
      }
      if (matched) break;
      trace << " parent invalidé car plan non confondus " << "\n";
    }
    // MakeZenith allocated it for this call; null is fine here.
    delete zenith;
  }
  if (matched) return side;
  trace << " KELZEBGeoExtractData::GetSewKELSide for " << Named(iEdge) << " hors couture " << 2 << "\n";
  return 2;
}
