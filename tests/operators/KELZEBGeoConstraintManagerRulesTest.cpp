// The constraint manager's propagation rules, each called on its own through the peer and
// read back through the solver's probe: invariance under the user's move, adjacency to the
// moved cells, replacement of faces the solver cannot hold, coincidences and tangencies,
// and the widening of the moved rigid set.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "KEL3DSkVORRigidSet.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELCurve.h"
#include "KELDomain.h"
#include "KELConstraintManagerFixture.h"
#include "KELDragFixtures.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELGeoTransformer.h"
#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELPropagationFixtures.h"
#include "KELSharpness.h"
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
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoConstraintManagerPeer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"


namespace {

constexpr double KELPi = std::numbers::pi;


// The third direction is the cross product iX ^ iY, so the frame is direct whatever pair is given.
// With the defaults it comes out as z; with x = (1,0,0) and y = (0,0,1), as the tube circle passes
// them, it comes out as (0,-1,0), and the circle lies in the xz plane.
KELMathAxis Frame(const KELMathPoint& iOrigin, const KELMathVector& iX = KELMathVector(1, 0, 0),
                  const KELMathVector& iY = KELMathVector(0, 1, 0)) {
  return KELMathAxis(iOrigin, iX, iY, iX ^ iY);
}

// The rotation by the angle about the z direction through the point.
KELMathTransformation TurnZ(double iDegrees, const KELMathPoint& iAt) {
  // The degrees are turned into radians here because std::cos and std::sin take radians.
  const double a = iDegrees * KELPi / 180.0;
  const KELMath3x3Matrix m(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
  const KELMathTransformation r(m, KELMathVector(0, 0, 0));
  // The turn r is about the origin; the shift iAt - r * iAt applied after it brings iAt back to
  // its place. For 30 degrees about (1,0,0), r sends the point to (0.866, 0.5, 0) and the shift
  // (0.134, -0.5, 0) returns it to (1,0,0).
  return KELMathTransformation(iAt - r * iAt) * r;
}

// A rigid motion that moves nothing into a special place: a turn about a slanted axis and
// a shift.
KELMathTransformation Conjugator() {
  const double a = 0.7;
  const KELMath3x3Matrix rz(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
  const double b = 0.4;
  const KELMath3x3Matrix rx(1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b));
  // The turn about z by 0.7 is applied first, then the turn about x by 0.4, then the shift. The
  // product of the two turns has an axis along none of the coordinate directions.
  return KELMathTransformation(rx * rz, KELMathVector(3, -2, 5));
}

// A motion that cannot be inverted is recorded as a failed expectation, but the helper still
// returns, so the calling test runs on to its other checks.
KELMathTransformation Inverse(const KELMathTransformation& iT) {
  KELMathTransformation inverse;
  EXPECT_TRUE(SUCCEEDED(iT.ComputeInverse(inverse)));
  return inverse;
}

// The returned builder runs later, when a test hands it a factory, so the lambda captures the
// inner builder and the motion by value; references to the temporaries that most callers pass
// would dangle. The cast is unchecked: the image of what iBuild makes has to be a body.
Builder Moved(const Builder& iBuild, const KELMathTransformation& iMotion) {
  return [=](KELGeoFactory* f) {
    KELGeoTransformer transformer(iMotion, f);
    return static_cast<KELBody*>(transformer.MakeImage(iBuild(f)));
  };
}

// Applies to a cell's centre the motion that Moved applies to its body, so a centre written in the
// body's own coordinates still finds the cell once the body has been placed.
Centre At(const KELMathTransformation& iT, const Centre& iC) {
  const KELMathPoint p = iT * KELMathPoint(iC[0], iC[1], iC[2]);
  return {p.GetX(), p.GetY(), p.GetZ()};
}

// Adds to the model fixture the small counts and lists the rules are checked with. The manager's
// lists and the modeller's loops are indexed from 1, the standard vectors from 0, and both kinds
// meet in these helpers.
class PropagationRulesTest : public KELConstraintManagerModelTest {
 public:
  static KELListPtrKELZEBGeometry List(std::initializer_list<KELZEBGeometry*> iCells) {
    KELListPtrKELZEBGeometry list;
    for (KELZEBGeometry* g : iCells) list.Append(g);
    return list;
  }
  // The edges of a face's first loop, in loop order, as model geometries.
  static std::vector<KELZEBGeometry*> LoopEdges(KELZEBBody* iBody, KELZEBGeometry* iFace) {
    // Each edge is mapped from the modeller's cell back to the model geometry of the given body,
    // so the entries can be compared by pointer with what the manager reports. The order matters
    // to callers: entry 0 is the edge expected as the representative of a replaced face.
    std::vector<KELZEBGeometry*> edges;
    KELDomain* loop = iFace->GetPYLFace()->GetLoop(1);
    for (int k = 1; k <= loop->GetNbCells(); ++k) edges.push_back(iBody->FindGeometry(loop->GetCell(k)));
    return edges;
  }

  // Compares leaf pointers, not shapes, so two equal circles posed from different cells do not add
  // up. A result of 1 tells a leaf posed once from one posed again, which a plain search would not
  // show.
  static int TimesPosed(const KELVORProbe::Listing& iListing, const KELCSGeometryLeaf* iLeaf) {
    int n = 0;
    for (const KELVORProbe::Geometry& g : iListing.geometries) n += g.leaf == iLeaf;
    return n;
  }
  // Returns a count rather than a yes or no, so that a check against 1 fails for a cell that is
  // absent and also for one entered twice.
  static int InProblem(Manager& iManager, KELZEBGeometry* iGeometry) {
    const KELListPtrKELZEBGeometry& problem = Peer::GeometriesInVOR(iManager);
    int n = 0;
    for (int i = 1; i <= problem.Size(); ++i) n += problem[i] == iGeometry;
    return n;
  }
};

// ---- invariance ----

// What is asked, and of which cell.
// The dimension of a case whose cell is its body's only face.
constexpr int KELOnlyFace = -2;

// At is given in the coordinates of the body before any conjugation and is not read when Dimension
// is KELOnlyFace, which is why the sphere cases carry a centre of zeros.
struct InvarianceCase {
  const char* Name;
  Builder Build;
  int Dimension;
  Centre At;
  bool Invariant;
};

// Selects how Ask hands the move to the manager. Rigid, WithDistance and WithFix pass a single
// delta of 0.0, Identity passes an empty list of deltas, and Multiple passes a list of moves
// through another call. The two With forms also add a constraint to the model first.
enum class MoveForm { Rigid, Identity, Multiple, WithDistance, WithFix };

// One move with the cells asked about under it. Move is stated in unconjugated coordinates; Ask
// carries it over into the frame of the placed body.
struct InvarianceRow {
  const char* Name;
  KELMathTransformation Move;
  MoveForm Form;
  std::vector<InvarianceCase> Cases;
};

Builder Box() {
  return [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); };
}
Builder Cylinder(const KELMathTransformation& iPlace = KELMathTransformation()) {
  return Moved([](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); }, iPlace);
}
Builder SphereCap(const KELMathTransformation& iPlace = KELMathTransformation()) {
  return Moved([](KELGeoFactory* f) { return KELFixtures::MakeSphereCap(f); }, iPlace);
}
// The solid cylinder turned so that its axis is x (its flank's vertices' mean then at (0.5, 0, -1)).
KELMathTransformation AxisToX() {
  // The matrix, given row by row, sends (x, y, z) to (z, y, -x). The cylinder's axis (0,0,1)
  // becomes (1,0,0), and the flank's mean point (1, 0, 0.5) becomes (0.5, 0, -1), the centre used
  // in the table.
  return KELMathTransformation(KELMath3x3Matrix(0, 0, 1, 0, 1, 0, -1, 0, 0), KELMathVector(0, 0, 0));
}
KELMathTransformation Shift(double iX, double iY, double iZ) {
  return KELMathTransformation(KELMathVector(iX, iY, iZ));
}

// The cells of the table: planes of the unit box by their centre, the flank (0/1 at its
// seam vertices' mean) of a solid cylinder placed, the cap of a sphere placed.
std::vector<InvarianceRow> InvarianceRows() {
  // The false at the end of these base cases is only a filler: each row sets its own answer
  // through the lambda named with, because the same cell stays in place under one move and not
  // under another.
  const InvarianceCase top{"plane z = 1", Box(), 2, {0.5, 0.5, 1}, false};
  const InvarianceCase right{"plane x = 1", Box(), 2, {1, 0.5, 0.5}, false};
  const InvarianceCase back{"plane y = 1", Box(), 2, {0.5, 1, 0.5}, false};
  // Takes the case by value, so setting the answer changes a copy and the base case can be used
  // again in the next row.
  auto with = [](InvarianceCase iCase, bool iInvariant) {
    iCase.Invariant = iInvariant;
    return iCase;
  };
  const InvarianceCase axisX{"cylinder of axis x", Cylinder(AxisToX()), 2, {0.5, 0, -1}, false};
  const InvarianceCase axisZ{"cylinder of axis z", Cylinder(), 2, {1, 0, 0.5}, false};
  const InvarianceCase axisZAt1{"cylinder through (1,0,0)", Cylinder(Shift(1, 0, 0)), 2, {2, 0, 0.5}, false};
  // An axis just off the centre of rotation. The 30 degree turn about z displaces it by 2 * 0.005
  // * sin(15 degrees), about 0.0026, and the table expects that to count as a move, so the
  // comparison of axes may not be loosened to such a distance.
  const InvarianceCase axisZNear{"cylinder through (0.005,0,0)", Cylinder(Shift(0.005, 0, 0)), 2, {1.005, 0, 0.5},
                                 false};
  // The cap's sphere is centred at the origin before placing, so this shift puts the centre at
  // (0,0,4), on the z axis. A turn about z leaves it there, while the translation along x carries
  // it off.
  const InvarianceCase sphere{"sphere centred on z", SphereCap(Shift(0, 0, 4)), KELOnlyFace, {0, 0, 0}, false};
  const InvarianceCase sphereAt1{"sphere centred at (1,0,0)", SphereCap(Shift(1, 0, 0)), KELOnlyFace, {0, 0, 0}, false};
  // The right factor acts first: the turn about z, then the unit shift along z. The plane z = 1
  // survives the turn but ends at z = 2, so the top face, invariant under the rotation alone, is
  // not invariant here.
  const KELMathTransformation screw = Shift(0, 0, 1) * TurnZ(30, KELMathPoint(0, 0, 0));
  // A translation leaves planes containing its direction and cylinders along it; a rotation leaves
  // planes across its axis and surfaces centred on that axis. The later rows fix answers that
  // geometry alone would not give: a shift of 1e-6, the multiple form and a distance anywhere in
  // the model all make the top face not invariant, whereas a fix in the model changes nothing.
  return {
      {"translation (2,0,0)",
       Shift(2, 0, 0),
       MoveForm::Rigid,
       {with(top, true), with(back, true), with(axisX, true), with(right, false), with(sphere, false)}},
      {"rotation 30 about z",
       TurnZ(30, KELMathPoint(0, 0, 0)),
       MoveForm::Rigid,
       {with(top, true), with(axisZ, true), with(sphere, true), with(right, false), with(back, false),
        with(axisZAt1, false), with(axisZNear, false)}},
      {"rotation 30 about z through (1,0,0)",
       TurnZ(30, KELMathPoint(1, 0, 0)),
       MoveForm::Rigid,
       {with(axisZAt1, true), with(sphereAt1, true), with(axisZ, false)}},
      {"screw", screw, MoveForm::Rigid, {with(right, false), with(top, false)}},
      {"translation below the length epsilon", Shift(1e-6, 0, 0), MoveForm::Rigid, {with(top, false), with(back, false)}},
      {"identity", KELMathTransformation(), MoveForm::Identity, {with(top, true), with(right, true), with(sphere, true)}},
      {"translation with a model distance", Shift(2, 0, 0), MoveForm::WithDistance, {with(top, false), with(back, false)}},
      {"translation with a model fix", Shift(2, 0, 0), MoveForm::WithFix, {with(top, true), with(right, false)}},
      {"multiple form", Shift(2, 0, 0), MoveForm::Multiple, {with(top, false), with(back, false)}},
  };
}

class InvarianceTest : public PropagationRulesTest {
 protected:
  // The answer for the cell, the moved cell a vertex elsewhere, with the row's move
  // conjugated by the motion applied to the cell's body.
  bool Ask(const InvarianceRow& iRow, const InvarianceCase& iCase, const KELMathTransformation& iFrame) {
    // Each case in a model of its own: the model's constraints count.
    TearDown();
    // The test framework calls SetUp and TearDown once around a whole test, so this pair rebuilds
    // the model by hand between cases. The order, down and then up, leaves one SetUp open for the
    // framework's own final TearDown.
    SetUp();
    // The fixture object itself lives on through the rebuild, so this pointer is cleared here and
    // does not carry over from the case before.
    _Component = nullptr;
    KELZEBBody* body = Add(Moved(iCase.Build, iFrame));
    // The centre is carried through the same frame as the body. A cell that is its body's only
    // face is taken without a centre.
    KELZEBGeometry* cell =
        iCase.Dimension == KELOnlyFace ? Only(body, 2) : Cell(body, iCase.Dimension, At(iFrame, iCase.At));
    EXPECT_NE(cell, nullptr);
    KELZEBGeometry* grabbed = Point(50, 50, 50);
    if (iRow.Form == MoveForm::WithDistance) {
      // The value equals the distance the two points already have, 63 - 60 = 3, so the constraint
      // is satisfied as it stands. It touches neither the asked cell nor the moved point: its mere
      // presence in the model is what counts.
      const double value = 3.0;
      Relate<KELZEBDistance>({Point(60, 0, 0), Point(63, 0, 0)}, &value);
    } else if (iRow.Form == MoveForm::WithFix) {
      Relate<KELZEBFix>({Point(70, 0, 0)});
    }
    ManagerPtr manager = Make();
    KELListPtrKELZEBGeometry cells = List({grabbed});
    manager->SetUserMovedCells(cells);
    // Conjugation: a point p of the unplaced body sits at F p, and F M F^-1 sends it to F M p, so
    // the placed cell undergoes the same motion relative to itself and the expected answer is
    // unchanged. Under the conjugated identity row the product can differ from the exact identity
    // by rounding.
    KELMathTransformation move = iFrame * iRow.Move * Inverse(iFrame);
    if (iRow.Form == MoveForm::Multiple) {
      KELListPtrKELMathTransformation moves;
      // The list receives the address of the local move, which lives until Ask returns and so
      // outlasts the run and the question below.
      moves.Append(&move);
      KELRawColldouble deltas;
      deltas.Append(0.0);
      manager->SetMultipleUserTransfo(moves, deltas);
    } else if (iRow.Form == MoveForm::Identity) {
      KELRawColldouble none;
      manager->SetUserTransfo(move, none);
    } else {
      manager->SetUserTransfo(move, 0.0);
    }
    manager->SetVORMode(Manager::KELVORUserMove);
    // The question is put only after the run. A manager that has no solver yet answers false for
    // any cell, which would make the false rows pass without testing anything.
    manager->Run();
    return Peer::IsInvariant(*manager, cell);
  }
};

// Goes through the table twice, the second time with body and move both conjugated, so an answer
// that only comes out right for axes along x, y or z shows up. The trace names the row, the cell
// and the pass, since many cases share one expectation.
TEST_F(InvarianceTest, TheRigidMovesLeaveInPlaceWhatElementaryGeometrySays) {
  for (const bool conjugated : {false, true}) {
    const KELMathTransformation frame = conjugated ? Conjugator() : KELMathTransformation();
    for (const InvarianceRow& row : InvarianceRows()) {
      for (const InvarianceCase& c : row.Cases) {
        SCOPED_TRACE(testing::Message() << row.Name << ", " << c.Name << (conjugated ? ", conjugated" : ""));
        EXPECT_EQ(Ask(row, c, frame), c.Invariant);
      }
    }
  }
}

// Under the shift (2,0,0) the plane z = 1 slides within itself, and the table expects the same
// face to be invariant when something else is moved. Here the face is itself the moved cell, and
// then only the identity leaves it invariant.
TEST_F(InvarianceTest, TheUserMovedFaceIsInvariantOnlyUnderTheIdentity) {
  for (const bool identity : {false, true}) {
    KELZEBBody* box = Add(Box());
    KELZEBGeometry* top = Cell(box, 2, {0.5, 0.5, 1});
    ManagerPtr manager = Make();
    KELListPtrKELZEBGeometry cells = List({top});
    manager->SetUserMovedCells(cells);
    KELMathTransformation move = identity ? KELMathTransformation() : Shift(2, 0, 0);
    KELRawColldouble none;
    manager->SetUserTransfo(move, none);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->Run();
    EXPECT_EQ(Peer::IsInvariant(*manager, top), identity);
  }
}

// The moved cell is a cylinder's flank, given no displacement but a delta of 0.5. Of the planes,
// only the box top is expected to stay: it lies across the axis and belongs to a body without a
// cylinder. The two end disks have the same direction but border the flank, and the box's right
// face runs along the axis.
TEST_F(InvarianceTest, AParametricMoveLeavesOnlyPlanesAcrossItsAxisAwayFromCylinders) {
  KELZEBBody* cylinder = Add(Cylinder());
  KELZEBGeometry* flank = Cell(cylinder, 2, {1, 0, 0.5});
  KELZEBGeometry* bottom = Cell(cylinder, 2, {1, 0, 0});
  KELZEBGeometry* topDisk = Cell(cylinder, 2, {1, 0, 1});
  KELZEBBody* box = Add(Moved(Box(), Shift(5, 0, 0)));
  KELZEBGeometry* boxTop = Cell(box, 2, {5.5, 0.5, 1});
  KELZEBGeometry* boxRight = Cell(box, 2, {6, 0.5, 0.5});
  ManagerPtr manager = Make();
  KELListPtrKELZEBGeometry cells = List({flank});
  manager->SetUserMovedCells(cells);
  KELMathTransformation move;
  // The transformation is the default one, so the nonzero delta alone has to make the run
  // recognise a parametric move, which the assertion below checks before any answer is trusted.
  manager->SetUserTransfo(move, 0.5);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  ASSERT_TRUE(Peer::ParametricMove(*manager));
  EXPECT_TRUE(Peer::IsInvariant(*manager, boxTop));
  EXPECT_FALSE(Peer::IsInvariant(*manager, bottom));
  EXPECT_FALSE(Peer::IsInvariant(*manager, topDisk));
  EXPECT_FALSE(Peer::IsInvariant(*manager, boxRight));
  EXPECT_FALSE(Peer::IsInvariant(*manager, flank));
}

// Each of the two bad questions answers false and raises one soft null report, hence the count of
// 2. The solver is made between them so that the second report comes from the null cell and not
// again from the missing solver.
TEST_F(InvarianceTest, ANullCellOrNoSolverIsNeverInvariant) {
  ManagerPtr manager = Make();
  KELZEBBody* box = Add(Box());
  KELZEBGeometry* top = Cell(box, 2, {0.5, 0.5, 1});
  KELPYLnullCounter soft;
  EXPECT_FALSE(Peer::IsInvariant(*manager, top));
  Peer::MakeSolver(*manager);
  EXPECT_FALSE(Peer::IsInvariant(*manager, nullptr));
  EXPECT_EQ(soft.Count(), 2);
}

// Neither a free-form face nor a geometry without a modeller cell offers a plane, axis or centre
// to compare, so both must answer false, under a translation and under a rotation alike.
TEST_F(InvarianceTest, CellsWithoutGeometryAreNotInvariant) {
  KELZEBBody* face = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormFace(f); });
  KELZEBGeometry* bare = Only(face, 2);
  KELZEBGeometry* empty = KELZEBGeometry::Create(_Geo);
  for (const bool rotation : {false, true}) {
    SCOPED_TRACE(rotation ? "rotation" : "translation");
    ManagerPtr manager = Make();
    KELListPtrKELZEBGeometry cells = List({Point(50, 50, 50)});
    manager->SetUserMovedCells(cells);
    KELMathTransformation move = rotation ? TurnZ(30, KELMathPoint(0, 0, 0)) : Shift(0, 2, 0);
    manager->SetUserTransfo(move, 0.0);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->Run();
    EXPECT_FALSE(Peer::IsInvariant(*manager, bare));
    EXPECT_FALSE(Peer::IsInvariant(*manager, empty));
  }
  // Gives back the reference obtained from Create, after the last question about the geometry has
  // been put.
  empty->Release();
}

// ---- adjacency ----

TEST_F(PropagationRulesTest, TheNaturalNeighboursOfTheMovedCellsAreAdjacentAndTheCachesFillOnce) {
  // The edge at (0.5, 0, 1) is shared by the top and the front of the box and does not touch the
  // bottom, which gives two expected neighbours and one face that must be refused.
  KELZEBBody* box = Add(Box());
  KELZEBGeometry* topFront = Cell(box, 1, {0.5, 0, 1});
  KELZEBGeometry* top = Cell(box, 2, {0.5, 0.5, 1});
  KELZEBGeometry* front = Cell(box, 2, {0.5, 0, 0.5});
  KELZEBGeometry* bottom = Cell(box, 2, {0.5, 0.5, 0});
  ManagerPtr manager = MakeWithSolver();
  KELListPtrKELZEBGeometry cells = List({topFront});
  manager->SetUserMovedCells(cells);
  KELListPtrKELZEBGeometry natural;
  KELZEBGeoIntUtilities::GetNeighbours(cells, 2, natural, true, false, 1);
  // Asserted before the loop, because with an empty list the loop would check nothing and the test
  // would still pass.
  ASSERT_GT(natural.Size(), 0);
  for (int i = 1; i <= natural.Size(); ++i) EXPECT_TRUE(Peer::IsAdjacent(*manager, natural[i]));
  EXPECT_TRUE(Peer::IsAdjacent(*manager, top));
  EXPECT_TRUE(Peer::IsAdjacent(*manager, front));
  EXPECT_FALSE(Peer::IsAdjacent(*manager, bottom));
  // Several questions have been asked by now, yet the neighbours were gathered once: the cache is
  // filled on first need and reused while the moved cells stay the same.
  EXPECT_EQ(Peer::NeighbourCacheFills(*manager), 1);
  // A moved face is never adjacent to the moved cells.
  KELListPtrKELZEBGeometry faces = List({top});
  // New moved cells must make the old cache worthless. Had it been kept, the top, a neighbour of
  // the edge moved before, would still be answered as adjacent; the fill count going from 1 to 2
  // shows the renewal.
  manager->SetUserMovedCells(faces);
  EXPECT_EQ(Peer::NeighbourFaces(*manager).Size(), 0);
  EXPECT_FALSE(Peer::IsAdjacent(*manager, top));
  // The list of neighbour faces is empty for a moved face, yet the front, which shares an edge
  // with the top, still has to be recognised as adjacent.
  EXPECT_TRUE(Peer::IsAdjacent(*manager, front));
  EXPECT_FALSE(Peer::IsAdjacent(*manager, bottom));
  EXPECT_EQ(Peer::NeighbourCacheFills(*manager), 2);
}

// ---- replacement ----

TEST_F(PropagationRulesTest, APatchOfFreeFormFacesIsReplacedInOneCallByOneRigidLoop) {
  // Three free-form squares in a row. The replacement starts from the middle one, so the patch has
  // to spread both ways to take in all three.
  KELZEBBody* strip = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormStrip(f); });
  KELZEBGeometry* squares[3] = {Cell(strip, 2, {0.5, 0.5, 0}), Cell(strip, 2, {1.5, 0.5, 0}),
                                Cell(strip, 2, {2.5, 0.5, 0})};
  ManagerPtr manager = MakeWithSolver();
  // No rigid set is passed as the last argument, and the patch then gets one of its own, which is
  // listed among the replacement sets.
  Peer::ReplacePatch(*manager, squares[1], nullptr);
  ASSERT_EQ(Peer::ReplacedFaces(*manager).Size(), 3);
  ASSERT_EQ(Peer::ReplacementRigidSets(*manager).Size(), 1);
  KEL3DSkVORRigidSet* set = Peer::ReplacementRigidSets(*manager)[1];
  for (KELZEBGeometry* square : squares) {
    KELZEBGeometry* representative = nullptr;
    ASSERT_TRUE(Peer::IsReplacedFace(*manager, square, representative));
    // Each face is represented by the first edge of its own loop, so whoever meets a replaced face
    // later can use that edge in its stead.
    EXPECT_EQ(representative, LoopEdges(strip, square)[0]);
  }
  const KELVORProbe::Listing listing = Listing(*manager);
  // Ten edges, the two inner ones met twice: each posed once, all in the new set, none moved.
  EXPECT_EQ(listing.geometries.size(), 10u);
  std::vector<KELCell*> edges;
  strip->GetPYLBody()->GetAllCells(1, edges);
  for (KELCell* cell : edges) {
    const KELVORProbe::Geometry* posed = Posed(listing, Leaf(*manager, strip->FindGeometry(cell)));
    ASSERT_NE(posed, nullptr);
    EXPECT_EQ(posed->set, set);
    EXPECT_FALSE(posed->move.rigid);
  }
  // A second call, from any face of the patch, replaces nothing.
  Peer::ReplacePatch(*manager, squares[0], nullptr);
  Peer::ReplacePatch(*manager, squares[2], nullptr);
  EXPECT_EQ(Peer::ReplacedFaces(*manager).Size(), 3);
  EXPECT_EQ(Peer::ReplacementRigidSets(*manager).Size(), 1);
  EXPECT_EQ(Listing(*manager).geometries.size(), 10u);
}

// In a closed ring the walk from face to neighbour comes back to its start from both sides, so it
// ends only if replaced faces are remembered. The bottom borders the front but must stay out. Four
// faces of four edges, less the four shared ones, leave 12 posed edges.
TEST_F(PropagationRulesTest, ARingOfFreeFormFacesIsReplacedOnceEach) {
  KELZEBBody* ring = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormRing(f); });
  KELZEBGeometry* front = Cell(ring, 2, {0.5, 0, 0.5});
  KELZEBGeometry* bottom = Cell(ring, 2, {0.5, 0.5, 0});
  ManagerPtr manager = MakeWithSolver();
  Peer::ReplacePatch(*manager, front, nullptr);
  const KELListPtrKELZEBGeometry& replaced = Peer::ReplacedFaces(*manager);
  ASSERT_EQ(replaced.Size(), 4);
  // Compares each pair once; together with the size of 4 this shows that the list holds four
  // different faces and not one of them repeated.
  for (int i = 1; i <= replaced.Size(); ++i)
    for (int j = i + 1; j <= replaced.Size(); ++j) EXPECT_NE(replaced[i], replaced[j]);
  EXPECT_EQ(replaced.Locate(bottom, 1), 0);
  EXPECT_EQ(Listing(*manager).geometries.size(), 12u);
}

// Here the patch is entered from the user's move, so its edges go into the moved set and no
// replacement set is made. Each posed edge must carry the shift of 0.5 along z, including those of
// the two squares the user did not pick.
TEST_F(PropagationRulesTest, APatchReachedThroughTheUsersMoveCarriesTheMoveOncePerEdge) {
  KELZEBBody* strip = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormStrip(f); });
  KELZEBGeometry* first = Cell(strip, 2, {0.5, 0.5, 0});
  KELZEBGeometry* inner = Cell(strip, 1, {1, 0.5, 0});
  KELZEBGeometry* movedEdge = Cell(strip, 1, {0, 0.5, 0});
  ManagerPtr manager = MakeWithSolver();
  // The user moves the first square and one of its edges.
  KELListPtrKELZEBGeometry cells = List({first, movedEdge});
  manager->SetUserMovedCells(cells);
  KELMathTransformation move = Shift(0, 0, 0.5);
  manager->SetUserTransfo(move, 0.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  Peer::AddUserMove(*manager);
  KEL3DSkVORRigidSet* set = Peer::MovedSet(*manager);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(Peer::ReplacedFaces(*manager).Size(), 3);
  EXPECT_EQ(Peer::ReplacementRigidSets(*manager).Size(), 0);
  const KELVORProbe::Listing listing = Listing(*manager);
  EXPECT_EQ(listing.geometries.size(), 10u);
  for (const KELVORProbe::Geometry& g : listing.geometries) {
    EXPECT_EQ(g.set, set);
    EXPECT_TRUE(g.move.rigid);
    EXPECT_EQ(g.move.vector[2], 0.5);
  }
  const KELListPtrKELZEBGeometry& dynamic = Peer::DynamicallyMoved(*manager);
  // Ten different edges less the one the user moved gives 9. That one is left out because it is
  // moved already as a cell of the user's own.
  EXPECT_EQ(dynamic.Size(), 9);  // every loop edge but the user-moved one, each once
  EXPECT_EQ(dynamic.Locate(movedEdge, 1), 0);
  // The edge at x = 1 belongs to the loops of the first two squares and is therefore met twice on
  // the walk; it may be recorded only once.
  int innerTimes = 0;
  for (int i = 1; i <= dynamic.Size(); ++i) innerTimes += dynamic[i] == inner;
  EXPECT_EQ(innerTimes, 1);
}

// The transformation given is a real shift, but the parametric flag is forced on, so the loop
// edges must be gathered in a set without taking that shift and without being listed as
// dynamically moved.
TEST_F(PropagationRulesTest, InAParametricMoveNoLoopEdgeCarriesTheMove) {
  KELZEBBody* strip = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormStrip(f); });
  KELZEBGeometry* first = Cell(strip, 2, {0.5, 0.5, 0});
  KELZEBGeometry* inner = Cell(strip, 1, {1, 0.5, 0});
  ManagerPtr manager = MakeWithSolver();
  KELMathTransformation move = Shift(0, 0, 0.5);
  manager->SetUserTransfo(move, 0.0);
  Peer::SetParametricMove(*manager, true);
  // An edge already in the problem goes into the set all the same.
  Peer::JoinProblem(*manager, inner);
  Peer::ReplacePatch(*manager, first, nullptr);
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_EQ(Peer::ReplacementRigidSets(*manager).Size(), 1);
  EXPECT_EQ(listing.geometries.size(), 10u);
  for (const KELVORProbe::Geometry& g : listing.geometries) {
    EXPECT_EQ(g.set, Peer::ReplacementRigidSets(*manager)[1]);
    EXPECT_FALSE(g.move.rigid);
  }
  EXPECT_EQ(Peer::DynamicallyMoved(*manager).Size(), 0);
  // The edge was put into the problem before the patch was replaced, and meeting it again in the
  // loops must not enter it a second time.
  EXPECT_EQ(InProblem(*manager, inner), 1);
}

// Three faulty calls give one soft report each: first a missing solver, then a null face to each
// of the two replacing calls. None may leave a trace in the replaced faces or in the solver.
TEST_F(PropagationRulesTest, BadFacesOfAPatchAddNothing) {
  ManagerPtr manager = Make();
  KELZEBBody* strip = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormStrip(f); });
  KELZEBGeometry* first = Cell(strip, 2, {0.5, 0.5, 0});
  KELPYLnullCounter soft;
  Peer::ReplacePatch(*manager, first, nullptr);  // no solver
  EXPECT_EQ(soft.Count(), 1);
  Peer::MakeSolver(*manager);
  Peer::ReplacePatch(*manager, nullptr, nullptr);
  Peer::ReplaceUserMoved(*manager, nullptr, nullptr);
  EXPECT_EQ(soft.Count(), 3);
  EXPECT_EQ(Peer::ReplacedFaces(*manager).Size(), 0);
  EXPECT_EQ(Listing(*manager).geometries.size(), 0u);
}

TEST_F(PropagationRulesTest, AUserMovedSplineFaceMovesItsEdgesAndIsOnlySetAsideElsewhere) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithSplineTop(f); });
  KELZEBGeometry* top = Cell(box, 2, {0.5, 0.5, 1});
  // The premise of the test: the top must really count as a spline surface, otherwise the checks
  // below would be about another rule.
  ASSERT_EQ(KELZEBGeoCellTools::GetCanonicity(top), KELZEBCanonicitySplineSurface);
  ManagerPtr manager = MakeWithSolver();
  KELListPtrKELZEBGeometry cells = List({top});
  manager->SetUserMovedCells(cells);
  KELMathTransformation move = Shift(0, 0, 0.5);
  manager->SetUserTransfo(move, 0.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  Peer::AddUserMove(*manager);
  KELZEBGeometry* representative = nullptr;
  // The face counts as replaced but has no representative, unlike the faces of a free-form patch.
  // Code that asks for the representative must therefore cope with a null even when the answer is
  // true.
  EXPECT_TRUE(Peer::IsReplacedFace(*manager, top, representative));
  EXPECT_EQ(representative, nullptr);
  EXPECT_EQ(InProblem(*manager, top), 0);
  const KELVORProbe::Listing listing = Listing(*manager);
  // The face itself is not posed; its four straight edges stand for it, each in the moved rigid
  // set and each carrying the shift.
  ASSERT_EQ(listing.geometries.size(), 4u);
  for (const KELVORProbe::Geometry& g : listing.geometries) {
    EXPECT_EQ(g.kind, KELVORLineType);
    EXPECT_EQ(g.set, Peer::MovedRigidSet(*manager));
    EXPECT_TRUE(g.move.rigid);
    EXPECT_EQ(g.move.vector[2], 0.5);
  }
  EXPECT_EQ(Peer::DynamicallyMoved(*manager).Size(), 4);

  // Met by a coincidence, the same face is set aside and brings nothing in.
  KELZEBBody* other = Add(Moved([](KELGeoFactory* f) { return KELFixtures::MakeBoxWithSplineTop(f); }, Shift(5, 0, 0)));
  // This face belongs to a second box that nobody moves. Only the corner joined to the problem
  // beforehand may remain posed, so the listing has one geometry and no constraint.
  KELZEBGeometry* otherTop = Cell(other, 2, {5.5, 0.5, 1});
  KELZEBGeometry* corner = Cell(other, 0, {5, 0, 1});
  ManagerPtr second = MakeWithSolver();
  Peer::JoinProblem(*second, corner);
  Peer::AddCoincidence(*second, corner, otherTop);
  EXPECT_TRUE(Peer::IsReplacedFace(*second, otherTop, representative));
  EXPECT_EQ(representative, nullptr);
  EXPECT_EQ(Peer::NbVORConstraints(*second), 0);
  EXPECT_EQ(Listing(*second).geometries.size(), 1u);
}

// ---- coincidence and tangency ----

TEST_F(PropagationRulesTest, CoincidencesTakeTheirSpecialFormsOnConesToriAndMovedSpheres) {
  const double rim = std::tan(KELPi / 6.0);  // the cone's circle at z = 1
  // Cells receives the manager as well as the fixture because the sphere rows must set the user's
  // move on the very manager that is then asked for the coincidence. ValueMove says whether the
  // second cell is expected to receive a new size.
  struct Row {
    const char* Name;
    std::function<std::pair<KELZEBGeometry*, KELZEBGeometry*>(PropagationRulesTest&, Manager&)> Cells;
    int Kind;  // of the one constraint posed
    int Orientation;
    bool ValueMove;
  };
  // These helpers and rim are captured by reference in the rows, so they have to outlive the loop
  // that calls them.
  auto cone = [](PropagationRulesTest& t) {
    return Only(t.Add([](KELGeoFactory* f) { return KELFixtures::MakeConeFace(f); }), 2);
  };
  auto torus = [](PropagationRulesTest& t) {
    return Only(t.Add([](KELGeoFactory* f) { return KELFixtures::MakeTorusBand(f); }), 2);
  };
  auto circle = [](PropagationRulesTest& t, const KELMathAxis& iFrame, double iRadius) {
    return Only(t.Add([&](KELGeoFactory* f) { return KELFixtures::MakeClosedCircle(f, iFrame, iRadius); }), 1);
  };
  // The cap of radius 3 user-moved with a delta of 1.
  auto movedSphere = [](PropagationRulesTest& t, Manager& m, bool iDelta) {
    KELZEBBody* cap = t.Add([](KELGeoFactory* f) { return KELFixtures::MakeSphereCap(f); });
    KELZEBGeometry* face = Only(cap, 2);
    KELListPtrKELZEBGeometry cells = List({face});
    m.SetUserMovedCells(cells);
    KELMathTransformation move;
    KELRawColldouble deltas;
    // With the flag off the list stays empty: the sphere is a moved cell but has no change of size
    // to hand on.
    if (iDelta) deltas.Append(1.0);
    m.SetUserTransfo(move, deltas);
    return face;
  };
  const std::vector<Row> rows = {
      {"apex vertex, cone",
       [&](PropagationRulesTest& t, Manager&) { return std::make_pair(t.Point(0, 0, 0), cone(t)); },
       KELVORConcentricityType, 0, false},
      {"rim vertex, cone",
       [&](PropagationRulesTest& t, Manager&) { return std::make_pair(t.Point(rim, 0, 1), cone(t)); },
       KELVORCoincidenceType, 0, false},
      {"circle across the torus axis, torus",
       [&](PropagationRulesTest& t, Manager&) {
         // The circle of radius 5 at height 1 runs along the top of the torus around its axis,
         // whose large radius is 5 and small radius 1.
         return std::make_pair(circle(t, Frame({0, 0, 1}), 5.0), torus(t));
       },
       KELVORCoincidenceType, KELVORTorusOrientationParallel, false},
      {"tube circle, torus",
       [&](PropagationRulesTest& t, Manager&) {
         // Centred on the torus's middle circle and lying in a plane through its axis, this circle
         // of radius 1 is a cross-section of the tube, so the orientation expected is the other
         // one.
         return std::make_pair(circle(t, Frame({5, 0, 0}, {1, 0, 0}, {0, 0, 1}), 1.0), torus(t));
       },
       KELVORCoincidenceType, KELVORTorusOrientationTube, false},
      {"moved sphere, its equator",
       [&](PropagationRulesTest& t, Manager& m) {
         KELZEBGeometry* face = movedSphere(t, m, true);
         return std::make_pair(face, circle(t, Frame({0, 0, 0}), 3.0));
       },
       KELVORCoincidenceType, 0, true},
      {"moved sphere, its small circle",
       [&](PropagationRulesTest& t, Manager& m) {
         KELZEBGeometry* face = movedSphere(t, m, true);
         // At height 2 a sphere of radius 3 is cut in a circle of radius sqrt(9 - 4) = sqrt(5). It
         // does not have the sphere's own radius and centre, so it gets no size from the sphere's
         // delta.
         return std::make_pair(face, circle(t, Frame({0, 0, 2}), std::sqrt(5.0)));
       },
       KELVORCoincidenceType, 0, false},
      {"sphere moved without delta, its equator",
       [&](PropagationRulesTest& t, Manager& m) {
         KELZEBGeometry* face = movedSphere(t, m, false);
         return std::make_pair(face, circle(t, Frame({0, 0, 0}), 3.0));
       },
       KELVORCoincidenceType, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ManagerPtr manager = MakeWithSolver();
    auto [a, b] = row.Cells(*this, *manager);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The first cell is put into the problem beforehand, as it would be when propagation reaches
    // it; the coincidence then brings in the second one, which is counted below.
    Peer::JoinProblem(*manager, a);
    Peer::AddCoincidence(*manager, a, b);
    const KELVORProbe::Listing listing = Listing(*manager);
    ASSERT_EQ(listing.constraints.size(), 1u);
    EXPECT_EQ(Peer::NbVORConstraints(*manager), 1);
    const KELVORProbe::Constraint& posed = listing.constraints[0];
    EXPECT_EQ(posed.kind, row.Kind);
    EXPECT_EQ(posed.orientation, row.Orientation);
    EXPECT_EQ(InProblem(*manager, b), 1);
    EXPECT_EQ(TimesPosed(listing, Leaf(*manager, b)), 1);
    // The one kind for which the order of the leaves is turned round. For a concentricity a
    // maintainer cannot read the slots as first and second cell of the call.
    if (row.Kind == KELVORConcentricityType) {
      // The cone's leaf first, then the vertex's.
      EXPECT_EQ(posed.geometries[0], Leaf(*manager, b));
      EXPECT_EQ(posed.geometries[1], Leaf(*manager, a));
    } else {
      EXPECT_EQ(posed.geometries[0], Leaf(*manager, a));
      EXPECT_EQ(posed.geometries[1], Leaf(*manager, b));
    }
    // Despite its name this is the leaf of whatever the second cell is: a cone or a torus in the
    // first four rows and a circle in the sphere rows.
    const KELVORProbe::Geometry* circleLeaf = Posed(listing, Leaf(*manager, b));
    ASSERT_NE(circleLeaf, nullptr);
    EXPECT_EQ(circleLeaf->move.size, row.ValueMove);
    if (row.ValueMove) {
      // The sphere's radius 3 and the delta 1 make 4, the size its equator has to take to stay on
      // the sphere. The second value is not used for a circle and stays 0.
      EXPECT_EQ(circleLeaf->move.value1, 4.0);
      EXPECT_EQ(circleLeaf->move.value2, 0.0);
    }
  }
}

// The parameter expected is the low limit of the curve, where the vertex sits on the spline edge.
// It must land in the slot of the edge whichever cell is given first, and a straight edge must get
// none.
TEST_F(PropagationRulesTest, AVertexOnASplineEdgeGivesItsParameterAsHelp) {
  KELZEBBody* body = Add([](KELGeoFactory* f) { return KELFixtures::MakeSplineBoundedCylinder(f); });
  // The spline edge and its vertex have the same centre, (1, 0, 1); only the dimension passed to
  // Cell tells them apart.
  KELZEBGeometry* spline = Cell(body, 1, {1, 0, 1});
  KELZEBGeometry* vertex = Cell(body, 0, {1, 0, 1});
  ASSERT_NE(spline, nullptr);
  ASSERT_NE(vertex, nullptr);
  auto* curve = dynamic_cast<KELCurve*>(spline->GetPYLEdge()->GetCurve());
  ASSERT_NE(curve, nullptr);
  const double low = curve->GetLimits().GetLow().GetParam();
  KELZEBBody* segment = Add([](KELGeoFactory* f) {
    return KELFixtures::MakeSegment(f, KELMathPoint(0, 0, 5), KELMathPoint(2, 0, 5));
  });
  KELZEBGeometry* line = Only(segment, 1);
  KELZEBGeometry* lineEnd = Cell(segment, 0, {2, 0, 5});
  for (const bool vertexFirst : {true, false}) {
    SCOPED_TRACE(vertexFirst ? "vertex first" : "edge first");
    ManagerPtr manager = MakeWithSolver();
    KELZEBGeometry* a = vertexFirst ? vertex : spline;
    KELZEBGeometry* b = vertexFirst ? spline : vertex;
    Peer::JoinProblem(*manager, a);
    Peer::AddCoincidence(*manager, a, b);
    Peer::JoinProblem(*manager, lineEnd);
    Peer::AddCoincidence(*manager, lineEnd, line);
    const KELVORProbe::Listing listing = Listing(*manager);
    ASSERT_EQ(listing.constraints.size(), 2u);
    // The leaves are in the order of the call, so the edge is in slot 1 when the vertex comes
    // first and in slot 0 otherwise; 1 - edgeSlot is the vertex's slot.
    const int edgeSlot = vertexFirst ? 1 : 0;
    const KELVORProbe::Constraint& onSpline = listing.constraints[0];
    EXPECT_EQ(onSpline.kind, KELVORCoincidenceType);
    EXPECT_TRUE(onSpline.hasHelpParameter[edgeSlot]);
    EXPECT_FALSE(onSpline.hasHelpParameter[1 - edgeSlot]);
    EXPECT_NEAR(onSpline.helpParameter[edgeSlot], low, 1e-12);
    const KELVORProbe::Constraint& onLine = listing.constraints[1];
    EXPECT_FALSE(onLine.hasHelpParameter[0] || onLine.hasHelpParameter[1]);
  }
}

// One vertex meets a patch face in three situations: not yet replaced, already replaced, and given
// as the first cell. None may pose a constraint, but only the first replaces the patch and only
// the last raises a soft report.
TEST_F(PropagationRulesTest, FacesTheSolverCannotHoldPoseNoCoincidence) {
  KELZEBBody* strip = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormStrip(f); });
  KELZEBGeometry* square = Cell(strip, 2, {1.5, 0.5, 0});
  KELZEBGeometry* vertex = Cell(strip, 0, {1, 0, 0});
  ManagerPtr manager = MakeWithSolver();
  Peer::JoinProblem(*manager, vertex);
  // A patch face as second cell: the patch is replaced instead.
  Peer::AddCoincidence(*manager, vertex, square);
  EXPECT_EQ(Peer::NbVORConstraints(*manager), 0);
  EXPECT_EQ(Peer::ReplacedFaces(*manager).Size(), 3);
  // A face already left out: nothing at all, either way round.
  const size_t posed = Listing(*manager).geometries.size();
  Peer::AddCoincidence(*manager, square, vertex);
  Peer::AddTangency(*manager, vertex, square, nullptr);
  EXPECT_EQ(Peer::NbVORConstraints(*manager), 0);
  EXPECT_EQ(Listing(*manager).geometries.size(), posed);
  // A patch face as first cell is a broken expectation: no constraint.
  ManagerPtr other = MakeWithSolver();
  // Created only now, so it counts the report of the one call that follows and none from the calls
  // above.
  KELPYLnullCounter soft;
  Peer::AddCoincidence(*other, square, vertex);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(Peer::NbVORConstraints(*other), 0);
}

TEST_F(PropagationRulesTest, ATangencyCarriesItsHelpPointOnBothLeaves) {
  KELZEBBody* box = Add([](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.25); });
  // The fillet of radius 0.25 runs from (0.75, 1) to (1, 0.75) in x and z, so its vertices average
  // to 0.875 in both. The top is shortened to x from 0 to 0.75, which puts its centre at 0.375.
  KELZEBGeometry* fillet = Cell(box, 2, {0.875, 0.5, 0.875});
  KELZEBGeometry* top = Cell(box, 2, {0.375, 0.5, 1});
  ASSERT_NE(fillet, nullptr);
  ASSERT_NE(top, nullptr);
  ManagerPtr manager = MakeWithSolver();
  Peer::JoinProblem(*manager, fillet);
  // The middle of the edge where top and fillet touch. The same three numbers must reach both
  // leaves unaltered, hence the exact comparison.
  double help[3] = {0.75, 0.5, 1.0};
  Peer::AddTangency(*manager, fillet, top, help);
  const KELVORProbe::Listing listing = Listing(*manager);
  ASSERT_EQ(listing.constraints.size(), 1u);
  const KELVORProbe::Constraint& tangency = listing.constraints[0];
  EXPECT_EQ(tangency.kind, KELVORTangencyType);
  EXPECT_EQ(tangency.geometries[0], Leaf(*manager, fillet));
  EXPECT_EQ(tangency.geometries[1], Leaf(*manager, top));
  for (int slot = 0; slot < 2; ++slot) {
    ASSERT_TRUE(tangency.hasHelpPoint[slot]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tangency.helpPoint[slot][k], help[k]);
  }
  EXPECT_EQ(InProblem(*manager, top), 1);
}

TEST_F(PropagationRulesTest, ACellTheSolverCannotHoldMakesNoConstraint) {
  KELZEBBody* face = Add([](KELGeoFactory* f) { return KELFixtures::MakeFreeFormFace(f); });
  KELZEBGeometry* vertex = Cell(face, 0, {0, 0, 0});
  ManagerPtr manager = MakeWithSolver();
  // A vertex on a model geometry without modeller cell: no leaf.
  KELZEBGeometry* empty = KELZEBGeometry::Create(_Geo);
  KELPYLnullCounter soft;
  Peer::AddCoincidence(*manager, vertex, empty);
  Peer::AddTangency(*manager, vertex, empty, nullptr);
  // Only the presence of a report is required, not how many each call raises, so the internal
  // checks may be rearranged without touching this test.
  EXPECT_GT(soft.Count(), 0);
  EXPECT_EQ(Peer::NbVORConstraints(*manager), 0);
  EXPECT_EQ(Listing(*manager).constraints.size(), 0u);
  empty->Release();
}

// ---- widening ----

class WideningTest : public PropagationRulesTest {
 protected:
  void SetUp() override {
    // The base SetUp has to come first, since the box is added to the model it prepares. A failed
    // assertion at the end keeps the test bodies from running with null cells.
    PropagationRulesTest::SetUp();
    _Box = Add([](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.25); });
    _Top = Cell(_Box, 2, {0.375, 0.5, 1});
    _Fillet = Cell(_Box, 2, {0.875, 0.5, 0.875});
    // The edge between the top and the fillet, where the surface goes on smoothly; the next one,
    // at x = 0, is the opposite edge of the same top and meets the side face at a right angle. The
    // tests below tell smooth from sharp by this pair.
    _Tangent = Cell(_Box, 1, {0.75, 0.5, 1});
    _Plain = Cell(_Box, 1, {0, 0.5, 1});
    ASSERT_TRUE(_Top && _Fillet && _Tangent && _Plain);
  }
  // The manager after the widening steps of the propagation for the move of the cells.
  ManagerPtr Widen(const std::vector<KELZEBGeometry*>& iCells, const KELMathTransformation& iMove) {
    // The steps are called singly and there is no solve, so what the tests read back is what was
    // posed. The user's move comes before the propagation because it creates the moved set that
    // the widening then adds to.
    ManagerPtr manager = MakeWithSolver();
    KELListPtrKELZEBGeometry cells;
    for (KELZEBGeometry* g : iCells) cells.Append(g);
    manager->SetUserMovedCells(cells);
    KELMathTransformation move = iMove;
    manager->SetUserTransfo(move, 0.0);
    manager->SetVORMode(Manager::KELVORUserMove);
    Peer::AddUserMove(*manager);
    Peer::Propagate(*manager);
    return manager;
  }
  KELZEBBody* _Box = nullptr;
  KELZEBGeometry* _Top = nullptr;
  KELZEBGeometry* _Fillet = nullptr;
  KELZEBGeometry* _Tangent = nullptr;
  KELZEBGeometry* _Plain = nullptr;
};

// The modeller's answer the widening relies on: the fillet's tangent edge is smooth
// within half a degree, a box edge is sharp.
TEST_F(WideningTest, TheModellerFindsTheFilletEdgeSmoothAndTheBoxEdgeSharp) {
  KELZEBGeometry* left = Cell(_Box, 2, {0, 0.5, 0.5});
  ASSERT_NE(left, nullptr);
  struct Row {
    const char* Name;
    KELZEBGeometry* Edge;
    KELZEBGeometry* Other;
    short Sharpness;
  };
  const Row rows[] = {{"fillet tangent edge", _Tangent, _Fillet, KELSharpnessSmooth},
                      {"box edge", _Plain, left, KELSharpnessSharp}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELTopSharpness record;
    short code = 0;
    // The tolerance is the constant of the utilities and not a number written here, so a change to
    // that constant is checked against this fillet too.
    KELSharpness::EvalEdge(&_TopData, row.Edge->GetPYLEdge(), _Top->GetPYLFace(), row.Other->GetPYLFace(), record,
                           &code, KELZEBGeoIntUtilities::SharpnessTolerance);
    EXPECT_EQ(code, row.Sharpness);
    // A nonzero side on both faces confirms that the edge really bounds them; a code obtained for
    // an unrelated face would say nothing about the widening.
    EXPECT_NE(_Top->GetPYLFace()->GetEdgeSide(row.Edge->GetPYLEdge()), 0);
    EXPECT_NE(row.Other->GetPYLFace()->GetEdgeSide(row.Edge->GetPYLEdge()), 0);
  }
}

TEST_F(WideningTest, AFacePulledAlongItsNormalTakesItsSmoothBoundaryAlong) {
  ManagerPtr manager = Widen({_Top}, Shift(0, 0, 0.3));
  const KELListPtrKELZEBGeometry& smooth = Peer::SmoothBoundaries(*manager);
  ASSERT_EQ(smooth.Size(), 1);
  EXPECT_EQ(smooth[1], _Tangent);
  KELListPtrKELZEBGeometry read;
  // The list starts with one entry, so the size of 2 below tells appending from overwriting.
  read.Append(_Top);
  manager->GetSmoothBoundaries(read);
  ASSERT_EQ(read.Size(), 2) << "appended to what the caller holds";
  EXPECT_EQ(read[2], _Tangent);
  const KELVORProbe::Listing listing = Listing(*manager);
  const KELVORProbe::Geometry* posed = Posed(listing, Leaf(*manager, _Tangent));
  ASSERT_NE(posed, nullptr);
  EXPECT_EQ(posed->set, Peer::MovedRigidSet(*manager));
  EXPECT_TRUE(posed->move.rigid);
  EXPECT_EQ(posed->move.vector[2], 0.3);
  // The sharp edge at x = 0 is not merely kept out of the moved set; it does not enter the problem
  // at all.
  EXPECT_EQ(InProblem(*manager, _Plain), 0);
  // Taken back out: no set, still in the problem.
  Peer::RemoveSmoothBoundaries(*manager);
  EXPECT_EQ(Peer::SmoothBoundaries(*manager).Size(), 0);
  KELListPtrKELZEBGeometry none;
  manager->GetSmoothBoundaries(none);
  EXPECT_EQ(none.Size(), 0);
  // A new listing is read because the earlier one describes the solver before the removal. Only
  // the membership in the set is undone; the edge itself stays posed.
  const KELVORProbe::Listing afterListing = Listing(*manager);
  const KELVORProbe::Geometry* after = Posed(afterListing, Leaf(*manager, _Tangent));
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->set, nullptr);
  EXPECT_EQ(InProblem(*manager, _Tangent), 1);
}

// Each row breaks one condition of the widening: the move is not along the face's normal, it is a
// rotation, the face on the other side of the edge moves as well, or the shift of 1e-6 is too
// short to count.
TEST_F(WideningTest, OtherMovesAndOtherEdgesAddNothing) {
  struct Row {
    const char* Name;
    std::vector<KELZEBGeometry*> Cells;
    KELMathTransformation Move;
  };
  const std::vector<Row> rows = {
      {"sideways", {_Top}, Shift(0.3, 0, 0)},
      {"rotation about z", {_Top}, TurnZ(10, KELMathPoint(0, 0, 0))},
      {"fillet moved too", {_Top, _Fillet}, Shift(0, 0, 0.3)},
      {"below the length epsilon", {_Top}, Shift(0, 0, 1e-6)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    ManagerPtr manager = Widen(row.Cells, row.Move);
    EXPECT_EQ(Peer::SmoothBoundaries(*manager).Size(), 0);
    // The walk may bring the edge in, never into the moved set.
    const KELVORProbe::Listing listing = Listing(*manager);
    const KELVORProbe::Geometry* posed = Posed(listing, Leaf(*manager, _Tangent));
    // Being posed is allowed, and so is being absent; the one thing excluded is membership in the
    // moved set, which would make the edge follow a move it should not.
    EXPECT_TRUE(!posed || posed->set != Peer::MovedRigidSet(*manager));
  }
}

// Every edge of a lone square has a face on one side only, so there is no second face to be smooth
// with and nothing to widen, even though the pull is along the normal.
TEST_F(WideningTest, AFaceWhoseEdgesBoundOneFaceOnlyAddsNothing) {
  KELZEBBody* square = Add([](KELGeoFactory* f) { return KELFixtures::MakeSquare(f, 1.0); });
  ManagerPtr manager = Widen({Only(square, 2)}, Shift(0, 0, 0.3));
  EXPECT_EQ(Peer::SmoothBoundaries(*manager).Size(), 0);
}

// Two edges of the box top meet at (6, 0, 1) at a right angle. The shared corner joins the moved
// set; the two outer ends, each touched by a single moved edge, do not, hence the size of 1.
TEST_F(WideningTest, MovedEdgesMeetingSharplyTakeTheirVertexAlong) {
  KELZEBBody* box = Add(Moved(Box(), Shift(5, 0, 0)));
  KELZEBGeometry* e1 = Cell(box, 1, {5.5, 0, 1});
  KELZEBGeometry* e2 = Cell(box, 1, {6, 0.5, 1});
  KELZEBGeometry* corner = Cell(box, 0, {6, 0, 1});
  ManagerPtr manager = Widen({e1, e2}, Shift(0, 0, 0.3));
  const KELListPtrKELZEBGeometry& smooth = Peer::SmoothBoundaries(*manager);
  ASSERT_EQ(smooth.Size(), 1);
  EXPECT_EQ(smooth[1], corner);
  const KELVORProbe::Listing posedListing = Listing(*manager);
  const KELVORProbe::Geometry* posed = Posed(posedListing, Leaf(*manager, corner));
  ASSERT_NE(posed, nullptr);
  EXPECT_EQ(posed->set, Peer::MovedRigidSet(*manager));
  EXPECT_TRUE(posed->move.rigid);
}

// The counterpart to the corner: these edges lie on one line and share (1, 0, 0), but with no
// angle between them the vertex is left alone.
TEST_F(WideningTest, MovedEdgesContinuingStraightLeaveTheirVertex) {
  KELZEBBody* strip = Add([](KELGeoFactory* f) { return KELFixtures::MakeStripOfSquares(f, 2); });
  KELZEBGeometry* e1 = Cell(strip, 1, {0.5, 0, 0});
  KELZEBGeometry* e2 = Cell(strip, 1, {1.5, 0, 0});
  ASSERT_TRUE(e1 && e2);
  ManagerPtr manager = Widen({e1, e2}, Shift(0, 0, 0.3));
  EXPECT_EQ(Peer::SmoothBoundaries(*manager).Size(), 0);
}

// The closed spline edge and the straight seam meet at (1, 0, 1), and that vertex is taken along.
// The seam's lower end touches no other moved edge and stays out, so one entry is expected.
TEST_F(WideningTest, AMovedSplineEdgeTakesTheVertexItSharesWithAnotherMovedEdge) {
  KELZEBBody* body = Add([](KELGeoFactory* f) { return KELFixtures::MakeSplineBoundedCylinder(f); });
  KELZEBGeometry* spline = Cell(body, 1, {1, 0, 1});
  KELZEBGeometry* seam = Cell(body, 1, {1, 0, 0.5});
  KELZEBGeometry* vertex = Cell(body, 0, {1, 0, 1});
  ASSERT_TRUE(spline && seam && vertex);
  ManagerPtr manager = Widen({spline, seam}, Shift(0, 0, 0.3));
  const KELListPtrKELZEBGeometry& smooth = Peer::SmoothBoundaries(*manager);
  ASSERT_EQ(smooth.Size(), 1);
  EXPECT_EQ(smooth[1], vertex);
}

// Uses a full run rather than the single steps, so the widening is checked through to the solved
// positions before the degrees of freedom are computed.
TEST_F(WideningTest, ComputeDoFTakesTheSmoothBoundariesBackOut) {
  ManagerPtr manager = Make();
  KELListPtrKELZEBGeometry cells = List({_Top});
  manager->SetUserMovedCells(cells);
  KELMathTransformation move = Shift(0, 0, 0.3);
  manager->SetUserTransfo(move, 0.0);
  manager->SetVORMode(Manager::KELVORUserMove);
  manager->Run();
  ASSERT_EQ(Peer::SmoothBoundaries(*manager).Size(), 1);
  // The solve carried the boundary with the face.
  KELListPtrKELZEBGeometry moved;
  manager->GetCellsToMove(moved);
  EXPECT_NE(moved.Locate(_Top, 1), 0);
  EXPECT_NE(moved.Locate(_Tangent, 1), 0);
  const KELMathTransformation carried = manager->GetTransfoLists(_Tangent);
  // The middle of the tangent edge must end at z = 1 + 0.3 = 1.3 with x unchanged. This is read
  // before ComputeDoF, which changes the set the edge belongs to.
  const KELMathPoint image = carried * KELMathPoint(0.75, 0.5, 1);
  EXPECT_NEAR(image.GetZ(), 1.3, 1e-6);
  EXPECT_NEAR(image.GetX(), 0.75, 1e-6);
  manager->ComputeDoF();
  // The result is owned by the caller, and the smart pointer deletes it when the test ends.
  std::unique_ptr<KELZEBDoFImp> dof(manager->GetDoF());
  EXPECT_EQ(Peer::SmoothBoundaries(*manager).Size(), 0);
  const KELVORProbe::Listing posedListing = Listing(*manager);
  const KELVORProbe::Geometry* posed = Posed(posedListing, Leaf(*manager, _Tangent));
  ASSERT_NE(posed, nullptr);
  // The edge is still posed but belongs to no rigid set, so the degrees of freedom are not counted
  // with the boundary tied to the moved face.
  EXPECT_EQ(posed->set, nullptr);
}

}  // namespace
