/*
 * Checks the lookup helpers that group geometries by body, file them for import, delete mixed
 * object lists and gather relations, using unit boxes mirrored into real containers. The fixture
 * holds two containers so that a test can mix bodies of different owners; a body is made in one of
 * them, and a cell of it is then picked by dimension and position. The model lists are read from
 * 1, while the plain arrays and vectors beside them start at 0. Bodies are not released by the
 * tests but go with their container at tear-down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELModellerFixtures.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBRelation.h"

namespace {
class LookupRelation : public KELZEBRelation {
 public:
  explicit LookupRelation(KELZEBContainer* iContainer) : KELZEBRelation(iContainer) {}
};

class GeoLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loop variable is a reference to the pointer, so the assignment lands in the array; a
    // copy would leave both entries null.
    for (KELZEBGeoContainer*& container : _Containers) {
      container = KELZEBGeoContainer::CreateContainer(nullptr);
      ASSERT_NE(container, nullptr);
    }
  }
  void TearDown() override {
    for (KELZEBGeoContainer* container : _Containers) container->Release();
  }
  KELZEBBody* Box(int iContainer = 0) {
    KELZEBGeoContainer* container = _Containers[iContainer];
    return KELZEBGeoUtilities::CreateZEBBody(container, KELFixtures::MakeUnitBox(container->GetGeoFactory()), nullptr,
                                             nullptr, nullptr);
  }
  // iPos counts from 0 and is not checked, so it must stay below the number of cells of that
  // dimension: 8 vertices, 12 edges or 6 faces on a box.
  static KELZEBGeometry* Cell(KELZEBBody* iBody, int iDimension, int iPos = 0) {
    std::vector<KELCell*> cells;
    iBody->GetPYLBody()->GetAllCells(iDimension, cells);
    return iBody->FindGeometry(cells[iPos]);
  }

  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Containers[2] = {nullptr, nullptr};
};

TEST_F(GeoLookupTest, MakeBodiesListsNumbersBodiesInOrderMet) {
  KELZEBBody* a = Box();
  KELZEBBody* b = Box();
  KELListPtrKELZEBGeometry geometries;
  geometries.Append(Cell(a, 2));
  geometries.Append(Cell(b, 1));
  geometries.Append(nullptr);
  geometries.Append(Cell(a, 0));
  // An image is set beforehand, so that finding none after the call shows it was cleared.
  geometries[1]->SetZEBObjectImage(geometries[1]);
  KELListPtrKELZEBBody bodies, bodyOf;
  KELRawCollint index;
  KELZEBGeoIntUtilities::MakeBodiesLists(geometries, bodies, bodyOf, index, true);
  ASSERT_EQ(bodies.Size(), 2);
  EXPECT_EQ(bodies[1], a);
  EXPECT_EQ(bodies[2], b);
  // The index is the 1-based place of the body in the list of bodies: a, b, null, a gives 1, 2, 0,
  // 1, with 0 for the null entry.
  const KELZEBBody* expectedOf[] = {a, b, nullptr, a};
  const int expectedIndex[] = {1, 2, 0, 1};
  ASSERT_EQ(bodyOf.Size(), 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(bodyOf[i], expectedOf[i - 1]);
    EXPECT_EQ(index[i], expectedIndex[i - 1]);
  }
  EXPECT_EQ(geometries[1]->GetZEBObjectImage(), nullptr) << "images cleared when asked";
}

TEST_F(GeoLookupTest, ImportGroupingFilesAFaceWithItsBoundary) {
  KELZEBBody* box = Box();
  struct Row {
    bool Boundaries;
    int Vertices, Edges, Faces;
  };
  // One square face brings its 4 vertices and 4 edges when boundaries are asked for, and just
  // itself otherwise.
  for (const Row& row : {Row{true, 4, 4, 1}, Row{false, 0, 0, 1}}) {
    SCOPED_TRACE(row.Boundaries);
    KELListPtrKELZEBGeometry input;
    input.Append(Cell(box, 2));
    input.Append(nullptr);
    input.Append(Cell(box, 2));
    KELListPtrKELZEBBody bodies;
    KELListPtrKELZEBGeometry *vertices = nullptr, *edges = nullptr, *faces = nullptr, *volumes = nullptr;
    // The four outputs are arrays of lists, indexed by body from 0; with one body, entry 0 is the
    // one to read. The caller frees the arrays with delete[].
    KELZEBGeoIntUtilities::GetZEBBodiesAndGeometriesForImport(_Containers[0], input, bodies, vertices, edges, faces,
                                                              volumes, row.Boundaries);
    ASSERT_EQ(bodies.Size(), 1);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices[0].Size(), row.Vertices);
    EXPECT_EQ(edges[0].Size(), row.Edges);
    EXPECT_EQ(faces[0].Size(), row.Faces) << "a cell given twice is filed once";
    ASSERT_EQ(volumes[0].Size(), 1) << "one placeholder per volume of the lump";
    EXPECT_EQ(volumes[0][1], nullptr);
    KELListPtrKELZEBGeometry all;
    all.Append(vertices[0]);
    all.Append(edges[0]);
    all.Append(faces[0]);
    EXPECT_EQ(all.RemoveDuplicates(nullptr), 0);
    for (int i = 1; i <= all.Size(); ++i) {
      EXPECT_EQ(all[i]->GetBody(), box);
      EXPECT_EQ(all[i]->GetZEBObjectImage(), nullptr) << "no visited mark left";
    }
    delete[] vertices;
    delete[] edges;
    delete[] faces;
    delete[] volumes;
  }
}

TEST_F(GeoLookupTest, ObjectListDeleteRunsOnePassPerContainer) {
  KELZEBBody* first = Box(0);
  KELZEBBody* second = Box(0);
  KELZEBBody* kept = Box(1);
  KELZEBBody* other = Box(1);
  KELZEBGeometry* cell = Cell(kept, 2);
  const int atoms = kept->GetNbAtoms();
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(ps);
  // A second use keeps the path alive through the deletion, which gives back one use; the Release
  // below then returns 0.
  path->AddRef();

  KELListPtrKELZEBObject objects;
  // The entries alternate between containers, with a null and a path among them, so the call has
  // to sort them by container itself.
  objects.Append(cell);
  objects.Append(first);
  objects.Append(nullptr);
  objects.Append(path);
  objects.Append(other);
  objects.Append(second);
  KELZEBGeoIntUtilities::ZEBObjectListDelete(objects);
  EXPECT_EQ(objects.Size(), 6) << "the list is left as it was";
  EXPECT_EQ(_Containers[0]->GetNbSystems(), 0);
  EXPECT_EQ(_Containers[1]->GetNbSystems(), 1);
  EXPECT_EQ(_Containers[1]->GetSystem(1), kept);
  EXPECT_EQ(kept->GetNbAtoms(), atoms - 1);
  EXPECT_EQ(path->Release(), 0u) << "the path's use was given back";

  // Only instance paths: released, nothing else runs.
  KELZEBInstancePath* alone = KELZEBInstancePath::Create(ps);
  alone->AddRef();
  KELListPtrKELZEBObject paths;
  paths.Append(alone);
  KELZEBGeoIntUtilities::ZEBObjectListDelete(paths);
  EXPECT_EQ(alone->Release(), 0u);
  EXPECT_EQ(_Containers[1]->GetNbSystems(), 1);
  ps->Release();
}

TEST_F(GeoLookupTest, AllRelationsOfAContainer) {
  KELZEBBody* box = Box();
  LookupRelation* relation = new LookupRelation(_Containers[0]);
  relation->AddHandle(Cell(box, 2), 1);
  _Containers[0]->AddRelation(relation);
  KELListPtrKELZEBRelation relations;
  // A leftover null entry shows that the output is emptied first: the size afterwards is 1, not 2.
  relations.Append(nullptr);
  KELZEBGeoIntUtilities::GetAllRelations(_Containers[0], relations);
  ASSERT_EQ(relations.Size(), 1);
  EXPECT_EQ(relations[1], relation);
  KELPYLnullCounter soft;
  // A null container still empties the list, and is reported once as a soft null.
  KELZEBGeoIntUtilities::GetAllRelations(nullptr, relations);
  EXPECT_EQ(relations.Size(), 0);
  EXPECT_EQ(soft.Count(), 1);
  relation->Release();
}
}  // namespace
