/*
 * Checks the neighbourhood queries on model cells: adjacency, neighbours, boundaries, contact
 * cells, tangency, edge sharpness, foldability and faces that fill a hole. A test builds a
 * modeller body with a known shape, mirrors it into the container and names cells by dimension and
 * creation position, so the expected answer follows from the shape. Results are compared as
 * ordered lists where the order is part of the contract and as sets where it is not. Positions in
 * Model count from 0, while the lists the queries fill count from 1. The mirrored bodies belong to
 * the fixture's container and end with it.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <set>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELFace.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELTangencyFixtures.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

namespace {
typedef KELZEBGeoIntUtilities U;
typedef std::set<KELZEBGeometry*> GeoSet;

// A modeller body mirrored in the model, its cells by dimension in the
// order they entered the body.
struct Model {
  KELBody* PYL = nullptr;
  KELZEBBody* Body = nullptr;
  // Indexed by dimension 0 to 2: vertices, edges and faces. Volumes are not kept.
  std::vector<KELCell*> Cells[3];
  // The position is not checked; it must exist in the body the fixture built.
  KELZEBGeometry* Geo(int iDimension, int iPos) const { return Body->FindGeometry(Cells[iDimension][iPos]); }
  KELFace* Face(int iPos) const { return static_cast<KELFace*>(Cells[2][iPos]); }
  // The edge two faces share.
  KELZEBGeometry* Between(int iFace1, int iFace2) const {
    // The first edge that bounds both faces is returned, so the answer is unique only for faces
    // that share one edge. Faces without a common edge, such as the bottom and top of a box, give
    // null.
    for (KELCell* edge : Cells[1])
      if (Cells[2][iFace1]->IsBoundedBy(edge) && Cells[2][iFace2]->IsBoundedBy(edge)) return Body->FindGeometry(edge);
    return nullptr;
  }
};

// Order and repeats are lost here, so a test that cares about duplicates checks the list's size as
// well.
GeoSet SetOf(const KELListPtrKELZEBGeometry& iList) {
  GeoSet set;
  for (int i = 1; i <= iList.Size(); ++i) set.insert(iList[i]);
  return set;
}

// Order, repeats and null entries are kept, which lets a test put a null at a chosen place.
KELListPtrKELZEBGeometry ListOf(std::initializer_list<KELZEBGeometry*> iCells) {
  KELListPtrKELZEBGeometry list;
  for (KELZEBGeometry* cell : iCells) list.Append(cell);
  return list;
}

class NeighboursTest : public ::testing::Test {
 protected:
  void SetUp() override { _Container = KELZEBGeoContainer::CreateContainer(nullptr); }
  void TearDown() override { _Container->Release(); }

  Model Mirror(KELBody* iBody) {
    Model model;
    model.PYL = iBody;
    model.Body = KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
    for (int d = 0; d < 3; ++d) iBody->GetAllCells(d, model.Cells[d]);
    return model;
  }
  Model Box() { return Mirror(KELFixtures::MakeUnitBox(_Container->GetGeoFactory())); }

  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Container = nullptr;
  // Handed to the tangency queries, which take it as their first argument.
  KELTopData _TopData;
};

// Unit box faces in creation order: z low, z high, y low, y high, x low,
// x high.
constexpr int ZLow = 0, ZHigh = 1, YLow = 2;

TEST_F(NeighboursTest, AdjacencyOnTheBox) {
  Model box = Box();
  KELZEBGeometry* ownEdge = box.Between(ZLow, YLow);
  EXPECT_TRUE(U::AdjacentCells(box.Geo(2, ZLow), box.Geo(2, YLow)));
  EXPECT_FALSE(U::AdjacentCells(box.Geo(2, ZLow), box.Geo(2, ZHigh)));
  // A face and an edge on its boundary count as adjacent, whichever of the two is given first.
  EXPECT_TRUE(U::AdjacentCells(box.Geo(2, ZLow), ownEdge));
  EXPECT_TRUE(U::AdjacentCells(ownEdge, box.Geo(2, ZLow)));
  EXPECT_FALSE(U::AdjacentCells(nullptr, box.Geo(2, ZLow)));
  EXPECT_FALSE(U::AdjacentCells(box.Geo(2, ZLow), nullptr));
}

TEST_F(NeighboursTest, NeighboursOfASelectionComeBodyByBody) {
  Model first = Box(), second = Box();
  // The first body's faces stand on both sides of the second's, so a result in input order would
  // differ from one grouped by body.
  KELListPtrKELZEBGeometry mixed = ListOf({first.Geo(2, ZLow), second.Geo(2, ZLow), nullptr, first.Geo(2, ZHigh)});
  KELListPtrKELZEBGeometry firstOnly = ListOf({first.Geo(2, ZLow), first.Geo(2, ZHigh)});
  KELListPtrKELZEBGeometry result, a, b;
  // The second argument is the dimension wanted, here edges. The result should be the 8 edges
  // found for the first body, then the 4 of the second.
  U::GetNeighbours(mixed, 1, result, false, false, 1);
  U::GetNeighbours(firstOnly, 1, a, false, false, 1);
  U::GetNeighbours(second.Geo(2, ZLow), 1, b, false, false, 1);
  // The bottom and top faces share no edge, so the count is 4 + 4.
  ASSERT_EQ(a.Size(), 8) << "the edges of two opposite faces";
  ASSERT_EQ(b.Size(), 4);
  KELListPtrKELZEBGeometry expected(a);
  expected.Append(b);
  EXPECT_TRUE(result == expected);

  KELPYLnullCounter soft;
  // A null in the middle was skipped above, but a null in first place, like an empty list, is
  // refused: the result is emptied and a soft null counted, 2 in total.
  KELListPtrKELZEBGeometry empty, nullFirst = ListOf({nullptr, first.Geo(2, ZLow)});
  U::GetNeighbours(empty, -1, result, false, false, 1);
  EXPECT_EQ(result.Size(), 0);
  U::GetNeighbours(nullFirst, -1, result, false, false, 1);
  EXPECT_EQ(result.Size(), 0);
  EXPECT_EQ(soft.Count(), 2);
}

TEST_F(NeighboursTest, BoundaryEdgesAndVertices) {
  Model box = Mirror(KELFixtures::MakeBoxWithIsolatedVertex(_Container->GetGeoFactory()));
  std::vector<KELCell*> edges, vertices;
  box.Face(ZLow)->GetBoundaryCells(1, edges);
  box.Face(ZLow)->GetBoundaryCells(0, vertices);
  GeoSet faceEdges;
  for (KELCell* e : edges) faceEdges.insert(box.Body->FindGeometry(e));
  // The eight corners take positions 0 to 7, so the isolated vertex is the ninth, at position 8.
  KELZEBGeometry* isolated = box.Geo(0, 8);
  KELZEBGeometry* corner = box.Body->FindGeometry(vertices[0]);
  KELZEBGeometry* farVertex = box.Geo(0, 7);
  // The test relies on the last corner lying off the bottom face; this stops it if the fixture's
  // order changes.
  ASSERT_FALSE(box.Face(ZLow)->IsBoundedBy(box.Cells[0][7]));

  KELListPtrKELZEBGeometry out;
  U::GetBoundaryEdgesAndVertices(ListOf({box.Geo(2, ZLow)}), out);
  EXPECT_EQ(SetOf(out), faceEdges);
  EXPECT_EQ(out.Size(), 4);

  // The vertices are placed around the face on purpose: the result is its 4 edges and then the
  // isolated vertex, 5 in all, as the corner is already on the face's boundary.
  U::GetBoundaryEdgesAndVertices(ListOf({isolated, box.Geo(2, ZLow), corner}), out);
  ASSERT_EQ(out.Size(), 5) << "a corner of the face is not returned";
  EXPECT_EQ(out[5], isolated) << "edges first, then vertices";

  KELZEBGeometry* edge = box.Body->FindGeometry(edges[0]);
  // The selected edge is one of the face's own and must not appear twice: 4 edges and the far
  // vertex make 5. The leading null is skipped here.
  U::GetBoundaryEdgesAndVertices(ListOf({nullptr, corner, edge, farVertex, box.Geo(2, ZLow)}), out);
  EXPECT_EQ(out.Size(), 5);
  EXPECT_EQ(out[5], farVertex);
}

TEST_F(NeighboursTest, CellsNotOnTheBoundary) {
  Model box = Box();
  std::vector<KELCell*> boundary;
  // A dimension of -1 asks for boundary cells of every dimension: 4 edges and 4 vertices, which
  // with the face make the 9 checked below.
  box.Face(ZLow)->GetBoundaryCells(-1, boundary);
  KELListPtrKELZEBGeometry in = ListOf({box.Geo(2, ZLow)}), out;
  for (KELCell* cell : boundary) in.Append(box.Body->FindGeometry(cell));
  ASSERT_EQ(in.Size(), 9);
  // A copy of the input, to show that the result goes to the output and the selection is left
  // alone.
  KELListPtrKELZEBGeometry before(in);
  U::RemoveBoundaryCells(in, out);
  EXPECT_TRUE(out == ListOf({box.Geo(2, ZLow)}));
  EXPECT_TRUE(in == before);

  // A vertex with no selected cell around it bounds nothing in the selection, so it stays.
  U::RemoveBoundaryCells(ListOf({box.Geo(0, 0)}), out);
  EXPECT_TRUE(out == ListOf({box.Geo(0, 0)}));
  // An edge keeps only the vertices of the selection off its ends.
  U::RemoveBoundaryCells(ListOf({box.Geo(1, 0), box.Geo(0, 0), box.Geo(0, 7)}), out);
  EXPECT_TRUE(out == ListOf({box.Geo(1, 0), box.Geo(0, 7)}));
}

TEST_F(NeighboursTest, ContactCells) {
  Model box = Box();
  KELListPtrKELZEBGeometry touching, outside;
  KELRawCollint index;
  KELListPtrKELZEBGeometry face = ListOf({box.Geo(2, ZLow)});
  U::GetContactCells(face, touching, outside, index);
  EXPECT_TRUE(touching == face);
  EXPECT_EQ(outside.Size(), 8) << "its edges and vertices";
  ASSERT_EQ(index.Size(), outside.Size());
  // The index gives, for each outside cell, the 1-based place in touching of the cell it was
  // reached from; with one selected face that is 1.
  for (int i = 1; i <= index.Size(); ++i) EXPECT_EQ(index[i], 1);

  // Two faces: each outside cell points to the face it touches; the shared
  // edge is inside the selection only when selected.
  KELZEBGeometry* shared = box.Between(ZLow, YLow);
  KELListPtrKELZEBGeometry two = ListOf({box.Geo(2, ZLow), shared, box.Geo(2, YLow)});
  U::GetContactCells(two, touching, outside, index);
  ASSERT_EQ(touching.Size(), 3);
  // The last outside cell was reached from the second face, which stands third in the selection
  // after the shared edge.
  EXPECT_EQ(index[index.Size()], 3);
  // Locate gives 0 for a cell that is not in the list.
  EXPECT_EQ(outside.Locate(shared, 1), 0);

  KELListPtrKELZEBGeometry all;
  for (int d = 0; d < 3; ++d)
    for (size_t i = 0; i < box.Cells[d].size(); ++i) all.Append(box.Geo(d, static_cast<int>(i)));
  U::GetContactCells(all, touching, outside, index);
  // With the whole box selected nothing lies outside, so no cell counts as touching either. Sizes
  // cannot be negative, so a sum of 0 means three empty lists.
  EXPECT_EQ(touching.Size() + outside.Size() + index.Size(), 0);

  KELListPtrKELZEBGeometry empty;
  // The list is filled first, so that an output emptied by the call would show.
  touching = face;
  U::GetContactCells(empty, touching, outside, index);
  EXPECT_TRUE(touching == face) << "an empty selection leaves the outputs";
}

TEST_F(NeighboursTest, CommonPlanarFaces) {
  Model box = Box(), flank = Mirror(KELFixtures::MakeCylinderFlank(_Container->GetGeoFactory()));
  std::vector<KELCell*> edges;
  box.Face(ZLow)->GetBoundaryCells(1, edges);
  KELListPtrKELZEBGeometry out;
  // Two edges of the face meeting at a vertex.
  KELZEBGeometry* a = box.Body->FindGeometry(edges[0]);
  KELZEBGeometry* b = box.Body->FindGeometry(edges[1]);
  U::GetCommonPlaneFaces(a, b, out);
  EXPECT_NE(out.Locate(box.Geo(2, ZLow), 1), 0);
  KELListPtrKELZEBGeometry ofA, ofB;
  // The neighbour faces of both edges are gathered separately; a common face has to occur in the
  // two lists.
  U::GetNeighbours(a, 2, ofA, true, false, 1);
  U::GetNeighbours(b, 2, ofB, true, false, 1);
  for (int i = 1; i <= out.Size(); ++i) EXPECT_TRUE(ofA.Locate(out[i], 1) && ofB.Locate(out[i], 1));

  // Given the same edge twice, the common faces are simply the faces around it, in the same order
  // as its neighbours.
  U::GetCommonPlaneFaces(a, a, out);
  EXPECT_TRUE(out == ofA) << "every neighbour face of a box edge is planar";
  U::GetCommonPlaneFaces(flank.Geo(1, 0), flank.Geo(1, 0), out);
  EXPECT_EQ(out.Size(), 0) << "the cylinder is no plane";
  U::GetCommonPlaneFaces(nullptr, a, out);
  EXPECT_EQ(out.Size(), 0);
}

// Fillet strip faces: wall x = -1, floor, fillet, wall x = 1.
constexpr int Drop = 0, Floor = 1, Fillet = 2, Wall = 3;

TEST_F(NeighboursTest, TangencyAcrossAFillet) {
  Model strip = Mirror(KELFixtures::MakeFilletStrip(_Container->GetGeoFactory()));
  ASSERT_EQ(strip.Cells[2].size(), 4u);
  struct Case {
    int Face1, Face2;
    // With planar faces only, floor and fillet fail although they meet smoothly, since the fillet
    // is curved. Fillet and wall are also tried in reverse order, as the answer must not depend on
    // it.
    bool PlanarOnly, Expected;
  } const cases[] = {
      {Drop, Floor, false, false}, {Floor, Fillet, false, true}, {Fillet, Wall, false, true},
      {Wall, Fillet, false, true}, {Floor, Fillet, true, false}, {Drop, Floor, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Face1 << "-" << c.Face2 << (c.PlanarOnly ? " planar only" : ""));
    KELZEBGeometry* edge = strip.Between(c.Face1, c.Face2);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(U::AreFacesTangent(_TopData, strip.Geo(2, c.Face1), edge, strip.Geo(2, c.Face2), c.PlanarOnly),
              c.Expected);
  }
  // An edge that bounds only one face leaves the coplanarity verdict.
  EXPECT_FALSE(U::AreFacesTangent(_TopData, strip.Geo(2, Floor), strip.Between(Fillet, Wall), strip.Geo(2, Fillet),
                                  false));
  EXPECT_TRUE(U::AreFacesTangent(_TopData, strip.Geo(2, Fillet), nullptr, strip.Geo(2, Fillet), true))
      << "the same surface";

  KELListPtrKELZEBGeometry tangent, notTangent, visited;
  // The search starts at the floor and spreads over smooth edges: floor to fillet, fillet to wall.
  // The start face is itself in the result, and the drop, met over a sharp edge, goes to the other
  // list.
  U::GetTangentFaces(_TopData, strip.Geo(2, Floor), tangent, notTangent, visited, false);
  EXPECT_EQ(SetOf(tangent), (GeoSet{strip.Geo(2, Floor), strip.Geo(2, Fillet), strip.Geo(2, Wall)}));
  EXPECT_TRUE(notTangent == ListOf({strip.Geo(2, Drop)}));
  // Three faces of 4 edges make 12, less the 2 edges they share, which gives 10.
  EXPECT_EQ(visited.Size(), 10) << "every edge of the three smooth faces once";
  EXPECT_EQ(SetOf(visited).size(), 10u);

  KELListPtrKELZEBGeometry fromWall, notFromWall, visitedFromWall;
  U::GetTangentFaces(_TopData, strip.Geo(2, Wall), fromWall, notFromWall, visitedFromWall, false);
  EXPECT_EQ(SetOf(fromWall), SetOf(tangent)) << "the spread is the same from either end";

  KELListPtrKELZEBGeometry planar, notPlanar, visitedPlanar;
  // Restricted to planes, the spread ends at once: the fillet is refused, and the far wall behind
  // it is not reached.
  U::GetTangentFaces(_TopData, strip.Geo(2, Floor), planar, notPlanar, visitedPlanar, true);
  EXPECT_TRUE(planar == ListOf({strip.Geo(2, Floor)}));
  EXPECT_EQ(SetOf(notPlanar), (GeoSet{strip.Geo(2, Drop), strip.Geo(2, Fillet)}));
}

TEST_F(NeighboursTest, CoplanarFacesAndMissingGeometry) {
  Model first = Box(), second = Box();
  KELFace* f1 = first.Face(ZLow);
  KELFace* f2 = second.Face(ZLow);
  // The boxes lie in the same place but have surfaces of their own, so the verdict below must come
  // from comparing the planes and not the pointers.
  ASSERT_NE(f1->GetSurface(), f2->GetSurface());
  EXPECT_TRUE(U::AreFacesTangent(_TopData, f1, nullptr, f2, _Container, false));
  // Bottom and top are parallel but lie in different planes, which is not enough.
  EXPECT_FALSE(U::AreFacesTangent(_TopData, f1, nullptr, second.Face(ZHigh), _Container, false));
  EXPECT_FALSE(U::AreFacesTangent(_TopData, first.Geo(2, ZLow), first.Between(ZLow, YLow), first.Geo(2, YLow), false))
      << "perpendicular faces of the box";

  KELPYLnullCounter soft;
  // Without a shared edge the verdict rests on coplanarity, and that needs the container. This
  // call and the null face below count one soft null each.
  EXPECT_FALSE(U::AreFacesTangent(_TopData, f1, nullptr, f2, nullptr, false)) << "no container, no coplanarity";
  EXPECT_FALSE(U::AreFacesTangent(_TopData, nullptr, nullptr, f2, _Container, false));
  EXPECT_EQ(soft.Count(), 2);
}

// Deviation of the second plate, whether faces and edges count as smooth.
struct HingeCase {
  // In radians, as the right angle among the cases shows.
  double Deviation;
  bool Smooth;
};

TEST_F(NeighboursTest, HalfADegreeEitherSide) {
  // Half a degree is 0.5 * pi / 180, about 0.008727, so 0.0087 is just inside the limit and 0.0088
  // just outside.
  const HingeCase cases[] = {{0.0, true},    {0.005, true},  {0.0087, true},
                             {0.0088, false}, {0.01, false}, {0.5 * std::numbers::pi, false}};
  for (const HingeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "deviation " << c.Deviation);
    Model plates = Mirror(KELFixtures::MakeHingedPlates(_Container->GetGeoFactory(), c.Deviation));
    // Creation order: vertex 2 is the origin; edge 1 the hinge, edges 3
    // and 5 the lower edges of the two plates.
    KELZEBGeometry* origin = plates.Geo(0, 2);
    KELZEBGeometry* hinge = plates.Geo(1, 1);
    KELZEBGeometry* first = plates.Geo(1, 3);
    KELZEBGeometry* second = plates.Geo(1, 5);
    ASSERT_EQ(plates.Between(0, 1), hinge);

    EXPECT_EQ(U::AreFacesTangent(_TopData, plates.Geo(2, 0), hinge, plates.Geo(2, 1), true), c.Smooth);
    short sharpness = 0;
    // The flag starts as the opposite of what is expected, so a call that left it alone would fail
    // the check.
    bool straight = !c.Smooth;
    U::EvalSharpness(origin, first, second, sharpness, &straight);
    EXPECT_EQ(straight, c.Smooth);
    // Across the origin the two lower edges give 2 when they continue each other within the limit,
    // and 1 when they turn.
    EXPECT_EQ(sharpness, c.Smooth ? 2 : 1);

    KELListPtrKELZEBGeometry continued;
    U::FindTangentEdge(first, continued);
    EXPECT_TRUE(continued == (c.Smooth ? ListOf({second}) : ListOf({})));
    // The second call adds to the same list, which is not emptied in between; the size stays at 1
    // or 0 because the repeated edge is dropped.
    U::FindTangentEdge(first, continued);
    EXPECT_EQ(continued.Size(), c.Smooth ? 1 : 0) << "duplicates are removed";

    // Foldability does not depend on the angle: the plates share one straight hinge, so this holds
    // for each deviation, the right angle included.
    EXPECT_TRUE(U::IsFoldable(plates.Face(0), plates.Face(1), 1.0e-6));
  }
  KELPYLnullCounter soft;
  // An arbitrary starting value, to show that null arguments leave the output unwritten.
  short untouched = 7;
  U::EvalSharpness(nullptr, nullptr, nullptr, untouched, nullptr);
  EXPECT_EQ(untouched, 7);
  EXPECT_EQ(soft.Count(), 1);
}

TEST_F(NeighboursTest, Foldability) {
  Model box = Box(), flank = Mirror(KELFixtures::MakeCylinderFlank(_Container->GetGeoFactory()));
  Model strip = Mirror(KELFixtures::MakeFilletStrip(_Container->GetGeoFactory()));
  const double tolerance = 1.0e-6;
  struct Case {
    const char* Name;
    KELFace* Face1;
    KELFace* Face2;
    // A fold needs a single straight axis. A box face against itself shares four edges in two
    // parallel pairs and fails, as do circular edges. Faces without a common edge, and a null
    // face, are not refused.
    bool Expected;
  } const cases[] = {
      {"one straight edge", box.Face(ZLow), box.Face(YLow), true},
      {"no common edge", box.Face(ZLow), box.Face(ZHigh), true},
      {"two pairs of parallel edges", box.Face(ZLow), box.Face(ZLow), false},
      {"circular edges", flank.Face(0), flank.Face(0), false},
      {"along a fillet", strip.Face(Floor), strip.Face(Fillet), true},
      {"null face", nullptr, box.Face(ZLow), true},
  };
  for (const Case& c : cases) EXPECT_EQ(U::IsFoldable(c.Face1, c.Face2, tolerance), c.Expected) << c.Name;
}
TEST_F(NeighboursTest, FaceFillingAHole) {
  Model plate = Mirror(KELFixtures::MakeFilledPlate(_Container->GetGeoFactory()));
  Model box = Box(), holed = Mirror(KELFixtures::MakePlateWithHole(_Container->GetGeoFactory()));
  // Starts as an unrelated face, so that both the overwriting on success and the reset to null on
  // failure can be seen.
  KELFace* container = box.Face(ZLow);
  int count = 0;
  // Face 1 fills the hole of face 0, and the call hands back that surrounding face through the
  // second argument.
  EXPECT_TRUE(U::IsFaceFullInsideFace(plate.Geo(2, 1), container, &count));
  EXPECT_EQ(container, plate.Face(0));
  EXPECT_EQ(count, 0) << "the hole's edges bound two faces";
  // The surrounding face itself has an outer loop and a hole loop, so it cannot be the filling of
  // another face.
  EXPECT_FALSE(U::IsFaceFullInsideFace(plate.Geo(2, 0), container, &count)) << "two loops";
  EXPECT_EQ(container, nullptr);
  EXPECT_FALSE(U::IsFaceFullInsideFace(box.Geo(2, ZLow), container, &count)) << "no face has a hole";
  EXPECT_EQ(count, 0);
  // The count is optional, and null may be passed for it.
  EXPECT_FALSE(U::IsFaceFullInsideFace(holed.Geo(1, 0), container, nullptr)) << "an edge is no face";
  KELPYLnullCounter soft;
  EXPECT_FALSE(U::IsFaceFullInsideFace(nullptr, container, &count));
  EXPECT_EQ(soft.Count(), 1);
}
}  // namespace
