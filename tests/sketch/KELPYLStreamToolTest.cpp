// The solver's record helper: its states and messages, the growth of its curve array,
// the split of its path, and the record it writes read back from the file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KEL3DSkVORCurve.h"
#include "KELBody.h"
#include "KELCX_NPYL.h"
#include "KELCircle.h"
#include "KELConstraintSolver.h"
#include "KELEdge.h"
#include "KELGeoFactory.h"
#include "KELMathAxis.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLStreamTool.h"
#include "KELPYLnull.h"
#include "KELScratchDir.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeometry.h"

namespace {

// The value Stream3DCurve is expected to return when it keeps nothing, whether the tool is
// switched off, idle or given an unusable curve. Stream2DCurve is expected to return 0 instead.
constexpr unsigned KELNotRecorded = 0xFFFFFFFFu;

// Sets (or unsets, with null) an environment variable for its lifetime.
class EnvGuard {
 public:
  EnvGuard(const char* iName, const char* iValue) : _Name(iName) {
    // The old value is copied into a string before setenv or unsetenv runs, because the pointer
    // from getenv may not survive a change to the variable. _Had tells a variable that was set to
    // an empty text from one that was not set.
    if (const char* old = getenv(iName)) _Old = old, _Had = true;
    if (iValue)
      setenv(iName, iValue, 1);
    else
      unsetenv(iName);
  }
  ~EnvGuard() {
    if (_Had)
      setenv(_Name.c_str(), _Old.c_str(), 1);
    else
      unsetenv(_Name.c_str());
  }
  // A copy would restore the variable a second time, possibly over a value set in between.
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::string _Name, _Old;
  bool _Had = false;
};

// The recorder's directory is process-wide: put it back after each test.
struct RecorderGuard {
  ~RecorderGuard() {
    KELCX_NPYL::SetRecordDirectory(nullptr);
    KELCX_NPYL::SetPrefixeName(nullptr);
  }
};

// Arcs of a model container read by general-curve adapters, as a sketch solve hands them over.
class StreamToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    ASSERT_NE(_Container, nullptr);
    _Factory = _Container->GetGeoFactory();
    _Body = _Factory->CreateBody();
  }
  void TearDown() override {
    // The order matters: the adapters were built on the geometries, and the geometries were
    // created in the container, so each layer goes before the one it rests on.
    _Curves.clear();
    for (KELZEBGeometry* g : _Geometries) g->Release();
    _Container->Release();
  }
  // An arc of radius r about (r, 0, 0) on z = 0.
  KEL3DSkVORCurve* Arc(double iRadius) {
    // The centre's x equals the radius, so a circle read back can be checked twice against one
    // number: Arc(4) must give radius 4 and centre x 4.
    const KELMathAxis axis(KELMathPoint(iRadius, 0, 0), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0),
                           KELMathVector(0, 0, 1));
    KELEdge* edge = _Body->CreateEdge();
    edge->SetGeometry(_Factory->CreateCircle(axis, iRadius, 0.0, 3.0), 1);
    edge->SetParams(0.0, 3.0);
    KELZEBGeometry* geometry = KELZEBGeometry::Create(_Container);
    geometry->SetPYLGeometry(edge, 0);
    _Geometries.push_back(geometry);
    // The fixture owns the adapter and the caller gets a plain pointer, valid until TearDown.
    // Growth of the vector moves only the unique_ptrs, so pointers from earlier calls stay good.
    _Curves.push_back(std::make_unique<KEL3DSkVORCurve>(geometry));
    return _Curves.back().get();
  }
  // The circles of a record file, in the order written; empty when it cannot be read.
  static std::vector<KELCircle*> ReadBack(const std::string& iPath, unsigned iCount, KELGeoFactory* iInto) {
    KELPYLStream stream(iPath.c_str(), KELPYLStreamRead);
    stream.SetFactory(iInto);
    std::vector<KELIPYLObject*> objects(iCount, nullptr);
    std::vector<KELCircle*> circles;
    if (stream.ReadGeometryWz2(objects.data(), iCount, "") != S_OK) return circles;
    // An object that is not a circle becomes a null entry, so the result still has iCount entries
    // and callers check each pointer before using it.
    for (KELIPYLObject* o : objects) circles.push_back(dynamic_cast<KELCircle*>(o));
    return circles;
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELBody* _Body = nullptr;
  std::vector<KELZEBGeometry*> _Geometries;
  std::vector<std::unique_ptr<KEL3DSkVORCurve>> _Curves;
  // As a member it is destroyed with the fixture, after TearDown, even when a failed ASSERT leaves
  // the test body early.
  RecorderGuard _Recorder;
};

// Only the last separator is dropped; earlier ones stay in the directory as written, so
// "dir\\sub/name" keeps its backslash. No separator gives an empty directory, a trailing one an
// empty base.
TEST(StreamToolPath, SplitsAtTheLastSeparatorOfEitherKind) {
  struct Case {
    const char* path;
    const char* directory;
    const char* base;
  } cases[] = {
      {"dir/sub/name", "dir/sub", "name"},
      {"dir/sub\\name", "dir/sub", "name"},
      {"dir\\sub/name", "dir\\sub", "name"},
      {"name", "", "name"},
      {"dir/", "dir", ""},
  };
  for (const Case& c : cases) {
    // Both strings start as "?" so that an expected empty result must really be written by
    // SplitPath, not just left over.
    std::string directory = "?", base = "?";
    KELPYLStreamTool::SplitPath(c.path, directory, base);
    EXPECT_EQ(directory, c.directory) << c.path;
    EXPECT_EQ(base, c.base) << c.path;
  }
}

// Without the switch at 1 the tool is off for that stream: silent, nothing recorded.
TEST_F(StreamToolTest, RecordsNothingUnlessTheSwitchIsOne) {
  KELScratchDir dir;
  const std::string path = dir.Path("off");
  // The cast gives the list one element type; a bare nullptr beside string literals would not let
  // the compiler deduce it.
  for (const char* value : {static_cast<const char*>(nullptr), "0", "2", "yes"}) {
    // The guard comes before the tool, so the value is in place whether the tool reads it on
    // construction or in BeginStream.
    EnvGuard env("KELCX_NPYL", value);
    KELPYLStreamTool tool(path.c_str());
    KELPYLOutputCapture trace;
    tool.BeginStream(nullptr);
    EXPECT_EQ(tool.GetState(), KELPYLStreamTool::SwitchedOff);
    EXPECT_EQ(tool.GetRecordingFactory(), nullptr);
    // An arbitrary start value: it must still be 7 after the call, whereas a recorded curve sets
    // the id to 0.
    unsigned id = 7;
    EXPECT_EQ(tool.Stream3DCurve(Arc(1.0), id), KELNotRecorded);
    EXPECT_EQ(id, 7u);
    tool.EndStream();
    EXPECT_EQ(tool.GetState(), KELPYLStreamTool::Idle);
    EXPECT_EQ(trace.Text(), "") << (value ? value : "unset");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

// Eleven arcs: the array doubles once, the record holds copies of all of them in order,
// each tag handed back being the copy's.
TEST_F(StreamToolTest, RecordsEveryCurveInOrderAndTheFileReadsBack) {
  KELScratchDir dir;
  EnvGuard env("KELCX_NPYL", "1");
  // With no path given here, the one passed to BeginStream names the record.
  KELPYLStreamTool tool(nullptr);
  // The last separator is the backslash, so the split must give the directory "sub" under the
  // scratch directory and the base "rec", and the file is later opened as "sub/rec".
  const std::string path = dir.Dir() + "/sub\\rec";
  std::filesystem::create_directory(dir.Path("sub"));
  // Opened before BeginStream and read after EndStream, so the empty text expected below covers
  // the whole recording.
  KELPYLOutputCapture trace;
  tool.BeginStream(path.c_str());
  ASSERT_EQ(tool.GetState(), KELPYLStreamTool::Recording);
  EXPECT_EQ(tool.GetCapacity(), 10);
  EXPECT_STREQ(tool.GetBaseName(), "rec");
  EXPECT_EQ(KELCX_NPYL::GetRecordDirectory(), dir.Path("sub"));
  EXPECT_EQ(KELCX_NPYL::GetPrefixeName(), "rec");
  EXPECT_EQ(KELCX_NPYL::GetDifferentName(), 0);
  KELGeoFactory* recording = tool.GetRecordingFactory();
  ASSERT_NE(recording, nullptr);
  // The copies go to a factory of their own, not to the one holding the model.
  EXPECT_NE(recording, _Factory);
  EXPECT_NEAR(recording->GetResolution(), 0.001, 1e-12);

  std::vector<unsigned> tags;
  for (int i = 1; i <= 11; ++i) {
    unsigned id = 99;
    tags.push_back(tool.Stream3DCurve(Arc(i), id));
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(tool.GetCount(), i);
    // Growth happens on demand: the tenth arc fills the array at 10, and only the eleventh takes
    // it to 20.
    EXPECT_EQ(tool.GetCapacity(), i <= 10 ? 10 : 20);
  }
  for (unsigned tag : tags) EXPECT_NE(tag, KELNotRecorded);
  tool.EndStream();
  EXPECT_EQ(trace.Text(), "");
  EXPECT_EQ(tool.GetState(), KELPYLStreamTool::Idle);
  EXPECT_EQ(tool.GetCount(), 0);
  EXPECT_EQ(tool.GetCapacity(), 0);
  EXPECT_EQ(tool.GetBaseName(), nullptr);
  EXPECT_EQ(tool.GetRecordingFactory(), nullptr);

  // A fresh root factory receives the circles, so what is checked comes from the file and not from
  // the recording, whose factory is already closed.
  KELGeoFactory* into = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  const std::vector<KELCircle*> circles = ReadBack(dir.Path("sub") + "/rec", 11, into);
  ASSERT_EQ(circles.size(), 11u);
  // Arcs count from 1 and the vectors from 0: arc 11 is circles[10], with radius 11, centre x 11
  // and the tag in tags[10].
  for (int i = 1; i <= 11; ++i) {
    ASSERT_NE(circles[i - 1], nullptr) << i;
    EXPECT_NEAR(circles[i - 1]->GetRadius(), i, 1e-12) << i;
    EXPECT_NEAR(circles[i - 1]->GetCenter().GetX(), i, 1e-12) << i;
    EXPECT_EQ(static_cast<unsigned>(circles[i - 1]->GetPersistentTag()), tags[i - 1]) << i;
  }
  into->Release();
}

// The solver itself drives the tool: a solve with a general curve leaves a record of it.
TEST_F(StreamToolTest, ASolveRecordsItsCurves) {
  KELScratchDir dir;
  EnvGuard env("KELCX_NPYL", "1");
  const std::string path = dir.Path("solve");
  std::unique_ptr<KELCSStreamTool> tool(KELCreatePYLStreamTool(path.c_str()));
  ASSERT_NE(tool, nullptr);
  {
    // The solver holds a plain pointer to the tool, so the inner block ends its life first. The
    // test never calls BeginStream or EndStream; the idle state and the readable file afterwards
    // show that both happened within the block.
    KELConstraintSolver solver;
    solver.SetStreamTool(tool.get());
    KEL3DSkVORCurve* arc = Arc(2.5);
    solver.AddGeometry(arc);
    solver.Run();
  }
  // GetState is called through the derived type; the cast is unchecked and relies on
  // KELCreatePYLStreamTool building a KELPYLStreamTool.
  EXPECT_EQ(static_cast<KELPYLStreamTool*>(tool.get())->GetState(), KELPYLStreamTool::Idle);
  KELGeoFactory* into = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  const std::vector<KELCircle*> circles = ReadBack(path, 1, into);
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_NE(circles[0], nullptr);
  EXPECT_NEAR(circles[0]->GetRadius(), 2.5, 1e-12);
  into->Release();
}

TEST_F(StreamToolTest, AnEmptyRecordSavesNothingAndClosesItsFactory) {
  KELScratchDir dir;
  EnvGuard env("KELCX_NPYL", "1");
  const std::string path = dir.Path("empty");
  KELPYLStreamTool tool(path.c_str());
  // A path given to the constructor wins over this argument, so the base name is "empty" and not
  // "path".
  tool.BeginStream("ignored/for/the/tool/path");
  EXPECT_STREQ(tool.GetBaseName(), "empty");
  EXPECT_NE(tool.GetRecordingFactory(), nullptr);
  tool.EndStream();
  EXPECT_EQ(tool.GetRecordingFactory(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Calls out of turn and the unsupported ones: one line each, the state unchanged.
TEST_F(StreamToolTest, CallsOutOfTurnAreRefusedWithTheirMessage) {
  EnvGuard env("KELCX_NPYL", "1");
  KELScratchDir dir;
  const std::string path = dir.Path("r");
  KELPYLStreamTool tool(path.c_str());
  struct Case {
    const char* name;
    // The numbers are compared with GetState directly, so the table relies on Idle being 0 and
    // Recording being 1.
    int stateBefore;  // Idle or Recording, set up before the call
    // The calls capture the tool and id by reference; both are declared before the table and
    // outlive it.
    std::function<void()> call;
    const char* message;
  };
  unsigned id = 0;
  const std::vector<Case> cases = {
      {"end idle", 0, [&] { tool.EndStream(); }, "ERROR STREAM TOOL in EndStream !\n"},
      {"stream idle", 0, [&] { EXPECT_EQ(tool.Stream3DCurve(Arc(1), id), KELNotRecorded); },
       "WARNING STREAM TOOL in Stream3DCurve (BeginStream was not called) !\n"},
      {"end reading idle", 0, [&] { tool.EndUnStream(); }, "ERROR STREAM TOOL in EndUnStream !\n"},
      {"2D", 0, [&] { EXPECT_EQ(tool.Stream2DCurve(nullptr, id), 0u); },
       "ERROR STREAM TOOL in Stream2DCurve not supported in ZEB !\n"},
      {"unstream 3D", 0, [&] { EXPECT_EQ(tool.Unstream3DCurve(1), nullptr); },
       "WARNING STREAM TOOL in Unstream3DCurve not supported !\n"},
      {"unstream 2D", 0, [&] { EXPECT_EQ(tool.Unstream2DCurve(1), nullptr); },
       "WARNING STREAM TOOL in Unstream2DCurve not supported !\n"},
      {"second begin", 1, [&] { tool.BeginStream(nullptr); }, "ERROR STREAM TOOL in BeginStream !\n"},
      {"read while recording", 1, [&] { tool.BeginUnStream(nullptr); },
       "ERROR STREAM TOOL in BeginUnStream !\n"},
      {"null curve", 1, [&] { EXPECT_EQ(tool.Stream3DCurve(nullptr, id), KELNotRecorded); },
       "WARNING STREAM TOOL in Stream3DCurve (BeginStream was not called) !\n"},
  };
  for (const Case& c : cases) {
    // Recording starts before the capture opens and ends after it closes, so the captured text is
    // that of the tested call alone. Ending it also returns the shared tool to Idle for the next
    // case.
    if (c.stateBefore == KELPYLStreamTool::Recording) tool.BeginStream(nullptr);
    const int count = tool.GetCount();
    {
      KELPYLOutputCapture trace;
      c.call();
      EXPECT_EQ(trace.Text(), c.message) << c.name;
    }
    EXPECT_EQ(tool.GetState(), c.stateBefore) << c.name;
    EXPECT_EQ(tool.GetCount(), count) << c.name;
    if (c.stateBefore == KELPYLStreamTool::Recording) tool.EndStream();
  }
}

// A curve leaf without a modeller curve behind it cannot be recorded.
TEST_F(StreamToolTest, ACurveWithoutModellerCurveIsNotRecorded) {
  EnvGuard env("KELCX_NPYL", "1");
  KELPYLStreamTool tool(nullptr);
  tool.BeginStream("rec");
  KELZEBGeometry* empty = KELZEBGeometry::Create(_Container);
  // Listed here so that TearDown releases it; the local adapter built on it is gone by then.
  _Geometries.push_back(empty);
  KEL3DSkVORCurve curve(empty);
  KELPYLnullCounter soft;
  KELPYLOutputCapture trace;
  unsigned id = 5;
  EXPECT_EQ(tool.Stream3DCurve(&curve, id), KELNotRecorded);
  EXPECT_EQ(trace.Text(), "ERROR STREAM TOOL in AddObject !\n");
  EXPECT_EQ(tool.GetCount(), 0);
  // No curve was kept, so no file is saved and the test needs no scratch directory.
  tool.EndStream();
}

// Neither the switch nor a file is set up: BeginUnStream is expected to derive the names from the
// path alone, adding ".NPYL" for the read name. A second call is refused and leaves the first
// names in place.
TEST_F(StreamToolTest, ReadingNamesTheRecordAndEndsIdle) {
  KELPYLStreamTool tool(nullptr);
  KELPYLOutputCapture trace;
  tool.BeginUnStream("dir/rec");
  EXPECT_EQ(tool.GetState(), KELPYLStreamTool::Reading);
  EXPECT_STREQ(tool.GetReadName(), "dir/rec.NPYL");
  EXPECT_STREQ(tool.GetBaseName(), "rec");
  EXPECT_EQ(KELCX_NPYL::GetRecordDirectory(), "dir");
  tool.BeginUnStream("again");
  EXPECT_EQ(trace.Text(), "ERROR STREAM TOOL in BeginUnStream !\n");
  EXPECT_STREQ(tool.GetReadName(), "dir/rec.NPYL");
  tool.EndUnStream();
  EXPECT_EQ(tool.GetState(), KELPYLStreamTool::Idle);
  EXPECT_EQ(tool.GetReadName(), nullptr);
  EXPECT_EQ(tool.GetBaseName(), nullptr);
}

// A tool dropped while recording warns, and leaves no copy behind (the leak check sees it).
TEST_F(StreamToolTest, DestroyedWhileRecordingWarns) {
  EnvGuard env("KELCX_NPYL", "1");
  // Declared outside the inner block so that it is still capturing when the tool's destructor
  // runs.
  KELPYLOutputCapture trace;
  {
    KELPYLStreamTool tool(nullptr);
    tool.BeginStream("rec");
    unsigned id = 0;
    // One arc is recorded so that the destructor has a copy to dispose of.
    tool.Stream3DCurve(Arc(1.0), id);
  }
  EXPECT_EQ(trace.Text(), "WARNING STREAM TOOL in destructor !\n");
}

}  // namespace
