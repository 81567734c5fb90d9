// The model-level constraint manager: its cache of solver geometries on modeller
// geometries, the problem it poses (read through the solver's probe), its solves against
// closed forms, the read-back of moved cells and textures, and the degrees of freedom.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCone.h"
#include "KEL3DSkVORCylinder.h"
#include "KEL3DSkVORSphere.h"
#include "KEL3DSkVORTorus.h"
#include "KEL3DSkVORGeometry.h"
#include "KEL3DSkVORPoint.h"
#include "KELBody.h"
#include "KELPoint.h"
#include "KELZEBGeoCellTools.h"
#include "KELCell.h"
#include "KELDragFixtures.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELGeoTransformer.h"
#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELPlane.h"
#include "KELSoftwareConfiguration.h"
#include "KELSplineSurface.h"
#include "KELTopData.h"
#include "KELVORProbe.h"
#include "KELZEBAngle.h"
#include "KELZEBBody.h"
#include "KELZEBCoincidence.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoConstraintManagerPeer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBRadius.h"
#include "KELZEBSymmetry.h"
#include "KELConstraintManagerFixture.h"
#include "KELContainerBytes.h"
#include "KELFailureSeam.h"
#include "KELFatal.h"
#include "KELInjectionModel.h"


namespace {

constexpr double KELSolved = 1e-6;  // what the solver reaches
constexpr double KELExact = 1e-9;   // what is only copied or composed


// The directions are the world axes, so a circle built on this frame lies in a plane of constant z
// with its normal along z. The axis expectations of (0, 0, 1) further down rest on that; a turned
// frame here would change them as well.
KELMathAxis Frame(const KELMathPoint& iOrigin) {
  return KELMathAxis(iOrigin, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
}

KELMathPoint Image(const KELMathTransformation& iT, const KELMathPoint& iP) { return iT * iP; }

// The tolerance holds for each coordinate on its own, not for the distance between the points. A
// NaN coordinate fails, because no comparison with NaN is true, and a tolerance of 0.0 asks for
// exact equality. A mismatch is recorded without stopping the caller.
void ExpectPoint(const KELMathPoint& iP, double iX, double iY, double iZ, double iTol) {
  EXPECT_NEAR(iP.GetX(), iX, iTol);
  EXPECT_NEAR(iP.GetY(), iY, iTol);
  EXPECT_NEAR(iP.GetZ(), iZ, iTol);
}

// Adds to the inherited model fixture a way to read a solved position. The solve leaves the vertex
// itself in place and keeps a motion on its adapter, so the new position comes from the starting
// coordinates and that motion.
class ConstraintManagerTest : public KELConstraintManagerModelTest {
 protected:
  // Where the solve took a vertex.
  static KELMathPoint Solved(Manager& iManager, KELZEBGeometry* iVertex, const KELMathPoint& iFrom) {
    // The cast is unchecked, so the geometry passed in must be a vertex. A vertex without an
    // adapter keeps the default motion, the identity, and reads back at iFrom; a test that expects
    // movement then fails on the coordinates rather than on a null pointer.
    auto* point = static_cast<KEL3DSkVORPoint*>(Leaf(iManager, iVertex));
    KELMathTransformation motion;
    if (point) point->GetTransformation(motion);
    return Image(motion, iFrom);
  }
};

// ---- solver-geometry cache ----

TEST_F(ConstraintManagerTest, TheCacheMakesOneAdapterPerCanonicityAndKeepsItOnTheModellerGeometry) {
  // A bare modeller body used to host a face that is not built by one of the shape fixtures. Its
  // face is wrapped with Loose further down instead of going through Add.
  KELBody* raw = _Factory->CreateBody();
  auto face = [&](KELGeometry* iSurface) {
    KELFace* f = raw->CreateFace();
    if (iSurface) f->SetSurface(iSurface, 1);
    return f;
  };
  KELZEBBody* segment = Add([](KELGeoFactory* f) {
    return KELFixtures::MakeSegment(f, KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  });
  KELZEBBody* circle = Add([](KELGeoFactory* f) { return KELFixtures::MakeClosedCircle(f, Frame({1, 0, 0}), 2.0); });
  KELZEBBody* spline = Add([](KELGeoFactory* f) { return KELFixtures::MakeSplineBoundedCylinder(f); });
  KELZEBBody* square = Add([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); });
  KELZEBBody* cone = Add([](KELGeoFactory* f) { return KELFixtures::MakeConeFace(f); });
  KELZEBBody* sphere = Add([](KELGeoFactory* f) { return KELFixtures::MakeSphereCap(f); });
  KELZEBBody* torus = Add([](KELGeoFactory* f) { return KELFixtures::MakeTorusBand(f); });
  KELZEBBody* cylinder = Add([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); });
  KELZEBBody* freeForm = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormFace(f); });
  std::vector<KELCell*> curves;
  spline->GetPYLBody()->GetAllCells(1, curves);
  KELZEBGeometry* splineEdge = nullptr;
  // Dimension alone does not tell the spline edge from other edges of this body, so the choice
  // goes by canonicity. If several edges match, the last one is kept; if none does, the assertion
  // below ends the test.
  for (KELCell* curve : curves)
    if (KELZEBGeoCellTools::GetCanonicity(spline->FindGeometry(curve)) == KELZEBCanonicityCurve)
      splineEdge = spline->FindGeometry(curve);
  ASSERT_NE(splineEdge, nullptr);
  // Three poles lie in z = 0 and the fourth at height 1, so the surface is twisted and fits no
  // plane. With degree 1 in both directions its middle is the mean of the poles, (0.5, 0.5, 0.25),
  // whereas a flat patch through the first three would have height 0 there.
  const std::vector<KELMathPoint> poles = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
  KELGeometry* bilinear = _Factory->CreateSplineSurface(poles, 2, 2, {0, 1}, {2, 2}, {0, 1}, {2, 2}, 1, 1);

  struct Row {
    KELZEBGeometry* Geometry;
    int Type;  // 0: no adapter
  };
  // Nine rows expect an adapter, one for each solver type, and three expect a refusal: a point
  // that is no cell, a free-form face and the bilinear face. The size of the tagged list checked
  // after the loop is the number of the first group, so a new row with an adapter raises it.
  const std::vector<Row> rows = {
      {Point(1, 2, 3), KELVORPointType},
      {Only(segment, 1), KELVORLineType},
      {Only(circle, 1), KELVORCircleType},
      {splineEdge, KELVORCurveType},
      {Only(square, 2), KELVORPlaneType},
      {Only(cylinder, 2), KELVORCylinderType},
      {Only(cone, 2), KELVORConeType},
      {Only(sphere, 2), KELVORSphereType},
      {Only(torus, 2), KELVORTorusType},
      {Loose(_Factory->CreatePoint(0, 0, 0)), 0},  // canonicity 0: no cell
      {Only(freeForm, 2), 0},                       // 8
      {Loose(face(bilinear)), 0},                   // 10
  };
  std::vector<KELGeometry*> modeller;
  {
    // The manager lives in this inner block so that it is destroyed before the attribute check at
    // the end. The modeller pointers are collected outside the block because they must outlast it.
    ManagerPtr manager = Make();
    for (const Row& row : rows) {
      ASSERT_NE(row.Geometry, nullptr);
      // Recorded before the adapter is asked for, so the refused geometries are also checked for
      // leftover attributes.
      modeller.push_back(row.Geometry->GetPYLGeometry());
      // A fresh counter per row keeps the soft assertions of one geometry from being counted for
      // the next. A refusal must raise exactly one, and a creation none.
      KELPYLnullCounter soft;
      // The last argument allows creation. With true the first call makes the adapter and attaches
      // it to the modeller geometry, and later calls find it there; with false the call can only
      // find.
      KELCSGeometryLeaf* leaf = Peer::GetVORGeometry(*manager, row.Geometry, true);
      if (row.Type == 0) {
        EXPECT_EQ(leaf, nullptr);
        EXPECT_EQ(soft.Count(), 1);
        continue;
      }
      ASSERT_NE(leaf, nullptr) << row.Type;
      EXPECT_EQ(leaf->GetType(), row.Type);
      EXPECT_EQ(soft.Count(), 0);
      EXPECT_EQ(Peer::GetVORGeometry(*manager, row.Geometry, true), leaf) << "a second look-up finds the same";
      EXPECT_EQ(manager->ReadAttributeOnPYL(row.Geometry->GetPYLGeometry()), leaf);
    }
    // The two look-ups per row must not have tagged a geometry twice, and the three refused rows
    // must have left no entry.
    EXPECT_EQ(Peer::Tagged(*manager).Size(), 9);
    // Without creation nothing new is made.
    KELZEBGeometry* fresh = Point(7, 7, 7);
    EXPECT_EQ(Peer::GetVORGeometry(*manager, fresh, false), nullptr);
    EXPECT_EQ(Peer::Tagged(*manager).Size(), 9);
  }
  // The manager took its attribute away with it (its adapters went, ASan would tell).
  for (KELGeometry* g : modeller) {
    std::vector<int> keys;
    g->GetAttributeKeys(keys);
    EXPECT_TRUE(keys.empty());
  }
}

// Follows the ownership of an adapter. While it is attached to its modeller geometry the manager
// deletes it; once the attribute is taken away it belongs to whoever read it. Here p's adapter is
// handed over and q's stays with the manager until it is deleted explicitly.
TEST_F(ConstraintManagerTest, AnAdapterTakenOverSurvivesTheManager) {
  KELZEBGeometry* p = Point(0, 0, 0);
  KELZEBGeometry* q = Point(1, 0, 0);
  KELCSGeometryLeaf* taken = nullptr;
  int key = 0;
  {
    ManagerPtr manager = Make();
    // The key is kept outside the block because the last check reads the attribute directly from
    // the geometry, when there is no manager left to ask.
    key = Peer::AttributeKey(*manager);
    taken = Peer::GetVORGeometry(*manager, p, true);
    KELCSGeometryLeaf* kept = Peer::GetVORGeometry(*manager, q, true);
    ASSERT_NE(taken, nullptr);
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(Peer::Tagged(*manager).Size(), 2);
    // The sketch's import: read, then take the attribute away.
    EXPECT_EQ(manager->ReadAttributeOnPYL(p->GetPYLGeometry()), taken);
    // Detaches without deleting: the adapter stays alive through the pointer in taken. Its slot in
    // the tagged list becomes null instead of being removed, so q keeps position 2; the list goes
    // from {p, q} to {null, q}.
    manager->DeleteAttributeOnPYL(p->GetPYLGeometry());
    EXPECT_EQ(manager->ReadAttributeOnPYL(p->GetPYLGeometry()), nullptr);
    EXPECT_EQ(Peer::Tagged(*manager).Size(), 2) << "the list keeps its length";
    EXPECT_EQ(Peer::Tagged(*manager)[1], nullptr);
    EXPECT_EQ(Peer::Tagged(*manager)[2], q->GetPYLGeometry());
    // Null and unknown geometries are no-ops.
    manager->DeleteAttributeOnPYL(nullptr);
    EXPECT_EQ(manager->ReadAttributeOnPYL(nullptr), nullptr);
    // DeleteVORGeometry deletes only what is still attached.
    Peer::DeleteVORGeometry(*manager, p);
    Peer::DeleteVORGeometry(*manager, q);
    EXPECT_EQ(Peer::Tagged(*manager)[2], nullptr);
    EXPECT_EQ(q->GetPYLGeometry()->GetAttribute(key), nullptr);
  }
  EXPECT_EQ(p->GetPYLGeometry()->GetAttribute(key), nullptr);
  // Its new holder deletes it: a double delete would show under ASan.
  delete taken;
}

// ---- model constraints ----

TEST_F(ConstraintManagerTest, ModelConstraintsArePosedOncePerGeometryInHandleOrder) {
  // The relations are chosen so that geometries come back: a is named twice, b in three relations
  // after the first mention or at it, and plane in three. Only the first mention may add a
  // geometry to the problem, which gives a, b, line, plane, c, arc. The geometry c was created
  // third but comes fifth, because the symmetry is the first relation to name it.
  KELZEBGeometry* a = Point(0, 0, 0);
  KELZEBGeometry* b = Point(3, 4, 0);
  KELZEBGeometry* c = Point(-1, 0, 0);
  KELZEBBody* square = Add([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); });
  KELZEBGeometry* plane = Only(square, 2);
  KELZEBBody* circle = Add([](KELGeoFactory* f) { return KELFixtures::MakeClosedCircle(f, Frame({1, 0, 0}), 2.0); });
  KELZEBGeometry* arc = Only(circle, 1);
  const double ten = 10.0, thirty = 30.0, two = 2.0;
  Relate<KELZEBFix>({a});
  Relate<KELZEBDistance>({a, b}, &ten);
  KELZEBBody* segment = Add([](KELGeoFactory* f) {
    return KELFixtures::MakeSegment(f, KELMathPoint(0, 0, 0), KELMathPoint(1, 0, 0));
  });
  KELZEBGeometry* line = Only(segment, 1);
  Relate<KELZEBAngle>({line, plane}, &thirty);
  Relate<KELZEBCoincidence>({b, plane});
  Relate<KELZEBSymmetry>({b, c, plane}, nullptr, 1);
  Relate<KELZEBRadius>({arc}, &two);

  ManagerPtr manager = Make();
  manager->Run();
  const KELVORProbe::Listing listing = Listing(*manager);
  // a, b, line, plane, c, arc: each once, in the order the relations name them; the
  // propagation's cells come after them.
  const std::vector<KELZEBGeometry*> order = {a, b, line, plane, c, arc};
  // A lower bound, because the propagation may add further cells of the square, the segment and
  // the circle behind the model's own. The loop then compares the leading entries alone.
  ASSERT_GE(listing.geometries.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(listing.geometries[i].leaf, Leaf(*manager, order[i])) << i;
  EXPECT_TRUE(listing.geometries[0].fixed);
  // Only the model's fix, and what the propagation itself fixed (a face left in place).
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_EQ(listing.geometries[i].fixed, Peer::FixedGeometries(*manager).Locate(order[i], 1) != 0) << i;
  // The fix makes no constraint; the propagation's follow the model's.
  ASSERT_GE(listing.constraints.size(), 5u);
  struct Expected {
    int Kind;
    std::vector<KELZEBGeometry*> Leaves;
  };
  // Six relations give five constraints, since the fix becomes a flag on its geometry. The
  // positions used below follow from it: distance 0, angle 1, coincidence 2, symmetry 3, radius 4.
  const std::vector<Expected> expected = {{KELVORDistanceType, {a, b}},
                                          {KELVORAngleType, {line, plane}},
                                          {KELVORCoincidenceType, {b, plane}},
                                          {KELVORSymmetryType, {b, c, plane}},
                                          {KELVORRadiusType, {arc}}};
  for (size_t k = 0; k < expected.size(); ++k) {
    const KELVORProbe::Constraint& posed = listing.constraints[k];
    EXPECT_EQ(posed.kind, expected[k].Kind) << k;
    // A constraint has three geometry slots, and those it does not use must be null. The radius
    // fills one, the distance two and the symmetry all three, so each number of used slots is
    // covered.
    for (size_t g = 0; g < 3; ++g)
      EXPECT_EQ(posed.geometries[g], g < expected[k].Leaves.size() ? Leaf(*manager, expected[k].Leaves[g]) : nullptr)
          << k << " " << g;
  }
  double target = 0.0;
  // The getter answers 0 on success and writes the value through its argument. The comparison is
  // exact because the value is handed through from the relation without any computation.
  EXPECT_EQ(static_cast<KELCSDistance*>(listing.constraints[0].constraint)->GetDistance(target), 0);
  EXPECT_EQ(target, 10.0);
  EXPECT_EQ(static_cast<KELCSAngle*>(listing.constraints[1].constraint)->GetAngle(target), 0);
  EXPECT_EQ(target, 30.0) << "degrees, unconverted";
  EXPECT_EQ(static_cast<KELCSRadius*>(listing.constraints[4].constraint)->GetRadius(target), 0);
  EXPECT_EQ(target, 2.0);

  // In extrude mode nothing of the model enters.
  ManagerPtr extrude = Make();
  extrude->SetExtrudeMode(1);
  extrude->Run();
  const KELVORProbe::Listing none = Listing(*extrude);
  EXPECT_TRUE(none.geometries.empty());
  EXPECT_TRUE(none.constraints.empty());
}

// A geometric constraint of a kind the solver is not given: its geometries only.
class KELOtherGeoConstraint : public KELZEBGeoConstraint {
 public:
  // The constructor is protected, so instances come from here or from CreateCopy. Relate needs a
  // concrete class it can create in the container.
  static KELOtherGeoConstraint* Create(KELZEBContainer* iContainer) { return new KELOtherGeoConstraint(iContainer); }
  // Answers the general geometric constraint type instead of that of a particular constraint, so
  // code that selects by type finds no solver constraint to match it.
  KELZEBObjectType GetType() const override { return ZEBGeoConstraintType; }
  const char* GetTypeName() const override { return "ZEBOtherGeoConstraint"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override { return CopyAs<KELOtherGeoConstraint>(iCopy); }
  // Any number of handles is accepted, including none, so the relation stays valid in the
  // container whatever it is given. The argument check below asks that a handle is a geometry and
  // ignores its position.
  bool HasCorrectHandles() override { return true; }
  bool IsValidArgument(KELZEBHandle* iHandle, int) override { return IsGeometry(iHandle); }

 protected:
  explicit KELOtherGeoConstraint(KELZEBContainer* iContainer) : KELZEBGeoConstraint(iContainer) {}
};

// The relation names b before a although a was created first. The problem must list b first, which
// shows that the order comes from the handles and not from the creation of the bodies. The sizes
// are exact here because two point bodies give the propagation nothing to add.
TEST_F(ConstraintManagerTest, AnotherKindOfConstraintBringsItsGeometriesOnly) {
  KELZEBGeometry* a = Point(0, 0, 0);
  KELZEBGeometry* b = Point(1, 0, 0);
  Relate<KELOtherGeoConstraint>({b, a});
  ManagerPtr manager = Make();
  manager->Run();
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_EQ(listing.geometries.size(), 2u);
  EXPECT_EQ(listing.geometries[0].leaf, Leaf(*manager, b));
  EXPECT_EQ(listing.geometries[1].leaf, Leaf(*manager, a));
  EXPECT_TRUE(listing.constraints.empty());
}

// Fixing twice, whether by the model or by the propagation, leaves the geometry fixed.
TEST_F(ConstraintManagerTest, AGeometryFixedTwiceStaysFixed) {
  // Two separate relations fix the same vertex. The solver's answer is a flag and not a count, so
  // the second one must neither clear it nor add to it.
  KELZEBGeometry* p = Point(0, 0, 0);
  Relate<KELZEBFix>({p});
  Relate<KELZEBFix>({p});
  ManagerPtr manager = Make();
  manager->Run();
  KELCSGeometryLeaf* leaf = Leaf(*manager, p);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(Peer::Solver(*manager)->IsGeometryFixed(leaf), 1);
  // The propagation's fix on a geometry the model fixed: still fixed, recorded once.
  Peer::FixGeometry(*manager, p);
  EXPECT_EQ(Peer::Solver(*manager)->IsGeometryFixed(leaf), 1);
  // The list holds what the propagation fixed, not what the model fixed. It has one entry after
  // the two model relations and the single call above, which is the entry of that call.
  EXPECT_EQ(Peer::FixedGeometries(*manager).Size(), 1);
  // And the other order: the propagation first, then the model's fix.
  KELZEBGeometry* q = Point(5, 0, 0);
  ManagerPtr second = Make();
  // Makes the solver without running the manager, so that FixGeometry has a problem to act on.
  // Nothing in the model fixes q, so its state comes from the two calls that follow.
  Peer::MakeSolver(*second);
  Peer::FixGeometry(*second, q);
  Peer::FixGeometry(*second, q);
  EXPECT_EQ(Peer::Solver(*second)->IsGeometryFixed(Leaf(*second, q)), 1);
  EXPECT_EQ(Peer::FixedGeometries(*second).Size(), 2) << "duplicates kept";
}

// The empty relation is added before the valid one. That p ends up fixed shows that skipping a
// relation does not end the walk over the rest, and the count of exactly 1 shows that the valid
// one raised nothing.
TEST_F(ConstraintManagerTest, AFixOfNothingIsSkippedWithASoftAssertion) {
  Relate<KELZEBFix>({});
  KELZEBGeometry* p = Point(0, 0, 0);
  Relate<KELZEBFix>({p});
  ManagerPtr manager = Make();
  KELPYLnullCounter soft;
  manager->Run();
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(Peer::Solver(*manager)->IsGeometryFixed(Leaf(*manager, p)), 1);
}

// ---- solves ----

TEST_F(ConstraintManagerTest, ADistanceBetweenPointBodiesIsSolvedOnce) {
  // The points start 5 apart and p is held, so q has to go out to 10. The shortest way is along
  // the line through both, which doubles its coordinates: (3, 4, 0) becomes (6, 8, 0).
  const double ten = 10.0;
  {
    KELZEBGeometry* p = Point(0, 0, 0);
    KELZEBGeometry* q = Point(3, 4, 0);
    Relate<KELZEBFix>({p});
    Relate<KELZEBDistance>({p, q}, &ten);
    ManagerPtr manager = Make();
    manager->SetVORMode(Manager::KELVORModelOnly);
    manager->Run();
    EXPECT_EQ(KELVORProbe::RunCount(*Peer::Solver(*manager)), 1);
    ExpectPoint(Solved(*manager, q, {3, 4, 0}), 6, 8, 0, KELSolved);
    ExpectPoint(Solved(*manager, p, {0, 0, 0}), 0, 0, 0, KELSolved);
    KELListPtrKELZEBGeometry moved;
    manager->GetCellsToMove(moved);
    // The held point took part in the solve but did not move, so it must not be listed. These
    // lists count from 1.
    ASSERT_EQ(moved.Size(), 1);
    EXPECT_EQ(moved[1], q);
  }
}

// Nothing is fixed, so the missing length of 5 is shared. Each point moves 2.5 along the direction
// (0.6, 0.8, 0): p to (-1.5, -2, 0) and q to (4.5, 6, 0), and the middle stays at (1.5, 2, 0). The
// checks use the distance and the middle, two values the sharing must keep whatever the solver's
// path.
TEST_F(ConstraintManagerTest, AFreePairMovesSymmetricallyAboutItsMiddle) {
  const double ten = 10.0;
  KELZEBGeometry* p = Point(0, 0, 0);
  KELZEBGeometry* q = Point(3, 4, 0);
  Relate<KELZEBDistance>({p, q}, &ten);
  ManagerPtr manager = Make();
  manager->Run();
  const KELMathPoint a = Solved(*manager, p, {0, 0, 0}), b = Solved(*manager, q, {3, 4, 0});
  EXPECT_NEAR(a.DistanceTo(b), 10.0, KELSolved);
  ExpectPoint(KELMathPoint(0.5 * (a.GetX() + b.GetX()), 0.5 * (a.GetY() + b.GetY()), 0.5 * (a.GetZ() + b.GetZ())),
              1.5, 2, 0, KELSolved);
}

TEST_F(ConstraintManagerTest, TwoPointsMirrorEachOtherAboutAFixedFace) {
  KELZEBBody* wall = Add([](KELGeoFactory* f) {
    KELBody* body = KELFixtures::MakeSquare(f, 1.0);
    return body;
  });
  (void)wall;
  // The face x = 0: a square of the plane through the origin normal to x.
  KELBody* raw = _Factory->CreateBody();
  KELFace* face = raw->CreateFace();
  // The plane is given by two directions in it, y and z, and its normal is their cross product, x.
  face->SetSurface(_Factory->CreatePlane(KELMathPlane(KELMathPoint(0, 0, 0), KELMathVector(0, 1, 0),
                                                      KELMathVector(0, 0, 1))),
                   1);
  KELZEBGeometry* mirror = Loose(face);
  // The points lie 1 and 2 away from the mirror on opposite sides. Being symmetric with equal
  // moves brings both to the mean distance 1.5, so each travels 0.5: p from 1 out to 1.5 and q
  // from -2 in to -1.5.
  KELZEBGeometry* p = Point(1, 0, 0);
  KELZEBGeometry* q = Point(-2, 0, 0);
  Relate<KELZEBFix>({mirror});
  Relate<KELZEBSymmetry>({p, q, mirror}, nullptr, 1);
  ManagerPtr manager = Make();
  manager->Run();
  ExpectPoint(Solved(*manager, p, {1, 0, 0}), 1.5, 0, 0, KELSolved);
  ExpectPoint(Solved(*manager, q, {-2, 0, 0}), -1.5, 0, 0, KELSolved);
}

// ---- the user's move ----

TEST_F(ConstraintManagerTest, ARigidMoveCarriesTheCellsInOneSet) {
  KELZEBBody* body = Add([](KELGeoFactory* f) {
    return KELFixtures::MakeSegment(f, KELMathPoint(0, 0, 0), KELMathPoint(2, 0, 0));
  });
  // The edge and both its vertices are given, so the selection already holds all the cells of the
  // segment. That is why the problem is expected to hold exactly three geometries.
  KELZEBGeometry* edge = Only(body, 1);
  KELZEBGeometry* v1 = Cell(body, 0, {0, 0, 0});
  KELZEBGeometry* v2 = Cell(body, 0, {2, 0, 0});
  KELListPtrKELZEBGeometry cells;
  cells.Append(v1);
  cells.Append(v2);
  cells.Append(edge);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move(KELMathVector(1, 2, 3));
  // A delta of 0 asks for no change of size, so the transformation is applied as it stands. With a
  // nonzero delta on a cell that has a size, the transformation would be left out, as the
  // parametric moves below show.
  manager->SetUserTransfo(move, 0.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_EQ(listing.geometries.size(), 3u);
  KELCSRigidSet* set = Peer::MovedRigidSet(*manager);
  ASSERT_NE(set, nullptr);
  // All three geometries must share one rigid set and start from the same translation. If one of
  // them were left out, the solver could move it on its own and the segment would come apart.
  for (const KELVORProbe::Geometry& g : listing.geometries) {
    EXPECT_EQ(g.set, set);
    EXPECT_TRUE(g.move.rigid);
    EXPECT_FALSE(g.move.size);
    EXPECT_EQ(g.move.vector[0], 1.0);
    EXPECT_EQ(g.move.vector[1], 2.0);
    EXPECT_EQ(g.move.vector[2], 3.0);
  }
  EXPECT_EQ(listing.dynamicMode, 1);
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  EXPECT_NE(moved.Locate(edge, 1), 0);
  // Asked for the edge, the manager answers the motion to apply to it. Two different points with
  // the same shift of (1, 2, 3) show a translation that does not depend on the place; the tight
  // tolerance holds because the motion is only passed on.
  const KELMathTransformation got = manager->GetTransfoLists(edge);
  ExpectPoint(Image(got, {0, 0, 0}), 1, 2, 3, KELExact);
  ExpectPoint(Image(got, {1, 1, 1}), 2, 3, 4, KELExact);
}

// One row per form of a single parametric move: what the problem holds.
TEST_F(ConstraintManagerTest, AParametricMoveDrivesTheSizeAgainstAFixedReference) {
  struct Row {
    const char* Name;
    // A function instead of a ready geometry, so that a body enters the container when its row
    // runs. Otherwise the bodies of all rows would be in the model from the first row on.
    std::function<KELZEBGeometry*()> Cell;
    double Delta;
    int ReferenceType;
    int ConstraintType;
    // The sizes the solver is asked for: the old size plus the delta. The circle goes from 2 to
    // 2.5, the cylinder from 1 to 1.25, the sphere from 3 to 4. The torus drives its major radius
    // from 5 to 5.5 and keeps its minor radius of 1 as second value; the other kinds have 0 there.
    double Value1, Value2;
    KELMathPoint Reference;  // point, line origin
  };
  const std::vector<Row> rows = {
      {"circle",
       [&] { return Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeClosedCircle(f, Frame({1, 0, 0}), 2.0); }), 1); },
       0.5, KELVORPointType, KELVORConcentricityType, 2.5, 0.0, {1, 0, 0}},
      {"cylinder", [&] { return Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); }), 2); },
       0.25, KELVORLineType, KELVORCoaxialityType, 1.25, 0.0, {0, 0, 0}},
      {"sphere", [&] { return Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeSphereCap(f); }), 2); }, 1.0,
       KELVORPointType, KELVORConcentricityType, 4.0, 0.0, {0, 0, 0}},
      {"torus", [&] { return Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeTorusBand(f); }), 2); }, 0.5,
       KELVORLineType, KELVORCoaxialityType, 5.5, 1.0, {0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELZEBGeometry* cell = row.Cell();
    ASSERT_NE(cell, nullptr);
    KELListPtrKELZEBGeometry cells;
    cells.Append(cell);
    ManagerPtr manager = Make();
    manager->SetUserMovedCells(cells);
    // A translation that is clearly not zero goes in together with the delta. If the parametric
    // form applied it, the rigid flag would be set and the circle's centre would leave (1, 0, 0).
    KELMathTransformation move(KELMathVector(5, 5, 5));
    manager->SetUserTransfo(move, row.Delta);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->Run();
    EXPECT_TRUE(Peer::ParametricMove(*manager));
    const KELVORProbe::Listing listing = Listing(*manager);
    KELCSGeometryLeaf* leaf = Leaf(*manager, cell);
    const KELVORProbe::Geometry* posed = Posed(listing, leaf);
    ASSERT_NE(posed, nullptr);
    EXPECT_TRUE(posed->move.size);
    EXPECT_FALSE(posed->move.rigid) << "the rigid transformation is not applied";
    EXPECT_NEAR(posed->move.value1, row.Value1, KELExact);
    EXPECT_NEAR(posed->move.value2, row.Value2, KELExact);
    EXPECT_EQ(posed->set, nullptr);
    // The reference is a solver geometry the manager makes for itself: a point at the centre, or a
    // line on the axis. It is fixed, so the constraint to it holds the cell in place while the
    // size changes.
    KELCSGeometryLeaf* reference = Peer::ReferenceGeometry(*manager);
    const KELVORProbe::Geometry* fixed = Posed(listing, reference);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->kind, row.ReferenceType);
    EXPECT_TRUE(fixed->fixed);
    double x = 0, y = 0, z = 0;
    // The type decides which of the two casts is valid, since the table holds points and lines and
    // no other reference.
    if (row.ReferenceType == KELVORPointType) static_cast<KELCSPoint*>(reference)->GetCoord(x, y, z);
    else static_cast<KELCSLine*>(reference)->GetOrigin(x, y, z);
    ExpectPoint(KELMathPoint(x, y, z), row.Reference.GetX(), row.Reference.GetY(), row.Reference.GetZ(), KELExact);
    // The sphere has no axis, so it is the one row left out of this comparison. The circle is let
    // in by name because its reference is a point although it has an axis.
    const double* axis = Peer::AxisDirection(*manager);
    if (row.ReferenceType == KELVORLineType || std::string(row.Name) == "circle")
      ExpectPoint(KELMathPoint(axis[0], axis[1], axis[2]), 0, 0, 1, KELExact);
    // The reference first; what follows is the propagation's.
    ASSERT_GE(listing.constraints.size(), 1u);
    for (size_t k = 1; k < listing.constraints.size(); ++k)
      EXPECT_TRUE(listing.constraints[k].kind == KELVORCoincidenceType || listing.constraints[k].kind == KELVORTangencyType);
    EXPECT_EQ(listing.constraints[0].kind, row.ConstraintType);
    EXPECT_EQ(listing.constraints[0].geometries[0], leaf);
    EXPECT_EQ(listing.constraints[0].geometries[1], reference);
    if (std::string(row.Name) == "circle") {
      auto* adapter = static_cast<KEL3DSkVORCircle*>(leaf);
      // The value checked earlier is the target handed to the solver; this is the radius that came
      // out of the solve, hence the wider tolerance. The centre must not have moved with it.
      EXPECT_NEAR(adapter->GetNewRadius(), 2.5, KELSolved);
      double cx = 0, cy = 0, cz = 0;
      adapter->GetCenter(cx, cy, cz);
      ExpectPoint(KELMathPoint(cx, cy, cz), 1, 0, 0, KELSolved);
    }
    if (std::string(row.Name) == "torus") {
      // The torus is the row with two sizes, and so with two deltas. The second one stays 0, which
      // is why its minor radius keeps the value 1.
      ASSERT_EQ(Peer::DeltaParameters(*manager).Size(), 2);
      EXPECT_EQ(Peer::DeltaParameters(*manager)[2], 0.0);
      auto* adapter = static_cast<KEL3DSkVORTorus*>(leaf);
      EXPECT_NEAR(adapter->GetNewMajorRadius(), 5.5, KELSolved);
    }
    if (std::string(row.Name) == "sphere") {
      EXPECT_NEAR(static_cast<KEL3DSkVORSphere*>(leaf)->GetNewRadius(), 4.0, KELSolved);
    }
    if (std::string(row.Name) == "cylinder") {
      auto* adapter = static_cast<KEL3DSkVORCylinder*>(leaf);
      EXPECT_NEAR(adapter->GetNewRadius(), 1.25, KELSolved);
      // The axis stays on the old axis line.
      KELMathTransformation motion;
      adapter->GetTransformation(motion);
      for (const KELMathPoint& on : {KELMathPoint(0, 0, 0), KELMathPoint(0, 0, 1)}) {
        const KELMathPoint image = Image(motion, on);
        EXPECT_NEAR(std::hypot(image.GetX(), image.GetY()), 0.0, KELSolved);
      }
    }
  }
}

// A delta that would make a size zero or negative leaves that size undriven.
TEST_F(ConstraintManagerTest, ASizeDrivenBelowZeroIsNotDriven) {
  // The fixture's cylinder has radius 1, so a delta of -2 asks for a radius below zero. The
  // request is dropped for that size, and with nothing to drive no cell is reported as moved.
  KELZEBGeometry* cylinder = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); }), 2);
  KELListPtrKELZEBGeometry cells;
  cells.Append(cylinder);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move;
  manager->SetUserTransfo(move, -2.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  auto* adapter = static_cast<KEL3DSkVORCylinder*>(Leaf(*manager, cylinder));
  ASSERT_NE(adapter, nullptr);
  EXPECT_EQ(adapter->GetNewRadius(), -1.0) << "no radius recorded";
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  EXPECT_EQ(moved.Size(), 0);
}

// The same parametric moves with the fixture and the grabbed point carried by a rigid
// motion: the references move with it, the sizes do not change.
TEST_F(ConstraintManagerTest, AParametricMoveIsTheSameInAMovedFrame) {
  // The rotation of 37 degrees about (1, 2, 3), written out from the axis-angle formula: c on the
  // diagonal, k times the products of the axis components, and s times the cross-product terms.
  // The formula needs a unit axis, hence the division by the square root of 14 = 1 + 4 + 9. No
  // entry of the matrix is 0, so a mistaken use of a world axis cannot hide.
  const double angle = 37.0 * std::numbers::pi / 180.0;
  const KELMathVector u = KELMathVector(1, 2, 3) / std::sqrt(14.0);
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  const double x = u.GetX(), y = u.GetY(), z = u.GetZ();
  const KELMath3x3Matrix turn(c + x * x * k, x * y * k - z * s, x * z * k + y * s, y * x * k + z * s, c + y * y * k,
                              y * z * k - x * s, z * x * k - y * s, z * y * k + x * s, c + z * z * k);
  const KELMathTransformation motion(turn, KELMathVector(4, -5, 6));
  // The cone opens by 30 degrees from its axis and has its apex at the origin, so its radius at
  // height h is h times this value. At height 2 that is about 1.1547, and the delta of 0.2 makes
  // it about 1.3547.
  const double tan30 = std::tan(std::numbers::pi / 6.0);
  struct Row {
    const char* Name;
    std::function<KELBody*(KELGeoFactory*)> Build;
    int Dimension;
    double Delta;
    double Value1, Value2;
    KELMathPoint Reference;  // fixed point, or the fixed line's origin
  };
  const std::vector<Row> rows = {
      {"circle", [](KELGeoFactory* f) { return KELFixtures::MakeClosedCircle(f, Frame({1, 0, 0}), 2.0); }, 1, 0.5, 2.5,
       0.0, {1, 0, 0}},
      {"cylinder", [](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); }, 2, 0.25, 1.25, 0.0, {0, 0, 0}},
      {"sphere", [](KELGeoFactory* f) { return KELFixtures::MakeSphereCap(f); }, 2, 1.0, 4.0, 0.0, {0, 0, 0}},
      {"torus", [](KELGeoFactory* f) { return KELFixtures::MakeTorusBand(f); }, 2, 0.5, 5.5, 1.0, {0, 0, 0}},
      {"cone", [](KELGeoFactory* f) { return KELFixtures::MakeConeFace(f); }, 2, 0.2, 2 * tan30 + 0.2, 0.0, {0, 0, 0}},
  };
  // The first pass uses the identity and repeats the rows where they were built; the second uses
  // the motion. The expected sizes are the same in both, and the expected points and directions
  // are carried by the frame.
  for (const bool moved : {false, true}) {
    const KELMathTransformation frame = moved ? motion : KELMathTransformation();
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.Name << (moved ? " moved" : ""));
      KELZEBBody* body = Add([&](KELGeoFactory* f) {
        KELBody* built = row.Build(f);
        if (!moved) return built;
        // The shape is built in its own frame and its image is what goes into the model. This way
        // the fixtures need no version for another position.
        KELGeoTransformer transformer(frame, f);
        return static_cast<KELBody*>(transformer.MakeImage(built));
      });
      ASSERT_NE(body, nullptr);
      KELZEBGeometry* cell = Only(body, row.Dimension);
      ASSERT_NE(cell, nullptr);
      KELListPtrKELZEBGeometry cells;
      cells.Append(cell);
      ManagerPtr manager = Make();
      manager->SetUserMovedCells(cells);
      KELMathTransformation move;
      manager->SetUserTransfo(move, row.Delta);
      // The grabbed point must go through the same frame as the body. Left at (1, 0, 2) for a
      // moved cone, it would stand for a different height along the axis, and so for a different
      // circle.
      KELMathPoint grabbed = frame * KELMathPoint(1, 0, 2);
      manager->SetManipulatorPoint(grabbed);
      manager->SetVORMode(Manager::KELVORUserMove);
      manager->Run();
      const KELVORProbe::Listing listing = Listing(*manager);
      const bool cone = std::string(row.Name) == "cone";
      // The cone has no radius of its own to drive: its radius depends on the height. The size is
      // set on a circle the manager makes, so the value move is looked for on that circle instead
      // of on the cell's adapter.
      const KELCSGeometryLeaf* driven = cone ? Peer::LastPrivateGeometry(*manager) : Leaf(*manager, cell);
      const KELVORProbe::Geometry* posed = Posed(listing, driven);
      ASSERT_NE(posed, nullptr);
      EXPECT_NEAR(posed->move.value1, row.Value1, KELExact);
      EXPECT_NEAR(posed->move.value2, row.Value2, KELExact);
      KELCSGeometryLeaf* reference = Peer::ReferenceGeometry(*manager);
      ASSERT_NE(reference, nullptr);
      double px = 0, py = 0, pz = 0;
      if (reference->GetType() == KELVORPointType) static_cast<KELCSPoint*>(reference)->GetCoord(px, py, pz);
      else static_cast<KELCSLine*>(reference)->GetOrigin(px, py, pz);
      const KELMathPoint expected = frame * row.Reference;
      ExpectPoint(KELMathPoint(px, py, pz), expected.GetX(), expected.GetY(), expected.GetZ(), KELExact);
      if (std::string(row.Name) != "sphere") {
        const double* axis = Peer::AxisDirection(*manager);
        const KELMathVector along = frame * KELMathVector(0, 0, 1);
        // The sign is dropped because an axis describes the same line in either direction. A
        // product of 1 also requires that the stored direction has unit length. The frame turns a
        // vector but does not shift it, so (0, 0, 1) stays a direction.
        EXPECT_NEAR(std::fabs(axis[0] * along.GetX() + axis[1] * along.GetY() + axis[2] * along.GetZ()), 1.0, KELExact);
      }
      if (cone) {
        auto* circle = static_cast<KELCSCircle*>(Peer::LastPrivateGeometry(*manager));
        double cx = 0, cy = 0, cz = 0;
        circle->GetCenter(cx, cy, cz);
        // The centre is the grabbed point (1, 0, 2) brought onto the axis, which gives (0, 0, 2)
        // before the frame is applied.
        const KELMathPoint centre = frame * KELMathPoint(0, 0, 2);
        ExpectPoint(KELMathPoint(cx, cy, cz), centre.GetX(), centre.GetY(), centre.GetZ(), KELExact);
        // Solved: the circle took its radius, and the cone opened with it.
        EXPECT_NEAR(circle->GetRadius(), 2 * tan30 + 0.2, KELSolved);
        auto* adapter = static_cast<KEL3DSkVORCone*>(Leaf(*manager, cell));
        // Only the direction of the change is checked. If the apex stays at the origin, a radius
        // of about 1.3547 at height 2 means an angle of about 34 degrees instead of 30.
        EXPECT_GT(adapter->GetNewAngle(), std::numbers::pi / 6.0) << "the cone opens with the circle";
      }
    }
  }
}

// The grabbed point gives the height and not the radius. It lies 1 away from the axis, but the
// circle starts from the cone's radius at z = 2, about 1.1547, so the target is about 1.3547 and
// not 1.2. The circle takes the size, the cone is tied to it by a coincidence, and a fixed line
// keeps the cone on its axis.
TEST_F(ConstraintManagerTest, AConeFollowsACircleAtTheGrabbedHeight) {
  KELZEBGeometry* cone = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeConeFace(f); }), 2);
  ASSERT_NE(cone, nullptr);
  KELListPtrKELZEBGeometry cells;
  cells.Append(cone);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move;
  manager->SetUserTransfo(move, 0.2);
  KELMathPoint grabbed(1, 0, 2);
  manager->SetManipulatorPoint(grabbed);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  const double radius = std::tan(std::numbers::pi / 6.0) * 2.0;
  auto* circle = static_cast<KELCSCircle*>(Peer::LastPrivateGeometry(*manager));
  ASSERT_NE(circle, nullptr);
  double x = 0, y = 0, z = 0;
  circle->GetCenter(x, y, z);
  ExpectPoint(KELMathPoint(x, y, z), 0, 0, 2, KELExact);
  circle->GetNormal(x, y, z);
  ExpectPoint(KELMathPoint(x, y, z), 0, 0, 1, KELExact);
  const KELVORProbe::Listing listing = Listing(*manager);
  // Looks up the circle among the posed geometries: that it exists in the manager does not yet
  // mean that the solver was given it.
  const KELVORProbe::Geometry* posed = Posed(listing, circle);
  ASSERT_NE(posed, nullptr);
  EXPECT_TRUE(posed->move.size);
  EXPECT_NEAR(posed->move.value1, radius + 0.2, KELExact);
  KELCSGeometryLeaf* leaf = Leaf(*manager, cone);
  // The move's two first; what follows is the propagation's.
  ASSERT_GE(listing.constraints.size(), 2u);
  for (size_t k = 2; k < listing.constraints.size(); ++k)
    EXPECT_TRUE(listing.constraints[k].kind == KELVORCoincidenceType || listing.constraints[k].kind == KELVORTangencyType ||
                listing.constraints[k].kind == KELVORConcentricityType);
  // These positions rely on the move being posed before the propagation. The coincidence makes the
  // cone pass through the circle, so changing the circle's radius opens or closes the cone.
  EXPECT_EQ(listing.constraints[0].kind, KELVORCoincidenceType);
  EXPECT_EQ(listing.constraints[0].geometries[0], leaf);
  EXPECT_EQ(listing.constraints[0].geometries[1], circle);
  EXPECT_EQ(listing.constraints[1].kind, KELVORCoaxialityType);
  EXPECT_EQ(listing.constraints[1].geometries[1], Peer::ReferenceGeometry(*manager));
  EXPECT_TRUE(Posed(listing, Peer::ReferenceGeometry(*manager))->fixed);
  EXPECT_FALSE(Posed(listing, leaf)->move.size) << "the cone follows the circle";
}

TEST_F(ConstraintManagerTest, AConeGrabbedBehindItsApexIsRefused) {
  KELZEBGeometry* cone = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeConeFace(f); }), 2);
  // One point lies below the apex and one at its level. At height 0 the cone's radius is 0 and
  // below it the formula gives a negative one, so neither gives a circle to drive. The second
  // point is the border case: it must be refused too.
  for (const KELMathPoint& grabbed : {KELMathPoint(1, 0, -1), KELMathPoint(1, 0, 0)}) {
    KELListPtrKELZEBGeometry cells;
    cells.Append(cone);
    ManagerPtr manager = Make();
    manager->SetUserMovedCells(cells);
    KELMathTransformation move;
    manager->SetUserTransfo(move, 0.2);
    KELMathPoint at = grabbed;
    manager->SetManipulatorPoint(at);
    manager->SetVORMode(Manager::KELVORUserMove);
    KELPYLnullCounter soft;
    manager->Run();
    EXPECT_GE(soft.Count(), 1);
    // The solver exists, since it can be asked, but it was not run. The refusal therefore comes
    // before the solve and not from a solve that failed.
    EXPECT_EQ(KELVORProbe::RunCount(*Peer::Solver(*manager)), 0);
    KELListPtrKELZEBGeometry moved;
    manager->GetCellsToMove(moved);
    EXPECT_EQ(moved.Size(), 0);
  }
}

// The transformations and the deltas are parallel to the list of cells: entry i of each belongs to
// cell i. Unlike the form with a single transformation, a cell here may receive a rigid move and a
// change of size together.
TEST_F(ConstraintManagerTest, TheMultipleFormGivesEachCellItsOwnMove) {
  KELZEBGeometry* c1 = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeClosedCircle(f, Frame({0, 0, 0}), 1.0); }), 1);
  KELZEBGeometry* c2 = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeClosedCircle(f, Frame({5, 0, 0}), 2.0); }), 1);
  KELZEBGeometry* torus = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeTorusBand(f); }), 2);
  KELListPtrKELZEBGeometry cells;
  cells.Append(c1);
  cells.Append(c2);
  cells.Append(torus);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation t1(KELMathVector(1, 0, 0)), t2(KELMathVector(0, 1, 0)), t3(KELMathVector(0, 0, 1));
  KELListPtrKELMathTransformation moves;
  // The list holds addresses of the local transformations, so these have to stay alive while the
  // manager may still read them, here to the end of the test.
  moves.Append(&t1);
  moves.Append(&t2);
  moves.Append(&t3);
  const double resolution = _Geo->GetDistanceTolerance();
  KELRawColldouble deltas;
  // Half the distance tolerance is not 0 but counts as no change, so the first circle gets its
  // translation and no value move. Taking the tolerance from the container keeps the row valid if
  // that tolerance changes.
  deltas.Append(resolution / 2);
  deltas.Append(0.3);
  deltas.Append(2.0);
  manager->SetMultipleUserTransfo(moves, deltas);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  const KELVORProbe::Listing listing = Listing(*manager);
  const KELVORProbe::Geometry* first = Posed(listing, Leaf(*manager, c1));
  const KELVORProbe::Geometry* second = Posed(listing, Leaf(*manager, c2));
  const KELVORProbe::Geometry* third = Posed(listing, Leaf(*manager, torus));
  ASSERT_TRUE(first && second && third);
  EXPECT_TRUE(first->move.rigid);
  EXPECT_FALSE(first->move.size) << "a delta within the resolution gives no value move";
  EXPECT_EQ(first->move.vector[0], 1.0);
  EXPECT_TRUE(second->move.rigid);
  EXPECT_EQ(second->move.vector[1], 1.0);
  EXPECT_TRUE(second->move.size);
  // The circle's delta is added: 2 and 0.3 give 2.3. The torus below is different: its delta of 2
  // takes both radii, 5 and 1, to twice their size, 10 and 2, so the two kinds do not read the
  // delta in the same way.
  EXPECT_NEAR(second->move.value1, 2.3, KELExact);
  EXPECT_TRUE(third->move.size);
  EXPECT_NEAR(third->move.value1, 10.0, KELExact) << "major first";
  EXPECT_NEAR(third->move.value2, 2.0, KELExact);
  EXPECT_EQ(third->move.vector[2], 1.0);
}

// Two cells and two deltas but one transformation, so the second cell has no complete entry. It
// gets no move and the gap is reported once, while the first cell is moved as usual.
TEST_F(ConstraintManagerTest, TheMultipleFormWithShortListsMovesOnlyTheCellsItCovers) {
  KELZEBGeometry* p = Point(0, 0, 0);
  KELZEBGeometry* q = Point(1, 0, 0);
  KELListPtrKELZEBGeometry cells;
  cells.Append(p);
  cells.Append(q);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation t1(KELMathVector(1, 0, 0));
  KELListPtrKELMathTransformation moves;
  moves.Append(&t1);
  KELRawColldouble deltas;
  deltas.Append(0.0);
  deltas.Append(0.0);
  manager->SetMultipleUserTransfo(moves, deltas);
  manager->SetVORMode(Manager::KELVORUserMove);
  KELPYLnullCounter soft;
  manager->Run();
  EXPECT_EQ(soft.Count(), 1);
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_NE(Posed(listing, Leaf(*manager, p)), nullptr);
  EXPECT_TRUE(Posed(listing, Leaf(*manager, p))->move.rigid);
  const KELVORProbe::Geometry* second = Posed(listing, Leaf(*manager, q));
  // Both outcomes are accepted: q may be missing from the problem, or be in it without a move.
  EXPECT_TRUE(second == nullptr || (!second->move.rigid && !second->move.size));
}

// Neither a plane nor a point has a size to change, so the delta of 1 given here must not turn the
// move into a parametric one. The transformation is applied and the cell joins the moved rigid
// set, as it would with a delta of 0.
TEST_F(ConstraintManagerTest, APlanarFaceAndAVertexAlwaysMoveRigidly) {
  KELZEBBody* square = Add([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); });
  for (KELZEBGeometry* cell : {Only(square, 2), Point(4, 4, 4)}) {
    KELListPtrKELZEBGeometry cells;
    cells.Append(cell);
    ManagerPtr manager = Make();
    manager->SetUserMovedCells(cells);
    KELMathTransformation move(KELMathVector(0, 0, 1));
    manager->SetUserTransfo(move, 1.0);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->Run();
    EXPECT_FALSE(Peer::ParametricMove(*manager));
    EXPECT_TRUE(Peer::IsItPossibleToMove(*manager));
    const KELVORProbe::Listing listing = Listing(*manager);
    const KELVORProbe::Geometry* posed = Posed(listing, Leaf(*manager, cell));
    ASSERT_NE(posed, nullptr);
    EXPECT_TRUE(posed->move.rigid);
    EXPECT_FALSE(posed->move.size);
    EXPECT_EQ(posed->set, Peer::MovedRigidSet(*manager));
  }
}

// Three unusable entries stand in front of the good one: a null pointer, a geometry without
// content and a point that is no cell. The good one is last on purpose, for it is reached only if
// the walk goes on after each of the others.
TEST_F(ConstraintManagerTest, BadUserMovedCellsContributeNothing) {
  KELZEBGeometry* p = Point(0, 0, 0);
  KELZEBGeometry* empty = Loose(nullptr);
  KELZEBGeometry* noCell = Loose(_Factory->CreatePoint(0, 0, 0));
  KELListPtrKELZEBGeometry cells;
  cells.Append(nullptr);
  cells.Append(empty);
  cells.Append(noCell);
  cells.Append(p);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move(KELMathVector(0, 0, 1));
  manager->SetUserTransfo(move, 0.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  KELPYLnullCounter soft;
  manager->Run();
  // Three from the move; the null cell again from each of the two widening steps.
  EXPECT_EQ(soft.Count(), 5);
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_EQ(listing.geometries.size(), 1u);
  EXPECT_EQ(listing.geometries[0].leaf, Leaf(*manager, p));
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  ASSERT_EQ(moved.Size(), 1);
  EXPECT_EQ(moved[1], p);
}

// A NaN component makes every position computed from it meaningless. The vertex must not be
// reported as moved, because the caller would then apply that motion to the model.
TEST_F(ConstraintManagerTest, ANonFiniteMoveMovesNothing) {
  KELZEBGeometry* p = Point(0, 0, 0);
  KELListPtrKELZEBGeometry cells;
  cells.Append(p);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move(KELMathVector(std::nan(""), 0, 0));
  manager->SetUserTransfo(move, 0.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  EXPECT_EQ(moved.Size(), 0);
}

// ---- when the solve runs ----

TEST_F(ConstraintManagerTest, TheModeAndTheMoveDecideWhetherTheSolverRuns) {
  KELZEBGeometry* spline = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeSplineBoundedCylinder(f); }), 2);
  KELZEBGeometry* p = Point(0, 0, 0);
  struct Row {
    const char* Name;
    KELZEBGeometry* Cell;
    int Mode;
    bool Transformation;
    // Runs is the expected number of solver runs, and DynamicMode the mode the solver is left in.
    // Of the rows, only the vertex moved in mode 1 reaches the dynamic mode.
    int Runs;
    int DynamicMode;
  };
  // The delta of 0.5 makes the move of the cylinder parametric, and with a spline on its boundary
  // the solve is not attempted. The vertex has no size, so the same delta leaves its move rigid
  // and the solver runs. Mode 0 runs without the move, so it solves once with the dynamic mode
  // off.
  const std::vector<Row> rows = {
      {"parametric face bounded by a spline", spline, 1, true, 0, 0},
      {"vertex", p, 1, true, 1, 1},
      {"mode 0", p, 0, true, 1, 0},
      {"mode 1 without transformation", p, 1, false, 0, 0},
      {"mode 2", p, 2, true, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELListPtrKELZEBGeometry cells;
    cells.Append(row.Cell);
    ManagerPtr manager = Make();
    manager->SetUserMovedCells(cells);
    KELMathTransformation move(KELMathVector(0, 0, 1));
    // The call is left out altogether in one row. That is a different state from passing an
    // identity, since the manager then has no transformation at all.
    if (row.Transformation) manager->SetUserTransfo(move, 0.5);
    manager->SetVORMode(static_cast<Manager::VORMode>(row.Mode));
    manager->Run();
    KEL3DSkConstraintSolver* solver = Peer::Solver(*manager);
    // The solver is made in all five rows, including those where it is not run, so its absence
    // would be an error and not another way of not solving.
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(KELVORProbe::RunCount(*solver), row.Runs);
    EXPECT_EQ(Listing(*manager).dynamicMode, row.DynamicMode);
    KELListPtrKELZEBGeometry moved;
    manager->GetCellsToMove(moved);
    KELListPtrKELZEBGeometry textured;
    KELListPtrKELMathTransformation transfos;
    manager->GetListsForTextureUpdate(textured, transfos);
    // Without a run there is no result to read, so all three lists must stay empty. A caller can
    // then go through them without asking first whether a solve took place.
    if (row.Runs == 0) {
      EXPECT_EQ(moved.Size(), 0);
      EXPECT_EQ(textured.Size(), 0);
      EXPECT_EQ(transfos.Size(), 0);
    }
    // The transformations are handed over to the caller, who deletes them. The geometries in the
    // other list stay with the model.
    for (int i = 1; i <= transfos.Size(); ++i) delete transfos[i];
  }
}

// ---- read-back ----

TEST_F(ConstraintManagerTest, AMovedFaceIsReadBackWithItsTextureTransformationOnce) {
  KELZEBBody* square = Add([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); });
  KELZEBGeometry* face = Only(square, 2);
  KELListPtrKELZEBGeometry cells;
  cells.Append(face);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move(KELMathVector(0, 0, 1));
  manager->SetUserTransfo(move, 0.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  // Only the face is listed, although its edges and vertices go with it.
  ASSERT_EQ(moved.Size(), 1);
  EXPECT_EQ(moved[1], face);
  KELListPtrKELZEBGeometry textured;
  KELListPtrKELMathTransformation transfos;
  manager->GetListsForTextureUpdate(textured, transfos);
  ASSERT_EQ(textured.Size(), 1);
  ASSERT_EQ(transfos.Size(), 1);
  EXPECT_EQ(textured[1], face);
  // The middle of the square goes from height 0 to 1, as the user's move asks. The value has
  // passed through the solver, hence the wider tolerance.
  ExpectPoint(Image(*transfos[1], {0.5, 0.5, 0}), 0.5, 0.5, 1, KELSolved);
  // The same lists are passed in again. The second call adds nothing, so the transformation is not
  // handed out twice and cannot be deleted twice.
  manager->GetListsForTextureUpdate(textured, transfos);
  EXPECT_EQ(transfos.Size(), 1) << "handed over once";
  // The manager is destroyed before the transformation is deleted. That order shows that the
  // transformation belongs to the caller and does not need its manager any more.
  manager.reset();
  delete transfos[1];
}

// The solver does run once, so the empty list is a decision of the read-back and not the result of
// a solve that was skipped.
TEST_F(ConstraintManagerTest, AMovedSphereIsNeverACellToMove) {
  KELZEBGeometry* sphere = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeSphereCap(f); }), 2);
  KELListPtrKELZEBGeometry cells;
  cells.Append(sphere);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move(KELMathVector(0, 0, 1));
  manager->SetUserTransfo(move, 0.0);  // no delta: a rigid move of the sphere
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  EXPECT_EQ(KELVORProbe::RunCount(*Peer::Solver(*manager)), 1);
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  EXPECT_EQ(moved.Size(), 0);
}

// A replaced face reads its own representative, and a face without one the user's move.
TEST_F(ConstraintManagerTest, AReplacedFaceReadsItsOwnRepresentative) {
  KELZEBBody* square = Add([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); });
  KELZEBGeometry* face = Only(square, 2);
  // The cell is picked by a point on it: (0.5, 0, 0) is the middle of the square's side along x.
  KELZEBGeometry* edge = Cell(square, 1, {0.5, 0, 0});
  KELZEBGeometry* other = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormFace(f); }), 2);
  ASSERT_TRUE(face && edge && other);
  KELListPtrKELZEBGeometry cells;
  cells.Append(other);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move(KELMathVector(0, 0, 2));
  manager->SetUserTransfo(move, 0.0);
  // The free-form face has no stand-in; the square stands in by its edge.
  Peer::AddReplacedFace(*manager, other, nullptr);
  Peer::AddReplacedFace(*manager, face, edge);
  // The first moved cell is the free-form face, whose entry has no representative, so the answer
  // falls back to the transformation set above. The entry for the square must not be used in its
  // place.
  EXPECT_EQ(Image(manager->GetTransfoLists(nullptr), {0, 0, 0}).GetZ(), 2.0) << "the user's move";
  // The user moves the square with its edge standing in for it.
  ManagerPtr second = Make();
  KELListPtrKELZEBGeometry squareCells;
  squareCells.Append(face);
  second->SetUserMovedCells(squareCells);
  // The square is the second entry in the list. Its motion has to be found by the face itself;
  // taking the first entry would give the free-form face's missing representative.
  Peer::AddReplacedFace(*second, other, nullptr);
  Peer::AddReplacedFace(*second, face, edge);
  Peer::MakeSolver(*second);
  KEL3DSkVORGeometry<KELCSLine, KEL3DSkEdge>* line =
      static_cast<KEL3DSkVORGeometry<KELCSLine, KEL3DSkEdge>*>(Peer::GetVORGeometry(*second, edge, true));
  ASSERT_NE(line, nullptr);
  // Plays the part of the solver: the identity and a shift of 3 along z are written straight onto
  // the edge's adapter. This manager was given no user transformation, so a height of 3 can come
  // from nowhere but the edge.
  const double turn[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, shift[3] = {0, 0, 3};
  line->ApplyTransformation(turn, shift);
  EXPECT_EQ(Image(second->GetTransfoLists(nullptr), {0, 0, 0}).GetZ(), 3.0);
}

// A replaced face moves, and its texture follows, by its own representative's motion,
// whatever the representative's kind.
TEST_F(ConstraintManagerTest, AReplacedFaceTexturesFollowItsRepresentative) {
  KELZEBBody* square = Add([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); });
  KELZEBGeometry* face = Only(square, 2);
  KELZEBGeometry* edge = Cell(square, 1, {0.5, 0, 0});
  KELZEBGeometry* aside = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormFace(f); }), 2);
  ASSERT_TRUE(face && edge && aside);
  ManagerPtr manager = Make();
  Peer::MakeSolver(*manager);
  Peer::AddReplacedFace(*manager, aside, nullptr);
  Peer::AddReplacedFace(*manager, face, edge);
  // Both faces are put into the problem by hand, since no run does it here. The first has no
  // representative and so no motion to read; the second must still be reached after it.
  Peer::JoinProblem(*manager, aside);
  Peer::JoinProblem(*manager, face);
  auto* line = static_cast<KEL3DSkVORGeometry<KELCSLine, KEL3DSkEdge>*>(Peer::GetVORGeometry(*manager, edge, true));
  ASSERT_NE(line, nullptr);
  const double turn[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, shift[3] = {0, 0, 3};
  line->ApplyTransformation(turn, shift);
  // Calls the read-back alone. A full run would solve again, and the motion written by hand would
  // no longer be the one that is read.
  Peer::RetrieveMovedCells(*manager);
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  ASSERT_EQ(moved.Size(), 1) << "the face set aside without a stand-in is skipped";
  EXPECT_EQ(moved[1], face);
  KELListPtrKELZEBGeometry textured;
  KELListPtrKELMathTransformation transfos;
  manager->GetListsForTextureUpdate(textured, transfos);
  ASSERT_EQ(transfos.Size(), 1);
  EXPECT_EQ(Image(*transfos[1], {0, 0, 0}).GetZ(), 3.0);
  delete transfos[1];
}

// ---- degrees of freedom ----

TEST_F(ConstraintManagerTest, AVertexFixedByTheModelHasNoFreedomLeft) {
  KELZEBGeometry* p = Point(0, 0, 0);
  Relate<KELZEBFix>({p});
  KELListPtrKELZEBGeometry cells;
  cells.Append(p);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  manager->SetExtrudeMode(1);
  manager->SetVORMode(Manager::KELVORUserMove);
  // Nothing has been computed yet, so there is no result to hand over. This differs from a query
  // that failed, which gives an object without freedoms.
  EXPECT_EQ(manager->GetDoF(), nullptr) << "before ComputeDoF";
  manager->Run();
  // The model's fix does not enter in extrude mode; the walk's FixGeometry fixes it.
  Peer::FixGeometry(*manager, p);
  manager->ComputeDoF();
  // The caller owns the object returned by GetDoF, so it goes straight into a unique_ptr.
  std::unique_ptr<KELZEBDoFImp> dof(manager->GetDoF());
  ASSERT_NE(dof, nullptr);
  EXPECT_EQ(dof->GetNbTranslations(), 3) << "the propagation's fix is undone";

  // In a model whose fix entered, the walk meeting the vertex again changes nothing.
  ManagerPtr fixed = Make();
  fixed->SetUserMovedCells(cells);
  fixed->SetVORMode(Manager::KELVORUserMove);
  fixed->Run();
  // The vertex is already fixed by the model here. When the query undoes the propagation's work it
  // must not take the model's fix with it, so no freedom of any kind is left.
  Peer::FixGeometry(*fixed, p);
  fixed->ComputeDoF();
  std::unique_ptr<KELZEBDoFImp> none(fixed->GetDoF());
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetNbTranslations(), 0);
  EXPECT_EQ(none->GetNbRotations(), 0);
  EXPECT_EQ(none->GetNbScrews(), 0);
}

// In a parametric move the cell's own solver geometry is asked: a cylinder held on its
// fixed axis slides along it and turns about it.
TEST_F(ConstraintManagerTest, AParametricMoveAsksTheCellsOwnFreedom) {
  KELZEBGeometry* cylinder = Only(Add([](KELGeoFactory* f) { return KELFixtures::MakeCylinderFlank(f); }), 2);
  KELListPtrKELZEBGeometry cells;
  cells.Append(cylinder);
  ManagerPtr manager = Make();
  manager->SetUserMovedCells(cells);
  KELMathTransformation move;
  manager->SetUserTransfo(move, 0.25);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  // Stops the test if the move is not parametric, for the query would then be about another
  // geometry and the numbers below would mean nothing.
  ASSERT_TRUE(Peer::ParametricMove(*manager));
  manager->ComputeDoF();
  std::unique_ptr<KELZEBDoFImp> dof(manager->GetDoF());
  ASSERT_NE(dof, nullptr);
  EXPECT_EQ(dof->GetNbTranslations(), 1);
  EXPECT_EQ(dof->GetNbRotations(), 1);
  EXPECT_EQ(dof->GetNbScrews(), 0);
  // Done before the single freedoms are read: the directions and points below are asked for after
  // this step.
  dof->PostProcess();
  KELZEBDoFType type;
  KELMathPoint point;
  KELMathVector along;
  double value = 0;
  // The freedoms are numbered from 1 with the translations first, so with one of each kind number
  // 1 is the slide and number 2 the rotation.
  dof->GetDoF(1, type, point, along, value);
  // The direction may point either way and need not have unit length, so it is divided by its norm
  // and its sign is dropped.
  EXPECT_NEAR(std::fabs(along.GetZ()) / along.GetNorm(), 1.0, KELSolved) << "along the axis";
  dof->GetDoF(2, type, point, along, value);
  EXPECT_NEAR(std::fabs(along.GetZ()) / along.GetNorm(), 1.0, KELSolved) << "about the axis";
  // A rotation also needs a place. The point may lie anywhere along the axis, so its height is not
  // checked, only its distance from the axis.
  EXPECT_NEAR(std::hypot(point.GetX(), point.GetY()), 0.0, KELSolved);
}

TEST_F(ConstraintManagerTest, AFailedQueryGivesNoFreedom) {
  ManagerPtr manager = Make();
  {
    KELPYLnullCounter soft;
    manager->ComputeDoF();  // before Run
    EXPECT_EQ(soft.Count(), 1);
  }
  std::unique_ptr<KELZEBDoFImp> dof(manager->GetDoF());
  ASSERT_NE(dof, nullptr);
  EXPECT_EQ(dof->GetNbDoF(), 0);
  dof->PostProcess();
  for (int k = 1; k <= 6; ++k) {
    // A value put in beforehand to see whether the call writes to it. It must come back unchanged
    // for all six numbers, which shows that an empty result can be read without harm to the
    // caller's variable.
    KELZEBDoFType type = static_cast<KELZEBDoFType>(7);
    KELMathPoint point;
    KELMathVector vector;
    double value = 0;
    dof->GetDoF(k, type, point, vector, value);
    EXPECT_EQ(static_cast<int>(type), 7) << "status 0 leaves the type";
  }
  // A reference the problem does not hold (mode 0 leaves the moved cells out).
  KELZEBGeometry* p = Point(0, 0, 0);
  KELListPtrKELZEBGeometry cells;
  cells.Append(p);
  ManagerPtr outside = Make();
  outside->SetUserMovedCells(cells);
  // No mode was set, so the default applies. The solver exists and has run, but it does not know
  // the vertex, and the query must answer with an empty object instead of failing.
  outside->Run();
  outside->ComputeDoF();
  std::unique_ptr<KELZEBDoFImp> nothing(outside->GetDoF());
  ASSERT_NE(nothing, nullptr);
  EXPECT_EQ(nothing->GetNbDoF(), 0);
}

// ---- construction without what it needs ----

TEST_F(ConstraintManagerTest, WithoutContainerEveryCallAnswersItsNeutralValue) {
  KELZEBGeometry* p = Point(0, 0, 0);
  KELListPtrKELZEBGeometry cells;
  cells.Append(p);
  // The first variant has no container and the second no topological data. Either one missing puts
  // the manager in the same inert state, so both go through the same calls.
  for (int variant = 0; variant < 2; ++variant) {
    KELPYLnullCounter soft;
    ManagerPtr manager(variant == 0 ? new Manager(nullptr, &_TopData) : new Manager(_Geo, nullptr));
    EXPECT_GE(soft.Count(), 1);
    manager->SetUserMovedCells(cells);
    KELMathTransformation move(KELMathVector(0, 0, 1));
    manager->SetUserTransfo(move, 0.0);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->Run();
    // Even after Run no solver has been made. GetDoF then stays null after ComputeDoF, whereas a
    // properly built manager that has not run gives an empty object.
    EXPECT_EQ(Peer::Solver(*manager), nullptr);
    manager->ComputeDoF();
    EXPECT_EQ(manager->GetDoF(), nullptr);
    KELListPtrKELZEBGeometry moved;
    manager->GetCellsToMove(moved);
    EXPECT_EQ(moved.Size(), 0);
    // The transformation set above would raise the point to height 4. The identity comes back
    // instead, and the tolerance of 0 asks for it exactly.
    ExpectPoint(Image(manager->GetTransfoLists(p), {1, 2, 3}), 1, 2, 3, 0.0);
  }
}

// Only a caller's programming error asks a motion with no moved cell: the list error.
TEST_F(ConstraintManagerTest, AMotionAskedWithoutMovedCellsIsTheListError) {
  ManagerPtr manager = Make();
  manager->Run();
  // While this guard lives a fatal error is thrown as an exception, so the test can catch it and
  // look at its message.
  KELFatalThrowGuard fatal;
  try {
    manager->GetTransfoLists(nullptr);
    ADD_FAILURE() << "no list error";
  } catch (const KELFatalErrorException& iError) {
    // The message is compared word for word, so the text of the assertion in the list class is
    // part of what this test holds. It also states the valid range: positions run from 1 to the
    // size, and an empty list has none.
    EXPECT_EQ(iError.Message, "AssertionFailed:iPos > 0 && iPos <= _Size");
  }
}

// The cast is needed to select the constructor that takes an array, as a plain nullptr could match
// another one. The twelve coefficients are nine for the matrix followed by three for the
// translation, so the ones stand at places 0, 4 and 8.
TEST(ConstraintManagerTransformation, ANullCoefficientArrayIsTheIdentity) {
  const KELMathTransformation t(static_cast<const double*>(nullptr));
  double coefs[12];
  t.GetCoef(coefs);
  const double identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(coefs[i], identity[i]) << i;
}

}  // namespace

namespace {
// ---- failures of what the manager calls ----

// A model with constraints and a dragged face, in a registered container with the undo
// running: what the drag hands a manager.
struct InjectionCase {
  // Owns the container and the topological data, and the two pointers below refer into it, so they
  // are valid as long as the case itself.
  KELInjectionModel Model;
  KELZEBGeometry* Face = nullptr;
  KELZEBGeometry* P = nullptr;
  InjectionCase() {
    KELZEBGeoContainer* geo = Model._Container;
    KELGeoFactory* factory = geo->GetGeoFactory()->GetImplicitFactory();
    KELZEBBody* square =
        KELZEBGeoUtilities::CreateZEBBody(geo, KELFixtures::MakeSquare(factory, 1.0), nullptr, nullptr, nullptr);
    std::vector<KELCell*> faces;
    square->GetPYLBody()->GetAllCells(2, faces);
    // The square has a single face, so the first entry is the one to drag.
    Face = square->FindGeometry(faces[0]);
    KELZEBBody* point =
        KELZEBGeoUtilities::CreateZEBBody(geo, KELFixtures::MakePointBody(factory, 3, 4, 0), nullptr, nullptr, nullptr);
    std::vector<KELCell*> vertices;
    point->GetPYLBody()->GetAllCells(0, vertices);
    P = point->FindGeometry(vertices[0]);
    // The relation is created, given its handle, added and then released. The release gives up the
    // creator's hold after the container has taken the relation, so its place after AddRelation
    // matters.
    KELZEBFix* fix = KELZEBFix::Create(geo);
    fix->AddHandle(P, 0);
    geo->AddRelation(fix);
    fix->Release();
  }
  // Run then ComputeDoF of a manager dragging the face; the manager is gone after it.
  void Drag(std::vector<KELGeometry*>& oTouched) {
    // A local owner, so the manager is destroyed when Drag ends, also when an exception passes
    // through. The checks for leftover attributes in the callers depend on it.
    ManagerPtr manager(new Manager(Model._Container, &Model._TopData));
    KELListPtrKELZEBGeometry cells;
    cells.Append(Face);
    manager->SetUserMovedCells(cells);
    KELMathTransformation move(KELMathVector(0, 0, 1));
    manager->SetUserTransfo(move, 0.0);
    manager->SetVORMode(Manager::KELVORUserMove);
    // Filled before Run, because a failure may leave the function there. The caller then still
    // knows which geometries to look at.
    oTouched = {Face->GetPYLGeometry(), P->GetPYLGeometry()};
    manager->Run();
    manager->ComputeDoF();
    delete manager->GetDoF();
  }
};

// How many counted steps a drag's manager takes; the model must come out as it went in.
int CountManagerSteps() {
  InjectionCase model;
  // Taken before the counting starts, so that writing out the container for the comparison is not
  // counted as a step of the manager.
  const std::vector<unsigned char> before = KELContainerBytes(model.Model._Container);
  std::vector<KELGeometry*> touched;
  // Step 0 matches no step, as they are numbered from 1: nothing fails and the steps are only
  // counted. The count is read before the guard goes out of scope.
  KELFailureSeamGuard counting(0, KELSeamFailure::Result);
  model.Drag(touched);
  EXPECT_TRUE(KELContainerBytes(model.Model._Container) == before) << "the manager wrote into the model";
  return KELFailureSeam::GetCount();
}

// First counts the steps of an undisturbed drag, then repeats the drag once per step and kind of
// failure, with that one step failing. After each the modeller geometries must carry no attribute
// and the container must give the same bytes as before. With a count of 0 the inner loop has
// nothing to do and the test passes on the count's own comparison.
TEST(ConstraintManagerInjectionTest, AFailureReachesTheCallerAndLeavesNothingBehind) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  const int steps = CountManagerSteps();
  // The manager only reads the model: today no counted step lies on its way, and any
  // that a later rule brings must fail cleanly.
  std::printf("constraint manager: %d counted steps\n", steps);
  for (KELSeamFailure failure : {KELSeamFailure::KELError, KELSeamFailure::Foreign, KELSeamFailure::Result}) {
    for (int step = 1; step <= steps; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step << "/" << steps << " " << KELNameOf(failure));
      // A new model for each pass, so that whatever an earlier failure left behind cannot
      // influence the next one.
      InjectionCase model;
      const std::vector<unsigned char> before = KELContainerBytes(model.Model._Container);
      std::vector<KELGeometry*> touched;
      bool thrown = false;
      {
        // The guard ends with this block, so the checks below run with no failure pending.
        // Otherwise writing out the container could meet the injected failure itself.
        KELFailureSeamGuard seam(step, failure);
        try {
          model.Drag(touched);
        } catch (...) {
          thrown = true;
        }
      }
      // A failure reported as a result may be handled on the way without an exception, so a throw
      // is required for the two other kinds only. The checks that follow apply to all three.
      if (failure != KELSeamFailure::Result) {
        EXPECT_TRUE(thrown) << "the error reaches the caller";
      }
      for (KELGeometry* g : touched) {
        std::vector<int> keys;
        g->GetAttributeKeys(keys);
        EXPECT_TRUE(keys.empty()) << "an attribute stayed on a modeller geometry";
      }
      EXPECT_TRUE(KELContainerBytes(model.Model._Container) == before) << "the container's stream changed";
    }
  }
}
}  // namespace
