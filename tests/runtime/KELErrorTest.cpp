// Errors through the try frames, the fatal hook guard and the check-failure
// recorder.
#include <gtest/gtest.h>

#include <string>

#include "KELError.h"
#include "KELFatal.h"

namespace {
constexpr const char* TopCatalog = "KELTopologicalOperators";
constexpr int BadTopologyId = 15;

// An error of another kind, which every KELCatch must let pass.
struct ForeignError {};

// What a frame did with what was thrown into it.
std::string RunFrame(void (*iThrower)()) {
  std::string seen;
  KELTry { iThrower(); }
  // Handlers are tried in order and KELTopOpIntError is also a KELError, so the narrower one must
  // come first, or "int:" would never be seen.
  KELCatch(KELTopOpIntError, err) { seen = std::string("int:") + err->GetMsgId(); }
  KELCatch(KELError, err) { seen = std::string(err->GetErrorClassName()) + ":" + err->GetMsgId(); }
  KELCatchOthers { seen = "other"; }
  KELEndTry
  return seen;
}
}  // namespace

TEST(KELTryFrameTest, TheFirstMatchingHandlerRuns) {
  struct Case {
    void (*Thrower)();
    const char* Seen;
  };
  // KELTopOpInError differs by one letter from the class of the first handler and is not caught
  // there: it reaches the KELError handler, which reports its real class name. The last case
  // throws nothing, so no handler runs and the text stays empty.
  const Case cases[] = {
      {[] { KELThrow(KELTopOpIntError(TopCatalog, "TopOpIntBadTopology", BadTopologyId)); },
       "int:TopOpIntBadTopology"},
      {[] { KELThrow(KELTopOpInError(TopCatalog, "TopOpIntHybOpInvalidAutoIntersectFace_ERR_7555")); },
       "KELTopOpInError:TopOpIntHybOpInvalidAutoIntersectFace_ERR_7555"},
      {[] { KELThrow(KELError("KELRuntime", "Plain")); }, "KELError:Plain"},
      {[] { throw ForeignError(); }, "other"},
      {[] {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RunFrame(c.Thrower), c.Seen);
}

TEST(KELTryFrameTest, CaughtErrorCarriesCatalogAndMessageId) {
  // The checks inside the handler are skipped without a word if it never runs; this flag makes
  // that a failure.
  bool caught = false;
  KELTry { KELThrow(KELTopOpIntError(TopCatalog, "TopOpIntBadTopology", BadTopologyId)); }
  KELCatch(KELError, err) {
    caught = true;
    EXPECT_STREQ(err->GetCatalog(), TopCatalog);
    EXPECT_STREQ(err->GetMsgId(), "TopOpIntBadTopology");
    EXPECT_EQ(err->GetId(), BadTopologyId);
    Flush(err);
  }
  KELEndTry
  EXPECT_TRUE(caught);
}

TEST(KELTryFrameTest, RethrowKeepsTheClassAndForeignErrorsPassUntouched) {
  int cleanups = 0;
  auto cleanUpAndRethrow = [&cleanups](void (*iThrower)()) {
    KELTry { iThrower(); }
    KELCatch(KELError, err) {
      ++cleanups;
      // The handler knows the error only as KELError, but KELTopOpInError must arrive outside, so
      // the rethrow has to pass on the original object and not a copy cut down to the base.
      KELRethrow;
    }
    KELEndTry
  };
  EXPECT_THROW(cleanUpAndRethrow([] { KELThrow(KELTopOpInError(TopCatalog, "In")); }),
               KELTopOpInError);
  EXPECT_EQ(cleanups, 1);
  EXPECT_THROW(cleanUpAndRethrow([] { throw ForeignError(); }), ForeignError);
  // Still 1: the foreign error matched no handler, so it left the frame without the cleanup being
  // run.
  EXPECT_EQ(cleanups, 1);
}

TEST(KELFatalTest, GuardTurnsFatalErrorsIntoExceptionsAndRestoresTheHook) {
  // Setting a hook returns the one before it, so the current hook is read by setting null and
  // putting the result back at once.
  const KELFatalHook original = KELSetFatalHook(nullptr);
  KELSetFatalHook(original);
  {
    KELFatalThrowGuard guard;
    try {
      KELFatalError("AssertionFailed:_Container", "KEL3DSkObject", 263);
      FAIL() << "KELFatalError returned";
    } catch (const KELFatalErrorException& fatal) {
      EXPECT_EQ(fatal.Message, "AssertionFailed:_Container");
      EXPECT_EQ(fatal.Source, "KEL3DSkObject");
      EXPECT_EQ(fatal.Line, 263);
    }
    // Not a KELError: no try frame of the library swallows it.
    EXPECT_EQ(RunFrame([] { KELFatalError("AssertionFailed:GeoCont"); }), "other");
  }
  // The guard is gone by now, so the hook being replaced must be the one found at the start; the
  // call also leaves that hook in place.
  EXPECT_EQ(KELSetFatalHook(original), original);
}

TEST(KELFatalDeathTest, DefaultHookReportsAndStopsTheProcess) {
  // The call runs in a child process, so the test itself survives. The expected text is a regular
  // expression, hence the escaped brackets around source and line.
  EXPECT_DEATH(KELFatalError("AssertionFailed:GeoCont", "KEL3DSkObject", 265),
               "AssertionFailed:GeoCont \\(KEL3DSkObject:265\\)");
}

TEST(KELCheckFailureTest, RecordersNestAndStopRecordingWhenGone) {
  // A failure goes to every recorder alive at that moment: the outer one collects all three, the
  // inner one just the failure reported inside its block.
  KELCheckFailureRecorder outer;
  KELSysCheckFailure("ExpressionCheck:0", "KELZEBGeometry");
  {
    KELCheckFailureRecorder inner;
    KELSysCheckFailure("ExpressionCheck:NULL!=_ReverseLinkHashTab", "KEL3DSkContainer", 1131);
    ASSERT_EQ(inner.Failures().size(), 1u);
    EXPECT_EQ(inner.Failures()[0].Source, "KEL3DSkContainer");
    EXPECT_EQ(inner.Failures()[0].Line, 1131);
  }
  // Reported after the inner recorder has ended, so only the outer one may still be written to.
  // The null source is recorded as an empty string.
  KELSysCheckFailure("ExpressionCheck:PYLBody", nullptr);
  EXPECT_EQ(outer.Messages(),
            (std::vector<std::string>{"ExpressionCheck:0", "ExpressionCheck:NULL!=_ReverseLinkHashTab",
                                      "ExpressionCheck:PYLBody"}));
  EXPECT_EQ(outer.Failures().back().Source, "");
}
