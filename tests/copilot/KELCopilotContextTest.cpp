// The snapping assistant's creation, run protocol, context setters,
// candidate requests, tolerances, interrupt, reset and debug switches.
#include <cmath>
#include <limits>
#include <string>

#include "KELContainerBytes.h"
#include "KELCopilotFixture.h"
#include "KELEnvGuard.h"
#include "KELError.h"
#include "KELFnbSessionUndo.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELFailureSeam.h"
#include "KELMathDebug.h"
#include "KELPYLOutput.h"
#include "KELPYLTransaction.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"
#include "KELZEBGeoOperator.h"
#include <functional>

namespace {
using Peer = KELZEBGeoCopilot2Peer;
// Values for the setters to refuse. They are never compared with ==, which is false for a NaN even
// against itself.
const double KELNaN = std::numeric_limits<double>::quiet_NaN();
const double KELInf = std::numeric_limits<double>::infinity();

// What the test interrupt function saw.
struct KELPolls {
  // Counts since the last reset; the tests compare it with the exact number of polls a run makes.
  int _Count = 0;
  // Polls that came with an argument other than 0.
  int _BadArguments = 0;
  int _Level = 0;        // the run level at the last poll
  int _AnswerFrom = 0;   // answers non-zero from this poll on (0 never)
};
// Has to be global, as the interrupt function is a plain function pointer with no room for user
// data.
KELPolls gPolls;

// Records the poll first and then decides. With _AnswerFrom = 2 the first poll gets 0 and the
// second and later ones get 1; with 0 no poll ever interrupts.
unsigned char KELTestInterrupt(int iFirst, int iSecond) {
  ++gPolls._Count;
  if (iFirst != 0 || iSecond != 0) ++gPolls._BadArguments;
  gPolls._Level = KELZEBGeoOperator::_CallRecursivityLevel;
  return gPolls._AnswerFrom > 0 && gPolls._Count >= gPolls._AnswerFrom ? 1 : 0;
}

// Reads the debug switches again when it goes, so that later tests see the
// process's own environment.
struct KELSwitchesReread {
  // Declare it before any guard on the environment. Locals are destroyed in reverse order, so the
  // guards then restore the variables first and this reads the restored values.
  ~KELSwitchesReread() { KELZEBGeoCopilot2Ext::ReadDebugSwitches(); }
};

class KELCopilotContextTest : public KELCopilotTest {
 protected:
  // The counters outlive a test, so each one starts from zero here.
  void SetUp() override {
    KELCopilotTest::SetUp();
    gPolls = KELPolls();
  }
};
}  // namespace

// Covers the state right after creation: what the facade answers as an operator, and the defaults
// the later tests start from.
TEST_F(KELCopilotContextTest, CreationGivesAFacadeWithoutCheckupRecordOrUndo) {
  auto copilot = MakeCopilot();
  ASSERT_NE(copilot, nullptr);
  EXPECT_EQ(copilot->GetCheckupSetting(), 0);
  EXPECT_STREQ(KELZEBGeoCopilot2::GetDefaultOperatorId()->CastToCharPtr(), "KELZEBGeoCopilot2");
  EXPECT_STREQ(Peer::Ext(copilot.get())->GetOperatorId(), "KELZEBGeoCopilot2");
  // Start values that IsRecordable may overwrite; only its null answer matters here.
  short first = 7, version = 7;
  EXPECT_EQ(copilot->IsRecordable(first, version), nullptr);
  EXPECT_FALSE(Peer::Ext(copilot.get())->IsUndoRedoAllowed());
  // Creation leaves the lazy initialisation to come, but has read the
  // tolerances already.
  EXPECT_FALSE(Peer::TolerancesInitialised(copilot.get()));
  EXPECT_DOUBLE_EQ(Peer::TolConfusion(copilot.get()), 0.001);
  EXPECT_DOUBLE_EQ(Peer::Epsilon(copilot.get()), _Container->GetToleranceObject().Epsilon1());
  EXPECT_TRUE(Peer::CandidateFilter(copilot.get()));
  // The default direction is x, which is why the setter test further down stores y.
  EXPECT_EQ(Peer::ExtrudeDirection(copilot.get())._Value.GetX(), 1.0);
  EXPECT_EQ(Peer::CellThreshold(copilot.get()), -1.0);
}

// A null container or null data is reported once each and gives no assistant. Later the facade's
// own allocation is made to fail in three ways.
TEST_F(KELCopilotContextTest, CreationRefusesNullInputsAndReleasesOnAFailedFacade) {
  KELPYLnullCounter counter;
  EXPECT_EQ(KELZEBGeoCopilot2::Create(nullptr, &_TopData), nullptr);
  EXPECT_EQ(KELZEBGeoCopilot2::Create(_Container, nullptr), nullptr);
  EXPECT_EQ(counter.Count(), 2);
  // Without the seam nothing would fail, so the rest of the test would have no meaning.
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "no failure seam in this build";
  // The facade's allocation failing, or throwing: nothing survives (the
  // sanitizer build sees any leak).
  for (KELSeamFailure failure : {KELSeamFailure::Result, KELSeamFailure::KELError, KELSeamFailure::Foreign}) {
    // Arms the first guarded allocation. A returned failure must come out as null, and a thrown
    // one must reach the caller with its type unchanged.
    KELFailureSeamGuard seam(1, failure);
    try {
      EXPECT_EQ(KELZEBGeoCopilot2::Create(_Container, &_TopData), nullptr);
      // Reached without an exception, which is right for the returned failure alone. The catch
      // branches check their own kind in the same way.
      EXPECT_EQ(failure, KELSeamFailure::Result);
    } catch (const KELError&) {
      EXPECT_EQ(failure, KELSeamFailure::KELError);
    } catch (const KELSeamForeignError&) {
      EXPECT_EQ(failure, KELSeamFailure::Foreign);
    }
    // Shows that the failure really took place, so that the loop cannot pass on an ordinary
    // creation.
    EXPECT_TRUE(KELFailureSeam::HasFired());
  }
}

TEST_F(KELCopilotContextTest, ATolerancesInErrorRaiseTheToleranceErrorWithNothingLeaked) {
  // The container's tolerance object put in its error state for the test.
  auto& tolerance = const_cast<KELTolerance&>(_Container->GetToleranceObject());
  tolerance.SetErrorState(true);
  std::string text;
  {
    // The capture has to be in place before the creation, because the error is written while the
    // tolerances are read. Creation still gives an assistant.
    KELPYLOutputCapture capture(KELPYLOutput::GetErr());
    auto copilot = MakeCopilot();
    EXPECT_NE(copilot, nullptr);
    text = capture.Text();
  }
  // The tolerance object belongs to the container, so its state is put back before anything else
  // uses it.
  tolerance.SetErrorState(false);
  EXPECT_NE(text.find("KELToleranceError"), std::string::npos);
}

// Compares the container's bytes before the creation, after it, and after two runs. An assistant
// reads the model and must leave no trace in it.
TEST_F(KELCopilotContextTest, RunFollowsTheProtocolAndChangesNothing) {
  KELZEBBody* box = AddBox();
  const std::vector<unsigned char> before = KELContainerBytes(_Container);
  // The box has just been added, so the dirty flag is cleared first; otherwise it would say
  // nothing about the runs.
  _Container->SetDirtyState(false);
  auto copilot = MakeCopilot();
  EXPECT_EQ(KELContainerBytes(_Container), before);
  KELListPtrKELZEBGeometry cells;
  for (KELZEBGeometry* g : Atoms(box)) cells.Append(g);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, cells);
  EXPECT_EQ(copilot->Run(), 0);
  // Run answers with a plain number and RunSafe with an HRESULT; both must succeed on the same
  // assistant, one after the other.
  EXPECT_EQ(copilot->RunSafe(), S_OK);
  EXPECT_FALSE(_Container->GetDirtyState());
  EXPECT_EQ(KELContainerBytes(_Container), before);
  KELListPtrKELZEBGeoCopilot2Magnet toAdd, toRemove, toModify;
  // The null entry shows that the getter empties the caller's list instead of appending to it, as
  // the sizes must add up to 0.
  toAdd.Append(nullptr);
  copilot->GetMagnetListToAdd(toAdd);
  copilot->GetMagnetListToRemove(toRemove);
  copilot->GetMagnetListToModify(toModify);
  EXPECT_EQ(toAdd.Size() + toRemove.Size() + toModify.Size(), 0);
  // Both runs have left the level they entered.
  EXPECT_EQ(KELZEBGeoOperator::_CallRecursivityLevel, 0);
}

// Session undo and the container's undo bridge are both active, so a run that behaved like an
// ordinary recorded operator would leave a memento or a step.
TEST_F(KELCopilotContextTest, ARunUnderTheUndoBridgeRecordsNoUndoStep) {
  AddBox();
  KELFnbSessionUndo::Start();
  {
    KELZEBGeoUndoRedoModeGuard mode(true);
    KELZEBGeoUndoRedoFnb::Activate(_Container);
    auto copilot = MakeCopilot();
    EXPECT_EQ(copilot->RunSafe(), S_OK);
    EXPECT_EQ(KELZEBSysUndoRedoFnb::GetCurrentMemento(), nullptr);
    EXPECT_EQ(KELFnbSessionUndo::GetNbUndoSteps(), 0);
    // Taken down in the reverse order of the set-up: the bridge, then the mode guard at the end of
    // the block, then the session.
    KELZEBGeoUndoRedoFnb::Deactivate();
  }
  KELFnbSessionUndo::Stop();
}

TEST_F(KELCopilotContextTest, ARunInsideAnotherOperatorRunsAtLevelTwo) {
  // Must exist before the assistant, which takes the interrupt function when it is created.
  KELPYLTransaction transaction(KELCopilotTransactionKind, &KELTestInterrupt);
  auto copilot = MakeCopilot();
  // The level is shared by all operators, so it is put back right after the run.
  const int previous = KELZEBGeoOperator::_CallRecursivityLevel;
  KELZEBGeoOperator::_CallRecursivityLevel = 1;  // as inside a running operator
  EXPECT_EQ(copilot->Run(), 0);
  KELZEBGeoOperator::_CallRecursivityLevel = previous;
  // The run adds one to the level it finds, and the interrupt function, called from inside, sees 1
  // + 1 = 2.
  EXPECT_EQ(gPolls._Level, 2);
  // Step 4, the pipeline's 17 checks, the pass's 18 polls, step 6.
  EXPECT_EQ(gPolls._Count, 37);
}

// ---- setters ----

TEST_F(KELCopilotContextTest, PointPlaneAndDirectionSettersStoreClearAndRefuse) {
  const KELMathPoint p(1, 2, 3), bad(KELNaN, 0, 0);
  const KELMathPlane plane(KELMathPoint(0, 0, 1), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  KELMathPlane badPlane = plane;
  // A good plane spoiled by one infinite coordinate, so that the whole value has to be checked and
  // not just its first number.
  badPlane.SetOrigin(KELMathPoint(0, KELInf, 0));
  KELMathDirection d(0, 1, 0);
  // Wraps one setter and its peers. _Changed returns a reference so that the test can clear the
  // mark between steps; there is no other way here to tell a mark left over from one raised again.
  struct Setter {
    const char* _Name;
    std::function<void(KELZEBGeoCopilot2*, bool, bool)> _Call;  // (copilot, null, bad)
    std::function<bool(KELZEBGeoCopilot2*)> _Set;
    std::function<bool&(KELZEBGeoCopilot2*)> _Changed;
    std::function<bool(KELZEBGeoCopilot2*)> _HoldsGood;
  };
  std::vector<Setter> setters = {
      {"PreviousPoint",
       [&](KELZEBGeoCopilot2* c, bool n, bool b) {
         // The local is gone when the call returns, so reading the value back later also shows
         // that the assistant keeps a copy.
         KELMathPoint v = b ? bad : p;
         c->SetPreviousPoint(n ? nullptr : &v);
       },
       [](KELZEBGeoCopilot2* c) { return Peer::PreviousPoint(c)._Set; },
       [](KELZEBGeoCopilot2* c) -> bool& { return Peer::PreviousPoint(c)._Changed; },
       [&](KELZEBGeoCopilot2* c) {
         KELMathPoint read;
         return Peer::Ext(c)->GetPreviousPoint(read) && read.DistanceTo(p) == 0.0;
       }},
      {"RefPoint",
       [&](KELZEBGeoCopilot2* c, bool n, bool b) {
         KELMathPoint v = b ? bad : p;
         c->SetRefPoint(n ? nullptr : &v);
       },
       [](KELZEBGeoCopilot2* c) { return Peer::RefPoint(c)._Set; },
       [](KELZEBGeoCopilot2* c) -> bool& { return Peer::RefPoint(c)._Changed; },
       [&](KELZEBGeoCopilot2* c) { return Peer::RefPoint(c)._Value.DistanceTo(p) == 0.0; }},
      {"RestrictingPlane",
       [&](KELZEBGeoCopilot2* c, bool n, bool b) {
         KELMathPlane v = b ? badPlane : plane;
         c->SetRestrictingPlane(n ? nullptr : &v);
       },
       [](KELZEBGeoCopilot2* c) { return Peer::RestrictingPlane(c)._Set; },
       [](KELZEBGeoCopilot2* c) -> bool& { return Peer::RestrictingPlane(c)._Changed; },
       [&](KELZEBGeoCopilot2* c) { return Peer::RestrictingPlane(c)._Value.GetOrigin().GetZ() == 1.0; }},
      {"ExtrudeDirection",
       [&](KELZEBGeoCopilot2* c, bool n, bool b) {
         KELMathDirection v = d;
         if (b) v = KELMathDirection(KELMathDirection::AlreadyUnit{}, KELNaN, 0, 0);
         c->SetExtrudeDirection(n ? nullptr : &v);
       },
       [](KELZEBGeoCopilot2* c) { return Peer::ExtrudeDirection(c)._Set; },
       [](KELZEBGeoCopilot2* c) -> bool& { return Peer::ExtrudeDirection(c)._Changed; },
       [&](KELZEBGeoCopilot2* c) { return Peer::ExtrudeDirection(c)._Value.GetY() == 1.0; }},
  };
  // Each setter gets a new assistant, so no mark or value is carried over from the one before.
  for (const Setter& s : setters) {
    SCOPED_TRACE(s._Name);
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2* c = copilot.get();
    // Null on an unset value: nothing, no mark.
    s._Call(c, true, false);
    EXPECT_FALSE(s._Set(c));
    EXPECT_FALSE(s._Changed(c));
    s._Call(c, false, false);
    EXPECT_TRUE(s._Set(c));
    EXPECT_TRUE(s._Changed(c));
    EXPECT_TRUE(s._HoldsGood(c));
    // A non-finite value: soft assertion, nothing changes (the mark is
    // seen cleared first so that a raised one would show).
    s._Changed(c) = false;
    {
      KELPYLnullCounter counter;
      s._Call(c, false, true);
      // One refused value gives exactly one report.
      EXPECT_EQ(counter.Count(), 1);
    }
    EXPECT_TRUE(s._Set(c));
    EXPECT_FALSE(s._Changed(c));
    EXPECT_TRUE(s._HoldsGood(c));
    // Null on a set value is a real change: it clears the value and raises the mark.
    s._Call(c, true, false);
    EXPECT_FALSE(s._Set(c));
    EXPECT_TRUE(s._Changed(c));
  }
}

// The two setters treat repetition differently. A previous point raises its mark on each accepted
// call, even with equal coordinates, while the rectangle mode compares the old and new state
// first.
TEST_F(KELCopilotContextTest, TheSamePreviousPointTwiceMarksItBothTimesAndRectangleModeOnlyOnAChange) {
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2* c = copilot.get();
  KELMathPoint p(1, 1, 1);
  c->SetPreviousPoint(&p);
  Peer::PreviousPoint(c)._Changed = false;
  c->SetPreviousPoint(&p);
  EXPECT_TRUE(Peer::PreviousPoint(c)._Changed);
  // A non-finite value leaves a cleared mark cleared.
  Peer::PreviousPoint(c)._Changed = false;
  KELMathPoint bad(0, KELNaN, 0);
  c->SetPreviousPoint(&bad);
  EXPECT_FALSE(Peer::PreviousPoint(c)._Changed);

  // The mode is off from the start, so switching it off is no change.
  c->SetRectangleMode(0);
  EXPECT_FALSE(Peer::RectangleChanged(c));
  c->SetRectangleMode(1);
  EXPECT_TRUE(Peer::RectangleMode(c));
  EXPECT_TRUE(Peer::RectangleChanged(c));
  Peer::RectangleChanged(c) = false;
  // Any non-zero number means on, so going from 1 to 2 leaves the state and the mark alone.
  c->SetRectangleMode(2);  // still on
  EXPECT_FALSE(Peer::RectangleChanged(c));
}

// One point needs one geometry and two points need two. Any other pairing unsets the extremities
// and still raises the mark.
TEST_F(KELCopilotContextTest, ArcExtremitiesAreSetOnlyForOneAndOneOrTwoAndTwo) {
  KELZEBBody* box = AddBox();
  const std::vector<KELZEBGeometry*> atoms = Atoms(box);
  // The sizes of the two lists, the count expected to be kept, and whether the second geometry is
  // null.
  struct Case {
    int _Points, _Geometries, _Count;
    bool _NullSecond;
  };
  // A null geometry is accepted in the {2, 2} case, since an extremity may have a point without a
  // cell. The {3, 3} case shows that equal sizes alone are not enough.
  const Case cases[] = {{1, 1, 1, false}, {2, 2, 2, true}, {1, 2, 0, false},
                        {2, 1, 0, false}, {0, 0, 0, false}, {3, 3, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k._Points) + "/" + std::to_string(k._Geometries));
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2* c = copilot.get();
    // Start from a set state so that unsetting shows.
    KELListValKELMathPoint one;
    one.Append(KELMathPoint(9, 9, 9));
    KELListPtrKELZEBGeometry oneG;
    oneG.Append(atoms[5]);
    c->SetArcExtremities(one, oneG);
    // This setter also triggers the lazy reading of the tolerances.
    EXPECT_TRUE(Peer::TolerancesInitialised(c));
    Peer::ArcChanged(c) = false;

    KELListValKELMathPoint points;
    KELListPtrKELZEBGeometry geometries;
    // Each point is different, (0, 0, 0) and (1, 2, 0), so that swapped extremities would show.
    for (int i = 0; i < k._Points; ++i) points.Append(KELMathPoint(i, 2.0 * i, 0));
    for (int i = 0; i < k._Geometries; ++i) geometries.Append(k._NullSecond && i == 1 ? nullptr : atoms[i]);
    c->SetArcExtremities(points, geometries);
    EXPECT_TRUE(Peer::ArcChanged(c));
    EXPECT_EQ(Peer::ArcCount(c), k._Count);
    EXPECT_EQ(Peer::ArcSet(c), k._Count > 0);

    KELListValKELMathPoint readPoints;
    KELListPtrKELZEBGeometry readGeometries;
    // Stale entries in both output lists, which the getter has to remove even when it answers
    // false.
    readPoints.Append(KELMathPoint());
    readGeometries.Append(atoms[7]);
    const bool got = Peer::Ext(c)->GetArcExtremities(readPoints, readGeometries);
    EXPECT_EQ(got, k._Count > 0);
    ASSERT_EQ(readPoints.Size(), k._Count);
    ASSERT_EQ(readGeometries.Size(), k._Count);
    for (int i = 1; i <= k._Count; ++i) {
      KELExpectPoint(readPoints[i], KELMathPoint(i - 1, 2.0 * (i - 1), 0), 0.0);
      // The list counts from 1 and the vector from 0, hence the shift by one.
      EXPECT_EQ(readGeometries[i], k._NullSecond && i == 2 ? nullptr : atoms[static_cast<size_t>(i - 1)]);
    }
    // No pointer to a cell may stay behind in the unset slots.
    if (k._Count == 0) {
      EXPECT_EQ(Peer::ArcGeometries(c)[0], nullptr);
    }
  }
}

// The limit itself does not count: a distance must be greater than 0.001 to be set. Anything lower
// unsets a distance already there and stores 0.0, and does nothing when none is set.
TEST_F(KELCopilotContextTest, RestrictingDistanceIsSetOnlyAboveTolConfusion) {
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2* c = copilot.get();
  const double tol = 0.001;
  c->SetRestrictingDistance(0.5 * tol);
  EXPECT_FALSE(Peer::RestrictingDistance(c)._Set);
  EXPECT_FALSE(Peer::RestrictingDistance(c)._Changed);
  c->SetRestrictingDistance(2 * tol);
  EXPECT_TRUE(Peer::RestrictingDistance(c)._Set);
  EXPECT_EQ(Peer::RestrictingDistance(c)._Value, 2 * tol);
  for (double value : {tol, 0.5 * tol}) {
    // Set again in each pass, as the pass before has unset it.
    c->SetRestrictingDistance(2 * tol);
    Peer::RestrictingDistance(c)._Changed = false;
    c->SetRestrictingDistance(value);
    EXPECT_FALSE(Peer::RestrictingDistance(c)._Set);
    EXPECT_TRUE(Peer::RestrictingDistance(c)._Changed);
    EXPECT_EQ(Peer::RestrictingDistance(c)._Value, 0.0);
  }
  c->SetRestrictingDistance(2 * tol);
  Peer::RestrictingDistance(c)._Changed = false;
  // A NaN is refused rather than treated as too small, so the distance of 0.002 stays and no mark
  // is raised.
  c->SetRestrictingDistance(KELNaN);
  EXPECT_TRUE(Peer::RestrictingDistance(c)._Set);
  EXPECT_FALSE(Peer::RestrictingDistance(c)._Changed);
}

// Covers the lists of directions in space, in 2D and in UV, and the planes. Positions count, so a
// null element is kept as an absent entry and the ones after it do not move up.
TEST_F(KELCopilotContextTest, DirectionAndPlaneListsAreCopiedWithAbsentPositionsKept) {
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2* c = copilot.get();
  KELMathDirection x(1, 0, 0), z(0, 0, 1);
  KELListPtrKELMathDirection directions;
  directions.Append(&x);
  directions.Append(nullptr);
  // The list holds the address of z, so the assignment below changes what the list points to. A
  // stored copy keeps the z direction.
  directions.Append(&z);
  c->SetReferenceDirections(directions);
  c->SetAlignmentDirections(directions);
  z = KELMathDirection(0, 1, 0);  // the host's object changes; the copy does not
  for (auto* list : {&Peer::ReferenceDirections(c), &Peer::AlignmentDirections(c)}) {
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1], nullptr);
    EXPECT_EQ((*list)[2]->GetZ(), 1.0);
  }
  KELMathDirection2D u(0, 1);
  KELListPtrKELMathDirection2D flat;
  flat.Append(nullptr);
  flat.Append(&u);
  c->SetReferenceDirections2D(flat);
  c->SetAlignmentDirections2D(flat);
  c->SetReferenceDirectionsUV(flat);
  c->SetAlignmentDirectionsUV(flat);
  // The same flat list went to four setters, and each must have its own copy under the right name.
  for (auto* list : {&Peer::ReferenceDirections2D(c), &Peer::AlignmentDirections2D(c), &Peer::ReferenceDirectionsUV(c),
                     &Peer::AlignmentDirectionsUV(c)}) {
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0], nullptr);
    EXPECT_EQ((*list)[1]->GetY(), 1.0);
  }
  KELMathPlane plane;
  KELListPtrKELMathPlane planes;
  planes.Append(&plane);
  c->SetReferencePlanes(planes);
  ASSERT_EQ(Peer::ReferencePlanes(c).size(), 1u);
  // A non-finite element refuses the whole list.
  KELMathDirection bad(KELMathDirection::AlreadyUnit{}, KELInf, 0, 0);
  KELListPtrKELMathDirection badList;
  badList.Append(&bad);
  {
    KELPYLnullCounter counter;
    c->SetReferenceDirections(badList);
    EXPECT_EQ(counter.Count(), 1);
  }
  // The earlier list of three is still there: a list is checked completely before it replaces the
  // old one.
  EXPECT_EQ(Peer::ReferenceDirections(c).size(), 3u);
  KELListPtrKELMathDirection empty;
  // An empty list is a valid request and clears the directions, unlike one with a bad element.
  c->SetReferenceDirections(empty);
  EXPECT_TRUE(Peer::ReferenceDirections(c).empty());
}

// Follows the same rule as the optional points: null raises the mark when there was a face to
// forget, and otherwise does nothing.
TEST_F(KELCopilotContextTest, UVFaceIsForgottenOnNullAndMarkedOnlyWhenItWasSet) {
  KELZEBBody* box = AddBox();
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2* c = copilot.get();
  c->SetComputeUVMagnetsOnFace(nullptr);
  EXPECT_FALSE(Peer::UVFace(c)._Changed);
  KELZEBGeometry* face = Atoms(box, 2)[0];
  c->SetComputeUVMagnetsOnFace(face);
  EXPECT_EQ(Peer::UVFace(c)._Value, face);
  EXPECT_TRUE(Peer::UVFace(c)._Set && Peer::UVFace(c)._Changed);
  Peer::UVFace(c)._Changed = false;
  c->SetComputeUVMagnetsOnFace(nullptr);
  // The pointer itself is cleared too, so no cell is held after the face is forgotten.
  EXPECT_EQ(Peer::UVFace(c)._Value, nullptr);
  EXPECT_FALSE(Peer::UVFace(c)._Set);
  EXPECT_TRUE(Peer::UVFace(c)._Changed);
}

// Requests wait in one list per snap type until a run. The test looks at these lists directly and
// never runs, which is why the made-up mesh pointer is enough.
TEST_F(KELCopilotContextTest, CandidateRequestsFollowTheTypeRules) {
  KELZEBBody* box = AddBox();
  KELZEBGeometry* v = Atoms(box, 0)[0];
  KELZEBGeometry* e = Atoms(box, 1)[0];
  KELZEBGeoMesh* mesh = reinterpret_cast<KELZEBGeoMesh*>(v);  // never dereferenced here
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2* c = copilot.get();
  KELListPtrKELZEBGeometry empty;
  // An empty list returns before anything is prepared, so even the tolerances stay unread.
  c->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, empty);
  c->AddAlignmentEdges(empty);
  EXPECT_FALSE(Peer::TolerancesInitialised(c));

  KELListPtrKELZEBGeometry cells;
  cells.Append(v);
  // A null cell is dropped here, in contrast to the direction lists, where its position is kept.
  cells.Append(nullptr);
  cells.Append(e);
  c->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, cells);
  EXPECT_TRUE(Peer::TolerancesInitialised(c));
  // The pending lists are indexed by the number of the snap type, 11 for this one.
  const KELListPtrKELZEBGeometry& pending = Peer::PendingAdditions(c)[11];
  ASSERT_EQ(pending.Size(), 2);
  EXPECT_EQ(pending[1], v);
  EXPECT_EQ(pending[2], e);

  KELListPtrKELZEBGeoMesh meshes;
  meshes.Append(mesh);
  // Cells under the mesh type, meshes under a cell type, and numbers outside the range of types
  // are all ignored. An unchecked 50 or -1 would index outside the pending lists.
  c->AddMagnetGeometricCandidates(KELZEBSnapType_GeoMeshPoint, cells);
  c->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeSupport, meshes);
  c->AddMagnetGeometricCandidates(static_cast<KELZEBSnapType>(50), cells);
  c->AddMagnetGeometricCandidates(static_cast<KELZEBSnapType>(-1), cells);
  c->RemoveMagnetGeometricCandidates(static_cast<KELZEBSnapType>(50), cells);
  c->RemoveMagnetGeometricCandidates(static_cast<KELZEBSnapType>(-1));
  int total = 0;
  // The sum over all types shows that the refused requests did not land under some other type; the
  // two cells from above remain.
  for (int t = 0; t < KELZEBSnapTypeCount; ++t)
    total += Peer::PendingAdditions(c)[static_cast<size_t>(t)].Size() +
             Peer::PendingRemovals(c)[static_cast<size_t>(t)].Size();
  EXPECT_EQ(total, 2);
  EXPECT_EQ(Peer::PendingMeshAdditions(c).Size(), 0);

  // Meshes have a pending list of their own, apart from the lists per type.
  c->AddMagnetGeometricCandidates(KELZEBSnapType_GeoMeshPoint, meshes);
  ASSERT_EQ(Peer::PendingMeshAdditions(c).Size(), 1);
  c->RemoveMagnetGeometricCandidates(KELZEBSnapType_GeoMeshPoint, meshes);
  EXPECT_EQ(Peer::PendingMeshRemovals(c).Size(), 1);

  // Removing everything of a type: exactly one null entry, and additions
  // made after it stay.
  KELListPtrKELZEBGeometry some;
  some.Append(e);
  // The single removal is absorbed by the removal of everything that follows, and repeating that
  // one adds no second null.
  c->RemoveMagnetGeometricCandidates(KELZEBSnapType_AlignedMiddleOnDemandPoint, some);
  c->RemoveMagnetGeometricCandidates(KELZEBSnapType_AlignedMiddleOnDemandPoint);
  c->RemoveMagnetGeometricCandidates(KELZEBSnapType_AlignedMiddleOnDemandPoint);
  const KELListPtrKELZEBGeometry& removals = Peer::PendingRemovals(c)[7];
  ASSERT_EQ(removals.Size(), 1);
  EXPECT_EQ(removals[1], nullptr);
  KELListPtrKELZEBGeometry vertex;
  vertex.Append(v);
  // Must not cancel the removal: the two are kept apart, so a caller can clear a type and refill
  // it before the next run.
  c->AddMagnetGeometricCandidates(KELZEBSnapType_AlignedMiddleOnDemandPoint, vertex);
  EXPECT_EQ(Peer::PendingRemovals(c)[7].Size(), 1);
  EXPECT_EQ(Peer::PendingAdditions(c)[7].Size(), 1);

  c->AddAlignmentEdges(cells);
  c->RemoveAlignmentEdges(cells);
  // Adding and removing the same edges does not cancel out here; both requests stay pending. The
  // null is dropped from each, which leaves two of three.
  EXPECT_EQ(Peer::AlignmentEdgesAdded(c).Size(), 2);
  EXPECT_EQ(Peer::AlignmentEdgesRemoved(c).Size(), 2);
}

// Three calls can be the first to need the tolerances, and each is tried on a new assistant.
TEST_F(KELCopilotContextTest, LazyTolerancesRunOnceOnTheFirstNonEmptyCall) {
  for (int call = 0; call < 3; ++call) {
    SCOPED_TRACE(call);
    KELZEBBody* box = AddBox();
    KELListPtrKELZEBGeometry cells;
    cells.Append(Atoms(box, 1)[0]);
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2* c = copilot.get();
    // Creation has already stored 0.001, so without this a missing lazy reading would go
    // unnoticed.
    Peer::TolConfusion(c) = 0.0;  // shows whether the lazy reading ran
    if (call == 0) c->AddAlignmentEdges(cells);
    if (call == 1) c->AddMagnetGeometricCandidates(KELZEBSnapType_ParallelEdgeDirection, cells);
    if (call == 2) {
      KELListPtrKELZEBBody none;
      KELListPtrKELZEBGeometry v, e, f;
      // An empty list of bodies is enough here, unlike the empty lists of the two other calls.
      c->ComputeCandidateCells(none, 0, 0, v, e, f, nullptr, nullptr, nullptr);
    }
    EXPECT_TRUE(Peer::TolerancesInitialised(c));
    EXPECT_DOUBLE_EQ(Peer::TolConfusion(c), 0.001);
    // Spoiled a second time: if the next call read the tolerances again, 0.001 would come back.
    Peer::TolConfusion(c) = 0.0;
    c->AddAlignmentEdges(cells);
    EXPECT_EQ(Peer::TolConfusion(c), 0.0);  // once only
  }
}

// ---- interrupt ----

TEST_F(KELCopilotContextTest, TheInterruptFunctionIsTakenOnceFromTheLiveTransaction) {
  KELSwitchesReread reread;
  struct Case {
    const char* _Name;
    int _KindBefore;   // 0 none
    bool _MadeAfter;   // a 0x4000 transaction made after the assistant
    bool _Unplug, _Debug;
    int _Polls;        // per run
  };
  // A transaction of another kind or one made too late gives no polls. The unplug switch works
  // only while debugging is available, so the last case polls as usual.
  const Case cases[] = {{"0x4000", 0x4000, false, false, true, 37},
                        {"0x2000 only", 0x2000, false, false, true, 0},
                        {"made after", 0, true, false, true, 0},
                        {"unplugged", 0x4000, false, true, true, 0},
                        {"unplugged without debugging", 0x4000, false, true, false, 37}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k._Name);
    gPolls = KELPolls();
    {
      // The variable and the debugging state last for this block only. The switches read at its
      // end stay in force for the runs below.
      KELEnvGuard env("ZEB_COPILOT_UNPLUG_INTERRUPT", k._Unplug ? "1" : nullptr);
      KELPYLDebugAvailableGuard debug(k._Debug);
      KELZEBGeoCopilot2Ext::ReadDebugSwitches();
    }
    std::unique_ptr<KELPYLTransaction> before;
    if (k._KindBefore) before = std::make_unique<KELPYLTransaction>(k._KindBefore, &KELTestInterrupt);
    auto copilot = MakeCopilot();
    std::unique_ptr<KELPYLTransaction> after;
    if (k._MadeAfter) after = std::make_unique<KELPYLTransaction>(0x4000, &KELTestInterrupt);
    EXPECT_EQ(copilot->Run(), 0);
    EXPECT_EQ(gPolls._Count, k._Polls);
    EXPECT_EQ(copilot->Run(), 0);
    // The second run makes as many polls as the first, so the function is still held.
    EXPECT_EQ(gPolls._Count, 2 * k._Polls);
    EXPECT_EQ(gPolls._BadArguments, 0);
    // Reads the switches from the restored environment, so the next case does not inherit an
    // unplugged interrupt.
    KELZEBGeoCopilot2Ext::ReadDebugSwitches();
  }
}

// An interrupt is no error: the run answers 0, RunSafe answers S_OK, and the list is empty. The
// two passes interrupt at different depths, before the pipeline and at its first check.
TEST_F(KELCopilotContextTest, AnInterruptedRunAnswersZeroWithEmptyListsAndClearsTheMark) {
  KELPYLTransaction transaction(KELCopilotTransactionKind, &KELTestInterrupt);
  for (int from : {1, 2}) {
    SCOPED_TRACE(from);
    gPolls = KELPolls();
    gPolls._AnswerFrom = from;
    auto copilot = MakeCopilot();
    // Lets a pass go on after an interrupt in the pipeline, which is where the additional polls of
    // the second case come from.
    copilot->SetIntersectionPostInterrupt(1);
    // A run has to clear this at its start. When it stops at the first poll nothing sets the mark
    // again, so it must read false.
    Peer::Interrupted(copilot.get()) = true;  // left by an earlier run
    EXPECT_EQ(copilot->Run(), 0);
    if (from == 1) {
      EXPECT_EQ(gPolls._Count, 1);  // it stops at the first interrupt
      EXPECT_FALSE(Peer::Interrupted(copilot.get()));
    } else {
      // The pipeline's first check: the mark of this run, one pass that
      // ends at its first poll, then step 6.
      EXPECT_EQ(gPolls._Count, 4);
      EXPECT_TRUE(Peer::Interrupted(copilot.get()));
    }
    // The counter is not reset, so this run is interrupted at its very first poll and must still
    // succeed.
    EXPECT_EQ(copilot->RunSafe(), S_OK);
    KELListPtrKELZEBGeoCopilot2Magnet toAdd;
    copilot->GetMagnetListToAdd(toAdd);
    EXPECT_EQ(toAdd.Size(), 0);
  }
}

TEST_F(KELCopilotContextTest, TransactionRegistryTracksLiveTransactions) {
  // Other transactions may be alive already, so the test counts from here rather than from zero.
  const int used = KELPYLTransaction::_UsedTransactions;
  {
    KELPYLTransaction a(0x2000, nullptr);
    // A kind is a set of bits. The additional 0x1 must not keep a search for 0x4000 from finding
    // this transaction.
    KELPYLTransaction b(0x4000 | 0x1, &KELTestInterrupt);
    EXPECT_EQ(KELPYLTransaction::_UsedTransactions, used + 2);
    // The registry joins the kinds of all live transactions: 0x2000, 0x4000 and 0x1 make 0x6001.
    // The mask leaves out bits that others may have added.
    EXPECT_EQ(KELPYLTransaction::_AllKindOfTransactions & 0x6001, 0x6001);
    EXPECT_EQ(KELPYLTransaction::TrueSearch(0x4000, 0), &b);
    EXPECT_EQ(KELPYLTransaction::TrueSearch(0x4000, 1), nullptr);
    EXPECT_EQ(KELPYLTransaction::TrueSearch(0x2000, 0), &a);
    EXPECT_EQ(b.GetInterruptFunction(), &KELTestInterrupt);
  }
  EXPECT_EQ(KELPYLTransaction::_UsedTransactions, used);
  // The destructor takes the transaction out, so a search cannot return one that has gone.
  EXPECT_EQ(KELPYLTransaction::TrueSearch(0x4000, 0), nullptr);
}

// ---- reset, timing and switches ----

TEST_F(KELCopilotContextTest, ResetUnsetsTheRunContextAndKeepsTheView) {
  KELZEBBody* box = AddBox();
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2* c = copilot.get();
  KELMathPoint p(1, 2, 3);
  KELMathPlane plane;
  KELMathDirection z(0, 0, 1);
  KELListValKELMathPoint points;
  points.Append(p);
  KELListPtrKELZEBGeometry geometries;
  geometries.Append(Atoms(box, 0)[0]);
  KELListPtrKELMathDirection directions;
  directions.Append(&z);
  KELListValKELMathPoint corners = KELViewB();
  c->SetPreviousPoint(&p);
  c->SetRefPoint(&p);
  c->SetRestrictingPlane(&plane);
  c->SetRestrictingDistance(1.0);
  c->SetArcExtremities(points, geometries);
  c->SetRectangleMode(1);
  c->SetComputeUVMagnetsOnFace(Atoms(box, 2)[0]);
  c->SetExtrudeDirection(&z);
  c->SetDomain(&corners, nullptr, nullptr);
  c->SetReferenceDirections(directions);
  c->SetNoScreenLengthOptimization();
  c->SetExternalMagnetManagement();
  c->SetMagnetComputationMode(KELZEBComputationMode_NoMerge);
  c->SetIntersectionPostInterrupt(1);
  Peer::Interrupted(c) = true;
  // Candidates normally arrive through a run. They are put in directly here so that Reset has
  // something to clear.
  Peer::Candidates(c)[11].Append(geometries[1]);
  Peer::AlignmentEdges(c).Append(Atoms(box, 1)[0]);
  KELListPtrKELZEBBody bodies;
  bodies.Append(box);
  KELListPtrKELZEBGeometry v, e, f;
  // Run on a real body so that the boxes of its cells are cached, as Reset must drop them.
  c->ComputeCandidateCells(bodies, 0, 0, v, e, f, nullptr, nullptr, nullptr);
  c->Reset();

  // Unset with their marks cleared.
  EXPECT_FALSE(Peer::PreviousPoint(c)._Set || Peer::PreviousPoint(c)._Changed);
  EXPECT_FALSE(Peer::RestrictingPlane(c)._Set || Peer::RestrictingPlane(c)._Changed);
  EXPECT_FALSE(Peer::RestrictingDistance(c)._Set || Peer::RestrictingDistance(c)._Changed);
  EXPECT_EQ(Peer::RestrictingDistance(c)._Value, 0.0);
  EXPECT_FALSE(Peer::ArcSet(c) || Peer::ArcChanged(c));
  EXPECT_EQ(Peer::ArcCount(c), 0);
  EXPECT_EQ(Peer::ArcGeometries(c)[0], nullptr);
  EXPECT_FALSE(Peer::RectangleMode(c) || Peer::RectangleChanged(c));
  EXPECT_FALSE(Peer::UVFace(c)._Set || Peer::UVFace(c)._Changed);
  EXPECT_EQ(Peer::UVFace(c)._Value, nullptr);
  EXPECT_EQ(Peer::Candidates(c)[11].Size(), 0);
  EXPECT_EQ(Peer::AlignmentEdges(c).Size(), 0);
  EXPECT_TRUE(Peer::CellBoxes(c).empty());
  EXPECT_EQ(c->GetTiming(), 0u);
  // Kept.
  EXPECT_TRUE(Peer::DomainSet(c));
  EXPECT_TRUE(Peer::RefPoint(c)._Set);
  EXPECT_TRUE(Peer::ExtrudeDirection(c)._Set);
  EXPECT_EQ(Peer::ReferenceDirections(c).size(), 1u);
  EXPECT_FALSE(Peer::ScreenLengthOptimization(c));
  EXPECT_TRUE(Peer::ExternalMagnetManagement(c));
  EXPECT_EQ(Peer::ComputationMode(c), KELZEBComputationMode_NoMerge);
  EXPECT_TRUE(Peer::IntersectionAfterInterrupt(c));
  // Reset leaves the interrupt mark alone; it is a run that clears it.
  EXPECT_TRUE(Peer::Interrupted(c));
  EXPECT_FALSE(Peer::CandidateFilter(c));
  // The centre computed from the corners of View B is still there, so the host need not set the
  // domain again.
  KELExpectPoint(Peer::ViewCentre(c), KELMathPoint(5, 5, 15), 0.0);
}

TEST_F(KELCopilotContextTest, TimingSumsTheTimersAndARunClearsThem) {
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2* c = copilot.get();
  // The six timers get 1 to 6, which add up to 21, so a timer missing from the sum would show.
  for (int i = 0; i < 6; ++i) Peer::Timers(c)[i] = static_cast<unsigned>(i + 1);
  EXPECT_EQ(c->GetTiming(), 21u);
  EXPECT_EQ(c->Run(), 0);
  // The values from before are cleared and not added to.
  EXPECT_EQ(c->GetTiming(), 0u);
}

TEST_F(KELCopilotContextTest, DebugSwitchesAreReadOnlyWhenDebuggingIsAvailable) {
  // Declared first so that it is destroyed last, after the guards below have put the environment
  // back.
  KELSwitchesReread reread;
  KELEnvGuard noLimit("ZEB_COPILOT_COMPUTECANDIDATECELLS_NOLIMIT", "");
  KELEnvGuard half("ZEB_COPILOT_HALFCIRCLE_ALL_PLANES", "1");
  KELEnvGuard script("ZEB_COPILOT_SCRIPT", "/tmp/copilot");
  KELEnvGuard unplug("ZEB_COPILOT_UNPLUG_INTERRUPT", "1");
  // The variables are the same in both passes. Just the availability of debugging differs, and
  // without it each switch must read as off even though its variable is set.
  for (bool available : {true, false}) {
    SCOPED_TRACE(available);
    KELPYLDebugAvailableGuard debug(available);
    KELZEBGeoCopilot2Ext::ReadDebugSwitches();
    const auto& s = KELZEBGeoCopilot2Ext::GetDebugSwitches();
    EXPECT_EQ(s._NoLimit, available);
    EXPECT_EQ(s._HalfCircleAllPlanes, available);
    EXPECT_EQ(s._UnplugInterrupt, available);
    EXPECT_EQ(s._Script, available);
    // The script switch also carries a value, the directory taken from its variable.
    EXPECT_EQ(s._ScriptDirectory, available ? "/tmp/copilot" : "");
  }
}

// Shows the order a host has to keep: remove the candidates, run, and then delete the body.
TEST_F(KELCopilotContextTest, CandidatesRemovedBeforeTheirCellIsDeletedLeaveNothingBehind) {
  KELZEBBody* box = AddBox();
  auto copilot = MakeCopilot();
  KELListPtrKELZEBGeometry cells;
  for (KELZEBGeometry* g : Atoms(box)) cells.Append(g);
  copilot->AddMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, cells);
  EXPECT_EQ(copilot->Run(), 0);
  // This only files a request. The assistant still holds pointers to the cells until the next run
  // carries the request out.
  copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport);
  EXPECT_EQ(copilot->Run(), 0);
  _Container->RemoveSystem(box);
  // Runs once more after the body has gone; a pointer left in the candidates would be used here.
  EXPECT_EQ(copilot->Run(), 0);
  copilot->Reset();
}
