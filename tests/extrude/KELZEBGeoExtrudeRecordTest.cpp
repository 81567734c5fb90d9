// The extrusion's replay record: only on a work path and before the first
// run, its fields spelt byte by byte, the loader's versions 1 to 4 with
// their defaults, and a recorded interaction that replays and validates.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "KELExtPYLReplay.h"
#include "KELExtrudeFixture.h"
#include "../fuzz/KELFuzzExtrudeForm.h"
#include "KELZEBInstancePath.h"
#include "KELPYLIsUnderYKT.h"
#include "KELPYLStream.h"
#include "KELMathStreamImpl.h"
#include "KELReplayFixture.h"
#include "KELScratchDir.h"
#include "KELZEBGeoStream.h"
#include "KELZEBStreamUtilities.h"

namespace {
using namespace KELExtrudeTest;
using Bytes = std::vector<unsigned char>;

void Append(Bytes& ioBytes, std::initializer_list<unsigned char> iBytes) { ioBytes.insert(ioBytes.end(), iBytes); }
void AppendDouble(Bytes& ioBytes, double iValue) {
  unsigned char raw[8];
  std::memcpy(raw, &iValue, 8);
  ioBytes.insert(ioBytes.end(), raw, raw + 8);
}
void AppendInt(Bytes& ioBytes, int iValue) {
  for (int k = 0; k < 4; ++k) ioBytes.push_back(static_cast<unsigned char>((static_cast<unsigned>(iValue) >> (8 * k)) & 0xFF));
}
// The fields after the top data, as the record spells them.
Bytes Tail(short iVersion, const KELMathVector& iVector, int iTag) {
  Bytes b;
  Append(b, {0x56, 0x00, 0x00});
  for (double v : {iVector.GetX(), iVector.GetY(), iVector.GetZ()}) AppendDouble(b, v);
  Append(b, {0x42, 0x00, 0x00, 0x00});  // not the last run
  Append(b, {0x69, 0x00, 0x00});
  AppendInt(b, 1);
  Append(b, {0x69, 0x06, 0x00, 'Z', 'E', 'B', 'T', 'a', 'g'});
  AppendInt(b, iTag);
  if (iVersion >= 3) {
    Append(b, {0x41, 0x00, 0x00});  // the canonical frame
    for (double v : {0., 0., 0., 1., 0., 0., 0., 1., 0., 0., 0., 1.}) AppendDouble(b, v);
    Append(b, {0x64, 0x00, 0x00});
    AppendDouble(b, 0.0);
    Append(b, {0x42, 0x00, 0x00, 0x00});  // not check-only
  }
  if (iVersion >= 4) Append(b, {0x42, 0x00, 0x00, 0x01});  // prism mode
  return b;
}

Bytes ReadFile(const std::string& iPath) {
  std::ifstream in(iPath, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteFile(const std::string& iPath, const Bytes& iBytes) {
  std::ofstream out(iPath, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(iBytes.data()), static_cast<std::streamsize>(iBytes.size()));
}
bool EndsWith(const Bytes& iBytes, const Bytes& iTail) {
  return iBytes.size() >= iTail.size() && std::equal(iTail.begin(), iTail.end(), iBytes.end() - iTail.size());
}

class ExtrudeRecordTest : public ZEBGeoExtrudeTest {
 protected:
  // The box in a part placed at (100, 0, 0), the object layer's undo on
  // the part's container.
  KELZEBBody* BoxOnPath() {
    // The instance placed in the root, so that the path reads back by name.
    _Part = KELZEBReference::Create(_Structure);
    _Instance = KELZEBInstance::Create(_Structure, _Part, _Root);
    _Instance->SetTransformation(KELMathTransformation(KELMathVector(100.0, 0.0, 0.0)));
    _Path = KELZEBInstancePath::Create(_Structure);
    _Path->AddInstance(_Instance);
    _PartData = KELZEBGeoContainer::CreateContainer(_Part);
    _Part->SetDataContainer(_PartData);
    _PartData->Release();
    KELBody* body = _PartData->GetImplicitGeoFactory()->CreateBody();
    KELFixtures::AddBox(body, 0.0, 0.0, 0.0, 10.0);
    body->Completed();
    KELZEBGeoUndoRedoFnb::Activate(_PartData);
    return KELZEBGeoUtilities::CreateZEBBody(_PartData, body, nullptr, nullptr, nullptr);
  }
  std::unique_ptr<KELZEBGeoExtrude> OnPath(KELZEBBody* iBox, const KELMathVector& iVector) {
    std::unique_ptr<KELZEBGeoExtrude> extrude(KELZEBGeoExtrude::Create(_Path, &_TopData));
    extrude->AddCellToExtrude(BoxTop(iBox));
    KELMathVector vector = iVector;
    extrude->SetExtrudeVector(vector);
    return extrude;
  }
  KELZEBGeoContainer* _PartData = nullptr;
};

// A record is made on a path only, and only before the first run: an
// operator on a container would write an empty record no loader takes.
TEST_F(ExtrudeRecordTest, ARecordOnlyOnAPathBeforeTheFirstRun) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  auto onContainer = Extrude(BoxTop(box));
  short first = 0, version = 0;
  EXPECT_EQ(onContainer->IsRecordable(first, version), nullptr);
  onContainer.reset();
  auto extrude = OnPath(BoxOnPath(), KELMathVector(0, 0, 2));
  KELExtPYLReplay* factory = extrude->IsRecordable(first, version);
  ASSERT_NE(factory, nullptr);
  factory->Release();
  EXPECT_EQ(version, 4);
  ASSERT_EQ(extrude->RunSafe(), S_OK);
  EXPECT_EQ(extrude->IsRecordable(first, version), nullptr);
}

// The record of version 4 ends with the fields in their order, spelt by hand.
TEST_F(ExtrudeRecordTest, TheVersion4TailByteByByte) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("extrude.rec");
  KELZEBBody* box = BoxOnPath();
  auto extrude = OnPath(box, KELMathVector(0, 0, 2));
  {
    KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
    extrude->WriteInput(stream);
    ASSERT_FALSE(stream.IsFailed());
  }
  EXPECT_TRUE(EndsWith(ReadFile(record), Tail(4, KELMathVector(0, 0, 2), BoxTop(box)->GetTag())));
}

// Records of every version load, the fields a version lacks at their
// defaults; the loaded operator makes four runs, the last keeping, which
// apply the recorded increment three times.
TEST_F(ExtrudeRecordTest, EveryVersionLoadsAndRunsFourTimes) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("extrude.rec");
  KELZEBBody* box = BoxOnPath();
  const int tag = BoxTop(box)->GetTag();
  const Bytes full = [&] {
    auto extrude = OnPath(box, KELMathVector(1, 0, 2));
    {
      KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
      extrude->WriteInput(stream);
    }
    return ReadFile(record);
  }();
  const Bytes tail4 = Tail(4, KELMathVector(1, 0, 2), tag);
  ASSERT_TRUE(EndsWith(full, tail4));
  const Bytes head(full.begin(), full.end() - static_cast<long>(tail4.size()));
  for (short version : {2, 3, 4}) {
    SCOPED_TRACE(version);
    Bytes bytes = head;
    const Bytes tail = Tail(version, KELMathVector(1, 0, 2), tag);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    WriteFile(record, bytes);
    KELPYLStream read(record.c_str(), KELPYLStreamRead);
    KELPYLOutputCapture trace;
    std::unique_ptr<KELZEBGeoExtrude> loaded(KELLoadKELZEBGeoExtrude(read, 0, version));
    EXPECT_NE(trace.Text().find("   KELZEBStreamUtilities::OpenTabryFile OK"), std::string::npos);
    ASSERT_NE(loaded, nullptr);
    KELZEBGeoExtrudeExt* ext = loaded->GetExtrudeExt();
    EXPECT_EQ(ext->GetCellsToExtrude().Size(), 1);
    EXPECT_EQ(ext->GetExtrusionType(), 1);
    ASSERT_EQ(loaded->RunSafe(), S_OK);
    EXPECT_EQ(ext->GetRunCount(), 4);
    KELListPtrKELZEBGeometry tops;
    loaded->GetTopCells(tops);
    ASSERT_EQ(tops.Size(), 1);
    KELExpectNear(Centre(tops), KELMathPoint(8, 5, 16), 1e-9);
    KELExpectNear(ext->GetTotalExtrudeVector(), KELMathVector(3, 0, 6));
  }
  // Cut short, a record loads no operator.
  for (size_t cut : {size_t(1), size_t(5), tail4.size()}) {
    SCOPED_TRACE(cut);
    Bytes bytes(full.begin(), full.end() - static_cast<long>(cut));
    WriteFile(record, bytes);
    KELPYLStream read(record.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoExtrude> loaded(KELLoadKELZEBGeoExtrude(read, 0, 4));
    EXPECT_EQ(loaded, nullptr);
  }
}

// An interaction recorded on a path replays and validates; against the
// output of a model whose body has other faces, it does not.
TEST_F(ExtrudeRecordTest, ARecordedInteractionReplaysAndValidates) {
  KELPYLOutputCapture quiet;
  for (bool lose : {false, true}) {
    SCOPED_TRACE(lose ? "another face count" : "as recorded");
    TearDown();
    SetUp();
    const KELScratchDir scratch;
    const std::string record = scratch.Path("extrude.rec");
    KELZEBBody* box = BoxOnPath();
    auto extrude = OnPath(box, KELMathVector(1, 0, 2));
    {
      KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
      extrude->WriteInput(stream);
      if (lose) {
        // The model before the sweep, with the input found valid as the
        // replay finds it: only the body's faces differ.
        extrude->SetCheckInputOnlyMode(1);
        ASSERT_EQ(extrude->RunSafe(), S_OK);
        ASSERT_EQ(extrude->IsValidInput(), 1);
        extrude->SetCheckInputOnlyMode(0);
        extrude->WriteOutput(stream);
      }
      ASSERT_EQ(extrude->RunSafe(), S_OK);
      if (!lose) extrude->WriteOutput(stream);
      ASSERT_FALSE(stream.IsFailed());
    }
    extrude.reset();
    KELPYLStream read(record.c_str(), KELPYLStreamRead);
    std::unique_ptr<KELZEBGeoExtrude> replayed(KELLoadKELZEBGeoExtrude(read, 0, 4));
    ASSERT_NE(replayed, nullptr);
    ASSERT_EQ(replayed->RunSafe(), S_OK);
    KELListPtrKELZEBGeometry tops;
    replayed->GetTopCells(tops);
    KELExpectNear(Centre(tops), KELMathPoint(8, 5, 16), 1e-9);
    KELPYLOutputCapture status(KELPYLOutput::GetStatus());
    KELPYLIsUnderYKT::SetUnderYKT(true);
    const int valid = replayed->ValidateOutput(read, KELPYLOutput::GetOut(), 0);
    KELPYLIsUnderYKT::SetUnderYKT(false);
    EXPECT_EQ(valid, lose ? 0 : 1);
    EXPECT_NE(status.Text().find(lose ? "   ZEBMapping : KO (KELZEBGeoExtrudeExt::ValidateOutput)"
                                      : "   ZEBMapping : OK (KELZEBGeoExtrudeExt::ValidateOutput)"),
              std::string::npos)
        << status.Text();
  }
}

// A record of version 1 holds the container itself; its loader gives the
// fields it lacks their defaults and replays as the later versions do.
TEST_F(ExtrudeRecordTest, AVersion1RecordCarriesItsContainer) {
  KELPYLOutputCapture quiet;
  KELZEBBody* box = AddBox();
  const int tag = BoxTop(box)->GetTag();
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  {
    KELZEBGeoStream geo(&out);
    KELZEBGeoContainer* container = _Container;
    KELZEBStreamUtilities::KELStreamZEBContainer(container, &geo);
    KELTopData topData;
    topData = _TopData;
    topData.Stream(Factory(), out);
  }
  Bytes bytes(out.GetImpl()->GetData(), out.GetImpl()->GetData() + out.GetImpl()->GetLength());
  const Bytes tail = Tail(1, KELMathVector(1, 0, 2), tag);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  if (const char* dir = std::getenv("KEL_EXTRUDE_SEED_DIR")) WriteFile(std::string(dir) + "/oblique-v1-spelt.bin", bytes);
  KELZEBGeoUndoRedoFnb::Deactivate();
  KELPYLStream in(bytes.data(), bytes.size());
  KELPYLOutputCapture trace;
  std::unique_ptr<KELZEBGeoExtrude> loaded(KELLoadKELZEBGeoExtrude(in, 0, 1));
  EXPECT_NE(trace.Text().find("   KELZEBGeoContainer::Stream : begins"), std::string::npos);
  ASSERT_NE(loaded, nullptr);
  KELZEBGeoExtrudeExt* ext = loaded->GetExtrudeExt();
  ASSERT_EQ(ext->GetCellsToExtrude().Size(), 1);
  EXPECT_EQ(ext->GetExtrusionType(), 1);
  ASSERT_EQ(loaded->RunSafe(), S_OK);
  EXPECT_EQ(ext->GetRunCount(), 4);
  KELListPtrKELZEBGeometry tops;
  loaded->GetTopCells(tops);
  KELExpectNear(Centre(tops), KELMathPoint(8, 5, 16), 1e-9);
  // Cut inside its tail, it loads nothing.
  KELPYLStream cut(bytes.data(), bytes.size() - 3);
  std::unique_ptr<KELZEBGeoExtrude> none(KELLoadKELZEBGeoExtrude(cut, 0, 1));
  EXPECT_EQ(none, nullptr);
}

// The fuzz target's seeds are records on the target's own structure: each
// loads there. With KEL_EXTRUDE_SEED_DIR set, they are written there.
TEST_F(ExtrudeRecordTest, TheFuzzSeedsLoadOnTheTargetsStructure) {
  KELPYLOutputCapture quiet;
  const KELScratchDir scratch;
  const std::string record = scratch.Path("seed.rec");
  KELExtrudeForm form = KELMakeExtrudeForm();
  KELZEBInstancePath* path = KELZEBInstancePath::Create(form.PS);
  path->AddInstance(form.Instance);
  KELZEBGeometry* top = BoxTop(form.Box);
  const int tag = top->GetTag();
  const char* dir = std::getenv("KEL_EXTRUDE_SEED_DIR");
  for (const KELMathVector& step : {KELMathVector(0, 0, 2), KELMathVector(1, 0, 2)}) {
    std::unique_ptr<KELZEBGeoExtrude> extrude(KELZEBGeoExtrude::Create(path, &_TopData));
    extrude->AddCellToExtrude(top);
    KELMathVector vector = step;
    extrude->SetExtrudeVector(vector);
    {
      KELPYLStream stream(record.c_str(), KELPYLStreamWrite);
      extrude->WriteInput(stream);
    }
    const Bytes full = ReadFile(record);
    const Bytes tail4 = Tail(4, step, tag);
    ASSERT_TRUE(EndsWith(full, tail4));
    const Bytes head(full.begin(), full.end() - static_cast<long>(tail4.size()));
    for (short version : {2, 3, 4}) {
      Bytes bytes = head;
      const Bytes tail = Tail(version, step, tag);
      bytes.insert(bytes.end(), tail.begin(), tail.end());
      WriteFile(record, bytes);
      KELPYLStream read(record.c_str(), KELPYLStreamRead);
      std::unique_ptr<KELZEBGeoExtrude> loaded(KELLoadKELZEBGeoExtrude(read, 0, version));
      EXPECT_NE(loaded, nullptr) << version;
      if (!dir) continue;
      const std::string name = std::string(dir) + "/" + (step.GetX() == 0 ? "sketch" : "oblique") + "-v" +
                               std::to_string(version) + (version == 4 ? "-written.rec" : "-spelt.rec");
      WriteFile(name, bytes);
    }
  }
  path->Release();
  form.Session->Release();
}

}  // namespace
