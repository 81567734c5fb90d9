// The operators that change the product structure: the instance creation,
// the reference making (with and without copies) and the mesh creation,
// on a container and on an instance path; their refusals, their records
// (tails spelt by hand) and their replays against the working forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELContainerBytes.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELMathBox.h"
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
#include "KELZEBGeoCreateGeoMesh.h"
#include "KELZEBGeoCreateInstance.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMakeReference.h"
#include "KELZEBGeoMesh.h"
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

// Little-endian record bytes as the team spells them.
struct Hand {
  // Must stay the first member and the struct an aggregate: the seeds test below starts a tail
  // from existing bytes with Hand seed{Bytes(...)}.
  Bytes b;
  // Appends the bytes as given and returns the object, so a whole tail can be spelt in one chained
  // expression.
  Hand& Raw(std::initializer_list<unsigned char> iBytes) {
    b.insert(b.end(), iBytes);
    return *this;
  }
  // Appends seven bytes: three fixed lead bytes, then the value with its low byte first, so Int(2)
  // gives 69 00 00 02 00 00 00. The cast to uint32_t comes before the shift so that a negative
  // value yields its two's complement bytes, FF FF FF FF for -1.
  Hand& Int(int32_t iValue) {
    Raw({0x69, 0x00, 0x00});
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((static_cast<uint32_t>(iValue) >> (8 * i)) & 0xFF));
    return *this;
  }
};

// Reads the file in blocks of up to 4096 bytes until fread returns 0. A file that cannot be opened
// gives an empty vector, which then fails the comparison with a non-empty tail instead of stopping
// the test here.
Bytes FileBytes(const std::string& iPath) {
  Bytes bytes;
  std::FILE* file = std::fopen(iPath.c_str(), "rb");
  if (!file) return bytes;
  unsigned char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(file);
  return bytes;
}

// The size is tested first because iWhole.end() - iTail.size() would otherwise point before the
// beginning of a record shorter than the tail. An empty tail matches whatever the record holds.
bool EndsWith(const Bytes& iWhole, const Bytes& iTail) {
  return iWhole.size() >= iTail.size() && std::equal(iTail.begin(), iTail.end(), iWhole.end() - iTail.size());
}

// Takes a snapshot of the system pointers in listing order; systems are numbered from 1. Two
// snapshots are equal only if nothing was added, removed or reordered between them. They say
// nothing of the contents of the systems, for which the tests compare KELContainerBytes.
std::vector<KELZEBSystem*> Listed(KELZEBContainer* iContainer) {
  std::vector<KELZEBSystem*> systems;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) systems.push_back(iContainer->GetSystem(i));
  return systems;
}

// Runs the bounding box operator on the one object given. For an instance the result includes its
// placement: A, at (10,0,0), gives x from 10 to 13 where the part itself spans 0 to 3. The run is
// checked with EXPECT because an ASSERT can only be used in a function returning void.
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

// An empty box stops the comparison before its corners are read. That ASSERT leaves only this
// helper: the calling test records the failure and goes on.
void ExpectBox(const KELMathBox& iBox, double iX0, double iY0, double iZ0, double iX1, double iY1, double iZ1) {
  ASSERT_FALSE(iBox.IsEmpty());
  constexpr double kTol = 1e-9;
  EXPECT_NEAR(iBox.GetLow().GetX(), iX0, kTol);
  EXPECT_NEAR(iBox.GetLow().GetY(), iY0, kTol);
  EXPECT_NEAR(iBox.GetLow().GetZ(), iZ0, kTol);
  EXPECT_NEAR(iBox.GetHigh().GetX(), iX1, kTol);
  EXPECT_NEAR(iBox.GetHigh().GetY(), iY1, kTol);
  EXPECT_NEAR(iBox.GetHigh().GetZ(), iZ1, kTol);
}

// Only the vector is set; the matrix keeps its default, the identity, as the record test below
// spells out byte by byte.
KELMathTransformation Translation(double iX, double iY, double iZ) {
  KELMathTransformation move;
  move.SetVector(KELMathVector(iX, iY, iZ));
  return move;
}

// A session whose root holds two bodies and three instances:
//   root: body L = [0,1]^3, body R = [3,5]x[0,2]x[0,2];
//         instance A of the part placed at (10,0,0); instance C of the bolt;
//         instance D of a reference without model
//   part: body P1 = [0,1]^3, body P2 = [2,3]x[0,1]x[0,1]
//   bolt: an empty model
class InstanceOperatorsTest : public ::testing::Test {
 protected:
  // The containers are filled before the instances that show them are made. Whoever changes a box
  // or a placement here must also change the boxes, tags and counts the tests expect, such as the
  // three instances under the root.
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_PS, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    // The topological data is built from the configuration, so it is assigned here rather than at
    // the member's declaration, where no configuration exists yet.
    _TopData = KELTopData(_Configuration);
    _L = AddBox(_Container, 0, 0, 0, 1);
    _R = AddBox(_Container, 3, 0, 0, 2);
    _Part = NewReference(&_PartContainer);
    _P1 = AddBox(_PartContainer, 0, 0, 0, 1);
    _P2 = AddBox(_PartContainer, 2, 0, 0, 1);
    _Bolt = NewReference(&_BoltContainer);
    // No data container is set on this reference, so a path ending in its instance D has no model
    // to resolve; the refusal test of the instance creation depends on it.
    _Bare = KELZEBReference::Create(_PS);
    _A = KELZEBInstance::Create(_PS, _Part, _Root);
    // Only A is moved. C and D keep the default placement, so a box that shows an offset of 10 can
    // only come from A.
    _A->SetTransformation(Translation(10, 0, 0));
    _C = KELZEBInstance::Create(_PS, _Bolt, _Root);
    _D = KELZEBInstance::Create(_PS, _Bare, _Root);
    // No instance is added to this path, so it designates the root itself: operators created on it
    // work on the root's model.
    _Work = KELZEBInstancePath::Create(_PS);
  }
  // Releases the path, the instances and the references in the reverse order of their creation,
  // and the session last. The root and the containers are not released here, as the fixture holds
  // no reference of its own on them. A test also calls this method directly between its cases.
  void TearDown() override {
    for (KELZEBObject* object : std::vector<KELZEBObject*>{_Work, _D, _C, _A, _Bare, _Bolt, _Part}) object->Release();
    _Configuration->Release();
    _Session->Release();
  }
  // Makes a reference with an empty model. The caller owns the returned reference and must release
  // it, but must not release the container given back in oContainer.
  KELZEBReference* NewReference(KELZEBGeoContainer** oContainer) {
    KELZEBReference* reference = KELZEBReference::Create(_PS);
    *oContainer = KELZEBGeoContainer::CreateContainer(reference);
    // The reference keeps the container from here on, which is why the creation's own hold can be
    // dropped at once while the tests go on using the pointer.
    reference->SetDataContainer(*oContainer);
    (*oContainer)->Release();
    return reference;
  }
  // Adds a cube whose lowest corner is the given point and whose edge is iSize: (3, 0, 0, 2) gives
  // [3,5]x[0,2]x[0,2]. The geometry is built with the container's own factory and completed before
  // it is wrapped in a body of that container.
  static KELZEBBody* AddBox(KELZEBGeoContainer* iContainer, double iX, double iY, double iZ, double iSize) {
    KELBody* box = iContainer->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(box, iX, iY, iZ, iSize);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(iContainer, box, nullptr, nullptr, nullptr);
  }
  // Builds a path of one instance. The caller owns it and must release it before the fixture
  // closes the session.
  KELZEBInstancePath* PathTo(KELZEBInstance* iInstance) {
    KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
    EXPECT_EQ(path->AddInstance(iInstance), S_OK);
    return path;
  }
  // Looks for the very same object by comparing pointers. This lets a test ask about a body the
  // operator has deleted, since the question is only whether its address is still listed.
  static bool Holds(KELZEBContainer* iContainer, KELZEBSystem* iSystem) {
    for (int i = 1; i <= iContainer->GetNbSystems(); ++i)
      if (iContainer->GetSystem(i) == iSystem) return true;
    return false;
  }
  // The instances placed in the reference, in listing order.
  std::vector<KELZEBInstance*> PlacedIn(KELZEBReference* iReference) const {
    std::vector<KELZEBInstance*> placed;
    // With true the call answers the instances placed inside the reference; the copying test below
    // passes false to get the instances made of a reference, wherever they are placed.
    _PS->GetInstances(iReference, true, placed);
    return placed;
  }
  // Probes the transformation with one point whose coordinates differ and are not zero, so a move,
  // a swap of axes or a change of sign shows: a quarter turn about z would give (-2,1,3). The
  // exact comparison works because the identity applied to small whole numbers involves no
  // rounding.
  static bool IsIdentity(const KELMathTransformation& iT) {
    const KELMathPoint moved = iT * KELMathPoint(1, 2, 3);
    return moved.GetX() == 1 && moved.GetY() == 2 && moved.GetZ() == 3;
  }

  // Owned by the fixture and released last. The product structure, the root and its container
  // below are handed out by the session's creation and are used only while it lives.
  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  // The bodies belong to their containers, so the fixture never releases them. A run that copies
  // may delete them, after which these pointers serve for comparison only.
  KELZEBBody *_L = nullptr, *_R = nullptr, *_P1 = nullptr, *_P2 = nullptr;
  KELZEBReference *_Part = nullptr, *_Bolt = nullptr, *_Bare = nullptr;
  KELZEBGeoContainer *_PartContainer = nullptr, *_BoltContainer = nullptr;
  KELZEBInstance *_A = nullptr, *_C = nullptr, *_D = nullptr;
  KELZEBInstancePath* _Work = nullptr;
};

// ---- instance creation ----

// The part placed a second time under the root, 30 along x: a named
// instance whose box is the part's [0,3]x[0,1]x[0,1] moved by (30,0,0).
// Run again, it places one more, named apart.
TEST_F(InstanceOperatorsTest, CreateInstancePlacesTheReferenceMoved) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  // Set before the run because the test reads the name the new instance receives.
  _PS->SetNamingForZEBInstances();
  KELZEBInstancePath* part = PathTo(_A);
  std::unique_ptr<KELZEBGeoCreateInstance> creation(KELZEBGeoCreateInstance::Create(_Work, &_TopData));
  ASSERT_NE(creation, nullptr);
  EXPECT_EQ(creation->GetResultingInstance(), nullptr);
  KELMathTransformation move = Translation(30, 0, 0);
  // Given as a path, the reference to place is the one its last instance shows: the path ends in
  // A, so the part is placed, as the check on GetZEBReference confirms.
  ASSERT_EQ(creation->SetReferenceToInstanciate(part), S_OK);
  ASSERT_EQ(creation->SetTargetReference(_Root), S_OK);
  ASSERT_EQ(creation->SetTransformation(move), S_OK);
  ASSERT_EQ(creation->RunSafe(), S_OK);
  KELZEBInstance* made = creation->GetResultingInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(_PS->IsListed(made));
  EXPECT_EQ(made->GetZEBReference(), _Part);
  EXPECT_EQ(made->GetOwnerReference(), _Root);
  EXPECT_STRNE(made->GetName(), "");
  EXPECT_EQ(_PS->FindObjectFromName(made->GetName()), made) << "the name is the instance's own";
  ExpectBox(BoxOf(_Container, made), 30, 0, 0, 33, 1, 1);
  // A shows the same part and must stay where it was: only the new instance takes the move, the
  // shared reference does not.
  ExpectBox(BoxOf(_Container, _A), 10, 0, 0, 13, 1, 1);
  // The operator keeps its inputs between runs, so the second run needs no setter. The result then
  // designates the newer instance, which is why the first one was kept in a variable.
  ASSERT_EQ(creation->RunSafe(), S_OK);
  KELZEBInstance* again = creation->GetResultingInstance();
  ASSERT_NE(again, made);
  EXPECT_STRNE(again->GetName(), made->GetName());
  // Three instances from the fixture and one for each of the two runs.
  EXPECT_EQ(PlacedIn(_Root).size(), 5u);
  part->Release();
}

// A run the object layer refuses, whatever its code, answers failure and
// places nothing; the setters pass the object layer's codes on; a path
// whose model cannot be resolved makes no operator.
TEST_F(InstanceOperatorsTest, CreateInstanceRefusals) {
  KELPYLOutputCapture quiet;
  // Taken before the first case and compared after each one, so a refused run that leaves even one
  // object behind is seen in the case that caused it.
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  KELZEBInstancePath* part = PathTo(_A);
  struct Case {
    const char* Name;
    KELZEBReference* Reference;
    KELZEBReference* Target;
    bool Injected;
  };
  const Case cases[] = {{"the reference placed inside itself", _Part, _Part, false},
                        {"no target", _Part, nullptr, false},
                        {"a run that did nothing (S_FALSE)", _Part, _Root, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Injected && !KELFailureSeam::IsCompiledIn()) continue;
    std::unique_ptr<KELZEBGeoCreateInstance> creation(KELZEBGeoCreateInstance::Create(_Work, &_TopData));
    ASSERT_EQ(creation->SetReferenceToInstanciate(c.Reference), S_OK);
    // A null target is refused by the setter itself, as checked below, so the case without target
    // simply leaves it unset and lets the run find out.
    if (c.Target) {
      ASSERT_EQ(creation->SetTargetReference(c.Target), S_OK);
    }
    HRESULT ran = S_OK;
    if (c.Injected) {
      KELFailureSeamGuard seam(1, KELSeamFailure::Result);
      ran = creation->RunSafe();
      // Shows that the refusal comes from the injected failure; without this check, a run failing
      // for another reason would pass the case. It is asked while the guard is still in place.
      EXPECT_TRUE(KELFailureSeam::HasFired());
    } else {
      ran = creation->RunSafe();
    }
    // Compared with S_OK and not tested with FAILED, because S_FALSE is a success code for that
    // macro. The operator must not let it through as a success when nothing was placed.
    EXPECT_NE(ran, S_OK);
    EXPECT_EQ(creation->GetResultingInstance(), nullptr);
    EXPECT_EQ(Listed(_PS), listed);
  }
  std::unique_ptr<KELZEBGeoCreateInstance> creation(KELZEBGeoCreateInstance::Create(_Work, &_TopData));
  // The casts choose between the overload taking a path and the one taking a reference; a bare
  // nullptr would be ambiguous.
  EXPECT_EQ(creation->SetReferenceToInstanciate(static_cast<KELZEBInstancePath*>(nullptr)), E_POINTER);
  EXPECT_EQ(creation->SetReferenceToInstanciate(static_cast<KELZEBReference*>(nullptr)), E_POINTER);
  EXPECT_EQ(creation->SetTargetReference(nullptr), E_POINTER);
  KELZEBInstancePath* bare = PathTo(_D);
  {
    // Counts over both refused creations, one assertion for each.
    KELPYLnullCounter asserts;
    EXPECT_EQ(KELZEBGeoCreateInstance::Create(nullptr, &_TopData), nullptr);
    EXPECT_EQ(KELZEBGeoCreateInstance::Create(bare, &_TopData), nullptr) << "a reference without model";
    EXPECT_EQ(asserts.Count(), 2);
  }
  EXPECT_EQ(Listed(_PS), listed);
  bare->Release();
  part->Release();
}

// The record: the working form beside it, the work path, the topological
// data, the path to the reference and, last, the transformation (matrix
// row by row, then the translation). Replayed on the form's structure, it
// places the same instance and validates against the form saved after.
TEST_F(InstanceOperatorsTest, CreateInstanceRecordAndReplay) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("instance.rec");
  KELZEBInstancePath* part = PathTo(_A);
  std::unique_ptr<KELZEBGeoCreateInstance> creation(KELZEBGeoCreateInstance::Create(_Work, &_TopData));
  KELMathTransformation move = Translation(30, 0, 0);
  creation->SetReferenceToInstanciate(part);
  creation->SetTargetReference(_Root);
  creation->SetTransformation(move);
  {
    // The order matters: the input is written before the run changes the structure, the output
    // after it. The block ends the stream's life before the file is read back.
    KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
    creation->WriteInput(stream);
    ASSERT_EQ(creation->RunSafe(), S_OK);
    creation->WriteOutput(stream);
    ASSERT_FALSE(stream.IsFailed());
  }
  // The doubles are spelt low byte first. 30 is 1.875 x 2^4, which gives the high bytes 40 3E, and
  // 1 gives 3F F0.
  const unsigned char one[] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, zero[8] = {}, thirty[] = {0, 0, 0, 0, 0, 0, 0x3E, 0x40};
  Hand tail;
  tail.Raw({0x54, 0x00, 0x00});
  const unsigned char* doubles[] = {one, zero, zero, zero, one, zero, zero, zero, one, thirty, zero, zero};
  // Nine matrix values and three of the translation, 8 bytes each, after the 3 lead bytes: 99
  // bytes in all, the length the seeds test cuts off to put another transformation in place.
  for (const unsigned char* d : doubles) tail.b.insert(tail.b.end(), d, d + 8);
  EXPECT_TRUE(EndsWith(FileBytes(record), tail.b)) << "the transformation ends the record";

  KELPYLStream read(record.c_str(), KELPYLStreamRead);
  // A second capture, opened just before the load, so that the text searched below is what the
  // loader wrote and not what the recorded run wrote.
  KELPYLOutputCapture trace;
  std::unique_ptr<KELZEBGeoCreateInstance> replayed(KELLoadKELZEBGeoCreateInstance(read, 0, 1));
  EXPECT_NE(trace.Text().find("   KELZEBStreamUtilities::OpenTabryFile OK\n"), std::string::npos);
  ASSERT_NE(replayed, nullptr);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  KELZEBInstance* made = replayed->GetResultingInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetContainer(), _PS) << "replayed on the working form's structure";
  // The box is computed in the container of the replayed instance's own owner: the fixture's
  // container belongs to the other structure.
  ExpectBox(BoxOf(made->GetOwnerReference()->GetDataContainer(), made), 30, 0, 0, 33, 1, 1);
  // The same stream is passed on because the loader has consumed only the input part; the output
  // to validate against follows in the record.
  ExpectValidatesAgainst(replayed.get(), read);
  part->Release();
}

// ---- reference making ----

// All the models of the part: no copy, the part's own container goes to
// the new reference, which is placed by the identity in the part.
TEST_F(InstanceOperatorsTest, MakeReferenceOfAWholeReferenceCopiesNothing) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  // The path ends in A, so the operator works in the part, whose two bodies are its whole model.
  // Leaving one of them out would no longer be the case without copies.
  KELZEBInstancePath* work = PathTo(_A);
  // Counted in the geometry factory and not in the list of systems, since a copy would create
  // geometric objects there even if the list kept its length.
  const int objects = _PartContainer->GetImplicitGeoFactory()->GetNbObjects();
  std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(work, &_TopData));
  ASSERT_NE(making, nullptr);
  ASSERT_EQ(making->AddGeoRep(_P1), S_OK);
  ASSERT_EQ(making->AddGeoRep(_P2), S_OK);
  // The repeated body is accepted with S_OK and not listed again, so the return code does not tell
  // the caller that nothing was added.
  ASSERT_EQ(making->AddGeoRep(_P1), S_OK);
  EXPECT_EQ(making->GetMakeReferenceExt()->GetSystems().Size(), 2) << "a system given twice is listed once";
  ASSERT_EQ(making->RunSafe(), S_OK);
  KELZEBReference* made = making->GetResultingReference();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetDataContainer(), _PartContainer) << "the part's own container";
  EXPECT_TRUE(Holds(_PartContainer, _P1));
  EXPECT_TRUE(Holds(_PartContainer, _P2));
  EXPECT_EQ(_PartContainer->GetImplicitGeoFactory()->GetNbObjects(), objects) << "nothing was copied";
  const KELListPtrKELZEBGeoRep& systems = making->GetMakeReferenceExt()->GetSystems();
  EXPECT_EQ(systems[1], _P1);
  EXPECT_EQ(systems[2], _P2);
  // The part still has a container, though its own went to the new reference, and that container
  // holds no model: the part now shows its bodies only through the instance placed in it.
  ASSERT_NE(_Part->GetDataContainer(), nullptr);
  EXPECT_EQ(_Part->GetNbGeoReps(), 0);
  const std::vector<KELZEBInstance*> placed = PlacedIn(_Part);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->GetZEBReference(), made);
  EXPECT_TRUE(IsIdentity(placed[0]->GetTransformation()));
  work->Release();
}

// Models of the root, or of two references: copies in one new container,
// the copied bodies deleted, the copies in the places of their sources;
// one new reference with one instance under the root; the world boxes
// as before.
TEST_F(InstanceOperatorsTest, MakeReferenceCopiesIntoOneNewContainer) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  struct Case {
    const char* Name;
    bool PartBody;  // P1 in place of R
  };
  for (const Case& c : {Case{"the two bodies of the root", false}, Case{"a body of the root and one of the part", true}}) {
    SCOPED_TRACE(c.Name);
    // Each case needs an untouched structure, since the run deletes the bodies it copies. The
    // framework has already called SetUp once and calls TearDown once more at the end, so calling
    // them here in this order keeps the pairs matched.
    TearDown();
    SetUp();
    // Chosen after SetUp, because the fixture's pointers from before it designate released
    // objects.
    KELZEBBody* second = c.PartBody ? _P1 : _R;
    KELZEBGeoContainer* secondContainer = c.PartBody ? _PartContainer : _Container;
    std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(_Work, &_TopData));
    ASSERT_EQ(making->AddGeoRep(_L), S_OK);
    ASSERT_EQ(making->AddGeoRep(second), S_OK);
    const size_t rootInstances = PlacedIn(_Root).size();
    ASSERT_EQ(making->RunSafe(), S_OK);
    KELZEBReference* made = making->GetResultingReference();
    ASSERT_NE(made, nullptr);
    KELZEBContainer* data = made->GetDataContainer();
    ASSERT_NE(data, nullptr);
    EXPECT_NE(data, _Container);
    EXPECT_NE(data, _PartContainer);
    EXPECT_EQ(data->GetNbSystems(), 2);
    EXPECT_FALSE(Holds(_Container, _L)) << "the copied body was deleted";
    EXPECT_FALSE(Holds(secondContainer, second));
    EXPECT_EQ(Holds(_PartContainer, _P2), true) << "what was not selected stays";
    // After the run the list designates the copies in place of the deleted sources, at the same
    // positions, so the first entry is the copy of L and the second that of R or P1.
    const KELListPtrKELZEBGeoRep& systems = making->GetMakeReferenceExt()->GetSystems();
    ASSERT_EQ(systems.Size(), 2);
    EXPECT_EQ(systems[1]->GetContainer(), data);
    EXPECT_EQ(systems[2]->GetContainer(), data);
    ExpectBox(BoxOf(data, systems[1]), 0, 0, 0, 1, 1, 1);
    // The copy of P1 keeps the coordinates it had in the part, [0,1]^3, without A's offset of 10.
    // R's copy keeps [3,5]x[0,2]x[0,2].
    if (c.PartBody) ExpectBox(BoxOf(data, systems[2]), 0, 0, 0, 1, 1, 1);
    else ExpectBox(BoxOf(data, systems[2]), 3, 0, 0, 5, 2, 2);
    const std::vector<KELZEBInstance*> placed = PlacedIn(_Root);
    ASSERT_EQ(placed.size(), rootInstances + 1);
    // The instance just made is the last one listed, so the earlier ones keep their places.
    KELZEBInstance* instance = placed.back();
    EXPECT_EQ(instance->GetZEBReference(), made);
    // L's [0,1]^3 and R's [3,5]x[0,2]x[0,2] together span [0,5]x[0,2]x[0,2]. Computed through the
    // instance under the root, this box would differ if the placement moved anything.
    if (!c.PartBody) ExpectBox(BoxOf(_Container, instance), 0, 0, 0, 5, 2, 2);
    std::vector<KELZEBInstance*> of;
    _PS->GetInstances(made, false, of);
    EXPECT_EQ(of.size(), 1u) << "one instance of the new reference";
  }
}

// A copy that fails (injected) deletes no body: the run answers failure,
// the models are byte for byte as before and no reference was made.
TEST_F(InstanceOperatorsTest, MakeReferenceWithAFailedCopyDeletesNothing) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  KELPYLOutputCapture quiet;
  // The bytes catch a change inside the model, while the checks on L and R further down make sure
  // that the same objects are still listed, not equal ones made anew.
  const Bytes root = KELContainerBytes(_Container);
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(_Work, &_TopData));
  making->AddGeoRep(_L);
  making->AddGeoRep(_R);
  // The copy is made to fail once by its result code and once by a raised error. The same operator
  // serves for both, so the second turn also shows that a failed run leaves it able to run again.
  for (KELSeamFailure failure : {KELSeamFailure::Result, KELSeamFailure::KELError}) {
    SCOPED_TRACE(static_cast<int>(failure));
    KELFailureSeamGuard seam(1, failure);
    EXPECT_NE(making->RunSafe(), S_OK);
    EXPECT_TRUE(KELFailureSeam::HasFired());
  }
  EXPECT_TRUE(Holds(_Container, _L));
  EXPECT_TRUE(Holds(_Container, _R));
  EXPECT_TRUE(KELContainerBytes(_Container) == root);
  EXPECT_EQ(Listed(_PS), listed);
  EXPECT_EQ(making->GetResultingReference(), nullptr);
}

// What cannot be gathered: null (failure code), a system of no reference
// (ignored), a system of a component (the preparation fails: the run
// answers failure and makes no reference, not even of the instance added).
TEST_F(InstanceOperatorsTest, MakeReferenceRefusals) {
  KELPYLOutputCapture quiet;
  // The cast selects the creation from a reference. Without one, the container's systems have no
  // reference to be gathered from.
  KELZEBGeoContainer* loose = KELZEBGeoContainer::CreateContainer(static_cast<KELZEBReference*>(nullptr));
  KELZEBBody* orphan = AddBox(loose, 0, 0, 0, 1);
  KELZEBComponent* component = KELZEBComponent::Create(_Container);
  _Container->AddSystem(component, 0);
  KELZEBBody* held = AddBox(_Container, 7, 0, 0, 1);
  // The body is given to the component before it is taken out of the container's list, so that in
  // the end it is reached through the component alone.
  component->AddSystem(held, 0);
  _Container->RemoveSystem(held);
  // Both snapshots are taken after the component and its body are in place; taken earlier, they
  // would differ from the state after the run because of the test's own changes.
  const Bytes root = KELContainerBytes(_Container);
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(_Work, &_TopData));
  EXPECT_EQ(making->AddGeoRep(nullptr), KELZEBSysUtilities::Failure(E_FAIL));
  EXPECT_EQ(making->AddGeoRep(orphan), S_OK);
  EXPECT_EQ(making->GetMakeReferenceExt()->GetSystems().Size(), 0) << "a system of no reference is ignored";
  EXPECT_EQ(making->AddInstance(nullptr), KELZEBSysUtilities::Failure(E_FAIL));
  KELZEBInstancePath* bolt = PathTo(_C);
  // A valid instance goes in first, so that the failure on the body below also shows that the run
  // does not move what it could have gathered.
  EXPECT_EQ(making->AddInstance(bolt), S_OK);
  // The body of a component is accepted here and refused only at the run, so a caller cannot rely
  // on this code alone.
  ASSERT_EQ(making->AddGeoRep(held), S_OK);
  {
    KELPYLnullCounter asserts;
    EXPECT_NE(making->RunSafe(), S_OK);
    EXPECT_GT(asserts.Count(), 0);
  }
  EXPECT_EQ(making->GetResultingReference(), nullptr);
  EXPECT_EQ(Listed(_PS), listed) << "no reference was made of what was added";
  EXPECT_EQ(_C->GetOwnerReference(), _Root);
  EXPECT_TRUE(KELContainerBytes(_Container) == root);
  {
    KELPYLnullCounter asserts;
    EXPECT_EQ(KELZEBGeoMakeReference::Create(nullptr, &_TopData), nullptr);
    EXPECT_EQ(asserts.Count(), 1);
  }
  bolt->Release();
  component->Release();
  loose->Release();
}

// The record's tail: the count of systems and their tags, then the count
// of instance paths and each path. Replayed, it makes the same reference
// on the form's structure and validates against the form saved after.
TEST_F(InstanceOperatorsTest, MakeReferenceRecordAndReplay) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("reference.rec");
  KELZEBInstancePath* work = PathTo(_A);
  std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(work, &_TopData));
  // Added in the opposite order to their creation, so the tail shows that the record follows the
  // order of the additions and not that of the container.
  making->AddGeoRep(_P2);
  making->AddGeoRep(_P1);
  {
    KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
    making->WriteInput(stream);
    ASSERT_EQ(making->RunSafe(), S_OK);
    making->WriteOutput(stream);
    ASSERT_FALSE(stream.IsFailed());
  }
  Hand tail;
  // Four numbers of seven bytes each. The tags can still be read after the run because the whole
  // part was selected: nothing was copied and the bodies still exist.
  tail.Int(2).Int(_P2->GetTag()).Int(_P1->GetTag()).Int(0);
  EXPECT_TRUE(EndsWith(FileBytes(record), tail.b)) << "n, the tags, then m = 0";

  KELPYLStream read(record.c_str(), KELPYLStreamRead);
  KELPYLOutputCapture trace;
  std::unique_ptr<KELZEBGeoMakeReference> replayed(KELLoadKELZEBGeoMakeReference(read, 0, 1));
  EXPECT_NE(trace.Text().find("   KELZEBStreamUtilities::OpenTabryFile OK\n"), std::string::npos);
  ASSERT_NE(replayed, nullptr);
  const KELListPtrKELZEBGeoRep& systems = replayed->GetMakeReferenceExt()->GetSystems();
  ASSERT_EQ(systems.Size(), 2);
  // The replayed systems are other objects, in the structure of the working form; the tags are
  // what ties them to the recorded ones, and the order is kept as well.
  EXPECT_EQ(systems[1]->GetTag(), _P2->GetTag());
  EXPECT_EQ(systems[2]->GetTag(), _P1->GetTag());
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  ASSERT_NE(replayed->GetResultingReference(), nullptr);
  EXPECT_NE(replayed->GetResultingReference()->GetPSContainer(), _PS);
  ExpectValidatesAgainst(replayed.get(), read);
  work->Release();
}

// ---- mesh creation ----

// On a container: the mesh with its path, a soft assertion (no path to
// wrap it), success.
TEST_F(InstanceOperatorsTest, GeoMeshOnAContainer) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 3);
  std::unique_ptr<KELZEBGeoCreateGeoMesh> creation(KELZEBGeoCreateGeoMesh::Create(_Container, &_TopData));
  ASSERT_NE(creation, nullptr);
  KELUnicodeString path("m.obj");
  creation->SetLocalPath(path);
  EXPECT_EQ(creation->GetResultingGeoMesh(), nullptr);
  // Placed just before the run, so the single assertion counted is the run's and not one from the
  // creation.
  KELPYLnullCounter asserts;
  ASSERT_EQ(creation->RunSafe(), S_OK);
  EXPECT_EQ(asserts.Count(), 1);
  KELZEBGeoMesh* mesh = creation->GetResultingGeoMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetPath().ConvertToChar(), "m.obj");
  EXPECT_TRUE(Holds(_Container, mesh));
  KELPYLnullCounter none;
  EXPECT_EQ(KELZEBGeoCreateGeoMesh::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(none.Count(), 1);
}

// On a path into the empty bolt: the mesh ends in a reference made for it,
// placed in the bolt. On the root's path the mesh cannot be copied into a
// reference of its own: failure, and the mesh made is taken back.
TEST_F(InstanceOperatorsTest, GeoMeshOnAPath) {
  KELPYLOutputCapture quiet;
  KELZEBInstancePath* bolt = PathTo(_C);
  {
    // The block ends the first operator before the snapshots for the failing run are taken.
    std::unique_ptr<KELZEBGeoCreateGeoMesh> creation(KELZEBGeoCreateGeoMesh::Create(bolt, &_TopData));
    ASSERT_NE(creation, nullptr);
    KELUnicodeString path("m.obj");
    creation->SetLocalPath(path);
    ASSERT_EQ(creation->RunSafe(), S_OK);
    KELZEBGeoMesh* mesh = creation->GetResultingGeoMesh();
    ASSERT_NE(mesh, nullptr);
    // The mesh is followed to its container and from there to the reference, which must be a new
    // one and not the bolt, although the bolt's model was empty.
    KELZEBReference* holder = mesh->GetContainer()->GetReference();
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder, _Bolt);
    const std::vector<KELZEBInstance*> placed = PlacedIn(_Bolt);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->GetZEBReference(), holder);
  }
  // Taken after the successful run, so that the comparison below covers only what the refused run
  // does to the root.
  const Bytes root = KELContainerBytes(_Container);
  const std::vector<KELZEBSystem*> listed = Listed(_PS);
  std::unique_ptr<KELZEBGeoCreateGeoMesh> creation(KELZEBGeoCreateGeoMesh::Create(_Work, &_TopData));
  EXPECT_NE(creation->RunSafe(), S_OK);
  EXPECT_EQ(creation->GetResultingGeoMesh(), nullptr);
  EXPECT_TRUE(KELContainerBytes(_Container) == root) << "the mesh was taken back";
  EXPECT_EQ(Listed(_PS), listed);
  bolt->Release();
}

// The record ends with the path as a string, the empty one as
// 73 00 00 00 00 00 00; replayed, the path comes back and the run
// validates.
TEST_F(InstanceOperatorsTest, GeoMeshRecord) {
  KELPYLOutputCapture quiet;
  struct Case {
    const char* Path;
    Bytes Tail;
  };
  // Three lead bytes, the length on four bytes with the low one first, then the characters without
  // a closing zero: 5 and the codes of m.obj give 12 bytes, the empty path 7.
  const Case cases[] = {{"", {0x73, 0, 0, 0, 0, 0, 0}},
                        {"m.obj", {0x73, 0, 0, 5, 0, 0, 0, 0x6D, 0x2E, 0x6F, 0x62, 0x6A}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    std::unique_ptr<KELZEBGeoCreateGeoMesh> creation(KELZEBGeoCreateGeoMesh::Create(_Container, &_TopData));
    KELUnicodeString path(c.Path);
    creation->SetLocalPath(path);
    // Without a file name the stream writes to memory. Its bytes are copied out for the
    // comparison, while the readers below are given its buffer directly, so it is declared before
    // them and outlives them.
    KELPYLStream input(nullptr, KELPYLStreamWrite);
    creation->WriteInput(input);
    const Bytes written(input.GetImpl()->GetData(), input.GetImpl()->GetData() + input.GetImpl()->GetLength());
    EXPECT_TRUE(EndsWith(written, c.Tail));
    KELPYLStream read(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
    std::unique_ptr<KELZEBGeoCreateGeoMesh> loaded(KELLoadKELZEBGeoCreateGeoMesh(read, 0, 1));
    ASSERT_NE(loaded, nullptr);
    KELUnicodeString back;
    loaded->GetLocalPath(back);
    EXPECT_EQ(back.ConvertToChar(), c.Path);
    // Cut short by one byte, the record rebuilds nothing.
    KELPYLStream cut(input.GetImpl()->GetData(), input.GetImpl()->GetLength() - 1);
    // The path is the last thing in the record, so the missing byte is the final character of
    // m.obj or, for the empty path, the last byte of the length.
    std::unique_ptr<KELZEBGeoCreateGeoMesh> none(KELLoadKELZEBGeoCreateGeoMesh(cut, 0, 1));
    EXPECT_EQ(none, nullptr);
  }
  std::unique_ptr<KELZEBGeoCreateGeoMesh> creation(KELZEBGeoCreateGeoMesh::Create(_Container, &_TopData));
  KELUnicodeString path("m.obj");
  creation->SetLocalPath(path);
  ExpectReplayValidates(creation.get(), &KELLoadKELZEBGeoCreateGeoMesh, 1);
}

// The seeds of the loaders' fuzz targets: each operator's record on the
// targets' structure, and one made of such a record's head and a tail spelt
// by hand.
TEST(InstanceOperatorSeeds, RecordsOnTheFuzzStructure) {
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
  // Writes the operator's input only, without running it, so the structure stays as it was made
  // for all the records of this test. The inner block ends the stream before the file is read.
  const auto record = [&scratch](const char* iName, KELZEBGeoOperator* iOperator) {
    const std::string path = scratch.Path(iName);
    {
      KELPYLStream stream(path.c_str(), KELPYLStreamWrite);
      iOperator->WriteInput(stream);
    }
    return FileBytes(path);
  };
  {
    std::unique_ptr<KELZEBGeoCreateInstance> creation(KELZEBGeoCreateInstance::Create(work, &topData));
    KELMathTransformation move = Translation(30, 0, 0);
    creation->SetReferenceToInstanciate(a);
    creation->SetTargetReference(root);
    creation->SetTransformation(move);
    const Bytes bytes = record("instance.rec", creation.get());
    KELGoldenBytes::ExpectSeed("replay_instance_load", "instance-of-part.rec", bytes);
    // A quarter turn about z, then a move by (10, 20, 30).
    Hand seed{Bytes(bytes.begin(), bytes.end() - 99)};
    seed.Raw({0x54, 0x00, 0x00});
    // The rows are (0,-1,0), (1,0,0) and (0,0,1). With the translation after them, the point
    // (1,0,0) turns to (0,1,0) and ends at (10,21,30).
    seed.Raw({0, 0, 0, 0, 0, 0, 0, 0}).Raw({0, 0, 0, 0, 0, 0, 0xF0, 0xBF}).Raw({0, 0, 0, 0, 0, 0, 0, 0});
    seed.Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}).Raw({0, 0, 0, 0, 0, 0, 0, 0}).Raw({0, 0, 0, 0, 0, 0, 0, 0});
    seed.Raw({0, 0, 0, 0, 0, 0, 0, 0}).Raw({0, 0, 0, 0, 0, 0, 0, 0}).Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    seed.Raw({0, 0, 0, 0, 0, 0, 0x24, 0x40}).Raw({0, 0, 0, 0, 0, 0, 0x34, 0x40}).Raw({0, 0, 0, 0, 0, 0, 0x3E, 0x40});
    KELGoldenBytes::ExpectSeed("replay_instance_load", "instance-quarter-turn.rec", seed.b);
  }
  {
    std::unique_ptr<KELZEBGeoMakeReference> making(KELZEBGeoMakeReference::Create(work, &topData));
    ASSERT_EQ(making->AddInstance(a), S_OK);
    KELGoldenBytes::ExpectSeed("replay_make_reference_load", "reference-of-instance.rec",
                               record("reference.rec", making.get()));
    // A second operator, because the first already holds the instance path and would not write a
    // count of zero.
    std::unique_ptr<KELZEBGeoMakeReference> empty(KELZEBGeoMakeReference::Create(work, &topData));
    const Bytes bytes = record("empty.rec", empty.get());
    Hand tail;
    tail.Int(0).Int(0);
    // Makes sure that the last 14 bytes are the two counts of seven bytes each before they are cut
    // off; after another tail the cut would fall inside a value.
    ASSERT_TRUE(EndsWith(bytes, tail.b));
    Hand seed{Bytes(bytes.begin(), bytes.end() - 14)};
    seed.Int(0).Int(0);
    KELGoldenBytes::ExpectSeed("replay_make_reference_load", "reference-of-nothing.rec", seed.b);
  }
  {
    KELZEBGeoContainer* container = KELZEBGeoUtilities::GetGeoContainer(ps, nullptr);
    ASSERT_NE(container, nullptr);
    std::unique_ptr<KELZEBGeoCreateGeoMesh> creation(KELZEBGeoCreateGeoMesh::Create(container, &topData));
    KELUnicodeString path("m.obj");
    creation->SetLocalPath(path);
    KELPYLStream input(nullptr, KELPYLStreamWrite);
    creation->WriteInput(input);
    const Bytes bytes(input.GetImpl()->GetData(), input.GetImpl()->GetData() + input.GetImpl()->GetLength());
    KELGoldenBytes::ExpectSeed("replay_geomesh_load", "mesh-path.bin", bytes);
    // 12 bytes are the string m.obj: 3 lead bytes, 4 for the length and 5 characters. The empty
    // string put in their place takes 7, so this seed is 5 bytes shorter than the record.
    Hand seed{Bytes(bytes.begin(), bytes.end() - 12)};
    seed.Raw({0x73, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    KELGoldenBytes::ExpectSeed("replay_geomesh_load", "mesh-empty-path.bin", seed.b);
  }
  // The paths go first and the session last, since they refer to the structure it holds.
  a->Release();
  work->Release();
  configuration->Release();
  session->Release();
}

}  // namespace
