// The product structure read by name and walked: references found by
// name, a reference's access instance, the references under a reference,
// and what a log tells of the object a new one was made from.
#include <gtest/gtest.h>

#include "KELPYLHashTable.h"
#include "KELPYLnull.h"
#include "KELUnicodeString.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

namespace {

// Root -> Frame (placed twice) -> Wheel; Spare is listed but never placed.
class ReferenceLookupTest : public ::testing::Test {
 protected:
  // Creation order matters here. The two instances of _Frame are made first and second, and the
  // tests on the access instance and on the walk expect them listed in that order.
  void SetUp() override {
    _PS = KELZEBPSContainer::CreateContainer(nullptr);
    _Root = KELZEBReference::Create(_PS);
    _PS->SetRootReference(_Root);
    _Frame = Named("Frame");
    _Wheel = Named("Wheel");
    _Spare = Named("Spare");
    _FrameFirst = KELZEBInstance::Create(_PS, _Frame, _Root);
    _FrameSecond = KELZEBInstance::Create(_PS, _Frame, _Root);
    _Wheel1 = KELZEBInstance::Create(_PS, _Wheel, _Frame);
  }
  // Releases in the exact reverse of creation, with the container last. The casts give the braced
  // list one element type, without which the loop would not compile.
  void TearDown() override {
    for (KELZEBObject* object : {static_cast<KELZEBObject*>(_Wheel1), static_cast<KELZEBObject*>(_FrameSecond),
                                 static_cast<KELZEBObject*>(_FrameFirst), static_cast<KELZEBObject*>(_Spare),
                                 static_cast<KELZEBObject*>(_Wheel), static_cast<KELZEBObject*>(_Frame),
                                 static_cast<KELZEBObject*>(_Root)})
      object->Release();
    _PS->Release();
  }
  // The caller receives the reference together with the count Create gave it, so whatever is named
  // here must also be released in TearDown.
  KELZEBReference* Named(const char* iName) {
    KELZEBReference* reference = KELZEBReference::Create(_PS);
    reference->SetName(iName);
    return reference;
  }
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference *_Root = nullptr, *_Frame = nullptr, *_Wheel = nullptr, *_Spare = nullptr;
  KELZEBInstance *_FrameFirst = nullptr, *_FrameSecond = nullptr, *_Wheel1 = nullptr;
};

TEST_F(ReferenceLookupTest, AReferenceIsFoundByItsExactName) {
  struct Row {
    const char* Name;
    KELZEBReference* Expected;
  };
  // The near misses differ from a real name by case ("frame") or by one missing letter ("Fram"),
  // so a lookup that folded case or matched prefixes would be caught.
  const Row rows[] = {{"Frame", _Frame}, {"Wheel", _Wheel}, {"Spare", _Spare},
                      {"frame", nullptr}, {"Fram", nullptr}, {"", nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(KELZEBSysUtilities::GetZEBReferenceFromName(_PS, KELUnicodeString(row.Name), 1), row.Expected);
  }
  // An instance bearing the name is no reference.
  _FrameFirst->SetName("Bolt");
  EXPECT_EQ(KELZEBSysUtilities::GetZEBReferenceFromName(_PS, KELUnicodeString("Bolt"), 1), nullptr);
  // Made before the call with a null container. Its count of zero shows that a missing container
  // is answered as a plain miss and not reported.
  KELPYLnullCounter soft;
  EXPECT_EQ(KELZEBSysUtilities::GetZEBReferenceFromName(nullptr, KELUnicodeString("Frame"), 1), nullptr);
  EXPECT_EQ(soft.Count(), 0);
}

TEST_F(ReferenceLookupTest, TheAccessInstanceIsTheFirstListedInstanceOfTheReference) {
  EXPECT_EQ(_Frame->GetAccessInstance(), _FrameFirst);
  EXPECT_EQ(_Wheel->GetAccessInstance(), _Wheel1);
  EXPECT_EQ(_Spare->GetAccessInstance(), nullptr) << "never placed";
  EXPECT_EQ(_Root->GetAccessInstance(), nullptr);
  // Once the first leaves the structure, the second gives access.
  _PS->RemoveSystem(_FrameFirst);
  // Leaving the container does not use up the fixture's own count on _FrameFirst, which TearDown
  // still releases.
  EXPECT_EQ(_Frame->GetAccessInstance(), _FrameSecond);
}

TEST_F(ReferenceLookupTest, APathsLockIsPlainData) {
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
  EXPECT_FALSE(path->IsInstanceTransformationLocked());
  path->LockInstanceTransformation();
  EXPECT_TRUE(path->IsInstanceTransformationLocked());
  path->AddInstance(_FrameFirst);
  // The path ends in _FrameFirst, so its last reference is the one that instance places, _Frame,
  // and not the _Root that owns it.
  EXPECT_EQ(path->GetLastReference(), _Frame);
  path->Release();
}

TEST_F(ReferenceLookupTest, UnderAReferenceLieItsPlacedInstancesAndTheirReferencesOnce) {
  KELListPtrKELZEBSystem references;
  // The type argument selects what is collected. The starting reference is itself listed when its
  // type matches, so _Root comes first here and is absent from the instance list below.
  KELZEBSysUtilities::GetAllZEBSystems(_Root, references, ZEBReferenceType, nullptr);
  ASSERT_EQ(references.Size(), 3) << "the root, the frame once though placed twice, the wheel";
  EXPECT_EQ(references[1], _Root);
  EXPECT_EQ(references[2], _Frame);
  EXPECT_EQ(references[3], _Wheel);
  KELListPtrKELZEBSystem instances;
  KELZEBSysUtilities::GetAllZEBSystems(_Root, instances, ZEBInstanceType, nullptr);
  // Depth first: the frame's first instance leads to the wheel's.
  ASSERT_EQ(instances.Size(), 3);
  // The walk lists _FrameFirst, goes down into _Frame and lists _Wheel1, then comes back for
  // _FrameSecond. _Frame has been walked by then, so _Wheel1 is not listed a second time.
  EXPECT_EQ(instances[1], _FrameFirst);
  EXPECT_EQ(instances[2], _Wheel1);
  EXPECT_EQ(instances[3], _FrameSecond);
  KELListPtrKELZEBSystem underWheel;
  KELZEBSysUtilities::GetAllZEBSystems(_Wheel, underWheel, ZEBReferenceType, nullptr);
  ASSERT_EQ(underWheel.Size(), 1);
  EXPECT_EQ(underWheel[1], _Wheel);
}

TEST(ZEBLogOrigins, ANewObjectIsAssociatedWithWhatItWasMadeFrom) {
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* source = KELZEBReference::Create(ps);
  KELZEBReference* copy = KELZEBReference::Create(ps);
  KELZEBReference* other = KELZEBReference::Create(ps);
  {
    KELZEBLog* log = KELZEBLog::Create(nullptr);
    log->LogNewObject(copy, source, 0);
    // Logging the same pair again must not add a second association, as the count of one below
    // checks.
    log->LogNewObject(copy, source, 0);
    log->LogNewObject(other, nullptr, 0);
    KELListPtrKELZEBObject associated;
    EXPECT_EQ(log->GetAssociatedZEBObjects(copy, associated), 1);
    ASSERT_EQ(associated.Size(), 1);
    EXPECT_EQ(associated[1], source);
    KELListPtrKELZEBObject none;
    EXPECT_EQ(log->GetAssociatedZEBObjects(other, none), 0);
    // The association runs one way, from the new object to its origin. The origin knows nothing of
    // its copies.
    EXPECT_EQ(log->GetAssociatedZEBObjects(source, none), 0);
    EXPECT_TRUE(log->IsNewObject(copy));
    // A released one still answers with what it went to.
    log->LogReleasedObject(other, source, 0);
    EXPECT_EQ(log->GetAssociatedZEBObjects(other, none), 1);
    // Read while the log still holds source. The log names source three times, twice as the origin
    // of copy and once as the successor of other, yet gives back two counts, so the repeated pair
    // took no extra one.
    const ULONG held = source->GetRefCount();
    delete log;
    EXPECT_EQ(source->GetRefCount(), held - 2) << "the log gave back the origin and the successor";
  }
  other->Release();
  copy->Release();
  source->Release();
  ps->Release();
}

}  // namespace
