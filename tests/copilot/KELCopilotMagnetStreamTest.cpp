// The magnet record: golden bytes spelt from the record layout (kind byte,
// 16-bit label length, empty label, little-endian payload).
#include <cstring>

#include "KELCopilotMagnetFixture.h"
#include "KELPYLStream.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Little-endian bytes of one double (IEEE 754).
void AppendDouble(Bytes& ioBytes, double iValue) {
  // The value is shifted out lowest byte first, so the result does not depend on the host's byte
  // order. 1.0 has the bits 0x3FF0000000000000 and gives six zero bytes, then F0, 3F.
  uint64_t bits = 0;
  std::memcpy(&bits, &iValue, sizeof(bits));
  for (int i = 0; i < 8; ++i) ioBytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}
Bytes Boolean(bool iValue) { return {'B', 0, 0, static_cast<unsigned char>(iValue)}; }
// The cast to unsigned keeps the shifts well defined for negative values. Long(44) gives 'i', 0,
// 0, 44, 0, 0, 0.
Bytes Long(int32_t iValue) {
  const auto bits = static_cast<uint32_t>(iValue);
  return {'i', 0, 0, static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
          static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
}
// One kind byte and one empty label cover all the values: a point is 3 + 3 * 8 = 27 bytes, and a
// plane with nine doubles is 75, not three separate records.
Bytes Doubles(unsigned char iKind, std::initializer_list<double> iValues) {
  Bytes bytes = {iKind, 0, 0};
  for (double v : iValues) AppendDouble(bytes, v);
  return bytes;
}
Bytes Double(double iValue) { return Doubles('d', {iValue}); }
Bytes Point(double x, double y, double z) { return Doubles('P', {x, y, z}); }
Bytes Vector(double x, double y, double z) { return Doubles('V', {x, y, z}); }
Bytes Vector2D(double x, double y) { return Doubles('v', {x, y}); }
Bytes Cat(std::initializer_list<Bytes> iParts) {
  Bytes all;
  for (const Bytes& part : iParts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// The five flags of a snap that carries no direction, 2D direction, plane, value or second
// geometry, in that order.
Bytes FiveFalse() { return Cat({Boolean(false), Boolean(false), Boolean(false), Boolean(false), Boolean(false)}); }

// Returns a copy of the bytes, because the stream is local and ends with this call. The status
// check is an EXPECT since gtest's fatal ASSERT cannot be used in a function that returns a value.
Bytes Written(KELZEBGeoCopilot2Magnet* iMagnet) {
  KELPYLStream stream(nullptr, KELPYLStreamWrite);
  iMagnet->WriteMagnet(stream);
  EXPECT_EQ(stream.GetStatus(), S_OK);
  const KELMathStreamImpl* impl = stream.GetImpl();
  return Bytes(impl->GetData(), impl->GetData() + impl->GetLength());
}
}  // namespace

// Spelt in raw hex without the helpers above, so a mistake in Long or Doubles cannot hide in both
// the expected and the actual bytes. The whole record is 83 bytes.
TEST_F(KELCopilotMagnetTest, StreamRecordOfAPointMagnetSpeltByHand) {
  KELMagnetPtr magnet = KELMakeMagnet(_Owner, KELMathPoint(1, 2, 3));
  magnet->AddSnap(KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
  const Bytes expected = {
      0x69, 0, 0, 0, 0, 0, 0,  // kind 0
      0x69, 0, 0, 1, 0, 0, 0,  // one snap
      0x42, 0, 0, 0,           // not infinite
      0x42, 0, 0, 0,           // no intersection
      0x50, 0, 0,              // the point
      0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0x08, 0x40,
      0x69, 0, 0, 11, 0, 0, 0,  // snap type 11
      0x42, 0, 0, 0, 0x42, 0, 0, 0, 0x42, 0, 0, 0, 0x42, 0, 0, 0,  // no direction, 2D direction, plane, value
      0x42, 0, 0, 0,            // no second geometry
      0x69, 0, 0, 1, 0, 0, 0,   // one geometry
  };
  EXPECT_EQ(Written(magnet.get()), expected);
}

TEST_F(KELCopilotMagnetTest, StreamRecordsOfEachKind) {
  const KELMathPlane plane(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
  const Bytes planeBytes = Doubles('L', {1, 2, 3, 0, 1, 0, 0, 0, 1});
  // The unique_ptr member makes a case move-only, so named magnets are passed in with std::move
  // and must not be used afterwards.
  struct Case {
    const char* _Name;
    KELMagnetPtr _Magnet;
    Bytes _Expected;
  };
  // Local to the test body, so the magnets are released before TearDown resets the assistant that
  // owns them.
  std::vector<Case> cases;

  cases.push_back({"plane", KELMakeMagnet(_Owner, plane),
                   Cat({Long(3), Long(0), Boolean(false), Boolean(false), Boolean(true), planeBytes})});
  // A face magnet writes false where the plane would follow, then a flag for planarity. The next
  // case differs only in the extra 0 argument, which turns that last flag to false.
  cases.push_back({"planar face", KELMakeMagnet(_Owner, _Faces[0]),
                   Cat({Long(3), Long(0), Boolean(false), Boolean(false), Boolean(false), Boolean(true)})});
  cases.push_back({"face not known planar", KELMakeMagnet(_Owner, _Faces[0], static_cast<unsigned char>(0)),
                   Cat({Long(3), Long(0), Boolean(false), Boolean(false), Boolean(false), Boolean(false)})});

  KELMagnetPtr distance = KELMakeMagnet(_Owner, KELMathPoint(0, 0, 0), KELMathPoint(0, 0, 4), static_cast<unsigned char>(1));
  // In the snap's record the 2.5 comes straight after its own true flag, before the
  // second-geometry flag. Each optional payload sits this way, not after all the flags.
  distance->AddSnap(KELZEBSnapType_OnRestrictedDistance, 2.5);
  // Sets the second of the two head flags, the intersection one, which is false in every other
  // case.
  distance->SetIntersectionType();
  cases.push_back({"segment with a kind-44 snap", std::move(distance),
                   Cat({Long(1), Long(1), Boolean(true), Boolean(true), Point(0, 0, 0), Point(0, 0, 4), Long(44),
                        Boolean(false), Boolean(false), Boolean(false), Boolean(true), Double(2.5), Boolean(false),
                        Long(0)})});

  KELMagnetPtr edge = KELMakeMagnet(_Owner, _Edges[0], static_cast<unsigned char>(1));
  edge->AddSnap(KELZEBSnapType_AlignedVertexPoint, _Vertices[0], _Edges[1]);
  edge->AddSnap(KELZEBSnapType_CoincidentEdgeSupport, _Edges[0]);
  // Index 1 is the second snap added, since Snaps returns a zero-based vector. The extra edge
  // raises that snap's geometry count to 2.
  static_cast<KELZEBGeoCopilot2SnapImp*>(Snaps(edge.get())[1])->AddGeometry(_Edges[2]);
  const Bytes edgeHead = Cat({Long(2), Long(2), Boolean(false), Boolean(false)});
  cases.push_back({"edge", KELMakeMagnet(_Owner, _Edges[0], static_cast<unsigned char>(1)),
                   Cat({Long(2), Long(0), Boolean(false), Boolean(false), Boolean(true)})});
  const Bytes attached = Cat({edgeHead, Boolean(true), Long(4), Boolean(false), Boolean(false), Boolean(false),
                              Boolean(false), Boolean(true), Long(1), Long(12), FiveFalse(), Long(2)});
  // Has to be checked before RemoveZEBData, which changes this same magnet; the table below is
  // only written out at the end of the test.
  EXPECT_EQ(Written(edge.get()), attached);
  // The kind, snap count and snap types stay. The magnet's own geometry flag and the first snap's
  // second-geometry flag turn false, and the second snap's geometry count drops from 2 to 1.
  edge->RemoveZEBData();
  cases.push_back({"edge after RemoveZEBData", std::move(edge),
                   Cat({edgeHead, Boolean(false), Long(4), FiveFalse(), Long(1), Long(12), FiveFalse(), Long(1)})});

  const KELMathCircle circle(KELMathPoint(1, 2, 3), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1), 0.5);
  // The radius is the last constructor argument but the first value in the record, ahead of the
  // centre and the two directions.
  cases.push_back({"circle", KELMakeMagnet(_Owner, circle),
                   Cat({Long(5), Long(0), Boolean(false), Boolean(false), Double(0.5), Point(1, 2, 3),
                        Vector(0, 1, 0), Vector(0, 0, 1)})});

  KELListValKELMathPoint three;
  three.Append(KELMathPoint(1, 0, 0));
  three.Append(KELMathPoint(0, 1, 0));
  three.Append(KELMathPoint(0, 0, 1));
  KELMagnetPtr list = KELMakeMagnet(_Owner, three);
  // The snaps have types 45, 0 and 10 and are expected in that order, so the record follows the
  // order of adding, not the type number. The point count is written before the points.
  list->AddSnap(KELZEBSnapType_DoubleCircleTangentDirection, KELMathDirection2D(0, 1));
  list->AddSnap(KELZEBSnapType_ReferenceDirection, KELMathDirection(0, 0, 1));
  list->AddSnap(KELZEBSnapType_ReferencePlanePoint, plane);
  cases.push_back({"point list with direction, 2D direction and plane snaps", std::move(list),
                   Cat({Long(6), Long(3), Boolean(false), Boolean(false), Long(3), Point(1, 0, 0), Point(0, 1, 0),
                        Point(0, 0, 1),
                        // 2D direction
                        Long(45), Boolean(false), Boolean(true), Vector2D(0, 1), Boolean(false), Boolean(false),
                        Boolean(false), Long(0),
                        // direction
                        Long(0), Boolean(true), Vector(0, 0, 1), Boolean(false), Boolean(false), Boolean(false),
                        Boolean(false), Long(0),
                        // plane
                        Long(10), Boolean(false), Boolean(false), Boolean(true), planeBytes, Boolean(false),
                        Boolean(false), Long(0)})});

  // The UV ends are written as 3D points with a zero third coordinate: (0.25, 0.5) becomes (0.25,
  // 0.5, 0).
  cases.push_back({"UV segment on a face", KELMakeMagnet(_Owner, KELMathPoint2D(0.25, 0.5), KELMathPoint2D(2, 3), _Faces[1]),
                   Cat({Long(4), Long(0), Boolean(false), Boolean(false), Boolean(true), Point(0.25, 0.5, 0),
                        Point(2, 3, 0)})});
  // Without a face the record stops at the false flag, and the UV ends are not written even though
  // they were given. The null is cast because a bare nullptr would be forwarded as std::nullptr_t,
  // not as a geometry pointer.
  cases.push_back({"UV segment without face",
                   KELMakeMagnet(_Owner, KELMathPoint2D(0.25, 0.5), KELMathPoint2D(2, 3), static_cast<KELZEBGeometry*>(nullptr)),
                   Cat({Long(4), Long(0), Boolean(false), Boolean(false), Boolean(false)})});

  for (const Case& c : cases) {
    // Adds the case name to a failure message. EXPECT lets the remaining cases run after a
    // mismatch.
    SCOPED_TRACE(c._Name);
    EXPECT_EQ(Written(c._Magnet.get()), c._Expected);
  }
}
