/*
 * Exercises what sketch objects have in common: use counts, tags, type codes, links to modeller
 * cells and tolerances. The fixture makes three planes before each test and holds a use on them
 * itself, so that clean-ups inside a test leave them in place. Several tests end by handing those
 * holdings to Check through Outside. The counts only add up if Release is read as dropping a use
 * of its argument, not of the object it is called on. The modeller tests link a sketch cell to a
 * modeller cell, then export or release it and look at both sides of the link.
 */
#include "KEL3DSkCylinder.h"
#include "KEL3DSkFixture.h"
#include "KEL3DSkSurface.h"
#include "KELBody.h"
#include "KELFace.h"
#include "KELFatal.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELSphere.h"
#include "KELPYLJournalList.h"
#include "KELPoint.h"
#include "KELSoftwareConfiguration.h"
#include "KELVertex.h"
#include "ListPOfKELCell.h"

namespace {

class SketchObjectTest : public SketchTest {
 protected:
  // A vertex of the container alone (not listed in the body).
  KEL3DSkVertex* LooseVertex() {
    // Repeated calls pass the same planes and position yet give separate vertices, each with its
    // own tag. A new vertex starts with one use, the container's.
    return _Sketch->CreateVertex(_Body, _Planes[0], _Planes[1], _Planes[2], new KELMathPoint(0, 0, 0));
  }
  void SetUp() override {
    SketchTest::SetUp();
    const KELMathPoint o(0, 0, 0);
    // The normals run along z, y and x and the planes pass through the origin, so they meet in
    // just that point, the position LooseVertex passes.
    _Planes = {Plane(o, {0, 0, 1}), Plane(o, {0, 1, 0}), Plane(o, {1, 0, 0})};
    // The planes are kept by the test through the clean-ups below.
    for (KEL3DSkPlane* p : _Planes) p->AddRef();
  }
  void TearDown() override {
    // Gives back the uses taken in SetUp. This goes through _Body, so it comes before the base
    // class tears down.
    for (KEL3DSkPlane* p : _Planes) _Body->Release(p);
    SketchTest::TearDown();
  }
  // Uses held by the test itself, one per plane. The numbers must match the AddRef calls in SetUp,
  // or Check is given a wrong account.
  std::map<const KEL3DSkObject*, int> Outside() const {
    return {{_Planes[0], 1}, {_Planes[1], 1}, {_Planes[2], 1}};
  }
  std::array<KEL3DSkPlane*, 3> _Planes{};
};

TEST_F(SketchObjectTest, TagsGrowAndAreReusedOnlyAfterTheNewest) {
  // Tags are compared relative to the counter's current value, since it is static and need not
  // start at zero here.
  const int n = KEL3DSkObject::_MaxTag;
  KEL3DSkVertex* v1 = LooseVertex();
  KEL3DSkVertex* v2 = LooseVertex();
  KEL3DSkVertex* v3 = LooseVertex();
  EXPECT_EQ(v1->GetTag(), n + 1);
  EXPECT_EQ(v2->GetTag(), n + 2);
  EXPECT_EQ(v3->GetTag(), n + 3);
  // v1 and v2 go to two uses while v3 stays at one, the count at which RemoveUnusedCells drops a
  // vertex. As v3 has the newest tag, n + 3, the counter steps back to n + 2.
  v1->AddRef();
  v2->AddRef();
  _Sketch->RemoveUnusedCells();  // v3 alone goes
  EXPECT_EQ(_Sketch->GetNbVertices(), 2);
  EXPECT_EQ(KEL3DSkObject::_MaxTag, n + 2);
  // The use dropped is that of v1, the argument; v2 keeps its two. The next clean-up therefore
  // removes v1, whose tag n + 1 is not the newest, and v2 stays valid for the calls below.
  v2->Release(v1);  // back to the container's use alone
  _Sketch->RemoveUnusedCells();
  EXPECT_EQ(KEL3DSkObject::_MaxTag, n + 2) << "an older object leaves the counter alone";
  EXPECT_EQ(LooseVertex()->GetTag(), n + 3);
  v2->Release(v2);
  EXPECT_EQ(Check(Outside()), "");
}

TEST_F(SketchObjectTest, SelfUseAndSelfReleaseNeverDelete) {
  KEL3DSkVertex* v = LooseVertex();
  v->AddRef();
  EXPECT_EQ(v->GetUseCount(), 2);
  v->Release(v);
  // The count goes 2, 1, 0. Reaching zero by releasing itself leaves the vertex in the container,
  // so it can still be read and used.
  v->Release(v);
  EXPECT_EQ(v->GetUseCount(), 0) << "dropped, not deleted";
  EXPECT_EQ(_Sketch->GetVertex(1), v);
  // Brings the count back to one, the container's use, before the books are checked.
  v->AddRef();
  EXPECT_EQ(Check(Outside()), "");
  KELPYLnullCounter asserts;
  v->Release(nullptr);
  EXPECT_EQ(asserts.Count(), 1);
  EXPECT_EQ(v->GetUseCount(), 1);
}

TEST_F(SketchObjectTest, TypesAnswerTheirOwnCodeAndCellsAlsoTheCellCode) {
  KELMathPoint o(0, 0, 0);
  KELMathVector z(0, 0, 1);
  KEL3DSkObject* objects[] = {_Body,
                              _Planes[0],
                              LooseVertex(),
                              _Body->CreateEdge(nullptr),
                              _Body->CreateFace(nullptr),
                              _Body->CreateVolume(nullptr),
                              _Sketch->CreateCylinder(o, z, 1.0)};
  // Runs parallel to objects and isCell: entry k of all three describes the same object, so a new
  // type needs an entry in each and a higher loop bound.
  const KEL3DSkObjectType own[] = {KEL3DSkBodyType, KEL3DSkPlaneType,  KEL3DSkVertexType,  KEL3DSkEdgeType,
                                   KEL3DSkFaceType, KEL3DSkVolumeType, KEL3DSkCylinderType};
  const bool isCell[] = {false, false, true, true, true, true, false};
  for (int k = 0; k < 7; ++k)
    for (int t = 0; t <= 9; ++t) {
      const bool expected = t == own[k] || (t == KEL3DSkCellType && isCell[k]);
      EXPECT_EQ(objects[k]->IsATypeOf(static_cast<KEL3DSkObjectType>(t)) != 0, expected)
          << objects[k]->IsA() << " asked " << t;
    }
  EXPECT_STREQ(objects[0]->IsA(), "KEL3DSkBody");
  // A plane answers with the base class name, so IsA cannot tell it apart; IsATypeOf can.
  EXPECT_STREQ(objects[1]->IsA(), "KEL3DSkObject");
  EXPECT_STREQ(objects[2]->IsA(), "KEL3DSkVertex");
  EXPECT_STREQ(objects[4]->IsA(), "KEL3DSkFace");
}

TEST_F(SketchObjectTest, ExportFlagFollowsTheModellerLink) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  ASSERT_NE(factory, nullptr);
  KELBody* pylBody = factory->CreateBody();
  KELVertex* pylVertex = pylBody->CreateVertex(factory->CreatePoint(1, 2, 3));
  KEL3DSkVertex* onPYL = _Body->CreateVertex(pylVertex);
  KEL3DSkVertex* fresh = LooseVertex();
  EXPECT_TRUE(fresh->GetPYLTopologyToBeExported());
  EXPECT_FALSE(onPYL->GetPYLTopologyToBeExported());
  EXPECT_EQ(pylVertex->GetUseCount(), 1) << "the sketch vertex holds one modeller use";
  KELMathPoint p;
  onPYL->EvaluateGeometry(p);
  EXPECT_EQ(p.GetX(), 1.0);
  EXPECT_EQ(p.GetY(), 2.0);
  EXPECT_EQ(p.GetZ(), 3.0);

  // A second link is refused and the first kept.
  KELVertex* other = pylBody->CreateVertex(factory->CreatePoint(0, 0, 0));
  {
    KELPYLnullCounter asserts;
    onPYL->SetPYLObject(other);
    EXPECT_EQ(asserts.Count(), 1);
  }
  EXPECT_EQ(onPYL->GetPYLVertex(), pylVertex);
  EXPECT_EQ(other->GetUseCount(), 0);

  // Exporting only new objects: an unflagged cell lets go and is flagged.
  EXPECT_FALSE(onPYL->Export(1));
  // The link moves to the old-object slot and its use is given back, taking the modeller vertex
  // from one use to zero.
  EXPECT_EQ(onPYL->GetPYLObject(), nullptr);
  EXPECT_EQ(onPYL->GetOldPYLObject(), pylVertex);
  EXPECT_TRUE(onPYL->GetPYLTopologyToBeExported());
  EXPECT_EQ(pylVertex->GetUseCount(), 0);
  EXPECT_TRUE(factory->Contains(pylVertex)) << "part of its body, so kept";
  EXPECT_EQ(Check(Outside()), "");
}

// An export of a partially imported body keeps the modeller objects of
// unflagged cells, remembering them as old for the journals.
TEST_F(SketchObjectTest, ExportOfAPartiallyImportedBodyRecordsTheOldObject) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELBody* pylBody = factory->CreateBody();
  KELVertex* pylVertex = pylBody->CreateVertex(factory->CreatePoint(0, 0, 0));
  KELListPtrKELCell none, vertices;
  vertices.Append(pylVertex);
  _Body->SetPYLCellsForPartialImportExport(none, none, none, vertices);
  ASSERT_TRUE(_Body->IsPartialImportExportActive());
  KEL3DSkVertex* v = _Body->CreateVertex(pylVertex);
  // With partial import active and argument 0, the cell keeps its link and its use, unlike the
  // Export(1) case above. Current and old object are then the same vertex.
  EXPECT_FALSE(v->Export(0));
  EXPECT_EQ(v->GetPYLObject(), pylVertex) << "kept";
  EXPECT_EQ(v->GetOldPYLObject(), pylVertex) << "and remembered";
  EXPECT_FALSE(v->GetPYLTopologyToBeExported());
  EXPECT_EQ(pylVertex->GetUseCount(), 1);
}

TEST_F(SketchObjectTest, LastSketchUseOfAnUnclaimedModellerCellRemovesIt) {
  KELGeoFactory* factory = _Sketch->GetImplicitGeoFactory();
  KELBody* pylBody = factory->CreateBody();
  KELFace* pylFace = pylBody->CreateFace();
  pylFace->SetExplicitMode(0);
  // The face outlives its body, claimed by nothing but the sketch.
  KEL3DSkFace* face = _Sketch->CreateFace(_Body, pylFace);
  // These two checks set up the case: the body must be gone and the face still there, or the
  // release below would prove nothing about the last use.
  ASSERT_TRUE(factory->Remove(pylBody, 0));
  ASSERT_TRUE(factory->Contains(pylFace));
  face->ReleasePYLObject();
  EXPECT_FALSE(factory->Contains(pylFace));
  EXPECT_EQ(face->GetPYLObject(), nullptr);
  EXPECT_TRUE(face->GetPYLTopologyToBeExported());
}

TEST_F(SketchObjectTest, TolerancesComeFromTheGeometricContainer) {
  KEL3DSkVertex* v = LooseVertex();
  EXPECT_EQ(v->GetDistanceTolerance(), _Geo->GetDistanceTolerance());
  EXPECT_EQ(v->GetAngleTolerance(), _Geo->GetAngleTolerance());
  EXPECT_EQ(v->GetEpsgForLengthTest(), _Geo->GetEpsgForLengthTest());
  EXPECT_EQ(v->GetLargeEpsgForLengthTest(), _Geo->GetLargeEpsgForLengthTest());
  // Compares addresses, so an equal copy of the tolerance object would fail.
  EXPECT_EQ(&v->GetToleranceObject(), &_Geo->GetToleranceObject());

  // Without a geometric container: 0.0 softly, and the tolerance object
  // is a fatal stop; without a sketch container, the other stop.
  KEL3DSkContainer bare(nullptr, nullptr, nullptr, nullptr);
  KEL3DSkSurface* surface = bare.CreateSurface(_Geo->GetGeoFactory()->CreateSphere(
      KELMathAxis(KELMathPoint(0, 0, 0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), 1.0, 0.0, 6.28, -1.5, 1.5));
  ASSERT_NE(surface, nullptr);
  {
    KELPYLnullCounter asserts;
    EXPECT_EQ(surface->GetDistanceTolerance(), 0.0);
    EXPECT_EQ(asserts.Count(), 1);
  }
  // While this guard lives, a fatal stop arrives as an exception the test can catch.
  KELFatalThrowGuard fatal;
  try {
    (void)surface->GetToleranceObject();
    // Reached only if nothing was thrown; without it a missing stop would pass unnoticed.
    ADD_FAILURE() << "no fatal stop";
  } catch (const KELFatalErrorException& e) {
    EXPECT_EQ(e.Message, "AssertionFailed:GeoCont");
    // Message and Line are matched exactly, here and below, so a change to either in the checked
    // code has to be carried over.
    EXPECT_EQ(e.Line, 265);
  }
  KEL3DSkPlane orphan(nullptr, new KELMathPlane(), nullptr, nullptr);
  try {
    (void)orphan.GetToleranceObject();
    ADD_FAILURE() << "no fatal stop";
  } catch (const KELFatalErrorException& e) {
    EXPECT_EQ(e.Message, "AssertionFailed:_Container");
    EXPECT_EQ(e.Line, 263);
  }
}

}  // namespace
