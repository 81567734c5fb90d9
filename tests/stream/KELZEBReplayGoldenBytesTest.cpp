// Input records of replayed operators checked against bytes spelt out field
// by field (not made by the writer under test): each is loaded, every field
// of the rebuilt operator checked, and written back byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "KELMathPoint.h"
#include "KELMathStreamImpl.h"
#include "KELMathTransformation.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCreateCube.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoMergeExt.h"
#include "KELZEBGeoTransfo.h"
#include "KELZEBGeometry.h"
#include "KELZEBSysUtilities.h"
#include "KELGoldenBytes.h"
#include "KELGoldenTwoBodies.h"

using namespace KELGoldenBytes;

namespace {
// The frame every input record starts with: the container stream without
// application data, then the topological data (record format 1, whether a
// configuration and a journal were given).
Hand Frame(bool iConfiguration, bool iGroup = false) {
  Hand bytes = TwoBodies(0, nullptr, 30, iGroup);
  return bytes.Long(1, "KELTopData").Boolean(iConfiguration).Boolean(false);
}

// The same frame as the rebuilt operator writes it: its model holds one use
// of each modeller vertex and body.
Hand WrittenFrame(bool iConfiguration, bool iGroup = false) {
  Hand bytes = TwoBodies(1, nullptr, 30, iGroup);
  return bytes.Long(1, "KELTopData").Boolean(iConfiguration).Boolean(false);
}

std::vector<unsigned char> WrittenInput(KELZEBGeoOperator* iOperator) {
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  iOperator->WriteInput(out);
  EXPECT_FALSE(out.IsFailed());
  return Written(out);
}

// The operator a loader rebuilds of the bytes: all of them taken, without a
// soft assertion.
template <class Operator, class Loader>
std::unique_ptr<Operator> Load(Loader iLoader, const std::vector<unsigned char>& iBytes, short iVersion) {
  KELPYLStream in(iBytes.data(), iBytes.size());
  KELPYLnullCounter asserts;
  std::unique_ptr<Operator> loaded(iLoader(in, 0, iVersion));
  EXPECT_EQ(asserts.Count(), 0);
  EXPECT_FALSE(in.IsFailed());
  EXPECT_EQ(in.GetImpl()->GetRemaining(), 0u);
  return loaded;
}

KELZEBBody* BodyOf(KELZEBGeoContainer* iContainer, int iPosition) {
  return dynamic_cast<KELZEBBody*>(iContainer->GetSystem(iPosition));
}
}  // namespace

// The merge's fields after the frame: the first and the second body (tags,
// 0 for none), the cells (count, then tags), the boolean type, the
// collision-test mode; from record version 2 the topological rule.
TEST(ReplayGoldenBytes, MergeRecordOfEachFormAndVersion) {
  KELZEBGeoSessionScaleGuard scale;
  struct Case {
    const char* name;
    short version;
    bool configuration;
    bool split;  // one body and its cell, else both bodies
    int32_t type;
    bool collision;
    int32_t rule;  // as recorded; 0 for a version 1 record
    int32_t ruleRead;
  };
  const Case cases[] = {
      {"two bodies, version 2", 2, true, false, 1, true, 1, 1},
      {"split, version 2", 2, false, true, 0, false, 2, 2},
      // No rule in the record: the container's own.
      {"two bodies, version 1", 1, false, false, 0, false, 0, 2},
      {"split, version 1", 1, true, true, 1, true, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fields = [&](Hand& ioBytes, int32_t iRule, bool iWithRule) {
      ioBytes.Long(kLeftTag, "ZEBTag").Long(c.split ? 0 : kRightTag, "ZEBTag");
      if (c.split) ioBytes.Long(1).Long(kCornerTag, "ZEBTag");
      else ioBytes.Long(0);
      ioBytes.Long(c.type).Boolean(c.collision);
      if (iWithRule) ioBytes.Long(iRule);
    };
    Hand golden = Frame(c.configuration);
    fields(golden, c.rule, c.version > 1);
    const std::vector<unsigned char>& bytes = golden.Bytes();

    std::unique_ptr<KELZEBGeoMerge> merge = Load<KELZEBGeoMerge>(&KELLoadKELZEBGeoMerge, bytes, c.version);
    ASSERT_NE(merge, nullptr);
    KELZEBGeoMergeExt* ext = merge->GetMergeExt();
    KELZEBGeoContainer* container = ext->GetZEBGeoContainer();
    ExpectTwoBodies(container);
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(ext->_Body1, BodyOf(container, 1));
    if (c.split) {
      EXPECT_EQ(ext->_Body2, nullptr);
      ASSERT_EQ(ext->_Cells.Size(), 1);
      EXPECT_EQ(ext->_Cells[1], BodyOf(container, 1)->GetNextAtom(nullptr, ZEBGeometryType));
    } else {
      EXPECT_EQ(ext->_Body2, BodyOf(container, 2));
      EXPECT_EQ(ext->_Cells.Size(), 0);
    }
    EXPECT_EQ(static_cast<int32_t>(ext->_BooleanType), c.type);
    EXPECT_EQ(ext->_CollisionTestMode, c.collision);

    // The writer writes the current version: the rule always, the one the
    // operator holds.
    Hand expected = WrittenFrame(c.configuration);
    fields(expected, c.ruleRead, true);
    ExpectSameBytes(WrittenInput(merge.get()), expected.Bytes());
    if (c.version == 2) ExpectSeed("replay_merge_load", c.split ? "merge-split-v2.bin" : "merge-two-bodies-v2.bin", bytes);
  }
}

// The transformation's fields after the frame: the bodies (count, then
// tags), then the transformation (its matrix row by row, then the
// translation). A body given twice is kept once.
TEST(ReplayGoldenBytes, TransformationRecord) {
  KELZEBGeoSessionScaleGuard scale;
  // A quarter turn about z, then a move by (10, 20, 30).
  const std::vector<double> quarterTurn = {0, -1, 0, 1, 0, 0, 0, 0, 1, 10, 20, 30};
  struct Case {
    const char* name;
    std::vector<int32_t> recorded;
    std::vector<int> kept;  // positions of the bodies in the model
  };
  const Case cases[] = {{"both bodies, the second first", {kRightTag, kLeftTag}, {2, 1}},
                        {"one body twice", {kLeftTag, kLeftTag}, {1}},
                        {"no body", {}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fields = [&](Hand& ioBytes, const std::vector<int32_t>& iTags) {
      ioBytes.Long(static_cast<int32_t>(iTags.size()));
      for (int32_t tag : iTags) ioBytes.Long(tag, "ZEBTag");
      ioBytes.Doubles('T', quarterTurn);
    };
    Hand golden = Frame(false);
    fields(golden, c.recorded);
    const std::vector<unsigned char>& bytes = golden.Bytes();

    std::unique_ptr<KELZEBGeoTransfo> transfo = Load<KELZEBGeoTransfo>(&KELLoadKELZEBGeoTransfo, bytes, 1);
    ASSERT_NE(transfo, nullptr);
    KELZEBGeoTransfoExt* ext = transfo->GetTransfoExt();
    KELZEBGeoContainer* container = ext->GetZEBGeoContainer();
    ExpectTwoBodies(container);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(ext->_Bodies.Size(), static_cast<int>(c.kept.size()));
    std::vector<int32_t> keptTags;
    for (size_t i = 0; i < c.kept.size(); ++i) {
      EXPECT_EQ(ext->_Bodies[static_cast<int>(i) + 1], BodyOf(container, c.kept[i])) << i;
      keptTags.push_back(BodyOf(container, c.kept[i])->GetTag());
    }
    EXPECT_TRUE(ext->_TransformationSet);
    // (1, 0, 0) turns to (0, 1, 0), then moves.
    const KELMathPoint moved = ext->_Transformation * KELMathPoint(1, 0, 0);
    EXPECT_EQ(moved.GetX(), 10.0);
    EXPECT_EQ(moved.GetY(), 21.0);
    EXPECT_EQ(moved.GetZ(), 30.0);
    const KELMathPoint up = ext->_Transformation * KELMathPoint(0, 0, 2);
    EXPECT_EQ(up.GetX(), 10.0);
    EXPECT_EQ(up.GetY(), 20.0);
    EXPECT_EQ(up.GetZ(), 32.0);

    Hand expected = WrittenFrame(false);
    fields(expected, keptTags);
    ExpectSameBytes(WrittenInput(transfo.get()), expected.Bytes());
  }
  Hand seed = Frame(false);
  seed.Long(2).Long(kRightTag, "ZEBTag").Long(kLeftTag, "ZEBTag").Doubles('T', quarterTurn);
  ExpectSeed("replay_transfo_load", "transfo-quarter-turn.bin", seed.Bytes());
}

// The delete's fields after the frame: the bodies (count, then tags), the
// cells (count, then tags), erase only the selected cells; from record
// version 2 whether connexity is checked (before, the switch's value). A
// body or cell given twice is kept once.
TEST(ReplayGoldenBytes, DeleteRecordOfEachVersion) {
  KELZEBGeoSessionScaleGuard scale;
  const bool connexitySwitch = KELZEBSysUtilities::Is_ZEB_Body_Connexity_Activated();
  struct Case {
    const char* name;
    short version;
    std::vector<int32_t> bodies, cells;
    bool only;
    bool connexity;  // as recorded; ignored at version 1
    std::vector<int32_t> keptBodies, keptCells;
  };
  const Case cases[] = {
      {"a body, version 2", 2, {kRightTag}, {}, false, true, {kRightTag}, {}},
      {"cells, version 2", 2, {}, {kTipTag, kCornerTag}, true, false, {}, {kTipTag, kCornerTag}},
      {"a body twice, version 2", 2, {kLeftTag, kLeftTag}, {kTipTag, kTipTag}, false, false, {kLeftTag}, {kTipTag}},
      {"cells, version 1", 1, {}, {kCornerTag}, true, false, {}, {kCornerTag}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fields = [](Hand& ioBytes, const std::vector<int32_t>& iBodies, const std::vector<int32_t>& iCells,
                           bool iOnly) -> Hand& {
      ioBytes.Long(static_cast<int32_t>(iBodies.size()));
      for (int32_t tag : iBodies) ioBytes.Long(tag, "ZEBTag");
      ioBytes.Long(static_cast<int32_t>(iCells.size()));
      for (int32_t tag : iCells) ioBytes.Long(tag, "ZEBTag");
      return ioBytes.Boolean(iOnly);
    };
    Hand golden = Frame(false);
    fields(golden, c.bodies, c.cells, c.only);
    if (c.version > 1) golden.Boolean(c.connexity);
    const std::vector<unsigned char>& bytes = golden.Bytes();

    std::unique_ptr<KELZEBGeoDelete> remover = Load<KELZEBGeoDelete>(&KELLoadKELZEBGeoDelete, bytes, c.version);
    ASSERT_NE(remover, nullptr);
    KELZEBGeoDeleteExt* ext = remover->GetDeleteExt();
    KELZEBGeoContainer* container = ext->GetZEBGeoContainer();
    ExpectTwoBodies(container);
    if (::testing::Test::HasFatalFailure()) return;
    std::vector<int32_t> tags;
    for (int i = 1; i <= ext->_BodyList.Size(); ++i) {
      EXPECT_EQ(ext->_BodyList[i]->GetContainer(), container);
      tags.push_back(ext->_BodyList[i]->GetTag());
    }
    EXPECT_EQ(tags, c.keptBodies);
    tags.clear();
    for (int i = 1; i <= ext->_CellList.Size(); ++i) {
      EXPECT_EQ(ext->_CellList[i]->GetContainer(), container);
      tags.push_back(ext->_CellList[i]->GetTag());
    }
    EXPECT_EQ(tags, c.keptCells);
    EXPECT_EQ(ext->_EraseOnlySelectedCells, c.only ? 1 : 0);
    const bool connexity = c.version > 1 ? c.connexity : connexitySwitch;
    EXPECT_EQ(ext->_IsConnexityToBeChecked, connexity ? 1 : 0);

    // Written back at the current version: the connexity flag always.
    Hand expected = WrittenFrame(false);
    fields(expected, c.keptBodies, c.keptCells, c.only).Boolean(connexity);
    ExpectSameBytes(WrittenInput(remover.get()), expected.Bytes());
  }
  Hand seed = Frame(false);
  seed.Long(1).Long(kRightTag, "ZEBTag").Long(1).Long(kCornerTag, "ZEBTag").Boolean(true).Boolean(true);
  ExpectSeed("replay_delete_load", "delete-body-and-cell-v2.bin", seed.Bytes());
}

// The cube's fields after the frame: the host component (its tag, 0 for
// none), the two corners, the volume-creation mode. A tag that names no
// component gives no host.
TEST(ReplayGoldenBytes, CubeRecordWithAndWithoutItsHost) {
  KELZEBGeoSessionScaleGuard scale;
  struct Case {
    const char* name;
    int32_t host;
    bool volume;
    int32_t hostWritten;
  };
  const Case cases[] = {{"no host", 0, false, 0}, {"the group as host", kGroupTag, true, kGroupTag},
                        {"a body named as host", kLeftTag, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto fields = [&](Hand& ioBytes, int32_t iHost) {
      ioBytes.Long(iHost, "ZEBTag").Point(1.5, -2, 3).Point(-4, 5.25, 0).Boolean(c.volume);
    };
    Hand golden = Frame(true, true);
    fields(golden, c.host);
    const std::vector<unsigned char>& bytes = golden.Bytes();

    std::unique_ptr<KELZEBGeoCreateCube> cube = Load<KELZEBGeoCreateCube>(&KELLoadKELZEBGeoCreateCube, bytes, 1);
    ASSERT_NE(cube, nullptr);
    KELZEBGeoCreateCubeExt* ext = cube->GetCubeExt();
    KELZEBGeoContainer* container = ext->GetZEBGeoContainer();
    ExpectTwoBodies(container, 30, 3);
    if (::testing::Test::HasFatalFailure()) return;
    auto* group = dynamic_cast<KELZEBComponent*>(container->GetSystem(3));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetTag(), kGroupTag);
    EXPECT_STREQ(group->GetName(), "group");
    EXPECT_EQ(ext->GetHostComponent(), c.hostWritten ? group : nullptr);
    const KELMathPoint& first = ext->GetFirstPoint();
    const KELMathPoint& second = ext->GetSecondPoint();
    EXPECT_EQ(first.GetX(), 1.5);
    EXPECT_EQ(first.GetY(), -2.0);
    EXPECT_EQ(first.GetZ(), 3.0);
    EXPECT_EQ(second.GetX(), -4.0);
    EXPECT_EQ(second.GetY(), 5.25);
    EXPECT_EQ(second.GetZ(), 0.0);
    EXPECT_EQ(ext->GetVolumeCreationMode(), c.volume);

    Hand expected = WrittenFrame(true, true);
    fields(expected, c.hostWritten);
    ExpectSameBytes(WrittenInput(cube.get()), expected.Bytes());
  }
  Hand seed = Frame(true, true);
  seed.Long(kGroupTag, "ZEBTag").Point(1.5, -2, 3).Point(-4, 5.25, 0).Boolean(true);
  ExpectSeed("replay_cube_load", "cube-in-group.bin", seed.Bytes());
}

// Every record cut short, at every byte, rebuilds nothing: each field is
// needed.
TEST(ReplayGoldenBytes, EveryCutRecordRebuildsNothing) {
  KELZEBGeoSessionScaleGuard scale;
  Hand merge = Frame(false);
  merge.Long(kLeftTag, "ZEBTag").Long(kRightTag, "ZEBTag").Long(0).Long(1).Boolean(true).Long(2);
  Hand transfo = Frame(false);
  transfo.Long(1).Long(kLeftTag, "ZEBTag").Identity();
  Hand remove = Frame(false);
  remove.Long(1).Long(kRightTag, "ZEBTag").Long(1).Long(kCornerTag, "ZEBTag").Boolean(false).Boolean(true);
  Hand cube = Frame(false, true);
  cube.Long(kGroupTag, "ZEBTag").Point(0, 0, 0).Point(1, 1, 1).Boolean(false);
  const auto loads = [](KELZEBGeoOperator* (*iLoad)(KELPYLStream&, short), const std::vector<unsigned char>& iBytes,
                        size_t iLength) {
    const std::vector<unsigned char> cut(iBytes.begin(), iBytes.begin() + static_cast<long>(iLength));
    KELPYLStream in(cut.data(), cut.size());
    std::unique_ptr<KELZEBGeoOperator> loaded(iLoad(in, 0));
    return loaded != nullptr;
  };
  struct Case {
    const char* name;
    KELZEBGeoOperator* (*load)(KELPYLStream&, short);
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"merge, version 2", [](KELPYLStream& s, short) -> KELZEBGeoOperator* { return KELLoadKELZEBGeoMerge(s, 0, 2); },
       merge.Bytes()},
      // Without its rule the same record is one of version 1.
      {"merge, version 1", [](KELPYLStream& s, short) -> KELZEBGeoOperator* { return KELLoadKELZEBGeoMerge(s, 0, 1); },
       std::vector<unsigned char>(merge.Bytes().begin(), merge.Bytes().end() - 7)},
      {"transformation", [](KELPYLStream& s, short) -> KELZEBGeoOperator* { return KELLoadKELZEBGeoTransfo(s, 0, 1); },
       transfo.Bytes()},
      {"delete, version 2", [](KELPYLStream& s, short) -> KELZEBGeoOperator* { return KELLoadKELZEBGeoDelete(s, 0, 2); },
       remove.Bytes()},
      {"delete, version 1", [](KELPYLStream& s, short) -> KELZEBGeoOperator* { return KELLoadKELZEBGeoDelete(s, 0, 1); },
       std::vector<unsigned char>(remove.Bytes().begin(), remove.Bytes().end() - 4)},
      {"cube", [](KELPYLStream& s, short) -> KELZEBGeoOperator* { return KELLoadKELZEBGeoCreateCube(s, 0, 1); },
       cube.Bytes()},
  };
  KELPYLOutputCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(loads(c.load, c.bytes, c.bytes.size()));
    int rebuilt = 0;
    for (size_t length = 0; length < c.bytes.size(); ++length) rebuilt += loads(c.load, c.bytes, length) ? 1 : 0;
    EXPECT_EQ(rebuilt, 0);
  }
}
