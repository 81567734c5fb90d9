// A model whose bodies live in a root factory and in its implicit factory
// (an operator's result next to a body read from a file) saves, reads back
// into one factory, and can be edited, saved and imported again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkPlane.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELMathDirection.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLStream.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"
#include "StreamFixtures.h"

using namespace KELStreamTest;

namespace {
KELZEBBody* BodyAt(KELZEBGeoContainer* iContainer, int iPosition) {
  return static_cast<KELZEBBody*>(iContainer->GetSystem(iPosition));
}

// The lowest and highest z of a body's vertices.
std::pair<double, double> ZRange(KELZEBBody* iBody) {
  std::vector<KELCell*> vertices;
  iBody->GetPYLBody()->GetAllCells(0, vertices);
  double low = 1e300, high = -1e300;
  for (KELCell* cell : vertices) {
    KELMathPoint point;
    auto* p = dynamic_cast<KELPoint*>(static_cast<KELVertex*>(cell)->GetPoint());
    if (!p || !p->GetMathPoint(point)) continue;
    low = std::min(low, point.GetZ());
    high = std::max(high, point.GetZ());
  }
  return {low, high};
}

// What a model is without the modeller's tags (they may change on a read
// into one factory): each body's tag and name, its cells per dimension, and
// each atom's tag, cell kind and, for a vertex, its point.
std::string Shape(KELZEBGeoContainer* iContainer) {
  std::ostringstream text;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) {
    KELZEBBody* body = BodyAt(iContainer, i);
    KELBody* pyl = body->GetPYLBody();
    text << body->GetTag() << " " << body->GetName() << " cells";
    for (int d = 0; d <= 3; ++d) text << " " << (pyl ? pyl->GetNbCells(d) : -1);
    text << ":";
    for (KELZEBAtom* a = body->GetNextAtom(nullptr, ZEBGeometryType); a; a = body->GetNextAtom(a, ZEBGeometryType)) {
      KELGeometry* cell = static_cast<KELZEBGeometry*>(a)->GetPYLGeometry();
      text << " " << a->GetTag() << "=" << (cell ? cell->GetTypeName() : "none");
      if (KELVertex* vertex = static_cast<KELZEBGeometry*>(a)->GetPYLVertex()) {
        KELMathPoint point;
        if (auto* p = dynamic_cast<KELPoint*>(vertex->GetPoint()); p && p->GetMathPoint(point))
          text << "(" << point.GetX() << "," << point.GetY() << "," << point.GetZ() << ")";
      }
    }
    text << "\n";
  }
  return text.str();
}

// The sketch's top face of the unit box raised to z = 1 + iH: its plane
// and its four vertices move, each flagged for export. False when the box
// has no such face.
bool RaiseTopFace(KEL3DSkBody* iBody, double iH) {
  KELListPtrKEL3DSkCell faces;
  iBody->GetAllCells(KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= faces.Size(); ++i) {
    auto* face = static_cast<KEL3DSkFace*>(faces[i]);
    KELListPtrKEL3DSkCell vertices;
    face->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    bool top = vertices.Size() == 4;
    for (int j = 1; j <= vertices.Size(); ++j) {
      KELMathPoint p;
      static_cast<KEL3DSkVertex*>(vertices[j])->EvaluateGeometry(p);
      top = top && p.GetZ() == 1.0;
    }
    if (!top || !face->Get3DSkPlane()) continue;
    KELMathPlane* plane = face->Get3DSkPlane()->GetMathPlane();
    *plane = KELMathPlane(KELMathPoint(0, 0, 1 + iH), plane->GetFirstDirection(), plane->GetSecondDirection());
    face->Get3DSkPlane()->ReleasePYLObject();
    for (int j = 1; j <= vertices.Size(); ++j) {
      auto* vertex = static_cast<KEL3DSkVertex*>(vertices[j]);
      KELMathPoint p;
      vertex->EvaluateGeometry(p);
      p = KELMathPoint(p.GetX(), p.GetY(), 1 + iH);
      vertex->SetPoint(p);
      vertex->SetPYLVertexToBeExported(1, 0);
    }
    return true;
  }
  return false;
}

// The sketch face whose vertices all lie at z: the lid of the solid
// cylinder at its height (its one vertex), null when there is none.
KEL3DSkFace* LidAt(KEL3DSkBody* iBody, double iZ) {
  KELListPtrKEL3DSkCell faces;
  iBody->GetAllCells(KEL3DSkFaceDimension, faces);
  for (int i = 1; i <= faces.Size(); ++i) {
    auto* face = static_cast<KEL3DSkFace*>(faces[i]);
    KELListPtrKEL3DSkCell vertices;
    face->GetAllBoundaryCells(KEL3DSkVertexDimension, vertices, 0, 0);
    bool lid = vertices.Size() == 1 && face->Get3DSkPlane();
    for (int j = 1; j <= vertices.Size() && lid; ++j) {
      KELMathPoint p;
      static_cast<KEL3DSkVertex*>(vertices[j])->EvaluateGeometry(p);
      lid = p.GetZ() == iZ;
    }
    if (lid) return face;
  }
  return nullptr;
}

class FamilyStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
  }
  void TearDown() override {
    for (KELZEBGeoContainer* container : _Containers) container->Release();
    _Configuration->Release();
  }
  KELZEBGeoContainer* Keep(KELZEBGeoContainer* iContainer) {
    _Containers.push_back(iContainer);
    return iContainer;
  }
  // A container read from the bytes; null when the read fails.
  KELZEBGeoContainer* ReadBack(const std::vector<unsigned char>& iBytes) {
    KELZEBGeoContainer* target = Keep(NewTarget());
    return Read(target, iBytes) == S_OK ? target : nullptr;
  }
  // A sketch open on the whole model, as the operators open it.
  static KEL3DSkContainer* OpenSketch(KELZEBGeoContainer* iModel) {
    return KEL3DSkToolkit::CreateContainer(iModel, iModel->GetGeoFactory(), nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, 1);
  }
  // The model body at a position moved along z by the transformation.
  bool Move(KELZEBGeoContainer* iContainer, int iPosition, double iDz) {
    std::unique_ptr<KELZEBGeoTransfo> transfo(KELZEBGeoTransfo::Create(iContainer, &_TopData));
    KELListPtrKELZEBBody bodies;
    bodies.Append(BodyAt(iContainer, iPosition));
    transfo->SetBodies(bodies);
    KELMathTransformation move(KELMathVector(0.0, 0.0, iDz));
    transfo->SetTransformation(move);
    return transfo->RunSafe() == S_OK;
  }
  // The stream answer of a save, and its bytes.
  HRESULT Save(KELZEBGeoContainer* iContainer, std::vector<unsigned char>& oBytes) {
    KELPYLStream out(nullptr, KELPYLStreamWrite);
    KELZEBGeoStream stream(&out);
    const HRESULT result = iContainer->Stream(&stream, 0);
    const KELMathStreamImpl* impl = out.GetImpl();
    oBytes.assign(impl->GetData(), impl->GetData() + impl->GetLength());
    return result;
  }
  // The read-back model holds what the saved one did, all in the read
  // container's factory, each body sound.
  void ExpectSame(KELZEBGeoContainer* iRead, KELZEBGeoContainer* iSaved) {
    ASSERT_NE(iRead, nullptr);
    EXPECT_EQ(Shape(iRead), Shape(iSaved));
    EXPECT_EQ(iRead->GetTagCounter(), iSaved->GetTagCounter());
    for (int i = 1; i <= iRead->GetNbSystems(); ++i) {
      EXPECT_EQ(BodyAt(iRead, i)->CheckUp(0), S_OK);
      EXPECT_EQ(BodyAt(iRead, i)->GetPYLBody()->GetFactory(), iRead->GetGeoFactory());
    }
  }

  KELZEBGeoSessionScaleGuard _Scale;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  std::vector<KELZEBGeoContainer*> _Containers;
};
}  // namespace

TEST_F(FamilyStreamTest, AModelWithAMovedBodySavesReadsBackAndSavesAgainAfterAnotherEdit) {
  struct Case {
    const char* _Name;
    bool _ReadFirst;            // the model comes from a file before the edit
    std::vector<int> _Moved;    // positions moved by +0.5 along z
  } cases[] = {
      {"built in the root factory, the box moved", false, {1}},
      {"built in the root factory, the flank moved", false, {2}},
      {"read from a file, the box moved", true, {1}},
      {"read from a file, both moved", true, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    KELZEBGeoContainer* model = Keep(NewModel());
    if (c._ReadFirst) {
      std::vector<unsigned char> first;
      ASSERT_EQ(Save(model, first), S_OK);
      model = ReadBack(first);
      ASSERT_NE(model, nullptr);
    }
    for (int position : c._Moved) ASSERT_TRUE(Move(model, position, 0.5));
    // The box spans z 0..1 before the move.
    const bool boxMoved = std::count(c._Moved.begin(), c._Moved.end(), 1) > 0;
    EXPECT_DOUBLE_EQ(ZRange(BodyAt(model, 1)).first, boxMoved ? 0.5 : 0.0);

    std::vector<unsigned char> bytes;
    ASSERT_EQ(Save(model, bytes), S_OK);
    KELZEBGeoContainer* read = ReadBack(bytes);
    ExpectSame(read, model);
    if (!read) continue;
    EXPECT_DOUBLE_EQ(ZRange(BodyAt(read, 1)).first, boxMoved ? 0.5 : 0.0);
    EXPECT_DOUBLE_EQ(ZRange(BodyAt(read, 1)).second, boxMoved ? 1.5 : 1.0);

    // Edited again: the box down by 0.5, then saved and read once more.
    ASSERT_TRUE(Move(read, 1, -0.5));
    std::vector<unsigned char> again;
    ASSERT_EQ(Save(read, again), S_OK);
    KELZEBGeoContainer* second = ReadBack(again);
    ExpectSame(second, read);
    if (second) {
      EXPECT_DOUBLE_EQ(ZRange(BodyAt(second, 1)).first, boxMoved ? 0.0 : -0.5);
    }
  }
}

// A model with bodies in both factories of a family compares equal to its
// read-back (every modeller object keeps its tag: the two factories tag from
// one counter); a cell changed in either factory makes it differ.
TEST_F(FamilyStreamTest, AMixedModelComparesEqualToItsReadBackUntilACellChanges) {
  struct Case {
    const char* _Name;
    int _Changed;  // position moved after the read, 0 for none
  } cases[] = {
      {"as read", 0},
      {"the box changed in the root factory", 1},
      {"the flank changed in the implicit factory", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    KELZEBGeoContainer* model = Keep(NewModel());
    // The flank moves into the implicit factory, the box stays in the root
    // (its objects the first tags of the family).
    ASSERT_TRUE(Move(model, 2, 0.5));
    ASSERT_FALSE(BodyAt(model, 1)->GetPYLBody()->GetFactory()->IsImplicit());
    ASSERT_TRUE(BodyAt(model, 2)->GetPYLBody()->GetFactory()->IsImplicit());
    std::vector<unsigned char> bytes;
    ASSERT_EQ(Save(model, bytes), S_OK);
    KELZEBGeoContainer* read = ReadBack(bytes);
    ASSERT_NE(read, nullptr);
    if (c._Changed) {
      ASSERT_TRUE(Move(model, c._Changed, 0.25));
    }
    EXPECT_EQ(model->Compare(read), c._Changed == 0);
    EXPECT_EQ(read->Compare(model), c._Changed == 0);
  }
}

TEST_F(FamilyStreamTest, ASketchImportsEveryBodyOfAModelReadFromAFile) {
  struct Case {
    const char* _Name;
    bool _Read;
    bool _MoveBox;  // after the read: the box in the implicit factory, the flank in the root
  } cases[] = {
      {"built in the root factory", false, false},
      {"read from a file", true, false},
      {"read from a file, the box moved", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    KELZEBGeoContainer* model = Keep(NewModel());
    if (c._Read) {
      std::vector<unsigned char> bytes;
      ASSERT_EQ(Save(model, bytes), S_OK);
      model = ReadBack(bytes);
      ASSERT_NE(model, nullptr);
    }
    if (c._MoveBox) {
      ASSERT_TRUE(Move(model, 1, 0.5));
    }
    KEL3DSkContainer* sketch = OpenSketch(model);
    ASSERT_NE(sketch, nullptr);
    EXPECT_EQ(sketch->GetNbBodies(), 2);
    for (int i = 1; i <= 2; ++i) EXPECT_NE(sketch->Get3DSkBody(BodyAt(model, i)->GetPYLBody()), nullptr) << i;
    // Box: 8 vertices; flank: 2.
    EXPECT_EQ(sketch->GetNbVertices(), 10);
    EXPECT_EQ(KEL3DSkCheck(sketch), "");
    // The export makes its body in the implicit factory: a body of the root
    // factory comes back there on cells made anew, the model body following
    // it; the flank's circles and seam on copies of their old curves.
    for (int i = 1; i <= 2; ++i) {
      SCOPED_TRACE(i);
      KELZEBBody* body = BodyAt(model, i);
      KELBody* before = body->GetPYLBody();
      KEL3DSkBody* skBody = sketch->Get3DSkBody(before);
      ASSERT_NE(skBody, nullptr);
      skBody->SetPYLTopologyToBeExported(1);
      KELPYLJournalList journal(_Configuration, nullptr);
      KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
      skBody->Visualize(&journal, 1, 0, 1, 1, &diagnostic);
      EXPECT_EQ(diagnostic, KEL3DSkExported);
      EXPECT_NE(body->GetPYLBody(), before);
      EXPECT_EQ(body->GetPYLBody()->GetFactory(), model->GetImplicitGeoFactory());
      EXPECT_EQ(body->CheckUp(0), S_OK);
    }
    EXPECT_EQ(KEL3DSkCheck(sketch), "");
    KEL3DSkToolkit::DestroyContainer(sketch);
  }
}

// A model read from a file (its bodies in the root factory) edited in a
// sketch: the box's top face raised by 0.5 exports into the implicit
// factory on cells of its own, the model body follows (every atom on a cell
// of the new body), and the model saves and reads back as the taller box.
TEST_F(FamilyStreamTest, ABodyReadFromAFileEditedInASketchExportsAndSavesAgain) {
  const double h = 0.5;
  KELZEBGeoContainer* model = Keep(NewModel());
  std::vector<unsigned char> bytes;
  ASSERT_EQ(Save(model, bytes), S_OK);
  model = ReadBack(bytes);
  ASSERT_NE(model, nullptr);
  KELZEBBody* box = BodyAt(model, 1);
  KELBody* before = box->GetPYLBody();
  ASSERT_FALSE(before->GetFactory()->IsImplicit());
  const std::set<KELCell*> oldCells = [&] {
    std::vector<KELCell*> cells;
    before->GetAllCells(-1, cells);
    return std::set<KELCell*>(cells.begin(), cells.end());
  }();
  int atomsBefore = 0;
  for (KELZEBAtom* a = box->GetNextAtom(nullptr, ZEBGeometryType); a; a = box->GetNextAtom(a, ZEBGeometryType))
    ++atomsBefore;
  KEL3DSkContainer* sketch = OpenSketch(model);
  ASSERT_NE(sketch, nullptr);
  KEL3DSkBody* skBody = sketch->Get3DSkBody(before);
  ASSERT_NE(skBody, nullptr);
  ASSERT_TRUE(RaiseTopFace(skBody, h));
  KELPYLJournalList journal(_Configuration, nullptr);
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  EXPECT_TRUE(skBody->Visualize(&journal, 1, 0, 1, 1, &diagnostic));
  EXPECT_EQ(diagnostic, KEL3DSkExported);
  EXPECT_EQ(KEL3DSkCheck(sketch), "");
  KEL3DSkToolkit::DestroyContainer(sketch);

  KELBody* now = box->GetPYLBody();
  ASSERT_NE(now, before);
  EXPECT_EQ(now->GetFactory(), model->GetImplicitGeoFactory());
  EXPECT_EQ((std::array<int, 4>{now->GetNbCells(0), now->GetNbCells(1), now->GetNbCells(2), now->GetNbCells(3)}),
            (std::array<int, 4>{8, 12, 6, 1}));
  EXPECT_EQ(ZRange(box), std::make_pair(0.0, 1.0 + h));
  // No cell of the root factory in the new body, and every atom on one of
  // its cells.
  std::vector<KELCell*> cells;
  now->GetAllCells(-1, cells);
  for (KELCell* cell : cells) {
    EXPECT_EQ(cell->GetFactory(), now->GetFactory());
    EXPECT_EQ(oldCells.count(cell), 0u);
  }
  const std::set<KELCell*> newCells(cells.begin(), cells.end());
  int atoms = 0;
  for (KELZEBAtom* a = box->GetNextAtom(nullptr, ZEBGeometryType); a; a = box->GetNextAtom(a, ZEBGeometryType), ++atoms)
    EXPECT_EQ(newCells.count(static_cast<KELCell*>(static_cast<KELZEBGeometry*>(a)->GetPYLGeometry())), 1u);
  EXPECT_EQ(atoms, atomsBefore);
  EXPECT_EQ(box->CheckUp(0), S_OK);

  std::vector<unsigned char> again;
  ASSERT_EQ(Save(model, again), S_OK);
  KELZEBGeoContainer* read = ReadBack(again);
  ExpectSame(read, model);
  if (read) {
    EXPECT_EQ(ZRange(BodyAt(read, 1)), std::make_pair(0.0, 1.0 + h));
  }
}

// A solid cylinder read from a file (its body in the root factory) whose lid
// is dragged up in a sketch: its circles and seam come over on copies of
// their curves with their p-curves, the model body follows into the
// implicit factory, and the model saves and reads back as the taller
// cylinder.
TEST_F(FamilyStreamTest, ACylinderReadFromAFileDraggedInASketchExportsAndSavesAgain) {
  const double h = 0.5;
  KELZEBGeoContainer* built = Keep(KELZEBGeoContainer::CreateContainer(nullptr));
  ASSERT_NE(KELZEBGeoUtilities::CreateZEBBody(built, KELFixtures::MakeSolidCylinder(built->GetGeoFactory()), nullptr,
                                              nullptr, nullptr),
            nullptr);
  std::vector<unsigned char> bytes;
  ASSERT_EQ(Save(built, bytes), S_OK);
  KELZEBGeoContainer* model = ReadBack(bytes);
  ASSERT_NE(model, nullptr);
  KELZEBBody* cylinder = BodyAt(model, 1);
  KELBody* before = cylinder->GetPYLBody();
  ASSERT_FALSE(before->GetFactory()->IsImplicit());
  KEL3DSkContainer* sketch = OpenSketch(model);
  ASSERT_NE(sketch, nullptr);
  KEL3DSkBody* skBody = sketch->Get3DSkBody(before);
  ASSERT_NE(skBody, nullptr);
  KEL3DSkFace* lid = LidAt(skBody, 1.0);
  ASSERT_NE(lid, nullptr);
  KELMathDirection up(0, 0, 1);
  EXPECT_TRUE(KEL3DSkToolkit::Drag(skBody, lid, up, h, 0, nullptr, nullptr, 0));
  EXPECT_EQ(KEL3DSkCheck(sketch), "");
  KEL3DSkToolkit::DestroyContainer(sketch);

  KELBody* now = cylinder->GetPYLBody();
  ASSERT_NE(now, before);
  EXPECT_EQ(now->GetFactory(), model->GetImplicitGeoFactory());
  EXPECT_EQ((std::array<int, 4>{now->GetNbCells(0), now->GetNbCells(1), now->GetNbCells(2), now->GetNbCells(3)}),
            (std::array<int, 4>{2, 3, 3, 1}));
  EXPECT_NEAR(ZRange(cylinder).first, 0.0, 1e-12);
  EXPECT_NEAR(ZRange(cylinder).second, 1.0 + h, 1e-12);
  EXPECT_NEAR(KELBodyMeasures::GetVolume(now), std::numbers::pi * (1.0 + h), 1e-9);
  std::vector<KELCell*> cells;
  now->GetAllCells(-1, cells);
  for (KELCell* cell : cells) EXPECT_EQ(cell->GetFactory(), now->GetFactory());
  EXPECT_EQ(cylinder->CheckUp(0), S_OK);

  std::vector<unsigned char> again;
  ASSERT_EQ(Save(model, again), S_OK);
  KELZEBGeoContainer* read = ReadBack(again);
  ExpectSame(read, model);
  if (read) {
    EXPECT_NEAR(ZRange(BodyAt(read, 1)).second, 1.0 + h, 1e-12);
    EXPECT_NEAR(KELBodyMeasures::GetVolume(BodyAt(read, 1)->GetPYLBody()), std::numbers::pi * (1.0 + h), 1e-9);
  }
}
