// Attribute references in the container stream: colours come back on the
// same objects through one shared reference, images keep their path, and a
// reuse component the layer cannot keep does not cost the rest of the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBAttributeType.h"
#include "KELZEBBody.h"
#include "KELZEBColor.h"
#include "KELZEBColorRef.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBImage.h"
#include "KELZEBVersionDefinition.h"
#include "StreamFixtures.h"

using namespace KELStreamTest;

namespace {
using KELRGBA = std::array<double, 4>;
const KELRGBA KELRed = {1.0, 0.0, 0.0, 1.0};
const KELRGBA KELSeeThroughBlue = {0.0, 0.25, 1.0, 0.5};

struct Target {
  KELZEBGeoContainer* container = NewTarget();
  ~Target() { container->Release(); }
};

KELZEBBody* BodyOf(KELZEBGeoContainer* iContainer, int iPos) {
  return static_cast<KELZEBBody*>(iContainer->GetSystem(iPos));
}

// The n-th face atom of the body, 1-based.
KELZEBGeometry* FaceOf(KELZEBBody* iBody, int iRank) {
  for (KELZEBAtom* a = iBody->GetNextAtom(nullptr, ZEBGeometryType); a; a = iBody->GetNextAtom(a, ZEBGeometryType))
    if (static_cast<KELZEBGeometry*>(a)->GetPYLFace() && --iRank == 0) return static_cast<KELZEBGeometry*>(a);
  return nullptr;
}

void Paint(KELZEBObject* iObject, const KELRGBA& iColour) {
  KELZEBColor* colour = static_cast<KELZEBColor*>(iObject->GetOrCreateAttribute(ZEBColorAttributeType));
  ASSERT_NE(colour, nullptr);
  ASSERT_TRUE(colour->SetColor(iColour[0], iColour[1], iColour[2], iColour[3]));
}

KELZEBColorRef* ColourRefOf(KELZEBObject* iObject) {
  KELZEBColor* colour = static_cast<KELZEBColor*>(iObject->GetAttribute(ZEBColorAttributeType));
  return colour ? colour->GetColorRef() : nullptr;
}

KELRGBA ColourOf(KELZEBObject* iObject) {
  KELRGBA rgba = {-1, -1, -1, -1};
  if (KELZEBColorRef* ref = ColourRefOf(iObject)) ref->GetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  return rgba;
}

// Objects of the model that carry a colour, and which.
struct Painted {
  KELZEBObject* object;
  KELRGBA colour;
};
std::vector<Painted> PaintedObjects(KELZEBGeoContainer* iContainer) {
  std::vector<Painted> found;
  for (int i = 1; i <= iContainer->GetNbSystems(); ++i) {
    KELZEBBody* body = BodyOf(iContainer, i);
    if (ColourRefOf(body)) found.push_back({body, ColourOf(body)});
    for (KELZEBAtom* a = body->GetNextAtom(nullptr, ZEBGeometryType); a; a = body->GetNextAtom(a, ZEBGeometryType))
      if (ColourRefOf(a)) found.push_back({a, ColourOf(a)});
  }
  return found;
}

class AttrRefStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Model = NewModel();
    ASSERT_NE(_Model, nullptr);
    // The box and its second face share red; a face of the flank is blue.
    Paint(BodyOf(_Model, 1), KELRed);
    Paint(FaceOf(BodyOf(_Model, 1), 2), KELRed);
    Paint(FaceOf(BodyOf(_Model, 2), 1), KELSeeThroughBlue);
    ASSERT_EQ(_Model->GetMyAttrRefList().size(), 2u);
  }
  void TearDown() override { _Model->Release(); }

  // What was painted, by tag and colour, as the target must hold it.
  void ExpectSamePaint(KELZEBGeoContainer* iRead) {
    const std::vector<Painted> expected = PaintedObjects(_Model);
    const std::vector<Painted> read = PaintedObjects(iRead);
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_EQ(read[i].object->GetType(), expected[i].object->GetType());
      EXPECT_EQ(read[i].object->GetTag(), expected[i].object->GetTag());
      EXPECT_EQ(read[i].colour, expected[i].colour);
      EXPECT_EQ(read[i].object->GetContainer(), iRead);
    }
  }

  KELZEBGeoSessionScaleGuard _Scale;
  KELZEBGeoContainer* _Model = nullptr;
};
}  // namespace

TEST_F(AttrRefStreamTest, ColoursComeBackOnTheSameObjectsThroughOneSharedReference) {
  const std::vector<unsigned char> bytes = Write(_Model);
  Target target;
  ASSERT_EQ(Read(target.container, bytes), S_OK);
  EXPECT_EQ(Describe(target.container), Describe(_Model));
  ExpectSamePaint(target.container);
  // Red was written once: the body and its face point to one reference.
  ASSERT_EQ(target.container->GetMyAttrRefList().size(), 2u);
  KELZEBBody* box = BodyOf(target.container, 1);
  EXPECT_EQ(ColourRefOf(box), ColourRefOf(FaceOf(box, 2)));
  EXPECT_EQ(ColourRefOf(box)->GetNbUsers(), 2);
  EXPECT_EQ(ColourRefOf(box)->GetContainer(), target.container);
  EXPECT_EQ(Write(target.container), bytes);
}

TEST_F(AttrRefStreamTest, EveryStreamVersionWithReferencesKeepsTheColours) {
  for (int version : {2, 4, 7, 9}) {
    SCOPED_TRACE(version);
    KELZEBCurrentVersionGuard current(version);
    const std::vector<unsigned char> bytes = Write(_Model);
    Target target;
    ASSERT_EQ(Read(target.container, bytes), S_OK);
    ExpectSamePaint(target.container);
    EXPECT_EQ(Write(target.container), bytes);
  }
}

TEST_F(AttrRefStreamTest, EveryTruncationFailsAndLeavesNoReferenceBehind) {
  const std::vector<unsigned char> bytes = Write(_Model);
  // The same model unpainted parts from this one where the references begin.
  KELZEBGeoContainer* plain = NewModel();
  const std::vector<unsigned char> plainBytes = Write(plain);
  plain->Release();
  const size_t references = static_cast<size_t>(
      std::mismatch(bytes.begin(), bytes.end(), plainBytes.begin(), plainBytes.end()).first - bytes.begin());
  ASSERT_GT(references, 0u);
  ASSERT_LT(references, bytes.size());
  KELPYLnullCounter asserts;
  // Every length through the reference records and the first headers, then
  // spread over the rest.
  const size_t dense = references + 250, step = bytes.size() / 128 + 1;
  for (size_t length = 0; length < bytes.size(); length += length + 8 >= references && length < dense ? 1 : step) {
    Target target;
    EXPECT_EQ(Read(target.container, {bytes.begin(), bytes.begin() + static_cast<long>(length)}), E_FAIL) << length;
    EXPECT_TRUE(target.container->GetMyAttrRefList().empty() && target.container->GetNbSystems() == 0) << length;
  }
}

TEST_F(AttrRefStreamTest, AnImageReferenceKeepsItsPath) {
  KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(_Model, "id", "pictures/brick.png");
  ASSERT_NE(image, nullptr);
  const std::vector<unsigned char> bytes = Write(_Model);
  Target target;
  ASSERT_EQ(Read(target.container, bytes), S_OK);
  const std::vector<KELZEBAttrRef*>& refs = target.container->GetMyAttrRefList();
  ASSERT_EQ(refs.size(), 3u);
  ASSERT_EQ(refs[2]->GetAttrRefType(), static_cast<unsigned int>(ZEBImageAttributeType));
  KELUnicodeString path;
  static_cast<KELZEBImage*>(refs[2])->GetPath(path);
  EXPECT_EQ(path, KELUnicodeString("pictures/brick.png"));
  EXPECT_TRUE(refs[2]->IsEqualTo(image));
  EXPECT_EQ(Write(target.container), bytes);
}

TEST(AttrRefOrder, ReferencesReadComeFirstInStreamOrder) {
  KELZEBGeoSessionScaleGuard scale;
  Target target;
  KELZEBContainer* container = target.container;
  KELZEBColorRef* a = KELZEBColorRef::GetOrCreateZEBColorRef(container, 1, 0, 0, 1);
  KELZEBColorRef* b = KELZEBColorRef::GetOrCreateZEBColorRef(container, 0, 1, 0, 1);
  KELZEBColorRef* c = KELZEBColorRef::GetOrCreateZEBColorRef(container, 0, 0, 1, 1);
  container->AddAttributeRefReadInUnstream(c);
  container->AddAttributeRefReadInUnstream(a);
  container->AddAttributeRefReadInUnstream(c);  // an equal record read twice
  container->ReorderAttributes(0, 1);
  EXPECT_EQ(container->GetMyAttrRefList(), (std::vector<KELZEBAttrRef*>{c, a, b}));
  EXPECT_EQ(container->GetAttributeRefFromPosInUnstream(2), a);
  KELPYLnullCounter asserts;
  EXPECT_EQ(container->GetAttributeRefFromPosInUnstream(0), nullptr);
  EXPECT_EQ(container->GetAttributeRefFromPosInUnstream(4), nullptr);
  EXPECT_EQ(asserts.Count(), 2);
  // A reference taken out of the container is no longer found by position.
  container->RemoveAttributeRef(a);
  EXPECT_EQ(container->GetAttributeRefFromPosInUnstream(3), nullptr);
}

// A stream whose reuse marker is 1 and whose reuse record is an empty
// component: the writer of this layer never makes one, so it is spliced
// from two writes of the same model, with and without that component as
// its last system.
TEST_F(AttrRefStreamTest, AReuseComponentThatCannotBeKeptIsDroppedAndTheModelReads) {
  KELZEBComponent* component = KELZEBComponent::Create(_Model);
  _Model->AddSystem(component, 0);
  const std::vector<unsigned char> with = Write(_Model, 1);
  _Model->RemoveSystem(component);
  component->Release();
  const std::vector<unsigned char> without = Write(_Model, 1);
  // Both end in the reuse marker 0 and the application-data marker 0.
  constexpr size_t kIntRecord = 7, kValueAt = 3;
  const size_t tail = 2 * kIntRecord;
  ASSERT_GT(with.size(), without.size());
  ASSERT_TRUE(std::equal(with.end() - tail, with.end(), without.end() - tail));
  ASSERT_EQ(without[without.size() - tail + kValueAt], 0);
  std::vector<unsigned char> spliced(without.begin(), without.end() - static_cast<long>(tail));
  spliced.insert(spliced.end(), without.end() - static_cast<long>(tail), without.end() - kIntRecord);
  spliced[spliced.size() - kIntRecord + kValueAt] = 1;
  spliced.insert(spliced.end(), with.begin() + static_cast<long>(without.size() - tail), with.end() - static_cast<long>(tail));
  spliced.insert(spliced.end(), without.end() - kIntRecord, without.end());

  for (unsigned char dissolve : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(dissolve));
    Target target;
    KELPYLnullCounter asserts;
    KELPYLStream in(spliced.data(), spliced.size());
    KELZEBGeoStream stream(&in);
    ASSERT_EQ(target.container->UnStream(&stream, dissolve, 0), S_OK);
    EXPECT_FALSE(stream.IsFailed());
    // Kept apart from dissolving, the layer refuses it: reported, dropped.
    EXPECT_EQ(asserts.Count(), dissolve ? 0 : 1);
    EXPECT_EQ(target.container->GetReuseComponent(), nullptr);
    EXPECT_EQ(Describe(target.container), Describe(_Model));
    ExpectSamePaint(target.container);
    EXPECT_EQ(Write(target.container, 1), without);
  }
}
