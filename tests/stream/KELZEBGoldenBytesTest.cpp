// Records checked against bytes spelt out field by field from their layout
// (not made by the writer under test): each is read, every field checked,
// and written back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELPYLStream.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELUnicodeString.h"
#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELLine.h"
#include "KELMathPlane.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELVertex.h"
#include "KELZEBBody.h"
#include "KELZEBColor.h"
#include "KELZEBColorRef.h"
#include "KELZEBComponent.h"
#include "KELZEBDouble.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELMathPoint.h"
#include "KELMathPoint2D.h"
#include "KELMath3x3Matrix.h"
#include "KELMathTransformation2D.h"
#include "KELZEBGeoMesh.h"
#include "KELZEBImage.h"
#include "KELZEBPort.h"
#include "KELZEBSysStream.h"
#include "KELZEBTexture.h"
#include "KELZEBTextureRef.h"
#include "KELIZEBApplicationData.h"
#include "KELObject.h"
#include "KELZEBVisuData.h"
#include "KELGoldenBytes.h"
#include "StreamFixtures.h"

using namespace KELStreamTest;
using namespace KELGoldenBytes;

namespace {
// Object type codes and attribute kinds of the stream.
constexpr int32_t kComponent = 1, kDouble = 7, kMesh = 30, kNoType = -1;
constexpr int32_t kColourKind = 1, kTextureKind = 2, kImageKind = 3;

const float kVisu[KELZEBVisuDataCount] = {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f,
                                         9.5f, 10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f, 16.5f};

// A model without application data at version 9: three attribute
// references (colour, image, texture on the image), a mesh, and a component holding a double, a port on it and a second mesh.
// With an application data type (24, or 25 for the debug kind), its
// content follows the marker: the size, then the bytes.
Hand GoldenContainer(int32_t iPointTag, int32_t iApplicationType = 0, const std::vector<unsigned char>& iData = {}) {
  Hand bytes;
  bytes.String("ZEBStreamVersion9", "ZEBVersion");
  // With no modeller object the block holds one point at the origin.
  bytes.ULong(1, "PYLObjectInInputNumber");
  // Head: version 1668, the scale category of the standard session scale
  // (6), one object, one root.
  bytes.Head('G', "PYLObjectInInput").Raw32(1668).Raw32(6).Raw32(1).Raw32(1);
  // The point: type, tag, use count, explicit mode, state; coordinates,
  // no representation.
  bytes.ULong(KELPYLTypeCode::Point, "PYLType").Long(iPointTag).Long(0).Long(0).Long(0);
  bytes.Boolean(true).Point(0, 0, 0).LongArray({});
  bytes.LongArray({});  // no attributes
  bytes.LongArray({1}, "PYLRoots");
  bytes.ULong(40);  // tag counter
  bytes.ULong(3);
  bytes.ULong(kColourKind).Double(0.5).Double(0.25).Double(1.0).Double(0.75);
  bytes.ULong(kImageKind).String("wood.png");
  bytes.ULong(kTextureKind).ULong(2).ULong(1);  // image at 2, no bump image, visualisation data
  for (float v : kVisu) bytes.Float(v);
  bytes.Long(2);  // systems
  bytes.Object(kMesh, 31, "chair").String("chair.stl");
  bytes.Object(kComponent, 32, "group");
  bytes.Long(1).Object(kDouble, 33, "width").Double(2.5);
  bytes.Long(1).Object(kNoType, 34, "end").Long(33, "ZEBTag");
  bytes.Long(1).Object(kMesh, 35, "", 0).String("table.stl");
  bytes.Long(0);  // no reuse component
  if (iApplicationType == 0) {
    bytes.Long(0);  // no application data
    return bytes;
  }
  bytes.Long(1).Long(iApplicationType);
  bytes.ULong(static_cast<uint32_t>(iData.size()), "ApplicationData").CharArray(iData, "ApplicationData");
  return bytes;
}

// Reads a record's bytes at the version into the object: true when it took
// them all, without a soft assertion.
template <class T>
bool ReadRecord(T* iObject, const std::vector<unsigned char>& iBytes, int iVersion, KELZEBContainer* iContainer) {
  KELPYLStream in(iBytes.data(), iBytes.size());
  KELZEBSysStream stream(&in);
  stream.SetVersionNumber(iVersion);
  KELPYLnullCounter asserts;
  const bool read = iObject->Unstream(&stream, iContainer) == S_OK;
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(in.GetImpl()->GetRemaining(), 0u);
  return read;
}

// The object's record written at the version.
template <class T>
std::vector<unsigned char> WriteRecord(T* iObject, int iVersion) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  KELZEBSysStream writer(&out);
  writer.SetVersionNumber(iVersion);
  EXPECT_EQ(iObject->Stream(&writer), S_OK);
  return Written(out);
}

template <class T>
T* Only(KELZEBGeoContainer* iContainer, int iPosition) {
  KELZEBSystem* system = iContainer->GetSystem(iPosition);
  return system ? dynamic_cast<T*>(system) : nullptr;
}
}  // namespace

TEST(GoldenBytes, ContainerOfEveryObjectLayerRecord) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> golden = GoldenContainer(1).Bytes();
  KELZEBGeoContainer* read = NewTarget();
  KELPYLnullCounter asserts;
  ASSERT_EQ(Read(read, golden), S_OK);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(read->GetTagCounter(), 40);

  const std::vector<KELZEBAttrRef*>& references = read->GetMyAttrRefList();
  ASSERT_EQ(references.size(), 3u);
  auto* colour = dynamic_cast<KELZEBColorRef*>(references[0]);
  auto* image = dynamic_cast<KELZEBImage*>(references[1]);
  auto* texture = dynamic_cast<KELZEBTextureRef*>(references[2]);
  ASSERT_TRUE(colour && image && texture);
  double rgba[4] = {};
  colour->GetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  EXPECT_EQ(rgba[0], 0.5);
  EXPECT_EQ(rgba[1], 0.25);
  EXPECT_EQ(rgba[2], 1.0);
  EXPECT_EQ(rgba[3], 0.75);
  KELUnicodeString path;
  image->GetPath(path);
  EXPECT_EQ(path, KELUnicodeString("wood.png"));
  EXPECT_EQ(texture->GetImage(), image);
  EXPECT_EQ(texture->GetBumpImage(), nullptr);
  ASSERT_NE(texture->GetVisuData(), nullptr);
  for (int i = 0; i < KELZEBVisuDataCount; ++i) EXPECT_EQ(texture->GetVisuData()->GetValue(i), kVisu[i]) << i;

  ASSERT_EQ(read->GetNbSystems(), 2);
  auto* chair = Only<KELZEBGeoMesh>(read, 1);
  ASSERT_NE(chair, nullptr);
  EXPECT_EQ(chair->GetTag(), 31);
  EXPECT_STREQ(chair->GetName(), "chair");
  EXPECT_EQ(chair->GetPath(), KELUnicodeString("chair.stl"));
  EXPECT_EQ(chair->GetNbAttributes(), 0);

  auto* group = Only<KELZEBComponent>(read, 2);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetTag(), 32);
  EXPECT_STREQ(group->GetName(), "group");
  auto* width = dynamic_cast<KELZEBDouble*>(group->GetNextAtom(nullptr, ZEBDoubleType));
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->GetTag(), 33);
  EXPECT_STREQ(width->GetName(), "width");
  EXPECT_EQ(width->GetValue(), 2.5);
  ASSERT_EQ(group->GetNbPorts(), 1);
  EXPECT_EQ(group->GetPort(1)->GetTag(), 34);
  EXPECT_STREQ(group->GetPort(1)->GetName(), "end");
  EXPECT_EQ(group->GetPort(1)->GetHandle(), width);
  ASSERT_EQ(group->GetNbSystems(), 1);
  auto* table = dynamic_cast<KELZEBGeoMesh*>(group->GetSystem(1));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetTag(), 35);
  EXPECT_EQ(table->GetPath(), KELUnicodeString("table.stl"));
  EXPECT_EQ(table->GetNbAttributes(), 0);

  // The writer of a model without modeller objects makes a new point each
  // time: the factory's next tag.
  ExpectSameBytes(Write(read, 1), GoldenContainer(2).Bytes());
  read->Release();
}

// The texture of a body at version 9, on the texture reference at place 3
// of those read: reference place, axis, scale, repeats, orientation,
// placement, no skew data.
const double kTextureAxis[12] = {1, 2, 3, 0, 1, 0, 0, 0, 1, 1, 0, 0};

// The texture record at version 9 up to its has-skew-data flag.
Hand TextureRecordHead() {
  Hand bytes;
  bytes.ULong(3);
  for (double a : kTextureAxis) bytes.Double(a);
  bytes.Double(2.5).Char(1).Char(0).Double(0.75).Identity();
  return bytes;
}

// A body's texture in a container that has read a colour, an image and a
// texture reference, at places 1, 2, 3.
struct TexturedBody {
  TexturedBody() : container(KELZEBGeoContainer::CreateContainer(nullptr)) {
    KELZEBBody* owner = KELZEBBody::Create(container);
    container->AddSystem(owner, 0);
    owner->Release();
    for (KELZEBAttributeType type : {ZEBColorAttributeType, ZEBImageAttributeType, ZEBTextureAttributeType}) {
      made.push_back(container->CreateAttrRefFromType(type));
      container->AddAttributeRef(made.back());
      container->AddAttributeRefReadInUnstream(made.back());
      made.back()->Release();
    }
    texture = static_cast<KELZEBTexture*>(owner->GetOrCreateAttribute(ZEBTextureAttributeType));
  }
  ~TexturedBody() { container->Release(); }
  TexturedBody(const TexturedBody&) = delete;
  TexturedBody& operator=(const TexturedBody&) = delete;

  KELZEBGeoContainer* container;
  std::vector<KELZEBAttrRef*> made;
  KELZEBTexture* texture = nullptr;
};

// From version 3 the reference is named by its place; the has-skew-data
// flag comes with version 8.
TEST(GoldenBytes, TextureAttributeRecord) {
  KELZEBGeoSessionScaleGuard scale;
  const double (&axis)[12] = kTextureAxis;
  for (int version : {3, 7, 8, 9}) {
    SCOPED_TRACE(version);
    Hand golden = TextureRecordHead();
    if (version >= 8) golden.Boolean(false);

    TexturedBody textured;
    KELZEBTexture* texture = textured.texture;
    const std::vector<KELZEBAttrRef*>& made = textured.made;
    KELZEBGeoContainer* container = textured.container;
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(ReadRecord(texture, golden.Bytes(), version, container));
    EXPECT_EQ(texture->GetTextureRef(), made[2]);
    double read[12] = {};
    EXPECT_EQ(texture->GetTextureAxis(read, 1), S_OK);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(read[i], axis[i]) << i;
    double value = 0.0;
    EXPECT_EQ(texture->GetScale(value), S_OK);
    EXPECT_EQ(value, 2.5);
    EXPECT_EQ(texture->GetOrientation(value), S_OK);
    EXPECT_EQ(value, 0.75);
    unsigned char repeatU = 9, repeatV = 9;
    EXPECT_EQ(texture->GetRepeat(repeatU, repeatV), S_OK);
    EXPECT_EQ(repeatU, 1);
    EXPECT_EQ(repeatV, 0);
    EXPECT_EQ(texture->GetSkewData(), nullptr);
    const KELMathTransformation placement = texture->GetAbsTransfo();
    double coefficients[12] = {};
    placement.GetCoef(coefficients);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(coefficients[i], i == 0 || i == 4 || i == 8 ? 1.0 : 0.0) << i;

    made[2]->SetPosInStreamList(3);
    ExpectSameBytes(WriteRecord(texture, version), golden.Bytes());
  }
}

// Skew data after the texture's flag: ratio, the skewed image's place, four
// source and four destination points, the image transformation, the
// homography.
TEST(GoldenBytes, TextureSkewDataRecord) {
  KELZEBGeoSessionScaleGuard scale;
  const double source[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const double destination[8] = {0.125, 0, 1, 0.25, 0.75, 1, 0, 0.5};
  const std::vector<double> transfo = {1, 0.5, -0.25, 2, 3, -4};
  const std::vector<double> homography = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  Hand golden = TextureRecordHead();
  golden.Boolean(true).Double(0.625).ULong(2);
  for (int i = 0; i < 8; i += 2) golden.Doubles('p', {source[i], source[i + 1]});
  for (int i = 0; i < 8; i += 2) golden.Doubles('p', {destination[i], destination[i + 1]});
  golden.Doubles('t', transfo).Doubles('M', homography);

  TexturedBody textured;
  KELZEBTexture* texture = textured.texture;
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(ReadRecord(texture, golden.Bytes(), 9, textured.container));
  EXPECT_EQ(texture->GetTextureRef(), textured.made[2]);
  ASSERT_NE(texture->GetSkewData(), nullptr);
  double ratio = 0.0;
  EXPECT_EQ(texture->GetRatio(ratio), S_OK);
  EXPECT_EQ(ratio, 0.625);
  EXPECT_EQ(texture->GetSkewedImage(), textured.made[1]);
  KELMathPoint2D points[4];
  for (const auto& [sourceSide, expected] : {std::pair{true, source}, std::pair{false, destination}}) {
    SCOPED_TRACE(sourceSide ? "source" : "destination");
    EXPECT_EQ(sourceSide ? texture->GetSourceSkewPoints(points) : texture->GetDestinationSkewPoints(points), S_OK);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(points[i].GetX(), expected[2 * i]) << i;
      EXPECT_EQ(points[i].GetY(), expected[2 * i + 1]) << i;
    }
  }
  // The image transformation maps (1, 0) to the first column plus the
  // translation.
  KELMathTransformation2D image;
  EXPECT_EQ(texture->GetSkewImageTransfo(image), S_OK);
  const KELMathPoint2D moved = image * KELMathPoint2D(1, 0);
  EXPECT_EQ(moved.GetX(), 1 + 3);
  EXPECT_EQ(moved.GetY(), -0.25 - 4);
  KELMath3x3Matrix matrix;
  EXPECT_EQ(texture->GetSkewHomoGraphicTransfoData(matrix), S_OK);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(matrix.GetCoef(r, c), homography[3 * r + c]) << r << c;

  textured.made[1]->SetPosInStreamList(2);
  textured.made[2]->SetPosInStreamList(3);
  ExpectSameBytes(WriteRecord(texture, 9), golden.Bytes());
}
// A body in a colour with one vertex atom: the block holds the vertex's
// point, the vertex and the modeller body (parts first), the roots being the
// vertex and the body in the order the model gives them; the body's header
// carries the colour attribute, the place of the colour among the
// references; the atom's record is its header.
TEST(GoldenBytes, BodyWithItsColourAndAVertex) {
  KELZEBGeoSessionScaleGuard scale;
  const auto golden = [](int32_t iUses) {
    Hand bytes;
    bytes.String("ZEBStreamVersion9", "ZEBVersion");
    bytes.ULong(2, "PYLObjectInInputNumber");
    bytes.Head('G', "PYLObjectInInput").Raw32(1668).Raw32(6).Raw32(3).Raw32(2);
    // Each object: type, tag, use count, explicit mode, state, its own
    // records, no attributes.
    bytes.ULong(KELPYLTypeCode::Point, "PYLType").Long(5).Long(0).Long(0).Long(0);
    bytes.Boolean(true).Point(1.0, 2.0, -3.0).LongArray({}).LongArray({});
    bytes.ULong(KELPYLTypeCode::Vertex, "PYLType").Long(6).Long(iUses).Long(0).Long(0);
    bytes.Long(1).LongArray({});
    // Cells of dimensions 0 to 3, domains, completed, in a model.
    bytes.ULong(KELPYLTypeCode::Body, "PYLType").Long(7).Long(iUses).Long(0).Long(0);
    bytes.LongArray({2}).LongArray({}).LongArray({}).LongArray({}).LongArray({}).Boolean(true).Boolean(true);
    bytes.LongArray({});
    bytes.LongArray({2, 3}, "PYLRoots");
    bytes.ULong(14);
    bytes.ULong(1).ULong(kColourKind).Double(0.125).Double(0.5).Double(0.875).Double(1.0);
    bytes.Long(1);
    bytes.Object(19, 11, "plate", 1).Long(kColourKind).ULong(1);
    bytes.Long(1).Object(5, 13, "corner");
    bytes.Long(0);  // no ports
    bytes.Long(0).Long(0);
    return bytes.Bytes();
  };
  KELZEBGeoContainer* read = NewTarget();
  KELPYLnullCounter asserts;
  ASSERT_EQ(Read(read, golden(0)), S_OK);
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_EQ(read->GetTagCounter(), 14);
  auto* body = Only<KELZEBBody>(read, 1);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetTag(), 11);
  EXPECT_STREQ(body->GetName(), "plate");
  ASSERT_NE(body->GetPYLBody(), nullptr);
  EXPECT_TRUE(body->GetPYLBody()->IsCompleted());
  auto* corner = dynamic_cast<KELZEBGeometry*>(body->GetNextAtom(nullptr, ZEBGeometryType));
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->GetTag(), 13);
  EXPECT_STREQ(corner->GetName(), "corner");
  KELMathPoint point;
  ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(corner, point));
  EXPECT_EQ(point.GetX(), 1.0);
  EXPECT_EQ(point.GetY(), 2.0);
  EXPECT_EQ(point.GetZ(), -3.0);
  std::vector<KELCell*> vertices;
  body->GetPYLBody()->GetAllCells(0, vertices);
  ASSERT_EQ(vertices.size(), 1u);
  EXPECT_EQ(corner->GetPYLGeometry(), vertices.front());
  auto* colour = dynamic_cast<KELZEBColor*>(body->GetAttribute(ZEBColorAttributeType));
  ASSERT_NE(colour, nullptr);
  double rgba[4] = {};
  ASSERT_TRUE(colour->GetColor(rgba[0], rgba[1], rgba[2], rgba[3]));
  EXPECT_EQ(rgba[0], 0.125);
  EXPECT_EQ(rgba[1], 0.5);
  EXPECT_EQ(rgba[2], 0.875);
  EXPECT_EQ(rgba[3], 1.0);
  // The model objects hold one use of each modeller cell and body.
  ExpectSameBytes(Write(read, 1), golden(1));
  read->Release();
}

// The texture's older forms, read and written at their versions: the first
// (axis, the owner's colour, scale, a dropped byte, repeats, orientation,
// the image path, placement) and the second (the reference's identifier
// instead of its place, no colour, no path).
TEST(GoldenBytes, TextureAttributeOlderForms) {
  KELZEBGeoSessionScaleGuard scale;
  const double axis[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0.5, 0.25, 0};
  const auto head = [&](Hand& ioBytes) {
    for (double a : axis) ioBytes.Double(a);
  };
  Hand first;
  head(first);
  first.Double(0.5).Double(0.25).Double(1.0).Double(1.0);  // the owner's colour
  first.Double(2.0).Char(0).Char(1).Char(1).Double(0.5).String("maple.png").Identity();
  Hand second;
  second.String("wood");
  head(second);
  second.Double(2.0).Char(1).Char(1).Double(0.5).Identity();
  struct Case {
    int version;
    const Hand* bytes;
    const char* path;  // of the texture reference's image
    bool colour;       // the owner takes the record's colour
  };
  for (const Case& c : {Case{1, &first, "maple.png", true}, Case{2, &second, "wood.png", false}}) {
    SCOPED_TRACE(c.version);
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    KELZEBBody* owner = KELZEBBody::Create(container);
    container->AddSystem(owner, 0);
    owner->Release();
    KELZEBTextureRef* wood = KELZEBTextureRef::GetOrCreateZEBTextureRef(container, KELUnicodeString("wood.png"));
    wood->SetID(KELUnicodeString("wood"));
    auto* texture = static_cast<KELZEBTexture*>(owner->GetOrCreateAttribute(ZEBTextureAttributeType));
    ASSERT_TRUE(ReadRecord(texture, c.bytes->Bytes(), c.version, container));
    ASSERT_NE(texture->GetTextureRef(), nullptr);
    KELUnicodeString path;
    EXPECT_EQ(texture->GetTextureRef()->GetTexturePath(path), S_OK);
    EXPECT_EQ(path, KELUnicodeString(c.path));
    double read[12] = {};
    EXPECT_EQ(texture->GetTextureAxis(read, 1), S_OK);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(read[i], axis[i]) << i;
    double value = 0.0;
    texture->GetScale(value);
    EXPECT_EQ(value, 2.0);
    texture->GetOrientation(value);
    EXPECT_EQ(value, 0.5);
    unsigned char repeatU = 0, repeatV = 0;
    texture->GetRepeat(repeatU, repeatV);
    EXPECT_EQ(repeatU, 1);
    EXPECT_EQ(repeatV, 1);
    auto* colour = dynamic_cast<KELZEBColor*>(owner->GetAttribute(ZEBColorAttributeType));
    EXPECT_EQ(colour != nullptr, c.colour);
    if (colour) {
      double rgba[4] = {};
      ASSERT_TRUE(colour->GetColor(rgba[0], rgba[1], rgba[2], rgba[3]));
      EXPECT_EQ(rgba[0], 0.5);
      EXPECT_EQ(rgba[1], 0.25);
      EXPECT_EQ(rgba[2], 1.0);
      EXPECT_EQ(rgba[3], 1.0);
    }
    ExpectSameBytes(WriteRecord(texture, c.version), c.bytes->Bytes());
    container->Release();
  }
}

// The texture reference's older forms: its identifier first below version
// 3, the image path instead of its place below 5 (versions 3 and 4 alike);
// at 5 the visualisation data have no seventh value (it came with 6).
TEST(GoldenBytes, TextureReferenceOlderForms) {
  KELZEBGeoSessionScaleGuard scale;
  Hand second, fourth, fifth;
  second.String("oak").String("oak.png");
  fourth.String("oak.png");
  fifth.ULong(1).ULong(1);
  for (int i = 0; i < KELZEBVisuDataCount; ++i)
    if (i != 6) fifth.Float(kVisu[i]);
  struct Case {
    int version;
    const Hand* bytes;
    const char* id;
    bool visu;
  };
  for (const Case& c : {Case{2, &second, "oak", false}, Case{3, &fourth, "", false}, Case{4, &fourth, "", false},
                        Case{5, &fifth, "", true}}) {
    SCOPED_TRACE(c.version);
    KELZEBGeoContainer* container = KELZEBGeoContainer::CreateContainer(nullptr);
    // The image a version 5 record names by its place.
    KELZEBImage* image = KELZEBImage::GetOrCreateZEBImage(container, "oak", "oak.png");
    container->AddAttributeRefReadInUnstream(image);
    KELZEBAttrRef* made = container->CreateAttrRefFromType(ZEBTextureAttributeType);
    auto* reference = static_cast<KELZEBTextureRef*>(made);
    ASSERT_TRUE(ReadRecord(reference, c.bytes->Bytes(), c.version, container));
    EXPECT_EQ(reference->GetID(), KELUnicodeString(c.id));
    KELUnicodeString path;
    EXPECT_EQ(reference->GetTexturePath(path), S_OK);
    EXPECT_EQ(path, KELUnicodeString("oak.png"));
    EXPECT_EQ(reference->GetBumpImage(), nullptr);
    ASSERT_EQ(reference->GetVisuData() != nullptr, c.visu);
    for (int i = 0; c.visu && i < KELZEBVisuDataCount; ++i)
      EXPECT_EQ(reference->GetVisuData()->GetValue(i), i == 6 ? 0.0f : kVisu[i]) << i;
    image->SetPosInStreamList(1);
    ExpectSameBytes(WriteRecord(reference, c.version), c.bytes->Bytes());
    made->Release();
    container->Release();
  }
}

// A modeller block on its own: two points and their vertices, a line and the
// edge on it between them, a plane and the face on it bounded by a loop of
// that edge, the body of those cells; parts before the objects made of them.
// Each object: type, tag, use count, explicit mode, state, its own records,
// its attributes (the edge has one).
TEST(GoldenBytes, ModellerBlockOfPointLinePlaneEdgeFace) {
  const int key = KELGiveUniqueAttributeKey();
  const auto golden = [key](int32_t iUses) {
    namespace Code = KELPYLTypeCode;
    Hand bytes;
    const auto object = [&](uint32_t iType, int32_t iTag, int32_t iExplicit, int32_t iState) -> Hand& {
      return bytes.ULong(iType, "PYLType").Long(iTag).Long(iUses).Long(iExplicit).Long(iState);
    };
    // Version 1668, scale category 6, ten objects, two roots.
    bytes.Head('G', "PYLObjectInInput").Raw32(1668).Raw32(6).Raw32(10).Raw32(2);
    object(Code::Point, 21, 1, 2).Boolean(true).Point(1, 0, 0).LongArray({}).LongArray({});
    object(Code::Vertex, 22, 0, 0).Long(1).LongArray({});
    object(Code::Point, 23, 0, 0).Boolean(true).Point(1, 2, 0).LongArray({}).LongArray({});
    object(Code::Vertex, 24, 0, 0).Long(3).LongArray({});
    // Line: origin, direction, limits.
    object(Code::Line, 25, 0, 4).Point(1, 0, 0).Vector(0, 1, 0).Double(0.0).Double(2.0).LongArray({});
    // Edge: curve, orientation, start and end parameter, start and end
    // vertex, no p-curves; one attribute of three bytes.
    object(Code::Edge, 26, 0, 0).Long(5).Short(1).Double(0.0).Double(2.0).Long(2).Long(4).LongArray({});
    bytes.LongArray({key}).Long(3).CharArray({7, 0, 255});
    // Plane: origin and directions, then u low, v low, u high, v high.
    object(Code::Plane, 27, 0, 0).Doubles('L', {0, 0, 0, 1, 0, 0, 0, 1, 0}).DoubleArray({-1, -2, 3, 4}).LongArray({});
    // Loop: dimension, outer, the loop descriptor, its edge and its sense.
    object(Code::Loop, 28, 0, 0).Short(1).Short(1).Short(3).LongArray({6}).LongArray({-1}).LongArray({});
    // Face: surface, orientation, loops, lying cells.
    object(Code::Face, 29, 0, 0).Long(7).Short(-1).LongArray({8}).LongArray({}).LongArray({});
    // Body: cells of dimensions 0 to 3, domains, completed, in a model.
    object(Code::Body, 30, 0, 0).LongArray({2, 4}).LongArray({6}).LongArray({9}).LongArray({}).LongArray({});
    bytes.Boolean(true).Boolean(false).LongArray({});
    bytes.LongArray({10, 1}, "PYLRoots");
    return bytes.Bytes();
  };
  const char* const label = "PYLObjectInInput";
  // Use counts are not restored: the holders outside the modeller take theirs.
  const std::vector<unsigned char> bytes = golden(3);
  KELPYLStream in(bytes.data(), bytes.size());
  KELIPYLObject* roots[2] = {nullptr, nullptr};
  ASSERT_EQ(in.ReadGeometryWz2(roots, 2, label), S_OK);
  EXPECT_EQ(in.GetImpl()->GetRemaining(), 0u);
  KELGeoFactory* factory = in.GetFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetScaleCategory(), 6);
  auto* body = dynamic_cast<KELBody*>(roots[0]);
  auto* first = dynamic_cast<KELPoint*>(roots[1]);
  ASSERT_TRUE(body && first);
  const auto tagged = [&](int iTag) { return factory->FindObject(iTag); };
  struct Head {
    int tag;
    unsigned int type;
    int explicitMode, state;
  };
  for (const Head& h : {Head{21, KELPYLTypeCode::Point, 1, 2}, Head{22, KELPYLTypeCode::Vertex, 0, 0},
                        Head{23, KELPYLTypeCode::Point, 0, 0}, Head{24, KELPYLTypeCode::Vertex, 0, 0},
                        Head{25, KELPYLTypeCode::Line, 0, 4}, Head{26, KELPYLTypeCode::Edge, 0, 0},
                        Head{27, KELPYLTypeCode::Plane, 0, 0}, Head{28, KELPYLTypeCode::Loop, 0, 0},
                        Head{29, KELPYLTypeCode::Face, 0, 0}, Head{30, KELPYLTypeCode::Body, 0, 0}}) {
    SCOPED_TRACE(h.tag);
    const KELIPYLObject* o = tagged(h.tag);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetTypeCode(), h.type);
    EXPECT_EQ(o->GetExplicitMode(), h.explicitMode);
    EXPECT_EQ(o->GetState(), h.state);
  }
  EXPECT_EQ(first, tagged(21));
  EXPECT_EQ(body, tagged(30));
  KELMathPoint p;
  ASSERT_TRUE(first->GetMathPoint(p));
  EXPECT_EQ(p.GetX(), 1.0);
  EXPECT_EQ(p.GetY(), 0.0);
  EXPECT_EQ(p.GetZ(), 0.0);
  ASSERT_TRUE(static_cast<const KELPoint*>(tagged(23))->GetMathPoint(p));
  EXPECT_EQ(p.GetX(), 1.0);
  EXPECT_EQ(p.GetY(), 2.0);
  EXPECT_EQ(p.GetZ(), 0.0);
  EXPECT_EQ(static_cast<const KELVertex*>(tagged(22))->GetPoint(), first);
  EXPECT_EQ(static_cast<const KELVertex*>(tagged(24))->GetPoint(), tagged(23));

  const auto* line = static_cast<const KELLine*>(tagged(25));
  EXPECT_EQ(line->GetOrigin().GetX(), 1.0);
  EXPECT_EQ(line->GetOrigin().GetY(), 0.0);
  EXPECT_EQ(line->GetDirection().GetX(), 0.0);
  EXPECT_EQ(line->GetDirection().GetY(), 1.0);
  EXPECT_EQ(line->GetDirection().GetZ(), 0.0);
  EXPECT_EQ(line->GetLimits().GetLowValue(), 0.0);
  EXPECT_EQ(line->GetLimits().GetHighValue(), 2.0);

  const auto* edge = static_cast<const KELEdge*>(tagged(26));
  short orientation = 0;
  EXPECT_EQ(edge->GetCurve(&orientation), line);
  EXPECT_EQ(orientation, 1);
  EXPECT_EQ(edge->GetStartParam(), 0.0);
  EXPECT_EQ(edge->GetEndParam(), 2.0);
  EXPECT_EQ(edge->GetStartVertex(), tagged(22));
  EXPECT_EQ(edge->GetEndVertex(), tagged(24));
  EXPECT_TRUE(edge->GetPCurves().empty());
  int size = 0;
  const auto* data = static_cast<const unsigned char*>(edge->GetAttribute(key, &size));
  ASSERT_EQ(size, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::vector<unsigned char>(data, data + 3), (std::vector<unsigned char>{7, 0, 255}));

  const auto* plane = static_cast<const KELPlane*>(tagged(27));
  const KELMathPlane& frame = plane->GetMathPlane();
  EXPECT_EQ(frame.GetOrigin().DistanceTo(KELMathPoint(0, 0, 0)), 0.0);
  EXPECT_EQ(frame.GetFirstDirection().GetX(), 1.0);
  EXPECT_EQ(frame.GetSecondDirection().GetY(), 1.0);
  EXPECT_EQ(plane->GetLimits().GetULow(), -1.0);
  EXPECT_EQ(plane->GetLimits().GetVLow(), -2.0);
  EXPECT_EQ(plane->GetLimits().GetUHigh(), 3.0);
  EXPECT_EQ(plane->GetLimits().GetVHigh(), 4.0);

  const auto* loop = static_cast<const KELDomain*>(tagged(28));
  EXPECT_EQ(loop->GetDimension(), 1);
  EXPECT_EQ(loop->GetSecondDescriptor(), 1);
  EXPECT_EQ(loop->GetThirdDescriptor(), 3);
  ASSERT_EQ(loop->GetNbCells(), 1);
  EXPECT_EQ(loop->GetCell(1, &orientation), edge);
  EXPECT_EQ(orientation, -1);

  const auto* face = static_cast<const KELFace*>(tagged(29));
  EXPECT_EQ(face->GetSurface(&orientation), plane);
  EXPECT_EQ(orientation, -1);
  ASSERT_EQ(face->GetNbLoops(), 1);
  EXPECT_EQ(face->GetLoop(1), loop);
  EXPECT_TRUE(face->GetLyingCells().empty());

  std::vector<KELCell*> cells[4];
  for (int d = 0; d <= 3; ++d) body->GetAllCells(d, cells[d]);
  EXPECT_EQ(cells[0], (std::vector<KELCell*>{static_cast<KELCell*>(tagged(22)), static_cast<KELCell*>(tagged(24))}));
  EXPECT_EQ(cells[1], (std::vector<KELCell*>{static_cast<KELCell*>(tagged(26))}));
  EXPECT_EQ(cells[2], (std::vector<KELCell*>{static_cast<KELCell*>(tagged(29))}));
  EXPECT_TRUE(cells[3].empty());
  EXPECT_EQ(body->GetNbDomains(), 0);
  EXPECT_TRUE(body->IsCompleted());
  EXPECT_FALSE(body->IsInModel());

  KELPYLStream out(nullptr, KELPYLStreamWrite);
  ASSERT_EQ(out.WriteGeometryWz2(roots, 2, label, 1668), S_OK);
  ExpectSameBytes(Written(out), golden(0));
}

// The application data's content after the model data, of both kinds.
TEST(GoldenBytes, ApplicationDataContent) {
  KELZEBGeoSessionScaleGuard scale;
  const std::vector<unsigned char> content = {'k', 0, 0xfe, 3};
  for (int32_t type : {24, 25}) {
    SCOPED_TRACE(type);
    KELZEBGeoContainer* read = NewTarget();
    KELPYLnullCounter asserts;
    ASSERT_EQ(Read(read, GoldenContainer(1, type, content).Bytes()), S_OK);
    EXPECT_EQ(asserts.Count(), 0);
    ASSERT_EQ(read->GetNbSystems(), 2);
    auto* data = dynamic_cast<KELObject*>(read->GetApplicationData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetType(), type);
    EXPECT_EQ(data->GetData(), content);
    ExpectSameBytes(Write(read, 0), GoldenContainer(2, type, content).Bytes());
    read->Release();
  }
}
