// Decodes arbitrary bytes into calls on one magnet of the snapping
// assistant (its snaps added, copied, removed, detached, dumped, stored and
// evaluated) over a small fixed model under a view box. A magnet reads no
// outside bytes: this drives its call surface. After every call: each snap
// names this magnet, and the magnet's record, read back field by field,
// announces the snaps it holds and ends where its last snap does.
//
// Encoding: a head byte (kind modulo 8, 7 a face not known planar; bit 3
// set: made with the assistant), then opcode bytes with their arguments. A
// coordinate is a little-endian int16 divided by 16 (0x7FFF +infinity,
// 0x8000 NaN); a cell is a byte modulo the model's atom count, 0xFF null;
// a snap type is a byte modulo 52, less 1. An unknown opcode or the end of
// the bytes ends the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "../support/KELModellerFixtures.cpp"
#include "KELBody.h"
#include "KELListValKELMathPoint.h"
#include "KELMathAxis.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoCopilot2SnapImp.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"

// The assistant's implementation behind its facade.
class KELZEBGeoCopilot2Peer {
 public:
  static KELZEBGeoCopilot2Ext* Ext(KELZEBGeoCopilot2* iCopilot) { return iCopilot->GetCopilotExt(); }
};

namespace {
// Tested before the modulo in Cell, so byte 255 never picks an atom, whatever the atom count.
constexpr int KELFuzzNullCell = 0xFF;
// Finite coordinates move in steps of 0.0625, exact in a double, so equal input bytes give exactly
// coincident points.
constexpr double KELFuzzCoordinateScale = 16.0;
constexpr int KELFuzzSnapTypes = 52;

// A forward cursor over the fuzzer's bytes, which it borrows and which must outlive it. A read
// that does not fit returns false and leaves its output as it was, and the callers treat that as
// the end of the input.
class KELFuzzReader {
 public:
  KELFuzzReader(const uint8_t* iData, size_t iSize) : _Data(iData), _Size(iSize) {}
  bool Byte(int& oValue) {
    if (_At >= _Size) return false;
    oValue = _Data[_At++];
    return true;
  }
  bool Coordinate(double& oValue) {
    // Both bytes must be there. With one byte left the read fails and that byte stays unread.
    if (_At + 2 > _Size) return false;
    // Built low byte first, so the result does not depend on the host's byte order. Bytes 20 00
    // give 32 and so 2.0; bytes F0 FF give 0xFFF0, which is -16 as int16, and so -1.0.
    const uint16_t raw = static_cast<uint16_t>(_Data[_At] | (_Data[_At + 1] << 8));
    _At += 2;
    if (raw == 0x7FFF)
      oValue = std::numeric_limits<double>::infinity();
    else if (raw == 0x8000)
      oValue = std::numeric_limits<double>::quiet_NaN();
    else
      oValue = static_cast<int16_t>(raw) / KELFuzzCoordinateScale;
    return true;
  }
  bool Point(KELMathPoint& oPoint) {
    double x = 0, y = 0, z = 0;
    // Reads x, y, z in that order, six bytes. If the input stops midway, the coordinates already
    // read stay consumed but oPoint is not touched.
    if (!Coordinate(x) || !Coordinate(y) || !Coordinate(z)) return false;
    oPoint = KELMathPoint(x, y, z);
    return true;
  }

 private:
  const uint8_t* _Data;
  size_t _Size;
  size_t _At = 0;
};

// Reads a magnet record back: false when it is not the record of the
// magnet's snap count, or bytes are left after it.
bool KELFuzzRecordIsSound(KELZEBGeoCopilot2MagnetImp* iMagnet) {
  // The magnet is written to a stream in memory, and a second stream then walks the same bytes in
  // the order the writer is expected to use. A field missing, added or of another size shifts what
  // follows and shows up as a wrong type, a failed read or leftover bytes.
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  iMagnet->WriteMagnet(out);
  // Compared with S_OK itself, so a success code such as S_FALSE is refused as well.
  if (out.GetStatus() != S_OK) return false;
  const KELMathStreamImpl* impl = out.GetImpl();
  KELMathStream in(new KELMathStreamImpl(impl->GetData(), impl->GetLength()));
  int32_t kind = 0, count = 0, m = 0;
  bool flag = false;
  KELMathPoint p;
  KELMathVector v;
  KELMathVector2D v2;
  KELMathPlane plane;
  double d = 0.0;
  // Both flags go into the same variable because only their place in the layout matters here, not
  // their values. From here on ok short-circuits: after the first failure nothing more is read.
  bool ok = in.ReadLong(kind) && in.ReadLong(count) && in.ReadBoolean(flag) && in.ReadBoolean(flag);
  ok = ok && kind == iMagnet->GetType();
  KELListPtrKELZEBGeoCopilot2Snap snaps;
  iMagnet->GetSnapList(snaps);
  // This match also guards the loop over the snaps below, which indexes the list up to the count
  // read from the record.
  ok = ok && count == snaps.Size();
  switch (kind) {
    case KELZEBMagnetType_Point: ok = ok && in.ReadPoint(p); break;
    case KELZEBMagnetType_Segment: ok = ok && in.ReadPoint(p) && in.ReadPoint(p); break;
    case KELZEBMagnetType_Edge: ok = ok && in.ReadBoolean(flag); break;
    case KELZEBMagnetType_Face:
      // The flag selects what follows: a plane when it is true, a single further boolean when it
      // is false. The second read overwrites flag, which is harmless since the choice is already
      // made.
      ok = ok && in.ReadBoolean(flag) && (flag ? in.ReadPlane(plane) : in.ReadBoolean(flag));
      break;
    case KELZEBMagnetType_SegmentUV:
      ok = ok && in.ReadBoolean(flag) && (!flag || (in.ReadPoint(p) && in.ReadPoint(p)));
      break;
    case KELZEBMagnetType_Circle:
      ok = ok && in.ReadDouble(d) && in.ReadPoint(p) && in.ReadVector(v) && in.ReadVector(v);
      break;
    case KELZEBMagnetType_PointList:
      // The count is checked before the loop; a negative one would skip the loop and pass as an
      // empty list.
      ok = ok && in.ReadLong(m) && m >= 0;
      for (int32_t i = 0; ok && i < m; ++i) ok = in.ReadPoint(p);
      break;
    default: ok = false;
  }
  // Each snap is its type, four optional values that are each preceded by a presence flag, a lone
  // flag and a geometry count. The count is the last field, so the next snap starts right after
  // it.
  for (int32_t i = 0; ok && i < count; ++i) {
    int32_t type = 0, geometries = 0;
    // The list counts from 1 and the loop from 0, hence i + 1. Types are compared in place, so the
    // record must keep the order of the list.
    ok = in.ReadLong(type) && type == snaps[i + 1]->GetType();
    ok = ok && in.ReadBoolean(flag) && (!flag || in.ReadVector(v));
    ok = ok && in.ReadBoolean(flag) && (!flag || in.ReadVector2D(v2));
    ok = ok && in.ReadBoolean(flag) && (!flag || in.ReadPlane(plane));
    ok = ok && in.ReadBoolean(flag) && (!flag || in.ReadDouble(d));
    ok = ok && in.ReadBoolean(flag) && in.ReadLong(geometries) && geometries >= 0;
  }
  unsigned char extra = 0;
  // The final read has to fail: one byte more would mean the record is longer than its snaps
  // account for.
  return ok && !in.ReadChar(extra);
}

// Owns the model, the assistant and the one magnet under test. Make must succeed before Check,
// Step or Snap is called, since these use _Magnet without testing it.
class KELFuzzSession {
 public:
  KELFuzzSession() {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    if (!_Container) std::abort();
    KELGeoFactory* factory = _Container->GetGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    KELBody* box = factory->CreateBody();
    KELFixtures::AddBox(box, 0.0, 0.0, 0.0, 10.0);
    box->Completed();
    const KELMathAxis frame(KELMathPoint(0, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), KELMathVector(0, 0, 1));
    for (KELBody* body : {box, KELFixtures::MakeSplitCircle(factory, frame, 1.0)}) {
      KELZEBBody* model = KELZEBGeoUtilities::CreateZEBBody(_Container, body, nullptr, nullptr, nullptr);
      if (!model) std::abort();
      // The type filter is what makes the static_cast below valid. Atoms of both bodies go into
      // one list, the box first, so a cell byte can reach either body.
      for (KELZEBAtom* a = model->GetNextAtom(nullptr, ZEBGeometryType); a; a = model->GetNextAtom(a, ZEBGeometryType))
        _Atoms.push_back(static_cast<KELZEBGeometry*>(a));
    }
    _Copilot.reset(KELZEBGeoCopilot2::Create(_Container, &_TopData));
    if (!_Copilot) std::abort();
    KELListValKELMathPoint corners;
    // Eight corners of a box from -5 to 15 on each axis: the four at z = 15 first, then the four
    // at z = -5 in the same order round.
    for (double z : {15.0, -5.0}) {
      corners.Append(KELMathPoint(-5, 15, z));
      corners.Append(KELMathPoint(15, 15, z));
      corners.Append(KELMathPoint(15, -5, z));
      corners.Append(KELMathPoint(-5, -5, z));
    }
    _Copilot->SetDomain(&corners, nullptr, nullptr);
    KELMathPoint previous(2, 0, 0);
    _Copilot->SetPreviousPoint(&previous);
  }
  // Releases users before what they use: the magnet may refer to the assistant, and the assistant
  // was created on the container and on _TopData, which was built from the configuration.
  ~KELFuzzSession() {
    // Null when the input ended inside Make.
    if (_Magnet) _Magnet->Release();
    _Copilot.reset();
    _Configuration->Release();
    _Container->Release();
  }

  bool Cell(KELFuzzReader& ioIn, KELZEBGeometry*& oCell) {
    int b = 0;
    if (!ioIn.Byte(b)) return false;
    // The modulo relies on the constructor having filled _Atoms. With 20 atoms, byte 45 picks
    // index 5.
    oCell = b == KELFuzzNullCell ? nullptr : _Atoms[static_cast<size_t>(b) % _Atoms.size()];
    return true;
  }
  bool Type(KELFuzzReader& ioIn, KELZEBSnapType& oType) {
    int b = 0;
    if (!ioIn.Byte(b)) return false;
    // Gives -1 to 50: byte 0 gives -1, byte 51 gives 50 and byte 52 gives -1 again. The value is
    // cast unchecked, so the magnet is also called with -1.
    oType = static_cast<KELZEBSnapType>(b % KELFuzzSnapTypes - 1);
    return true;
  }
  // The snap at a byte modulo the count; null when the magnet has none.
  KELZEBGeoCopilot2SnapImp* Snap(int iByte) {
    KELListPtrKELZEBGeoCopilot2Snap snaps;
    _Magnet->GetSnapList(snaps);
    if (snaps.Size() == 0) return nullptr;
    // The list counts from 1: with three snaps, byte 7 gives 7 % 3 + 1 = 2, the second snap.
    return static_cast<KELZEBGeoCopilot2SnapImp*>(snaps[iByte % snaps.Size() + 1]);
  }

  // Each branch reads all its arguments before it creates the magnet, so a false return leaves
  // _Magnet null. Call it once per session; a second call would overwrite the reference held.
  bool Make(KELFuzzReader& ioIn) {
    int head = 0;
    if (!ioIn.Byte(head)) return false;
    KELZEBGeoCopilot2Ext* owner = (head & 8) ? KELZEBGeoCopilot2Peer::Ext(_Copilot.get()) : nullptr;
    KELMathPoint p1, p2;
    KELZEBGeometry* cell = nullptr;
    // The head byte is shared out: bits 0 to 2 are the kind, bit 3 the owner, and the high bits an
    // argument for kinds 1 and 5. Head 0x2D is kind 5 with the assistant and radius 1 + 2 = 3.
    switch (head % 8) {
      case 0:
        if (!ioIn.Point(p1)) return false;
        _Magnet = new KELZEBGeoCopilot2MagnetImp(owner, p1);
        break;
      case 1:
        if (!ioIn.Point(p1) || !ioIn.Point(p2)) return false;
        _Magnet = new KELZEBGeoCopilot2MagnetImp(owner, p1, p2, static_cast<unsigned char>(head >> 4 & 1));
        break;
      case 2:
        if (!Cell(ioIn, cell)) return false;
        _Magnet = new KELZEBGeoCopilot2MagnetImp(owner, cell, static_cast<unsigned char>(1));
        break;
      case 3:
        if (!ioIn.Point(p1)) return false;
        _Magnet = new KELZEBGeoCopilot2MagnetImp(owner, KELMathPlane(p1, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0)));
        break;
      case 4:
        if (!ioIn.Point(p1) || !Cell(ioIn, cell)) return false;
        // Three coordinates serve for two 2D points, (x, y) and (z, x); they coincide when all
        // three are equal.
        _Magnet = new KELZEBGeoCopilot2MagnetImp(owner, KELMathPoint2D(p1.GetX(), p1.GetY()),
                                                 KELMathPoint2D(p1.GetZ(), p1.GetX()), cell);
        break;
      case 5:
        if (!ioIn.Point(p1)) return false;
        _Magnet = new KELZEBGeoCopilot2MagnetImp(
            owner, KELMathCircle(p1, KELMathVector(1, 0, 0), KELMathVector(0, 1, 0), 1.0 + (head >> 4)));
        break;
      case 6: {
        if (!ioIn.Point(p1) || !ioIn.Point(p2)) return false;
        KELListValKELMathPoint points;
        points.Append(p1);
        points.Append(p2);
        _Magnet = new KELZEBGeoCopilot2MagnetImp(owner, points);
        break;
      }
      default:
        if (!Cell(ioIn, cell)) return false;
        _Magnet = new KELZEBGeoCopilot2MagnetImp(owner, cell, static_cast<unsigned char>(0));
        break;
    }
    return true;
  }

  // One call; false at the end of the input.
  bool Step(KELFuzzReader& ioIn) {
    // Arguments are read in full before the call, left to right, so a step cut short calls nothing
    // and returns without a check.
    int op = 0;
    KELZEBSnapType type{};
    KELZEBGeometry *cell = nullptr, *second = nullptr;
    KELMathPoint p;
    double value = 0.0;
    if (!ioIn.Byte(op)) return false;
    switch (op) {
      case 0x00:
        if (!Type(ioIn, type) || !Cell(ioIn, cell)) return false;
        _Magnet->AddSnap(type, cell);
        break;
      case 0x01:
        if (!Type(ioIn, type) || !ioIn.Coordinate(value)) return false;
        _Magnet->AddSnap(type, value);
        break;
      case 0x02:
        if (!Type(ioIn, type) || !ioIn.Point(p)) return false;
        _Magnet->AddSnap(type, KELMathDirection(p.GetX(), p.GetY(), p.GetZ()));
        break;
      case 0x03:
        if (!Type(ioIn, type) || !ioIn.Point(p)) return false;
        // The third coordinate is read and dropped, which keeps opcodes 0x02 to 0x04 the same
        // length.
        _Magnet->AddSnap(type, KELMathDirection2D(p.GetX(), p.GetY()));
        break;
      case 0x04:
        if (!Type(ioIn, type) || !ioIn.Point(p)) return false;
        _Magnet->AddSnap(type, KELMathPlane(p, KELMathVector(0, 1, 0), KELMathVector(0, 0, 1)));
        break;
      case 0x05:
        if (!Type(ioIn, type) || !Cell(ioIn, cell) || !Cell(ioIn, second)) return false;
        _Magnet->AddSnap(type, cell, second);
        break;
      case 0x06:
        if (!Type(ioIn, type)) return false;
        // The cast selects the mesh overload; a bare nullptr would fit more than one pointer
        // overload.
        _Magnet->AddSnap(type, static_cast<KELZEBGeoMesh*>(nullptr));
        break;
      case 0x07:
        if (!Type(ioIn, type) || !Cell(ioIn, cell) || !ioIn.Point(p)) return false;
        _Magnet->AddSnap(type, cell, KELMathDirection(p.GetX(), p.GetY(), p.GetZ()));
        break;
      case 0x08:
        if (!Type(ioIn, type) || !Cell(ioIn, cell) || !ioIn.Point(p)) return false;
        _Magnet->AddSnap(type, cell, KELMathDirection2D(p.GetX(), p.GetY()));
        break;
      case 0x09: {
        // A snap copied from another magnet, gone before the checks.
        if (!Type(ioIn, type) || !Cell(ioIn, cell)) return false;
        // Shares the owner of the magnet under test, which is null when that was made without the
        // assistant.
        auto* donor = new KELZEBGeoCopilot2MagnetImp(_Magnet->GetCopilot(), KELMathPoint(0, 0, 0));
        donor->AddSnap(type, cell);
        KELListPtrKELZEBGeoCopilot2Snap snaps;
        donor->GetSnapList(snaps);
        _Magnet->AddSnap(*static_cast<KELZEBGeoCopilot2SnapImp*>(snaps[1]));
        // Released before Check runs, so a copied snap that still names the donor fails the
        // comparison with _Magnet.
        donor->Release();
        break;
      }
      case 0x0A:
        if (!Type(ioIn, type) || !Cell(ioIn, cell)) return false;
        _Magnet->RemoveSnap(type, cell);
        break;
      case 0x0B:
        if (!Type(ioIn, type) || !Cell(ioIn, cell)) return false;
        _Magnet->RemoveSnapEdge(type, cell);
        break;
      case 0x0C:
        _Magnet->RemoveZEBData();
        break;
      case 0x0D:
        _Magnet->SetIntersectionType();
        break;
      case 0x0E: {
        int b = 0;
        if (!ioIn.Byte(b)) return false;
        // The low bit chooses between a dump with the factory and one without.
        _Magnet->Dump(KELPYLOutput::GetOut(), b & 1 ? _Container->GetGeoFactory() : nullptr);
        break;
      }
      case 0x0F: {
        KELListPtrKELGeometry geometries;
        KELRawCollint counts;
        // The returned number must equal the geometries listed; counts is not compared with
        // anything.
        if (_Magnet->StoreGeo(geometries, counts) != geometries.Size()) std::abort();
        break;
      }
      case 0x10: {
        int b = 0;
        if (!ioIn.Byte(b) || !Cell(ioIn, cell)) return false;
        // Without snaps the opcode has still consumed its two bytes and goes on to the check.
        if (KELZEBGeoCopilot2SnapImp* snap = Snap(b)) {
          KELListValKELMathPoint points, ends;
          KELListPtrKELZEBGeometry geometries;
          snap->GetCircleTangentPoints(cell, points);
          snap->GetCircleRadialPoints(cell, points);
          snap->GetArcExtremities(ends, geometries);
        }
        break;
      }
      default:
        // Leaves before Check, as no call was made.
        return false;
    }
    Check();
    return true;
  }

  void Check() {
    KELListPtrKELZEBGeoCopilot2Snap snaps;
    _Magnet->GetSnapList(snaps);
    // Runs from 1 to Size() inclusive, as the list counts from 1.
    for (int i = 1; i <= snaps.Size(); ++i) {
      auto* snap = static_cast<KELZEBGeoCopilot2SnapImp*>(snaps[i]);
      if (!snap || snap->GetMagnet() != _Magnet) std::abort();
    }
    if (!KELFuzzRecordIsSound(_Magnet)) std::abort();
  }

  // The session's own reference, from new in Make to Release in the destructor.
  KELZEBGeoCopilot2MagnetImp* _Magnet = nullptr;

 private:
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  // Reset by hand in the destructor, because members are destroyed only after its body, when the
  // container would already have been released.
  std::unique_ptr<KELZEBGeoCopilot2> _Copilot;
  // Borrowed from the models in the container; the session does not release them one by one.
  std::vector<KELZEBGeometry*> _Atoms;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  KELZEBGeoSessionScaleGuard scale;
  // Soft assertions and dumps are expected here.
  KELPYLOutputCapture quiet;
  KELPYLOutputCapture quietErr(KELPYLOutput::GetErr());
  // Declared after the scale guard and the captures, so it is destroyed before them and its
  // teardown still runs under all three.
  KELFuzzSession session;
  KELFuzzReader in(iData, iSize);
  if (!session.Make(in)) return 0;
  // Checks the new magnet before any call, so a fault of its constructor is not put down to the
  // first step.
  session.Check();
  // Ends on any input, as each step that returns true has consumed at least its opcode byte.
  while (session.Step(in)) {
  }
  return 0;
}
