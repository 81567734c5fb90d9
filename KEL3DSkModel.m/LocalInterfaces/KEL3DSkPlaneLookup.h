// The sketch container's tables for finding a reusable plane without a walk
// of every plane: planes by modeller plane, and by their quantised normal
// and offset. Owned by the container; holds no use of the planes it lists,
// which tell it when they go or change their modeller plane.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class KEL3DSkPlane;
class KELPlane;
class KELZEBGeoContainer;

class KEL3DSkPlaneLookup {
 public:
  // On the geometric container whose tolerances the plane comparison takes:
  // the large length epsilon (how far apart two normals may turn) and the
  // distance tolerance, read at the first query by geometry. Values the
  // tables cannot use leave them off: every such query then answers "walk".
  explicit KEL3DSkPlaneLookup(KELZEBGeoContainer* iContainer) : _Container(iContainer) {}

  // A plane listed last by the container, a plane that goes, and a plane
  // whose modeller plane changed.
  void Add(KEL3DSkPlane* iPlane);
  void Remove(KEL3DSkPlane* iPlane);
  void Relinked(KEL3DSkPlane* iPlane);

  // The planes that may be the ones asked for, in the container's order:
  // those on the modeller plane (when given) and, with iEquivalent, those a
  // comparison with the math plane may find the same. False when the math
  // plane cannot be looked up: the caller walks every plane.
  bool GetCandidates(const KELPlane* iPYLPlane, bool iEquivalent, const double iNormal[3], const double iOrigin[3],
                     std::vector<KEL3DSkPlane*>& oCandidates);

 private:
  // A quantised plane: the class of its offset's reach, its normal's cells
  // and its offset's cell in that class.
  struct Key {
    int Class;
    int64_t Nx, Ny, Nz, Offset;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& iKey) const;
  };
  struct Entry {
    uint64_t Order;            // the container's order: planes are only appended
    const KELPlane* PYLPlane;  // the modeller plane it is listed under
    bool Filed;   // by geometry, keyed or not
    bool Keyed;
    Key Quantised;
  };
  // The quantised plane of a stored one; false when it has none.
  bool Quantise(const KEL3DSkPlane* iPlane, Key& oKey) const;
  void Forget(KEL3DSkPlane* iPlane, const Entry& iEntry);
  // Reads the tolerances and files the planes listed so far by geometry.
  void StartQuantising();
  void File(KEL3DSkPlane* iPlane, Entry& ioEntry);

  KELZEBGeoContainer* _Container;  // not owned
  bool _Quantising = false;        // planes are filed by geometry
  bool _On = false;                // the tolerances allow it
  double _NormalReach = 0.0;       // how far a unit normal of a same plane may lie
  double _NormalCell = 1.0;
  double _OffsetUnit = 1.0;        // the smallest offset reach
  uint64_t _NextOrder = 0;
  uint64_t _Classes = 0;  // bit k: some plane is listed in offset class k
  // A listed plane with its order: each table lists its planes in order.
  struct Listed {
    uint64_t Order;
    KEL3DSkPlane* Plane;
  };
  using Planes = std::vector<Listed>;
  std::unordered_map<const KEL3DSkPlane*, Entry> _Entries;
  std::unordered_map<const KELPlane*, Planes> _ByPYL;
  std::unordered_map<Key, Planes, KeyHash> _ByKey;
  Planes _Unkeyed;  // planes whose math plane has no key: always candidates
  Planes _Found;  // the candidates of the last query, its room reused
};
