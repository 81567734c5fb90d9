// The copy: bodies moved by the transformation with their textures,
// components named, cells split off, copies into another container, under
// a target path, instances of the product structure; its record, loader,
// dump and its answers to bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELBodyMeasures.h"
#include "KELContainerBytes.h"
#include "KELExtPYLReplay.h"
#include "KELGeoFactory.h"
#include "KELInjectionModel.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELModelFixtures.h"
#include "KELModellerFixtures.h"
#include "KELOcctBridge.h"
#include "KELOcctCellMap.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLIsUnderYKT.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELVertex.h"
#include "KELZEBAttribute.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopy.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"

namespace {

// Tolerance for positions, tight enough for coordinates of a few tens that have gone through one
// or two transformations.
constexpr double KELPlace = 1e-9;
// Edge of the standard box. It is also the height of its top face, and it gives the volume of 1000
// and the face area of 100 that the tests expect.
constexpr double KELSide = 10.0;

// Low and high corner of a box along the axes, used both for what is measured on a body and for
// what a case expects.
struct KELBox {
  std::array<double, 3> Low, High;
};

// The axis-aligned box of a body's vertices.
KELBox BoxOf(KELZEBBody* iBody) {
  // Starts inside out, so the first vertex sets both corners. A body without vertices keeps these
  // bounds and fails any comparison. Only vertices are looked at, which is exact for the
  // plane-faced bodies used here.
  KELBox box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (const KELMathPoint& p : VertexPoints(iBody)) {
    const double c[3] = {p.GetX(), p.GetY(), p.GetZ()};
    for (int k = 0; k < 3; ++k) {
      box.Low[k] = std::min(box.Low[k], c[k]);
      box.High[k] = std::max(box.High[k], c[k]);
    }
  }
  return box;
}

// The box of the corners of the box [0, 10]^3 each mapped by the
// transformation, as written in the case.
KELBox MappedBox(const KELMathTransformation& iMove, const KELBox& iBox) {
  // All eight corners are mapped, because after a turn the extremes may come from any of them.
  // Under the tilt the box [0, 10]^3 has (0, 0, 10) going to (0, -6, 8) and (0, 10, 10) to (0, 2,
  // 14), so its new box is y from -6 to 8 and z from 0 to 14.
  KELBox box{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}};
  for (double x : {iBox.Low[0], iBox.High[0]})
    for (double y : {iBox.Low[1], iBox.High[1]})
      for (double z : {iBox.Low[2], iBox.High[2]}) {
        const KELMathPoint p = iMove * KELMathPoint(x, y, z);
        const double c[3] = {p.GetX(), p.GetY(), p.GetZ()};
        for (int k = 0; k < 3; ++k) {
          box.Low[k] = std::min(box.Low[k], c[k]);
          box.High[k] = std::max(box.High[k], c[k]);
        }
      }
  return box;
}

// Compares the six bounds one by one, so a failure names the side that is off. The null check
// leaves only this helper, not the test that called it.
void ExpectBox(KELZEBBody* iBody, const KELBox& iExpected) {
  ASSERT_NE(iBody, nullptr);
  const KELBox box = BoxOf(iBody);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(box.Low[k], iExpected.Low[k], KELPlace) << "low " << k;
    EXPECT_NEAR(box.High[k], iExpected.High[k], KELPlace) << "high " << k;
  }
}

// Used for a split-off face, which has no volume to measure.
double AreaOf(KELZEBBody* iBody) {
  KELOcctCellMap map;
  return KELShapeArea(KELOcctBridge::ToShape(iBody->GetPYLBody(), map));
}

KELMathTransformation Translation(double iX, double iY, double iZ) {
  return KELMathTransformation(KELMathVector(iX, iY, iZ));
}

// The quarter turn about Z: (x, y, z) -> (-y, x, z).
KELMathTransformation QuarterTurn() {
  // The first nine numbers are the matrix row by row, the last three the shift. The rows send (10,
  // 0, 0) to (0, 10, 0) and (0, 10, 0) to (-10, 0, 0).
  const double coefs[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0};
  return KELMathTransformation(coefs);
}

// A turn of about 37 degrees about X, for the metamorphic variants.
KELMathTransformation TiltAboutX() {
  // 0.8 and 0.6 have squares adding up to 1, so this is a true rotation without calling a
  // trigonometric function.
  const double c = 0.8, s = 0.6;
  const double coefs[KELMathTransformationCoefCount] = {1, 0, 0, 0, c, -s, 0, s, c, 0, 0, 0};
  return KELMathTransformation(coefs);
}

// The face atom of the box [0, 10]^3 (or its copies in place) at height z.
KELZEBGeometry* FaceAtHeight(KELZEBBody* iBody, double iZ) {
  // Takes the middle of the body's box in x and y and looks for a face centred there at the height
  // asked for: for the box starting at x = 20 and height 10 that is (25, 5, 10). It suits boxes
  // along the axes, whose top and bottom are centred on that line; a height between them finds no
  // face and answers null.
  const KELBox box = BoxOf(iBody);
  const double x = 0.5 * (box.Low[0] + box.High[0]), y = 0.5 * (box.Low[1] + box.High[1]);
  KELCell* cell = KELFixtures::CellAt(iBody->GetPYLBody(), 2, {x, y, iZ});
  return cell ? iBody->FindGeometry(cell) : nullptr;
}

int CellCount(KELZEBBody* iBody, int iDimension) { return iBody->GetPYLBody()->GetNbCells(iDimension); }

// Each test gets a new model from _Model. Within a test the bodies pile up, so loops count
// relative to a start value.
class ZEBGeoCopyTest : public ::testing::Test {
 protected:
  // The box [x, x + size]^3 as a model body, in the implicit factory or in
  // the root one, where a model read from a file keeps its bodies.
  KELZEBBody* AddBox(double iX, double iY, double iZ, double iSize = KELSide, bool iRoot = false) {
    KELGeoFactory* factory = iRoot ? _Model._Container->GetGeoFactory() : _Model._Container->GetImplicitGeoFactory();
    KELBody* box = factory->CreateBody();
    KELFixtures::AddBox(box, iX, iY, iZ, iSize);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Model._Container, box, nullptr, nullptr, nullptr);
  }
  // The texture of the top face, placed at (1, 2, 10) along the axes.
  KELZEBTexture* TextureTop(KELZEBBody* iBody) {
    KELZEBGeometry* top = FaceAtHeight(iBody, KELSide);
    EXPECT_NE(top, nullptr);
    // The attribute is fetched or created on the face, then given the shared texture reference of
    // that file name and its placement.
    auto* texture = static_cast<KELZEBTexture*>(top->GetOrCreateAttribute(ZEBTextureAttributeType));
    texture->SetTextureRef(KELZEBTextureRef::GetOrCreateZEBTextureRef(_Model._Container, "wood.png"));
    // Same layout as a transformation: nine numbers for the directions, here the plain axes, then
    // the origin.
    double axis[KELMathTransformationCoefCount] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, KELSide};
    EXPECT_EQ(texture->SetTextureAxis(axis), S_OK);
    return texture;
  }
  std::unique_ptr<KELZEBGeoCopy> Copy(const KELMathTransformation& iMove) {
    std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(_Model._Container, &_Model._TopData));
    // The parameter is const, so the operator is given a local copy to work from.
    KELMathTransformation move = iMove;
    copy->SetTransformation(move);
    return copy;
  }
  // The list is passed on as it is, nulls and repeated objects included, which is what the tests
  // on odd input rely on. Where several objects are copied, the results come in the order of this
  // list.
  std::unique_ptr<KELZEBGeoCopy> Copy(const KELMathTransformation& iMove, std::vector<KELZEBObject*> iObjects) {
    auto copy = Copy(iMove);
    KELListPtrKELZEBObject list;
    for (KELZEBObject* object : iObjects) list.Append(object);
    copy->SetObjectList(list);
    return copy;
  }
  // Counts in the model's own container only; copies that go into a target container or into a
  // part do not show up here.
  int NbBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Model._Container, bodies, nullptr);
    return bodies.Size();
  }

  KELInjectionModel _Model;
};

// One case of the copy test. Expected is the result of Move alone; for the tilted variant the test
// derives the box from it.
struct KELMoveCase {
  const char* Name;
  KELMathTransformation Move;
  KELBox Expected;
};

// The copy of the box follows the transformation, and so does its top's
// texture; every case again composed with a tilt, from both factories.
TEST_F(ZEBGeoCopyTest, ABoxIsCopiedWhereTheTransformationTakesIt) {
  const KELBox unit{{0, 0, 0}, {KELSide, KELSide, KELSide}};
  const KELMoveCase cases[] = {
      {"translation (20, 0, 0)", Translation(20, 0, 0), {{20, 0, 0}, {30, 10, 10}}},
      {"quarter turn about Z", QuarterTurn(), {{-10, 0, 0}, {0, 10, 10}}},
      {"mirror in x = 0", KELMathTransformation(KELMath3x3Matrix(-1, 0, 0, 0, 1, 0, 0, 0, 1), KELMathVector(0, 0, 0)),
       {{-10, 0, 0}, {0, 10, 10}}},
  };
  // Two factories, with and without tilt, three moves: twelve copies made in one model, each with
  // a source box of its own on the same spot.
  for (bool root : {false, true}) {
    for (bool tilted : {false, true}) {
      for (const KELMoveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + (tilted ? ", tilted" : "") + (root ? ", root factory" : ""));
        // Taken before the source box is made, so two more bodies are expected after the run, the
        // source and its copy.
        const int bodies = NbBodies();
        KELZEBBody* box = AddBox(0, 0, 0, KELSide, root);
        KELZEBTexture* texture = TextureTop(box);
        // The tilt stands on the left and so acts after the case's own move. That is why the
        // expected box can be tilted as a whole further down.
        const KELMathTransformation move = tilted ? TiltAboutX() * c.Move : c.Move;
        KELPYLnullCounter soft;
        auto copy = Copy(move, {box});
        ASSERT_EQ(copy->RunSafe(), S_OK);
        EXPECT_FALSE(copy->GetOutOfScaleFailure());
        EXPECT_EQ(soft.Count(), 0);
        ASSERT_EQ(copy->GetNbResultingSystems(), 1);
        KELZEBSystem* result = copy->GetResultingSystem(1);
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(result->IsA(ZEBBodyType));
        auto* body = static_cast<KELZEBBody*>(result);
        EXPECT_EQ(copy->GetCopy(box), body);
        EXPECT_EQ(NbBodies(), bodies + 2);
        // Each plain move takes the box exactly onto Expected, so tilting the corners of Expected
        // gives the corners of the copy. For the translation this is x from 20 to 30, y from -6 to
        // 8 and z from 0 to 14.
        ExpectBox(body, tilted ? MappedBox(TiltAboutX(), c.Expected) : c.Expected);
        // The source must still be where it was made; the copy is moved, not the original.
        ExpectBox(box, unit);
        EXPECT_EQ(body->GetContainer(), _Model._Container);
        // Asked to be +1000 for the mirror too, whose matrix has determinant -1.
        EXPECT_NEAR(KELBodyMeasures::GetVolume(body->GetPYLBody()), 1000.0, 1e-6);
        // The copy's top texture is placed by the transformation after the
        // source's placement.
        KELZEBTexture* moved = nullptr;
        // Walks the copy's geometries until one carries a texture. Only the source's top was
        // textured, so the first one found is the copy of that.
        for (KELZEBAtom* atom = body->GetNextAtom(nullptr, ZEBGeometryType); atom && !moved;
             atom = body->GetNextAtom(atom, ZEBGeometryType))
          moved = static_cast<KELZEBTexture*>(atom->GetAttribute(ZEBTextureAttributeType));
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(texture->GetAbsTransfo().IsIdentity()) << "the source's texture stays";
        const KELMathPoint origin(1, 2, KELSide);
        // The texture's own transformation must act like the move. One point would not tell a turn
        // from a shift that happens to agree there, so a second point, off the face, is checked as
        // well.
        EXPECT_NEAR((moved->GetAbsTransfo() * origin).DistanceTo(move * origin), 0.0, KELPlace);
        const KELMathPoint other(-3, 7, 0.5);
        EXPECT_NEAR((moved->GetAbsTransfo() * other).DistanceTo(move * other), 0.0, KELPlace);
        KELExpectValidModel(_Model);
      }
    }
  }
}

// A copy run on a copy's result copies the copy; the framework's undo is
// not the copy's.
TEST_F(ZEBGeoCopyTest, ACopyOfTheCopyFollowsBothTransformations) {
  KELZEBBody* box = AddBox(0, 0, 0);
  auto first = Copy(Translation(20, 0, 0), {box});
  ASSERT_EQ(first->RunSafe(), S_OK);
  EXPECT_FALSE(first->GetCopyExt()->IsUndoRedoAllowed());
  auto* once = static_cast<KELZEBBody*>(first->GetResultingSystem(1));
  auto second = Copy(QuarterTurn(), {once});
  ASSERT_EQ(second->RunSafe(), S_OK);
  // The first copy lies at x 20 to 30 and y 0 to 10; the quarter turn sends (x, y) to (-y, x),
  // which gives x from -10 to 0 and y from 20 to 30.
  ExpectBox(static_cast<KELZEBBody*>(second->GetResultingSystem(1)), {{-10, 20, 0}, {0, 30, 10}});
  // The box, the copy and the copy's copy: the first result stays in the model when it serves as
  // source.
  EXPECT_EQ(NbBodies(), 3);
  KELExpectValidModel(_Model);
}

TEST_F(ZEBGeoCopyTest, ACopyIntoAnotherContainerMarksThatOneDirty) {
  KELZEBBody* box = AddBox(0, 0, 0);
  // Stands alone, outside the model. The test holds the reference from its creation and gives it
  // back at the end.
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  auto copy = Copy(Translation(20, 0, 0), {box});
  copy->SetTargetContainer(target);
  // Cleared when the bodies and the operator are ready, so that whatever the setup marked does not
  // count and the flags tell about the run alone.
  _Model._Container->SetDirtyState(false);
  target->SetDirtyState(false);
  ASSERT_EQ(copy->RunSafe(), S_OK);
  ASSERT_EQ(copy->GetNbResultingSystems(), 1);
  auto* body = static_cast<KELZEBBody*>(copy->GetResultingSystem(1));
  EXPECT_EQ(body->GetContainer(), target);
  EXPECT_EQ(target->GetNbSystems(), 1);
  EXPECT_EQ(NbBodies(), 1) << "nothing new in the source's container";
  ExpectBox(body, {{20, 0, 0}, {30, 10, 10}});
  EXPECT_TRUE(target->GetDirtyState());
  EXPECT_FALSE(_Model._Container->GetDirtyState());
  // The operator still refers to the target container, so it goes before the container is
  // released.
  copy.reset();
  target->Release();
}

TEST_F(ZEBGeoCopyTest, ACellOfAListedBodyIsNotCopiedTwice) {
  KELZEBBody* box = AddBox(0, 0, 0);
  // One body listed three ways: itself, one of its faces, itself again. A face picked alone would
  // be split off into a body of its own; here its body is copied whole, so a single result is
  // right.
  auto copy = Copy(Translation(0, 20, 0), {box, FaceAtHeight(box, KELSide), box});
  ASSERT_EQ(copy->RunSafe(), S_OK);
  ASSERT_EQ(copy->GetNbResultingSystems(), 1);
  auto* body = static_cast<KELZEBBody*>(copy->GetResultingSystem(1));
  // The corner and face counts of a full box, which rule out that a lone face was delivered
  // instead.
  EXPECT_EQ(CellCount(body, 0), 8);
  EXPECT_EQ(CellCount(body, 2), 6);
  EXPECT_EQ(NbBodies(), 2);
}

// The component and its bodies are copied and named "name.increment".
TEST_F(ZEBGeoCopyTest, AComponentIsCopiedWithItsBodiesAndNamed) {
  KELZEBComponent* component = KELZEBComponent::Create(_Model._Container);
  component->SetName("Pair");
  // AddSystem answers 0 on success. The container then holds the component, so the creator's
  // reference can be given up.
  ASSERT_EQ(_Model._Container->AddSystem(component, 0), 0);
  component->Release();
  KELZEBBody* boxes[2] = {AddBox(0, 0, 0), AddBox(20, 0, 0)};
  boxes[0]->SetName("Left");
  boxes[1]->SetName("Right");
  for (KELZEBBody* box : boxes) {
    ASSERT_EQ(component->AddSystem(box, 0), 0);
    // CreateZEBBody has listed the body directly in the container. It is added to the component
    // first and taken out of the container after, so it is listed by one of them at each moment.
    _Model._Container->RemoveSystem(box);
  }
  KELZEBBody* loose = AddBox(0, 40, 0);
  // A component and a body in one list: each by its own path.
  auto copy = Copy(Translation(0, 0, 30), {component, loose});
  KELPYLnullCounter soft;
  ASSERT_EQ(copy->RunSafe(), S_OK);
  EXPECT_EQ(soft.Count(), 0);
  ASSERT_EQ(copy->GetNbResultingSystems(), 2);
  KELZEBSystem* first = copy->GetResultingSystem(1);
  ASSERT_TRUE(first->IsA(ZEBComponentType));
  auto* pair = static_cast<KELZEBComponent*>(first);
  // The increment of a copy is 1 here, hence the ".1"; the bodies inside get the same suffix on
  // their own names.
  EXPECT_STREQ(pair->GetName(), "Pair.1");
  ASSERT_EQ(pair->GetNbSystems(), 2);
  const char* names[2] = {"Left.1", "Right.1"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    KELZEBSystem* sub = pair->GetSystem(i + 1);
    ASSERT_TRUE(sub->IsA(ZEBBodyType));
    // GetCopy leads from a source to its copy also for bodies that were copied as part of a
    // component and are not results of their own.
    EXPECT_EQ(copy->GetCopy(boxes[i]), sub);
    EXPECT_STREQ(sub->GetName(), names[i]);
    // For the second body, i = 1, the copy is expected from (20, 0, 30) to (30, 10, 40).
    ExpectBox(static_cast<KELZEBBody*>(sub), {{20.0 * i, 0, 30}, {20.0 * i + 10, 10, 40}});
    ExpectBox(boxes[i], {{20.0 * i, 0, 0}, {20.0 * i + 10, 10, 10}});
  }
  KELZEBSystem* second = copy->GetResultingSystem(2);
  ASSERT_TRUE(second->IsA(ZEBBodyType));
  ExpectBox(static_cast<KELZEBBody*>(second), {{0, 40, 30}, {10, 50, 40}});
  EXPECT_EQ(copy->GetCopy(component), pair);
  // Three sources and three copies. The count reaches into components, since the paired bodies are
  // no longer listed by the container itself.
  EXPECT_EQ(NbBodies(), 6);
  KELExpectValidModel(_Model);
  {
    // Results are numbered from 1, here 1 and 2. The index before, the index after and a null
    // source each answer null and are reported once.
    KELPYLnullCounter outside;
    EXPECT_EQ(copy->GetResultingSystem(0), nullptr);
    EXPECT_EQ(copy->GetResultingSystem(3), nullptr);
    EXPECT_EQ(copy->GetCopy(nullptr), nullptr);
    EXPECT_EQ(outside.Count(), 3);
  }
}

TEST(ZEBObjectNamingTest, ACopysNameIsTheNameADotAndTheIncrement) {
  KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
  KELZEBComponent* component = KELZEBComponent::Create(container);
  component->SetName("Box");
  // The number is written in decimal without padding. The second call still starts from "Box", so
  // asking for a copy's name does not rename the component.
  EXPECT_EQ(component->CreateNameForCopy(1), "Box.1");
  EXPECT_EQ(component->CreateNameForCopy(12), "Box.12");
  component->Release();
  container->Release();
}

// One face of the box is split off into a body of its own, where it is;
// the box stays whole.
TEST_F(ZEBGeoCopyTest, SelectedCellsAreSplitOffInPlace) {
  KELZEBBody* box = AddBox(0, 0, 0);
  KELBody* before = box->GetPYLBody();
  // The transformation is not applied to a split.
  auto copy = Copy(Translation(50, 0, 0), {FaceAtHeight(box, KELSide)});
  KELPYLnullCounter soft;
  ASSERT_EQ(copy->RunSafe(), S_OK);
  EXPECT_EQ(soft.Count(), 0);
  ASSERT_EQ(copy->GetNbResultingSystems(), 1);
  auto* face = static_cast<KELZEBBody*>(copy->GetResultingSystem(1));
  ASSERT_NE(face->GetPYLBody(), nullptr);
  // One face with its four edges and four corners and no volume: the split takes the cell with its
  // boundary and nothing else of the box.
  EXPECT_EQ(CellCount(face, 2), 1);
  EXPECT_EQ(CellCount(face, 1), 4);
  EXPECT_EQ(CellCount(face, 0), 4);
  EXPECT_EQ(CellCount(face, 3), 0);
  EXPECT_NEAR(AreaOf(face), 100.0, 1e-9);
  // Flat in z, at the height of the box's top and over the same x and y as there.
  ExpectBox(face, {{0, 0, 10}, {10, 10, 10}});
  // The split works on a copy of the cells, so the source keeps the very same KELBody and its six
  // faces.
  EXPECT_EQ(box->GetPYLBody(), before) << "the source body is not touched";
  EXPECT_EQ(CellCount(box, 2), 6);
  EXPECT_EQ(NbBodies(), 2);
  KELExpectValidModel(_Model);
}

// Split off into another container: the face body is made there, from
// the target's factory, and the source's container gains nothing.
TEST_F(ZEBGeoCopyTest, CellsSplitOffIntoAnotherContainerGoThere) {
  KELZEBBody* box = AddBox(0, 0, 0);
  KELZEBGeoContainer* target = KELZEBGeoContainer::CreateContainer(nullptr);
  {
    // The bottom face this time, with the identity, as a transformation plays no part in a split.
    auto copy = Copy(KELMathTransformation(), {FaceAtHeight(box, 0.0)});
    copy->SetTargetContainer(target);
    KELPYLnullCounter soft;
    ASSERT_EQ(copy->RunSafe(), S_OK);
    EXPECT_EQ(soft.Count(), 0);
    ASSERT_EQ(copy->GetNbResultingSystems(), 1);
    auto* face = static_cast<KELZEBBody*>(copy->GetResultingSystem(1));
    EXPECT_EQ(face->GetContainer(), target);
    ASSERT_NE(face->GetPYLBody(), nullptr);
    // Cells belong to the factory that made them, so a body kept in the target must not lean on
    // the source container's factory.
    EXPECT_EQ(face->GetPYLBody()->GetFactory(), target->GetImplicitGeoFactory());
    EXPECT_EQ(CellCount(face, 2), 1);
    EXPECT_EQ(CellCount(face, 1), 4);
    ExpectBox(face, {{0, 0, 0}, {10, 10, 0}});
    // Just the source box; the one system of the target is the face.
    EXPECT_EQ(NbBodies(), 1);
    EXPECT_EQ(target->GetNbSystems(), 1);
  }
  // After the block, so that the operator that was given this container is already gone.
  target->Release();
}

// What is neither a system of the model nor a cell is not copied.
TEST_F(ZEBGeoCopyTest, ObjectsOfTheProductStructureInTheObjectListAreDropped) {
  _Model.AddStructure();
  // Taken after the structure is added and before the operator exists, so the comparison covers
  // creation, run and destruction of the copy.
  KELModelSnapshot before(_Model);
  KELPYLnullCounter soft;
  // An instance and a reference by themselves. To copy an instance one has to list its path, as
  // the instance test does.
  auto copy = Copy(Translation(20, 0, 0), {_Model._Instance, _Model._Path->GetLastReference()});
  // Neither is counted as an instance path, and the run then finds nothing to do: it succeeds
  // without a result and without a report.
  EXPECT_EQ(copy->GetCopyExt()->GetNbInstancePaths(), 0);
  ASSERT_EQ(copy->RunSafe(), S_OK);
  EXPECT_EQ(copy->GetNbResultingSystems(), 0);
  EXPECT_EQ(soft.Count(), 0);
  copy.reset();
  before.ExpectModelUnchanged();
}

// With a target path the copies go under its last reference, whose
// container receives them; the host component is what it was.
TEST_F(ZEBGeoCopyTest, ATargetPathReceivesTheCopiesUnderItsLastReference) {
  _Model.AddStructure();
  KELZEBBody* box = AddBox(0, 0, 0);
  KELZEBComponent* host = KELZEBComponent::Create(_Model._Container);
  ASSERT_EQ(_Model._Container->AddSystem(host, 0), 0);
  host->Release();
  KELZEBReference* part = _Model._Instance->GetZEBReference();
  // The container goes into the part's reference, which holds it from then on. This is what allows
  // the part to receive bodies.
  KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(part);
  part->SetDataContainer(partData);
  partData->Release();
  KELZEBInstancePath* target = KELZEBInstancePath::Create(_Model._Structure);
  target->AddInstance(_Model._Instance);
  {
    auto copy = Copy(Translation(20, 0, 0), {box});
    copy->SetHostComponent(host);
    // A new operator has a target container set, as its record shows with the flag 1. It is
    // cleared here so that the target path alone decides where the copies go.
    copy->SetTargetContainer(nullptr);
    copy->SetTargetInstancePath(target);
    ASSERT_EQ(copy->RunSafe(), S_OK);
    ASSERT_EQ(copy->GetNbResultingSystems(), 1);
    KELZEBSystem* result = copy->GetResultingSystem(1);
    EXPECT_EQ(result->GetContainer(), partData);
    bool listed = false;
    // Systems are numbered from 1; the loop asks whether the reference itself lists the copy,
    // which being stored in its container does not show.
    for (int i = 1; i <= part->GetNbSystems(); ++i) listed = listed || part->GetSystem(i) == result;
    EXPECT_TRUE(listed) << "the copy is listed by the path's last reference";
    EXPECT_EQ(copy->GetCopyExt()->GetHostComponent(), host);
    // A host component was set too, but the path takes precedence: the host gets nothing and is
    // still the operator's host after the run.
    EXPECT_EQ(host->GetNbSystems(), 0);
    EXPECT_EQ(NbBodies(), 1);
  }
  // A last reference without a geometric container: the copies stay in
  // the operator's container.
  KELZEBReference* bare = KELZEBReference::Create(_Model._Structure);
  // A second place in the root for a reference that was given no data container.
  KELZEBInstance* placed = KELZEBInstance::Create(_Model._Structure, bare, _Model._Path->GetLastReference());
  KELZEBInstancePath* toBare = KELZEBInstancePath::Create(_Model._Structure);
  toBare->AddInstance(placed);
  {
    auto copy = Copy(Translation(20, 0, 0), {box});
    copy->SetTargetContainer(nullptr);
    copy->SetTargetInstancePath(toBare);
    ASSERT_EQ(copy->RunSafe(), S_OK);
    ASSERT_EQ(copy->GetNbResultingSystems(), 1);
    EXPECT_EQ(copy->GetResultingSystem(1)->GetContainer(), _Model._Container);
    // The source and this copy. The copy of the block above lies in the part's container and is
    // not counted.
    EXPECT_EQ(NbBodies(), 2);
  }
  toBare->Release();
  placed->Release();
  bare->Release();
  target->Release();
}

// Made on a path, the copy works in the path's reference: the host's
// transformation is taken into its frame, the copy listed by it.
TEST_F(ZEBGeoCopyTest, OnAPathTheTransformationIsTakenIntoTheReferencesFrame) {
  _Model.AddStructure();
  KELZEBReference* part = _Model._Instance->GetZEBReference();
  // The part is placed by a quarter turn about Z and a shift.
  const double coefs[KELMathTransformationCoefCount] = {0, -1, 0, 1, 0, 0, 0, 0, 1, 5, -3, 2};
  _Model._Instance->SetTransformation(KELMathTransformation(coefs));
  KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(part);
  part->SetDataContainer(partData);
  partData->Release();
  KELBody* shape = partData->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(shape, 0, 0, 0, KELSide);
  shape->Completed();
  // The box belongs to the part's container, so its coordinates are in the part's frame and not in
  // the root's.
  KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(partData, shape, nullptr, nullptr, nullptr);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_Model._Structure);
  path->AddInstance(_Model._Instance);
  std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(path, &_Model._TopData));
  ASSERT_NE(copy, nullptr);
  // (20, 0, 0) in the root is (0, -20, 0) in the part turned a quarter.
  KELMathTransformation move = Translation(20, 0, 0);
  copy->SetTransformation(move);
  copy->AddSystemToCopy(box);
  // A second run of the operator maps the host's value once again, not
  // the mapped one: the copies land at one place.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(copy->RunSafe(), S_OK);
    // The results of both runs are kept in the operator, so the second run's copy is the second
    // result.
    ASSERT_EQ(copy->GetNbResultingSystems(), run);
    auto* body = static_cast<KELZEBBody*>(copy->GetResultingSystem(run));
    EXPECT_EQ(body->GetContainer(), partData);
    // The move in the part's frame is the inverse placement, then the root's shift, then the
    // placement taken first. The part's own shift cancels out and the inverse quarter turn sends
    // (x, y) to (y, -x), so (20, 0) becomes (0, -20) and y from 0 to 10 becomes -20 to -10.
    ExpectBox(body, {{0, -20, 0}, {10, -10, 10}});
    // The source box and one copy for each run so far.
    EXPECT_EQ(partData->GetNbSystems(), run + 1);
    bool listed = false;
    for (int i = 1; i <= part->GetNbSystems(); ++i) listed = listed || part->GetSystem(i) == body;
    EXPECT_TRUE(listed) << "the path's reference lists the copy";
  }
  // The operator works on the path, so it goes before the path is released.
  copy.reset();
  EXPECT_EQ(NbBodies(), 0) << "nothing in the root's container";
  path->Release();
}

// Instances of the product structure: each copy is placed T x its source's
// placement, of the same reference, or of the forced image.
TEST_F(ZEBGeoCopyTest, InstancesArePlacedByTheTransformation) {
  _Model.AddStructure();
  KELZEBReference* root = _Model._Path->GetLastReference();
  KELZEBReference* part = _Model._Instance->GetZEBReference();
  std::vector<KELZEBInstance*> placed;
  // Fetched once, before any copy is made. The instances that the loop adds are therefore never
  // taken as sources in a later pass.
  _Model._Structure->GetInstances(part, false, placed);
  ASSERT_EQ(placed.size(), 2u);
  // Two different placements, so that a copy placed after the wrong source would be noticed.
  placed[0]->SetTransformation(Translation(5, 0, 0));
  placed[1]->SetTransformation(QuarterTurn());
  KELZEBGeoContainer* partData = KELZEBGeoContainer::CreateContainer(part);
  part->SetDataContainer(partData);
  partData->Release();
  KELBody* shape = partData->GetImplicitGeoFactory()->CreateBody();
  KELFixtures::AddBox(shape, 0, 0, 0, KELSide);
  shape->Completed();
  KELZEBBody* partBox = KELZEBGeoUtilities::CreateZEBBody(partData, shape, nullptr, nullptr, nullptr);
  KELZEBReference* image = KELZEBReference::Create(_Model._Structure);
  for (bool forced : {false, true}) {
    for (bool tilted : {false, true}) {
      SCOPED_TRACE(std::string(forced ? "forced images" : "same references") + (tilted ? ", tilted" : ""));
      // The tilt acts after the shift, which makes the order of the product matter: with the move
      // on the wrong side of the source's placement the probe point would land elsewhere.
      const KELMathTransformation move = tilted ? TiltAboutX() * Translation(0, 30, 0) : Translation(0, 30, 0);
      std::vector<KELZEBObject*> paths;
      for (KELZEBInstance* instance : placed) {
        KELZEBInstancePath* path = KELZEBInstancePath::Create(_Model._Structure);
        path->AddInstance(instance);
        paths.push_back(path);
      }
      auto copy = Copy(move, paths);
      // The test gives up its references before the run, so the operator has to hold the paths by
      // itself from SetObjectList on.
      for (KELZEBObject* path : paths) path->Release();
      EXPECT_EQ(copy->GetCopyExt()->GetNbInstancePaths(), 2);
      copy->SetTargetInstancePath(_Model._Path);
      // Two lists read in parallel: what would be an instance of the first list's entry becomes
      // one of the entry at the same position in the second, here part to image.
      if (forced) {
        KELListPtrKELZEBObject sources, images;
        sources.Append(part);
        images.Append(image);
        EXPECT_EQ(copy->SetImageList(sources, images), S_OK);
      }
      const int before = _Model._Structure->GetNbSystems();
      ASSERT_EQ(copy->RunSafe(), S_OK);
      // One new instance for each path and no new reference, with or without forced images.
      EXPECT_EQ(_Model._Structure->GetNbSystems(), before + 2);
      KELListPtrKELZEBObject made;
      // The list comes with a reference for each path, given back at the end of the inner loop.
      EXPECT_EQ(copy->GetResultingInstancePathList(made), S_OK);
      ASSERT_EQ(made.Size(), 2);
      for (int i = 1; i <= 2; ++i) {
        auto* path = static_cast<KELZEBInstancePath*>(made[i]);
        KELZEBInstance* instance = nullptr;
        ASSERT_EQ(path->GetLastInstance(instance), S_OK);
        EXPECT_EQ(instance->GetOwnerReference(), root);
        EXPECT_EQ(instance->GetZEBReference(), forced ? image : part);
        // The placement maps a point of the part as T after the source's.
        const KELMathPoint probe(1, 2, 3);
        // The source's placement acts first, then the move. Without tilt the first instance takes
        // (1, 2, 3) to (6, 2, 3) and then to (6, 32, 3); the second takes it to (-2, 1, 3) and
        // then to (-2, 31, 3).
        const KELMathPoint expected = move * (placed[i - 1]->GetTransformation() * probe);
        const KELMathPoint actual = instance->GetTransformation() * probe;
        EXPECT_NEAR(actual.DistanceTo(expected), 0.0, KELPlace);
        path->Release();
      }
      // Instances share the part's geometry, so the box inside must stay where it is and stay
      // alone.
      ExpectBox(partBox, {{0, 0, 0}, {10, 10, 10}});
      EXPECT_EQ(partData->GetNbSystems(), 1) << "the referenced bodies are not copied nor moved";
    }
  }
  image->Release();
}

// Moved out of the model box, a copy is not kept: the flag says why and
// the model is as it was, the copies made before too.
TEST_F(ZEBGeoCopyTest, ACopyOutOfTheModelBoxKeepsNothing) {
  const double size = _Model._Container->GetModelSize();
  KELZEBBody* near = AddBox(0, 0, 0);
  // Reaches from size - 20 to size - 10 in x. The shift by 15 in the second case takes its end to
  // size + 5, while the box at the origin only goes to 15 to 25 and stays well inside.
  KELZEBBody* far = AddBox(size - 20, 0, 0);
  ASSERT_EQ(NbBodies(), 2);
  struct KELScaleCase {
    const char* Name;
    KELMathTransformation Move;
    std::vector<KELZEBObject*> Objects;
  };
  const KELScaleCase cases[] = {
      {"translation by 10 model sizes", Translation(10 * size, 0, 0), {near}},
      {"the second body of the list leaves", Translation(15, 0, 0), {near, far}},
  };
  for (const KELScaleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    KELModelSnapshot before(_Model);
    KELPYLOutputCapture quiet;
    auto copy = Copy(c.Move, c.Objects);
    EXPECT_EQ(copy->RunSafe(), S_OK) << "the copy answers 0: the flag tells";
    EXPECT_TRUE(copy->GetOutOfScaleFailure());
    // In the second case the first body could be copied without trouble, yet its copy is dropped
    // along with the failed one.
    EXPECT_EQ(copy->GetNbResultingSystems(), 0);
    copy.reset();
    before.ExpectModelUnchanged();
  }
}

TEST_F(ZEBGeoCopyTest, BadInputMakesNothing) {
  KELZEBBody* box = AddBox(0, 0, 0);
  KELZEBComponent* empty = KELZEBComponent::Create(_Model._Container);
  ASSERT_EQ(_Model._Container->AddSystem(empty, 0), 0);
  empty->Release();
  // The zero on the diagonal gives determinant 0: the box would be flattened into the plane z = 0.
  const KELMathTransformation flat(KELMath3x3Matrix(1, 0, 0, 0, 1, 0, 0, 0, 0), KELMathVector(0, 0, 0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Only the shift is bad here. The matrix is the identity, so a test of its determinant alone
  // would let this one through.
  const KELMathTransformation notANumber(KELMathVector(nan, 0, 0));
  struct KELBadCase {
    const char* Name;
    KELMathTransformation Move;
    std::vector<KELZEBObject*> Objects;
    // Nothing to copy is no failure and answers S_OK; a transformation that cannot be used answers
    // E_FAIL.
    HRESULT Answer;
  };
  const KELBadCase cases[] = {
      {"an empty list", Translation(20, 0, 0), {}, S_OK},
      {"a null object", Translation(20, 0, 0), {nullptr}, S_OK},
      {"a singular transformation", flat, {box}, E_FAIL},
      {"a transformation that is not a number", notANumber, {box}, E_FAIL},
      // Refused before anything is copied: even what has no geometry.
      {"a singular transformation on an empty component", flat, {empty}, E_FAIL},
  };
  for (const KELBadCase& c : cases) {
    SCOPED_TRACE(c.Name);
    KELModelSnapshot before(_Model);
    KELPYLOutputCapture quiet;
    KELPYLnullCounter soft;
    auto copy = Copy(c.Move, c.Objects);
    EXPECT_EQ(copy->RunSafe(), c.Answer);
    EXPECT_EQ(copy->GetNbResultingSystems(), 0);
    // The flag is reserved for copies that leave the model box, so a refused transformation must
    // not raise it.
    EXPECT_FALSE(copy->GetOutOfScaleFailure());
    copy.reset();
    before.ExpectModelUnchanged();
  }
  // An empty component is a system: its copy is an empty component.
  auto copy = Copy(Translation(20, 0, 0), {empty});
  ASSERT_EQ(copy->RunSafe(), S_OK);
  ASSERT_EQ(copy->GetNbResultingSystems(), 1);
  EXPECT_TRUE(copy->GetResultingSystem(1)->IsA(ZEBComponentType));
}

// ---- record ----

// g++ 12 at -O2 and above takes the inlined insert into a vector made from
// a short list for a copy past its first block: a false -Warray-bounds.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
void AppendInt(std::vector<unsigned char>& ioBytes, int iValue) {
  unsigned char raw[4];
  std::memcpy(raw, &iValue, 4);  // little-endian, as the stream writes
  ioBytes.insert(ioBytes.end(), raw, raw + 4);
}
// A WriteInt record: kind 'i', an empty label, the value.
void AppendIntRecord(std::vector<unsigned char>& ioBytes, int iValue) {
  // Three bytes ahead of the four of the value: 7 in all, the size that RecordsOf counts with.
  ioBytes.insert(ioBytes.end(), {0x69, 0x00, 0x00});
  AppendInt(ioBytes, iValue);
}
// An object reference: the "ZEBTag" labelled 32-bit record.
void AppendTagRecord(std::vector<unsigned char>& ioBytes, int iTag) {
  // Nine bytes ahead of the four of the tag, so an object reference takes 13 bytes.
  ioBytes.insert(ioBytes.end(), {0x69, 0x06, 0x00, 0x5A, 0x45, 0x42, 0x54, 0x61, 0x67});
  AppendInt(ioBytes, iTag);
}
#pragma GCC diagnostic pop

std::vector<unsigned char> BytesOf(KELPYLStream& iStream) {
  // The bytes are copied out, so the vector remains usable when the stream is gone.
  const KELMathStreamImpl* impl = iStream.GetImpl();
  return std::vector<unsigned char>(impl->GetData(), impl->GetData() + impl->GetLength());
}

bool EndsWith(const std::vector<unsigned char>& iBytes, const std::vector<unsigned char>& iTail) {
  // The lengths are compared first; a tail longer than the record would otherwise make the
  // iterator start before the beginning.
  return iBytes.size() >= iTail.size() && std::equal(iTail.begin(), iTail.end(), iBytes.end() - static_cast<long>(iTail.size()));
}

// The object list (count, then each tag), the increment 1, the
// target-container flag; the host component before them.
TEST_F(ZEBGeoCopyTest, TheRecordEndsWithTheObjectsTheIncrementAndTheTargetFlag) {
  KELZEBBody* first = AddBox(0, 0, 0);
  KELZEBBody* second = AddBox(20, 0, 0);
  KELZEBGeometry* top = FaceAtHeight(second, KELSide);
  for (bool onContainer : {true, false}) {
    SCOPED_TRACE(onContainer ? "target container set" : "no target container");
    auto copy = Copy(Translation(1, 2, 3), {first, top});
    if (!onContainer) copy->SetTargetContainer(nullptr);
    KELPYLStream record(nullptr, KELPYLStreamWrite);
    copy->GetCopyExt()->WriteInput(record);
    ASSERT_FALSE(record.IsFailed());
    std::vector<unsigned char> tail;
    // Tag 0 stands for no object. The record is written all the same, which keeps the layout equal
    // with and without a host.
    AppendTagRecord(tail, 0);  // no host component
    AppendIntRecord(tail, 2);
    AppendTagRecord(tail, first->GetTag());
    // The face is recorded by the tag of its geometry in the same form as the body; the record
    // does not say which of the two an entry is.
    AppendTagRecord(tail, top->GetTag());
    AppendIntRecord(tail, 1);
    tail.insert(tail.end(), {0x42, 0x00, 0x00, static_cast<unsigned char>(onContainer ? 1 : 0)});
    EXPECT_TRUE(EndsWith(BytesOf(record), tail));
  }
}

// The record of a copy on a container, and the same record as version 1
// wrote it (no host, no flag).
struct KELRecords {
  std::vector<unsigned char> V2, V1;
};
// Derives the older form by cutting the newer one, so the caller must give the number of objects
// really listed in the copy: a wrong number would put the cuts in the middle of other records.
KELRecords RecordsOf(KELZEBGeoCopy* iCopy, int iNbObjects) {
  KELPYLStream record(nullptr, KELPYLStreamWrite);
  iCopy->GetCopyExt()->WriteInput(record);
  KELRecords records;
  records.V2 = BytesOf(record);
  constexpr size_t KELTagRecord = 13, KELIntRecord = 7, KELBooleanRecord = 4;
  // The object count, the tags and the increment, which both versions share. For one object this
  // is 7 + 13 + 7 = 27 bytes.
  const size_t fields = KELIntRecord + iNbObjects * KELTagRecord + KELIntRecord;
  // Where the host's record begins, counted back from the end because the length of what precedes
  // it is not known here. For one object it is 27 + 4 + 13 = 44 bytes before the end.
  const size_t head = records.V2.size() - fields - KELBooleanRecord - KELTagRecord;
  records.V1.assign(records.V2.begin(), records.V2.begin() + static_cast<long>(head));
  // Leaves out the host's 13 bytes, keeps the shared fields and stops before the flag's 4 bytes,
  // so the older form is 17 bytes shorter.
  records.V1.insert(records.V1.end(), records.V2.begin() + static_cast<long>(head + KELTagRecord),
                    records.V2.end() - static_cast<long>(KELBooleanRecord));
  return records;
}

TEST_F(ZEBGeoCopyTest, TheLoaderReadsBothVersions) {
  KELZEBComponent* host = KELZEBComponent::Create(_Model._Container);
  ASSERT_EQ(_Model._Container->AddSystem(host, 0), 0);
  host->Release();
  KELZEBBody* box = AddBox(0, 0, 0);
  auto copy = Copy(Translation(1, 2, 3), {box});
  // A real host, so that its tag tells the versions apart: it must come back from version 2 and be
  // missing from version 1.
  copy->SetHostComponent(host);
  const KELRecords records = RecordsOf(copy.get(), 1);
  for (short version : {1, 2}) {
    SCOPED_TRACE(version);
    const std::vector<unsigned char>& bytes = version == 1 ? records.V1 : records.V2;
    KELPYLStream read(bytes.data(), bytes.size());
    KELPYLOutputCapture trace;
    // The loader makes a new operator, which belongs to the caller.
    std::unique_ptr<KELZEBGeoCopy> loaded(KELLoadKELZEBGeoCopy(read, 0, version));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(trace.Text().find("KELZEBGeoContainer::Stream : begins"), std::string::npos) << "no trace line";
    KELZEBGeoCopyExt* ext = loaded->GetCopyExt();
    ASSERT_EQ(ext->GetObjectList().Size(), 1);
    // Reading rebuilds the container from the record, so the object found has the same tag as the
    // box but is another object.
    EXPECT_EQ(ext->GetObjectList()[1]->GetTag(), box->GetTag());
    EXPECT_NE(ext->GetObjectList()[1], box) << "the body of the read container";
    // Version 1 has no such flag, and the loader then takes it as not set.
    EXPECT_EQ(ext->GetTargetContainerMode(), version == 2);
    if (version == 2) {
      ASSERT_NE(ext->GetHostComponent(), nullptr);
      EXPECT_EQ(ext->GetHostComponent()->GetTag(), host->GetTag());
    } else {
      EXPECT_EQ(ext->GetHostComponent(), nullptr);
    }
  }
  KELPYLOutputCapture quiet;
  // Records that end too early: without the last byte of the flag, without the flag and the last
  // byte of the increment, and cut in the middle. None of them may yield an operator, not even a
  // partly filled one.
  for (size_t cut : {records.V2.size() - 1, records.V2.size() - 5, records.V2.size() / 2}) {
    SCOPED_TRACE(cut);
    KELPYLStream read(records.V2.data(), cut);
    std::unique_ptr<KELZEBGeoCopy> loaded(KELLoadKELZEBGeoCopy(read, 0, 2));
    EXPECT_EQ(loaded, nullptr);
  }
  short first = 0, version = 0;
  KELExtPYLReplay* factory = copy->GetCopyExt()->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  // IsRecordable answers the replay factory with a reference for the caller, and the range of
  // versions through its two arguments.
  factory->Release();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 2);
  EXPECT_STREQ(KELZEBGeoCopy::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCopy");
}

// Replayed from its record and its output: a version-1 copy is validated
// against the output, a copy that had a target container is not.
TEST(ZEBGeoCopyReplayTest, ARecordedCopyReplays) {
  for (short version : {1, 2}) {
    SCOPED_TRACE(version);
    KELInjectionModel model;
    KELBody* shape = model._Container->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(shape, 0, 0, 0, KELSide);
    shape->Completed();
    KELZEBBody* box = KELZEBGeoUtilities::CreateZEBBody(model._Container, shape, nullptr, nullptr, nullptr);
    std::unique_ptr<KELZEBGeoCopy> copy(KELZEBGeoCopy::Create(model._Container, &model._TopData));
    copy->AddSystemToCopy(box);
    // The input is recorded before the run and the output after it, as a replay needs the state
    // the copy started from.
    const KELRecords records = RecordsOf(copy.get(), 1);
    ASSERT_EQ(copy->RunSafe(), S_OK);
    KELPYLStream output(nullptr, KELPYLStreamWrite);
    // The output of the original run, against which the replayed one is validated below.
    copy->GetCopyExt()->WriteOutput(output);
    const std::vector<unsigned char>& input = version == 1 ? records.V1 : records.V2;
    KELPYLStream read(input.data(), input.size());
    std::unique_ptr<KELZEBGeoCopy> replayed(KELLoadKELZEBGeoCopy(read, 0, version));
    ASSERT_NE(replayed, nullptr);
    ASSERT_EQ(replayed->RunSafe(), S_OK);
    ASSERT_EQ(replayed->GetNbResultingSystems(), 1);
    // No transformation was set, so the copy lies exactly on its source.
    ExpectBox(static_cast<KELZEBBody*>(replayed->GetResultingSystem(1)), {{0, 0, 0}, {10, 10, 10}});
    const std::vector<unsigned char> out = BytesOf(output);
    KELPYLStream outputRead(out.data(), out.size());
    // Two streams are caught separately: the verdicts looked at below go to the status stream, the
    // second capture keeps the rest quiet.
    KELPYLOutputCapture status(KELPYLOutput::GetStatus());
    KELPYLOutputCapture trace;
    // A global setting, turned on for the validation only and set back right after it, so that
    // later tests do not run under it.
    KELPYLIsUnderYKT::SetUnderYKT(true);
    // The answer is 1 in both versions, so it does not tell whether anything was compared. That is
    // seen from the status text alone.
    EXPECT_EQ(replayed->ValidateOutput(outputRead, KELPYLOutput::GetOut(), 0), 1);
    KELPYLIsUnderYKT::SetUnderYKT(false);
    if (version == 1) EXPECT_NE(status.Text().find("   ZEBMapping : OK"), std::string::npos);
    else EXPECT_EQ(status.Text().find("ZEBMapping"), std::string::npos) << "not validated";
  }
}

TEST_F(ZEBGeoCopyTest, TheDumpListsTheSystemsAndTheIncrement) {
  KELZEBBody* box = AddBox(0, 0, 0);
  auto copy = Copy(Translation(20, 0, 0), {box});
  ASSERT_EQ(copy->RunSafe(), S_OK);
  KELPYLOutputCapture trace;
  copy->GetCopyExt()->Dump(KELPYLOutput::GetOut());
  const std::string dash(47, '-');
  // A prefix of the dump up to the first listed system. What follows depends on the box's tag, so
  // the tag line and the increment line are looked for one by one.
  const std::string expected = dash + "\n Operator KELZEBGeoCopy\n" + dash + "\n   _Component informations \n" + dash +
                               "\n Operator KELZEBGeoCopy\n" + dash + "\n   _SystemList informations \n" +
                               "   _SystemList.Size()= 1\n" + "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n" +
                               "   _SystemList[1] informations ";
  EXPECT_EQ(trace.Text().substr(0, expected.size()), expected);
  EXPECT_NE(trace.Text().find(" ZEBComponent Tag= " + std::to_string(box->GetTag()) + "\n"), std::string::npos);
  EXPECT_NE(trace.Text().find("   _ExtensionIncrementValue= 1 \n" + dash), std::string::npos);
}

}  // namespace
