// The walk reads each cell's neighbourhood off the cell's links once per walk. What it
// poses must be what the plain navigator, asked at every step, makes it pose: the same
// geometries in the same order, the same fixes, constraints, help values and moves.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathTransformation.h"
#include "KELModellerFixtures.h"
#include "KELPropagationFixtures.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVORProbe.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoConstraint.h"
#include "KELZEBGeoConstraintManager.h"
#include "KELZEBGeoConstraintManagerPeer.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

using Peer = KELZEBGeoConstraintManagerPeer;
using Manager = KELZEBGeoConstraintManager;

namespace {

using Builder = std::function<KELBody*(KELGeoFactory*)>;

// A posed problem with its solver pointers replaced by positions, so that two managers'
// problems compare.
struct Posed {
  // Both managers work on the same container, so these pointers compare directly. They are vectors
  // and not sets because the order of the entries is part of what must match.
  std::vector<KELZEBGeometry*> inProblem, fixed;
  // Each entry is one solver object written out as text. Numbers go through std::to_string, which
  // keeps six decimals, so differences smaller than that do not show.
  std::vector<std::string> geometries, constraints;
};

// Holds one container per test. The cached and the plain pose run over that same container, each
// with its own manager, so the cache flag is the only setting that differs between them.
class WalkCacheTest : public ::testing::Test {
 public:
  void SetUp() override {
    _Geo = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Geo, nullptr);
    _Factory = _Geo->GetGeoFactory()->GetImplicitFactory();
    _Configuration = new KELSoftwareConfiguration();
    // Filled before any test body runs, because Pose hands the address of this member to every
    // manager it makes.
    _TopData = KELTopData(_Configuration, nullptr);
  }
  void TearDown() override {
    _Configuration->Release();
    _Geo->Release();
  }

  KELZEBBody* Add(const Builder& iBuilder) {
    return KELZEBGeoUtilities::CreateZEBBody(_Geo, iBuilder(_Factory), nullptr, nullptr, nullptr);
  }
  // Lists the body's cells by rising dimension, vertices, then edges, then faces. Cells for which
  // the body finds no geometry are left out, so callers never get a null entry.
  static std::vector<KELZEBGeometry*> Cells(KELZEBBody* iBody) {
    std::vector<KELZEBGeometry*> out;
    for (int d = 0; d <= 2; ++d) {
      std::vector<KELCell*> cells;
      iBody->GetPYLBody()->GetAllCells(d, cells);
      for (KELCell* cell : cells)
        if (KELZEBGeometry* g = iBody->FindGeometry(cell)) out.push_back(g);
    }
    return out;
  }
  void Distance(KELZEBGeometry* iA, KELZEBGeometry* iB) {
    // The component is made on the first call and shared by later ones, so tests without distances
    // leave the container without it.
    if (!_Component) {
      _Component = KELZEBComponent::Create(_Geo);
      _Geo->AddSystem(_Component, 0);
      // Gives up the creation reference. The pointer is still used below and by later calls, so it
      // relies on the container keeping the system.
      _Component->Release();
    }
    KELZEBDouble* value = KELZEBDouble::Create(_Geo);
    // In the row test the x faces lie at 0, 1, 2, 3, 4 and 5, so a value of 1 between neighbours
    // already holds before the move.
    value->SetValue(1.0);
    _Component->AddAtomW(value, nullptr);
    value->Release();
    KELZEBDistance* distance = KELZEBDistance::Create(_Geo);
    distance->AddHandle(iA, 0);
    distance->AddHandle(iB, 0);
    distance->AddHandle(value, 1);
    _Geo->AddRelation(distance);
    distance->Release();
  }

  // The problem posed for the cell's move, up to the end of the propagation.
  Posed Pose(KELZEBGeometry* iCell, const KELMathTransformation& iMove, bool iCache, bool iExtrude) {
    // A new manager for each pose, so nothing gathered by one walk can reach the next.
    auto manager = std::make_unique<Manager>(_Geo, &_TopData);
    // Chosen before the constraints are parsed and the propagation runs, so the whole pose uses
    // one way of finding neighbours.
    Peer::SetWalkCache(*manager, iCache);
    Peer::MakeSolver(*manager);
    KELListPtrKELZEBGeometry cells;
    cells.Append(iCell);
    manager->SetUserMovedCells(cells);
    KELMathTransformation move = iMove;
    manager->SetUserTransfo(move, 0.0);
    manager->SetVORMode(Manager::KELVORUserMove);
    manager->SetExtrudeMode(iExtrude ? 1 : 0);
    KELListPtrKELZEBRelation relations;
    Peer::ParseConstraints(*manager, relations);
    // These lists count from 1, so the loop runs up to and including Size(). Relations that are
    // not geometric constraints are skipped by the cast.
    for (int i = 1; i <= relations.Size(); ++i)
      if (auto* constraint = dynamic_cast<KELZEBGeoConstraint*>(relations[i])) {
        // The constraint's geometries go in before the constraint that refers to them.
        Peer::AddGeometry(*manager, constraint);
        Peer::AddConstraint(*manager, constraint);
      }
    Peer::AddUserMove(*manager);
    // Runs last, once constraints and user move are in. No solve is asked for afterwards: the
    // posed problem is compared, not its solution.
    Peer::Propagate(*manager);

    Posed posed;
    // The lists are copied into the result, since the manager that hands them out is destroyed on
    // return.
    const KELListPtrKELZEBGeometry& problem = Peer::GeometriesInVOR(*manager);
    for (int i = 1; i <= problem.Size(); ++i) posed.inProblem.push_back(problem[i]);
    const KELListPtrKELZEBGeometry& fixed = Peer::FixedGeometries(*manager);
    for (int i = 1; i <= fixed.Size(); ++i) posed.fixed.push_back(fixed[i]);
    KELVORProbe::Listing listing;
    // Without a solver the listing stays empty, and then only the two pointer lists carry anything
    // to compare.
    if (KEL3DSkConstraintSolver* solver = Peer::Solver(*manager)) KELVORProbe::Problem(*solver, listing);
    // Each pose has its own solver objects at their own addresses. Their index in the listing
    // stands in for the address, so equal problems give equal text.
    std::map<const void*, int> at;
    for (size_t i = 0; i < listing.geometries.size(); ++i)
      at[static_cast<const void*>(listing.geometries[i].leaf)] = static_cast<int>(i);
    std::map<const void*, int> sets;
    for (size_t i = 0; i < listing.sets.size(); ++i) sets[listing.sets[i].set] = static_cast<int>(i);
    // Gives -1 for a key that is not listed, so a geometry without a listed set reads "set -1" and
    // still compares.
    auto position = [](const std::map<const void*, int>& iAt, const void* iKey) {
      auto it = iAt.find(iKey);
      return it == iAt.end() ? -1 : it->second;
    };
    auto moveText = [](const KELVORProbe::Move& iMove) {
      std::string text = std::to_string(iMove.rigid) + std::to_string(iMove.size) + " " +
                         std::to_string(iMove.value1) + " " + std::to_string(iMove.value2);
      // Appended piece by piece: " " + a temporary trips g++ 12's false
      // overlapping-copy warning in Release builds.
      for (const auto& row : iMove.matrix)
        for (double v : row) (text += ' ') += std::to_string(v);
      for (double v : iMove.vector) (text += ' ') += std::to_string(v);
      return text;
    };
    for (const KELVORProbe::Geometry& g : listing.geometries)
      posed.geometries.push_back(std::to_string(g.kind) + " set " + std::to_string(position(sets, g.set)) +
                                 " fixed " + std::to_string(g.fixed) + " move " + moveText(g.move));
    // Sets follow the geometries in the same vector, so one comparison covers both, including how
    // many there are.
    for (const KELVORProbe::Set& s : listing.sets)
      posed.geometries.push_back("set fixed " + std::to_string(s.fixed) + " move " + moveText(s.move));
    for (const KELVORProbe::Constraint& c : listing.constraints) {
      std::string text = std::to_string(c.kind) + " orientation " + std::to_string(c.orientation);
      // All three slots are written even when unused. A constraint between geometries 2 and 5 with
      // a parameter of 0.5 on the first reads "| 2 t 0.500000 | 5 | -1".
      for (int k = 0; k < 3; ++k) {
        text += " | " + std::to_string(position(at, static_cast<const void*>(c.geometries[k])));
        // Written only when flagged, so a help value present in one pose and absent in the other
        // shows as a difference.
        if (c.hasHelpParameter[k]) text += " t " + std::to_string(c.helpParameter[k]);
        if (c.hasHelpPoint[k])
          for (double v : c.helpPoint[k]) text += " p " + std::to_string(v);
      }
      posed.constraints.push_back(text);
    }
    return posed;
  }

  // Every cell of the body moved in turn, rigidly and in extrude mode: both ways pose alike.
  void ExpectAlike(KELZEBBody* iBody, const KELMathTransformation& iMove) {
    for (KELZEBGeometry* cell : Cells(iBody))
      for (bool extrude : {false, true}) {
        // A failed comparison prints mostly pointers and long text, so the trace tells which kind
        // of cell and which mode it came from.
        SCOPED_TRACE(::testing::Message() << "cell of dimension " << cell->GetPYLCell()->GetDimension()
                                          << (extrude ? ", extrude" : ""));
        const Posed cached = Pose(cell, iMove, true, extrude);
        const Posed plain = Pose(cell, iMove, false, extrude);
        EXPECT_EQ(cached.inProblem, plain.inProblem);
        EXPECT_EQ(cached.fixed, plain.fixed);
        EXPECT_EQ(cached.geometries, plain.geometries);
        EXPECT_EQ(cached.constraints, plain.constraints);
      }
  }

  // Owned by the fixture and released in TearDown, as is the configuration. The factory is
  // borrowed from the container and not released.
  KELZEBGeoContainer* _Geo = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  // Null until the first Distance call. TearDown does not release it, as Distance has already
  // dropped its reference.
  KELZEBComponent* _Component = nullptr;
};

// The navigator's run from one cell and the read-off of its links agree on every cell of
// bodies with holes, lying vertices, seams, degenerate edges and free edges, in every
// dimension asked.
TEST_F(WalkCacheTest, TheLinksGiveWhatANavigatorRunGives) {
  const Builder builders[] = {
      [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakeOpenBox(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakeBoxWithIsolatedVertex(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakeConeOfRadius3(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakePinchedPlate(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakeTwoBoxesSharingAFace(f); },
      [](KELGeoFactory* f) { return KELFixtures::MakeTwoEdgeWire(f); },
  };
  int asked = 0;
  for (const Builder& build : builders) {
    KELZEBBody* body = Add(build);
    for (KELZEBGeometry* cell : Cells(body))
      for (int d = -1; d <= 2; ++d) {
        KELListPtrKELZEBGeometry run, links;
        KELZEBGeoIntUtilities::GetNeighbours(cell, d, run, false, false, 1);
        KELZEBGeoCellNavigator::GetAdjacent(cell, d, links);
        // Must stop the test on a mismatch, because the next loop indexes both lists up to
        // run.Size(). That loop also checks the order.
        ASSERT_EQ(links.Size(), run.Size()) << "dimension " << d;
        for (int i = 1; i <= run.Size(); ++i) EXPECT_EQ(links[i], run[i]);
        asked += run.Size() > 0;
      }
  }
  // Two empty lists agree trivially, so this demands that more than a hundred queries really found
  // neighbours.
  EXPECT_GT(asked, 100);
  KELListPtrKELZEBGeometry none;
  // A null cell must leave the list empty.
  KELZEBGeoCellNavigator::GetAdjacent(nullptr, -1, none);
  EXPECT_EQ(none.Size(), 0);
}

TEST_F(WalkCacheTest, EveryFixtureIsPosedAsWithThePlainNavigator) {
  struct Row {
    const char* Name;
    Builder Build;
  };
  const Row rows[] = {
      {"unit box", [](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }},
      {"open box", [](KELGeoFactory* f) { return KELFixtures::MakeOpenBox(f); }},
      {"fillet box", [](KELGeoFactory* f) { return KELFixtures::MakeFilletBox(f, 0.25); }},
      {"solid cylinder", [](KELGeoFactory* f) { return KELFixtures::MakeSolidCylinder(f); }},
      {"square pyramid", KELFixtures::MakeSquarePyramid},
      {"split base pyramid", KELFixtures::MakeSplitBasePyramid},
      {"quadrilateral fan", KELFixtures::MakeQuadFan},
      {"box with a split side", KELFixtures::MakeBoxWithSplitSide},
      {"plate with a hole", [](KELGeoFactory* f) { return KELFixtures::MakePlateWithHole(f); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    KELZEBBody* body = Add(row.Build);
    // Three unequal, nonzero components, so mixing up two axes would change the text.
    ExpectAlike(body, KELMathTransformation(KELMathVector(0.1, 0.2, 0.3)));
  }
}

// With model distances every face is walked, none fixed: the walk reaches the whole row.
TEST_F(WalkCacheTest, ARowOfBoxesHeldByDistancesIsPosedAsWithThePlainNavigator) {
  // Built here and not through Add, because xFace needs the underlying body to look up its cells.
  KELBody* row = _Factory->CreateBody(1, "Unknown");
  for (int i = 0; i < 3; ++i) KELFixtures::AddBox(row, 2.0 * i, 0.0, 0.0, 1.0);
  row->Completed(true, "", 0);
  KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Geo, row, nullptr, nullptr, nullptr);
  // Finds the face through the point at mid-height and mid-depth of a box, at the given x.
  auto xFace = [&](double iX) {
    return body->FindGeometry(KELFixtures::CellAt(row, 2, {iX, 0.5, 0.5}));
  };
  for (int i = 0; i < 3; ++i) {
    Distance(xFace(2.0 * i), xFace(2.0 * i + 1.0));
    // Links each box to the next, giving the chain 0-1, 1-2, 2-3, 3-4, 4-5. The last box has no
    // successor, so a face at x = 6 is never asked for.
    if (i < 2) Distance(xFace(2.0 * i + 1.0), xFace(2.0 * i + 2.0));
  }
  const Posed cached = Pose(xFace(1.0), KELMathTransformation(KELMathVector(0.1, 0, 0)), true, false);
  const Posed plain = Pose(xFace(1.0), KELMathTransformation(KELMathVector(0.1, 0, 0)), false, false);
  // Each of the six x faces is in the problem, and what the walk brings in with them.
  EXPECT_GE(cached.inProblem.size(), 6u);
  EXPECT_EQ(cached.inProblem, plain.inProblem);
  EXPECT_EQ(cached.fixed, plain.fixed);
  EXPECT_EQ(cached.geometries, plain.geometries);
  EXPECT_EQ(cached.constraints, plain.constraints);
  // Repeats the check for every vertex, edge and face of the row, with the distances still in
  // place.
  ExpectAlike(body, KELMathTransformation(KELMathVector(0.1, 0, 0)));
}

}  // namespace
