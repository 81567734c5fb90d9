// Snaps: equality with its geometry merge, geometry removal, printed names,
// the dump and the kind-dependent getters.
#include <cstring>
#include <functional>

#include "KELCopilotMagnetFixture.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"

namespace {
// The session scale's EpsgForLengthTest.
constexpr double kEps = 0.001;

using Snap = KELZEBGeoCopilot2SnapImp;
using SnapMaker = std::function<Snap*(KELZEBGeoCopilot2MagnetImp*, const std::vector<KELZEBGeometry*>&)>;

// Each row carries two makers instead of two snaps, because a snap needs the magnet and the edges,
// and those exist only once the fixture is set up. _EdgesAfter lists what the held snap must
// contain after the comparison, which is how a merge shows.
struct EqualityCase {
  const char* _Name;
  SnapMaker _Held;
  SnapMaker _New;
  bool _Equal;
  std::vector<int> _EdgesAfter;  // positions in the Box's edges of the held list after
};

KELMathDirection Dir(double x, double y, double z) { return KELMathDirection(x, y, z); }
}  // namespace

// IsEqualTo is more than a query: when it answers true, the held snap takes over the candidate's
// geometry. Held on edge 0 and compared with an equal snap on edge 1, it ends with both, in that
// order.
TEST_F(KELCopilotMagnetTest, SnapEqualityAndGeometryMerge) {
  // The offsets in the table are multiples of kEps, so the rows mean something only if the owner
  // works with that very tolerance. The test stops here otherwise.
  ASSERT_DOUBLE_EQ(_Owner->GetResolution(), kEps);
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
  // planeZ and planeX share their origin and differ in their normals, while planeFar has planeZ's
  // axes and an origin moved by 0.002. Together they show that kind 10 compares origins and
  // ignores normals.
  const KELMathPlane planeZ(KELMathPoint(1, 1, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  const KELMathPlane planeX(KELMathPoint(1, 1, 1), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  const KELMathPlane planeFar(KELMathPoint(1 + 2 * kEps, 1, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  const KELZEBSnapType t12 = KELZEBSnapType_CoincidentEdgeSupport, t10 = KELZEBSnapType_ReferencePlanePoint,
                       t44 = KELZEBSnapType_OnRestrictedDistance, t4 = KELZEBSnapType_AlignedVertexPoint,
                       t0 = KELZEBSnapType_ReferenceDirection;
  // Differences exact in binary: 2 kEps - kEps is kEps itself.
  const double five = kEps, fiveFar = 2 * kEps, fiveNear = 1.5 * kEps;
  // A difference of exactly one tolerance already counts as different: 0.002 against 0.001 is
  // refused, 0.0015 against 0.001 is accepted. The makers return raw pointers, which the loop
  // below takes into unique_ptr.
  const EqualityCase cases[] = {
      {"kind 12 on two edges", [&](auto* m, auto& e) { return new Snap(m, t12, e[0]); },
       [&](auto* m, auto& e) { return new Snap(m, t12, e[1]); }, true, {0, 1}},
      {"kind 10, one origin, two normals", [&](auto* m, auto&) { return new Snap(m, t10, planeZ); },
       [&](auto* m, auto&) { return new Snap(m, t10, planeX); }, true, {}},
      {"kind 10, origins 2 eps apart", [&](auto* m, auto&) { return new Snap(m, t10, planeZ); },
       [&](auto* m, auto&) { return new Snap(m, t10, planeFar); }, false, {}},
      {"kind 44, values one tolerance apart", [&](auto* m, auto&) { return new Snap(m, t44, five); },
       [&](auto* m, auto&) { return new Snap(m, t44, fiveFar); }, false, {}},
      {"kind 44, values half a tolerance apart", [&](auto* m, auto&) { return new Snap(m, t44, five); },
       [&](auto* m, auto&) { return new Snap(m, t44, fiveNear); }, true, {}},
      {"a direction against none", [&](auto* m, auto& e) { return new Snap(m, t4, e[0], Dir(1, 0, 0)); },
       [&](auto* m, auto& e) { return new Snap(m, t4, e[0]); }, false, {0}},
      {"no direction against one", [&](auto* m, auto& e) { return new Snap(m, t4, e[0]); },
       [&](auto* m, auto& e) { return new Snap(m, t4, e[0], Dir(1, 0, 0)); }, false, {0}},
      {"directions half a tolerance apart",
       [&](auto* m, auto&) { return new Snap(m, t0, Dir(0, 0, 1)); },
       [&](auto* m, auto&) { return new Snap(m, t0, Dir(0.5 * kEps, 0, 1)); }, true, {}},
      {"directions two tolerances apart", [&](auto* m, auto&) { return new Snap(m, t0, Dir(0, 0, 1)); },
       [&](auto* m, auto&) { return new Snap(m, t0, Dir(2 * kEps, 0, 1)); }, false, {}},
      {"2D directions half a tolerance apart",
       [&](auto* m, auto&) { return new Snap(m, t0, KELMathDirection2D(0, 1)); },
       [&](auto* m, auto&) { return new Snap(m, t0, KELMathDirection2D(0.5 * kEps, 1)); }, true, {}},
      {"2D directions two tolerances apart",
       [&](auto* m, auto&) { return new Snap(m, t0, KELMathDirection2D(0, 1)); },
       [&](auto* m, auto&) { return new Snap(m, t0, KELMathDirection2D(2 * kEps, 1)); }, false, {}},
      {"second geometries the same pointer", [&](auto* m, auto& e) { return new Snap(m, t4, e[0], e[5]); },
       [&](auto* m, auto& e) { return new Snap(m, t4, e[1], e[5]); }, true, {0, 1}},
      {"second geometries two pointers", [&](auto* m, auto& e) { return new Snap(m, t4, e[0], e[5]); },
       [&](auto* m, auto& e) { return new Snap(m, t4, e[0], e[6]); }, false, {0}},
      {"a direction without magnet", [&](auto*, auto&) { return new Snap(nullptr, t0, Dir(0, 0, 1)); },
       [&](auto* m, auto&) { return new Snap(m, t0, Dir(0, 0, 1)); }, false, {}},
      {"another type", [&](auto* m, auto& e) { return new Snap(m, t12, e[0]); },
       [&](auto* m, auto& e) { return new Snap(m, KELZEBSnapType_CoincidentEdgeLineSupport, e[0]); }, false, {0}},
  };
  // Every row builds a new pair, since a comparison that succeeds changes the held snap and would
  // spoil the next row.
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c._Name);
    std::unique_ptr<Snap> held(c._Held(magnet.get(), _Edges));
    std::unique_ptr<Snap> candidate(c._New(magnet.get(), _Edges));
    // The comparison has to come before the list is read, because the merge is its side effect.
    EXPECT_EQ(held->IsEqualTo(candidate.get()), c._Equal);
    std::vector<KELZEBGeometry*> expected;
    for (int i : c._EdgesAfter) expected.push_back(_Edges[static_cast<size_t>(i)]);
    // In the refused rows the expected list is just what the held snap started with, so a refusal
    // must leave no trace of the candidate. Planes, values and directions hold no geometry, hence
    // their empty lists.
    EXPECT_EQ(Geometries(held.get()), expected);
    EXPECT_FALSE(held->IsEqualTo(nullptr));
  }
}

// The return codes matter to callers. AddGeometry gives 1 for a new entry and 0 for one already
// held; RemoveGeometry gives 0 when nothing matched, 1 when entries remain and 2 when the list has
// become empty.
TEST_F(KELCopilotMagnetTest, SnapGeometryListOperations) {
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
  Snap snap(magnet.get(), KELZEBSnapType_CoincidentEdgeSupport, _Edges[0]);
  EXPECT_EQ(snap.AddGeometry(_Edges[0]), 0);
  EXPECT_EQ(snap.AddGeometry(_Edges[1]), 1);
  EXPECT_EQ(snap.AddGeometry(_Edges[2]), 1);
  // Every occurrence goes.
  snap.AddGeometry(nullptr);
  EXPECT_EQ(snap.RemoveGeometry(_Edges[5]), 0);
  EXPECT_EQ(snap.RemoveGeometry(_Edges[1]), 1);
  // Four entries were held, edges 0, 1, 2 and null. Taking out edge 1 keeps the order of the rest,
  // and null counts as an entry like the others.
  EXPECT_EQ(Geometries(&snap), (std::vector<KELZEBGeometry*>{_Edges[0], _Edges[2], nullptr}));
  EXPECT_EQ(snap.RemoveGeometry(nullptr), 1);
  EXPECT_EQ(snap.RemoveGeometry(_Edges[0]), 1);
  // Edge 2 is the last entry left, so this removal answers 2 where the two before it answered 1.
  EXPECT_EQ(snap.RemoveGeometry(_Edges[2]), 2);
  EXPECT_TRUE(Geometries(&snap).empty());

  // A null geometry given to the constructor is a null entry.
  Snap nullEntry(magnet.get(), KELZEBSnapType_CoincidentVertexSupport, static_cast<KELZEBGeometry*>(nullptr));
  // One null entry differs from an empty list: the size is 1 here, and 0 for the emptied snap
  // above.
  EXPECT_EQ(Geometries(&nullEntry), std::vector<KELZEBGeometry*>{nullptr});

  // The copy keeps every field and a list of its own.
  Snap withSecond(magnet.get(), KELZEBSnapType_AlignedVertexPoint, _Edges[0], _Edges[3]);
  Snap copy(withSecond);
  // Edge 4 is added to the source after the copy was taken. If the two shared a list, the copy's
  // geometries below would show it.
  withSecond.AddGeometry(_Edges[4]);
  KELZEBGeometry* second = nullptr;
  EXPECT_TRUE(copy.GetSecondGeometry(second));
  EXPECT_EQ(second, _Edges[3]);
  EXPECT_EQ(copy.GetMagnet(), magnet.get());
  EXPECT_EQ(Geometries(&copy), std::vector<KELZEBGeometry*>{_Edges[0]});

  // RemoveZEBData drops the second geometry and leaves a single null entry in place of the edges,
  // not an empty list.
  copy.RemoveZEBData();
  EXPECT_FALSE(copy.GetSecondGeometry(second));
  EXPECT_EQ(Geometries(&copy), std::vector<KELZEBGeometry*>{nullptr});
}

// A getter that does not fit the snap's content returns false and leaves its argument as it was.
// The odd starting values, 9 and 7, are there to reveal a write that should not happen.
TEST_F(KELCopilotMagnetTest, SnapPayloadGetters) {
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
  // The length is 5, so the stored direction comes back normalized as (0, 0.6, 0.8).
  const KELMathDirection dir(0, 3, 4);
  Snap withDirection(magnet.get(), KELZEBSnapType_AlignedVertexPoint, _Edges[0], dir);
  KELMathVector v(9, 9, 9);
  KELMathVector2D v2(9, 9);
  KELMathPlane plane(KELMathPoint(7, 7, 7), KELMathVector(1, 0, 0), KELMathVector(0, 0, 1));
  double value = 9.0;
  EXPECT_TRUE(withDirection.GetVector(v));
  EXPECT_NEAR(v.GetY(), 0.6, 1e-15);
  EXPECT_NEAR(v.GetZ(), 0.8, 1e-15);
  EXPECT_FALSE(withDirection.GetVector2D(v2));
  EXPECT_EQ(v2.GetX(), 9.0);
  EXPECT_FALSE(withDirection.GetPlane(plane));
  EXPECT_EQ(plane.GetOrigin().GetX(), 7.0);
  EXPECT_FALSE(withDirection.GetValue(value));
  EXPECT_EQ(value, 9.0);
  const double distance = 2.5;
  Snap withValue(magnet.get(), KELZEBSnapType_OnRestrictedDistance, distance);
  EXPECT_TRUE(withValue.GetValue(value));
  EXPECT_EQ(value, 2.5);
  // The exclusion works both ways: a snap with a value has no vector, just as the snap with a
  // direction had no value.
  EXPECT_FALSE(withValue.GetVector(v));
  EXPECT_TRUE(Geometries(&withValue).empty());

  // Geometries and meshes: each getter for its own kind only.
  KELListPtrKELZEBGeometry geometries;
  geometries.Append(_Edges[7]);
  KELListPtrKELZEBGeoMesh meshes;
  meshes.Append(nullptr);
  meshes.Append(nullptr);
  // A null mesh still makes a mesh snap with one entry, because the kind and the constructor's
  // pointer type decide, not the pointer's value.
  Snap mesh(magnet.get(), KELZEBSnapType_GeoMeshPoint, static_cast<KELZEBGeoMesh*>(nullptr));
  // Both geometry getters leave the caller's list alone on a mesh snap, so edge 7 survives.
  // GetGeoMeshes fits the kind and replaces the content: two entries go in, one comes out.
  mesh.GetGeometries(geometries);
  mesh.GetGeometryList(geometries);
  EXPECT_EQ(geometries.Size(), 1);
  EXPECT_EQ(geometries[1], _Edges[7]);
  mesh.GetGeoMeshes(meshes);
  EXPECT_EQ(meshes.Size(), 1);
  Snap edge(magnet.get(), KELZEBSnapType_CoincidentEdgeSupport, _Edges[0]);
  meshes.Append(nullptr);
  edge.GetGeoMeshes(meshes);
  EXPECT_EQ(meshes.Size(), 2);
  // On the fitting kind the list is replaced, not extended: edge 7 gives way to edge 0 and the
  // size stays 1.
  edge.GetGeometries(geometries);
  EXPECT_EQ(geometries.Size(), 1);
  EXPECT_EQ(geometries[1], _Edges[0]);
}

TEST_F(KELCopilotMagnetTest, SnapKindsHoldingMeshesAndGeometriesNeverMix) {
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
  auto* fakeMesh = reinterpret_cast<KELZEBGeoMesh*>(_Edges[0]);  // only its address is used
  KELPYLnullCounter reports;
  Snap meshOnEdgeKind(magnet.get(), KELZEBSnapType_CoincidentEdgeSupport, fakeMesh);
  Snap edgeOnMeshKind(magnet.get(), KELZEBSnapType_GeoMeshPoint, _Edges[1]);
  // One report for each constructor whose pointer type does not fit the snap kind. The snap is
  // still built, with a null entry instead of the mismatched pointer, so no getter can hand out a
  // mesh as a geometry.
  EXPECT_EQ(reports.Count(), 2);
  EXPECT_EQ(Geometries(&meshOnEdgeKind), std::vector<KELZEBGeometry*>{nullptr});
  KELListPtrKELZEBGeoMesh meshes;
  edgeOnMeshKind.GetGeoMeshes(meshes);
  ASSERT_EQ(meshes.Size(), 1);
  EXPECT_EQ(meshes[1], nullptr);
}

// The name is padded with blanks to 32 characters and then terminated, so a caller needs 33 bytes.
// Numbers without a name, here 34, 50 and -1, print as a blank and a question mark, padded with 30
// more blanks.
TEST(KELCopilotSnapNames, PrintSnapTypeWritesExactlyItsWidth) {
  struct Case {
    int _Type;
    std::string _Name;
  };
  const Case cases[] = {{0, "ReferenceDirection"},
                        {20, "AlignedCircleCenterOnDemandPoint"},
                        {32, "ProjectedSphereCenterPoint"},
                        {43, "AlignedOnArcTange"},
                        {44, "OnRestrictedDistance"},
                        {47, "BisectorBetween2Lines"},
                        {49, "LinePassingThrough2Points"},
                        {34, " ?"},
                        {50, " ?"},
                        {-1, " ?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Type);
    char buffer[40];
    // The filler makes an overrun visible: bytes 33 to 39 must still be '#' after the call.
    std::memset(buffer, '#', sizeof(buffer));
    KELZEBGeoCopilot2SnapImp::PrintSnapType(static_cast<KELZEBSnapType>(c._Type), buffer);
    // AlignedCircleCenterOnDemandPoint has exactly 32 characters and gets no padding. A longer
    // name in the table would wrap this unsigned subtraction.
    const std::string expected = c._Name + std::string(32 - c._Name.size(), ' ');
    EXPECT_EQ(std::string(buffer), expected);
    for (size_t i = 33; i < sizeof(buffer); ++i) EXPECT_EQ(buffer[i], '#') << i;
  }
}

TEST_F(KELCopilotMagnetTest, SnapDumpMarksAndTags) {
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
  auto dump = [](Snap& iSnap) {
    // The capture has to exist before Dump writes, and its text is taken before it goes out of
    // scope.
    KELPYLOutputCapture capture(KELPYLOutput::GetStatus());
    iSnap.Dump(KELPYLOutput::GetStatus());
    return capture.Text();
  };
  auto name = [](const std::string& iName) { return iName + std::string(32 - iName.size(), ' '); };
  Snap aligned(magnet.get(), KELZEBSnapType_AlignedVertexPoint, _Edges[0], _Edges[3]);
  aligned.AddGeometry(_Edges[1]);
  aligned.AddGeometry(nullptr);
  // The last pair in the brackets reads 1/3: a second geometry is present, and the list has three
  // entries, edge 0, edge 1 and null. The second geometry's tag stands in parentheses before the
  // others.
  EXPECT_EQ(dump(aligned), name("AlignedVertexPoint") + "[0/ 0/ 0/ 0/ 1/3] :  (" + std::to_string(Tag(_Edges[3])) +
                               ") " + std::to_string(Tag(_Edges[0])) + " - " + std::to_string(Tag(_Edges[1])) +
                               " - NULL");
  const KELMathPlane plane;
  Snap planeSnap(magnet.get(), KELZEBSnapType_ReferencePlanePoint, plane);
  // The plane raises the third mark, and the direction below raises the first. With no geometry in
  // the snap, the text ends at the bracket.
  EXPECT_EQ(dump(planeSnap), name("ReferencePlanePoint") + "[0/ 0/ 1/0/ 0/0]");
  Snap all(magnet.get(), KELZEBSnapType_ReferenceDirection, KELMathDirection(0, 0, 1));
  EXPECT_EQ(dump(all), name("ReferenceDirection") + "[1/0/ 0/ 0/ 0/0]");
  aligned.RemoveZEBData();
  // After RemoveZEBData the pair goes from 1/3 to 0/1: no second geometry, and the one null entry
  // that is left.
  EXPECT_EQ(dump(aligned), name("AlignedVertexPoint") + "[0/ 0/ 0/ 0/ 0/1] : NULL");
}
