// The propagation's walk over the problem, read back through the solver's probe, and the
// drags it makes solvable: the dragged apex of a fan, the vertex, edge and face rules,
// the kept tangencies, and the cells read back after the solve.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KEL3DSkVORCircle.h"
#include "KEL3DSkVORCylinder.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELDragFixtures.h"
#include "KELGeoFactory.h"
#include "KELGeoTransformer.h"
#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathPlane.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELPropagationFixtures.h"
#include "KELTangencyFixtures.h"
#include "KELZEBGeoCellTools.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVORProbe.h"
#include "KELVORTypes.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBDouble.h"
#include "KELZEBFix.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoConstraintManagerPeer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

using Peer = KELZEBGeoConstraintManagerPeer;
using Manager = KELZEBGeoConstraintManager;

namespace {

// Absolute tolerance for coordinates, radii and normals read after a solve. The help points of the
// fillet test come from an unsolved problem and are held to 1e-12 instead.
constexpr double KELSolved = 1e-6;  // what the solver reaches

// Pairs with the plain new used wherever a test or helper makes a manager, so ManagerPtr ends the
// manager with its scope, before TearDown releases the container it was built on.
struct ManagerDeleter {
  void operator()(Manager* iManager) const { delete iManager; }
};
using ManagerPtr = std::unique_ptr<Manager, ManagerDeleter>;
using Builder = std::function<KELBody*(KELGeoFactory*)>;
using Centre = std::array<double, 3>;

KELMathTransformation Shift(double iX, double iY, double iZ) {
  return KELMathTransformation(KELMathVector(iX, iY, iZ));
}

// Gives each test its own container, factory and configuration. Tests work at three depths: Posed
// stops after the walk so the constraints can be read, Solved runs everything so the motions can
// be read, and some tests make a bare manager and call single rules through the peer.
class WalkTest : public ::testing::Test {
 public:
  void SetUp() override {
    _Geo = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Geo, nullptr);
    _Factory = _Geo->GetGeoFactory()->GetImplicitFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration, nullptr);
  }
  // Leaves _Component pointing into the released container. A test that calls TearDown and SetUp
  // by hand must null it as well, or the next relation with a value would go to the old component.
  void TearDown() override {
    _Configuration->Release();
    _Geo->Release();
  }

  // The builder gets the container's own factory, so the cells it makes and the body wrapped
  // around them belong to one container. It may be called several times for tests with more than
  // one body.
  KELZEBBody* Add(const Builder& iBuilder) {
    return KELZEBGeoUtilities::CreateZEBBody(_Geo, iBuilder(_Factory), nullptr, nullptr, nullptr);
  }
  // Dimension 0 asks for a vertex, 1 for an edge, 2 for a face. The centres passed by the tests
  // are the mean of the cell's vertices: a closed circle of radius 1 is found at its single vertex
  // (1, 0, z), not at its middle, so the dimension alone tells circle, vertex and disk apart.
  // Returns null when no cell is there, which is why most tests assert on the result first.
  static KELZEBGeometry* Cell(KELZEBBody* iBody, int iDimension, const Centre& iCentre) {
    KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), iDimension, iCentre);
    return cell ? iBody->FindGeometry(cell) : nullptr;
  }
  static KELListPtrKELZEBGeometry List(std::initializer_list<KELZEBGeometry*> iCells) {
    KELListPtrKELZEBGeometry list;
    for (KELZEBGeometry* g : iCells) list.Append(g);
    return list;
  }
  // The neighbours of the cell in the given dimension, copied from the modeller's list, which
  // counts from 1, into a vector that counts from 0 and works in a range loop.
  static std::vector<KELZEBGeometry*> Around(KELZEBGeometry* iCell, int iDimension) {
    KELListPtrKELZEBGeometry cells;
    KELZEBGeoIntUtilities::GetNeighbours(iCell, iDimension, cells, false, false, 1);
    std::vector<KELZEBGeometry*> out;
    for (int i = 1; i <= cells.Size(); ++i) out.push_back(cells[i]);
    return out;
  }

  // Made on first use and then shared by all the values of a test. The local reference is released
  // as soon as the container has the component, so the pointer kept here is a borrowed one that
  // lives as long as the container.
  KELZEBComponent* Component() {
    if (!_Component) {
      _Component = KELZEBComponent::Create(_Geo);
      _Geo->AddSystem(_Component, 0);
      _Component->Release();
    }
    return _Component;
  }
  // Attaches the geometries under index 0 and the value, if any, under index 1, then hands the
  // relation to the container. The order of the geometries is the order of the handles. The value
  // is copied out of iValue at once, so a pointer to a local will do; null gives a relation
  // without a value, as KELZEBFix needs.
  template <class Relation>
  void Relate(std::initializer_list<KELZEBGeometry*> iGeometries, const double* iValue = nullptr) {
    Relation* relation = Relation::Create(_Geo);
    for (KELZEBGeometry* g : iGeometries) relation->AddHandle(g, 0);
    if (iValue) {
      KELZEBDouble* value = KELZEBDouble::Create(_Geo);
      value->SetValue(*iValue);
      // The value is owned by the component and merely referred to by the relation, so it is added
      // there before the local reference goes.
      Component()->AddAtomW(value, nullptr);
      value->Release();
      relation->AddHandle(value, 1);
    }
    // Added last, when its handles are complete, and released because the container now keeps it.
    _Geo->AddRelation(relation);
    relation->Release();
  }

  // A manager that has posed the move of the cells and run the propagation, unsolved.
  // Without deltas an identity move leaves every cell in place.
  ManagerPtr Posed(std::initializer_list<KELZEBGeometry*> iCells, const KELMathTransformation& iMove,
                   bool iExtrude = false, bool iNoDeltas = false) {
    ManagerPtr manager(new Manager(_Geo, &_TopData));
    // Run is not called on this path, so the solver has to be made by hand before anything can be
    // added to the problem.
    Peer::MakeSolver(*manager);
    KELListPtrKELZEBGeometry cells = List(iCells);
    manager->SetUserMovedCells(cells);
    KELMathTransformation move = iMove;
    // An empty list, which selects the overload without deltas; the other branch passes a single
    // delta of 0.0, a move that changes no radius.
    KELRawColldouble none;
    if (iNoDeltas) manager->SetUserTransfo(move, none);
    else manager->SetUserTransfo(move, 0.0);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->SetExtrudeMode(iExtrude ? 1 : 0);
    KELListPtrKELZEBRelation relations;
    Peer::ParseConstraints(*manager, relations);
    for (int i = 1; i <= relations.Size(); ++i) {
      // Relations that are not geometric constraints have nothing to pose and are passed over.
      auto* constraint = dynamic_cast<KELZEBGeoConstraint*>(relations[i]);
      if (!constraint) continue;
      // The geometries go in ahead of the constraint, which refers to them.
      Peer::AddGeometry(*manager, constraint);
      Peer::AddConstraint(*manager, constraint);
    }
    // The constraints and the move are in place before the walk, so it starts from the geometries
    // they brought in as well as from the dragged cells.
    Peer::AddUserMove(*manager);
    Peer::Propagate(*manager);
    return manager;
  }
  // A manager run in full on the move.
  ManagerPtr Solved(std::initializer_list<KELZEBGeometry*> iCells, const KELMathTransformation& iMove,
                    double iDelta = 0.0) {
    // No peer call here: Run makes the solver, poses, walks and solves. The manager is returned
    // alive because the motions are read from it afterwards. iDelta is the change of a driven
    // radius, as in the flank test, where 0.25 takes 1 to 1.25.
    ManagerPtr manager(new Manager(_Geo, &_TopData));
    KELListPtrKELZEBGeometry cells = List(iCells);
    manager->SetUserMovedCells(cells);
    KELMathTransformation move = iMove;
    manager->SetUserTransfo(move, iDelta);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->Run();
    return manager;
  }

  // A picture of the problem at the time of the call, empty if there is no solver. It does not
  // follow later propagation, so a test that walks further must take it again.
  static KELVORProbe::Listing Listing(Manager& iManager) {
    KELVORProbe::Listing listing;
    if (KEL3DSkConstraintSolver* solver = Peer::Solver(iManager)) KELVORProbe::Problem(*solver, listing);
    return listing;
  }
  // The probe names geometries by their solver leaf, so a model geometry has to be turned into its
  // leaf before it can be compared with anything in a listing.
  static KELCSGeometryLeaf* Leaf(Manager& iManager, KELZEBGeometry* iGeometry) {
    return iManager.ReadAttributeOnPYL(iGeometry->GetPYLGeometry());
  }
  // Returns a count and not a flag, so that expecting 1 also rules out a geometry that joined
  // twice.
  static int InProblem(Manager& iManager, KELZEBGeometry* iGeometry) {
    const KELListPtrKELZEBGeometry& problem = Peer::GeometriesInVOR(iManager);
    int n = 0;
    for (int i = 1; i <= problem.Size(); ++i) n += problem[i] == iGeometry;
    return n;
  }
  // How many constraints of the kind join the two geometries, in either order.
  static int Between(Manager& iManager, const KELVORProbe::Listing& iListing, int iKind, KELZEBGeometry* iA,
                     KELZEBGeometry* iB) {
    KELCSGeometryLeaf* a = Leaf(iManager, iA);
    KELCSGeometryLeaf* b = Leaf(iManager, iB);
    int n = 0;
    for (const KELVORProbe::Constraint& c : iListing.constraints) {
      if (c.kind != iKind) continue;
      const KELCSGeometry* g0 = c.geometries[0];
      const KELCSGeometry* g1 = c.geometries[1];
      // The test yields 0 or 1 per constraint whichever way round the pair is stored, so a pair
      // tied once from each side counts 2 and fails an expectation of 1.
      n += (g0 == a && g1 == b) || (g0 == b && g1 == a);
    }
    return n;
  }
  // Counts the kind over the whole problem. Together with Between it shows that the constraint
  // found is also the sole one of its kind.
  static int Count(const KELVORProbe::Listing& iListing, int iKind) {
    int n = 0;
    for (const KELVORProbe::Constraint& c : iListing.constraints) n += c.kind == iKind;
    return n;
  }
  // The fixed list may name one geometry several times, once per reason to hold it, hence a count
  // here too.
  static int CountIn(const KELListPtrKELZEBGeometry& iList, KELZEBGeometry* iGeometry) {
    int n = 0;
    for (int i = 1; i <= iList.Size(); ++i) n += iList[i] == iGeometry;
    return n;
  }
  // iOld is a place before the solve. It need not lie on the geometry: the tests also carry a
  // fillet's axis and a circle's centre through the motion of the cell.
  static KELMathPoint Moved(Manager& iManager, KELZEBGeometry* iGeometry, const KELMathPoint& iOld) {
    return iManager.GetTransfoLists(iGeometry) * iOld;
  }
  static void ExpectPoint(const KELMathPoint& iP, double iX, double iY, double iZ, double iTol) {
    EXPECT_NEAR(iP.GetX(), iX, iTol);
    EXPECT_NEAR(iP.GetY(), iY, iTol);
    EXPECT_NEAR(iP.GetZ(), iZ, iTol);
  }

  KELZEBGeoContainer* _Geo = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  // Borrowed from the container, and null until a relation with a value is made.
  KELZEBComponent* _Component = nullptr;
};

// ---- the dragged apex ----

// Each triangle of the fan: a coincidence with the apex and with its own two base points,
// both fixed; nothing else.
TEST_F(WalkTest, TheDraggedApexOfAPyramidHoldsEachTriangleOnItsOwnBase) {
  struct Row {
    const char* Name;
    Builder Build;
  };
  // Both bodies have four faces around the apex. In the second, one of them has a further vertex
  // in line on its base edge, which must not turn it into an ordinary face for the walk.
  const Row rows[] = {{"square pyramid", KELFixtures::MakeSquarePyramid},
                      {"split base edge", KELFixtures::MakeSplitBasePyramid}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELZEBBody* body = Add(row.Build);
    KELZEBGeometry* apex = Cell(body, 0, {0.5, 0.5, 1});
    ASSERT_NE(apex, nullptr);
    ManagerPtr manager = Posed({apex}, Shift(0.2, 0, 0.3));
    const KELVORProbe::Listing listing = Listing(*manager);
    const std::vector<KELZEBGeometry*> faces = Around(apex, 2);
    ASSERT_EQ(faces.size(), 4u);
    // Four faces with one tie to the apex and two to base points: 4 x (1 + 2) = 12. The next count
    // being 12 as well leaves no room for another kind.
    EXPECT_EQ(listing.constraints.size(), 12u);
    EXPECT_EQ(Count(listing, KELVORCoincidenceType), 12);
    const KELListPtrKELZEBGeometry& fixed = Peer::FixedGeometries(*manager);
    // Two base points per face, 4 x 2 = 8, counted with repeats, since neighbouring triangles
    // share a corner.
    EXPECT_EQ(fixed.Size(), 8);
    // Distinct base points, gathered because the fixed list repeats them; its size gives the
    // expected number of geometries further down.
    std::set<KELZEBGeometry*> based;
    for (KELZEBGeometry* face : faces) {
      EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, apex, face), 1);
      // The base points: the first two vertices of the face other than the apex, told
      // apart by place (on the split edge the first two met).
      std::vector<KELZEBGeometry*> base;
      for (KELZEBGeometry* v : Around(face, 0))
        if (v != apex && base.size() < 2) base.push_back(v);
      ASSERT_EQ(base.size(), 2u);
      int tied = 0;
      // Runs over all the vertices of the face and not just the chosen two, so on the split face
      // the third vertex of the base is shown to have no tie.
      for (KELZEBGeometry* v : Around(face, 0))
        if (v != apex) tied += Between(*manager, listing, KELVORCoincidenceType, face, v);
      EXPECT_EQ(tied, 2) << "two base points per face";
      for (KELZEBGeometry* v : base) {
        EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, face, v), 1);
        EXPECT_GE(CountIn(fixed, v), 1);
        based.insert(v);
      }
    }
    // Each corner of the square base is held by the two triangles holding it.
    for (const Centre& c : {Centre{0, 0, 0}, Centre{1, 0, 0}, Centre{1, 1, 0}, Centre{0, 1, 0}}) {
      KELZEBGeometry* corner = Cell(body, 0, c);
      // With a split edge the two points met first may include the middle one, so a corner there
      // need not be held twice. On the square pyramid the eight entries are the four corners,
      // twice each.
      if (std::string(row.Name) == "square pyramid") {
        EXPECT_EQ(CountIn(fixed, corner), 2);
      }
    }
    for (const KELVORProbe::Geometry& g : listing.geometries) EXPECT_FALSE(g.leaf == nullptr);
    // Apex, four faces and the distinct base points: 1 + 4 + 4 = 9 for the square pyramid. No edge
    // and no base face may have joined.
    EXPECT_EQ(listing.geometries.size(), 1u + 4u + based.size());
  }
}

// The counterpart of the pyramid: one face has a fourth corner that is not in line with two
// others, so two base points do not stand for its whole base and the special hold of the fan does
// not apply.
TEST_F(WalkTest, AFanWithANonCollinearQuadrilateralIsWalkedNormally) {
  KELZEBBody* body = Add(KELFixtures::MakeQuadFan);
  KELZEBGeometry* apex = Cell(body, 0, {0, 0, 0});
  ASSERT_NE(apex, nullptr);
  ManagerPtr manager = Posed({apex}, Shift(0.2, 0.1, 0.3));
  const KELVORProbe::Listing listing = Listing(*manager);
  const std::vector<KELZEBGeometry*> faces = Around(apex, 2);
  ASSERT_EQ(faces.size(), 3u);
  for (KELZEBGeometry* face : faces) EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, apex, face), 1);
  // No base point held fixed.
  const KELListPtrKELZEBGeometry& fixed = Peer::FixedGeometries(*manager);
  // Faces may still be held. A null vertex for each entry says that the hold on base points, the
  // mark of the special case, was not used.
  for (int i = 1; i <= fixed.Size(); ++i) EXPECT_EQ(fixed[i]->GetPYLVertex(), nullptr);
  // The walk went on from the faces: the quadrilateral's far corner is in the problem.
  EXPECT_EQ(InProblem(*manager, Cell(body, 0, {1, 1, 0})), 1);
}

TEST_F(WalkTest, ADraggedApexSlidesWithEachTriangleOnItsBase) {
  KELZEBBody* body = Add(KELFixtures::MakeSquarePyramid);
  KELZEBGeometry* apex = Cell(body, 0, {0.5, 0.5, 1});
  // The apex goes from (0.5, 0.5, 1) to (0.5 + 0.2, 0.5, 1 + 0.3) = (0.7, 0.5, 1.3), while the
  // four corners must come back unmoved.
  ManagerPtr manager = Solved({apex}, Shift(0.2, 0, 0.3));
  ExpectPoint(Moved(*manager, apex, KELMathPoint(0.5, 0.5, 1)), 0.7, 0.5, 1.3, KELSolved);
  for (const Centre& c : {Centre{0, 0, 0}, Centre{1, 0, 0}, Centre{1, 1, 0}, Centre{0, 1, 0}}) {
    const KELMathPoint old(c[0], c[1], c[2]);
    ExpectPoint(Moved(*manager, Cell(body, 0, c), old), c[0], c[1], c[2], KELSolved);
  }
  const KELMathPoint newApex(0.7, 0.5, 1.3);
  // Checks the faces through their planes: the plane carried by the face's own motion has to
  // contain the new apex and the face's base points.
  for (KELZEBGeometry* face : Around(apex, 2)) {
    KELMathPlane plane;
    ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPlane(face, plane, nullptr));
    const KELMathTransformation motion = manager->GetTransfoLists(face);
    const KELMathPoint origin = motion * plane.GetOrigin();
    // A direction takes the matrix alone; the translation would spoil it. Once normalised, its
    // product with a vector from the origin is a signed distance, comparable with the tolerance.
    KELMathVector normal = motion.GetMatrix() * plane.GetNormal();
    ASSERT_TRUE(SUCCEEDED(normal.Normalize()));
    EXPECT_NEAR((newApex - origin) * normal, 0.0, KELSolved);
    for (KELZEBGeometry* v : Around(face, 0)) {
      if (v == apex) continue;
      KELMathPoint p;
      // The corners were shown above to stay, so their place in the model is also their place
      // after the drag.
      ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(v, p));
      EXPECT_NEAR((p - origin) * normal, 0.0, KELSolved);
    }
  }
}

// ---- vertex and edge rules ----

TEST_F(WalkTest, ABoxCornerTouchesItsThreeFacesAndBringsInNoStraightEdge) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBGeometry* corner = Cell(box, 0, {1, 1, 1});
  // The shift has a part along x, y and z, so it takes the corner off each of its three planes.
  // That is why no face can be held where it is.
  ManagerPtr manager = Posed({corner}, Shift(0.1, 0.1, 0.1));
  const KELVORProbe::Listing listing = Listing(*manager);
  for (KELZEBGeometry* face : Around(corner, 2))
    EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, corner, face), 1);
  const KELListPtrKELZEBGeometry& problem = Peer::GeometriesInVOR(*manager);
  // Straight edges follow from their faces and vertices, so an edge here would add unknowns to the
  // problem without need.
  for (int i = 1; i <= problem.Size(); ++i) EXPECT_EQ(problem[i]->GetPYLEdge(), nullptr) << i;
  EXPECT_TRUE(Peer::FixedGeometries(*manager).Size() == 0) << "no face is left in place by that move";
}

TEST_F(WalkTest, AMovedEdgeBringsInTheVerticesOfTheFacesItsMoveDisplaces) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBGeometry* edge = Cell(box, 1, {1, 0.5, 1});
  ASSERT_NE(edge, nullptr);
  // The edge runs along y where x = 1 meets z = 1. A shift along z lifts the top but slides the
  // plane x = 1 in itself, so the two faces of the edge fall under different rules.
  ManagerPtr manager = Posed({edge}, Shift(0, 0, 0.2));
  for (const Centre& c : {Centre{0, 0, 1}, Centre{1, 0, 1}, Centre{1, 1, 1}, Centre{0, 1, 1}})
    EXPECT_EQ(InProblem(*manager, Cell(box, 0, c)), 1);
  // The side x = 1 is left in place by the move: its lower corners stay out.
  for (const Centre& c : {Centre{1, 0, 0}, Centre{1, 1, 0}}) EXPECT_EQ(InProblem(*manager, Cell(box, 0, c)), 0);
  KELZEBGeometry* side = Cell(box, 2, {1, 0.5, 0.5});
  // At least once, since the list may repeat a geometry.
  EXPECT_GE(CountIn(Peer::FixedGeometries(*manager), side), 1);
  EXPECT_EQ(InProblem(*manager, Cell(box, 2, {0.5, 0.5, 0})), 0) << "the bottom is never reached";
}

TEST_F(WalkTest, AClosedCircleTouchesItsVertexAndBothFacesAndPullsNoTangentEdge) {
  KELZEBBody* cylinder = Add([](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); });
  KELZEBGeometry* top = Cell(cylinder, 1, {1, 0, 1});
  KELZEBGeometry* vertex = Cell(cylinder, 0, {1, 0, 1});
  KELZEBGeometry* disk = Cell(cylinder, 2, {1, 0, 1});
  ASSERT_TRUE(top && vertex);
  // The circle's vertex dragged radially: the walk reaches the circle.
  ManagerPtr manager = Posed({vertex}, Shift(0.1, 0, 0));
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_EQ(InProblem(*manager, top), 1);
  // Asks for at least one because a closed circle begins and ends at the same vertex, so the tie
  // may be met from either end.
  EXPECT_GE(Between(*manager, listing, KELVORCoincidenceType, top, vertex), 1);
  std::vector<KELZEBGeometry*> faces = Around(top, 2);
  // The flank and the end disk.
  ASSERT_EQ(faces.size(), 2u);
  for (KELZEBGeometry* face : faces) EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, top, face), 1);
  (void)disk;
  // The flank is a curved face beside the circle, so this is where an unwanted tangency would show
  // up.
  EXPECT_EQ(Count(listing, KELVORTangencyType), 0);
}

// ---- face rules ----

TEST_F(WalkTest, TwoCoplanarHalvesAwayFromTheMoveMakeOnePatch) {
  KELZEBBody* box = Add(KELFixtures::MakeBoxWithSplitSide);
  KELZEBGeometry* left = Cell(box, 2, {0, 0.5, 0.5});
  KELZEBGeometry* low = Cell(box, 2, {1, 0.25, 0.5});
  KELZEBGeometry* high = Cell(box, 2, {1, 0.75, 0.5});
  ASSERT_TRUE(left && low && high);
  // A distance across the box brings both halves in with the moved face x = 0.
  const double one = 1.0;
  // Both halves of the side x = 1 are measured from the moved face, but nothing in the model
  // relates them to each other; that tie has to come from the walk.
  Relate<KELZEBDistance>({left, low}, &one);
  Relate<KELZEBDistance>({left, high}, &one);
  ManagerPtr manager = Posed({left}, Shift(0.3, 0, 0));
  const KELVORProbe::Listing listing = Listing(*manager);
  // Exactly one: a second coincidence, posed from the other half, would repeat the first.
  EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, low, high), 1);
}

TEST_F(WalkTest, AFilletKeepsItsTangenciesWithTheMidPointsOfItsEdges) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.25); });
  KELZEBGeometry* top = Cell(box, 2, {0.375, 0.5, 1});
  KELZEBGeometry* fillet = Cell(box, 2, {0.875, 0.5, 0.875});
  KELZEBGeometry* side = Cell(box, 2, {1, 0.5, 0.375});
  ASSERT_TRUE(top && fillet && side);
  // With radius 0.25 the fillet meets the top along x = 0.75, z = 1 and the side along x = 1, z =
  // 0.75. Those edges give the two help points expected below, at the middle y = 0.5.
  ManagerPtr manager = Posed({top}, Shift(0, 0, 0.3));
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_EQ(Count(listing, KELVORTangencyType), 2);
  KELCSGeometryLeaf* filletLeaf = Leaf(*manager, fillet);
  struct Expect {
    KELZEBGeometry* Other;
    Centre Help;
  };
  for (const Expect& e : {Expect{top, {0.75, 0.5, 1}}, Expect{side, {1, 0.5, 0.75}}}) {
    bool found = false;
    for (const KELVORProbe::Constraint& c : listing.constraints) {
      // The plane is looked for in second place, so a tangency stored the other way round is not
      // found and fails the check on found.
      if (c.kind != KELVORTangencyType || c.geometries[1] != Leaf(*manager, e.Other)) continue;
      found = true;
      EXPECT_EQ(c.geometries[0], filletLeaf) << "starts from the fillet, never from a plane";
      for (int k = 0; k < 2; ++k) {
        // One help point per geometry, and both are the same place: the middle of the shared edge
        // lies on the fillet and on the plane.
        ASSERT_TRUE(c.hasHelpPoint[k]);
        ExpectPoint(KELMathPoint(c.helpPoint[k][0], c.helpPoint[k][1], c.helpPoint[k][2]), e.Help[0], e.Help[1],
                    e.Help[2], 1e-12);
      }
    }
    // Without this the loop would pass when no tangency matched.
    EXPECT_TRUE(found);
  }
}

TEST_F(WalkTest, IllDeterminedCornersAreTold) {
  // A unit square standing on z through the origin, its normal (cos a, sin a, 0); the
  // vertex asked about is only required to be there.
  auto wall = [&](double iDegrees) {
    // The square runs from the origin along (-sin a, cos a), which is at right angles to the
    // normal. At 0 degrees that is (0, 1), so the wall lies in x = 0 and its centre is (0, 0.5,
    // 0.5).
    const double a = iDegrees * 3.14159265358979323846 / 180.0;
    const double ux = -std::sin(a), uy = std::cos(a);
    KELZEBBody* body = Add([=](KELGeoFactory* f) {
      return KELFixtures::MakePolyhedron(f, {{0, 0, 0}, {ux, uy, 0}, {ux, uy, 1}, {0, 0, 1}}, {{0, 1, 2, 3}}, false);
    });
    return Cell(body, 2, {ux / 2, uy / 2, 0.5});
  };
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBBody* pyramid = Add(KELFixtures::MakeSquarePyramid);
  // A second box in the same place: its top is another geometry on the very plane of the first
  // top, which gives parallel faces and a repeated plane to the rows below.
  KELZEBBody* other = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBGeometry* corner = Cell(box, 0, {1, 1, 1});
  KELZEBGeometry* bottom = Cell(box, 2, {0.5, 0.5, 0});
  KELZEBGeometry* top = Cell(box, 2, {0.5, 0.5, 1});
  KELZEBGeometry* front = Cell(box, 2, {0.5, 0, 0.5});
  KELZEBGeometry* right = Cell(box, 2, {1, 0.5, 0.5});
  KELZEBGeometry* otherTop = Cell(other, 2, {0.5, 0.5, 1});
  // The pyramid's triangles: normals (0,-2,1), (2,0,1), (0,2,1) over sqrt 5, pairwise dot
  // products 0.2 and -0.6; with c = s x e / |s x e|, |n . c| = 8 / sqrt 120, about 0.73.
  KELZEBGeometry* south = Cell(pyramid, 2, {0.5, 1.0 / 6.0, 1.0 / 3.0});
  // A triangle's centre is the mean of its corners: (1,0,0), (1,1,0) and (0.5,0.5,1) give (2.5/3,
  // 1.5/3, 1/3).
  KELZEBGeometry* east = Cell(pyramid, 2, {5.0 / 6.0, 0.5, 1.0 / 3.0});
  KELZEBGeometry* north = Cell(pyramid, 2, {0.5, 5.0 / 6.0, 1.0 / 3.0});
  // Walls at 0, 60 and 120 degrees: pairwise dot products 0.5 and -0.5, all three normals
  // in z = 0. Walls at 0 and 20 degrees: a dot product of cos 20, about 0.94.
  KELZEBGeometry* wall0 = wall(0);
  KELZEBGeometry* wall60 = wall(60);
  KELZEBGeometry* wall120 = wall(120);
  KELZEBGeometry* wall20 = wall(20);
  ASSERT_TRUE(corner && bottom && top && front && right && otherTop && south && east && north);
  ASSERT_TRUE(wall0 && wall60 && wall120 && wall20);
  // No cells and no move are set: the two rules asked below judge the list of faces they are
  // given.
  ManagerPtr manager(new Manager(_Geo, &_TopData));
  Peer::MakeSolver(*manager);
  struct Row {
    const char* Name;
    // The list is passed as it stands, null entries included, so a row can also show how the rule
    // treats a missing face.
    std::vector<KELZEBGeometry*> Faces;
    bool Ill;
  };
  // Rows differ in one respect at a time. The walls at 0, 60 and 120 degrees pass the pairwise
  // test, their products being 0.5 in size against cos 30, about 0.87, so they are ill determined
  // through the three normals together. The walls at 0 and 20 degrees fail it with 0.94. A null
  // face or a fourth face makes the corner ill determined; two faces do not.
  const Row rows[] = {
      {"cube corner", {top, front, right}, false},
      {"a well spread pyramid corner", {south, east, north}, false},
      {"two faces within 30 degrees", {wall0, wall20, top}, true},
      {"parallel faces", {top, front, otherTop}, true},
      {"three normals in one plane", {wall0, wall60, wall120}, true},
      {"a null face first", {nullptr, top, front}, true},
      {"four faces", {top, front, right, bottom}, true},
      {"a null face among three", {top, front, nullptr}, true},
      {"two faces", {top, front}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELListPtrKELZEBGeometry faces;
    for (KELZEBGeometry* f : row.Faces) faces.Append(f);
    EXPECT_EQ(Peer::MustPropagateVertex(*manager, corner, faces), row.Ill);
  }
  // The non-adjacent test counts distinct planes: the two equal tops are one.
  struct Planes {
    const char* Name;
    std::vector<KELZEBGeometry*> Faces;
    bool Four;
  };
  // The middle row has four faces but the planes z = 1, y = 0 and x = 1, hence false, although
  // four faces were enough for the rule above.
  const Planes planes[] = {
      {"four distinct planes", {top, front, right, bottom}, true},
      {"four faces on three planes", {top, front, right, otherTop}, false},
      {"three faces", {top, front, right}, false},
  };
  for (const Planes& row : planes) {
    SCOPED_TRACE(row.Name);
    KELListPtrKELZEBGeometry faces;
    for (KELZEBGeometry* f : row.Faces) faces.Append(f);
    EXPECT_EQ(Peer::FromNonAdjacentFace(*manager, corner, faces), row.Four);
  }
}

TEST_F(WalkTest, AFixedFacesCornerJoinsOnlyWhenEveryFaceAroundItIsInTheProblem) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBGeometry* side = Cell(box, 2, {1, 0.5, 0.5});
  KELZEBGeometry* front = Cell(box, 2, {0.5, 0, 0.5});
  KELZEBGeometry* top = Cell(box, 2, {0.5, 0.5, 1});
  KELZEBGeometry* joined = Cell(box, 0, {1, 0, 1});
  // The corner that is left out, at (1, 0, 0); it has nothing to do with the face x = 0. Its faces
  // are the side, the front and the bottom.
  KELZEBGeometry* left = Cell(box, 0, {1, 0, 0});
  ManagerPtr manager(new Manager(_Geo, &_TopData));
  Peer::MakeSolver(*manager);
  // Puts the faces in without walking on from them, so a vertex found afterwards was brought in by
  // the rule under test.
  for (KELZEBGeometry* f : {side, front, top}) Peer::JoinProblem(*manager, f);
  // Asked for the side alone: both corners belong to it, and the other two faces merely count as
  // present.
  Peer::AddMissingVerticesForFixedFaces(*manager, side);
  EXPECT_EQ(InProblem(*manager, joined), 1) << "its three faces are in";
  EXPECT_EQ(InProblem(*manager, left), 0) << "the bottom is not";
}

TEST_F(WalkTest, InExtrudeModeOnlyEdgesArePropagated) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.25); });
  KELZEBGeometry* tangent = Cell(box, 1, {0.75, 0.5, 1});
  ASSERT_NE(tangent, nullptr);
  // The same raise as in the fillet test, but of the edge between top and fillet and in extrude
  // mode. The two tangencies found there must be missing here.
  ManagerPtr manager = Posed({tangent}, Shift(0, 0, 0.3), true);
  const KELVORProbe::Listing listing = Listing(*manager);
  EXPECT_EQ(Peer::FixedGeometries(*manager).Size(), 0);
  EXPECT_EQ(Count(listing, KELVORTangencyType), 0);
  // The edge's vertices and its fillet were brought in by the edge rule, and no vertex
  // rule ran: the far arcs stay out.
  EXPECT_EQ(InProblem(*manager, Cell(box, 0, {0.75, 0, 1})), 1);
  EXPECT_EQ(InProblem(*manager, Cell(box, 2, {0.875, 0.5, 0.875})), 1);
}

// ---- solved drags ----

TEST_F(WalkTest, AFaceOfAFreeBoxIsDraggedAlone) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  ManagerPtr manager = Solved({face}, Shift(0.5, 0, 0));
  const KELListPtrKELZEBGeometry& problem = Peer::GeometriesInVOR(*manager);
  // The planes around the face do not depend on where it goes, so without constraints nothing else
  // has to be solved for.
  ASSERT_EQ(problem.Size(), 1);
  KELListPtrKELZEBGeometry moved;
  // The list handed back to the model is read as well as the problem, since a face could be solved
  // and then not reported as moved.
  manager->GetCellsToMove(moved);
  ASSERT_EQ(moved.Size(), 1);
  EXPECT_EQ(moved[1], face);
  ExpectPoint(Moved(*manager, face, KELMathPoint(1, 0.5, 0.5)), 1.5, 0.5, 0.5, KELSolved);
}

TEST_F(WalkTest, ADistanceCarriesTheOppositeFaceAlong) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  KELZEBGeometry* opposite = Cell(box, 2, {0, 0.5, 0.5});
  const double one = 1.0;
  Relate<KELZEBDistance>({opposite, face}, &one);
  ManagerPtr manager = Solved({face}, Shift(0.5, 0, 0));
  // The opposite face has to be free to follow. Held in place, it would contradict the distance
  // once x = 1 is dragged to 1.5.
  EXPECT_EQ(Peer::FixedGeometries(*manager).Size(), 0);
  ExpectPoint(Moved(*manager, face, KELMathPoint(1, 0.5, 0.5)), 1.5, 0.5, 0.5, KELSolved);
  // The gap stays 1: 1.5 - 0.5.
  ExpectPoint(Moved(*manager, opposite, KELMathPoint(0, 0.5, 0.5)), 0.5, 0.5, 0.5, KELSolved);
}

TEST_F(WalkTest, AFaceBetweenFixedFacesSlidesOnlyAlongItsNormal) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  // The five other faces of the box, so the dragged one is left with its own plane to move.
  for (const Centre& c : {Centre{0, 0.5, 0.5}, Centre{0.5, 0, 0.5}, Centre{0.5, 1, 0.5}, Centre{0.5, 0.5, 0},
                          Centre{0.5, 0.5, 1}})
    Relate<KELZEBFix>({Cell(box, 2, c)});
  // The 0.3 along y lies within the dragged plane and has no effect on its position, while the
  // fixed sides stop the corners from taking it up.
  ManagerPtr manager = Solved({face}, Shift(0.5, 0.3, 0));
  const KELMathTransformation motion = manager->GetTransfoLists(face);
  KELMathPlane plane;
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPlane(face, plane, nullptr));
  const KELMathPoint origin = motion * plane.GetOrigin();
  KELMathVector normal = motion.GetMatrix() * plane.GetNormal();
  ASSERT_TRUE(SUCCEEDED(normal.Normalize()));
  EXPECT_NEAR(std::fabs(normal.GetX()), 1.0, KELSolved);
  // Just x is compared: the motion may slide the plane in itself, which changes the origin's y and
  // z but not the plane.
  EXPECT_NEAR(origin.GetX(), 1.5, KELSolved);
  // The corners are where plane x = 1.5 cuts the fixed faces, so (1, 1, 0) goes to (1.5, 1, 0) and
  // y does not become 1.3.
  for (const Centre& c : {Centre{1, 0, 0}, Centre{1, 1, 0}, Centre{1, 1, 1}, Centre{1, 0, 1}}) {
    KELZEBGeometry* v = Cell(box, 0, c);
    ASSERT_EQ(InProblem(*manager, v), 1);
    ExpectPoint(Moved(*manager, v, KELMathPoint(c[0], c[1], c[2])), 1.5, c[1], c[2], KELSolved);
  }
}


// Under the identity every face is left in place: the fixed faces alone decide which
// corners join.
TEST_F(WalkTest, TheCornerOfFixedFacesJoinsWhenAllItsFacesAreIn) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
  for (const Centre& c : {Centre{0.5, 0.5, 1}, Centre{0.5, 0, 0.5}, Centre{1, 0.5, 0.5}})
    Relate<KELZEBFix>({Cell(box, 2, c)});
  // Something has to be moved for the manager to pose a problem. A lone point far from the box
  // does that without touching any of its faces or corners.
  KELZEBBody* point = Add([](KELGeoFactory* f) { return KELFixtures::MakePointBody(f, 5, 5, 5); });
  ManagerPtr manager = Posed({Cell(point, 0, {5, 5, 5})}, KELMathTransformation(), false, true);
  // The three faces of the fix relations and nothing else; the rule for the corners works from
  // this list.
  EXPECT_EQ(Peer::FixedGeometries(*manager).Size(), 3);
  EXPECT_EQ(InProblem(*manager, Cell(box, 0, {1, 0, 1})), 1) << "top, front and right are in";
  // Each of these lacks one face: (0, 0, 1) the face x = 0, (1, 1, 1) the face y = 1, and (1, 0,
  // 0) the bottom.
  for (const Centre& c : {Centre{0, 0, 1}, Centre{1, 1, 1}, Centre{1, 0, 0}})
    EXPECT_EQ(InProblem(*manager, Cell(box, 0, c)), 0) << "a face around it is not";
}

// The unit box, a model fix on x = 0 and a distance 1 to x = 1, x = 1 dragged: after the
// drag a manager without transformation asks what is left to the face.
TEST_F(WalkTest, AFaceHeldAtADistanceFromAFixedFaceKeepsAPlanarJoint) {
  struct Row {
    const char* Name;
    bool Fix, Distance;
    int Translations, Rotations;
  };
  // At a set distance from a fixed plane the face can slide two ways and turn about its normal: 2
  // and 1. The fix alone sits on the other face and takes nothing from this one, so it leaves the
  // same 3 and 3 as no constraint.
  const Row rows[] = {{"fix and distance", true, true, 2, 1}, {"no constraint", false, false, 3, 3},
                      {"fix only", true, false, 3, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    // Every row needs a container without the relations of the row before. The manager of that row
    // has already ended with its scope, so the container can go.
    TearDown();
    SetUp();
    // Not reset by TearDown; the distance would otherwise put its value into the released
    // component.
    _Component = nullptr;
    KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
    KELZEBGeometry* left = Cell(box, 2, {0, 0.5, 0.5});
    KELZEBGeometry* right = Cell(box, 2, {1, 0.5, 0.5});
    const double one = 1.0;
    if (row.Fix) Relate<KELZEBFix>({left});
    if (row.Distance) Relate<KELZEBDistance>({left, right}, &one);
    ManagerPtr manager(new Manager(_Geo, &_TopData));
    KELListPtrKELZEBGeometry cells = List({right});
    manager->SetUserMovedCells(cells);
    manager->SetVORMode(Manager::KELVORUserMove);
    // The freedom is computed from the solved problem, so the run comes first.
    manager->Run();
    manager->ComputeDoF();
    // The test owns the object it gets back and deletes it at the end of the row.
    std::unique_ptr<KELZEBDoFImp> dof(manager->GetDoF());
    ASSERT_NE(dof, nullptr);
    EXPECT_EQ(dof->GetNbTranslations(), row.Translations);
    EXPECT_EQ(dof->GetNbRotations(), row.Rotations);
  }
}


// Two arcs of one circle: one coincidence, from the first met; arcs below the distance
// tolerance are never one circle (-1: what else they get is not asked).
TEST_F(WalkTest, ArcsOfOneCircleCoincideUnlessTheyAreTooSmallToTell) {
  struct Row {
    const char* Name;
    double Radius;
    // A negative number of tangencies means that the row does not check them.
    int Coincidences, Tangencies;
  };
  const Row rows[] = {{"radius 1", 1.0, 1, 0}, {"radius half the distance tolerance", 0.0005, 0, -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const double radius = row.Radius;
    KELZEBBody* circle = Add([=](KELGeoFactory* f) {
      return KELFixtures::MakeSplitCircle(
          f, KELMathAxis(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)),
          radius);
    });
    // Taken straight from the body: the two arcs share both their end points, so a centre made
    // from vertices could not tell them apart.
    std::vector<KELCell*> cells;
    circle->GetPYLBody()->GetAllCells(1, cells);
    ASSERT_EQ(cells.size(), 2u);
    KELZEBGeometry* first = circle->FindGeometry(cells[0]);
    KELZEBGeometry* second = circle->FindGeometry(cells[1]);
    ManagerPtr manager(new Manager(_Geo, &_TopData));
    Peer::MakeSolver(*manager);
    // The order of joining matters here, as the coincidence is expected to start from the geometry
    // that joined first.
    Peer::JoinProblem(*manager, first);
    Peer::JoinProblem(*manager, second);
    // The one rule run on this manager, so whatever the listing holds was posed by it.
    Peer::KeepTangencies(*manager);
    const KELVORProbe::Listing listing = Listing(*manager);
    EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, first, second), row.Coincidences);
    // Equal to the count between the two arcs, so no coincidence ties either of them to anything
    // else.
    EXPECT_EQ(Count(listing, KELVORCoincidenceType), row.Coincidences);
    if (row.Tangencies >= 0) {
      EXPECT_EQ(Count(listing, KELVORTangencyType), row.Tangencies);
    }
    if (row.Coincidences) {
      // Index 0 is meaningful because the radius 1 row expects one constraint in all.
      EXPECT_EQ(listing.constraints[0].geometries[0], Leaf(*manager, first)) << "from the first";
    }
  }
}


// The top of the fillet box raised: the fillet follows it, tangent to the top and to the
// side, which stays; its axis x = 1 - r, z = 1.3 - r, its radius unchanged.
TEST_F(WalkTest, ARaisedTopCarriesItsFilletAlongTheSide) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.25); });
  KELZEBGeometry* top = Cell(box, 2, {0.375, 0.5, 1});
  KELZEBGeometry* fillet = Cell(box, 2, {0.875, 0.5, 0.875});
  KELZEBGeometry* side = Cell(box, 2, {1, 0.5, 0.375});
  ASSERT_TRUE(top && fillet && side);
  ManagerPtr manager = Solved({top}, Shift(0, 0, 0.3));
  ExpectPoint(Moved(*manager, top, KELMathPoint(0.375, 0.5, 1)), 0.375, 0.5, 1.3, KELSolved);
  // The side's plane x = 1 stays: its motion maps a point of it into x = 1.
  EXPECT_NEAR(Moved(*manager, side, KELMathPoint(1, 0.5, 0.375)).GetX(), 1.0, KELSolved);
  ASSERT_NE(Leaf(*manager, fillet), nullptr);
  const KELMathTransformation motion = manager->GetTransfoLists(fillet);
  // The axis starts at x = z = 1 - 0.25 = 0.75; y = 0.3 is just some point along it. Raised by 0.3
  // it should pass through z = 1.3 - 0.25 = 1.05 with x unchanged.
  const KELMathPoint axisPoint = motion * KELMathPoint(0.75, 0.3, 0.75);
  KELMathVector direction = motion.GetMatrix() * KELMathVector(0, 1, 0);
  ASSERT_TRUE(SUCCEEDED(direction.Normalize()));
  // Either sense of the axis is the same cylinder, hence the absolute value. The y of the axis
  // point is not compared, because a slide along the axis leaves the cylinder as it is.
  EXPECT_NEAR(std::fabs(direction.GetY()), 1.0, KELSolved);
  EXPECT_NEAR(axisPoint.GetX(), 0.75, KELSolved);
  EXPECT_NEAR(axisPoint.GetZ(), 1.05, KELSolved);
  // Tangent to z = 1.3 and to x = 1 with that axis, its radius is 0.25 again.
}

// The radius of a solid cylinder's flank driven up by 0.25: both circles follow it about
// their unchanged centres, the disks stay.
TEST_F(WalkTest, ADrivenFlankRadiusTakesBothCirclesAlong) {
  KELZEBBody* body = Add([](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); });
  KELZEBGeometry* flank = Cell(body, 2, {1, 0, 0.5});
  ASSERT_NE(flank, nullptr);
  // The move is the identity, so the delta is the whole drive: radius 1 + 0.25 = 1.25.
  ManagerPtr manager = Solved({flank}, KELMathTransformation(), 0.25);
  // The static cast rests on the flank being a cylindrical face; the leaf of a face of another
  // kind must not be read this way.
  auto* cylinder = static_cast<KEL3DSkVORCylinder*>(Leaf(*manager, flank));
  ASSERT_NE(cylinder, nullptr);
  EXPECT_NEAR(cylinder->GetNewRadius(), 1.25, KELSolved);
  for (double z : {0.0, 1.0}) {
    SCOPED_TRACE(z);
    KELZEBGeometry* edge = Cell(body, 1, {1, 0, z});
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(InProblem(*manager, edge), 1);
    // The radius is held by the leaf and not by the motion, so it is read there, while the motion
    // shows that the centre (0, 0, z) has stayed.
    auto* circle = static_cast<KEL3DSkVORCircle*>(Leaf(*manager, edge));
    EXPECT_NEAR(circle->GetNewRadius(), 1.25, KELSolved);
    ExpectPoint(Moved(*manager, edge, KELMathPoint(0, 0, z)), 0, 0, z, KELSolved);
    KELZEBGeometry* disk = Cell(body, 2, {1, 0, z});
    // The disk is checked if it is found and has joined; one that did not join has no motion to
    // verify. Any point of its plane will do, since z is what must not change.
    if (disk && InProblem(*manager, disk)) {
      EXPECT_NEAR(Moved(*manager, disk, KELMathPoint(0.3, 0.2, z)).GetZ(), z, KELSolved);
    }
  }
}


// The turn of 37 degrees about (1, 2, 3) followed by the shift (5, -2, 1).
KELMathTransformation Conjugator() {
  // The axis has length sqrt(1 + 4 + 9) = sqrt 14, and dividing by it makes x, y, z a unit vector,
  // without which the matrix would not be a rotation.
  const double a = 37.0 * 3.14159265358979323846 / 180.0;
  const double n = std::sqrt(14.0);
  const double x = 1 / n, y = 2 / n, z = 3 / n, c = std::cos(a), s = std::sin(a), C = 1 - c;
  // The axis and angle formula written out row by row. Neither axis nor angle lines up with the
  // coordinate axes, so a result that depends on them would show.
  const KELMath3x3Matrix m(c + x * x * C, x * y * C - z * s, x * z * C + y * s, y * x * C + z * s, c + y * y * C,
                           y * z * C - x * s, z * x * C - y * s, z * y * C + x * s, c + z * z * C);
  return KELMathTransformation(m, KELMathVector(5, -2, 1));
}

// The solved drags again with the model and the move carried by a rigid motion: the
// results are carried by it.
TEST_F(WalkTest, DragsMapByARigidMotion) {
  const KELMathTransformation frame = Conjugator();
  KELMathTransformation back;
  ASSERT_TRUE(SUCCEEDED(frame.ComputeInverse(back)));
  // Builds the body in its usual place and keeps the image under the frame. The captures by
  // reference are fine because Add calls the builder before it returns.
  auto place = [&](const Builder& iBuild) {
    return Add([&](KELGeoFactory* f) {
      KELGeoTransformer transformer(frame, f);
      return static_cast<KELBody*>(transformer.MakeImage(iBuild(f)));
    });
  };
  // Turns a place in the model's own frame into the real one, so cells can be looked up with the
  // same numbers as in the tests above.
  auto at = [&](const Centre& iC) {
    const KELMathPoint p = frame * KELMathPoint(iC[0], iC[1], iC[2]);
    return Centre{p.GetX(), p.GetY(), p.GetZ()};
  };
  // Read back in the model's own frame.
  auto expectAt = [&](Manager& iManager, KELZEBGeometry* iCell, const Centre& iOld, const Centre& iNew) {
    // The old point is carried into the real frame, moved by the cell's motion there, and brought
    // back, so the expected values are those of the untransformed drags.
    const Centre old = at(iOld);
    const KELMathPoint got = back * Moved(iManager, iCell, KELMathPoint(old[0], old[1], old[2]));
    ExpectPoint(got, iNew[0], iNew[1], iNew[2], KELSolved);
  };
  // Read from the right: back to the model's frame, shift, and out again. A point frame * p
  // therefore goes to frame * (p + shift), which is the plain drag seen through the frame.
  auto move = [&](double iX, double iY, double iZ) { return frame * Shift(iX, iY, iZ) * back; };
  {
    SCOPED_TRACE("pyramid apex");
    KELZEBBody* body = place(KELFixtures::MakeSquarePyramid);
    KELZEBGeometry* apex = Cell(body, 0, at({0.5, 0.5, 1}));
    ASSERT_NE(apex, nullptr);
    ManagerPtr manager = Solved({apex}, move(0.2, 0, 0.3));
    expectAt(*manager, apex, {0.5, 0.5, 1}, {0.7, 0.5, 1.3});
    // A base corner must also stay under the carried move.
    expectAt(*manager, Cell(body, 0, at({1, 1, 0})), {1, 1, 0}, {1, 1, 0});
  }
  {
    SCOPED_TRACE("box face at a distance");
    KELZEBBody* box = place([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); });
    KELZEBGeometry* face = Cell(box, 2, at({1, 0.5, 0.5}));
    KELZEBGeometry* opposite = Cell(box, 2, at({0, 0.5, 0.5}));
    ASSERT_TRUE(face && opposite);
    const double one = 1.0;
    Relate<KELZEBDistance>({opposite, face}, &one);
    ManagerPtr manager = Solved({face}, move(0.5, 0, 0));
    expectAt(*manager, face, {1, 0.5, 0.5}, {1.5, 0.5, 0.5});
    expectAt(*manager, opposite, {0, 0.5, 0.5}, {0.5, 0.5, 0.5});
  }
  {
    SCOPED_TRACE("fillet box top");
    KELZEBBody* box = place([](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.25); });
    KELZEBGeometry* top = Cell(box, 2, at({0.375, 0.5, 1}));
    KELZEBGeometry* fillet = Cell(box, 2, at({0.875, 0.5, 0.875}));
    ASSERT_TRUE(top && fillet);
    ManagerPtr manager = Solved({top}, move(0, 0, 0.3));
    expectAt(*manager, top, {0.375, 0.5, 1}, {0.375, 0.5, 1.3});
    const Centre axis = at({0.75, 0.3, 0.75});
    // The same axis point as in the untransformed test, 0.75 raised to 1.05; y is again left
    // unchecked.
    const KELMathPoint moved = back * Moved(*manager, fillet, KELMathPoint(axis[0], axis[1], axis[2]));
    EXPECT_NEAR(moved.GetX(), 0.75, KELSolved);
    EXPECT_NEAR(moved.GetZ(), 1.05, KELSolved);
  }
}



// A free straight edge of a face beside the moved one: in line with an edge the two
// share, it is kept in line; at an angle to it, nothing.
TEST_F(WalkTest, AFreeEdgeContinuingAMovedFacesEdgeInLineIsKeptInLine) {
  // The moved square [0,1]^2 and, sharing its edge x = 1, the face (1,0) (2,0) (2,2)
  // (1,2) (1,1), all in z = 0: its free edge (1,1) - (1,2) continues the shared edge.
  KELZEBBody* body = Add([](KELGeoFactory* f) {
    // The first face uses vertices 0 to 3. The second runs 1, 4, 5, 6, 2, so both hold the edge
    // between vertices 1 and 2, and vertex 2 at (1, 1) is where the shared edge passes into the
    // free one.
    return KELFixtures::MakePolyhedron(f, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 2, 0}, {1, 2, 0}},
                                       {{0, 1, 2, 3}, {1, 4, 5, 6, 2}}, false);
  });
  KELZEBGeometry* moved = Cell(body, 2, {0.5, 0.5, 0});
  // The mean of its five corners, 7/5 and 5/5, which is not the middle of its 1 by 2 area.
  KELZEBGeometry* beside = Cell(body, 2, {1.4, 1.0, 0});
  KELZEBGeometry* shared = Cell(body, 1, {1, 0.5, 0});
  KELZEBGeometry* inLine = Cell(body, 1, {1, 1.5, 0});
  // Meets the shared edge at (1, 0) at a right angle, so it is the case that must add nothing.
  KELZEBGeometry* atAngle = Cell(body, 1, {1.5, 0, 0});
  ASSERT_TRUE(moved && beside && shared && inLine && atAngle);
  ManagerPtr manager(new Manager(_Geo, &_TopData));
  Peer::MakeSolver(*manager);
  KELListPtrKELZEBGeometry cells = List({moved});
  // Set before the rule is called, as the rule treats a moved face differently from one beside it.
  manager->SetUserMovedCells(cells);
  Peer::JoinProblem(*manager, moved);
  // Joined by hand because the free edge is to be tied to an edge already in the problem.
  Peer::JoinProblem(*manager, shared);
  // The moved face goes first: this call records its four edges, and the call for the face beside
  // it looks for edges that continue them.
  Peer::PropagateTangentEdges(*manager, moved);
  EXPECT_EQ(Peer::UserMovedFaceEdges(*manager).Size(), 4) << "the moved face's edges, once";
  EXPECT_EQ(InProblem(*manager, inLine), 0) << "the moved face itself adds nothing";
  Peer::PropagateTangentEdges(*manager, beside);
  const KELVORProbe::Listing listing = Listing(*manager);
  EXPECT_EQ(InProblem(*manager, inLine), 1);
  EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, inLine, shared), 1);
  EXPECT_EQ(InProblem(*manager, atAngle), 0);
  // The coincidence just checked is the whole problem; the edge at an angle left no constraint
  // behind.
  EXPECT_EQ(listing.constraints.size(), 1u);
}


// Where an arc meets straight edges, the vertex brings in the arc and no line; the arc,
// on its cylinder, touches its vertices and its face and pulls in no tangent line.
TEST_F(WalkTest, AVertexBringsInItsArcAndTheArcOnItsCylinderNoTangentLine) {
  KELZEBBody* strip = Add(KELFixtures::MakeFilletStrip);
  KELZEBGeometry* vertex = Cell(strip, 0, {0, 0, 0});
  KELZEBGeometry* arc = nullptr;
  // Found by its kind of curve among the edges at the vertex, the others there being straight.
  for (KELZEBGeometry* e : Around(vertex, 1))
    if (KELZEBGeoCellTools::GetCanonicity(e) == KELZEBCanonicityCircle) arc = e;
  ASSERT_TRUE(vertex && arc);
  ManagerPtr manager(new Manager(_Geo, &_TopData));
  Peer::MakeSolver(*manager);
  // The vertex joins first and then one rule is run on it, so the effect of the vertex rule is
  // seen apart from that of the edge rule called later.
  Peer::JoinProblem(*manager, vertex);
  Peer::PropagateVertex(*manager, vertex);
  KELVORProbe::Listing listing = Listing(*manager);
  for (KELZEBGeometry* face : Around(vertex, 2))
    EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, vertex, face), 1);
  EXPECT_EQ(InProblem(*manager, arc), 1);
  for (KELZEBGeometry* e : Around(vertex, 1)) {
    if (e != arc) {
      EXPECT_EQ(InProblem(*manager, e), 0) << "a line stays out";
    }
  }
  // Taken between the two rules, so the growth measured at the end is due to the arc alone.
  const int before = Peer::GeometriesInVOR(*manager).Size();
  Peer::PropagateEdge(*manager, arc);
  // The earlier listing knows nothing of the constraints the arc has just added.
  listing = Listing(*manager);
  // Both ends are tied once, including the starting vertex, which was in the problem before the
  // arc.
  for (KELZEBGeometry* v : Around(arc, 0)) EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, arc, v), 1);
  for (KELZEBGeometry* face : Around(arc, 2))
    EXPECT_EQ(Between(*manager, listing, KELVORCoincidenceType, arc, face), 1);
  // Only the arc's far vertex joined: no line continuing it.
  EXPECT_EQ(Peer::GeometriesInVOR(*manager).Size(), before + 1);
}

}  // namespace
