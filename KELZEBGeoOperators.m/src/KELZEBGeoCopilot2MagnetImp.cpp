/*
 * Implements a magnet that holds one kind of geometry, fixed at construction, together with a list
 * of snaps it owns. The geometry getters answer only when the kind matches. The AddSnap overloads
 * build a snap on the heap and hand it to one merging routine, which tells the owner and drops
 * duplicates; the removal methods share one loop whose result says how much is left. RemoveZEBData
 * cuts the links to the owner and geometries, and StoreGeo flattens the geometries into a list
 * with counts.
 */
#include "KELZEBGeoCopilot2MagnetImp.h"

#include <cstring>

#include "KELGeometry.h"
#include "KELMathLine.h"
#include "KELMathLine2D.h"
#include "KELPYLnull.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2SnapImp.h"
#include "KELZEBGeometry.h"

namespace {
// Printed kinds by value; another value prints as a point.
const char* const KELMagnetTypeNames[] = {" Point    ", " Segmt     ", " Edge     ", " Face      ",
                                          " SegmtUV   ", " Circle    ", " PointList "};
// Derived from the table, so an added name widens the range PrintMagnetType accepts; names must
// stay in the order of the enum values.
constexpr int KELMagnetTypeCount = static_cast<int>(sizeof(KELMagnetTypeNames) / sizeof(KELMagnetTypeNames[0]));
}  // namespace

// ---- construction ----

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, KELZEBMagnetType iKind)
    : _Owner(iOwner), _Kind(iKind) {
  // The other constructors delegate here, so kind and tolerances are set before they fill in their
  // own geometry.
  InitTolerances();
}

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner,
                                                       const KELListValKELMathPoint& iPoints)
    : KELZEBGeoCopilot2MagnetImp(iOwner, KELZEBMagnetType_PointList) {
  _PointList = iPoints;
}

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathCircle& iCircle)
    : KELZEBGeoCopilot2MagnetImp(iOwner, KELZEBMagnetType_Circle) {
  _Circle = iCircle;
}

// The kind is face, as for a face geometry, but only _Plane is filled here.
KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPlane& iPlane)
    : KELZEBGeoCopilot2MagnetImp(iOwner, KELZEBMagnetType_Face) {
  _Plane = iPlane;
}

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPoint2D& iUV1,
                                                       const KELMathPoint2D& iUV2, KELZEBGeometry* iFace)
    : KELZEBGeoCopilot2MagnetImp(iOwner, KELZEBMagnetType_SegmentUV) {
  _UV1 = iUV1;
  _UV2 = iUV2;
  _Face = iFace;
}

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPoint& iP1,
                                                       const KELMathPoint& iP2, unsigned char iInfinite)
    : KELZEBGeoCopilot2MagnetImp(iOwner, KELZEBMagnetType_Segment) {
  _P1 = iP1;
  _P2 = iP2;
  _Infinite = iInfinite != 0;
}

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPoint& iPoint)
    : KELZEBGeoCopilot2MagnetImp(iOwner, KELZEBMagnetType_Point) {
  _Point = iPoint;
}

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeometry* iFace)
    : KELZEBGeoCopilot2MagnetImp(iOwner, KELZEBMagnetType_Face) {
  _Face = iFace;
  // Only this constructor marks the face as planar; the overload with iIsEdge leaves the flag
  // alone, even when it is given a face.
  _PlanarFace = true;
}

KELZEBGeoCopilot2MagnetImp::KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeometry* iGeometry,
                                                       unsigned char iIsEdge)
    : KELZEBGeoCopilot2MagnetImp(iOwner, iIsEdge ? KELZEBMagnetType_Edge : KELZEBMagnetType_Face) {
  if (iIsEdge) _Edge = iGeometry;
  else _Face = iGeometry;
}

KELZEBGeoCopilot2MagnetImp::~KELZEBGeoCopilot2MagnetImp() {
  // The list counts from 1. Snaps are owned and deleted here, whereas the owner, edge and face are
  // merely forgotten.
  for (int i = 1; i <= _Snaps.Size(); ++i) delete _Snaps[i];
  _Snaps.RemoveAll(KELCollec::ReleaseAllocation);
  _Owner = nullptr;
  _Edge = _Face = nullptr;
  _EpsgForLength = _TolConfusion = 0.0;
}

void KELZEBGeoCopilot2MagnetImp::InitTolerances() {
  // Without an owner the tolerances keep the values they had.
  if (!_Owner) return;
  _EpsgForLength = _Owner->GetResolution();
  _TolConfusion = _Owner->GetTolConfusion();
}

// ---- getters ----

unsigned char KELZEBGeoCopilot2MagnetImp::GetPoint(KELMathPoint& oPoint, unsigned char& oIsIntersection) {
  // Cleared before the kind test, so the flag is defined even when 0 is returned.
  oIsIntersection = 0;
  if (_Kind != KELZEBMagnetType_Point) return 0;
  oPoint = _Point;
  oIsIntersection = _Intersection;
  return 1;
}

unsigned char KELZEBGeoCopilot2MagnetImp::GetPoint(KELMathPoint& oPoint) {
  if (_Kind != KELZEBMagnetType_Point) return 0;
  oPoint = _Point;
  return 1;
}

unsigned char KELZEBGeoCopilot2MagnetImp::GetSegment(KELListValKELMathPoint& oPoints) {
  // Emptied before the kind test, so a magnet of another kind leaves no old points behind;
  // GetPointList, in contrast, leaves its output untouched on a mismatch.
  oPoints.RemoveAll();
  if (_Kind != KELZEBMagnetType_Segment) return 0;
  oPoints.Append(_P1);
  oPoints.Append(_P2);
  return 1;
}

unsigned char KELZEBGeoCopilot2MagnetImp::GetSegmentUV(KELListValKELMathPoint2D& oPoints, KELZEBGeometry*& oFace) {
  oPoints.RemoveAll();
  if (_Kind != KELZEBMagnetType_SegmentUV) return 0;
  oPoints.Append(_UV1);
  oPoints.Append(_UV2);
  oFace = _Face;
  return 1;
}

unsigned char KELZEBGeoCopilot2MagnetImp::GetEdge(KELZEBGeometry*& oEdge) {
  if (_Kind != KELZEBMagnetType_Edge) return 0;
  oEdge = _Edge;
  return 1;
}

unsigned char KELZEBGeoCopilot2MagnetImp::GetFace(KELZEBGeometry*& oFace) {
  if (_Kind != KELZEBMagnetType_Face) return 0;
  oFace = _Face;
  return 1;
}

unsigned char KELZEBGeoCopilot2MagnetImp::GetCircle(KELMathCircle& oCircle) {
  if (_Kind != KELZEBMagnetType_Circle) return 0;
  oCircle = _Circle;
  return 1;
}

// Ownership of the snaps stays with the magnet: a pointer obtained here dangles once RemoveSnaps
// or the destructor deletes its snap.
void KELZEBGeoCopilot2MagnetImp::GetSnapList(KELListPtrKELZEBGeoCopilot2Snap& oSnaps) {
  oSnaps.RemoveAll(KELCollec::KeepAllocation);
  oSnaps.Append(_Snaps);
}

unsigned char KELZEBGeoCopilot2MagnetImp::FindSnap(KELZEBSnapType iType) {
  for (int i = 1; i <= _Snaps.Size(); ++i)
    if (_Snaps[i] && _Snaps[i]->GetType() == iType) return 1;
  return 0;
}

unsigned char KELZEBGeoCopilot2MagnetImp::GetPointList(KELListValKELMathPoint& oPoints) {
  if (_Kind != KELZEBMagnetType_PointList) return 0;
  oPoints = _PointList;
  return 1;
}

bool KELZEBGeoCopilot2MagnetImp::GetLine(KELMathLine& oLine, double& oStart, double& oEnd) const {
  if (_Kind != KELZEBMagnetType_Segment) return false;
  // The vector passed is the full difference of the end points, which goes with the range 0 to 1:
  // from (0,0,0) to (10,0,0) it is (10,0,0). The range is the same whatever _Infinite holds.
  oLine.Set(_P1, _P2 - _P1);
  oStart = 0.0;
  oEnd = 1.0;
  return true;
}

bool KELZEBGeoCopilot2MagnetImp::GetLineUV(KELMathLine2D& oLine, double& oStart, double& oEnd) const {
  if (_Kind != KELZEBMagnetType_SegmentUV) return false;
  oLine.Set(_UV1, _UV2 - _UV1);
  oStart = 0.0;
  oEnd = 1.0;
  return true;
}

// Returns false when there is no owner, as after RemoveZEBData.
bool KELZEBGeoCopilot2MagnetImp::GetPreviousPoint(KELMathPoint& oPoint) const {
  return _Owner && _Owner->GetPreviousPoint(oPoint);
}

bool KELZEBGeoCopilot2MagnetImp::GetArcExtremities(KELListValKELMathPoint& oPoints,
                                                   KELListPtrKELZEBGeometry& oGeometries) const {
  return _Owner && _Owner->GetArcExtremities(oPoints, oGeometries);
}

// ---- snaps ----

void KELZEBGeoCopilot2MagnetImp::AddAndMergeSnap(KELZEBGeoCopilot2SnapImp* iSnap) {
  // Takes ownership of iSnap, which must come from new and must not be used by the caller
  // afterwards, since it may be deleted as a duplicate. The owner is notified before the loop
  // because iSnap may no longer exist after it.
  if (!iSnap) return KELPYLNULL(), void();
  iSnap->SetMagnet(this);
  // A stored magnet's new snap (or new geometries of a held one) must be
  // found by the stale-snap removal.
  if (_Owner) _Owner->NoteSnap(this, iSnap);
  for (int i = 1; i <= _Snaps.Size(); ++i) {
    // Only this magnet fills its list, with snaps of its own making.
    auto* held = static_cast<KELZEBGeoCopilot2SnapImp*>(_Snaps[i]);
    if (held && held->IsEqualTo(iSnap)) {
      delete iSnap;
      return;
    }
  }
  _Snaps.Append(iSnap);
}

// Works on a copy, so the caller keeps its own snap and only the copy is attached to this magnet.
void KELZEBGeoCopilot2MagnetImp::AddSnap(const KELZEBGeoCopilot2SnapImp& iSnap) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(iSnap));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, const double& iValue) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iValue));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, const KELMathDirection2D& iDirection) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iDirection));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, const KELMathDirection& iDirection) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iDirection));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, const KELMathPlane& iPlane) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iPlane));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iGeometry));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, KELZEBGeoMesh* iMesh) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iMesh));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry, KELZEBGeometry* iSecond) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iGeometry, iSecond));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                                         const KELMathDirection2D& iDirection) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iGeometry, iDirection));
}
void KELZEBGeoCopilot2MagnetImp::AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry,
                                         const KELMathDirection& iDirection) {
  AddAndMergeSnap(new KELZEBGeoCopilot2SnapImp(this, iType, iGeometry, iDirection));
}

// Returns 0 if nothing changed, 1 if a snap was altered or deleted, and 2 once a deletion leaves
// the list empty, or leaves a single snap on an intersection point. A list that was already empty
// gives 0. The return of 2 is immediate: an intersection with three matching snaps loses two, and
// the third is not visited.
int KELZEBGeoCopilot2MagnetImp::RemoveSnaps(KELZEBSnapType iType, KELZEBGeometry* iGeometry, bool iByEdge) {
  bool modified = false;
  int pos = 1;
  while (pos <= _Snaps.Size()) {
    auto* snap = static_cast<KELZEBGeoCopilot2SnapImp*>(_Snaps[pos]);
    if (!snap || snap->GetType() != iType) {
      ++pos;
      continue;
    }
    bool remove = false;
    // Three ways to choose: by edge, the snap goes if its second geometry is iGeometry; with a
    // null iGeometry, every snap of the type qualifies; otherwise the geometry is taken out of the
    // snap, where 1 means the snap changed but stays and 2 means the snap itself must go.
    if (iByEdge) {
      KELZEBGeometry* second = nullptr;
      remove = snap->GetSecondGeometry(second) && second == iGeometry;
    } else if (!iGeometry) {
      remove = true;
    } else {
      const int removed = snap->RemoveGeometry(iGeometry);
      if (removed == 1) modified = true;
      remove = removed == 2;
    }
    if (!remove) {
      ++pos;
      continue;
    }
    delete snap;
    // pos is not advanced, because the following snap moves into this position: after position 1
    // is removed, the former second snap is examined at 1.
    _Snaps.RemovePosition(pos);
    modified = true;
    if (_Snaps.Size() == 0 || (_Intersection && _Snaps.Size() == 1)) return 2;
  }
  return modified ? 1 : 0;
}

int KELZEBGeoCopilot2MagnetImp::RemoveSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry) {
  return RemoveSnaps(iType, iGeometry, false);
}

int KELZEBGeoCopilot2MagnetImp::RemoveSnapEdge(KELZEBSnapType iType, KELZEBGeometry* iEdge) {
  return RemoveSnaps(iType, iEdge, true);
}

// The kind and the snaps themselves remain, so GetEdge on an edge magnet still returns 1 but gives
// a null edge. Snaps added later are no longer reported to an owner.
void KELZEBGeoCopilot2MagnetImp::RemoveZEBData() {
  _Owner = nullptr;
  _Edge = _Face = nullptr;
  for (int i = 1; i <= _Snaps.Size(); ++i)
    if (_Snaps[i]) static_cast<KELZEBGeoCopilot2SnapImp*>(_Snaps[i])->RemoveZEBData();
}

// oCounts receives the number of own geometries (0 or 1), the number of snaps, then one count per
// snap. An edge with a geometry and two snaps storing 2 and 0 gives 1, 2, 2, 0 and returns 3.
// ioGeometries is appended to, not cleared, with the own geometry ahead of those of the snaps.
int KELZEBGeoCopilot2MagnetImp::StoreGeo(KELListPtrKELGeometry& ioGeometries, KELRawCollint& oCounts) {
  oCounts.RemoveAll();
  KELZEBGeometry* own = nullptr;
  if (_Kind == KELZEBMagnetType_Edge) own = _Edge;
  else if (_Kind == KELZEBMagnetType_Face || _Kind == KELZEBMagnetType_SegmentUV) own = _Face;
  int total = 0;
  if (KELGeometry* pyl = own ? own->GetPYLGeometry() : nullptr) {
    ioGeometries.Append(pyl);
    total = 1;
  }
  oCounts.Append(total);
  oCounts.Append(_Snaps.Size());
  for (int i = 1; i <= _Snaps.Size(); ++i) {
    // A null snap still gets a count of 0, which keeps the counts aligned with the snap positions.
    const int count = _Snaps[i] ? _Snaps[i]->StoreGeo(ioGeometries) : 0;
    oCounts.Append(count);
    total += count;
  }
  return total;
}

// The buffer size is not passed in: the longest names have 11 characters, so the caller must
// provide at least 12 bytes.
void KELZEBGeoCopilot2MagnetImp::PrintMagnetType(KELZEBMagnetType iType, char* oBuffer) {
  if (!oBuffer) return KELPYLNULL(), void();
  const int value = static_cast<int>(iType);
  // Values outside the table fall back to index 0, for example -1 or 7 with the seven names above.
  const char* name = KELMagnetTypeNames[value >= 0 && value < KELMagnetTypeCount ? value : 0];
  std::memcpy(oBuffer, name, std::strlen(name) + 1);
}
