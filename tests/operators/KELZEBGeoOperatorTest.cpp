/*
 * Drives a test move operator over a small box model and checks what surrounds the operator's own
 * work: the nesting level, undo actions, check-ups, the dirty mark, leak removal, logs and
 * creation. The base fixture builds one geometric container with one box, and MakeMove prepares an
 * operator that a test configures further before Run or RunSafe. Run lets a KELError out, while
 * RunSafe turns it into a result code. The undo fixture adds a second box and a running undo
 * session, and the check-up tests call KELZEBGeoCheckup directly. Nesting level, switches and undo
 * registration are process-wide, so scoped guards and TearDown confine them to one test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCX_NPYL.h"
#include "KELError.h"
#include "KELFatal.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELModelFixtures.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELVertex.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"
#include "KELZEBTestOperator.h"
#include "KELScratchDir.h"

namespace {

// Compares point by point in index order, so both lists must come from the same traversal. The
// shift is added to iA: a point at x 1.0 with a shift of 2.0 must be found at 3.0 in iB. The size
// assertion comes first because the loop indexes iB with iA's length; on a mismatch it leaves this
// helper but not the calling test.
void ExpectSamePoints(const std::vector<KELMathPoint>& iA, const std::vector<KELMathPoint>& iB, double iShiftX) {
  ASSERT_EQ(iA.size(), iB.size());
  for (size_t i = 0; i < iA.size(); ++i) {
    EXPECT_NEAR(iA[i].GetX() + iShiftX, iB[i].GetX(), 1e-9);
    EXPECT_NEAR(iA[i].GetY(), iB[i].GetY(), 1e-9);
    EXPECT_NEAR(iA[i].GetZ(), iB[i].GetZ(), 1e-9);
  }
}

class ZEBGeoOperatorTest : public ::testing::Test {
 protected:
  // The order matters: the factory comes from the container, the top data takes the configuration,
  // and AddBody needs both container and factory.
  void SetUp() override {
    _Container = KELZEBGeoContainer::CreateContainer(nullptr);
    _Factory = _Container->GetGeoFactory();
    _Configuration = new KELSoftwareConfiguration();
    _TopData = KELTopData(_Configuration);
    _Body = AddBody(0.0);
  }
  // Releases the two objects the fixture created itself. The factory and the body are plain
  // pointers obtained through the container, so they are not released separately.
  void TearDown() override {
    _Configuration->Release();
    _Container->Release();
  }

  // Builds a unit box with its low corner at iX on the X axis, completes it, and only then wraps
  // it in a model body. With iX 0 the box spans 0 to 1 and with iX 3 it spans 3 to 4, so a move of
  // both by 2 gives 2 to 3 and 5 to 6, still apart.
  KELZEBBody* AddBody(double iX) {
    KELBody* box = _Factory->CreateBody();
    KELFixtures::AddBox(box, iX, 0.0, 0.0, 1.0);
    box->Completed();
    return KELZEBGeoUtilities::CreateZEBBody(_Container, box, nullptr, nullptr, nullptr);
  }

  // The caller owns the operator and can still change its settings before running it. The
  // translation of 2 along X is the shift the undo tests expect per run, so changing it here means
  // changing their numbers too.
  std::unique_ptr<KELZEBTestMove> MakeMove(KELTestMoveBehaviour iBehaviour = KELTestMoveBehaviour::Move) {
    std::unique_ptr<KELZEBTestMove> move(KELZEBTestMove::Create(_Container, &_TopData));
    move->AddBody(_Body);
    move->SetTranslation(KELMathVector(2.0, 0.0, 0.0));
    move->SetBehaviour(iBehaviour);
    return move;
  }

  KELZEBGeoContainer* _Container = nullptr;
  KELGeoFactory* _Factory = nullptr;
  KELSoftwareConfiguration* _Configuration = nullptr;
  // Operators receive the address of this member, so it has to outlive the ones a test creates.
  KELTopData _TopData;
  KELZEBBody* _Body = nullptr;
};

// Pretends the run is nested in another operator's run.
struct KELLevelScope {
  // iLevel is the level before the run, not the one seen inside it: the run adds one, so a scope
  // of 1 gives an operator working at level 2. The destructor puts the previous value back even
  // when an assertion leaves the test early, otherwise later tests would start as nested runs.
  explicit KELLevelScope(int iLevel) : _Previous(KELZEBGeoOperator::_CallRecursivityLevel) {
    KELZEBGeoOperator::_CallRecursivityLevel = iLevel;
  }
  ~KELLevelScope() { KELZEBGeoOperator::_CallRecursivityLevel = _Previous; }
  int _Previous;
};

bool Contains(const std::string& iText, const char* iLine) { return iText.find(iLine) != std::string::npos; }

// Crosses 2 nestings, 3 check-up settings, 4 check levels, 2 undo choices and 4 behaviours, which
// makes 192 combinations, each executed once with Run and once with RunSafe. The expectations are
// written as formulas over these inputs, so a changed rule is changed in one line.
TEST_F(ZEBGeoOperatorTest, RunProtocolMatrix) {
  const KELTestMoveBehaviour behaviours[] = {KELTestMoveBehaviour::Move, KELTestMoveBehaviour::Fail,
                                             KELTestMoveBehaviour::ThrowKELError, KELTestMoveBehaviour::ThrowOther};
  for (int nesting : {1, 2})
    for (int setting : {1, 0, -1})
      for (int checkLevel = 0; checkLevel <= 3; ++checkLevel)
        for (bool undo : {true, false})
          for (KELTestMoveBehaviour behaviour : behaviours) {
            SCOPED_TRACE(testing::Message() << "nesting " << nesting << " setting " << setting << " check level "
                                            << checkLevel << " undo " << undo << " behaviour "
                                            << static_cast<int>(behaviour));
            KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, checkLevel);
            const bool throws = behaviour == KELTestMoveBehaviour::ThrowKELError;
            const bool foreign = behaviour == KELTestMoveBehaviour::ThrowOther;
            // Nesting 1 starts from level 0 and is the outermost run; it alone may open an undo
            // action or keep a check-up.
            const bool top = nesting == 1;
            for (bool safe : {false, true}) {
              // The container is shared by all combinations, so a mark left by an earlier
              // successful run would otherwise be taken for this run's.
              _Container->SetDirtyState(false);
              auto move = MakeMove(behaviour);
              move->SetCheckup(setting);
              move->SetUndoAllowed(undo);
              // Set after the operator is built and undone at the end of this pass, so Run and
              // RunSafe both start from nesting - 1.
              KELLevelScope scope(nesting - 1);
              KELPYLOutputCapture trace;
              HRESULT code = S_OK;
              bool caughtKEL = false, caughtForeign = false;
              try {
                // RunSafe answers an HRESULT while Run answers an int with 0 for success, so the
                // latter is mapped to the same scale. If an exception escapes, the code keeps its
                // initial S_OK and says nothing about the outcome.
                if (safe) code = move->RunSafe();
                else code = move->Run() == 0 ? S_OK : E_FAIL;
              } catch (KELError&) {
                caughtKEL = true;
              } catch (KELTestForeignError&) {
                caughtForeign = true;
              }
              const std::string text = trace.Text();
              // The level must be back at its starting value on each way out, including an
              // exception that passed through the operator.
              EXPECT_EQ(KELZEBGeoOperator::_CallRecursivityLevel, nesting - 1);
              EXPECT_EQ(move->GetTestExt()->_SeenLevel, nesting);
              EXPECT_EQ(caughtForeign, foreign) << "errors of another class pass through";
              // A KELError reaches the caller from Run but not from RunSafe, which answers E_FAIL
              // for it below. A foreign error reaches the caller from both.
              EXPECT_EQ(caughtKEL, throws && !safe);
              EXPECT_EQ(Contains(text, "KELZEBGeoUndoRedoFnb::BeginAction "), top && undo);
              // End and forget exclude each other: an action that was begun is ended after a
              // normal run and after a run that merely answers failure, and forgotten when an
              // exception of either kind leaves the work.
              EXPECT_EQ(Contains(text, "KELZEBGeoUndoRedoFnb::EndAction "), top && undo && !throws && !foreign);
              EXPECT_EQ(Contains(text, "KELZEBGeoUndoRedoFnb::ForgetAction "), top && undo && (throws || foreign))
                  << "errors of every class forget the action";
              if (!safe) {
                EXPECT_EQ(move->GetLastCheckup() != nullptr, top && setting != 0 && checkLevel > 0)
                    << "the check-up runs at level 1 only";
              } else if (!foreign) {
                // Foreign errors are kept out of this branch because they leave RunSafe before it
                // can answer, so there is no code to compare.
                EXPECT_EQ(move->GetLastCheckup(), nullptr) << "RunSafe deletes the check-up";
                EXPECT_EQ(code, behaviour == KELTestMoveBehaviour::Move ? S_OK : E_FAIL);
                // The container is marked only for a successful move with setting 1; settings 0
                // and -1 leave it unmarked. The check level plays no part.
                EXPECT_EQ(_Container->GetDirtyState(), behaviour == KELTestMoveBehaviour::Move && setting == 1);
              }
              EXPECT_FALSE(move->HasFailedBefore());
              EXPECT_FALSE(move->HasFailedAfter());
            }
          }
}

// The operator throws after it has changed the model. No undo layer is active in this fixture, so
// nothing takes the change back and RunSafe answers success without marking the container. With
// the undo layer active the same behaviour answers E_FAIL, as the failed-run test of the undo
// fixture shows.
TEST_F(ZEBGeoOperatorTest, RunSafeAfterTheModelChangedAnswersSuccessWithoutDirtyMark) {
  auto move = MakeMove(KELTestMoveBehaviour::ModifyThenThrow);
  _Container->SetDirtyState(false);
  EXPECT_EQ(move->RunSafe(), S_OK);
  EXPECT_FALSE(_Container->GetDirtyState());
}

TEST_F(ZEBGeoOperatorTest, DirtyMarkFollowsTheLog) {
  // An operator that logged nothing (an empty log) leaves the dirty state
  // alone; without any log it marks the container.
  KELZEBLog* log = KELZEBLog::Create(nullptr);
  auto quiet = MakeMove();
  quiet->SetLog(log);
  // With no body left to move, the run succeeds but has nothing to write, so the given log stays
  // empty. That separates this case from the matrix, where a move without a given log marks the
  // container.
  quiet->GetTestExt()->_Bodies.RemoveAll(KELCollec::KeepAllocation);
  _Container->SetDirtyState(false);
  EXPECT_EQ(quiet->RunSafe(), S_OK);
  EXPECT_FALSE(_Container->GetDirtyState());
  delete log;
}

// At level 1 a model broken by the run is only recorded in HasFailedAfter; at levels 2 and 3 the
// run throws a KELTopOpInError instead. The second half shows that a model already broken before
// the run is not blamed on the operator.
TEST_F(ZEBGeoOperatorTest, CheckUpAfterTheRunThrowsOnlyFromLevelTwoOnAModelItBroke) {
  struct Case {
    int _CheckLevel;
    bool _Throws;
  } cases[] = {{1, false}, {2, true}, {3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._CheckLevel);
    KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, c._CheckLevel);
    auto move = MakeMove(KELTestMoveBehaviour::ShareBody);
    bool thrown = false;
    try {
      move->Run();
    } catch (KELTopOpInError& error) {
      thrown = true;
      EXPECT_STREQ(error.GetMsgId(), "TopOpIntHybOpInvalidAutoIntersectFace_ERR_7555");
      EXPECT_STREQ(error.GetCatalog(), "KELTopologicalOperators");
      // The constant does not fit a signed int, so it is an unsigned literal and needs the cast to
      // match the error's signed identifier, -2147418113.
      EXPECT_EQ(error.GetId(), static_cast<int>(0x8000FFFF));
    }
    EXPECT_EQ(thrown, c._Throws);
    // The two outcomes exclude each other: when the check-up throws, the exception leaves before
    // the failure flag is set.
    EXPECT_EQ(move->HasFailedAfter(), !c._Throws) << "a thrown check-up gives no answer";
    EXPECT_EQ(KELZEBGeoOperator::_CallRecursivityLevel, 0);
    // Mend the model for the next case.
    while (_Container->GetNbSystems() > 1) _Container->RemoveSystem(_Container->GetSystem(2));
  }
  // The loop has left one system, so the model is sound again. Breaking it by hand, with a second
  // model body on the same modeller body, puts the damage before the next run instead of inside
  // it. The local reference can be released at once because the container holds the twin.
  KELZEBBody* twin = KELZEBBody::Create(_Container);
  twin->SetPYLBody(_Body->GetPYLBody(), 0);
  _Container->AddSystem(twin, 0);
  twin->Release();
  // The model is broken now: a later run finds it broken before and does
  // not throw.
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 2);
  auto again = MakeMove();
  // Level 2 made the loop's run throw, but here the check-up before the run already fails, so the
  // one after it raises nothing and Run answers 0.
  EXPECT_EQ(again->Run(), 0);
  EXPECT_TRUE(again->HasFailedBefore());
}

// The check level must be 2 here, the level at which a broken model otherwise makes the run throw;
// the second switch turns that into a process exit. EXPECT_EXIT executes the run in a child
// process, so the test program itself goes on.
TEST_F(ZEBGeoOperatorTest, CheckUpFailureExitsWith66WhenAsked) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 2);
  KELZEBSysSwitchGuard exit66(KELZEBSwitch::Exit66, 1);
  auto move = MakeMove(KELTestMoveBehaviour::ShareBody);
  EXPECT_EXIT(move->Run(), testing::ExitedWithCode(66), "");
}

TEST_F(ZEBGeoOperatorTest, LeakedModellerObjectsAreRemovedAndStrictModeExitsWith77) {
  {
    KELZEBSysSwitchGuard leaks(KELZEBSwitch::OLKDetection, 1);
    auto move = MakeMove(KELTestMoveBehaviour::LeakObject);
    std::vector<KELBody*> before;
    // Counted after the operator is built and right before the run, so the comparison covers the
    // run's effect alone.
    _Factory->GetBodies(before);
    ASSERT_EQ(move->Run(), 0);
    std::vector<KELBody*> after;
    _Factory->GetBodies(after);
    // The moved body replaced the old one; the leaked body and the marker
    // are gone.
    EXPECT_EQ(after.size(), before.size());
  }
  // The first guard's block has ended, so this setting does not overlap with it. At 2 a leak ends
  // the process instead of being removed, hence the child process of EXPECT_EXIT.
  KELZEBSysSwitchGuard strict(KELZEBSwitch::OLKDetection, 2);
  auto move = MakeMove(KELTestMoveBehaviour::LeakObject);
  EXPECT_EXIT(move->Run(), testing::ExitedWithCode(77), "");
}

// Leaks in either factory, on success (leak detection on) and on failure
// (always): the factories come out with what they held.
TEST_F(ZEBGeoOperatorTest, LeaksLeaveEveryFactoryAfterSuccessAndFailure) {
  struct Case {
    const char* _Name;
    KELTestMoveBehaviour _Behaviour;
    // Value given to the leak-detection switch. The last two cases differ only in this field and
    // expect the same result, since a failed run removes its leaks with detection off too.
    int _Detection;
  } cases[] = {
      {"implicit factory, success", KELTestMoveBehaviour::LeakObject, 1},
      {"root factory, success", KELTestMoveBehaviour::LeakInRoot, 1},
      {"root factory, failure, detection on", KELTestMoveBehaviour::LeakThenThrow, 1},
      {"root factory, failure, detection off", KELTestMoveBehaviour::LeakThenThrow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Name);
    KELZEBSysSwitchGuard leaks(KELZEBSwitch::OLKDetection, c._Detection);
    // Leaked bodies and markers are the empty ones.
    auto empty = [&] {
      int count = 0;
      for (KELGeoFactory* factory : {_Factory, _Container->GetImplicitGeoFactory()}) {
        std::vector<KELBody*> bodies;
        factory->GetBodies(bodies);
        for (KELBody* body : bodies) count += body->GetNbCells(-1) == 0 ? 1 : 0;
      }
      return count;
    };
    auto move = MakeMove(c._Behaviour);
    // The result is ignored on purpose: some cases succeed and others fail, and both must leave no
    // empty body behind.
    move->RunSafe();
    EXPECT_EQ(empty(), 0);
  }
}

// A failed run still switches the reverse links off and checks the model
// after it.
TEST_F(ZEBGeoOperatorTest, AFailedRunSwitchesReverseLinksOffAndChecksTheModel) {
  // Level 1 makes the check-up record what it finds without throwing, so the operator's own error
  // remains the one the test sees.
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
  {
    auto linked = MakeMove(KELTestMoveBehaviour::LinksThenThrow);
    EXPECT_EQ(linked->RunSafe(), E_FAIL);
    // The behaviour switches links on and then throws, so a counter of 0 shows that the failed run
    // still balanced them.
    EXPECT_EQ(_Body->GetReverseLinkCounter(), 0);
    EXPECT_EQ(_Body->GetReverseLinkTableSize(), -1) << "the table went with the links";
  }
  auto breaking = MakeMove(KELTestMoveBehaviour::BreakThenThrow);
  KELPYLOutputCapture trace;
  KELCheckFailureRecorder failures;
  // Run is used because RunSafe would swallow the error. The flags stay readable on the operator
  // after the exception and tell damage found before the run from damage found after it.
  EXPECT_THROW(breaking->Run(), KELError);
  EXPECT_FALSE(breaking->HasFailedBefore());
  EXPECT_TRUE(breaking->HasFailedAfter()) << "the check-up after the failed run found the broken model";
}

TEST_F(ZEBGeoOperatorTest, DevelopmentStageTracesTheLevel) {
  KELZEBSysSwitchGuard stage(KELZEBSwitch::DevelopmentStage, 1);
  auto move = MakeMove();
  KELPYLOutputCapture trace;
  ASSERT_EQ(move->Run(), 0);
  // The traced number is the level after the change: an outermost run goes from 0 to 1 on entry
  // and back to 0 on exit.
  EXPECT_TRUE(Contains(trace.Text(), "KELZEBTestMove Level++=1\n"));
  EXPECT_TRUE(Contains(trace.Text(), "KELZEBTestMove Level--=0\n"));
}

TEST_F(ZEBGeoOperatorTest, NestedRunOpensNoUndoActionAndNoCheckUp) {
  KELZEBSysSwitchGuard level(KELZEBSwitch::CheckUpLevel, 1);
  auto outer = MakeMove();
  outer->SetNested(true);
  KELPYLOutputCapture trace;
  ASSERT_EQ(outer->Run(), 0);
  EXPECT_EQ(outer->GetTestExt()->_NestedResult, S_OK);
  const std::string text = trace.Text();
  // The first and the last occurrence coincide when there is no second one, so a nested run that
  // opened its own action would separate the two positions.
  EXPECT_EQ(text.find("BeginAction"), text.rfind("BeginAction")) << "one undo action, the outer one's";
  EXPECT_NE(outer->GetLastCheckup(), nullptr);
}

TEST_F(ZEBGeoOperatorTest, CreationRefusesNullInputsAndForeignPaths) {
  KELPYLnullCounter soft;
  // The cast selects the overload, since a bare nullptr fits both pointer types. Each refusal
  // answers null and raises one soft error, which gives the count of 2.
  EXPECT_EQ(KELZEBTestMove::Create(static_cast<KELZEBGeoContainer*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(KELZEBTestMove::Create(static_cast<KELZEBInstancePath*>(nullptr), &_TopData), nullptr);
  EXPECT_EQ(soft.Count(), 2);

  // A path to a reference holding our container gives an operator on it; a
  // reference without a geometric container gives one with no container,
  // whose run fails.
  KELZEBPSContainer* ps = KELZEBPSContainer::CreateContainer(nullptr);
  KELZEBReference* root = KELZEBReference::Create(ps);
  ps->SetRootReference(root);
  KELZEBInstancePath* empty = KELZEBInstancePath::Create(ps);
  // The path is created while the reference has no data container. Creation still succeeds, and
  // the missing container shows up as a failing run.
  std::unique_ptr<KELZEBTestMove> lost(KELZEBTestMove::Create(empty, &_TopData));
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->GetTestExt()->GetZEBGeoContainer(), nullptr);
  EXPECT_NE(lost->Run(), 0);
  root->SetDataContainer(_Container);
  KELZEBInstancePath* path = KELZEBInstancePath::Create(ps);
  std::unique_ptr<KELZEBTestMove> found(KELZEBTestMove::Create(path, &_TopData));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetTestExt()->GetZEBGeoContainer(), _Container);
  EXPECT_NE(found->GetTestExt()->SetWorkInstancePath(path), S_OK) << "a path is set once";
  // The operators go before the paths they were created on. The container is then detached from
  // the reference, because it belongs to the fixture and TearDown releases it.
  found.reset();
  lost.reset();
  path->Release();
  empty->Release();
  root->SetDataContainer(nullptr);
  root->Release();
  ps->Release();
}

TEST_F(ZEBGeoOperatorTest, LogJournalAndRuleBookkeeping) {
  auto move = MakeMove();
  KELZEBTestMoveExt* ext = move->GetTestExt();
  KELPYLnullCounter soft;
  KELZEBLog* given = KELZEBLog::Create(nullptr);
  ext->SetLog(given);
  ext->SetLog(given);
  EXPECT_EQ(soft.Count(), 0) << "the same log again changes nothing";
  KELZEBLog* other = KELZEBLog::Create(nullptr);
  // A second, different log is refused with a soft error and the first one stays in use; only
  // repeating the same pointer is accepted silently.
  ext->SetLog(other);
  EXPECT_EQ(soft.Count(), 1);
  EXPECT_EQ(ext->GetLog(), given);
  ASSERT_EQ(move->Run(), 0);
  EXPECT_FALSE(given->IsEmpty());
  KELListPtrKELZEBBody bodies;
  KELRawCollint kinds;
  KELListPtrKELZEBObject objects;
  move->GetLoggedZEBObjects(bodies, kinds, objects);
  // Positions in the list start at 1, so a result of at least 1 means the moved body was logged.
  EXPECT_GE(objects.Locate(_Body, 1), 1);
  // The journal is handed over once: the caller owns it and deletes it, and a second request
  // answers null with one more soft error, bringing the count from 1 to 2.
  KELPYLJournalList* journal = move->GetJournalList(true);
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(move->GetJournalList(true), nullptr);
  EXPECT_EQ(soft.Count(), 2);
  delete journal;
  move.reset();  // the given log outlives the operator
  EXPECT_FALSE(given->IsEmpty());
  delete other;
  delete given;
}

TEST_F(ZEBGeoOperatorTest, TransformInputWithoutPathLeavesValues) {
  // Makes TransformInput callable from the test through a using declaration and inherits the
  // constructors, so the method is exercised without running an operator. The object is
  // reference-counted, hence Release at the end instead of delete.
  struct Probe : KELZEBTestMoveExt {
    using KELZEBTestMoveExt::KELZEBTestMoveExt;
    using KELZEBGeoOperatorExt::TransformInput;
  };
  Probe* probe = new Probe(_Container, &_TopData);
  double length = 3.0;
  KELMathPoint point(1.0, 2.0, 3.0);
  KELMathVector vector(0.0, 1.0, 0.0);
  KELMathTransformation motion(KELMathVector(1.0, 0.0, 0.0));
  KELMathAxis axis;
  EXPECT_EQ(probe->TransformInput(length), S_OK);
  EXPECT_EQ(probe->TransformInput(point), S_OK);
  EXPECT_EQ(probe->TransformInput(vector), S_OK);
  EXPECT_EQ(probe->TransformInput(motion), S_OK);
  EXPECT_EQ(probe->TransformInput(axis), S_OK);
  // Exact equality is intended: without an instance path the values must stay untouched, not
  // merely close. The motion and the axis are checked by their result code alone.
  EXPECT_EQ(length, 3.0);
  EXPECT_EQ(point.GetY(), 2.0);
  EXPECT_EQ(vector.GetY(), 1.0);
  probe->Release();
}

// ---- undo ----

class ZEBGeoUndoTest : public ZEBGeoOperatorTest {
 protected:
  // The session starts after both boxes exist, so building them is not part of what can be undone.
  // Activation is left to the tests, because they choose the undo mode first.
  void SetUp() override {
    ZEBGeoOperatorTest::SetUp();
    _Second = AddBody(3.0);
    KELFnbSessionUndo::Start();
  }
  // Goes backwards through the setup: the undo layer lets go of the container and the session
  // stops before the base fixture releases the container.
  void TearDown() override {
    KELZEBGeoUndoRedoFnb::Deactivate();
    KELFnbSessionUndo::Stop();
    ZEBGeoOperatorTest::TearDown();
  }
  // The operator dies when this helper returns, so a later undo or redo has to work from recorded
  // state alone. A failed assertion leaves only the helper, not the test that called it.
  void RunMoveOfBoth() {
    auto move = MakeMove();
    move->AddBody(_Second);
    ASSERT_EQ(move->RunSafe(), S_OK);
  }
  KELZEBBody* _Second = nullptr;
};

TEST_F(ZEBGeoUndoTest, ObjectLayerUndoAndRedoOfAnOperatorThatMovedTwoBodies) {
  KELZEBGeoUndoRedoModeGuard mode(true);
  ASSERT_EQ(KELZEBGeoUndoRedoFnb::Activate(_Container), S_OK);
  const auto first = VertexPoints(_Body), second = VertexPoints(_Second);
  // Addresses are kept as well as coordinates: undo must bring back the very same modeller bodies,
  // not equal copies, and redo must bring back the moved one.
  KELBody* firstPYL = _Body->GetPYLBody();
  KELBody* secondPYL = _Second->GetPYLBody();
  KELZEBAtom* firstAtom = _Body->GetNextAtom(nullptr);
  RunMoveOfBoth();
  ExpectSamePoints(first, VertexPoints(_Body), 2.0);
  ExpectSamePoints(second, VertexPoints(_Second), 2.0);
  KELBody* movedPYL = _Body->GetPYLBody();
  ASSERT_NE(KELZEBSysUndoRedoFnb::GetCurrentMemento(), nullptr);

  ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
  ExpectSamePoints(first, VertexPoints(_Body), 0.0);
  ExpectSamePoints(second, VertexPoints(_Second), 0.0);
  EXPECT_EQ(_Body->GetPYLBody(), firstPYL);
  EXPECT_EQ(_Second->GetPYLBody(), secondPYL);
  EXPECT_EQ(_Body->GetNextAtom(nullptr), firstAtom) << "the model objects keep their identity";
  EXPECT_EQ(_Body->CheckUp(100), S_OK);

  ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
  ExpectSamePoints(first, VertexPoints(_Body), 2.0);
  ExpectSamePoints(second, VertexPoints(_Second), 2.0);
  EXPECT_EQ(_Body->GetPYLBody(), movedPYL);
  EXPECT_EQ(KELZEBSysUndoRedoFnb::Redo(), E_FAIL) << "nothing left to redo";
}

TEST_F(ZEBGeoUndoTest, FailedRunIsForgottenAndUndoPointComesBack) {
  KELZEBGeoUndoRedoModeGuard mode(true);
  KELZEBGeoUndoRedoFnb::Activate(_Container);
  const auto first = VertexPoints(_Body);
  KELBody* firstPYL = _Body->GetPYLBody();
  {
    auto failing = MakeMove(KELTestMoveBehaviour::ModifyThenThrow);
    EXPECT_EQ(failing->RunSafe(), E_FAIL) << "the change went with the failed action";
  }
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 0) << "a failed action is forgotten, not recorded";
  ExpectSamePoints(first, VertexPoints(_Body), 0.0);
  EXPECT_EQ(_Body->GetPYLBody(), firstPYL) << "the failed action was taken back";
  // Interactive use: the point is set once, each later run starts from it.
  RunMoveOfBoth();
  const auto moved = VertexPoints(_Body);
  // The point is set with the boxes at offset 2. Two more runs take them to 4 and then 6, and
  // UndoAction returns to 2, not to the 4 a single undo step would give. The run after that
  // reaches 4 and the second UndoAction returns to 2 again.
  ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
  RunMoveOfBoth();
  RunMoveOfBoth();
  ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK);
  ExpectSamePoints(moved, VertexPoints(_Body), 0.0);
  ExpectSamePoints(first, VertexPoints(_Body), 2.0);
  RunMoveOfBoth();
  ASSERT_EQ(KELZEBSysUndoRedoFnb::UndoAction(), S_OK) << "the point stays";
  ExpectSamePoints(moved, VertexPoints(_Body), 0.0);
}

TEST_F(ZEBGeoUndoTest, OwnMementoModeSwapsBodiesWithTheirImages) {
  // Here the bodies to watch are listed explicitly, in contrast to the object-layer mode, which
  // needs only the container.
  KELZEBGeoUndoRedoModeGuard mode(false);
  KELListPtrKELZEBBody bodies;
  bodies.Append(_Body);
  bodies.Append(_Second);
  bodies.Append(_Body);
  KELPYLOutputCapture trace;
  ASSERT_EQ(KELZEBGeoUndoRedoFnb::Activate(_Container, bodies), S_OK);
  EXPECT_EQ(KELZEBGeoUndoRedoFnb::GetRegisteredBodies().Size(), 2) << "duplicates dropped";
  const auto first = VertexPoints(_Body), second = VertexPoints(_Second);
  KELBody* firstPYL = _Body->GetPYLBody();
  // Taken before the run, so that an image body added to the container as a system would show as a
  // higher count.
  const int systems = _Container->GetNbSystems();
  RunMoveOfBoth();
  EXPECT_EQ(_Container->GetNbSystems(), systems) << "images stay out of the model";
  // One operator run gives one step although it moved two registered bodies, so a single Undo
  // restores both.
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 1);
  ASSERT_EQ(KELFnbSessionUndo::Undo(), S_OK);
  ExpectSamePoints(first, VertexPoints(_Body), 0.0);
  ExpectSamePoints(second, VertexPoints(_Second), 0.0);
  EXPECT_EQ(_Body->GetPYLBody(), firstPYL);
  ASSERT_EQ(KELFnbSessionUndo::Redo(), S_OK);
  ExpectSamePoints(first, VertexPoints(_Body), 2.0);
  const std::string text = trace.Text();
  EXPECT_TRUE(Contains(text, "KELZEBGeoUndoRedoMemento::SetMemento for Input ZEBBody Tag "));
  EXPECT_TRUE(Contains(text, "KELZEBGeoUndoRedoMemento::Undo "));
  EXPECT_TRUE(Contains(text, "KELZEBGeoUndoRedoMemento::RestoreData Current ZEBBody Tag "));
  // In this mode the end and forget of an action only trace.
  EXPECT_EQ(KELZEBGeoUndoRedoFnb::EndAction(), S_OK);
  EXPECT_EQ(KELZEBGeoUndoRedoFnb::ForgetAction(), S_OK);
  EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 1);
}

TEST_F(ZEBGeoUndoTest, BodyListNeedsOwnMementoModeAndAContainer) {
  KELListPtrKELZEBBody bodies;
  bodies.Append(_Body);
  {
    KELZEBGeoUndoRedoModeGuard mode(true);
    // The overload without a container fails in both modes, for different reasons: in object-layer
    // mode a body list is not accepted, and in the other mode a container has to be registered
    // first.
    EXPECT_EQ(KELZEBGeoUndoRedoFnb::Activate(bodies), E_FAIL);
  }
  KELZEBGeoUndoRedoModeGuard mode(false);
  EXPECT_EQ(KELZEBGeoUndoRedoFnb::Activate(bodies), E_FAIL) << "no container registered yet";
}

// ---- check-up ----

class ZEBGeoCheckupTest : public ZEBGeoOperatorTest {};

TEST_F(ZEBGeoCheckupTest, FindingsOfEachPass) {
  std::unique_ptr<KELZEBGeoCheckup> check(KELZEBGeoCheckup::Create(_Container));
  check->SetPYLCheck();
  // One check-up object is run repeatedly on a changing model. Its error count belongs to the last
  // run and does not add up over runs.
  check->Run();
  EXPECT_FALSE(check->IsError()) << "a sound model";

  // Two model bodies on one modeller body: one error, one trace line.
  KELZEBBody* twin = KELZEBBody::Create(_Container);
  twin->SetPYLBody(_Body->GetPYLBody(), 0);
  _Container->AddSystem(twin, 0);
  twin->Release();
  KELPYLOutputCapture trace;
  check->Run();
  EXPECT_EQ(check->GetNbErrors(), 1);
  EXPECT_TRUE(Contains(trace.Text(), " with an already used PYLBody "));
  // Removed so that the errors counted next come from the hollow body alone.
  _Container->RemoveSystem(twin);

  // A model body without modeller body: the modeller pass and the link pass.
  KELZEBBody* hollow = KELZEBBody::Create(_Container);
  _Container->AddSystem(hollow, 0);
  hollow->Release();
  check->Run();
  EXPECT_GE(check->GetNbErrors(), 2);
  EXPECT_EQ(KELZEBGeoCheckup::Create(nullptr), nullptr);
}

// The light check-up still checks the collisions of small bodies; only
// bodies above its cell limit go unchecked.
TEST_F(ZEBGeoCheckupTest, LightModeChecksTheCollisionsOfSmallBodies) {
  // A box has 8 vertices, 12 edges, 6 faces and 1 volume, so 27 cells. Two boxes make 54 cells and
  // are still checked in light mode; four make 108 and are passed over.
  struct Case {
    int _Boxes;  // overlapping boxes in one body, 27 cells each
    bool _LightFinds;
  } cases[] = {{2, true}, {4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c._Boxes);
    KELBody* broken = _Factory->CreateBody();
    // Each box is offset by 0.25 on all three axes from the one before. With side 1 even the first
    // and fourth, 0.75 apart, still overlap, so the body is faulty in both cases.
    for (int k = 0; k < c._Boxes; ++k) KELFixtures::AddBox(broken, 5.0 + 0.25 * k, 0.25 * k, 0.25 * k, 1.0);
    broken->Completed();
    KELZEBBody* body = KELZEBGeoUtilities::CreateZEBBody(_Container, broken, nullptr, nullptr, nullptr);
    KELPYLOutputCapture trace;
    for (bool light : {true, false}) {
      // A new check-up per mode keeps the light setting from carrying over to the full one, which
      // must find the collision in both cases.
      std::unique_ptr<KELZEBGeoCheckup> check(KELZEBGeoCheckup::Create(_Container));
      check->SetPYLCheck();
      if (light) check->SetLightMode();
      check->Run();
      EXPECT_EQ(check->IsError(), !light || c._LightFinds) << "light " << light;
    }
    _Container->RemoveSystem(body);
  }
}

TEST_F(ZEBGeoCheckupTest, BodyLinkCountIsComparedFromTheSecondRunAndFaultyBodiesAreSaved) {
  std::unique_ptr<KELZEBGeoCheckup> check(KELZEBGeoCheckup::Create(_Container));
  // The first run has no earlier count to compare with and only sets the baseline. The unused body
  // raises the count for the second run, and the third compares equal counts.
  check->Run();
  EXPECT_FALSE(check->IsError());
  // A modeller body nobody uses or links: faulty for the container.
  _Factory->CreateBody();
  check->Run();
  EXPECT_TRUE(check->IsError()) << "the count grew since the last run";
  check->Run();
  EXPECT_FALSE(check->IsError()) << "it did not grow again";

  // Two boxes through each other in one body: the body checker finds the
  // collision, and the faulty body is saved under the model name.
  const int saved = KELZEBGeoCheckup::GetNbSavedFiles();
  KELBody* broken = _Factory->CreateBody();
  KELFixtures::AddBox(broken, 5.0, 0.0, 0.0, 1.0);
  KELFixtures::AddBox(broken, 5.5, 0.5, 0.5, 1.0);
  broken->Completed();
  KELZEBGeoUtilities::CreateZEBBody(_Container, broken, nullptr, nullptr, nullptr);
  std::unique_ptr<KELZEBGeoCheckup> plain(KELZEBGeoCheckup::Create(_Container));
  plain->SetPYLCheck();
  plain->Run();
  EXPECT_TRUE(plain->IsError());
  EXPECT_EQ(KELZEBGeoCheckup::GetNbSavedFiles(), saved) << "no model name, nothing saved";
  // A model name longer than any fixed buffer.
  const KELScratchDir scratch;
  const std::string& directory = scratch.Dir();
  ASSERT_FALSE(directory.empty());
  KELCX_NPYL::SetRecordDirectory(directory.c_str());
  // Turns recording off on each way out, including a failed assertion. It is declared after the
  // scratch directory and so is destroyed before it, which keeps the record directory from
  // outliving the folder it names.
  struct RecordsOff {
    ~RecordsOff() { KELCX_NPYL::SetRecordDirectory(nullptr); }
  } recordsOff;
  const std::string prefix = "checkup_" + std::string(200, 'x');
  std::unique_ptr<KELZEBGeoCheckup> named(KELZEBGeoCheckup::Create(_Container));
  named->SetPYLCheck();
  named->SetModelName(prefix.c_str());
  KELPYLOutputCapture trace;
  named->Run();
  EXPECT_TRUE(Contains(trace.Text(), " KELZEBGeoCheckup::RunBody detects Collisions for PYLBody "));
  // An assertion, because the file opened below has this number at the end of its name.
  ASSERT_EQ(KELZEBGeoCheckup::GetNbSavedFiles(), saved + 1);
  // A name no file system takes: nothing saved, nothing overrun.
  const std::string huge(3000, 'y');
  std::unique_ptr<KELZEBGeoCheckup> overlong(KELZEBGeoCheckup::Create(_Container));
  overlong->SetPYLCheck();
  overlong->SetModelName(huge.c_str());
  overlong->Run();
  // A file that cannot be written must not hide the finding: the collision is still reported as an
  // error.
  EXPECT_TRUE(overlong->IsError());
  const std::string file = directory + "/" + prefix + std::to_string(saved + 1);
  FILE* written = std::fopen(file.c_str(), "rb");
  ASSERT_NE(written, nullptr);
  std::fclose(written);
}

}  // namespace
