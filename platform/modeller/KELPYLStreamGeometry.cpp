// The modeller object block of the modeller stream. Layout (little-endian
// labelled records of KELMathStream):
//   head: record 'G' with the caller's label, then raw u32 version (1668 or
//   999), i32 scale category, u32 object count N, u32 root count;
//   N objects, parts before the objects made of them, each: ULong type code
//   "PYLType", Long tag, Long use count, Long explicit mode, Long state, then
//   its own records (below); an object refers to earlier ones by their
//   1-based place in the block;
//   roots: LongArray "PYLRoots" of places, one per object given.
// Own records: point: Boolean has coordinates, Point; line: Point origin,
// Vector direction, Double low, high; circle: Axis, Double radius, low, high;
// plane: Plane, Double ulow, vlow, uhigh, vhigh; cylinder and sphere: Axis,
// Double radius, DoubleArray of the four creation limits.
#include <map>
#include <vector>

#include "KELCircle.h"
#include "KELCrvLimits.h"
#include "KELCylinder.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELPYLStream.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELSphere.h"
#include "KELSurLimits.h"

namespace {
bool Writable(const KELIPYLObject* iObject) {
  switch (iObject->GetTypeCode()) {
    case KELPYLTypeCode::Point:
    case KELPYLTypeCode::Line:
    case KELPYLTypeCode::Circle:
    case KELPYLTypeCode::Plane:
    case KELPYLTypeCode::Cylinder:
    case KELPYLTypeCode::Sphere:
      return true;
    default:
      return false;
  }
}

// Places every object once, parts first.
class BlockOrder {
 public:
  bool Add(KELIPYLObject* iObject) {
    if (_Place.count(iObject)) return true;
    if (!Writable(iObject)) return false;
    std::vector<KELIPYLObject*> parts;
    iObject->GetParts(parts);
    for (KELIPYLObject* part : parts)
      if (!part || !Add(part)) return false;
    _Objects.push_back(iObject);
    _Place[iObject] = static_cast<int>(_Objects.size());
    return true;
  }
  const std::vector<KELIPYLObject*>& Objects() const { return _Objects; }
  int Place(KELIPYLObject* iObject) const { return _Place.at(iObject); }

 private:
  std::vector<KELIPYLObject*> _Objects;
  std::map<KELIPYLObject*, int> _Place;
};

void WriteCurveLimits(KELMathStream& ioStream, const KELCurve& iCurve) {
  const KELCrvLimits limits = iCurve.GetLimits();
  ioStream.WriteDouble(limits.GetLowValue());
  ioStream.WriteDouble(limits.GetHighValue());
}

void WriteOwn(KELMathStream& ioStream, const KELIPYLObject* iObject) {
  switch (iObject->GetTypeCode()) {
    case KELPYLTypeCode::Point: {
      const auto* point = static_cast<const KELPoint*>(iObject);
      KELMathPoint p;
      const bool has = point->HasCoordinates() && point->GetMathPoint(p);
      ioStream.WriteBoolean(has);
      ioStream.WritePoint(p);
      break;
    }
    case KELPYLTypeCode::Line: {
      const auto* line = static_cast<const KELLine*>(iObject);
      ioStream.WritePoint(line->GetOrigin());
      ioStream.WriteVector(line->GetDirection());
      WriteCurveLimits(ioStream, *line);
      break;
    }
    case KELPYLTypeCode::Circle: {
      const auto* circle = static_cast<const KELCircle*>(iObject);
      ioStream.WriteAxis(circle->GetAxis());
      ioStream.WriteDouble(circle->GetRadius());
      WriteCurveLimits(ioStream, *circle);
      break;
    }
    case KELPYLTypeCode::Plane: {
      const auto* plane = static_cast<const KELPlane*>(iObject);
      const KELSurLimits& limits = plane->GetLimits();
      ioStream.WritePlane(plane->GetMathPlane());
      ioStream.WriteDoubleArray({limits.GetULow(), limits.GetVLow(), limits.GetUHigh(), limits.GetVHigh()});
      break;
    }
    case KELPYLTypeCode::Cylinder:
    case KELPYLTypeCode::Sphere: {
      double limits[4];
      double radius = 0.0;
      const KELSurface* surface = static_cast<const KELSurface*>(iObject);
      if (iObject->GetTypeCode() == KELPYLTypeCode::Cylinder) {
        static_cast<const KELCylinder*>(iObject)->GetCreationLimits(limits);
        radius = static_cast<const KELCylinder*>(iObject)->GetRadius();
      } else {
        static_cast<const KELSphere*>(iObject)->GetCreationLimits(limits);
        radius = static_cast<const KELSphere*>(iObject)->GetRadius();
      }
      ioStream.WriteAxis(surface->GetAxis());
      ioStream.WriteDouble(radius);
      ioStream.WriteDoubleArray(std::vector<double>(limits, limits + 4));
      break;
    }
    default:
      ioStream.GetImpl()->SetFailed();
  }
}

// Makes the object of a type code from its own records; null on failure
// (the factory's checks refuse damaged values).
KELIPYLObject* ReadOwn(KELMathStream& ioStream, unsigned int iTypeCode, KELGeoFactory& ioFactory) {
  switch (iTypeCode) {
    case KELPYLTypeCode::Point: {
      bool has = false;
      KELMathPoint p;
      if (!ioStream.ReadBoolean(has) || !ioStream.ReadPoint(p)) return nullptr;
      return has ? ioFactory.CreatePoint(p.GetX(), p.GetY(), p.GetZ()) : ioFactory.CreatePoint();
    }
    case KELPYLTypeCode::Line: {
      KELMathPoint origin;
      KELMathVector direction;
      double low = 0.0, high = 0.0;
      if (!ioStream.ReadPoint(origin) || !ioStream.ReadVector(direction) || !ioStream.ReadDouble(low) ||
          !ioStream.ReadDouble(high))
        return nullptr;
      return ioFactory.CreateLine(origin, direction, low, high);
    }
    case KELPYLTypeCode::Circle: {
      KELMathAxis axis;
      double radius = 0.0, low = 0.0, high = 0.0;
      if (!ioStream.ReadAxis(axis) || !ioStream.ReadDouble(radius) || !ioStream.ReadDouble(low) ||
          !ioStream.ReadDouble(high))
        return nullptr;
      return ioFactory.CreateCircle(axis, radius, low, high);
    }
    case KELPYLTypeCode::Plane: {
      KELMathPlane plane;
      std::vector<double> l;
      if (!ioStream.ReadPlane(plane) || !ioStream.ReadDoubleArray(l) || l.size() != 4) return nullptr;
      return ioFactory.CreatePlane(plane, KELSurLimits(l[0], l[1], l[2], l[3]));
    }
    case KELPYLTypeCode::Cylinder:
    case KELPYLTypeCode::Sphere: {
      KELMathAxis axis;
      double radius = 0.0;
      std::vector<double> l;
      if (!ioStream.ReadAxis(axis) || !ioStream.ReadDouble(radius) || !ioStream.ReadDoubleArray(l) || l.size() != 4)
        return nullptr;
      if (iTypeCode == KELPYLTypeCode::Cylinder) return ioFactory.CreateCylinder(axis, radius, l[0], l[1], l[2], l[3]);
      return ioFactory.CreateSphere(axis, radius, l[0], l[1], l[2], l[3]);
    }
    default:
      return nullptr;
  }
}
}  // namespace

HRESULT KELPYLStreamImpl::WriteGeometryWz2(KELIPYLObject** iObjects, unsigned int iCount, const char* iLabel,
                                           int iVersion) {
  BlockOrder order;
  bool ok = !IsFailed() && IsWriting() && (iCount == 0 || iObjects) &&
            (iVersion == KELPYLGeometryVersion || iVersion == KELPYLGeometryVersionCurrent);
  KELGeoFactory* factory = nullptr;
  for (unsigned int i = 0; ok && i < iCount; ++i) {
    ok = iObjects[i] && order.Add(iObjects[i]);
    if (ok && !factory) factory = iObjects[i]->GetFactory();
    // One block, one factory: the reader rebuilds them all in one.
    ok = ok && iObjects[i]->GetFactory() == factory;
  }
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
  for (KELIPYLObject* object : order.Objects()) {
    stream.WriteULong(object->GetTypeCode(), "PYLType");
    stream.WriteLong(object->GetPersistentTag());
    stream.WriteLong(object->GetUseCount());
    stream.WriteLong(object->GetExplicitMode());
    stream.WriteLong(object->GetState());
    WriteOwn(stream, object);
  }
  std::vector<int> roots;
  for (unsigned int i = 0; i < iCount; ++i) roots.push_back(order.Place(iObjects[i]));
  stream.WriteLongArray(roots, "PYLRoots");
  return GetStatus();
}

HRESULT KELPYLStream::ReadGeometryWz2(KELIPYLObject** oObjects, unsigned int iCount, const char* iLabel) {
  if (!oObjects) {
    _Impl->SetFailed();
    return E_FAIL;
  }
  for (unsigned int i = 0; i < iCount; ++i) oObjects[i] = nullptr;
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
  KELGeoFactory* made = nullptr;
  if (!factory && count > 0) {
    made = KELGeoFactory::CreateRoot(static_cast<int>(category));
    if (!made) {
      _Impl->SetFailed();
      return E_FAIL;
    }
    factory = made;
  }
  std::vector<KELIPYLObject*> objects;
  for (uint32_t i = 0; i < count && !IsFailed(); ++i) {
    uint32_t type = 0;
    int32_t tag = 0, uses = 0, explicitMode = 0, state = 0;
    if (!ReadULong(type, "PYLType") || !ReadLong(tag) || !ReadLong(uses) || !ReadLong(explicitMode) ||
        !ReadLong(state))
      break;
    KELIPYLObject* object = ReadOwn(*this, type, *factory);
    if (!object) {
      _Impl->SetFailed();
      break;
    }
    object->SetExplicitMode(explicitMode);
    object->SetState(state);
    objects.push_back(object);
  }
  std::vector<int> places;
  if (!IsFailed() && ReadLongArray(places, "PYLRoots") && places.size() == iCount) {
    for (int place : places)
      if (place < 1 || place > static_cast<int>(objects.size())) _Impl->SetFailed();
  } else {
    _Impl->SetFailed();
  }
  if (IsFailed()) {
    // Nothing half-read is handed out; what was made goes with the factory.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) factory->Remove(*it, 1);
    if (made) made->Release();
    return E_FAIL;
  }
  for (unsigned int i = 0; i < iCount; ++i) oObjects[i] = objects[static_cast<size_t>(places[i]) - 1];
  if (made) {
    SetFactory(made);
    made->Release();
  } else if (factory) {
    SetFactory(factory);
  }
  return S_OK;
}
