// Reference counting, interface queries, meta-classes, the dictionary and
// creation by name.
#include <gtest/gtest.h>

#include "KELBaseUnknown.h"
#include "KELICreateInstance.h"
#include "KELMetaClass.h"

namespace {
// Queries and dictionary entries find an interface by this value alone, so the two test interfaces
// need different ones.
const KELIID IID_KELITestShape = {
    0x1B0C6E2A, 0x7D41, 0x4C55, {0x9A, 0x10, 0x3E, 0x21, 0x44, 0x5F, 0x60, 0x71}};
const KELIID IID_KELITestLabel = {
    0x2C1D7F3B, 0x8E52, 0x4D66, {0xAB, 0x21, 0x4F, 0x32, 0x55, 0x60, 0x71, 0x82}};
constexpr const char* TestComponent = "RuntimeTest";
}  // namespace

class KELITestShape : public KELBaseUnknown {
  KELDeclareClass
 public:
  virtual int Corners() const = 0;
};
KELImplementInterface(KELITestShape, KELBaseUnknown, TestComponent, IID_KELITestShape)

class KELITestLabel : public KELBaseUnknown {
  KELDeclareClass
 public:
  virtual int LabelledCorners() = 0;
};
KELImplementInterface(KELITestLabel, KELBaseUnknown, TestComponent, IID_KELITestLabel)

class KELTestSquare : public KELITestShape {
  KELDeclareClass
 public:
  int Corners() const override { return 4; }
};
// The base named here should be the real C++ base: IsAKindOf is expected to climb from KELTestCube
// through this class and KELITestShape to KELBaseUnknown.
KELImplementClass(KELTestSquare, KELITestShape, TestComponent)

class KELTestCube : public KELTestSquare {
  KELDeclareClass
 public:
  int Corners() const override { return 8; }
};
KELImplementClass(KELTestCube, KELTestSquare, TestComponent)

// Extension of squares (and so of cubes) for the label interface: it reaches
// the extended object only through GetImpl.
class KELTestSquareLabelExt : public KELITestLabel {
  KELDeclareClass
 public:
  int LabelledCorners() override {
    // The cast is unchecked and holds only because the extension is registered for KELTestSquare,
    // whose objects are all KELITestShape. Registered for an unrelated class, it would be
    // undefined behaviour. Corners() is virtual, so an extended cube answers 8 and not 4.
    auto* shape = static_cast<KELITestShape*>(GetImpl());
    return shape ? shape->Corners() : -1;
  }
  // The argument is ignored: the new extension does not link itself to an object here, yet GetImpl
  // must return the extended one once the query is done.
  static KELBaseUnknown* Create(KELBaseUnknown*) { return new KELTestSquareLabelExt; }
};
KELImplementClass(KELTestSquareLabelExt, KELITestLabel, TestComponent)

class KELTestSquareCreate : public KELICreateInstance {
 public:
  // The pointer is converted to KELITestShape* before it becomes void*, so the caller must cast it
  // back to exactly that type. The reference from new passes to the caller, who has to release it.
  HRESULT CreateInstance(void** oObject) override {
    *oObject = static_cast<KELITestShape*>(new KELTestSquare);
    return S_OK;
  }
};

TEST(KELBaseUnknownTest, CountsReferencesAndAnswersItsOwnInterfaces) {
  KELTestSquare* square = new KELTestSquare;
  EXPECT_EQ(square->GetRefCount(), 1u);
  EXPECT_EQ(square->AddRef(), 2u);

  void* shape = nullptr;
  ASSERT_EQ(square->QueryInterface(IID_KELITestShape, &shape), S_OK);
  EXPECT_EQ(shape, static_cast<KELITestShape*>(square));
  EXPECT_EQ(square->GetRefCount(), 3u);
  void* root = nullptr;
  ASSERT_EQ(square->QueryInterface(IID_KELBaseUnknown, &root), S_OK);
  EXPECT_EQ(square->GetImpl(), square);

  // Set to something other than null beforehand, so that the check below proves the failed query
  // cleared it.
  void* none = &root;
  EXPECT_EQ(square->QueryInterface(IID_KELICreateInstance, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(square->QueryInterface(IID_KELITestShape, nullptr), E_POINTER);

  // Each successful query added a reference, which makes 4: new, AddRef and two queries. The
  // failed ones added none. Releasing through any of the pointers lowers the same count, 3, 2, 1,
  // 0, and the last one ends the object.
  EXPECT_EQ(static_cast<KELBaseUnknown*>(root)->Release(), 3u);
  EXPECT_EQ(static_cast<KELITestShape*>(shape)->Release(), 2u);
  EXPECT_EQ(square->Release(), 1u);
  EXPECT_EQ(square->Release(), 0u);
}

TEST(KELBaseUnknownTest, ExtensionFromTheDictionaryHoldsWhatItExtends) {
  void* label = nullptr;
  KELTestCube* cube = new KELTestCube;
  {
    // The entry counts only while this object lives, so the query has to be made inside the block;
    // the extension it returns outlives the entry.
    KELFillDictionary entry("KELTestSquare", IID_KELITestLabel, &KELTestSquareLabelExt::Create);
    // Registered for the base class, found for the derived one.
    ASSERT_EQ(cube->QueryInterface(IID_KELITestLabel, &label), S_OK);
  }
  auto* labelled = static_cast<KELITestLabel*>(label);
  EXPECT_EQ(labelled->GetImpl(), cube);
  // One reference comes from new, the other is held by the extension.
  EXPECT_EQ(cube->GetRefCount(), 2u);
  EXPECT_EQ(cube->Release(), 1u);  // the extension keeps the cube alive
  EXPECT_EQ(labelled->LabelledCorners(), 8);
  EXPECT_EQ(labelled->Release(), 0u);  // and lets it go with itself (ASan checks)

  // The entry left with its registrar.
  KELTestSquare* square = new KELTestSquare;
  EXPECT_EQ(square->QueryInterface(IID_KELITestLabel, &label), E_NOINTERFACE);
  square->Release();
}

TEST(KELMetaClassTest, KindOfFollowsTheBaseChain) {
  KELTestCube* cube = new KELTestCube;
  EXPECT_STREQ(cube->ClassName(), "KELTestCube");
  for (const char* kind : {"KELTestCube", "KELTestSquare", "KELITestShape", "KELBaseUnknown"})
    EXPECT_TRUE(cube->IsAKindOf(kind)) << kind;
  // The label interface is no base of the cube, even though an extension can supply it.
  // "KELTestCub" checks that whole names are compared, not beginnings.
  for (const char* other : {"KELITestLabel", "KELTestCub", ""})
    EXPECT_FALSE(cube->IsAKindOf(other)) << other;
  EXPECT_FALSE(cube->IsAKindOf(nullptr));
  cube->Release();

  // Lookup by name, lookup by interface id and the static accessor must all give the same
  // meta-object, since the pointers themselves are compared.
  EXPECT_EQ(KELMetaClass::Find("KELTestSquare"), KELTestSquare::MetaObject());
  EXPECT_STREQ(KELTestSquare::MetaObject()->GetComponentName(), TestComponent);
  EXPECT_EQ(KELMetaClass::FindInterface(IID_KELITestShape), KELITestShape::MetaObject());
  EXPECT_EQ(KELMetaClass::Find("KELNoSuchClass"), nullptr);
}

TEST(KELCreateInstanceTest, CreatesByNameWhileRegistered) {
  {
    // The entry takes over the reference from new. Find adds none, so the count stays 1 and the
    // creator must not be released by whoever looked it up.
    KELCreateInstanceEntry entry("KELTestSquare", new KELTestSquareCreate);
    KELICreateInstance* creator = KELCreateInstanceRegistry::Find("KELTestSquare");
    ASSERT_NE(creator, nullptr);
    EXPECT_TRUE(creator->IsAKindOf("KELICreateInstance"));
    EXPECT_EQ(creator->GetRefCount(), 1u);  // the registry's own

    void* made = nullptr;
    ASSERT_EQ(creator->CreateInstance(&made), S_OK);
    auto* shape = static_cast<KELITestShape*>(made);
    EXPECT_EQ(shape->Corners(), 4);
    EXPECT_EQ(shape->GetRefCount(), 1u);
    shape->Release();
  }
  EXPECT_EQ(KELCreateInstanceRegistry::Find("KELTestSquare"), nullptr);
  EXPECT_EQ(KELCreateInstanceRegistry::Find(nullptr), nullptr);
}

TEST(KELCreateInstanceTest, AnEntryLeavesAReplacementInPlace) {
  // The test keeps this reference for itself, so it can still use the pointer after Unregister and
  // see in the last Release that the registry has let go.
  KELICreateInstance* replacement = new KELTestSquareCreate;
  {
    KELCreateInstanceEntry entry("KELTestReplaced", new KELTestSquareCreate);
    // This takes the place of the entry's own creator under the same name. When the entry ends it
    // may remove only what it registered itself; removing by name alone would make the Find below
    // return null.
    KELCreateInstanceRegistry::Register("KELTestReplaced", replacement);
  }
  EXPECT_EQ(KELCreateInstanceRegistry::Find("KELTestReplaced"), replacement);
  // No entry object looks after the replacement, so it has to be taken out by hand or it would
  // stay registered after the test.
  KELCreateInstanceRegistry::Unregister("KELTestReplaced");
  EXPECT_EQ(replacement->Release(), 0u);
}
