// The modeller object block of the modeller stream. Layout (little-endian
// labelled records of KELMathStream):
//   head: record 'G' with the caller's label, then raw u32 version (1668 or
//   999), i32 scale category, u32 object count N, u32 root count;
//   N objects, parts before the objects made of them, each: ULong type code
//   "PYLType", Long tag (distinct in the block: a root factory and its
//   implicit factory tag from one counter; blocks written before that may
//   hold implicit tags moved past the root's last one), Long use count
//   (the holders the caller writes, when it counts them), Long explicit
//   mode, Long state,
//   then its own records (below), then its attributes:
//   LongArray of the keys ascending and, per key, Long size and CharArray
//   of the bytes;
//   roots: LongArray "PYLRoots" of places, one per object given.
// An object refers to another by its 1-based place in the block, 0 for none
// (a Long, or a LongArray for a list); only an edge's p-curve faces may come
// later in the block (a face is the p-curve's key, not a part of the edge).
// Own records:
//   point: Boolean has coordinates, Point, LongArray representations;
//   point on edge curve: edge curve, the curve of its parameter, Double
//   parameter; point on surface: surface, Double u, v;
//   line: Point origin, Vector direction, Double low, high; circle: Axis,
//   Double radius, low, high; spline curve: Long degree, DoubleArray poles
//   (x y z), weights, knots, LongArray multiplicities, Double low, high;
//   edge curve: LongArray members (curves, none an edge curve), DoubleArray
//   member limits (low high),
//   LongArray orientations, Double tolerance, Double low, high;
//   p-curve: surface, then p-line: Point2D origin, Vector2D direction;
//   p-circle: Point2D centre, Double radius; general: Long degree,
//   DoubleArray poles (u v), weights, knots, LongArray multiplicities; then
//   Double low, high;
//   plane: Plane, DoubleArray ulow, vlow, uhigh, vhigh; cylinder and sphere:
//   Axis, Double radius, DoubleArray of the four creation limits; cone: Axis,
//   Double radius, half-angle, DoubleArray creation limits; torus: Axis,
//   Double major, minor radius, DoubleArray creation limits; spline surface:
//   Long nb u poles, nb v poles, u degree, v degree, DoubleArray poles,
//   weights, u knots, LongArray u multiplicities, DoubleArray v knots,
//   LongArray v multiplicities, DoubleArray limits;
//   vertex: point; edge: curve, Short orientation, Double start, end
//   parameter, start vertex, end vertex, LongArray p-curves (face, side,
//   p-curve) in the order they were set; face: surface, Short orientation,
//   LongArray loops, LongArray lying cells; volume: LongArray shells,
//   LongArray lying cells; domain: Short dimension, second, third
//   descriptor, LongArray cells, LongArray orientations; body: LongArray
//   cells of each dimension 0 to 3 in body order, LongArray domains, Boolean
//   completed, Boolean in a model.
// Use counts are written but not restored: the holders outside the modeller
// (model cells) take their own uses again when they are read.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "KELBody.h"
#include "KELCircle.h"
#include "KELCone.h"
#include "KELCrvLimits.h"
#include "KELCylinder.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELEdgeCurve.h"
#include "KELFace.h"
#include "KELFlatMap.h"
#include "KELTagMap.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathPoint2D.h"
#include "KELMathVector2D.h"
#include "KELPCircle.h"
#include "KELPCurve.h"
#include "KELPLine.h"
#include "KELPYLSpecialAccess.h"
#include "KELPYLStream.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPointOnEdgeCurve.h"
#include "KELPointOnSurface.h"
#include "KELSphere.h"
#include "KELSplineCurve.h"
#include "KELSplineSurface.h"
#include "KELSurLimits.h"
#include "KELTorus.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
namespace Code = KELPYLTypeCode;

// Tags above this are taken as damage: the factory hands its next tags out
// above the greatest one, which must not overflow.
constexpr int32_t KELMaxBlockTag = std::numeric_limits<int32_t>::max() / 2;
// The deepest type code a modeller class has.
constexpr unsigned int KELMaxCodeDepth = 7;
// The third descriptor every loop is made with.
constexpr short KELLoopThirdDescriptor = 3;
// The domain mode a body's domains are added with.
constexpr int KELBodyDomainMode = 3;

struct SplineData2D {
  std::vector<KELMathPoint2D> Poles;
  std::vector<double> Weights, Knots;
  std::vector<int> Mults;
  int Degree = 0;
};

bool Writable(const KELIPYLObject* iObject) {
  const unsigned int code = iObject->GetTypeCode();
  switch (code) {
    case Code::Point:
    case Code::PointOnEdgeCurve:
    case Code::PointOnSurface:
    case Code::Line:
    case Code::Circle:
    case Code::SplineCurve:
    case Code::PLine:
    case Code::PCircle:
    case Code::Plane:
    case Code::Cylinder:
    case Code::Sphere:
    case Code::Cone:
    case Code::Torus:
    case Code::SplineSurface:
    case Code::Body:
    case Code::Vertex:
    case Code::Edge:
    case Code::Face:
    case Code::Volume:
    case Code::FreeVertexDomain:
    case Code::Loop:
    case Code::Wire:
    case Code::Shell:
    case Code::Lump:
      return true;
    case Code::MergedEdgeCurve:
      // Members are plain curves: a chain of edge curves of edge curves
      // would cost its depth on every evaluation and on every walk.
      for (const KELEdgeCurve::Member& m : static_cast<const KELEdgeCurve*>(iObject)->GetMembers())
        if (m.Curve->GetTypeCode() == Code::MergedEdgeCurve) return false;
      return true;
    default:
      break;
  }
  // Other p-curves are written as their spline.
  SplineData2D data;
  return Code::IsATypeOf(code, Code::PCurve) &&
         static_cast<const KELPCurve*>(iObject)->GetSplineData(data.Poles, data.Weights, data.Knots, data.Mults,
                                                               data.Degree);
}

// A root factory and its implicit factory: the reader rebuilds all the
// objects of a block in one factory, so a block may hold both.
bool OneFamily(KELGeoFactory* iFirst, KELGeoFactory* iSecond) {
  return iFirst && iSecond && iFirst->GetRootFactory() == iSecond->GetRootFactory();
}

// Places every object once, parts first.
class BlockOrder {
 public:
  // The faces the block will hold, before any is placed: an edge brings the
  // p-curves on those faces with it, right after its other parts, and no
  // p-curve on a face outside the block.
  void Reach(KELIPYLObject** iObjects, unsigned int iCount) {
    std::vector<const KELIPYLObject*> pending(iObjects, iObjects + iCount);
    std::vector<KELIPYLObject*> parts;
    while (!pending.empty()) {
      const KELIPYLObject* object = pending.back();
      pending.pop_back();
      if (!object || !_Place.Insert(object, kReached).second) continue;
      if (object->GetTypeCode() == Code::Face) _Faces.Insert(object, true);
      parts.clear();
      object->GetParts(parts);
      pending.insert(pending.end(), parts.begin(), parts.end());
    }
  }
  bool Add(KELIPYLObject* iObject) {
    if (int* place = _Place.Find(iObject); place && *place != kReached) return *place > 0;  // 0: a cycle of parts
    if (!Writable(iObject)) return false;
    _Place.Set(iObject, 0);
    // The parts of every object being added share one stack.
    const size_t first = _Parts.size();
    iObject->GetParts(_Parts);
    if (iObject->GetTypeCode() == Code::Edge)
      for (const KELEdge::PCurveOnFace& use : static_cast<const KELEdge*>(iObject)->GetPCurves())
        if (use.PCurve && _Faces.Contains(use.Face)) _Parts.push_back(use.PCurve);
    bool ok = true;
    for (size_t i = first; ok && i < _Parts.size(); ++i) {
      KELIPYLObject* part = _Parts[i];
      ok = part && part->GetFactory() == iObject->GetFactory() && Add(part);
    }
    _Parts.resize(first);
    if (!ok) return false;
    _Objects.push_back(iObject);
    *_Place.Find(iObject) = static_cast<int>(_Objects.size());
    return true;
  }
  const std::vector<KELIPYLObject*>& Objects() const { return _Objects; }
  // The tags to write, in block order; false when they cannot be told
  // apart. The two factories of a family tag from one counter, so their
  // objects keep their own tags; a block of both is still checked.
  bool Tags(std::vector<int32_t>& oTags) const {
    bool mixed = false;
    for (const KELIPYLObject* object : _Objects) {
      if (object->GetPersistentTag() > KELMaxBlockTag) return false;
      mixed = mixed || object->GetFactory() != _Objects.front()->GetFactory();
      oTags.push_back(static_cast<int32_t>(object->GetPersistentTag()));
    }
    if (!mixed) return true;
    KELTagMap<int, bool> seen;
    for (int32_t tag : oTags)
      if (!seen.Insert(tag, true).second) return false;
    return true;
  }
  // The place of an object of the block, 0 for another; the pointer is not
  // read.
  int Find(const KELIPYLObject* iObject) const {
    const int* place = _Place.Find(iObject);
    return place && *place > 0 ? *place : 0;
  }

 private:
  static constexpr int kReached = -1;  // reached from the roots, not placed yet
  std::vector<KELIPYLObject*> _Objects;
  KELFlatMap<const KELIPYLObject*, int> _Place;
  KELFlatMap<const KELIPYLObject*, bool> _Faces;  // of the block, from Reach
  std::vector<KELIPYLObject*> _Parts;
};

std::vector<double> Coordinates(const std::vector<KELMathPoint>& iPoints) {
  std::vector<double> values;
  for (const KELMathPoint& p : iPoints) values.insert(values.end(), {p.GetX(), p.GetY(), p.GetZ()});
  return values;
}

std::vector<double> Coordinates(const std::vector<KELMathPoint2D>& iPoints) {
  std::vector<double> values;
  for (const KELMathPoint2D& p : iPoints) values.insert(values.end(), {p.GetX(), p.GetY()});
  return values;
}

// The farthest an end of a member of the edge curve lies from the
// reference's, as the edge curve measured it when the member was added.
double MemberGap(const KELEdgeCurve& iEdgeCurve) {
  const std::vector<KELEdgeCurve::Member>& members = iEdgeCurve.GetMembers();
  const KELEdgeCurve::Member& reference = members.front();
  const KELMathPoint start = reference.Curve->EvalPoint(reference.Low);
  const KELMathPoint end = reference.Curve->EvalPoint(reference.High);
  double gap = 0.0;
  for (size_t i = 1; i < members.size(); ++i) {
    const KELEdgeCurve::Member& m = members[i];
    gap = std::fmax(gap, m.Curve->EvalPoint(m.Orientation > 0 ? m.Low : m.High).DistanceTo(start));
    gap = std::fmax(gap, m.Curve->EvalPoint(m.Orientation > 0 ? m.High : m.Low).DistanceTo(end));
  }
  return gap;
}

class BlockWriter {
 public:
  BlockWriter(KELMathStream& ioStream, const BlockOrder& iOrder) : _Stream(ioStream), _Order(iOrder) {}

  void Write(const KELIPYLObject* iObject) {
    WriteOwn(iObject);
    std::vector<int> keys;
    iObject->GetAttributeKeys(keys);
    _Stream.WriteLongArray(keys);
    for (int key : keys) {
      int size = 0;
      const void* data = iObject->GetAttribute(key, &size);
      _Stream.WriteLong(size);
      _Stream.WriteCharArray(static_cast<const unsigned char*>(data), static_cast<uint64_t>(size));
    }
  }

 private:
  void Fail() { _Stream.GetImpl()->SetFailed(); }

  // The place of a part; a part the block lacks or of another kind than
  // the reader accepts fails the stream.
  int Place(const KELIPYLObject* iObject, unsigned int iKind) {
    if (!iObject) return 0;
    const int place = _Order.Find(iObject);
    if (place == 0 || !iObject->IsATypeOf(iKind)) Fail();
    return place;
  }
  void Ref(const KELIPYLObject* iObject, unsigned int iKind) { _Stream.WriteLong(Place(iObject, iKind)); }
  template <class T>
  void Refs(const std::vector<T*>& iObjects, unsigned int iKind) {
    std::vector<int> places;
    for (const T* object : iObjects) places.push_back(Place(object, iKind));
    _Stream.WriteLongArray(places);
  }
  void Limits(const KELCurve& iCurve) {
    const KELCrvLimits limits = iCurve.GetLimits();
    _Stream.WriteDouble(limits.GetLowValue());
    _Stream.WriteDouble(limits.GetHighValue());
  }
  void Box(const KELSurLimits& iLimits) {
    _Stream.WriteDoubleArray({iLimits.GetULow(), iLimits.GetVLow(), iLimits.GetUHigh(), iLimits.GetVHigh()});
  }
  // A canonical surface: its axis, its radii (and angle), its limits as
  // the factory's creation takes them.
  template <class T>
  void Canonical(const T& iSurface, std::initializer_list<double> iValues) {
    double limits[4] = {0.0, 0.0, 0.0, 0.0};
    iSurface.GetCreationLimits(limits);
    _Stream.WriteAxis(iSurface.GetAxis());
    for (double value : iValues) _Stream.WriteDouble(value);
    _Stream.WriteDoubleArray(std::vector<double>(limits, limits + 4));
  }

  void WriteOwn(const KELIPYLObject* iObject);
  void WriteTopology(const KELIPYLObject* iObject);

  KELMathStream& _Stream;
  const BlockOrder& _Order;
};

void BlockWriter::WriteOwn(const KELIPYLObject* iObject) {
  KELMathStream& s = _Stream;
  const unsigned int code = iObject->GetTypeCode();
  switch (code) {
    case Code::Point: {
      const auto* point = static_cast<const KELPoint*>(iObject);
      KELMathPoint p;
      // Only given coordinates: a point of representations takes theirs.
      const bool has = point->HasCoordinates() && point->GetMathPoint(p);
      s.WriteBoolean(has);
      s.WritePoint(p);
      Refs(point->GetRepresentations(), Code::AnyPoint);
      return;
    }
    case Code::PointOnEdgeCurve: {
      const auto* point = static_cast<const KELPointOnEdgeCurve*>(iObject);
      Ref(point->GetEdgeCurve(), Code::EdgeCurve);
      const KELCurve* curve = point->GetParam().GetCurve();
      Ref(curve ? curve : point->GetEdgeCurve(), Code::Curve);
      s.WriteDouble(point->GetParam().GetParam());
      return;
    }
    case Code::PointOnSurface: {
      const auto* point = static_cast<const KELPointOnSurface*>(iObject);
      Ref(point->GetSurface(), Code::Surface);
      s.WriteDouble(point->GetParam().GetU());
      s.WriteDouble(point->GetParam().GetV());
      return;
    }
    case Code::Line: {
      const auto* line = static_cast<const KELLine*>(iObject);
      s.WritePoint(line->GetOrigin());
      s.WriteVector(line->GetDirection());
      Limits(*line);
      return;
    }
    case Code::Circle: {
      const auto* circle = static_cast<const KELCircle*>(iObject);
      s.WriteAxis(circle->GetAxis());
      s.WriteDouble(circle->GetRadius());
      Limits(*circle);
      return;
    }
    case Code::SplineCurve: {
      const auto* spline = static_cast<const KELSplineCurve*>(iObject);
      s.WriteLong(spline->GetDegree());
      s.WriteDoubleArray(Coordinates(spline->GetPoles()));
      s.WriteDoubleArray(spline->GetWeights());
      s.WriteDoubleArray(spline->GetKnots());
      s.WriteLongArray(spline->GetMultiplicities());
      Limits(*spline);
      return;
    }
    case Code::MergedEdgeCurve: {
      const auto* edgeCurve = static_cast<const KELEdgeCurve*>(iObject);
      std::vector<const KELCurve*> members;
      std::vector<double> memberLimits;
      std::vector<int> orientations;
      for (const KELEdgeCurve::Member& m : edgeCurve->GetMembers()) {
        members.push_back(m.Curve);
        memberLimits.insert(memberLimits.end(), {m.Low, m.High});
        orientations.push_back(m.Orientation);
      }
      Refs(members, Code::Curve);
      s.WriteDoubleArray(memberLimits);
      s.WriteLongArray(orientations);
      // Twice the gap met: the rebuilt members may differ in their last bits.
      s.WriteDouble(2.0 * MemberGap(*edgeCurve));
      Limits(*edgeCurve);
      return;
    }
    case Code::Plane: {
      const auto* plane = static_cast<const KELPlane*>(iObject);
      s.WritePlane(plane->GetMathPlane());
      Box(plane->GetLimits());
      return;
    }
    case Code::Cylinder: {
      const auto& cylinder = *static_cast<const KELCylinder*>(iObject);
      Canonical(cylinder, {cylinder.GetRadius()});
      return;
    }
    case Code::Sphere: {
      const auto& sphere = *static_cast<const KELSphere*>(iObject);
      Canonical(sphere, {sphere.GetRadius()});
      return;
    }
    case Code::Cone: {
      const auto& cone = *static_cast<const KELCone*>(iObject);
      Canonical(cone, {cone.GetRadius(), cone.GetHalfAngle()});
      return;
    }
    case Code::Torus: {
      const auto& torus = *static_cast<const KELTorus*>(iObject);
      Canonical(torus, {torus.GetMajorRadius(), torus.GetMinorRadius()});
      return;
    }
    case Code::SplineSurface: {
      const auto* surface = static_cast<const KELSplineSurface*>(iObject);
      s.WriteLong(surface->GetNbUPoles());
      s.WriteLong(surface->GetNbVPoles());
      s.WriteLong(surface->GetUDegree());
      s.WriteLong(surface->GetVDegree());
      s.WriteDoubleArray(Coordinates(surface->GetPoles()));
      s.WriteDoubleArray(surface->GetWeights());
      s.WriteDoubleArray(surface->GetUKnots());
      s.WriteLongArray(surface->GetUMultiplicities());
      s.WriteDoubleArray(surface->GetVKnots());
      s.WriteLongArray(surface->GetVMultiplicities());
      Box(surface->GetLimits());
      return;
    }
    default:
      break;
  }
  if (Code::IsATypeOf(code, Code::PCurve)) {
    const auto* pcurve = static_cast<const KELPCurve*>(iObject);
    Ref(pcurve->GetSurface(), Code::Surface);
    if (code == Code::PLine) {
      const auto* pline = static_cast<const KELPLine*>(iObject);
      s.WritePoint2D(pline->GetOrigin());
      s.WriteVector2D(pline->GetDirection());
    } else if (code == Code::PCircle) {
      const auto* pcircle = static_cast<const KELPCircle*>(iObject);
      KELSurParam centre;
      pcircle->GetCenterParams(centre);
      s.WritePoint2D(KELMathPoint2D(centre.GetU(), centre.GetV()));
      s.WriteDouble(pcircle->GetRadius());
    } else {
      SplineData2D data;
      pcurve->GetSplineData(data.Poles, data.Weights, data.Knots, data.Mults, data.Degree);
      s.WriteLong(data.Degree);
      s.WriteDoubleArray(Coordinates(data.Poles));
      s.WriteDoubleArray(data.Weights);
      s.WriteDoubleArray(data.Knots);
      s.WriteLongArray(data.Mults);
    }
    Limits(*pcurve);
    return;
  }
  WriteTopology(iObject);
}

void BlockWriter::WriteTopology(const KELIPYLObject* iObject) {
  KELMathStream& s = _Stream;
  switch (iObject->GetTypeCode()) {
    case Code::Vertex:
      Ref(static_cast<const KELVertex*>(iObject)->GetPoint(), Code::AnyPoint);
      return;
    case Code::Edge: {
      const auto* edge = static_cast<const KELEdge*>(iObject);
      short orientation = KELOrientationPlus;
      Ref(edge->GetCurve(&orientation), Code::Curve);
      s.WriteShort(orientation);
      s.WriteDouble(edge->GetStartParam());
      s.WriteDouble(edge->GetEndParam());
      Ref(edge->GetStartVertex(), Code::Vertex);
      Ref(edge->GetEndVertex(), Code::Vertex);
      std::vector<int> pcurves;
      for (const KELEdge::PCurveOnFace& use : edge->GetPCurves()) {
        // A face outside the block is only a key here: its p-curve stays.
        const int face = _Order.Find(use.Face);
        if (face == 0 || _Order.Objects()[static_cast<size_t>(face) - 1]->GetTypeCode() != Code::Face) continue;
        pcurves.insert(pcurves.end(), {face, use.Side, Place(use.PCurve, Code::PCurve)});
      }
      s.WriteLongArray(pcurves);
      return;
    }
    case Code::Face: {
      const auto* face = static_cast<const KELFace*>(iObject);
      short orientation = KELOrientationPlus;
      Ref(face->GetSurface(&orientation), Code::Surface);
      s.WriteShort(orientation);
      std::vector<const KELDomain*> loops;
      for (int i = 1; i <= face->GetNbLoops(); ++i) loops.push_back(face->GetLoop(i));
      Refs(loops, Code::Domain);
      Refs(face->GetLyingCells(), Code::Cell);
      return;
    }
    case Code::Volume: {
      const auto* volume = static_cast<const KELVolume*>(iObject);
      std::vector<const KELDomain*> shells;
      for (int i = 1; i <= volume->GetNbShells(); ++i) shells.push_back(volume->GetShell(i));
      Refs(shells, Code::Domain);
      Refs(volume->GetLyingCells(), Code::Cell);
      return;
    }
    case Code::Body: {
      const auto* body = static_cast<const KELBody*>(iObject);
      for (int d = 0; d <= 3; ++d) {
        std::vector<KELCell*> cells;
        body->GetAllCells(d, cells);
        Refs(cells, Code::Cell);
      }
      std::vector<const KELDomain*> domains;
      for (int i = 1; i <= body->GetNbDomains(); ++i) domains.push_back(body->GetDomain(i));
      Refs(domains, Code::Domain);
      s.WriteBoolean(body->IsCompleted());
      s.WriteBoolean(body->IsInModel());
      return;
    }
    default:
      break;
  }
  if (!iObject->IsATypeOf(Code::Domain)) {
    Fail();
    return;
  }
  const auto* domain = static_cast<const KELDomain*>(iObject);
  s.WriteShort(domain->GetDimension());
  s.WriteShort(domain->GetSecondDescriptor());
  s.WriteShort(domain->GetThirdDescriptor());
  std::vector<const KELCell*> cells;
  std::vector<int> orientations;
  for (int i = 1; i <= domain->GetNbCells(); ++i) {
    short orientation = 0;
    cells.push_back(domain->GetCell(i, &orientation));
    orientations.push_back(orientation);
  }
  Refs(cells, Code::Cell);
  s.WriteLongArray(orientations);
}

// Rebuilds the objects of a block one by one in a factory. Any damage fails
// the stream; the objects made so far are in Objects() for the caller to
// remove.
class BlockReader {
 public:
  BlockReader(KELMathStream& ioStream, KELGeoFactory& ioFactory) : _Stream(ioStream), _Factory(ioFactory) {}

  // The next object of a type code, its own records and attributes read;
  // it is listed even when a later record of it fails.
  bool ReadObject(unsigned int iTypeCode, int iTag) {
    // The code is asked about its ancestors: it must have a depth they have.
    const unsigned int depth = Code::Depth(iTypeCode);
    if (depth < 2 || depth > KELMaxCodeDepth || iTag <= 0 || iTag > KELMaxBlockTag ||
        !_Tags.Insert(iTag, true).second)
      return Fail();
    KELIPYLObject* object = ReadOwn(iTypeCode);
    if (!object) return Fail();
    _Objects.push_back(object);
    RestoreTag(object, iTag);
    return !_Stream.IsFailed() && ReadAttributes(*object);
  }
  // The p-curves of edges on faces that came after them.
  bool Finish() {
    for (const PendingPCurve& p : _Pending) {
      auto* face = static_cast<KELFace*>(At(p.Face, Code::Face));
      if (!face) return Fail();
      p.Edge->SetPCurve(face, p.Side, p.PCurve);
    }
    return !_Stream.IsFailed();
  }
  const std::vector<KELIPYLObject*>& Objects() const { return _Objects; }
  // About iCount objects to come, of tags mostly from 1 to iCount.
  void Reserve(size_t iCount) {
    _Objects.reserve(iCount);
    _Tags.Reserve(iCount, iCount);
  }
  // The body that made the cells and domains, not one of the block; null
  // when none was needed.
  KELBody* Maker() const { return _Maker; }

 private:
  struct PendingPCurve {
    KELEdge* Edge;
    int Face;  // place, checked at the end
    short Side;
    KELGeometry* PCurve;
  };

  bool Fail() {
    _Stream.GetImpl()->SetFailed();
    return false;
  }
  bool Failed() const { return _Stream.IsFailed(); }

  // The object of a place, of the kind; null for place 0. A place out of
  // the block or an object of another kind fails the stream.
  KELIPYLObject* At(int iPlace, unsigned int iKind) {
    if (iPlace == 0) return nullptr;
    if (iPlace < 0 || iPlace > static_cast<int>(_Objects.size()) || !_Objects[iPlace - 1]->IsATypeOf(iKind)) {
      Fail();
      return nullptr;
    }
    return _Objects[static_cast<size_t>(iPlace) - 1];
  }
  template <class T>
  T* Ref(unsigned int iKind) {
    int32_t place = 0;
    _Stream.ReadLong(place);
    return static_cast<T*>(At(place, iKind));
  }
  // A list of places, none of them 0.
  template <class T>
  std::vector<T*> Refs(unsigned int iKind) {
    std::vector<int> places;
    std::vector<T*> objects;
    _Stream.ReadLongArray(places);
    for (int place : places) {
      objects.push_back(static_cast<T*>(At(place, iKind)));
      if (!objects.back()) Fail();
    }
    return Failed() ? std::vector<T*>() : objects;
  }
  double Double() {
    double value = 0.0;
    _Stream.ReadDouble(value);
    return value;
  }
  int Long() {
    int32_t value = 0;
    _Stream.ReadLong(value);
    return value;
  }
  short Short() {
    short value = 0;
    _Stream.ReadShort(value);
    return value;
  }
  std::vector<double> Doubles() {
    std::vector<double> values;
    _Stream.ReadDoubleArray(values);
    return values;
  }
  std::vector<double> Four() {
    std::vector<double> values = Doubles();
    if (values.size() != 4) Fail();
    return Failed() ? std::vector<double>(4, 0.0) : values;
  }
  std::vector<int> Longs() {
    std::vector<int> values;
    _Stream.ReadLongArray(values);
    return values;
  }
  KELMathAxis Axis() {
    KELMathAxis axis;
    _Stream.ReadAxis(axis);
    return axis;
  }
  std::vector<KELMathPoint> Points() {
    const std::vector<double> c = Doubles();
    std::vector<KELMathPoint> points;
    if (c.size() % 3 != 0) Fail();
    for (size_t i = 0; i + 2 < c.size(); i += 3) points.emplace_back(c[i], c[i + 1], c[i + 2]);
    return points;
  }
  std::vector<KELMathPoint2D> Points2D() {
    const std::vector<double> c = Doubles();
    std::vector<KELMathPoint2D> points;
    if (c.size() % 2 != 0) Fail();
    for (size_t i = 0; i + 1 < c.size(); i += 2) points.emplace_back(c[i], c[i + 1]);
    return points;
  }
  // Reads the limits and gives them to a curve just made.
  void SetLimits(KELCurve* ioCurve) {
    const double low = Double(), high = Double();
    if (ioCurve && !Failed() && !ioCurve->SetLimits(KELCrvLimits(low, high, ioCurve))) Fail();
  }
  static bool IsShort(int iValue) {
    return iValue >= std::numeric_limits<short>::min() && iValue <= std::numeric_limits<short>::max();
  }
  static bool IsSense(short iValue) { return iValue == KELOrientationPlus || iValue == KELOrientationMinus; }

  KELBody* MakerBody() {
    if (!_Maker) _Maker = _Factory.CreateBody(0);
    return _Maker;
  }
  // The tag the object was written with, unless another object of the
  // factory has it (reading into a factory already in use): then the new
  // tag stays.
  void RestoreTag(KELIPYLObject* ioObject, int iTag) {
    if (_Maker && _Factory.FindObject(iTag) == _Maker) _Factory.Retag(_Maker, _Factory.GetLastTag() + 1);
    KELPYLSpecialAccess::SetPersistentTag(ioObject, iTag);
  }
  bool ReadAttributes(KELIPYLObject& ioObject) {
    const std::vector<int> keys = Longs();
    for (size_t i = 0; i < keys.size() && !Failed(); ++i) {
      const int size = Long();
      // Keys ascending, blocks not empty: as an object lists them.
      if ((i > 0 && keys[i] <= keys[i - 1]) || size <= 0 || !_Stream.GetImpl()->CheckCount(size, 1)) return Fail();
      std::vector<unsigned char> data(static_cast<size_t>(size));
      if (!_Stream.ReadCharArray(data.data(), data.size()) || !ioObject.PutAttribute(keys[i], data.data(), size))
        return Fail();
    }
    return !Failed();
  }

  KELIPYLObject* ReadOwn(unsigned int iTypeCode);
  KELIPYLObject* ReadPCurve(unsigned int iTypeCode);
  KELIPYLObject* ReadTopology(unsigned int iTypeCode);
  KELIPYLObject* ReadDomain(unsigned int iTypeCode);

  KELMathStream& _Stream;
  KELGeoFactory& _Factory;
  std::vector<KELIPYLObject*> _Objects;  // in block order
  KELTagMap<int, bool> _Tags;             // written tags met so far
  std::vector<PendingPCurve> _Pending;
  KELBody* _Maker = nullptr;  // makes cells and domains before their body is read
};

// Makes the object of a type code from its own records; null on failure
// (the factory's checks refuse damaged values).
KELIPYLObject* BlockReader::ReadOwn(unsigned int iTypeCode) {
  switch (iTypeCode) {
    case Code::Point: {
      bool has = false;
      KELMathPoint p;
      _Stream.ReadBoolean(has);
      _Stream.ReadPoint(p);
      const std::vector<KELGeometry*> representations = Refs<KELGeometry>(Code::AnyPoint);
      if (Failed()) return nullptr;
      KELPoint* point = has ? _Factory.CreatePoint(p.GetX(), p.GetY(), p.GetZ()) : _Factory.CreatePoint();
      for (KELGeometry* representation : representations)
        if (!point ||
            (representation->GetTypeCode() != Code::PointOnEdgeCurve &&
             representation->GetTypeCode() != Code::PointOnSurface) ||
            !point->AddRepresentation(representation))
          Fail();
      return point;
    }
    case Code::PointOnEdgeCurve: {
      auto* edgeCurve = Ref<KELEdgeCurve>(Code::EdgeCurve);
      auto* curve = Ref<KELCurve>(Code::Curve);
      const double param = Double();
      if (Failed() || !edgeCurve || !curve) return nullptr;
      return _Factory.CreatePointOnEdgeCurve(curve, KELCrvParam(param), edgeCurve);
    }
    case Code::PointOnSurface: {
      auto* surface = Ref<KELSurface>(Code::Surface);
      const double u = Double(), v = Double();
      if (Failed() || !surface) return nullptr;
      return _Factory.CreatePointOnSurface(surface, KELSurParam(u, v));
    }
    case Code::Line: {
      KELMathPoint origin;
      KELMathVector direction;
      _Stream.ReadPoint(origin);
      _Stream.ReadVector(direction);
      const double low = Double(), high = Double();
      return Failed() ? nullptr : _Factory.CreateLine(origin, direction, low, high);
    }
    case Code::Circle: {
      const KELMathAxis axis = Axis();
      const double radius = Double(), low = Double(), high = Double();
      return Failed() ? nullptr : _Factory.CreateCircle(axis, radius, low, high);
    }
    case Code::SplineCurve: {
      const int degree = Long();
      const std::vector<KELMathPoint> poles = Points();
      const std::vector<double> weights = Doubles(), knots = Doubles();
      const std::vector<int> mults = Longs();
      if (Failed()) return nullptr;
      KELSplineCurve* spline = _Factory.CreateSplineCurve(poles, knots, mults, degree, weights);
      SetLimits(spline);
      return spline;
    }
    case Code::MergedEdgeCurve: {
      const std::vector<KELCurve*> members = Refs<KELCurve>(Code::Curve);
      const std::vector<double> memberLimits = Doubles();
      const std::vector<int> orientations = Longs();
      const double tolerance = Double();
      if (Failed() || members.empty() || memberLimits.size() != 2 * members.size() ||
          orientations.size() != members.size())
        return nullptr;
      std::vector<KELCrvLimits> limits;
      std::vector<short> senses;
      for (size_t i = 0; i < members.size(); ++i) {
        limits.emplace_back(memberLimits[2 * i], memberLimits[2 * i + 1], members[i]);
        if (!IsShort(orientations[i]) || members[i]->GetTypeCode() == Code::MergedEdgeCurve) return nullptr;
        senses.push_back(static_cast<short>(orientations[i]));
      }
      KELEdgeCurve* edgeCurve = _Factory.CreateMergedCurve(members, limits, senses, tolerance);
      SetLimits(edgeCurve);
      return edgeCurve;
    }
    case Code::Plane: {
      KELMathPlane plane;
      _Stream.ReadPlane(plane);
      const std::vector<double> l = Four();
      return Failed() ? nullptr : _Factory.CreatePlane(plane, KELSurLimits(l[0], l[1], l[2], l[3]));
    }
    case Code::Cylinder:
    case Code::Sphere: {
      const KELMathAxis axis = Axis();
      const double radius = Double();
      const std::vector<double> l = Four();
      if (Failed()) return nullptr;
      if (iTypeCode == Code::Cylinder) return _Factory.CreateCylinder(axis, radius, l[0], l[1], l[2], l[3]);
      return _Factory.CreateSphere(axis, radius, l[0], l[1], l[2], l[3]);
    }
    case Code::Cone: {
      const KELMathAxis axis = Axis();
      const double radius = Double(), halfAngle = Double();
      const std::vector<double> l = Four();
      if (Failed()) return nullptr;
      return KELPYLSpecialAccess::CreateCone(_Factory, axis, radius, halfAngle, l.data());
    }
    case Code::Torus: {
      const KELMathAxis axis = Axis();
      const double major = Double(), minor = Double();
      const std::vector<double> l = Four();
      return Failed() ? nullptr : _Factory.CreateTorus(axis, major, l[0], l[1], minor, l[2], l[3]);
    }
    case Code::SplineSurface: {
      const int nbU = Long(), nbV = Long(), uDegree = Long(), vDegree = Long();
      const std::vector<KELMathPoint> poles = Points();
      const std::vector<double> weights = Doubles(), uKnots = Doubles();
      const std::vector<int> uMults = Longs();
      const std::vector<double> vKnots = Doubles();
      const std::vector<int> vMults = Longs();
      const std::vector<double> l = Four();
      if (Failed()) return nullptr;
      KELSplineSurface* surface = _Factory.CreateSplineSurface(poles, nbU, nbV, uKnots, uMults, vKnots, vMults,
                                                               uDegree, vDegree, weights);
      if (surface && !surface->SetLimits(KELSurLimits(l[0], l[1], l[2], l[3]))) Fail();
      return surface;
    }
    default:
      break;
  }
  if (Code::IsATypeOf(iTypeCode, Code::PCurve)) return ReadPCurve(iTypeCode);
  return ReadTopology(iTypeCode);
}

KELIPYLObject* BlockReader::ReadPCurve(unsigned int iTypeCode) {
  auto* surface = Ref<KELSurface>(Code::Surface);
  KELPCurve* pcurve = nullptr;
  if (iTypeCode == Code::PLine) {
    KELMathPoint2D origin;
    KELMathVector2D direction;
    _Stream.ReadPoint2D(origin);
    _Stream.ReadVector2D(direction);
    if (Failed() || !surface) return nullptr;
    pcurve = _Factory.CreatePLine(surface, origin, direction);
  } else if (iTypeCode == Code::PCircle) {
    KELMathPoint2D centre;
    _Stream.ReadPoint2D(centre);
    const double radius = Double(), low = Double(), high = Double();
    if (Failed() || !surface) return nullptr;
    return _Factory.CreatePCircle(surface, KELSurParam(centre.GetX(), centre.GetY()), radius, low, high);
  } else {
    const int degree = Long();
    const std::vector<KELMathPoint2D> poles = Points2D();
    const std::vector<double> weights = Doubles(), knots = Doubles();
    const std::vector<int> mults = Longs();
    if (Failed() || !surface) return nullptr;
    pcurve = _Factory.CreatePCurve(surface, poles, knots, mults, degree, weights, iTypeCode);
  }
  SetLimits(pcurve);
  return pcurve;
}

KELIPYLObject* BlockReader::ReadTopology(unsigned int iTypeCode) {
  switch (iTypeCode) {
    case Code::Vertex: {
      auto* point = Ref<KELGeometry>(Code::AnyPoint);
      return Failed() ? nullptr : MakerBody()->CreateVertex(point);
    }
    case Code::Edge: {
      auto* curve = Ref<KELGeometry>(Code::Curve);
      const short orientation = Short();
      const double start = Double(), end = Double();
      auto* startVertex = Ref<KELVertex>(Code::Vertex);
      auto* endVertex = Ref<KELVertex>(Code::Vertex);
      const std::vector<int> pcurves = Longs();
      if (Failed() || !IsSense(orientation) || pcurves.size() % 3 != 0) return nullptr;
      KELEdge* edge = MakerBody()->CreateEdge();
      edge->SetGeometry(curve, orientation);
      if (startVertex) edge->AddVertex(startVertex, KELEdgeStartSide, start);
      if (endVertex) edge->AddVertex(endVertex, KELEdgeEndSide, end);
      edge->SetParams(start, end);
      for (size_t i = 0; i < pcurves.size(); i += 3) {
        auto* pcurve = static_cast<KELGeometry*>(At(pcurves[i + 2], Code::PCurve));
        if (pcurves[i] <= 0 || !IsShort(pcurves[i + 1])) Fail();
        _Pending.push_back({edge, pcurves[i], static_cast<short>(pcurves[i + 1]), pcurve});
      }
      return edge;
    }
    case Code::Face: {
      auto* surface = Ref<KELGeometry>(Code::Surface);
      const short orientation = Short();
      const std::vector<KELDomain*> loops = Refs<KELDomain>(Code::Domain);
      const std::vector<KELCell*> lying = Refs<KELCell>(Code::Cell);
      if (Failed() || !IsSense(orientation)) return nullptr;
      KELFace* face = MakerBody()->CreateFace();
      face->SetSurface(surface, orientation);
      for (KELDomain* loop : loops)
        if (loop->GetDimension() != 1 || !face->AddLoop(loop)) Fail();
      for (KELCell* cell : lying)
        if (Failed() || cell->GetDimension() >= 2 || !face->AddLyingCell(cell)) Fail();
      return face;
    }
    case Code::Volume: {
      const std::vector<KELDomain*> shells = Refs<KELDomain>(Code::Domain);
      const std::vector<KELCell*> lying = Refs<KELCell>(Code::Cell);
      if (Failed()) return nullptr;
      KELVolume* volume = MakerBody()->CreateVolume();
      for (KELDomain* shell : shells)
        if (shell->GetDimension() != 2 || !volume->AddShell(shell)) Fail();
      for (KELCell* cell : lying)
        if (Failed() || cell->GetDimension() >= 3 || !volume->AddLyingCell(cell)) Fail();
      return volume;
    }
    case Code::Body: {
      std::vector<KELCell*> cells[4];
      for (int d = 0; d <= 3; ++d) {
        cells[d] = Refs<KELCell>(Code::Cell);
        // Each cell once, in its own dimension's list.
        const std::set<KELCell*> distinct(cells[d].begin(), cells[d].end());
        if (distinct.size() != cells[d].size()) Fail();
        for (const KELCell* cell : cells[d])
          if (cell->GetDimension() != d) Fail();
      }
      const std::vector<KELDomain*> domains = Refs<KELDomain>(Code::Domain);
      bool completed = false, inModel = false;
      _Stream.ReadBoolean(completed);
      _Stream.ReadBoolean(inModel);
      if (Failed()) return nullptr;
      KELBody* body = _Factory.CreateBody();
      // Dimension by dimension: every cell enters with what bounds it, which
      // is listed before it, so the body's order comes back.
      std::vector<KELCell*> all;
      for (const std::vector<KELCell*>& list : cells) all.insert(all.end(), list.begin(), list.end());
      if (!body->AddReadCells(all, domains, KELBodyDomainMode)) Fail();
      if (Failed()) return body;
      if (completed) body->Completed(true, "", 0);
      if (inModel) body->FirstUse();
      return body;
    }
    default:
      return ReadDomain(iTypeCode);
  }
}

KELIPYLObject* BlockReader::ReadDomain(unsigned int iTypeCode) {
  if (!Code::IsATypeOf(iTypeCode, Code::Domain)) return nullptr;
  const short dimension = Short(), second = Short(), third = Short();
  const std::vector<KELCell*> cells = Refs<KELCell>(Code::Cell);
  const std::vector<int> orientations = Longs();
  if (Failed() || orientations.size() != cells.size() || dimension < 0 || dimension > 3) return nullptr;
  KELDomain* domain = nullptr;
  if (iTypeCode == Code::Loop) {
    if (dimension != 1 || third != KELLoopThirdDescriptor) return nullptr;
    domain = MakerBody()->CreateLoop(second);
  } else {
    domain = MakerBody()->CreateDomain(dimension, second, third);
  }
  if (!domain) return nullptr;
  if (domain->GetTypeCode() != iTypeCode) Fail();
  for (size_t i = 0; i < cells.size() && !Failed(); ++i)
    if (cells[i]->GetDimension() != dimension || !IsShort(orientations[i]) ||
        !domain->AddCell(cells[i], static_cast<short>(orientations[i])))
      Fail();
  return domain;
}
}  // namespace

HRESULT KELPYLStreamImpl::WriteGeometryWz2(KELIPYLObject** iObjects, unsigned int iCount, const char* iLabel,
                                           int iVersion) {
  BlockOrder order;
  bool ok = !IsFailed() && IsWriting() && (iCount == 0 || iObjects) &&
            (iVersion == KELPYLGeometryVersion || iVersion == KELPYLGeometryVersionCurrent);
  if (ok) order.Reach(iObjects, iCount);
  KELGeoFactory* factory = nullptr;
  for (unsigned int i = 0; ok && i < iCount; ++i) {
    ok = iObjects[i] && order.Add(iObjects[i]);
    if (ok && !factory) factory = iObjects[i]->GetFactory();
    ok = ok && OneFamily(iObjects[i]->GetFactory(), factory);
  }
  std::vector<int32_t> tags;
  if (ok) ok = order.Tags(tags);
  if (!ok) {
    SetFailed();
    return E_FAIL;
  }
  KELMathStream stream(*this, true);
  BeginRecord(KELMathRecord::Geometry, iLabel);
  PutU32(static_cast<uint32_t>(iVersion));
  PutU32(static_cast<uint32_t>(factory ? factory->GetScaleCategory() : 0));
  PutU32(static_cast<uint32_t>(order.Objects().size()));
  PutU32(iCount);
  BlockWriter writer(stream, order);
  for (size_t i = 0; i < order.Objects().size(); ++i) {
    const KELIPYLObject* object = order.Objects()[i];
    stream.WriteULong(object->GetTypeCode(), "PYLType");
    stream.WriteLong(tags[i]);
    const int* uses = _Uses ? _Uses->Find(object) : nullptr;
    stream.WriteLong(_Uses ? (uses ? *uses : 0) : object->GetUseCount());
    stream.WriteLong(object->GetExplicitMode());
    stream.WriteLong(object->GetState());
    writer.Write(object);
  }
  std::vector<int> roots;
  for (unsigned int i = 0; i < iCount; ++i) roots.push_back(order.Find(iObjects[i]));
  stream.WriteLongArray(roots, "PYLRoots");
  return GetStatus();
}

HRESULT KELPYLStream::ReadGeometryWz2(KELIPYLObject** oObjects, unsigned int iCount, const char* iLabel) {
  if (!oObjects) {
    _Impl->SetFailed();
    return E_FAIL;
  }
  for (unsigned int i = 0; i < iCount; ++i) oObjects[i] = nullptr;
  std::vector<KELIPYLObject*> objects;
  const HRESULT result = ReadGeometryWz2(objects, iCount, iLabel);
  for (size_t i = 0; i < objects.size(); ++i) oObjects[i] = objects[i];
  return result;
}

HRESULT KELPYLStream::ReadGeometryWz2(std::vector<KELIPYLObject*>& oObjects, unsigned int iCount, const char* iLabel) {
  oObjects.clear();
  uint32_t version = 0, category = 0, count = 0, roots = 0;
  if (!_Impl->ExpectRecord(KELMathRecord::Geometry, iLabel) || !_Impl->GetU32(version) ||
      !_Impl->GetU32(category) || !_Impl->GetU32(count) || !_Impl->GetU32(roots))
    return E_FAIL;
  // Every object takes at least its five head records.
  if ((version != KELPYLGeometryVersion && version != KELPYLGeometryVersionCurrent) || roots != iCount ||
      !_Impl->CheckCount(count, 5 * 7)) {
    _Impl->SetFailed();
    return E_FAIL;
  }
  KELGeoFactory* factory = _Factory;
  if (!factory && count == 0) {
    // No objects and no target: nothing to make; with no objects the
    // roots can only be none.
    std::vector<int> places;
    if (iCount != 0 || !ReadLongArray(places, "PYLRoots") || !places.empty()) {
      _Impl->SetFailed();
      return E_FAIL;
    }
    return S_OK;
  }
  KELGeoFactory* made = nullptr;
  if (!factory) {
    made = KELGeoFactory::CreateRoot(static_cast<int>(category));
    if (!made) {
      _Impl->SetFailed();
      return E_FAIL;
    }
    factory = made;
  }
  std::vector<int> places;
  {
    BlockReader reader(*this, *factory);
    // The count is bounded by the bytes left (checked above).
    KELPYLSpecialAccess::ReserveObjects(*factory, count);
    reader.Reserve(count);
    for (uint32_t i = 0; i < count && !IsFailed(); ++i) {
      uint32_t type = 0;
      int32_t tag = 0, uses = 0, explicitMode = 0, state = 0;
      if (!ReadULong(type, "PYLType") || !ReadLong(tag) || !ReadLong(uses) || !ReadLong(explicitMode) ||
          !ReadLong(state) || !reader.ReadObject(type, tag))
        break;
      // The use count is not restored: holders take their uses again.
      reader.Objects().back()->SetExplicitMode(explicitMode);
      reader.Objects().back()->SetState(state);
    }
    if (!IsFailed() && reader.Finish() && ReadLongArray(places, "PYLRoots") && places.size() == iCount) {
      for (int place : places)
        if (place < 1 || place > static_cast<int>(reader.Objects().size())) _Impl->SetFailed();
    } else {
      _Impl->SetFailed();
    }
    // The maker holds cells it made: it goes first.
    if (reader.Maker()) factory->Remove(reader.Maker(), 0);
    if (IsFailed()) {
      // Nothing half-read is handed out; wholes go before their parts.
      const std::vector<KELIPYLObject*>& objects = reader.Objects();
      for (auto it = objects.rbegin(); it != objects.rend(); ++it) factory->Remove(*it, 1);
      if (made) made->Release();
      return E_FAIL;
    }
    oObjects.reserve(iCount);
    for (unsigned int i = 0; i < iCount; ++i) oObjects.push_back(reader.Objects()[static_cast<size_t>(places[i]) - 1]);
  }
  if (made) {
    SetFactory(made);
    made->Release();
  } else if (factory) {
    SetFactory(factory);
  }
  return S_OK;
}
