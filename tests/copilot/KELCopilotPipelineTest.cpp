// The magnet pipeline, its support point builders and the intersection
// pass, through Run: what the host is told, in the order it is told.
#include <sstream>
#include <string>
#include <vector>

#include "KELCopilotServicesFixture.h"
#include "KELSphere.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBSnapType.h"

namespace {
// The interrupt seen by the runs of a test: which polls answer non-zero.
struct KELPollScript {
  // Polls counted since the script was last replaced. A test that runs twice without a new script
  // goes on counting through the second run.
  int _Count = 0;
  int _At = 0;        // 0: never
  bool _Lasting = false;  // from _At on, else at _At only
};
// A global, because the interrupt is a plain function and can't carry state of its own. SetUp puts
// it back to the default so that one test's script does not reach the next.
KELPollScript gScript;
// Counts before it compares, so _At is 1 for the first poll. With _At = 13 the answer is non-zero
// at the 13th poll only, or from the 13th on when _Lasting is set.
unsigned char KELScriptedInterrupt(int, int) {
  ++gScript._Count;
  if (gScript._At == 0) return 0;
  return gScript._Lasting ? gScript._Count >= gScript._At : gScript._Count == gScript._At;
}

// Rounds to six decimals so that small errors don't change the text. Adding 0.0 turns a negative
// zero into a plain one: -1e-9 rounds to -0 and would otherwise print as "-0".
std::string Num(double iValue) {
  std::ostringstream out;
  const double r = std::round(iValue * 1e6) / 1e6 + 0.0;
  out << r;
  return out.str();
}
std::string Pt(const KELMathPoint& iP) {
  return "(" + Num(iP.GetX()) + "," + Num(iP.GetY()) + "," + Num(iP.GetZ()) + ")";
}
}  // namespace

// Tests here hand in candidate cells by snap type, call Run and compare the reported magnets as
// short strings. Comparing whole lists checks kind, position, merged snaps and order at once.
class KELCopilotPipelineTest : public KELCopilotServicesTest {
 protected:
  void SetUp() override {
    // Has to come first: the base class provides the assistant and the owner that the following
    // lines configure.
    KELCopilotServicesTest::SetUp();
    SetViewB();
    // View B sees e3 end on: the screen-length filter would drop it and C.
    _Owner->SetNoScreenLengthOptimization();
    gScript = KELPollScript();
  }
  void Give(KELZEBSnapType iType, const std::vector<KELZEBGeometry*>& iCells) {
    KELListPtrKELZEBGeometry list;
    for (KELZEBGeometry* g : iCells) list.Append(g);
    _Copilot->AddMagnetGeometricCandidates(iType, list);
  }
  void Restrict(const KELMathPlane& iPlane) {
    KELMathPlane plane = iPlane;
    _Copilot->SetRestrictingPlane(&plane);
  }
  // Installs the interrupt on the current assistant. A test that swaps in a new one has to call
  // this again.
  void Scripted() { Peer::Interrupt(_Copilot.get()) = &KELScriptedInterrupt; }
  // The cells around one corner of the box, each found by its dimension (0 vertex, 1 edge, 2 face)
  // and a point on it. C is the corner (10, 0, 10), where E1, E2 and E3 meet as well as the faces
  // Top, Front and Right.
  KELZEBGeometry* C() { return Cell(_Box, 0, {10, 0, 10}); }
  KELZEBGeometry* E1() { return Cell(_Box, 1, {5, 0, 10}); }
  KELZEBGeometry* E2() { return Cell(_Box, 1, {10, 5, 10}); }
  KELZEBGeometry* E3() { return Cell(_Box, 1, {10, 0, 5}); }
  KELZEBGeometry* Top() { return Cell(_Box, 2, {5, 5, 10}); }
  KELZEBGeometry* Front() { return Cell(_Box, 2, {5, 0, 5}); }
  KELZEBGeometry* Right() { return Cell(_Box, 2, {10, 5, 5}); }
  // Each circle's one vertex lies at x = 1.
  KELZEBGeometry* TopCircle() { return Cell(Cylinder(), 1, {1, 0, 1}); }
  KELZEBGeometry* BottomCircle() { return Cell(Cylinder(), 1, {1, 0, 0}); }

  // A magnet as the host sees it: kind, geometry, snap types (with the
  // count of their geometries), the intersection flag.
  std::string Describe(KELZEBGeoCopilot2Magnet* iMagnet) {
    std::string out;
    KELMathPoint p;
    unsigned char crossing = 0;
    KELListValKELMathPoint points;
    KELZEBGeometry* cell = nullptr;
    KELMathCircle circle;
    switch (iMagnet->GetType()) {
      case KELZEBMagnetType_Point:
        iMagnet->GetPoint(p, crossing);
        out = "P" + Pt(p);
        break;
      case KELZEBMagnetType_Segment: {
        iMagnet->GetSegment(points);
        auto* imp = static_cast<KELZEBGeoCopilot2MagnetImp*>(iMagnet);
        const auto piece = PieceOf(points[1], points[2]);
        // L stands for an infinite segment and S for a bounded one. The ends printed are those of
        // the piece computed above, not the two points stored in the magnet.
        out = std::string(imp->IsInfinite() ? "L" : "S") + Pt({piece.first[0], piece.first[1], piece.first[2]}) +
              Pt({piece.second[0], piece.second[1], piece.second[2]});
        break;
      }
      case KELZEBMagnetType_Edge:
        iMagnet->GetEdge(cell);
        out = "E" + std::to_string(Tag(cell));
        break;
      case KELZEBMagnetType_Face:
        iMagnet->GetFace(cell);
        // The pointer starts as null, so a face magnet that gives no cell, such as one made from a
        // mathematical plane, prints as "Plane".
        out = cell ? "F" + std::to_string(Tag(cell)) : "Plane";
        break;
      case KELZEBMagnetType_Circle:
        iMagnet->GetCircle(circle);
        out = "C" + Pt(circle.GetCenter()) + "r" + Num(circle.GetRadius());
        break;
      default:
        out = "?";
    }
    out += "[";
    for (KELZEBGeoCopilot2Snap* snap : Snaps(iMagnet)) {
      out += std::to_string(static_cast<int>(snap->GetType()));
      const size_t n = Geometries(snap).size();
      // The count is added from two geometries on. A snap with none, like that of the distance
      // circle, looks the same as a snap with one.
      if (n > 1) out += "x" + std::to_string(n);
      out += " ";
    }
    if (static_cast<KELZEBGeoCopilot2MagnetImp*>(iMagnet)->IsIntersection()) out += "X";
    return out + "]";
  }
  std::vector<std::string> Described(const KELListPtrKELZEBGeoCopilot2Magnet& iList) {
    std::vector<std::string> out;
    for (int i = 1; i <= iList.Size(); ++i) out.push_back(Describe(iList[i]));
    return out;
  }
  // Tells what the last Run added and not everything that exists: after a run that changes nothing
  // the list is empty.
  std::vector<std::string> ToAdd() {
    KELListPtrKELZEBGeoCopilot2Magnet list;
    _Copilot->GetMagnetListToAdd(list);
    return Described(list);
  }
  int Count(void (KELZEBGeoCopilot2::*iGetter)(KELListPtrKELZEBGeoCopilot2Magnet&)) {
    KELListPtrKELZEBGeoCopilot2Magnet list;
    (_Copilot.get()->*iGetter)(list);
    return list.Size();
  }
  // An unchanged run must leave the host with nothing to do, so the lists for adding, removing and
  // modifying are all checked.
  void ExpectNothingNew() {
    EXPECT_EQ(Count(&KELZEBGeoCopilot2::GetMagnetListToAdd), 0);
    EXPECT_EQ(Count(&KELZEBGeoCopilot2::GetMagnetListToRemove), 0);
    EXPECT_EQ(Count(&KELZEBGeoCopilot2::GetMagnetListToModify), 0);
  }
  std::string E(KELZEBGeometry* iCell, const char* iSnaps) { return "E" + std::to_string(Tag(iCell)) + iSnaps; }
  std::string F(KELZEBGeometry* iCell, const char* iSnaps) { return "F" + std::to_string(Tag(iCell)) + iSnaps; }
  // Ten candidates: one vertex, three edges, three faces and the middles of the three edges. With
  // neither a restricting plane nor the screen-length filter, each becomes one magnet.
  void GiveCorner() {
    Give(KELZEBSnapType_CoincidentVertexSupport, {C()});
    Give(KELZEBSnapType_CoincidentEdgeSupport, {E1(), E2(), E3()});
    Give(KELZEBSnapType_CoincidentFaceSupport, {Top(), Front(), Right()});
    Give(KELZEBSnapType_CoincidentMiddleSupport, {E1(), E2(), E3()});
  }
  // Eight vertices times three directions make 24 lines. Every line along a box edge is built from
  // both of its end vertices, so merging leaves 12.
  void GiveAlignment() {
    SetAlignment({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Give(KELZEBSnapType_AlignedVertexPoint, _Vertices);
  }
  // The alignment case as reported: 8 corners, each crossed by three lines,
  // then the 12 lines, each naming its two vertices.
  static std::vector<std::string> Corners() {
    std::vector<std::string> out;
    for (double x : {0.0, 10.0})
      for (double y : {0.0, 10.0})
        for (double z : {0.0, 10.0}) out.push_back(std::string("P").append(Pt({x, y, z})).append("[4x2 4x2 4x2 X]"));
    return out;
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    // Four pairs of a and b times three directions give the 12 lines. They run 5 past the box on
    // both sides, from -5 to 15, and name two vertices each.
    for (double a : {0.0, 10.0})
      for (double b : {0.0, 10.0}) {
        out.push_back("L" + Pt({-5, a, b}) + Pt({15, a, b}) + "[4x2 ]");
        out.push_back("L" + Pt({a, -5, b}) + Pt({a, 15, b}) + "[4x2 ]");
        out.push_back("L" + Pt({a, b, -5}) + Pt({a, b, 15}) + "[4x2 ]");
      }
    return out;
  }
  // For results whose order among equals is not part of what is being tested. It takes the list by
  // value, so the caller's list keeps its order.
  static std::vector<std::string> Sorted(std::vector<std::string> iList) {
    std::sort(iList.begin(), iList.end());
    return iList;
  }
  // Both ends are limited to the size of the list. A result that is too short then fails in the
  // comparison instead of reading past its end.
  static std::vector<std::string> Slice(const std::vector<std::string>& iList, size_t iFrom, size_t iTo) {
    return {iList.begin() + static_cast<long>(std::min(iFrom, iList.size())),
            iList.begin() + static_cast<long>(std::min(iTo, iList.size()))};
  }
};

TEST_F(KELCopilotPipelineTest, MagnetsAroundTheCornerWithoutRestrictingPlane) {
  GiveCorner();
  EXPECT_EQ(_Copilot->Run(), 0);
  // The order is part of the expectation: points first, the vertex before the middles, then edges,
  // then faces, each group in the order its candidates were given.
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(10,0,10)[11 ]", "P(5,0,10)[16 ]", "P(10,5,10)[16 ]",
                                               "P(10,0,5)[16 ]", E(E1(), "[12 ]"), E(E2(), "[12 ]"),
                                               E(E3(), "[12 ]"), F(Top(), "[14 ]"), F(Front(), "[14 ]"),
                                               F(Right(), "[14 ]")}));
  EXPECT_EQ(_Copilot->GetTiming(), 0u);
  // Built once: the candidates are current now.
  EXPECT_EQ(_Copilot->Run(), 0);
  ExpectNothingNew();
}

TEST_F(KELCopilotPipelineTest, TheScreenLengthFilterDropsTheEdgeSeenEndOnThenItsVertex) {
  auto copilot = MakeCopilot();
  // After the swap the local holds the fixture's first assistant, which is freed at the end of the
  // test. The owner pointer must be fetched again because it still belongs to the old one. The new
  // assistant has not had its length filter turned off.
  _Copilot.swap(copilot);
  _Owner = Peer::Ext(_Copilot.get());
  SetViewB();
  GiveCorner();
  EXPECT_EQ(_Copilot->Run(), 0);
  // e3 is tested first (type 12), so C is known to end a short edge.
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(5,0,10)[16 ]", "P(10,5,10)[16 ]", E(E1(), "[12 ]"),
                                               E(E2(), "[12 ]"), F(Top(), "[14 ]"), F(Front(), "[14 ]"),
                                               F(Right(), "[14 ]")}));
  copilot.reset();
}

// Under z = 10 the edges E1 and E2 and the face Top lie in the plane and stay as they are, E3
// becomes its crossing point and the middle of E3 drops out. Front and Right meet the plane along
// E1 and E2 and add no magnet of their own.
TEST_F(KELCopilotPipelineTest, MagnetsAroundTheCornerUnderARestrictingPlane) {
  GiveCorner();
  Restrict(PlaneZ(10));
  EXPECT_EQ(_Copilot->Run(), 0);
  // e3's crossing comes first and C merges into it.
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(10,0,10)[12 11 ]", "P(5,0,10)[16 ]", "P(10,5,10)[16 ]",
                                               E(E1(), "[12 ]"), E(E2(), "[12 ]"), F(Top(), "[14 ]")}));
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeSupport);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentMiddleSupport);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentFaceSupport);
  // A run without candidates between the two halves clears the magnets of the first, so the same
  // cells count as new additions under the next plane.
  EXPECT_EQ(_Copilot->Run(), 0);
  GiveCorner();
  Restrict(PlaneZ(5));
  EXPECT_EQ(_Copilot->Run(), 0);
  // The two face pieces cross at (10,0,5), which merges into e3's point.
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(10,0,5)[12 16 14x2 X]", "S(0,0,5)(10,0,5)[14 ]",
                                               "S(10,0,5)(10,10,5)[14 ]"}));
}

TEST_F(KELCopilotPipelineTest, ProjectionsOnTheRestrictingPlane) {
  Restrict(PlaneZ(5));
  // A sphere of radius 1 around (3, 3, 8); its centre projects to (3, 3, 5). The call to at throws
  // if no face is found, so the test can't go on with a missing cell.
  KELZEBGeometry* sphere =
      Atoms(FaceBody(_Factory->CreateSphere(KELMathAxis(KELMathPoint(3, 3, 8), KELMathVector(1, 0, 0),
                                                        KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)),
                                            1.0, 0.0, KELTurn, -1.0, 1.0)),
            2)
          .at(0);
  // A vertex on the plane gives nothing; one outside the view still
  // projects.
  Give(KELZEBSnapType_ProjectedVertexPoint, {C()});
  Give(KELZEBSnapType_ProjectedMiddlePoint, {E1()});
  Give(KELZEBSnapType_ProjectedCircleCenterPoint, {TopCircle()});
  Give(KELZEBSnapType_ProjectedSphereCenterPoint, {sphere});
  KELListValKELMathPoint small = KELParallelView(-1, -1, 2, 2, -2);
  _Owner->SetDomain(&small, nullptr, nullptr);
  EXPECT_EQ(_Copilot->Run(), 0);
  // Every source drops straight onto z = 5: the corner (10, 0, 10), the middle (5, 0, 10), the
  // circle centre (0, 0, 1) and the sphere centre (3, 3, 8) keep x and y.
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(10,0,5)[8 ]", "P(5,0,5)[9 ]", "P(0,0,5)[21 ]",
                                               "P(3,3,5)[32 ]"}));
  // A vertex on the plane gives nothing.
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_ProjectedVertexPoint);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_ProjectedMiddlePoint);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_ProjectedCircleCenterPoint);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_ProjectedSphereCenterPoint);
  EXPECT_EQ(_Copilot->Run(), 0);
  Restrict(PlaneZ(10));
  Give(KELZEBSnapType_ProjectedVertexPoint, {C()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty());
}

TEST_F(KELCopilotPipelineTest, LineAndPlaneSupports) {
  Give(KELZEBSnapType_CoincidentEdgeLineSupport, {E1()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"L(-5,0,10)(15,0,10)[13 ]"});
  Restrict(PlaneZ(10));
  EXPECT_EQ(_Copilot->Run(), 0);
  // The text equals the one before, yet it is in the list of additions again: a new restricting
  // plane makes the line be built anew. At z = 5 the line runs parallel to the plane without
  // touching it and gives nothing.
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"L(-5,0,10)(15,0,10)[13 ]"});
  Restrict(PlaneZ(5));
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty());

  // The top face's plane is hidden; the line of e3 crosses it at C.
  _Copilot->SetRestrictingPlane(nullptr);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeLineSupport);
  Give(KELZEBSnapType_CoincidentEdgeLineSupport, {E3()});
  Give(KELZEBSnapType_CoincidentFacePlaneSupport, {Top()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(10,0,10)[13 15 X]", "L(10,0,-5)(10,0,15)[13 ]"}));
  // The plane of the top face exists as a magnet to be crossed but is not offered to the host, so
  // it is looked up among the hidden ones.
  EXPECT_EQ(Peer::HiddenMagnets(_Copilot.get()).Size(), 1);
  Restrict(KELMathPlane(KELMathPoint(5, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)));
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeLineSupport);
  EXPECT_EQ(_Copilot->Run(), 0);
  // Under the restricting plane x = 5 the plane z = 10 of the top face can be shown, as the line
  // along y where the two meet.
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"L(5,-5,10)(5,15,10)[15 ]"});
}

TEST_F(KELCopilotPipelineTest, AxisCircleMeshAndReferencePlaneSupports) {
  Give(KELZEBSnapType_CoincidentAxisSupport, {Flank()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"L(0,0,-5)(0,0,15)[18 ]"});
  Restrict(PlaneZ(0.5));
  EXPECT_EQ(_Copilot->Run(), 0);
  // The axis x = y = 0 is cut by z = 0.5, so the infinite line becomes a single point.
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"P(0,0,0.5)[18 ]"});
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentAxisSupport);

  Restrict(KELMathPlane(KELMathPoint(0.5, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)));
  Give(KELZEBSnapType_CoincidentEdgeSupport, {TopCircle()});
  EXPECT_EQ(_Copilot->Run(), 0);
  // The plane x = 0.5 cuts the circle of radius 1 where y squared is 1 - 0.25, that is at y =
  // 0.866025 and -0.866025. Sorting avoids depending on which of the two is found first.
  EXPECT_EQ(Sorted(ToAdd()), (std::vector<std::string>{"P(0.5,-0.866025,1)[12 ]", "P(0.5,0.866025,1)[12 ]"}));
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeSupport);

  // Reference plane x = 5: hidden without a restricting plane, its line
  // with z = 10 under it.
  _Copilot->SetRestrictingPlane(nullptr);
  KELMathPlane x5(KELMathPoint(5, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  KELListPtrKELMathPlane planes;
  // The list holds the address of a local plane, which stays in scope through the runs below.
  planes.Append(&x5);
  _Owner->SetReferencePlanes(planes);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty());
  ASSERT_EQ(BucketMagnets(4).size(), 1u);
  EXPECT_EQ(Peer::HiddenMagnets(_Copilot.get()).Size(), 1);
  Restrict(PlaneZ(10));
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"L(5,-5,10)(5,15,10)[10 ]"});
}

TEST_F(KELCopilotPipelineTest, AlignmentLinesAndTheirCrossings) {
  GiveAlignment();
  EXPECT_EQ(_Copilot->Run(), 0);
  const std::vector<std::string> all = ToAdd();
  // Twelve merged lines and eight corners. The three lines through a corner cross in pairs, and
  // the three crossings merge into one point. Stopping here keeps the slices below meaningful.
  ASSERT_EQ(all.size(), 20u);
  EXPECT_EQ(Sorted(Slice(all, 0, 8)), Sorted(Corners()));
  EXPECT_EQ(Sorted(Slice(all, 8, 20)), Sorted(Lines()));
  EXPECT_EQ(_Copilot->Run(), 0);
  ExpectNothingNew();
}

TEST_F(KELCopilotPipelineTest, ComputationModes) {
  _Copilot->SetMagnetComputationMode(1);  // no intersection
  GiveAlignment();
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(Sorted(ToAdd()), Sorted(Lines()));

  auto copilot = MakeCopilot();
  // A fresh assistant, so that the counts for mode 2 contain nothing built under mode 1.
  _Copilot.swap(copilot);
  _Owner = Peer::Ext(_Copilot.get());
  SetViewB();
  _Copilot->SetMagnetComputationMode(2);  // no merging
  GiveAlignment();
  EXPECT_EQ(_Copilot->Run(), 0);
  const std::vector<std::string> all = ToAdd();
  int points = 0, lines = 0;
  // Adds to the counter chosen by the first letter, and what it adds is 1 for P or L and 0
  // otherwise. A magnet of another kind goes to the lines but does not change their number.
  for (const std::string& m : all) (m[0] == 'P' ? points : lines) += m[0] == 'P' || m[0] == 'L';
  // Without merging, each corner has six lines, two in each direction. Three pairs of directions
  // with 2 x 2 crossings make 12 per corner, and 8 corners make 96.
  EXPECT_EQ(points, 96);
  EXPECT_EQ(lines, 24);
  copilot.reset();
}

TEST_F(KELCopilotPipelineTest, PipelineOwnSteps) {
  Give(KELZEBSnapType_CoincidentCircleCenterSupport, {BottomCircle(), TopCircle()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(0,0,0)[17 ]", "P(0,0,1)[17 ]"}));
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentCircleCenterSupport);
  EXPECT_EQ(_Copilot->Run(), 0);
  Restrict(PlaneZ(0.5));
  Give(KELZEBSnapType_CoincidentCircleCenterSupport, {BottomCircle(), TopCircle()});
  EXPECT_EQ(_Copilot->Run(), 0);
  // The centres at z = 0 and z = 1 are off the plane, and this snap type does not project them.
  EXPECT_TRUE(ToAdd().empty());
  _Copilot->SetRestrictingPlane(nullptr);
  _Copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentCircleCenterSupport);

  // One plane gives its origin, two give nothing.
  KELMathPlane top;
  // The expected origin is read from the face, since where it lies on the face is not fixed here
  // beyond z = 10.
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPlane(Top(), top, nullptr));
  Give(KELZEBSnapType_PlaneOrigin, {Top()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"P" + Pt(top.GetOrigin()) + "[46 ]"});
  EXPECT_DOUBLE_EQ(top.GetOrigin().GetZ(), 10.0);
  Give(KELZEBSnapType_PlaneOrigin, {Front(), Right()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty());
}

TEST_F(KELCopilotPipelineTest, TheRestrictedDistanceCircleIsMadeOncePerPreviousPoint) {
  KELMathPoint previous(5, 5, 10);
  _Copilot->SetPreviousPoint(&previous);
  Restrict(PlaneZ(10));
  _Copilot->SetRestrictingDistance(5.0);
  EXPECT_EQ(_Copilot->Run(), 0);
  const std::vector<std::string> first = ToAdd();
  EXPECT_EQ(first, std::vector<std::string>{"C(5,5,10)r5[44 ]"});
  KELListPtrKELZEBGeoCopilot2Magnet added;
  _Copilot->GetMagnetListToAdd(added);
  ASSERT_EQ(added.Size(), 1);
  // Kept to compare with the removal list further down: the host has to be told to drop the very
  // magnet it was given.
  KELZEBGeoCopilot2Magnet* old = added[1];
  double value = 0.0;
  ASSERT_EQ(Snaps(old).size(), 1u);
  EXPECT_TRUE(Snaps(old)[0]->GetValue(value));
  EXPECT_DOUBLE_EQ(value, 5.0);
  // Repeated runs with the same previous point, plane and distance must not build the circle
  // again, or the host would see it exchanged every time.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(_Copilot->Run(), 0);
    ExpectNothingNew();
  }
  KELMathPoint moved(4, 5, 10);
  _Copilot->SetPreviousPoint(&moved);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), std::vector<std::string>{"C(4,5,10)r5[44 ]"});
  KELListPtrKELZEBGeoCopilot2Magnet removed;
  _Copilot->GetMagnetListToRemove(removed);
  ASSERT_EQ(removed.Size(), 1);
  EXPECT_EQ(removed[1], old);
}

TEST_F(KELCopilotPipelineTest, TheRestrictedDistanceCircleMeetsFacesAndEdges) {
  KELMathPoint previous(5, 5, 10);
  _Copilot->SetPreviousPoint(&previous);
  Restrict(PlaneZ(10));
  _Copilot->SetRestrictingDistance(5.0);
  Give(KELZEBSnapType_CoincidentFaceSupport, {Top()});
  Give(KELZEBSnapType_CoincidentEdgeSupport,
       {E1(), E2(), Cell(_Box, 1, {5, 10, 10}), Cell(_Box, 1, {0, 5, 10})});
  // The circle of radius 5 around the middle of the 10 by 10 top face touches each of its four
  // edges at the middle. The eleven magnets are these four points, four edges, the face and two
  // circles.
  EXPECT_EQ(_Copilot->Run(), 0);
  const std::vector<std::string> all = ToAdd();
  // The touching points first (bucket 0), then edges, face, and the two
  // circles: the one found lying on the face goes to the circle bucket.
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(Sorted(Slice(all, 0, 4)),
            Sorted({"P(5,0,10)[44 12 X]", "P(10,5,10)[44 12 X]", "P(5,10,10)[44 12 X]", "P(0,5,10)[44 12 X]"}));
  ASSERT_EQ(all.size(), 11u);
  EXPECT_EQ(all[9], "C(5,5,10)r5[44 ]");
  // The ten characters compared are the kind and the centre. The radius and the snaps of this
  // second circle are left open.
  EXPECT_EQ(all[10].substr(0, 10), "C(5,5,10)r");
}

TEST_F(KELCopilotPipelineTest, WithoutViewDomainNoLineIsMade) {
  auto copilot = MakeCopilot();
  _Copilot.swap(copilot);
  _Owner = Peer::Ext(_Copilot.get());
  Give(KELZEBSnapType_CoincidentEdgeLineSupport, {E1()});
  Give(KELZEBSnapType_CoincidentVertexSupport, {C()});
  Give(KELZEBSnapType_CoincidentMiddleSupport, {E1()});
  Give(KELZEBSnapType_CoincidentEdgeSupport, {E1()});
  Give(KELZEBSnapType_CoincidentFaceSupport, {Top()});
  GiveAlignment();
  EXPECT_EQ(_Copilot->Run(), 0);
  // Points, edges and faces need no view, while the edge's line and the 24 alignment lines are
  // missing because an infinite line is cut to the view domain.
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{"P(10,0,10)[11 ]", "P(5,0,10)[16 ]", E(E1(), "[12 ]"),
                                               F(Top(), "[14 ]")}));
  // Without a UV face the UV candidates still become current.
  Give(KELZEBSnapType_AlignedVertexPointUV, {C()});
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty());
  EXPECT_EQ(Peer::Candidates(_Copilot.get())[KELZEBSnapType_AlignedVertexPointUV].Size(), 1);
  copilot.reset();
}

TEST_F(KELCopilotPipelineTest, BadCandidatesAreSkipped) {
  // A face as a vertex, a vertex as an edge, null entries, twice the same.
  Give(KELZEBSnapType_CoincidentVertexSupport, {Top(), nullptr});
  Give(KELZEBSnapType_CoincidentEdgeSupport, {C(), E1(), E1()});
  Give(KELZEBSnapType_CoincidentMiddleSupport, {Top(), C()});
  Give(KELZEBSnapType_CoincidentFaceSupport, {E1()});
  Give(KELZEBSnapType_ProjectedVertexPoint, {C()});  // no plane: nothing
  EXPECT_EQ(_Copilot->Run(), 0);
  // The edge given twice yields two equal magnets, so edge magnets are not merged the way points
  // are.
  EXPECT_EQ(ToAdd(), (std::vector<std::string>{E(E1(), "[12 ]"), E(E1(), "[12 ]")}));
}

TEST_F(KELCopilotPipelineTest, PollsOfAnEmptyRun) {
  Scripted();
  _Owner->SetIntersectionPostInterrupt(1);
  EXPECT_EQ(_Copilot->Run(), 0);
  // The number of polls is part of the contract of a run: 37 in full and 19 in mode 1, so 18
  // belong to the intersection pass. A poll added or removed also shifts the 13th, which the next
  // test relies on, and the total expected in the test on the interrupt mark.
  EXPECT_EQ(gScript._Count, 37);
  gScript = KELPollScript();
  _Copilot->SetMagnetComputationMode(1);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(gScript._Count, 19);
}

TEST_F(KELCopilotPipelineTest, AnInterruptAtTheCheckAfterTheAlignedVertices) {
  const std::vector<std::string> lines = Sorted(Lines());
  const std::vector<std::string> all = Sorted([&] {
    auto both = Corners();
    for (const auto& l : Lines()) both.push_back(l);
    return both;
  }());
  struct Case {
    bool _Option, _Lasting;
    std::vector<std::string> _Expected;
  };
  // Without the option an interrupt leaves the 12 lines uncrossed. With it, a single interrupt
  // still lets the intersection pass finish what was built, giving corners and lines, while a
  // lasting one stops that pass as well.
  const Case cases[] = {{false, false, lines}, {false, true, lines}, {true, false, all}, {true, true, lines}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k._Option) + std::to_string(k._Lasting));
    auto copilot = MakeCopilot();
    _Copilot.swap(copilot);
    _Owner = Peer::Ext(_Copilot.get());
    SetViewB();
    Scripted();
    // Set for every case because the count has to start at 0 again. The 13th poll is the one right
    // after the aligned vertices, so their lines exist and the aligned middle has not been looked
    // at.
    gScript = KELPollScript{0, 13, k._Lasting};
    _Owner->SetIntersectionPostInterrupt(k._Option);
    GiveAlignment();
    Give(KELZEBSnapType_AlignedMiddlePoint, {E1()});
    EXPECT_EQ(_Copilot->Run(), 0);
    EXPECT_EQ(Sorted(ToAdd()), k._Expected);
    // Nothing lost: the vertices are current, the middle waits.
    EXPECT_EQ(Peer::Candidates(_Copilot.get())[KELZEBSnapType_AlignedVertexPoint].Size(), 8);
    EXPECT_EQ(Peer::PendingAdditions(_Copilot.get())[KELZEBSnapType_AlignedMiddlePoint].Size(), 1);
    // With the script cleared the next run is not stopped and takes up the waiting middle.
    gScript = KELPollScript();
    EXPECT_EQ(_Copilot->Run(), 0);
    // The middle of e1 alone: its three lines, the x one merging into the
    // line of e1's vertices.
    EXPECT_EQ(Peer::PendingAdditions(_Copilot.get())[KELZEBSnapType_AlignedMiddlePoint].Size(), 0);
    EXPECT_EQ(Peer::Candidates(_Copilot.get())[KELZEBSnapType_AlignedMiddlePoint].Size(), 1);
    // The vertices' lines are not built again.
    for (const std::string& m : ToAdd()) EXPECT_EQ(std::count(lines.begin(), lines.end(), m), 0) << m;
    copilot.reset();
  }
}

TEST_F(KELCopilotPipelineTest, AnInterruptAtStepFourKeepsEveryAddition) {
  Scripted();
  // The first poll stops the run before any candidate is used, so they all stay among the pending
  // additions. The second run goes on counting from there and no longer meets poll 1, so it builds
  // the ten magnets.
  gScript = KELPollScript{0, 1, false};
  GiveCorner();
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty());
  EXPECT_EQ(Peer::PendingAdditions(_Copilot.get())[KELZEBSnapType_CoincidentEdgeSupport].Size(), 3);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd().size(), 10u);
}

TEST_F(KELCopilotPipelineTest, TheMarkOfOneRunDoesNotStopTheNext) {
  Scripted();
  _Owner->SetIntersectionPostInterrupt(1);
  gScript = KELPollScript{0, 2, false};
  EXPECT_EQ(_Copilot->Run(), 0);
  // The mark is still set after the run has ended. The next run has to clear it at its start,
  // which the full count of polls below proves.
  EXPECT_TRUE(Peer::Interrupted(_Copilot.get()));
  gScript = KELPollScript();
  GiveAlignment();
  EXPECT_EQ(_Copilot->Run(), 0);
  // The 37 polls of a run, and one after each of the 24 crossings added.
  EXPECT_EQ(gScript._Count, 37 + 24);
  // The 24 crossings are three pairs of lines at each of eight corners. They merge into 8 points,
  // which with the 12 lines make 20.
  EXPECT_EQ(ToAdd().size(), 20u);
}

TEST_F(KELCopilotPipelineTest, ExtractDataGetsAPointAtEveryVertexMiddleAndCentre) {
  auto copilot = MakeCopilot();
  _Copilot.swap(copilot);
  _Owner = Peer::Ext(_Copilot.get());
  KELListPtrKELZEBBody bodies;
  bodies.Append(_Box);
  bodies.Append(Cylinder());
  KELListPtrKELZEBGeometry vertices, edges, faces, middles, centres;
  _Owner->ComputeCandidateCells(bodies, 100000, 100000, vertices, edges, faces, &middles, &centres, nullptr);
  // The lists count from 1 and Give takes a vector, so each lambda copies one into the other.
  Give(KELZEBSnapType_CoincidentVertexSupport, [&] {
    std::vector<KELZEBGeometry*> v;
    for (int i = 1; i <= vertices.Size(); ++i) v.push_back(vertices[i]);
    return v;
  }());
  Give(KELZEBSnapType_CoincidentMiddleSupport, [&] {
    std::vector<KELZEBGeometry*> v;
    for (int i = 1; i <= middles.Size(); ++i) v.push_back(middles[i]);
    return v;
  }());
  Give(KELZEBSnapType_CoincidentCircleCenterSupport, [&] {
    std::vector<KELZEBGeometry*> v;
    for (int i = 1; i <= centres.Size(); ++i) v.push_back(centres[i]);
    return v;
  }());
  // From here the host holds a reference to each magnet handed out, which is why the loop at the
  // end releases them one by one. It has to be set before the run that makes them.
  _Owner->SetExternalMagnetManagement();
  EXPECT_EQ(_Copilot->Run(), 0);
  KELListPtrKELZEBGeoCopilot2Magnet added;
  _Copilot->GetMagnetListToAdd(added);
  // Box: 8 vertices and 12 middles; Cylinder: 2 vertices, 3 middles, 2
  // centres, the bottom one merging into the Box's vertex at the origin.
  EXPECT_EQ(added.Size(), 26);
  std::vector<std::string> points = Described(added);
  EXPECT_EQ(std::count(points.begin(), points.end(), "P(0,0,0)[11 17 ]"), 1);
  const std::vector<std::string> expectedCylinder = {"P(1,0,0)", "P(1,0,1)", "P(-1,0,0)", "P(-1,0,1)",
                                                     "P(1,0,0.5)", "P(0,0,0)", "P(0,0,1)"};
  // Looks for the position at the start of the text and ignores the snaps after it, since the
  // point at the origin has two of them. Exactly one match also shows that no second magnet sits
  // at the same place.
  for (const std::string& e : expectedCylinder)
    EXPECT_EQ(std::count_if(points.begin(), points.end(), [&](const std::string& p) { return p.rfind(e + "[", 0) == 0; }), 1)
        << e;
  // The host's after the assistant is gone: one reference each.
  _Copilot.reset();
  for (int i = 1; i <= added.Size(); ++i) {
    KELMathPoint p;
    // Read after the assistant has been destroyed, so the magnet must keep its coordinates itself.
    // The release comes after the read, as it may delete the magnet.
    EXPECT_TRUE(added[i]->GetPoint(p));
    added[i]->Release();
  }
  // Puts the fixture's first assistant back in the member that the reset above left empty.
  _Copilot.swap(copilot);
}
