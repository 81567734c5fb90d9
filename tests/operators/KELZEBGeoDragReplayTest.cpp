// The drag's replay record: the bytes it writes, the loader of every record
// version on records spelt here record by record, round trips that validate,
// the drags that are not recorded and the records the loader refuses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "KELBodyMeasures.h"
#include "KELContainerBytes.h"
#include "KELConstraintManagerFixture.h"
#include "KELError.h"
#include "KELExtPYLReplay.h"
#include "KELMath3x3Matrix.h"
#include "KELMathStreamImpl.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELReplayFixture.h"
#include "KELScratchDir.h"
#include "KELUnicodeString.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoDrag.h"
#include "KELZEBGeoDragExt.h"
#include "KELZEBGeoStream.h"
#include "KELZEBInstance.h"
#include "KELZEBInstancePath.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSession.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKELZEBInstancePath.h"

// Checks the drag's replay record from both ends: the bytes WriteInput produces, and the operator
// that the loader declared here rebuilds from a stream and a record version. Spell lays out the
// expected or hostile records by hand, so writer and loader are each held against bytes that
// neither of them made. DragReplayTest covers records that carry the container itself and are read
// from memory. DragReplayOnPathTest covers records that name instances by path and need a working
// form saved beside the record file. The round trips write the input before the drag runs, load
// it, run the copy and compare the results.
extern "C" KELZEBGeoDrag* KELLoadKELZEBGeoDrag(KELPYLStream& ioStream, short, short iVersion);

namespace {

// Lets DragPtr own what the factory and the loader return. A refused record comes back as null,
// for which unique_ptr doesn't call the deleter, so the refusal tests need no cleanup.
struct DragDeleter {
  void operator()(KELZEBGeoDrag* iDrag) const { delete iDrag; }
};
using DragPtr = std::unique_ptr<KELZEBGeoDrag, DragDeleter>;
using Bytes = std::vector<unsigned char>;

// A pure translation. The fixtures' expected matrix is then the identity, and only the vector has
// to be compared.
KELMathTransformation Shift(double iX, double iY, double iZ) { return KELMathTransformation(KELMathVector(iX, iY, iZ)); }

// Records spelt one by one as the labelled stream lays them out: the kind
// byte, the label's 16-bit little-endian length, the label, the payload.
// Never the operator's own writer.
struct Spell {
  // The record so far. Each field method ends in End(), so a whole record can be chained in one
  // expression.
  Bytes B;
  std::vector<size_t> Ends;  // where each field ends
  // Writes the three bytes ahead of the label, low length byte first, then the label without its
  // terminating zero. "ZEBTag" gives 'i', 06, 00 and six letters; the default empty label gives
  // 'i', 00, 00. The length has 16 bits, so a label must stay below 65536 characters.
  void Head(unsigned char iKind, const char* iLabel = "") {
    const size_t n = std::strlen(iLabel);
    B.push_back(iKind);
    B.push_back(static_cast<unsigned char>(n));
    B.push_back(static_cast<unsigned char>(n >> 8));
    B.insert(B.end(), iLabel, iLabel + n);
  }
  // Low byte first whatever the host's byte order, because the value is shifted rather than
  // copied: 0x01020304 goes out as 04 03 02 01. Head and U32 don't call End(), since they are only
  // parts of a field.
  void U32(uint32_t iV) {
    for (int i = 0; i < 4; ++i) B.push_back(static_cast<unsigned char>(iV >> (8 * i)));
  }
  // Emits the bit pattern of the double, so the comparison with the record is exact to the last
  // bit. 0.25 is 0x3FD0000000000000 and goes out as six zero bytes, then D0 and 3F.
  void F64(double iV) {
    const uint64_t bits = std::bit_cast<uint64_t>(iV);
    for (int i = 0; i < 8; ++i) B.push_back(static_cast<unsigned char>(bits >> (8 * i)));
  }
  // An unlabelled integer, used for counts, forms and degree-of-freedom kinds. It takes 7 bytes:
  // three of head, four of value. The cast keeps the two's complement bits of a negative value.
  Spell& Int(int iV) {
    Head('i');
    U32(static_cast<uint32_t>(iV));
    return End();
  }
  // Same payload as Int, but the label is part of the bytes. A tag spelt with Int would be 6 bytes
  // shorter and the comparison with the written record would fail.
  Spell& Tag(int iTag) {
    Head('i', "ZEBTag");
    U32(static_cast<uint32_t>(iTag));
    return End();
  }
  Spell& Type(int iType) {
    Head('i', "ZEBType");
    U32(static_cast<uint32_t>(iType));
    return End();
  }
  Spell& Bool(bool iV) {
    Head('B');
    B.push_back(iV ? 1 : 0);
    return End();
  }
  Spell& Double(double iV) {
    Head('d');
    F64(iV);
    return End();
  }
  // The text's own length follows the head as 32 bits, separate from the 16-bit label length. "A"
  // becomes 's', 00, 00, then 01 00 00 00, then 'A'.
  Spell& Text(const char* iText) {
    Head('s');
    const size_t n = std::strlen(iText);
    U32(static_cast<uint32_t>(n));
    B.insert(B.end(), iText, iText + n);
    return End();
  }
  // Matrix row by row, then the translation.
  Spell& Move(const double iM[9], double iX, double iY, double iZ) {
    // One head covers all twelve numbers, so a move is a single field of 3 + 12 * 8 = 99 bytes and
    // adds one entry to Ends.
    Head('T');
    for (int i = 0; i < 9; ++i) F64(iM[i]);
    F64(iX), F64(iY), F64(iZ);
    return End();
  }
  // Goes through Move, which already calls End(). A second call here would add a duplicate
  // boundary and shift the indices that the refusal test takes from Ends.
  Spell& Shift(double iX, double iY, double iZ) {
    const double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return Move(m, iX, iY, iZ);
  }
  // One head and three doubles. The kind is the caller's choice: 'P' for the point and 'V' for the
  // direction of a degree of freedom.
  Spell& Triple(unsigned char iKind, double iX, double iY, double iZ) {
    Head(iKind);
    F64(iX), F64(iY), F64(iZ);
    return End();
  }
  // Splices in bytes that already have their own heads. However many fields they hold, they count
  // as one entry in Ends, so cutting a record at Ends never stops at the boundaries inside a
  // frame.
  Spell& Raw(const Bytes& iBytes) {
    B.insert(B.end(), iBytes.begin(), iBytes.end());
    return End();
  }
  // Notes the size reached, which is the offset just past the field. Cutting B at Ends[i]
  // therefore keeps fields 0 to i whole and drops the rest.
  Spell& End() {
    Ends.push_back(B.size());
    return *this;
  }
};

// Adds to the model fixture what the container records need: a box, a drag on the fixture's
// container, and a loader that works from bytes in memory.
class DragReplayTest : public KELConstraintManagerModelTest {
 protected:
  KELZEBBody* Box() { return Add([](KELGeoFactory* f) { return KELFixtures::MakeUnitBox(f); }); }
  DragPtr Make() { return DragPtr(KELZEBGeoDrag::Create(_Geo, &_TopData)); }
  static double Volume(KELZEBBody* iBody) { return KELBodyMeasures::GetVolume(iBody->GetPYLBody()); }
  // The frame as the container and top-data writers give it.
  Bytes Frame() {
    // A write stream without a path collects its bytes in memory, from where they are copied out
    // before the stream goes. Container and top data must be written in this order, which is the
    // order the record has them in.
    KELPYLStream stream(nullptr, KELPYLStreamWrite);
    KELZEBGeoStream geo(&stream);
    KELZEBGeoContainer* container = _Geo;
    KELZEBStreamUtilities::KELStreamZEBContainer(container, &geo);
    _TopData.Stream(_Geo->GetGeoFactory(), stream);
    return Bytes(stream.GetImpl()->GetData(), stream.GetImpl()->GetData() + stream.GetImpl()->GetLength());
  }
  // The stream is gone once this returns, so whatever the tests read from the drag afterwards must
  // already have been loaded into it.
  static DragPtr Load(const Bytes& iBytes, short iVersion) {
    KELPYLStream in(iBytes.data(), iBytes.size());
    return DragPtr(KELLoadKELZEBGeoDrag(in, 0, iVersion));
  }
};

// The fields after the frame, byte by byte: extrude flag, one geometry,
// one geometry object, the move (0.5, 0, 0) with deltas 0.25 and 0.5, the
// flags and a translation along x and a screw about z of pitch 0.5.
TEST_F(DragReplayTest, TheRecordSpellsEveryFieldAfterTheFrame) {
  // Holds the trace output of the calls below, so that it doesn't mix with the test's own report.
  KELPYLOutputCapture quiet;
  KELZEBBody* box = Box();
  // Picks the box's two-dimensional cell at the point (1, 0.5, 0.5), which is the face on the
  // plane x = 1.
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  ASSERT_NE(face, nullptr);
  DragPtr drag = Make();
  KELListPtrKELZEBGeometry cells;
  cells.Append(face);
  KELListPtrKELZEBBody none;
  // The last argument asks for the neighbours to be dragged too. It appears below as the first of
  // the two flags after the deltas.
  drag->SetCells(cells, none, 1);
  KELListPtrKELZEBObject objects;
  objects.Append(face);
  drag->SetObjects(objects, 1);
  KELRawColldouble deltas;
  deltas.Append(0.25);
  deltas.Append(0.5);
  KELMathTransformation move = Shift(0.5, 0, 0);
  drag->SetTransformation(move, deltas);
  // The four statuses left out are value-initialised, and the counts 1, 0, 1 say how many
  // translations, rotations and screws the object holds.
  const KELVORDOFStatus statuses[6] = {KELVORDOFTranslation, KELVORDOFScrew};
  // The layout of a row depends on its status. The translation starts with its direction, (1, 0,
  // 0), while the screw has a point, a direction and then the pitch. The record uses one layout
  // for both, so the translation is expected with the point (0, 0, 0) before its direction.
  const double rows[6][7] = {{1, 0, 0}, {0, 0, 0, 0, 0, 1, 0.5}};
  auto* dof = new KELZEBDoFImp(1, 0, 1, statuses, rows);
  dof->PostProcess();
  drag->SetDoF(dof);
  short first = 0, version = 0;
  // The call hands out a factory that the test must release. It also fills in the range of record
  // versions, here 1 to 9.
  KELExtPYLReplay* factory = drag->GetDragExt()->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(version, 9);

  KELPYLStream stream(nullptr, KELPYLStreamWrite);
  drag->GetDragExt()->WriteInput(stream);
  ASSERT_FALSE(stream.IsFailed());
  const Bytes record(stream.GetImpl()->GetData(), stream.GetImpl()->GetData() + stream.GetImpl()->GetLength());
  Spell head;
  // The form number comes before the frame. The frame is taken from the same container, which
  // still matches because the drag has not run and the box is unchanged.
  head.Int(0).Raw(Frame());
  const int tag = face->GetTag();
  Spell tail;
  tail.Bool(false).Int(1).Tag(tag).Int(1).Type(5).Tag(tag).Shift(0.5, 0, 0).Int(2).Double(0.25).Double(0.5);
  tail.Bool(true).Bool(false).Int(2);
  tail.Int(0).Triple('P', 0, 0, 0).Triple('V', 1, 0, 0);
  tail.Int(2).Triple('P', 0, 0, 0).Triple('V', 0, 0, 1).Double(0.5);
  // Must be an ASSERT and come first: the slices below add the head's size to record.begin(),
  // which would run past the end of a shorter record.
  ASSERT_EQ(record.size(), head.B.size() + tail.B.size());
  EXPECT_EQ(Bytes(record.begin(), record.begin() + head.B.size()), head.B) << "form 0, container, top data";
  EXPECT_EQ(Bytes(record.begin() + head.B.size(), record.end()), tail.B);
  // A few bytes checked against the hand reading of the layout.
  const Bytes falseFlag = {0x42, 0x00, 0x00, 0x00};
  // Checks Spell itself against literal bytes: 'B' with an empty label and the value 0. Without
  // this, a mistake shared by Spell and the writer would go unseen.
  EXPECT_EQ(Bytes(tail.B.begin(), tail.B.begin() + 4), falseFlag);
  const Bytes quarter = {0x64, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
  EXPECT_NE(std::search(tail.B.begin(), tail.B.end(), quarter.begin(), quarter.end()), tail.B.end());
}

// Not recorded: a drag without a transformation, and instance paths without
// a work path (its form-0 record would be refused by its own loader).
TEST_F(DragReplayTest, DragsWithoutMoveOrWithPathsOffAWorkPathAreNotRecorded) {
  short first = 0, version = 0;
  DragPtr drag = Make();
  EXPECT_EQ(drag->GetDragExt()->IsRecordable(first, version), nullptr);
  KELMathTransformation move = Shift(1, 0, 0);
  // With a single delta of 0 the move alone is enough to make the drag recordable, so the null
  // result before it came from the lacking transformation and not from the empty lists.
  drag->SetTransformation(move, 0.0);
  KELExtPYLReplay* factory = drag->GetDragExt()->IsRecordable(first, version);
  EXPECT_NE(factory, nullptr);
  if (factory) factory->Release();
  KELZEBSession* session = KELZEBSession::Create();
  KELZEBInstancePath* path = KELZEBInstancePath::Create(session->GetPSContainer());
  KELListPtrKELZEBObject objects;
  objects.Append(path);
  drag->SetObjects(objects, 0);
  path->Release();
  EXPECT_EQ(drag->GetDragExt()->IsRecordable(first, version), nullptr);
  // The drag goes before the session, because it was given a path that lives in that session's
  // structure.
  drag.reset();
  session->Release();
}

// One record per version of a container (versions 1 to 5 and 9 form 0):
// the fields each version holds, and the state the loader rebuilds.
TEST_F(DragReplayTest, TheLoaderReadsEachContainerVersion) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = Box();
  KELZEBGeometry* face = Cell(box, 2, {1, 0.5, 0.5});
  KELZEBGeometry* back = Cell(box, 2, {0, 0.5, 0.5});
  const Bytes frame = Frame();
  const int f = face->GetTag(), b = back->GetTag(), body = box->GetTag();
  const double turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};

  // One record and what the loader should make of it. DoF is -1 where no degree-of-freedom object
  // is expected at all; 0 means an object that exists and is empty, as version 9 gives for a count
  // of 0.
  struct Row {
    short Version;
    Spell Record;
    int Geometries, Bodies;
    std::vector<double> Deltas;
    bool Neighbours, OnlyBodies;
    int DoF;
  };
  std::vector<Row> rows;
  {  // two geometries and a transformation each: the first is the drag's
    Spell s;
    // The second move is a quarter turn with vector (9, 9, 9), unlike the first in every part. Had
    // the loader kept the last one, both the x value of 0.5 and the identity matrix below would
    // fail.
    s.Raw(frame).Bool(false).Int(2).Tag(f).Tag(b).Shift(0.5, 0, 0).Move(turn, 9, 9, 9);
    rows.push_back({1, s, 2, 0, {}, false, false, -1});
  }
  {
    Spell s;
    // Version 2 has one move however many geometries there are, and adds the neighbours flag after
    // it.
    s.Raw(frame).Bool(false).Int(1).Tag(f).Shift(0.5, 0, 0).Bool(true);
    rows.push_back({2, s, 1, 0, {}, true, false, -1});
  }
  {  // only bodies: the geometries are emptied
    Spell s;
    s.Raw(frame).Bool(false).Int(1).Tag(f).Shift(0.5, 0, 0).Bool(false).Bool(true).Int(1).Tag(body);
    rows.push_back({3, s, 0, 1, {}, false, true, -1});
  }
  {  // a single delta of 0 is no delta
    Spell s;
    s.Raw(frame).Bool(false).Int(1).Tag(f).Shift(0.5, 0, 0).Double(0.0).Bool(false).Bool(false);
    rows.push_back({4, s, 1, 0, {}, false, false, -1});
  }
  {
    Spell s;
    // The counterpart of the row before: a single delta that isn't 0 ends up as a list of one
    // entry.
    s.Raw(frame).Bool(false).Int(1).Tag(f).Shift(0.5, 0, 0).Double(0.3).Bool(false).Bool(false);
    rows.push_back({4, s, 1, 0, {0.3}, false, false, -1});
  }
  {  // the screw first: placed after the translation all the same
    Spell s;
    s.Raw(frame).Bool(false).Int(1).Tag(f).Shift(0.5, 0, 0).Double(0.0).Bool(false).Bool(false).Int(2);
    s.Int(2).Triple('P', 1, 2, 3).Triple('V', 0, 0, 1).Double(0.5);
    s.Int(0).Triple('P', 0, 0, 0).Triple('V', 0, 1, 0);
    rows.push_back({5, s, 1, 0, {}, false, false, 2});
  }
  {  // form 0 of version 9: the container into a reference
    Spell s;
    // The deltas are now a counted list, and a 0 in it is kept: 0.25 and 0.0 load as two entries,
    // while the lone 0.0 of version 4 loaded as none. The count of objects, here 0, stands between
    // the geometries and the move.
    s.Int(0).Raw(frame).Bool(true).Int(1).Tag(f).Int(0).Shift(0.5, 0, 0).Int(2).Double(0.25).Double(0.0);
    s.Bool(true).Bool(false).Int(0);
    rows.push_back({9, s, 1, 0, {0.25, 0.0}, true, false, 0});
  }
  for (Row& row : rows) {
    SCOPED_TRACE(row.Version);
    KELPYLOutputCapture trace;
    DragPtr drag = Load(row.Record.B, row.Version);
    ASSERT_NE(drag, nullptr);
    EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins\n"), std::string::npos);
    KELZEBGeoDragExt* ext = drag->GetDragExt();
    // The sizes are asserted before the entries are read. These lists count from 1, so the first
    // entry is [1] and an empty list has nothing to read.
    ASSERT_EQ(ext->_InputCellsToDrag.Size(), row.Geometries);
    if (row.Geometries > 0) { EXPECT_EQ(ext->_InputCellsToDrag[1]->GetTag(), f); }
    if (row.Geometries > 1) { EXPECT_EQ(ext->_InputCellsToDrag[2]->GetTag(), b); }
    ASSERT_EQ(ext->_BodiesToDrag.Size(), row.Bodies);
    if (row.Bodies > 0) { EXPECT_EQ(ext->_BodiesToDrag[1]->GetTag(), body); }
    EXPECT_NE(ext->GetZEBGeoContainer(), _Geo) << "a container of its own";
    EXPECT_TRUE(ext->_TransformationSet);
    EXPECT_EQ(ext->_Transformation.GetVector().GetX(), 0.5);
    EXPECT_TRUE(ext->_Transformation.GetMatrix().IsIdentity());
    ASSERT_EQ(ext->_ListOfDeltaParameter.Size(), static_cast<int>(row.Deltas.size()));
    for (size_t i = 0; i < row.Deltas.size(); ++i)
      EXPECT_EQ(ext->_ListOfDeltaParameter[static_cast<int>(i) + 1], row.Deltas[i]);
    EXPECT_EQ(ext->_DragWithNeighbours, row.Neighbours);
    EXPECT_EQ(ext->_DragForExtrudeMode, row.Version == 9);
    EXPECT_EQ(ext->GetTypeOfPYLReplayStreaming(), 0);
    EXPECT_EQ(ext->GetWorkInstancePath() != nullptr, row.Version == 9);
    if (row.DoF < 0) {
      EXPECT_EQ(ext->_DoF, nullptr);
      // Rows without a degree-of-freedom object end here, as the checks below would go through a
      // null pointer.
      continue;
    }
    ASSERT_NE(ext->_DoF, nullptr);
    ASSERT_EQ(ext->_DoF->GetNbDoF(), row.DoF);
    if (row.DoF == 2) {
      EXPECT_EQ(ext->_DoF->GetNbTranslations(), 1);
      EXPECT_EQ(ext->_DoF->GetNbScrews(), 1);
      // Starts at a value that is none of the kinds 0, 1 and 2, so a GetDoF that leaves it
      // untouched is noticed.
      KELZEBDoFType kind = -1;
      KELMathPoint p;
      KELMathVector v;
      double value = 0;
      ext->_DoF->GetDoF(1, kind, p, v, value);
      EXPECT_EQ(kind, 0);
      EXPECT_EQ(v.GetY(), 1.0);
      ext->_DoF->GetDoF(2, kind, p, v, value);
      EXPECT_EQ(kind, 2);
      EXPECT_EQ(p.GetZ(), 3.0);
      EXPECT_EQ(v.GetZ(), 1.0);
      EXPECT_EQ(value, 0.5);
    }
  }
}

// Records the loader refuses, each without an operator: versions out of
// range, a form other than 0 and 1, seven degrees of freedom, an instance
// path in form 0, and a good record cut at every field boundary.
TEST_F(DragReplayTest, TheLoaderRefusesDamagedRecords) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = Box();
  const int f = Cell(box, 2, {1, 0.5, 0.5})->GetTag();
  const Bytes frame = Frame();
  Spell good;
  // Has an entry in every list except the bodies, so the cuts below fall inside most kinds of
  // field. Its Ends run from 0 to 15: the form is 0, the frame 1, the second flag after the deltas
  // 11 and the count of degrees of freedom 12.
  good.Int(0).Raw(frame).Bool(false).Int(1).Tag(f).Int(1).Type(99).Shift(0.5, 0, 0).Int(1).Double(0.25);
  good.Bool(false).Bool(false).Int(1).Int(1).Triple('P', 0, 0, 0).Triple('V', 0, 0, 1);
  {
    // The good record loads; the object of type 99 added nothing.
    DragPtr drag = Load(good.B, 9);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetDragExt()->_Objects.Size(), 0);
    EXPECT_EQ(drag->GetDragExt()->_InputCellsToDrag.Size(), 1);
    ASSERT_NE(drag->GetDragExt()->_DoF, nullptr);
    EXPECT_EQ(drag->GetDragExt()->_DoF->GetNbRotations(), 1);
  }
  // The bytes are those that have just loaded as version 9, so the version number alone causes the
  // refusal. Each pass has its own counter and must see at least one soft error.
  for (short version : {short(0), short(-1), short(10)}) {
    KELPYLnullCounter soft;
    EXPECT_EQ(Load(good.B, version), nullptr) << version;
    EXPECT_GT(soft.Count(), 0);
  }
  std::vector<Bytes> hostile;
  {
    Spell s;
    s.Int(2).Raw(frame);
    hostile.push_back(s.B);
  }
  {  // the good record with seven degrees of freedom
    Spell s;
    // Keeps the fields up to Ends[11], thus everything before the count of degrees of freedom, and
    // puts a new count and list in place of the old.
    s.Raw(Bytes(good.B.begin(), good.B.begin() + static_cast<long>(good.Ends[11]))).Int(7);
    for (int i = 0; i < 7; ++i) s.Int(0).Triple('P', 0, 0, 0).Triple('V', 1, 0, 0);
    hostile.push_back(s.B);
    // Six load.
    Spell six;
    six.Raw(Bytes(good.B.begin(), good.B.begin() + static_cast<long>(good.Ends[11]))).Int(6);
    // i % 2 alternates kinds 0 and 1, giving three translations and three rotations. Six is the
    // largest count that loads, so this and the seven above fix the limit from both sides.
    for (int i = 0; i < 6; ++i) six.Int(i % 2).Triple('P', 0, 0, 0).Triple('V', 1, 0, 0);
    DragPtr drag = Load(six.B, 9);
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->GetDragExt()->_DoF->GetNbTranslations(), 3);
    EXPECT_EQ(drag->GetDragExt()->_DoF->GetNbRotations(), 3);
  }
  {
    Spell s;
    s.Int(0).Raw(frame).Bool(false).Int(0).Int(1).Type(31).Int(0).Shift(0, 0, 0).Int(0).Bool(false).Bool(false).Int(0);
    hostile.push_back(s.B);
  }
  {  // a count larger than the bytes left
    Spell s;
    // Announces 268435456 deltas with nothing behind them. The loader has to give up at the
    // missing bytes and return null.
    s.Int(0).Raw(frame).Bool(false).Int(0).Int(0).Shift(0, 0, 0).Int(1 << 28);
    hostile.push_back(s.B);
  }
  for (size_t i = 0; i < hostile.size(); ++i) EXPECT_EQ(Load(hostile[i], 9), nullptr) << i;
  for (size_t end : good.Ends) {
    // The last boundary is the whole record, which loads, so it isn't a cut.
    if (end == good.B.size()) continue;
    SCOPED_TRACE(end);
    EXPECT_EQ(Load(Bytes(good.B.begin(), good.B.begin() + static_cast<long>(end)), 9), nullptr);
    // Inside the field that follows.
    EXPECT_EQ(Load(Bytes(good.B.begin(), good.B.begin() + static_cast<long>(end) + 2), 9), nullptr);
  }
}

// Record, load, run: a face drag replays to the recorded result; a body
// drag also validates against its output record.
TEST_F(DragReplayTest, ContainerDragsReplayToTheRecordedResult) {
  KELPYLOutputCapture quiet;
  // Set for the whole test, as both the recording and the replay below have to run under the same
  // switch value.
  KELZEBSysSwitchGuard partial(KELZEBSwitch::PartialImportExport, 1);
  KELZEBBody* box = Box();
  {
    DragPtr drag = Make();
    KELListPtrKELZEBGeometry cells;
    cells.Append(Cell(box, 2, {1, 0.5, 0.5}));
    KELListPtrKELZEBBody none;
    drag->SetCells(cells, none, 0);
    KELMathTransformation move = Shift(0.5, 0, 0);
    drag->SetTransformation(move, 0.0);
    KELPYLStream input(nullptr, KELPYLStreamWrite);
    // The input is written before the run. Written afterwards, it would hold the box already
    // stretched to 1.5, and the replay would stretch it again to 2.
    drag->GetDragExt()->WriteInput(input);
    ASSERT_EQ(drag->RunSafe(), S_OK);
    EXPECT_NEAR(Volume(box), 1.5, 1e-9);
    KELPYLStream read(input.GetImpl()->GetData(), input.GetImpl()->GetLength());
    DragPtr replayed(KELLoadKELZEBGeoDrag(read, 0, 9));
    ASSERT_NE(replayed, nullptr);
    ASSERT_EQ(replayed->RunSafe(), S_OK);
    EXPECT_TRUE(replayed->AreAllChecksOK());
    // The replay works on a container of its own, so the result is looked up there. The fixture's
    // box has volume 1.5 from the first run in any case and would prove nothing.
    KELZEBGeoContainer* model = replayed->GetDragExt()->GetZEBGeoContainer();
    ASSERT_NE(model, _Geo);
    int bodies = 0;
    for (int i = 1; i <= model->GetNbSystems(); ++i)
      if (model->GetSystem(i)->IsA(ZEBBodyType)) {
        ++bodies;
        EXPECT_NEAR(Volume(static_cast<KELZEBBody*>(model->GetSystem(i))), 1.5, 1e-9);
      }
    EXPECT_EQ(bodies, 1);
  }
  {
    DragPtr drag = Make();
    KELListPtrKELZEBObject objects;
    objects.Append(box);
    drag->SetObjects(objects, 0);
    KELMathTransformation move = Shift(0, 0, 2);
    drag->SetTransformation(move, 0.0);
    ExpectReplayValidates(drag.get(), &KELLoadKELZEBGeoDrag, 9);
    // The whole body moved by (0, 0, 2), so its volume is still the 1.5 left by the face drag
    // above.
    EXPECT_NEAR(Volume(box), 1.5, 1e-9);
  }
}

// A structure with a box in the root's model and an instance "A" of a part
// placed at (3, 0, 0): the form-1 records.
class DragReplayOnPathTest : public ::testing::Test {
 protected:
  // Builds the structure from the session down. The part gets its own container, and the name "A"
  // matters because the records refer to the instance by that text.
  void SetUp() override {
    _Session = KELZEBGeoUtilities::CreateSession(&_PS, &_Root, &_Container);
    ASSERT_NE(_Session, nullptr);
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Box = KELZEBGeoUtilities::CreateZEBBody(
        _Container, KELFixtures::MakeUnitBox(_Container->GetGeoFactory()->GetImplicitFactory()), nullptr, nullptr,
        nullptr);
    _Part = KELZEBReference::Create(_PS);
    KELZEBGeoContainer* part = KELZEBGeoContainer::CreateContainer(_Part);
    _Part->SetDataContainer(part);
    part->Release();
    _A = KELZEBInstance::Create(_PS, _Part, _Root);
    _A->SetName("A");
    _A->SetTransformation(KELMathTransformation(KELMathVector(3, 0, 0)));
  }
  void TearDown() override {
    // The instance is released before the part it places, and the session comes last because the
    // others live in its structure.
    _A->Release();
    _Part->Release();
    _Configuration->Release();
    _Session->Release();
  }
  // The record file with the working form beside it.
  void WriteRecord(const std::string& iPath, const Bytes& iBytes) {
    // Binary mode keeps the bytes as spelt. The file is closed before the working form is saved
    // under the same path, which is how the loader finds it. A failed ASSERT leaves only this
    // helper, not the test that called it.
    std::FILE* file = std::fopen(iPath.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(iBytes.data(), 1, iBytes.size(), file);
    std::fclose(file);
    ASSERT_TRUE(KELZEBStreamUtilities::SaveTabryFile(KELUnicodeString(iPath.c_str()), nullptr, _PS, nullptr, nullptr,
                                                     nullptr, nullptr));
  }
  // Only the top data: in these records the geometry comes from the working form, so there is no
  // container to embed.
  Bytes TopData() {
    KELPYLStream stream(nullptr, KELPYLStreamWrite);
    _TopData.Stream(_Container->GetGeoFactory(), stream);
    return Bytes(stream.GetImpl()->GetData(), stream.GetImpl()->GetData() + stream.GetImpl()->GetLength());
  }
  // Opened by path and not from memory, since the loader needs the file's name to locate the
  // working form beside it.
  static DragPtr LoadFile(const std::string& iPath, short iVersion) {
    KELPYLStream in(iPath.c_str(), KELPYLStreamRead);
    return DragPtr(KELLoadKELZEBGeoDrag(in, 0, iVersion));
  }

  KELZEBSession* _Session = nullptr;
  KELZEBPSContainer* _PS = nullptr;
  KELZEBReference* _Root = nullptr;
  KELZEBGeoContainer* _Container = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  KELTopData _TopData;
  KELZEBBody* _Box = nullptr;
  KELZEBReference* _Part = nullptr;
  KELZEBInstance* _A = nullptr;
};

// Versions 6 to 9 on a working form: the root's path, one instance path to
// "A" (or none), the deltas by version and the objects from version 8.
TEST_F(DragReplayOnPathTest, TheLoaderReadsEachWorkingFormVersion) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const Bytes top = TopData();
  const int body = _Box->GetTag();
  // The expected state for one working-form record. Form is what the loader reports afterwards,
  // which before version 9 follows from the paths found, as those records store no form.
  struct Row {
    short Version;
    Spell Record;
    int Form, Paths, Objects, Bodies;
    std::vector<double> Deltas;
  };
  std::vector<Row> rows;
  {
    Spell s;
    // The first 0 is the work path with no instances, thus the root. Then come one path, its
    // single instance and the name "A". Version 6 still has a single delta, here 0.5.
    s.Int(0).Int(1).Int(1).Text("A").Raw(top).Bool(false).Int(0).Shift(1, 0, 0).Double(0.5).Bool(false).Bool(false);
    s.Int(0);
    rows.push_back({6, s, 1, 1, 0, 0, {0.5}});
  }
  {  // no path at all: form 0 on the work path
    Spell s;
    s.Int(0).Int(0).Raw(top).Bool(false).Int(0).Shift(1, 0, 0).Double(0.0).Bool(false).Bool(false).Int(0);
    rows.push_back({6, s, 0, 0, 0, 0, {}});
  }
  {  // zero deltas
    Spell s;
    s.Int(0).Int(1).Int(1).Text("A").Raw(top).Bool(false).Int(0).Shift(1, 0, 0).Int(0).Bool(false).Bool(false);
    s.Int(0);
    rows.push_back({7, s, 1, 1, 0, 0, {}});
  }
  {  // objects: a body and an instance path; only bodies kept the body list
    Spell s;
    // The path count at the front is 0, yet one path is expected: the object of type 31 is an
    // instance path, which enters both the objects and the instance paths and makes the form 1.
    s.Int(0).Int(0).Raw(top).Bool(false).Int(0).Int(2).Type(19).Tag(body).Type(31).Int(1).Text("A");
    s.Shift(1, 0, 0).Int(0).Bool(false).Bool(true).Int(1).Tag(body).Int(0);
    rows.push_back({8, s, 1, 1, 2, 1, {}});
  }
  {
    Spell s;
    // Version 9 puts the form first, so the 1 at the front is the form and the 0 after it is the
    // empty work path.
    s.Int(1).Int(0).Int(1).Int(1).Text("A").Raw(top).Bool(false).Int(0).Int(0).Shift(1, 0, 0).Int(0);
    s.Bool(false).Bool(false).Int(0);
    rows.push_back({9, s, 1, 1, 0, 0, {}});
  }
  int k = 0;
  for (Row& row : rows) {
    SCOPED_TRACE(row.Version);
    // Numbered by a counter and not by version, because two rows share version 6 and each record
    // needs its own file and working form.
    const std::string path = scratch.Path("drag" + std::to_string(++k) + ".rec");
    WriteRecord(path, row.Record.B);
    KELPYLOutputCapture trace;
    DragPtr drag = LoadFile(path, row.Version);
    ASSERT_NE(drag, nullptr);
    EXPECT_NE(trace.Text().find("   KELZEBStreamUtilities::OpenTabryFile OK\n"), std::string::npos);
    KELZEBGeoDragExt* ext = drag->GetDragExt();
    ASSERT_NE(ext->GetWorkInstancePath(), nullptr);
    KELZEBPSContainer* structure = ext->GetWorkInstancePath()->GetPSContainer();
    EXPECT_NE(structure, _PS) << "the working form's structure";
    EXPECT_EQ(ext->GetTypeOfPYLReplayStreaming(), row.Form);
    ASSERT_EQ(ext->_InstancePaths.Size(), row.Paths);
    if (row.Paths > 0) {
      KELZEBInstance* last = nullptr;
      ASSERT_EQ(ext->_InstancePaths[1]->GetLastInstance(last), 0);
      EXPECT_STREQ(last->GetName(), "A");
      // The x value of 3 comes from the saved form, as the record holds just the name. It shows
      // that the path was resolved to the right instance.
      EXPECT_EQ(last->GetTransformation().GetVector().GetX(), 3.0);
    }
    EXPECT_EQ(ext->_Objects.Size(), row.Objects);
    EXPECT_EQ(ext->_BodiesToDrag.Size(), row.Bodies);
    ASSERT_EQ(ext->_ListOfDeltaParameter.Size(), static_cast<int>(row.Deltas.size()));
    for (size_t i = 0; i < row.Deltas.size(); ++i)
      EXPECT_EQ(ext->_ListOfDeltaParameter[static_cast<int>(i) + 1], row.Deltas[i]);
    KELUnicodeString name;
    ext->GetDataFileName(name);
    EXPECT_EQ(std::string(name.ConvertToChar().c_str()), path);
  }
}

// An instance dragged through the root's path: recorded as form 1 beside
// its working form, replayed on the form's structure and validated against
// the form saved after the run.
TEST_F(DragReplayOnPathTest, AnInstanceDragReplaysAndValidatesOnTheWorkingForm) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("drag_on_path.rec");
  KELZEBInstancePath* work = KELZEBInstancePath::Create(_PS);
  DragPtr drag(KELZEBGeoDrag::Create(work, &_TopData));
  work->Release();
  ASSERT_NE(drag, nullptr);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(_PS);
  ASSERT_EQ(path->AddInstance(_A), S_OK);
  drag->SetInstancePath(path);
  path->Release();
  KELMathTransformation turn(KELMath3x3Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1), KELMathVector(0, 0, 0));
  drag->SetTransformation(turn, 0.0);
  short first = 0, version = 0;
  KELExtPYLReplay* factory = drag->GetDragExt()->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  {
    KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
    // Input, run and output have to follow in this order on one stream. The input must catch the
    // instance at (3, 0, 0); from the turned placement (0, 3, 0) a replay would end at (-3, 0, 0).
    drag->GetDragExt()->WriteInput(stream);
    EXPECT_EQ(drag->GetDragExt()->GetTypeOfPYLReplayStreaming(), 1);
    ASSERT_EQ(drag->RunSafe(), S_OK);
    drag->GetDragExt()->WriteOutput(stream);
    ASSERT_FALSE(stream.IsFailed());
  }
  // The closing brace above has ended the write stream, so the file is complete before it is
  // opened for reading below.
  EXPECT_NEAR(_A->GetTransformation().GetVector().GetY(), 3.0, 1e-12);
  KELPYLStream read(record.c_str(), KELPYLStreamRead);
  read.GetImpl()->SetReplayRecordVersion(version);
  DragPtr replayed(KELLoadKELZEBGeoDrag(read, 0, version));
  ASSERT_NE(replayed, nullptr);
  ASSERT_EQ(replayed->GetDragExt()->_InstancePaths.Size(), 1);
  KELZEBInstance* copy = nullptr;
  ASSERT_EQ(replayed->GetDragExt()->_InstancePaths[1]->GetLastInstance(copy), 0);
  // The copy belongs to the form's structure. Were it the same instance, the replay would turn an
  // already turned placement.
  ASSERT_NE(copy, _A);
  ASSERT_EQ(replayed->RunSafe(), S_OK);
  EXPECT_NEAR(copy->GetTransformation().GetVector().GetY(), 3.0, 1e-12);
  // Goes on with the stream the loader read the input from, which now stands at the output record.
  // It must neither be reopened nor used before the replay has run.
  ExpectValidatesAgainst(replayed.get(), read);
}

}  // namespace
