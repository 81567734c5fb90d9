// A small model spelt by hand for the golden-byte tests of the records that
// carry a container stream (replay records, model files, working forms):
// two bodies of one vertex each, "left" (tag 11, its vertex "corner" 13 at
// (1, 2, -3)) and "right" (tag 21, its vertex "tip" 23 at (4, 5, 6)).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KELBody.h"
#include "KELMathPoint.h"
#include "KELPYLTypeCode.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELGoldenBytes.h"

namespace KELGoldenBytes {
constexpr int32_t kLeftTag = 11, kCornerTag = 13, kRightTag = 21, kTipTag = 23, kGroupTag = 29;

// The modeller block of the two bodies. It holds, body after body, the
// vertex's point, the vertex and the modeller body (modeller tags 41 to 46);
// its roots are what the model links, in model order: each body's vertex,
// then the body (places 2, 3, 5, 6). iUses is the use count of the
// vertices and bodies: none is read, the model holds one of each.
inline Hand& TwoBodiesBlock(Hand& ioBytes, int32_t iUses) {
  namespace Code = KELPYLTypeCode;
  ioBytes.ULong(4, "PYLObjectInInputNumber");
  // Version 1668, scale category 6 (the session scale), six objects, four
  // roots.
  ioBytes.Head('G', "PYLObjectInInput").Raw32(1668).Raw32(6).Raw32(6).Raw32(4);
  const auto body = [&](int32_t iFirstTag, double iX, double iY, double iZ, int32_t iPointPlace) {
    // Each object: type, tag, use count, explicit mode, state, its own
    // records, its attributes (none).
    // Point: has coordinates, the coordinates, no representations.
    ioBytes.ULong(Code::Point, "PYLType").Long(iFirstTag).Long(0).Long(0).Long(0);
    ioBytes.Boolean(true).Point(iX, iY, iZ).LongArray({}).LongArray({});
    // Vertex: the place of its point.
    ioBytes.ULong(Code::Vertex, "PYLType").Long(iFirstTag + 1).Long(iUses).Long(0).Long(0);
    ioBytes.Long(iPointPlace).LongArray({});
    // Body: cells of dimensions 0 to 3, domains, completed, in a model.
    ioBytes.ULong(Code::Body, "PYLType").Long(iFirstTag + 2).Long(iUses).Long(0).Long(0);
    ioBytes.LongArray({iPointPlace + 1}).LongArray({}).LongArray({}).LongArray({}).LongArray({});
    ioBytes.Boolean(true).Boolean(true).LongArray({});
  };
  body(41, 1.0, 2.0, -3.0, 1);
  body(44, 4.0, 5.0, 6.0, 4);
  return ioBytes.LongArray({2, 3, 5, 6}, "PYLRoots");
}

// The container stream at version 9: the block, the tag counter, no
// attribute reference, the two bodies (object header of type 19, the atoms
// as headers of type 5, no ports), with iGroup an empty component "group"
// (header of type 1, no atoms, ports or systems), no reuse component.
// Without application data the marker is 0; with it, its type 24 and the
// content's size and bytes.
inline Hand TwoBodies(int32_t iUses, const std::vector<unsigned char>* iApplicationData = nullptr,
                      uint32_t iTagCounter = 30, bool iGroup = false) {
  Hand bytes;
  bytes.String("ZEBStreamVersion9", "ZEBVersion");
  TwoBodiesBlock(bytes, iUses);
  bytes.ULong(iTagCounter);
  bytes.ULong(0);            // no attribute references
  bytes.Long(iGroup ? 3 : 2);  // systems
  bytes.Object(19, kLeftTag, "left").Long(1).Object(5, kCornerTag, "corner").Long(0);
  bytes.Object(19, kRightTag, "right").Long(1).Object(5, kTipTag, "tip").Long(0);
  if (iGroup) bytes.Object(1, kGroupTag, "group").Long(0).Long(0).Long(0);
  bytes.Long(0);  // no reuse component
  if (!iApplicationData) return bytes.Long(0);
  const auto size = static_cast<uint32_t>(iApplicationData->size());
  return bytes.Long(1).Long(24).ULong(size, "ApplicationData").CharArray(*iApplicationData, "ApplicationData");
}

// The two bodies as read: names, tags, each body's vertex atom on its
// modeller body's only vertex, at its point.
inline void ExpectTwoBodies(KELZEBGeoContainer* iContainer, int iTagCounter = 30, int iSystems = 2) {
  ASSERT_NE(iContainer, nullptr);
  ASSERT_EQ(iContainer->GetNbSystems(), iSystems);
  EXPECT_EQ(iContainer->GetTagCounter(), iTagCounter);
  struct Expected {
    int32_t tag;
    const char* name;
    int32_t atomTag;
    const char* atomName;
    double x, y, z;
  };
  const Expected expected[] = {{kLeftTag, "left", kCornerTag, "corner", 1, 2, -3},
                               {kRightTag, "right", kTipTag, "tip", 4, 5, 6}};
  for (int i = 0; i < 2; ++i) {
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    auto* body = dynamic_cast<KELZEBBody*>(iContainer->GetSystem(i + 1));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetTag(), e.tag);
    EXPECT_STREQ(body->GetName(), e.name);
    ASSERT_NE(body->GetPYLBody(), nullptr);
    auto* atom = dynamic_cast<KELZEBGeometry*>(body->GetNextAtom(nullptr, ZEBGeometryType));
    ASSERT_NE(atom, nullptr);
    EXPECT_EQ(atom->GetTag(), e.atomTag);
    EXPECT_STREQ(atom->GetName(), e.atomName);
    std::vector<KELCell*> vertices;
    body->GetPYLBody()->GetAllCells(0, vertices);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(atom->GetPYLGeometry(), vertices.front());
    KELMathPoint point;
    ASSERT_TRUE(KELZEBGeoIntUtilities::GetMathPoint(atom, point));
    EXPECT_EQ(point.GetX(), e.x);
    EXPECT_EQ(point.GetY(), e.y);
    EXPECT_EQ(point.GetZ(), e.z);
  }
}
}  // namespace KELGoldenBytes
