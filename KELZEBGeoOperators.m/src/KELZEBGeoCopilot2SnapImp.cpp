/*
 * Holds one snap of the copilot: its type, the optional direction, 2D direction, plane, value and
 * second geometry that go with it, and the list of geometries or meshes it refers to. The
 * constructors store what they are given and raise the matching flag, and the getters hand a value
 * out only when it is there. The arc queries take a line from the magnet and intersect it with an
 * arc. IsEqualTo also merges: the geometries of an equal snap end up in this one. The last methods
 * print the snap, write it to a stream and list its modeller geometries.
 */
#include "KELZEBGeoCopilot2SnapImp.h"

#include <cmath>
#include <cstring>

#include "KELGeometry.h"
#include "KELListValKELMathPoint.h"
#include "KELMathLine.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"

namespace {
// Printed names by value; null for the value without a name.
const char* const KELSnapTypeNames[KELZEBSnapTypeCount] = {
    "ReferenceDirection", "ParallelEdgeDirection", "ParallelEdgeOnDemandDirection",
    "PerpendicularEdgeDirection", "AlignedVertexPoint", "AlignedMiddlePoint", "AlignedVertexOnDemandPoint",
    "AlignedMiddleOnDemandPoint", "ProjectedVertexPoint", "ProjectedMiddlePoint", "ReferencePlanePoint",
    "CoincidentVertexSupport", "CoincidentEdgeSupport", "CoincidentEdgeLineSupport", "CoincidentFaceSupport",
    "CoincidentFacePlaneSupport", "CoincidentMiddleSupport", "CoincidentCircleCenterSupport",
    "CoincidentAxisSupport", "AlignedCircleCenterPoint", "AlignedCircleCenterOnDemandPoint",
    "ProjectedCircleCenterPoint", "ParallelAxisDirection", "CircleTangentDirection", "CircleRadialDirection",
    "ExtremityForTangentArc", "LineForTangentArc", "LineForHalfCircleArc", "SquareDirection",
    "CoincidentSphereCenterSupport", "CoincidentConeApexSupport", "AlignedSphereCenterPoint",
    "ProjectedSphereCenterPoint", "GeoMeshPoint", nullptr, "ReferenceDirectionUV", "ParallelEdgeDirectionUV",
    "ParallelEdgeOnDemandDirectionUV", "PerpendicularEdgeDirectionUV", "AlignedVertexPointUV",
    "AlignedMiddlePointUV", "AlignedVertexOnDemandPointUV", "AlignedMiddleOnDemandPointUV",
    "AlignedOnArcTange", "OnRestrictedDistance", "DoubleCircleTangentDirection", "PlaneOrigin",
    "BisectorBetween2Lines", "PerpendicularInitEdgeDirection", "LinePassingThrough2Points"};
// Printed for the null entry at index 34, between GeoMeshPoint and ReferenceDirectionUV, and for
// values outside the table.
const char* const KELUnnamedSnapType = " ?";

// The tag of the modeller object behind a model geometry, as a dump prints it.
void KELDumpTag(KELPYLOutput& ioOutput, KELZEBGeometry* iGeometry, bool iMesh) {
  // The mesh case must come before GetPYLGeometry: a mesh pointer was merely cast to
  // KELZEBGeometry, so calling a method through it would be undefined behaviour.
  if (!iGeometry) {
    ioOutput << "NULL";
  } else if (iMesh) {
    ioOutput << "GeoMesh";  // a mesh has no modeller object
  } else if (KELGeometry* pyl = iGeometry->GetPYLGeometry()) {
    ioOutput << pyl->GetPersistentTag();
  } else {
    ioOutput << "NULL";
  }
}

// Within the tolerance coordinate by coordinate: a difference above it fails.
bool KELNear(double iA, double iB, double iTolerance) { return std::fabs(iA - iB) <= iTolerance; }
}  // namespace

// The other constructors, except the copy constructor, end up here through delegation. The
// direction starts as the x unit vector, which the getters do not hand out until _HasDirection is
// set.
KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType)
    : _Magnet(iMagnet), _Type(iType), _Direction(1.0, 0.0, 0.0) {}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   const double& iValue)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType) {
  // A delegating constructor may not initialise members itself, so the value and its flag are
  // assigned in the body. Both are needed, as GetValue, IsEqualTo and WriteSnap go by the flag.
  _Value = iValue;
  _HasValue = true;
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   const KELMathDirection2D& iDirection)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType) {
  _Direction2D = iDirection;
  _HasDirection2D = true;
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   const KELMathDirection& iDirection)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType) {
  _Direction = iDirection;
  _HasDirection = true;
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   const KELMathPlane& iPlane)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType) {
  _Plane = iPlane;
  _HasPlane = true;
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   KELZEBGeometry* iGeometry)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType) {
  // A model geometry in a mesh snap would be handed out as a mesh.
  if (iGeometry && HoldsMeshes()) {
    KELPYLNULL();
    iGeometry = nullptr;
  }
  // A null is appended as well, whether it was passed in or put there by the test above. The list
  // then has one entry, and Dump prints it as NULL.
  _Geometries.Append(iGeometry);
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   KELZEBGeoMesh* iMesh)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType) {
  // The list stores the pointer as it is; only a mesh snap never reads its
  // entries as model geometries.
  if (iMesh && !HoldsMeshes()) {
    KELPYLNULL();
    iMesh = nullptr;
  }
  // The cast changes the static type alone; casting back to KELZEBGeoMesh, as GetGeoMeshes does,
  // gives the original pointer.
  _Geometries.Append(reinterpret_cast<KELZEBGeometry*>(iMesh));
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   KELZEBGeometry* iGeometry, KELZEBGeometry* iSecond)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType, iGeometry) {
  // The second geometry stays out of _Geometries. When it is null, GetSecondGeometry answers 0, so
  // no flag is kept for it.
  _Second = iSecond;
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   KELZEBGeometry* iGeometry, const KELMathDirection2D& iDirection)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType, iGeometry) {
  _Direction2D = iDirection;
  _HasDirection2D = true;
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBSnapType iType,
                                                   KELZEBGeometry* iGeometry, const KELMathDirection& iDirection)
    : KELZEBGeoCopilot2SnapImp(iMagnet, iType, iGeometry) {
  _Direction = iDirection;
  _HasDirection = true;
}

KELZEBGeoCopilot2SnapImp::KELZEBGeoCopilot2SnapImp(const KELZEBGeoCopilot2SnapImp& iOther)
    : KELZEBGeoCopilot2Snap(),
      _Magnet(iOther._Magnet),
      _Type(iOther._Type),
      _Direction(iOther._Direction),
      _HasDirection(iOther._HasDirection),
      _Direction2D(iOther._Direction2D),
      _HasDirection2D(iOther._HasDirection2D),
      _Second(iOther._Second),
      _Plane(iOther._Plane),
      _HasPlane(iOther._HasPlane),
      _Value(iOther._Value),
      _HasValue(iOther._HasValue) {
  // The entries are copied as pointers, so both snaps refer to the same geometries, and later
  // changes to one list do not show in the other.
  _Geometries.Append(iOther._Geometries);
}

KELZEBGeoCopilot2SnapImp::~KELZEBGeoCopilot2SnapImp() {
  // The magnet and the second geometry are not deleted here; the snap merely forgets them.
  _Magnet = nullptr;
  _Second = nullptr;
}

// ---- getters ----

void KELZEBGeoCopilot2SnapImp::GetGeometries(KELListPtrKELZEBGeometry& oGeometries) {
  // For a mesh snap the caller's list keeps its old content instead of being emptied, so a list
  // used again for several snaps must be cleared by the caller.
  if (HoldsMeshes()) return;
  oGeometries.RemoveAll(KELCollec::KeepAllocation);
  oGeometries.Append(_Geometries);
}

void KELZEBGeoCopilot2SnapImp::GetGeometryList(KELListPtrKELZEBGeometry& oGeometries) { GetGeometries(oGeometries); }

void KELZEBGeoCopilot2SnapImp::GetGeoMeshes(KELListPtrKELZEBGeoMesh& oMeshes) {
  // The mirror case of GetGeometries: for a snap of model geometries the caller's list is left as
  // it was.
  if (!HoldsMeshes()) return;
  oMeshes.RemoveAll(KELCollec::KeepAllocation);
  for (int i = 1; i <= _Geometries.Size(); ++i) oMeshes.Append(reinterpret_cast<KELZEBGeoMesh*>(_Geometries[i]));
}

// This getter and those that follow return 0 and leave the output untouched when the snap has no
// such value, so the answer must be tested before the output is read.
unsigned char KELZEBGeoCopilot2SnapImp::GetVector(KELMathVector& oDirection) {
  if (_HasDirection) oDirection.SetCoord(_Direction.GetX(), _Direction.GetY(), _Direction.GetZ());
  return _HasDirection;
}

unsigned char KELZEBGeoCopilot2SnapImp::GetVector2D(KELMathVector2D& oDirection) {
  if (_HasDirection2D) oDirection.SetCoord(_Direction2D.GetX(), _Direction2D.GetY());
  return _HasDirection2D;
}

unsigned char KELZEBGeoCopilot2SnapImp::GetDirection(KELMathDirection& oDirection) {
  if (_HasDirection) oDirection = _Direction;
  return _HasDirection;
}

unsigned char KELZEBGeoCopilot2SnapImp::GetDirection2D(KELMathDirection2D& oDirection) {
  if (_HasDirection2D) oDirection = _Direction2D;
  return _HasDirection2D;
}

unsigned char KELZEBGeoCopilot2SnapImp::GetSecondGeometry(KELZEBGeometry*& oGeometry) {
  if (!_Second) return 0;
  oGeometry = _Second;
  return 1;
}

unsigned char KELZEBGeoCopilot2SnapImp::GetPlane(KELMathPlane& oPlane) {
  if (_HasPlane) oPlane = _Plane;
  return _HasPlane;
}

unsigned char KELZEBGeoCopilot2SnapImp::GetValue(double& oValue) {
  if (_HasValue) oValue = _Value;
  return _HasValue;
}

// ---- arcs ----

unsigned char KELZEBGeoCopilot2SnapImp::GetCircleTangentPoints(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints) {
  // The type decides whether the query makes sense: tangent points exist for the two tangent types
  // and radial points for the radial one. The geometric work is the same for both, in
  // IntersectLineWithArc.
  if (_Type != KELZEBSnapType_CircleTangentDirection && _Type != KELZEBSnapType_DoubleCircleTangentDirection)
    return 0;
  return IntersectLineWithArc(iArc, ioPoints);
}

unsigned char KELZEBGeoCopilot2SnapImp::GetCircleRadialPoints(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints) {
  if (_Type != KELZEBSnapType_CircleRadialDirection) return 0;
  return IntersectLineWithArc(iArc, ioPoints);
}

// The line is that of the magnet's segment, or else the one through its previous and current
// points. It is cut to the copilot's domain before the intersection, so the segment's own limits,
// start and end, do not restrict the points found.
bool KELZEBGeoCopilot2SnapImp::IntersectLineWithArc(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints) {
  if (!_Magnet) return false;
  const double tol = _Magnet->GetTolConfusion();
  KELMathLine line;
  if (_Magnet->GetType() == KELZEBMagnetType_Segment) {
    double start = 0.0, end = 0.0;
    if (!_Magnet->GetLine(line, start, end)) return false;
  } else {
    KELMathPoint point, previous;
    if (!_Magnet->GetPoint(point) || !_Magnet->GetPreviousPoint(previous)) return false;
    // Two points within the confusion tolerance give no reliable direction for a line, so the
    // query is given up.
    if (previous.DistanceTo(point) <= tol) return false;
    line.Set(previous, point - previous);
  }
  KELZEBGeoCopilot2Ext* owner = _Magnet->GetCopilot();
  if (!owner) return false;
  KELMathPoint a, b;
  if (!owner->ClipLineByDomain(line, a, b)) return false;
  // With a as origin and b - a as direction, the parameters 0.0 and 1.0 passed below are the ends
  // of the clipped part. For a = (0,0,0) and b = (10,0,0), parameter 0.5 is x = 5.
  KELMathLine clipped(a, b - a);
  KELListValKELMathPoint found;
  const bool whole = KELZEBGeoIntUtilities::IntersectionArcLine(iArc, clipped, 0.0, 1.0, tol, found);
  // Points are appended after those already in ioPoints, and this happens before the answer is
  // returned, so a false answer from the intersection may still come with points.
  for (int i = 1; i <= found.Size(); ++i) ioPoints.Append(found[i]);
  return whole;
}

unsigned char KELZEBGeoCopilot2SnapImp::GetArcExtremities(KELListValKELMathPoint& oPoints,
                                                         KELListPtrKELZEBGeometry& oGeometries) {
  // The three arc construction types are answered by the magnet, which holds the extremities; for
  // other types both lists stay untouched.
  if (_Type != KELZEBSnapType_ExtremityForTangentArc && _Type != KELZEBSnapType_LineForTangentArc &&
      _Type != KELZEBSnapType_LineForHalfCircleArc)
    return 0;
  if (!_Magnet) return 0;
  return _Magnet->GetArcExtremities(oPoints, oGeometries);
}

// ---- comparison and geometry list ----

int KELZEBGeoCopilot2SnapImp::AddGeometry(KELZEBGeometry* iGeometry) {
  // Keeps the list free of duplicates: the answer is 1 when the geometry was appended and 0 when
  // it was already there.
  if (_Geometries.Locate(iGeometry, 1)) return 0;
  _Geometries.Append(iGeometry);
  return 1;
}

// Not a pure comparison: when the answer is true, the other snap's geometries have been added to
// this one. When it is false, this snap is unchanged, because the merge comes after the last test.
bool KELZEBGeoCopilot2SnapImp::IsEqualTo(KELZEBGeoCopilot2Snap* iOther) {
  if (!iOther || iOther->GetType() != _Type) return false;
  KELMathDirection direction;
  KELMathDirection2D direction2D;
  KELMathPlane plane;
  KELZEBGeometry* second = nullptr;
  double value = 0.0;
  // Both snaps must hold the same kinds of values before any value is compared. The getters leave
  // the locals at their defaults when there is nothing to give, so those defaults are not mistaken
  // for data.
  if ((iOther->GetDirection(direction) != 0) != _HasDirection) return false;
  if ((iOther->GetDirection2D(direction2D) != 0) != _HasDirection2D) return false;
  if ((iOther->GetPlane(plane) != 0) != _HasPlane) return false;
  if ((iOther->GetSecondGeometry(second) != 0) != (_Second != nullptr)) return false;
  if ((iOther->GetValue(value) != 0) != _HasValue) return false;
  // The tolerance comes from the magnet. Without one, a snap with a direction, plane or value
  // equals nothing, whereas a snap with geometries alone can still match.
  const double tol = _Magnet ? _Magnet->GetEpsgForLength() : 0.0;
  if (_HasDirection) {
    if (!_Magnet) return false;
    if (!KELNear(_Direction.GetX(), direction.GetX(), tol) || !KELNear(_Direction.GetY(), direction.GetY(), tol) ||
        !KELNear(_Direction.GetZ(), direction.GetZ(), tol))
      return false;
  }
  if (_HasDirection2D) {
    if (!_Magnet) return false;
    if (!KELNear(_Direction2D.GetX(), direction2D.GetX(), tol) ||
        !KELNear(_Direction2D.GetY(), direction2D.GetY(), tol))
      return false;
  }
  if (_HasPlane) {
    if (!_Magnet) return false;
    const KELMathPoint &o1 = _Plane.GetOrigin(), &o2 = plane.GetOrigin();
    if (!KELNear(o1.GetX(), o2.GetX(), tol) || !KELNear(o1.GetY(), o2.GetY(), tol) ||
        !KELNear(o1.GetZ(), o2.GetZ(), tol))
      return false;
  }
  if (_Second && second != _Second) return false;
  if (_HasValue) {
    if (!_Magnet) return false;
    // Strict, unlike KELNear: with a tolerance of 0.5, the values 2.0 and 2.5 are different here.
    if (!(tol > std::fabs(_Value - value))) return false;
  }
  KELListPtrKELZEBGeometry others;
  if (HoldsMeshes()) {
    // Meshes travel through the mesh getter; the pointers are compared alike.
    KELListPtrKELZEBGeoMesh meshes;
    iOther->GetGeoMeshes(meshes);
    for (int i = 1; i <= meshes.Size(); ++i) others.Append(reinterpret_cast<KELZEBGeometry*>(meshes[i]));
  } else {
    iOther->GetGeometries(others);
  }
  // Differing geometries do not make the snaps unequal. With a and b here and b and c in the other
  // snap, this list becomes a, b, c.
  for (int i = 1; i <= others.Size(); ++i) AddGeometry(others[i]);
  return true;
}

int KELZEBGeoCopilot2SnapImp::RemoveGeometry(KELZEBGeometry* iGeometry) {
  // Removes every occurrence, since the constructors and the copy do not check for duplicates. The
  // answer is 0 when nothing was found, 1 when entries remain and 2 when the list is now empty, so
  // a caller can tell that the snap has lost its last geometry.
  bool found = false;
  while (_Geometries.RemoveValue(iGeometry)) found = true;
  if (!found) return 0;
  return _Geometries.Size() > 0 ? 1 : 2;
}

void KELZEBGeoCopilot2SnapImp::RemoveZEBData() {
  // Drops the pointers to geometries but keeps type, direction, plane and value. A single null
  // entry takes the place of the list, so its size is 1 afterwards and readers must expect a null.
  _Second = nullptr;
  _Geometries.RemoveAll(KELCollec::KeepAllocation);
  _Geometries.Append(static_cast<KELZEBGeometry*>(nullptr));
}

// ---- output ----

void KELZEBGeoCopilot2SnapImp::PrintSnapType(KELZEBSnapType iType, char* oBuffer) {
  // The buffer must have room for PrintedTypeWidth characters and the closing zero; its size
  // cannot be checked here.
  if (!oBuffer) return KELPYLNULL(), void();
  const int value = static_cast<int>(iType);
  const char* name = value >= 0 && value < KELZEBSnapTypeCount ? KELSnapTypeNames[value] : nullptr;
  if (!name) name = KELUnnamedSnapType;
  const size_t length = std::strlen(name);
  std::memcpy(oBuffer, name, length);
  // Pads with blanks to a fixed width: PlaneOrigin has 11 characters, so PrintedTypeWidth - 11
  // blanks follow. A name longer than the width would make the unsigned difference wrap; the
  // longest one now, AlignedCircleCenterOnDemandPoint, has 32.
  std::memset(oBuffer + length, ' ', static_cast<size_t>(PrintedTypeWidth) - length);
  oBuffer[PrintedTypeWidth] = '\0';
}

void KELZEBGeoCopilot2SnapImp::Dump(KELPYLOutput& ioOutput) {
  char name[PrintedTypeSize];
  PrintSnapType(_Type, name);
  ioOutput << name << "[";
  for (bool set : {_HasDirection, _HasDirection2D, _HasPlane, _HasValue}) ioOutput << (set ? "1/" : "0/ ");
  ioOutput << (_Second ? "1/" : "0/");
  ioOutput << _Geometries.Size() << "]";
  // With an empty list the line ends at the bracket, and the tag of the second geometry is not
  // printed either.
  if (_Geometries.Size() < 1) return;
  ioOutput << " : ";
  if (_Second) {
    ioOutput << " (";
    KELDumpTag(ioOutput, _Second, false);
    ioOutput << ") ";
  }
  for (int i = 1; i <= _Geometries.Size(); ++i) {
    if (i > 1) ioOutput << " - ";
    KELDumpTag(ioOutput, _Geometries[i], HoldsMeshes());
  }
}

void KELZEBGeoCopilot2SnapImp::WriteSnap(KELPYLStream& ioStream) {
  // Each optional value follows its own boolean, so a reader knows whether to expect it; the order
  // is part of the format. For the second geometry and the list, just the presence and the size
  // are written, null entries included in the size.
  ioStream.WriteLong(static_cast<int32_t>(_Type), "");
  ioStream.WriteBoolean(_HasDirection, "");
  if (_HasDirection) ioStream.WriteVector(_Direction, "");
  ioStream.WriteBoolean(_HasDirection2D, "");
  if (_HasDirection2D) ioStream.WriteVector2D(_Direction2D, "");
  ioStream.WriteBoolean(_HasPlane, "");
  if (_HasPlane) ioStream.WritePlane(_Plane, "");
  ioStream.WriteBoolean(_HasValue, "");
  if (_HasValue) ioStream.WriteDouble(_Value, "");
  ioStream.WriteBoolean(_Second != nullptr, "");
  ioStream.WriteLong(_Geometries.Size(), "");
}

// Appends the modeller geometries behind this snap, the second geometry first, and returns how
// many were added. Null entries and geometries without a modeller object are not counted, so the
// answer can be less than the size WriteSnap records.
int KELZEBGeoCopilot2SnapImp::StoreGeo(KELListPtrKELGeometry& ioGeometries) {
  int count = 0;
  if (_Second) {
    if (KELGeometry* pyl = _Second->GetPYLGeometry()) ioGeometries.Append(pyl), ++count;
  }
  if (HoldsMeshes()) return count;  // meshes have no modeller geometry
  for (int i = 1; i <= _Geometries.Size(); ++i) {
    if (!_Geometries[i]) continue;
    if (KELGeometry* pyl = _Geometries[i]->GetPYLGeometry()) ioGeometries.Append(pyl), ++count;
  }
  return count;
}
