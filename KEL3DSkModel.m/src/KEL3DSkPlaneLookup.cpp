#include "KEL3DSkPlaneLookup.h"

#include <algorithm>
#include <cmath>

#include "KEL3DSkPlane.h"
#include "KELMathPlane.h"
#include "KELZEBGeoContainer.h"

// Two planes are the same when their unit normals make an angle whose sine
// is below the large epsilon (either way round) and the stored plane's
// origin lies within the distance tolerance of the other. So the normals
// lie within asin(epsilon) of each other (or of the opposite), and the
// offsets u.o differ by at most tolerance + |u1 - u2| |o1|: the reach of a
// stored plane grows with its origin's distance from the model's origin.
// Planes are filed by the power of two of that reach (its class), their
// normal's cells and their offset's cell in their class; a query looks in
// the cells within the reach of its own values, both ways round. The tables
// only choose what is compared: every candidate is compared as before.

namespace {
// Margins of the quantisation over rounding.
constexpr double KELRelativeMargin = 1.0e-6;
constexpr double KELAbsoluteMargin = 1.0e-12;
// A normal this far from unit length is not quantised.
constexpr double KELUnitSlack = 1.0e-9;
// Beyond this epsilon two normals of a same plane may turn too far apart
// for cells to tell planes apart.
constexpr double KELLargestEpsilon = 0.25;
// Cells are this many reaches wide: a value is near one boundary at most.
constexpr double KELCellReaches = 4.0;
constexpr int KELMaxClass = 62;
// Cell numbers are kept this far inside the 64-bit range.
constexpr double KELCellNumberLimit = 4.0e18;

bool IsFinite(const double iValues[3]) {
  return std::isfinite(iValues[0]) && std::isfinite(iValues[1]) && std::isfinite(iValues[2]);
}

// The cells within iReach of the value: its own and at most one neighbour.
int NearCells(double iValue, double iCell, double iReach, int64_t oCells[2]) {
  const double scaled = iValue / iCell;
  // A value far beyond any model still has a cell, and its neighbour's
  // number stays an integer.
  const double floor = std::clamp(std::floor(scaled), -KELCellNumberLimit, KELCellNumberLimit);
  oCells[0] = static_cast<int64_t>(floor);
  const double guard = KELAbsoluteMargin + KELRelativeMargin * iReach + 1.0e-9 * std::fabs(iValue);
  const double from = (scaled - floor) * iCell;
  if (from <= iReach + guard) {
    oCells[1] = oCells[0] - 1;
    return 2;
  }
  if (iCell - from <= iReach + guard) {
    oCells[1] = oCells[0] + 1;
    return 2;
  }
  return 1;
}
}  // namespace

size_t KEL3DSkPlaneLookup::KeyHash::operator()(const Key& iKey) const {
  uint64_t h = static_cast<uint64_t>(iKey.Class) * 0x9E3779B97F4A7C15ull;
  for (int64_t v : {iKey.Nx, iKey.Ny, iKey.Nz, iKey.Offset})
    h = (h ^ static_cast<uint64_t>(v)) * 0xBF58476D1CE4E5B9ull + (h >> 29);
  return static_cast<size_t>(h);
}

void KEL3DSkPlaneLookup::StartQuantising() {
  _Quantising = true;
  const double epsilon = _Container ? _Container->GetLargeEpsgForLengthTest() : -1.0;
  const double tolerance = _Container ? _Container->GetDistanceTolerance() : -1.0;
  _On = std::isfinite(epsilon) && std::isfinite(tolerance) && epsilon >= 0.0 && epsilon <= KELLargestEpsilon &&
        tolerance > 0.0;
  if (_On) {
    _NormalReach = std::asin(epsilon) * (1.0 + KELRelativeMargin) + KELAbsoluteMargin;
    _NormalCell = KELCellReaches * _NormalReach;
    _OffsetUnit = tolerance * (1.0 + KELRelativeMargin);
  }
  std::vector<std::pair<uint64_t, KEL3DSkPlane*>> listed;
  for (auto& [plane, entry] : _Entries) listed.emplace_back(entry.Order, const_cast<KEL3DSkPlane*>(plane));
  std::sort(listed.begin(), listed.end());
  for (auto& [order, plane] : listed) File(plane, _Entries.at(plane));
}

void KEL3DSkPlaneLookup::File(KEL3DSkPlane* iPlane, Entry& ioEntry) {
  ioEntry.Filed = true;
  ioEntry.Keyed = Quantise(iPlane, ioEntry.Quantised);
  if (ioEntry.Keyed) {
    _ByKey[ioEntry.Quantised].push_back({ioEntry.Order, iPlane});
    _Classes |= uint64_t{1} << ioEntry.Quantised.Class;
  } else {
    _Unkeyed.push_back({ioEntry.Order, iPlane});
  }
}

bool KEL3DSkPlaneLookup::Quantise(const KEL3DSkPlane* iPlane, Key& oKey) const {
  const KELMathPlane* math = iPlane->GetMathPlane();
  if (!_On || !math) return false;
  const KELMathVector& n = math->GetNormal();
  const KELMathPoint& o = math->GetOrigin();
  const double normal[3] = {n.GetX(), n.GetY(), n.GetZ()}, origin[3] = {o.GetX(), o.GetY(), o.GetZ()};
  if (!IsFinite(normal) || !IsFinite(origin)) return false;
  const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (std::fabs(length - 1.0) > KELUnitSlack) return false;
  const double radius = std::sqrt(origin[0] * origin[0] + origin[1] * origin[1] + origin[2] * origin[2]);
  const double reach = (_OffsetUnit + _NormalReach * radius) * (1.0 + KELRelativeMargin) + KELAbsoluteMargin;
  const int cls = std::max(0, static_cast<int>(std::ceil(std::log2(reach / _OffsetUnit))));
  if (cls > KELMaxClass) return false;
  const double offset = normal[0] * origin[0] + normal[1] * origin[1] + normal[2] * origin[2];
  const double cell = KELCellReaches * std::ldexp(_OffsetUnit, cls);
  oKey = {cls, static_cast<int64_t>(std::floor(normal[0] / _NormalCell)),
          static_cast<int64_t>(std::floor(normal[1] / _NormalCell)),
          static_cast<int64_t>(std::floor(normal[2] / _NormalCell)), static_cast<int64_t>(std::floor(offset / cell))};
  return true;
}

void KEL3DSkPlaneLookup::Add(KEL3DSkPlane* iPlane) {
  if (!iPlane || _Entries.count(iPlane)) return;
  Entry& entry = _Entries.emplace(iPlane, Entry{_NextOrder++, iPlane->GetPYLPlane(), false, false, {}}).first->second;
  if (_Quantising) File(iPlane, entry);
  if (entry.PYLPlane) _ByPYL[entry.PYLPlane].push_back({entry.Order, iPlane});
}

void KEL3DSkPlaneLookup::Forget(KEL3DSkPlane* iPlane, const Entry& iEntry) {
  auto drop = [iPlane](Planes& ioPlanes) {
    ioPlanes.erase(std::remove_if(ioPlanes.begin(), ioPlanes.end(),
                                  [iPlane](const Listed& iListed) { return iListed.Plane == iPlane; }),
                   ioPlanes.end());
  };
  if (iEntry.Filed && iEntry.Keyed) {
    auto it = _ByKey.find(iEntry.Quantised);
    if (it != _ByKey.end()) {
      drop(it->second);
      if (it->second.empty()) _ByKey.erase(it);
    }
  } else if (iEntry.Filed) {
    drop(_Unkeyed);
  }
  if (iEntry.PYLPlane) {
    auto it = _ByPYL.find(iEntry.PYLPlane);
    if (it != _ByPYL.end()) {
      drop(it->second);
      if (it->second.empty()) _ByPYL.erase(it);
    }
  }
}

void KEL3DSkPlaneLookup::Remove(KEL3DSkPlane* iPlane) {
  auto it = _Entries.find(iPlane);
  if (it == _Entries.end()) return;
  Forget(iPlane, it->second);
  _Entries.erase(it);
}

void KEL3DSkPlaneLookup::Relinked(KEL3DSkPlane* iPlane) {
  auto it = _Entries.find(iPlane);
  if (it == _Entries.end()) return;
  const KELPlane* now = iPlane->GetPYLPlane();
  Entry& entry = it->second;
  if (now == entry.PYLPlane) return;
  if (entry.PYLPlane) {
    auto old = _ByPYL.find(entry.PYLPlane);
    if (old != _ByPYL.end()) {
      Planes& planes = old->second;
      planes.erase(std::remove_if(planes.begin(), planes.end(),
                                  [iPlane](const Listed& iListed) { return iListed.Plane == iPlane; }),
                   planes.end());
      if (planes.empty()) _ByPYL.erase(old);
    }
  }
  entry.PYLPlane = now;
  // Kept in order: a plane relinked late goes where its order puts it.
  if (now) {
    Planes& planes = _ByPYL[now];
    const Listed listed{entry.Order, iPlane};
    planes.insert(std::upper_bound(planes.begin(), planes.end(), listed,
                                   [](const Listed& a, const Listed& b) { return a.Order < b.Order; }),
                  listed);
  }
}

bool KEL3DSkPlaneLookup::GetCandidates(const KELPlane* iPYLPlane, bool iEquivalent, const double iNormal[3],
                                       const double iOrigin[3], std::vector<KEL3DSkPlane*>& oCandidates) {
  oCandidates.clear();
  _Found.clear();
  auto take = [this](const Planes& iPlanes) { _Found.insert(_Found.end(), iPlanes.begin(), iPlanes.end()); };
  if (iEquivalent) {
    // Nothing listed, nothing to compare: the tolerances are read when
    // there is.
    if (_Entries.empty()) return true;
    if (!_Quantising) StartQuantising();
    if (!_On || !IsFinite(iNormal) || !IsFinite(iOrigin)) return false;
    const double length = std::sqrt(iNormal[0] * iNormal[0] + iNormal[1] * iNormal[1] + iNormal[2] * iNormal[2]);
    if (std::fabs(length - 1.0) > KELUnitSlack) return false;
    const double offset = iNormal[0] * iOrigin[0] + iNormal[1] * iOrigin[1] + iNormal[2] * iOrigin[2];
    for (double side : {1.0, -1.0}) {
      int64_t nx[2], ny[2], nz[2];
      const int cx = NearCells(side * iNormal[0], _NormalCell, _NormalReach, nx);
      const int cy = NearCells(side * iNormal[1], _NormalCell, _NormalReach, ny);
      const int cz = NearCells(side * iNormal[2], _NormalCell, _NormalReach, nz);
      for (int cls = 0; cls <= KELMaxClass; ++cls) {
        if (!(_Classes >> cls & 1u)) continue;
        const double reach = std::ldexp(_OffsetUnit, cls);
        int64_t off[2];
        const int co = NearCells(side * offset, KELCellReaches * reach, reach, off);
        for (int i = 0; i < cx; ++i)
          for (int j = 0; j < cy; ++j)
            for (int k = 0; k < cz; ++k)
              for (int m = 0; m < co; ++m)
                if (auto it = _ByKey.find(Key{cls, nx[i], ny[j], nz[k], off[m]}); it != _ByKey.end()) take(it->second);
      }
    }
    take(_Unkeyed);
  }
  if (iPYLPlane)
    if (auto it = _ByPYL.find(iPYLPlane); it != _ByPYL.end()) take(it->second);
  // In the container's order, each once.
  std::sort(_Found.begin(), _Found.end(), [](const Listed& a, const Listed& b) { return a.Order < b.Order; });
  for (size_t i = 0; i < _Found.size(); ++i)
    if (i == 0 || _Found[i].Plane != _Found[i - 1].Plane) oCandidates.push_back(_Found[i].Plane);
  return true;
}
