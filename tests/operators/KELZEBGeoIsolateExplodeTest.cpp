// The operators that take an instance apart from its reference: the
// isolation (a reference of its own), the edit in place (the content copied
// into the assembly's frame and put back) and the explode (the reference
// dissolved into its users); their refusals, failed runs, records (tails
// spelt by hand) and replays on the working forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELMath3x3Matrix.h"
#include "KELMathBox.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELModellerFixtures.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELScratchDir.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoBoundingBoxOperator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoEditInPlace.h"
#include "KELZEBGeoExplode.h"
#include "KELZEBGeoIsolate.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"
#include "../fuzz/KELFuzzStructureForm.h"
#include "../stream/KELGoldenBytes.h"

namespace {

using Bytes = std::vector<unsigned char>;
using KELGoldenBytes::Hand;

Bytes FileBytes(const std::string& iPath) {
  Bytes bytes;
  std::FILE* file = std::fopen(iPath.c_str(), "rb");
  if (!file) return bytes;
  unsigned char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  return bytes;
}

bool EndsWith(const Bytes& iWhole, const Bytes& iTail) {
  return iWhole.size() >= iTail.size() && std::equal(iTail.begin(), iTail.end(), iWhole.end() - iTail.size());
}

struct Box {
  double x0, y0, z0, x1, y1, z1;
};

KELMathBox BoxOf(KELZEBContainer* iContainer, KELZEBObject* iObject) {
  std::unique_ptr<KELZEBGeoBoundingBoxOperator> box(KELZEBGeoBoundingBoxOperator::Create(iContainer));
  KELListPtrKELZEBObject objects;
  objects.Append(iObject);
  box->SetObjects(objects);
  EXPECT_EQ(box->Run(), S_OK);
  KELMathBox result;
  box->GetResult(result);
  return result;
}

void ExpectBox(const KELMathBox& iBox, const Box& iExpected) {
  ASSERT_FALSE(iBox.IsEmpty());
  constexpr double kTol = 1e-9;
  EXPECT_NEAR(iBox.GetLow().GetX(), iExpected.x0, kTol);
  EXPECT_NEAR(iBox.GetLow().GetY(), iExpected.y0, kTol);
  EXPECT_NEAR(iBox.GetLow().GetZ(), iExpected.z0, kTol);
  EXPECT_NEAR(iBox.GetHigh().GetX(), iExpected.x1, kTol);
  EXPECT_NEAR(iBox.GetHigh().GetY(), iExpected.y1, kTol);
  EXPECT_NEAR(iBox.GetHigh().GetZ(), iExpected.z1, kTol);
}

// The bodies a container lists, in order.
std::vector<KELZEBBody*> BodiesOf(KELZEBContainer* iContainer) {
  std::vector<KELZEBBody*> bodies;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i)
    if (iContainer->GetSystem(i)->GetType() == ZEBBodyType) bodies.push_back(static_cast<KELZEBBody*>(iContainer->GetSystem(i)));
  return bodies;
}

std::vector<KELZEBSystem*> Listed(KELZEBContainer* iContainer) {
  std::vector<KELZEBSystem*> systems;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) systems.push_back(iContainer->GetSystem(i));
  return systems;
}

KELMathTransformation Translation(double iX, double iY, double iZ) { return KELMathTransformation(KELMathVector(iX, iY, iZ)); }

// A quarter turn about z: (x, y, z) -> (-y, x, z).
KELMathTransformation QuarterTurn() {
  return KELMathTransformation(KELMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), KELMathVector(0, 0, 0));
}

// A session whose root places a part twice and an assembly once:
//   part R: the box [0,10]^3; instances I1 (identity) and I2 (30 along x)
//           in the root;
//   assembly RA (an empty model): instance A in the root, a quarter turn
//           about z; it places RB by instance B, 5 along x;
//   RB: the box [0,10]^3.
class IsolateExplodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_PS, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _R = NewReference(&_RContainer);
    _Box = AddBox(_RContainer, 0, 0, 0, 10);
    _I1 = Place(_R, _Root, KELMathTransformation(), "I1");
    _I2 = Place(_R, _Root, Translation(30, 0, 0), "I2");
    _RA = NewReference(&_RAContainer);
    _RB = NewReference(&_RBContainer);
    _BBox = AddBox(_RBContainer, 0, 0, 0, 10);
    _A = Place(_RA, _Root, QuarterTurn(), "A");
    _B = Place(_RB, _RA, Translation(5, 0, 0), "B");
    _Work = KELZEBInstancePath::Create(_PS);
  }
  void TearDown() override {
    for (KELZEBObject* object : std::vector<KELZEBObject*>{_Work, _B, _A, _RB, _RA, _I2, _I1, _R}) object->Release();
    _Configuration->Release();
    _Session->Release();
  }
  KELZEBReference* NewReference(KELZEBGeoContainer** oContainer) {
    KELZEBReference* reference = KELZEBReference::Create(_PS);
    *oContainer = KELZEBGeoContainer::CreateContainer(reference);
    reference->SetDataContainer(*oContainer);
    (*oContainer)->Release();
    return reference;
  }
  KELZEBInstance* Place(KELZEBReference* iReference, KELZEBReference* iParent, const KELMathTransformation& iPlacement,
                        const char* iName) {
    KELZEBInstance* instance = KELZEBInstance::Create(_PS, iReference, iParent);
    instance->SetTransformation(iPlacement);
    instance->SetName(iName);
    return instance;
  }
  static KELZEBBody* AddBox(KELZEBGeoContainer* iContainer, double iX, double iY, double iZ, double iSize) {
    KELBody* box = iContainer->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, iX, iY, iZ, iSize);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(iContainer, box, nullptr, nullptr, nullptr);
  }
  KELZEBInstancePath* PathTo(std::initializer_list<KELZEBInstance*> iInstances) {
    KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
    for (KELZEBInstance* instance : iInstances) EXPECT_EQ(path->AddInstance(instance), S_OK);
    return path;
  }
  std::vector<KELZEBReference*> References() const {
    std::vector<KELZEBReference*> references;
    for (int i = 1; i <= _PS->GetNbSystems(); ++i)
      if (_PS->GetSystem(i)->GetType() == ZEBReferenceType) references.push_back(static_cast<KELZEBReference*>(_PS->GetSystem(i)));
    return references;
  }
  // The box of the path's geometry seen from the root: the box of its
  // reference's bodies, its corners taken up the path (translations only).
  static KELMathBox WorldBox(KELZEBInstancePath* iPath, KELZEBBody* iBody) {
    KELMathBox box = BoxOf(iBody->GetContainer(), iBody);
    KELMathPoint low = box.GetLow(), high = box.GetHigh();
    iPath->TransformInput(low, 0);
    iPath->TransformInput(high, 0);
    return KELMathBox(low, high);
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBReference *_R = nullptr, *_RA = nullptr, *_RB = nullptr;
  KELZEBGeoContainer *_RContainer = nullptr, *_RAContainer = nullptr, *_RBContainer = nullptr;
  KELZEBBody *_Box = nullptr, *_BBox = nullptr;
  KELZEBInstance *_I1 = nullptr, *_I2 = nullptr, *_A = nullptr, *_B = nullptr;
  KELZEBInstancePath* _Work = nullptr;
};

// ---- isolate ----

// Either instance of the part isolated, the first of its chain too: a new
// reference holding a copy of the box, the isolated instance on it, the
// other instance still on the part with its own box, and the isolated
// geometry where it was seen from the root.
TEST_F(IsolateExplodeTest, IsolateGivesTheInstanceAReferenceOfItsOwn) {
  struct Case {
    const char* name;
    bool second;
    Box world;
  };
  for (const Case& c : {Case{"I2", true, {30, 0, 0, 40, 10, 10}}, Case{"I1", false, {0, 0, 0, 10, 10, 10}}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
    KELZEBInstance* isolated = c.second ? _I2 : _I1;
    KELZEBInstance* other = c.second ? _I1 : _I2;
    KELZEBInstancePath* path = PathTo({isolated});
    const Bytes part = KELContainerBytes(_RContainer);
    const Bytes root = KELContainerBytes(_Container);
    const std::vector<KELZEBReference*> before = References();
    std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(path, &_TopData));
    ASSERT_NE(isolate, nullptr);
    ASSERT_EQ(isolate->SetInstancePath(path), S_OK);
    KELPYLnullCounter soft;
    ASSERT_EQ(isolate->RunSafe(), S_OK);
    EXPECT_EQ(soft.Count(), 0);
    EXPECT_FALSE(isolate->HasFailedAfter()) << "the check-up after the run";
    const std::vector<KELZEBReference*> after = References();
    ASSERT_EQ(after.size(), before.size() + 1);
    KELZEBReference* made = after.back();
    EXPECT_EQ(isolated->GetZEBReference(), made);
    EXPECT_EQ(other->GetZEBReference(), _R);
    EXPECT_EQ(isolated->GetOwnerReference(), _Root);
    ASSERT_NE(made->GetDataContainer(), nullptr);
    EXPECT_NE(made->GetDataContainer(), _RContainer);
    const std::vector<KELZEBBody*> copies = BodiesOf(made->GetDataContainer());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], _Box);
    ExpectBox(BoxOf(made->GetDataContainer(), copies[0]), {0, 0, 0, 10, 10, 10});
    ExpectBox(WorldBox(path, copies[0]), c.world);
    EXPECT_EQ(BodiesOf(_RContainer), std::vector<KELZEBBody*>{_Box});
    EXPECT_TRUE(KELContainerBytes(_RContainer) == part) << "the part keeps its model";
    EXPECT_TRUE(KELContainerBytes(_Container) == root);
    path->Release();
  }
}

// The only instance of a reference isolated: the soft assertion says so,
// the copy is made all the same.
TEST_F(IsolateExplodeTest, IsolateTheOnlyInstanceWarnsAndCopies) {
  KELPYLOutputCapture quiet;
  _PS->RemoveSystem(_I2);
  KELZEBInstancePath* path = PathTo({_I1});
  std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(path, &_TopData));
  ASSERT_EQ(isolate->SetInstancePath(path), S_OK);
  KELPYLnullCounter soft;
  ASSERT_EQ(isolate->RunSafe(), S_OK);
  EXPECT_EQ(soft.Count(), 1);
  ASSERT_NE(_I1->GetZEBReference(), _R);
  const std::vector<KELZEBBody*> copies = BodiesOf(_I1->GetZEBReference()->GetDataContainer());
  ASSERT_EQ(copies.size(), 1u);
  ExpectBox(BoxOf(copies[0]->GetContainer(), copies[0]), {0, 0, 0, 10, 10, 10});
  path->Release();
}

// What stops an isolation leaves the structure and both models as they
// were, and the run answers failure: a path without instance (refused,
// the run does nothing), a model holding a system that is not a body, and
// each step of the copy failing.
TEST_F(IsolateExplodeTest, AFailedIsolationChangesNothing) {
  KELPYLOutputCapture quiet;
  KELZEBInstancePath* path = PathTo({_I2});
  const auto expectUnchanged = [&](const Bytes& iPart, const Bytes& iRoot, const std::vector<KELZEBSystem*>& iListed) {
    EXPECT_EQ(_I2->GetZEBReference(), _R);
    EXPECT_EQ(Listed(_PS), iListed);
    EXPECT_TRUE(KELContainerBytes(_RContainer) == iPart);
    EXPECT_TRUE(KELContainerBytes(_Container) == iRoot);
  };
  {
    std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(path, &_TopData));
    EXPECT_EQ(isolate->SetInstancePath(nullptr), S_OK);
    EXPECT_EQ(isolate->SetInstancePath(_Work), E_FAIL) << "the root path has no last instance";
    EXPECT_EQ(isolate->GetIsolateExt()->GetInstance(), nullptr);
    const std::vector<KELZEBSystem*> listed = Listed(_PS);
    const Bytes part = KELContainerBytes(_RContainer), root = KELContainerBytes(_Container);
    EXPECT_NE(isolate->RunSafe(), S_OK);
    expectUnchanged(part, root, listed);
    EXPECT_EQ(KELZEBGeoIsolate::Create(nullptr, &_TopData), nullptr);
  }
  if (KELFailureSeam::IsCompiledIn()) {
    const Bytes part = KELContainerBytes(_RContainer), root = KELContainerBytes(_Container);
    int steps = 0;
    {
      std::unique_ptr<KELZEBGeoIsolate> counted(KELZEBGeoIsolate::Create(path, &_TopData));
      counted->SetInstancePath(path);
      KELFailureSeamGuard counting(0, KELSeamFailure::Result);
      ASSERT_EQ(counted->RunSafe(), S_OK);
      steps = KELFailureSeam::GetCount();
      ASSERT_EQ(_I2->GetZEBReference(), References().back());
    }
    // Back to the part for the failing runs.
    ASSERT_EQ(_I2->AddToSystemChain(_R), 0);
    _PS->RemoveSystem(References().back());
    ASSERT_GE(steps, 1) << "the copy calls the modeller";
    for (KELSeamFailure failure : {KELSeamFailure::Result, KELSeamFailure::KELError}) {
      for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step << " " << static_cast<int>(failure));
        const std::vector<KELZEBSystem*> now = Listed(_PS);
        std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(path, &_TopData));
        isolate->SetInstancePath(path);
        KELFailureSeamGuard seam(step, failure);
        EXPECT_NE(isolate->RunSafe(), S_OK);
        EXPECT_TRUE(KELFailureSeam::HasFired());
        expectUnchanged(part, root, now);
      }
    }
  }
  {
    // A component in the part's model: not a shape to copy.
    KELZEBComponent* component = KELZEBComponent::Create(_RContainer);
    _RContainer->AddSystem(component, 0);
    const std::vector<KELZEBSystem*> listed = Listed(_PS);
    const Bytes part = KELContainerBytes(_RContainer), root = KELContainerBytes(_Container);
    std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(path, &_TopData));
    isolate->SetInstancePath(path);
    KELPYLnullCounter soft;
    EXPECT_NE(isolate->RunSafe(), S_OK);
    EXPECT_GT(soft.Count(), 0);
    expectUnchanged(part, root, listed);
    component->Release();
  }
  path->Release();
}

// ---- edit in place ----

// The two-level path root -> A -> B: the first run copies RB's box into the
// root, placed by B's move then A's quarter turn, (-10,5,0)-(0,15,10).
// Whatever the host then moves the duplicate by in the root, the second
// run puts the box back into RB moved by the inverse placement: a move
// along z stays along z, one along x turns into one along -y. A third run
// does nothing.
TEST_F(IsolateExplodeTest, EditInPlaceCopiesOutAndPutsBack) {
  struct Case {
    const char* name;
    double dx, dy, dz;
    Box back;
  };
  const Case cases[] = {{"nothing moved", 0, 0, 0, {0, 0, 0, 10, 10, 10}},
                        {"moved up", 0, 0, 1, {0, 0, 1, 10, 10, 11}},
                        {"moved along x", 1, 0, 0, {0, -1, 0, 10, 9, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
    const std::vector<KELZEBBody*> rootBodies = BodiesOf(_Container);
    KELZEBInstancePath* edited = PathTo({_A, _B});
    std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(_Work, &_TopData));
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->SetInstancePath(edited), S_OK);
    ASSERT_EQ(edit->RunSafe(), S_OK);
    EXPECT_FALSE(edit->HasFailedAfter());
    KELListPtrKELZEBSystem duplicates;
    ASSERT_EQ(edit->GetDuplicatedSystemList(duplicates), S_OK);
    ASSERT_EQ(duplicates.Size(), 1);
    ASSERT_NE(duplicates[1], _BBox);
    EXPECT_EQ(duplicates[1]->GetContainer(), _Container);
    ExpectBox(BoxOf(_Container, duplicates[1]), {-10, 5, 0, 0, 15, 10});
    // One level: the quarter turn after the move by 5 along x.
    ASSERT_EQ(edit->GetEditInPlaceExt()->GetNbLevels(), 1);
    const KELMathPoint origin = edit->GetEditInPlaceExt()->GetLevelTransformation(0) * KELMathPoint(0, 0, 0);
    EXPECT_NEAR(origin.GetX(), 0, 1e-12);
    EXPECT_NEAR(origin.GetY(), 5, 1e-12);
    EXPECT_EQ(BodiesOf(_RBContainer), std::vector<KELZEBBody*>{_BBox}) << "the source stays until the second run";

    if (c.dx != 0 || c.dy != 0 || c.dz != 0) {
      std::unique_ptr<KELZEBGeoTransfo> move(KELZEBGeoTransfo::Create(_Container, &_TopData));
      KELListPtrKELZEBBody bodies;
      bodies.Append(static_cast<KELZEBBody*>(duplicates[1]));
      move->SetBodies(bodies);
      KELMathTransformation by = Translation(c.dx, c.dy, c.dz);
      move->SetTransformation(by);
      ASSERT_EQ(move->RunSafe(), S_OK);
    }
    ASSERT_EQ(edit->RunSafe(), S_OK);
    EXPECT_FALSE(edit->HasFailedAfter());
    const std::vector<KELZEBBody*> back = BodiesOf(_RBContainer);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_NE(back[0], _BBox) << "the source was replaced";
    ExpectBox(BoxOf(_RBContainer, back[0]), c.back);
    EXPECT_EQ(BodiesOf(_Container), rootBodies) << "the duplicate left the root";

    const Bytes rb = KELContainerBytes(_RBContainer), root = KELContainerBytes(_Container);
    EXPECT_EQ(edit->RunSafe(), S_OK);
    EXPECT_TRUE(KELContainerBytes(_RBContainer) == rb) << "a third run does nothing";
    EXPECT_TRUE(KELContainerBytes(_Container) == root);
    edited->Release();
  }
}

// Misuse is refused: a second path (the first is kept), a null path, a
// list that holds something; an operator without path or container runs
// to no effect; a level whose reference holds only instances gives no
// duplicate.
TEST_F(IsolateExplodeTest, EditInPlaceRefusals) {
  KELPYLOutputCapture quiet;
  KELZEBInstancePath* edited = PathTo({_A});
  KELZEBInstancePath* other = PathTo({_I1});
  std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(_Work, &_TopData));
  EXPECT_EQ(edit->SetInstancePath(nullptr), E_FAIL);
  EXPECT_EQ(edit->SetInstancePath(edited), S_OK);
  EXPECT_EQ(edit->SetInstancePath(other), E_FAIL);
  KELListPtrKELZEBSystem list;
  list.Append(_Box);
  EXPECT_EQ(edit->GetDuplicatedSystemList(list), E_FAIL);
  EXPECT_EQ(list.Size(), 1);
  // RA holds only the instance B: nothing to copy at that level.
  const Bytes root = KELContainerBytes(_Container);
  ASSERT_EQ(edit->RunSafe(), S_OK);
  EXPECT_EQ(edit->GetEditInPlaceExt()->GetNbLevels(), 0);
  KELListPtrKELZEBSystem none;
  EXPECT_EQ(edit->GetDuplicatedSystemList(none), S_OK);
  EXPECT_EQ(none.Size(), 0);
  EXPECT_TRUE(KELContainerBytes(_Container) == root);
  EXPECT_NE(edit->RunSafe(), S_OK) << "nothing to put back";

  std::unique_ptr<KELZEBGeoEditInPlace> bare(KELZEBGeoEditInPlace::Create(nullptr, &_TopData));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->SetInstancePath(other), S_OK);
  EXPECT_NE(bare->RunSafe(), S_OK);
  EXPECT_TRUE(KELContainerBytes(_Container) == root);
  other->Release();
  edited->Release();
}

// A run that fails at any step of its copies (first run) or of its putting
// back (second run) answers failure and leaves both models as they were.
TEST_F(IsolateExplodeTest, AFailedEditInPlaceRunChangesNothing) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  KELPYLOutputCapture quiet;
  // With a box in the assembly too, the path has two levels: a failure in
  // the second level's copy takes the first level's back.
  const auto prepare = [this](bool iTwoLevels) {
    TearDown();
    SetUp();
    if (iTwoLevels) AddBox(_RAContainer, 20, 0, 0, 1);
    KELZEBInstancePath* path = PathTo({_A, _B});
    KELZEBGeoEditInPlace* edit = KELZEBGeoEditInPlace::Create(_Work, &_TopData);
    edit->SetInstancePath(path);
    path->Release();
    return std::unique_ptr<KELZEBGeoEditInPlace>(edit);
  };
  for (bool twoLevels : {false, true}) {
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(testing::Message() << (twoLevels ? "two levels" : "one level") << ", run " << run);
      int steps = 0;
      {
        std::unique_ptr<KELZEBGeoEditInPlace> counted = prepare(twoLevels);
        if (run == 2) {
          ASSERT_EQ(counted->RunSafe(), S_OK);
        }
        KELFailureSeamGuard counting(0, KELSeamFailure::Result);
        ASSERT_EQ(counted->RunSafe(), S_OK);
        steps = KELFailureSeam::GetCount();
        ASSERT_GE(steps, twoLevels && run == 1 ? 2 : 1);
      }
      for (KELSeamFailure failure : {KELSeamFailure::Result, KELSeamFailure::KELError}) {
        for (int step = 1; step <= steps; ++step) {
          SCOPED_TRACE(testing::Message() << "step " << step << " " << static_cast<int>(failure));
          std::unique_ptr<KELZEBGeoEditInPlace> edit = prepare(twoLevels);
          if (run == 2) {
            ASSERT_EQ(edit->RunSafe(), S_OK);
          }
          const Bytes ra = KELContainerBytes(_RAContainer), rb = KELContainerBytes(_RBContainer);
          const Bytes root = KELContainerBytes(_Container);
          const int objects = _RBContainer->GetImplicitGeoFactory()->GetNbObjects();
          const int rootObjects = _Container->GetImplicitGeoFactory()->GetNbObjects();
          {
            KELFailureSeamGuard seam(step, failure);
            EXPECT_NE(edit->RunSafe(), S_OK);
            EXPECT_TRUE(KELFailureSeam::HasFired());
          }
          EXPECT_TRUE(KELContainerBytes(_RAContainer) == ra);
          EXPECT_TRUE(KELContainerBytes(_RBContainer) == rb);
          EXPECT_TRUE(KELContainerBytes(_Container) == root);
          EXPECT_EQ(_RBContainer->GetImplicitGeoFactory()->GetNbObjects(), objects);
          EXPECT_EQ(_Container->GetImplicitGeoFactory()->GetNbObjects(), rootObjects);
        }
      }
    }
  }
}

// Every pair is checked before anything moves: with the second level's
// duplicate deleted by the host, the second run answers failure, the first
// level's duplicate stays where it is and both models are as they were.
TEST_F(IsolateExplodeTest, EditInPlaceChecksEveryPairBeforeMoving) {
  KELPYLOutputCapture quiet;
  AddBox(_RAContainer, 20, 0, 0, 1);
  KELZEBInstancePath* path = PathTo({_A, _B});
  std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(_Work, &_TopData));
  edit->SetInstancePath(path);
  ASSERT_EQ(edit->RunSafe(), S_OK);
  KELListPtrKELZEBSystem duplicates;
  edit->GetDuplicatedSystemList(duplicates);
  ASSERT_EQ(duplicates.Size(), 2);
  ASSERT_EQ(edit->GetEditInPlaceExt()->GetNbLevels(), 2);
  // The assembly's box [20,21]x[0,1]x[0,1] turned a quarter about z.
  ExpectBox(BoxOf(_Container, duplicates[1]), {-1, 20, 0, 0, 21, 1});
  std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(_Container, &_TopData));
  remover->AddBody(static_cast<KELZEBBody*>(duplicates[2]));
  ASSERT_EQ(remover->RunSafe(), S_OK);
  const Bytes ra = KELContainerBytes(_RAContainer), rb = KELContainerBytes(_RBContainer);
  const Bytes root = KELContainerBytes(_Container);
  EXPECT_NE(edit->RunSafe(), S_OK);
  EXPECT_TRUE(KELContainerBytes(_RAContainer) == ra);
  EXPECT_TRUE(KELContainerBytes(_RBContainer) == rb);
  EXPECT_TRUE(KELContainerBytes(_Container) == root);
  ExpectBox(BoxOf(_Container, duplicates[1]), {-1, 20, 0, 0, 21, 1});
  path->Release();
}

// ---- explode ----

// The part exploded into the root: a box where each instance placed it,
// both listed, the part and its instances gone.
TEST_F(IsolateExplodeTest, ExplodeDissolvesTheReferenceIntoItsUsers) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  KELPYLOutputCapture quiet;
  KELZEBInstancePath* path = PathTo({_I1});
  const std::vector<KELZEBBody*> rootBodies = BodiesOf(_Container);
  std::unique_ptr<KELZEBGeoExplode> explode(KELZEBGeoExplode::Create(path, &_TopData));
  ASSERT_NE(explode, nullptr);
  EXPECT_EQ(explode->SetInstancePath(path), S_OK);
  EXPECT_NE(explode->SetInstancePath(path), S_OK) << "set once";
  EXPECT_NE(explode->GetResultingSystems(nullptr), S_OK);
  EXPECT_NE(explode->SetUnfoldedComponent(nullptr), S_OK);
  ASSERT_EQ(explode->RunSafe(), S_OK);
  EXPECT_FALSE(explode->HasFailedAfter());
  KELListPtrKELZEBSystem made;
  ASSERT_EQ(explode->GetResultingSystems(&made), S_OK);
  ASSERT_EQ(made.Size(), 2);
  ExpectBox(BoxOf(_Container, made[1]), {0, 0, 0, 10, 10, 10});
  ExpectBox(BoxOf(_Container, made[2]), {30, 0, 0, 40, 10, 10});
  std::vector<KELZEBBody*> expected = rootBodies;
  expected.push_back(static_cast<KELZEBBody*>(made[1]));
  expected.push_back(static_cast<KELZEBBody*>(made[2]));
  EXPECT_EQ(BodiesOf(_Container), expected);
  EXPECT_FALSE(_PS->IsListed(_R));
  EXPECT_FALSE(_PS->IsListed(_I1));
  EXPECT_FALSE(_PS->IsListed(_I2));
  EXPECT_TRUE(_PS->IsListed(_A)) << "other references keep their instances";
  path->Release();
}

// RB placed in two owners, the assembly (by B) and the root (by B2, 50 up):
// each owner receives a copy placed in its own frame, B's 5 along x in the
// assembly's model (not turned by A: the assembly is the work context),
// B2's in the root; then RB and both its instances are gone.
TEST_F(IsolateExplodeTest, ExplodeIntoTwoOwners) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  KELPYLOutputCapture quiet;
  KELZEBInstance* b2 = Place(_RB, _Root, Translation(0, 0, 50), "B2");
  KELZEBInstancePath* path = PathTo({_A, _B});
  std::unique_ptr<KELZEBGeoExplode> explode(KELZEBGeoExplode::Create(path, &_TopData));
  ASSERT_EQ(explode->SetInstancePath(path), S_OK);
  ASSERT_EQ(explode->RunSafe(), S_OK);
  EXPECT_FALSE(explode->HasFailedAfter());
  KELListPtrKELZEBSystem made;
  ASSERT_EQ(explode->GetResultingSystems(&made), S_OK);
  ASSERT_EQ(made.Size(), 2);
  ASSERT_EQ(made[1]->GetContainer(), _RAContainer);
  ExpectBox(BoxOf(_RAContainer, made[1]), {5, 0, 0, 15, 10, 10});
  ASSERT_EQ(made[2]->GetContainer(), _Container);
  ExpectBox(BoxOf(_Container, made[2]), {0, 0, 50, 10, 10, 60});
  EXPECT_EQ(BodiesOf(_RAContainer).size(), 1u) << "nothing of the assembly's own copied into it";
  EXPECT_FALSE(_PS->IsListed(_RB));
  EXPECT_FALSE(_PS->IsListed(_B));
  EXPECT_FALSE(_PS->IsListed(b2));
  EXPECT_TRUE(_PS->IsListed(_A));
  b2->Release();
  path->Release();
}

// A failure at any step: the run answers failure. Where the first instance
// was handled before the failure, its duplicate stays, listed, and the
// part is kept; some step stops the second edit in place that way.
TEST_F(IsolateExplodeTest, AnExplodeStoppedEarlyAnswersFailure) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  KELPYLOutputCapture quiet;
  int steps = 0;
  {
    KELZEBInstancePath* path = PathTo({_I1});
    std::unique_ptr<KELZEBGeoExplode> counted(KELZEBGeoExplode::Create(path, &_TopData));
    counted->SetInstancePath(path);
    KELFailureSeamGuard counting(0, KELSeamFailure::Result);
    ASSERT_EQ(counted->RunSafe(), S_OK);
    steps = KELFailureSeam::GetCount();
    path->Release();
  }
  int halfway = 0;
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    TearDown();
    SetUp();
    KELZEBInstancePath* path = PathTo({_I1});
    std::unique_ptr<KELZEBGeoExplode> explode(KELZEBGeoExplode::Create(path, &_TopData));
    explode->SetInstancePath(path);
    {
      KELFailureSeamGuard seam(step, KELSeamFailure::Result);
      EXPECT_NE(explode->RunSafe(), S_OK);
    }
    KELListPtrKELZEBSystem made;
    explode->GetResultingSystems(&made);
    ASSERT_LE(made.Size(), 2);
    if (made.Size() < 2) {
      EXPECT_TRUE(_PS->IsListed(_R)) << "the part stays while an instance is left";
    }
    if (made.Size() == 1) {
      ++halfway;
      ExpectBox(BoxOf(_Container, made[1]), {0, 0, 0, 10, 10, 10});
    }
    path->Release();
  }
  EXPECT_GT(halfway, 0) << "a failure in the second edit in place";
}

// Each operator dumps its id between two lines of 47 dashes.
TEST_F(IsolateExplodeTest, DumpsNameTheOperator) {
  KELZEBInstancePath* path = PathTo({_I1});
  std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(path, &_TopData));
  std::unique_ptr<KELZEBGeoExplode> explode(KELZEBGeoExplode::Create(path, &_TopData));
  std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(_Work, &_TopData));
  const std::string dash(47, '-');
  const std::pair<KELZEBGeoOperatorExt*, const char*> cases[] = {{isolate->GetIsolateExt(), "KELZEBGeoIsolate"},
                                                                 {explode->GetExplodeExt(), "KELZEBGeoExplode"},
                                                                 {edit->GetEditInPlaceExt(), "KELZEBGeoEditInPlace"}};
  for (const auto& [ext, id] : cases) {
    KELPYLOutputCapture trace;
    ext->Dump(KELPYLOutput::GetOut());
    std::string expected = dash;
    ((((expected += "\n Operator ") += id) += '\n') += dash) += '\n';
    EXPECT_EQ(trace.Text(), expected);
  }
  path->Release();
}

// ---- records ----

// The isolation's record ends with the path of the instance (its count,
// then each instance's name); replayed on the working form's structure it
// isolates the same instance and validates against the form saved after.
// The explode's record is laid out alike.
TEST_F(IsolateExplodeTest, IsolateAndExplodeRecordsAndReplays) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  // Count 1, then the string "I2".
  const Bytes tail = {0x69, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x73, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x49, 0x32};
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which == 0 ? "isolate" : "explode");
    TearDown();
    SetUp();
    const std::string record = scratch.Path(which == 0 ? "isolate.rec" : "explode.rec");
    KELZEBInstancePath* path = PathTo({_I2});
    std::unique_ptr<KELZEBGeoOperator> op;
    if (which == 0) {
      KELZEBGeoIsolate* isolate = KELZEBGeoIsolate::Create(path, &_TopData);
      isolate->SetInstancePath(path);
      op.reset(isolate);
    } else {
      KELZEBGeoExplode* explode = KELZEBGeoExplode::Create(path, &_TopData);
      explode->SetInstancePath(path);
      op.reset(explode);
    }
    {
      KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
      op->WriteInput(stream);
      ASSERT_EQ(op->RunSafe(), S_OK);
      op->WriteOutput(stream);
      ASSERT_FALSE(stream.IsFailed());
    }
    EXPECT_TRUE(EndsWith(FileBytes(record), tail));
    KELPYLStream read(record.c_str(), KELPYLStreamRead);
    KELPYLOutputCapture trace;
    if (which == 0) {
      std::unique_ptr<KELZEBGeoIsolate> replayed(KELLoadKELZEBGeoIsolate(read, 0, 1));
      EXPECT_NE(trace.Text().find("   KELZEBStreamUtilities::OpenTabryFile OK\n"), std::string::npos);
      ASSERT_NE(replayed, nullptr);
      KELZEBInstance* instance = replayed->GetIsolateExt()->GetInstance();
      ASSERT_NE(instance, nullptr);
      EXPECT_NE(instance->GetContainer(), _PS) << "replayed on the working form's structure";
      ASSERT_EQ(replayed->RunSafe(), S_OK);
      ExpectValidatesAgainst(replayed.get(), read);
    } else {
      std::unique_ptr<KELZEBGeoExplode> replayed(KELLoadKELZEBGeoExplode(read, 0, 1));
      EXPECT_NE(trace.Text().find("   KELZEBStreamUtilities::OpenTabryFile OK\n"), std::string::npos);
      ASSERT_NE(replayed, nullptr);
      ASSERT_NE(replayed->GetExplodeExt()->GetReference(), nullptr);
      ASSERT_EQ(replayed->RunSafe(), S_OK);
      KELListPtrKELZEBSystem made;
      replayed->GetResultingSystems(&made);
      EXPECT_EQ(made.Size(), 2);
      ExpectValidatesAgainst(replayed.get(), read);
    }
    path->Release();
  }
  // A record in memory has no working form beside it: no operator.
  KELZEBInstancePath* path = PathTo({_I2});
  std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(path, &_TopData));
  isolate->SetInstancePath(path);
  KELPYLStream memory(nullptr, KELPYLStreamWrite);
  isolate->WriteInput(memory);
  KELPYLStream back(memory.GetImpl()->GetData(), memory.GetImpl()->GetLength());
  EXPECT_EQ(KELLoadKELZEBGeoIsolate(back, 0, 1), nullptr);
  path->Release();
}

// The edit in place's record is its frame: the container, then the
// topological data (its format, a configuration, no journal). The rebuilt
// operator has no container and no path: its runs change nothing.
TEST_F(IsolateExplodeTest, EditInPlaceRecord) {
  KELPYLOutputCapture quiet;
  KELZEBInstancePath* edited = PathTo({_A, _B});
  std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(_Work, &_TopData));
  edit->SetInstancePath(edited);
  KELPYLStream input(nullptr, KELPYLStreamWrite);
  edit->WriteInput(input);
  const Bytes written = KELGoldenBytes::Written(input);
  const Bytes tail = {0x69, 0x0A, 0x00, 'K', 'E', 'L', 'T', 'o', 'p', 'D', 'a', 't', 'a', 0x01, 0x00, 0x00, 0x00,
                      0x42, 0x00, 0x00, 0x01, 0x42, 0x00, 0x00, 0x00};
  EXPECT_TRUE(EndsWith(written, tail));
  KELPYLStream read(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
  KELPYLOutputCapture trace;
  std::unique_ptr<KELZEBGeoEditInPlace> replayed(KELLoadKELZEBGeoEditInPlace(read, 0, 1));
  EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
  ASSERT_NE(replayed, nullptr);
  const Bytes root = KELContainerBytes(_Container);
  EXPECT_NE(replayed->RunSafe(), S_OK);
  EXPECT_TRUE(KELContainerBytes(_Container) == root);
  edited->Release();
}

// The seeds of the loaders' fuzz targets: each operator's record on the
// targets' structure (the root and the part's instance "A"), and one made
// of such a record's head and a tail spelt by hand.
TEST(IsolateExplodeSeeds, RecordsOnTheFuzzStructure) {
  KELPYLOutputCapture quiet;
  KELZEBGeoSessionScaleGuard scale;
  const KELScratchDir scratch;
  KELZEBPSContainer* ps = nullptr;
  KELZEBReference* root = nullptr;
  KELZEBSession* session = KELMakeFuzzStructure(ps, root);
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration);
  KELZEBInstancePath* work = KELZEBInstancePath::Create(ps);
  KELZEBInstancePath* a = KELZEBInstancePath::Create(ps);
  ASSERT_EQ(a->AddInstance(static_cast<KELZEBInstance*>(ps->FindObjectFromName("A"))), S_OK);
  const auto record = [&scratch](const char* iName, KELZEBGeoOperator* iOperator) {
    const std::string path = scratch.Path(iName);
    {
      KELPYLStream stream(path.c_str(), KELPYLStreamWrite);
      iOperator->WriteInput(stream);
    }
    return FileBytes(path);
  };
  // The path to "A": count 1, then the name; the path to the root: count 0.
  const Bytes toA = {0x69, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x73, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x41};
  const Bytes toRoot = {0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  const auto seeds = [&](const char* iTarget, const char* iWritten, const char* iSpelt, const Bytes& iBytes) {
    SCOPED_TRACE(iTarget);
    ASSERT_TRUE(EndsWith(iBytes, toA));
    KELGoldenBytes::ExpectSeed(iTarget, iWritten, iBytes);
    Bytes seed(iBytes.begin(), iBytes.end() - static_cast<long>(toA.size()));
    seed.insert(seed.end(), toRoot.begin(), toRoot.end());
    KELGoldenBytes::ExpectSeed(iTarget, iSpelt, seed);
  };
  {
    std::unique_ptr<KELZEBGeoIsolate> isolate(KELZEBGeoIsolate::Create(work, &topData));
    ASSERT_EQ(isolate->SetInstancePath(a), S_OK);
    seeds("replay_isolate_load", "isolate-of-a.rec", "isolate-of-the-root.rec", record("isolate.rec", isolate.get()));
  }
  {
    std::unique_ptr<KELZEBGeoExplode> explode(KELZEBGeoExplode::Create(work, &topData));
    ASSERT_EQ(explode->SetInstancePath(a), S_OK);
    seeds("replay_explode_load", "explode-of-a.rec", "explode-of-the-root.rec", record("explode.rec", explode.get()));
  }
  {
    std::unique_ptr<KELZEBGeoEditInPlace> edit(KELZEBGeoEditInPlace::Create(work, &topData));
    KELPYLStream input(nullptr, KELPYLStreamWrite);
    edit->WriteInput(input);
    const Bytes bytes = KELGoldenBytes::Written(input);
    KELGoldenBytes::ExpectSeed("replay_edit_in_place_load", "edit-in-place.bin", bytes);
    // The topological data without a configuration.
    const Bytes bare = {0x69, 0x0A, 0x00, 'K', 'E', 'L', 'T', 'o', 'p', 'D', 'a', 't', 'a', 0x01, 0x00, 0x00, 0x00,
                        0x42, 0x00, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00};
    Bytes seed(bytes.begin(), bytes.end() - static_cast<long>(bare.size()));
    seed.insert(seed.end(), bare.begin(), bare.end());
    KELGoldenBytes::ExpectSeed("replay_edit_in_place_load", "edit-in-place-bare.bin", seed);
  }
  a->Release();
  work->Release();
  configuration->Release();
  session->Release();
}

}  // namespace
