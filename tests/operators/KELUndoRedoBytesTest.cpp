// Undo and redo of the model edits, kept for redo: the container's stream
// gives back the bytes it had before the run and after it, whatever the
// undo record keeps alive meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELContainerBytes.h"
#include "KELFatal.h"
#include "KELFnbSessionUndo.h"
#include "KELGeoFactory.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELOperatorsTestSupport.h"
#include "KELPYLOutput.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMerge.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBGeoUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSysUtilities.h"

namespace {

// Builds the starting models and finds cells in them. The helpers are public because the edits'
// lambdas reach them through a reference to this class, which protected access from the generated
// test class would refuse.
class UndoRedoBytesTest : public KELModelTest {
 public:
  // In the implicit factory, where the operators make their bodies.
  KELZEBBody* Add(KELBody* iBody) {
    return KELZEBGeoUtilities::CreateZEBBody(_Container, iBody, nullptr, nullptr, nullptr);
  }
  KELGeoFactory* Implicit() { return _Container->GetImplicitGeoFactory(); }
  KELZEBBody* Box(double iX) {
    // The box has side 1 and starts at iX, so boxes at 0 and 0.5 overlap between x = 0.5 and x =
    // 1. The body is completed before it is added to the container.
    KELBody* box = Implicit()->CreateBody();
    KELFixtures::AddBox(box, iX, 0.0, 0.0, 1.0);
    box->Completed();
    return Add(box);
  }
  static KELZEBGeometry* FaceAt(KELZEBBody* iBody, double iX) {
    // Looks for the face whose vertices' mean is (iX, 0.5, 0). In a strip of three unit squares
    // the centres lie at x = 0.5, 1.5 and 2.5, so 1.5 picks the middle one.
    KELCell* face = KELFixtures::CellAt(iBody->GetPYLBody(), 2, {iX, 0.5, 0.0});
    return face ? iBody->FindGeometry(face) : nullptr;
  }
  int NbBodies() {
    KELListPtrKELZEBBody bodies;
    KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
    return bodies.Size();
  }
};

// Each edit: the model it starts from, the run (S_OK expected), and the
// number of model bodies before and after it.
struct Edit {
  const char* Name;
  // Works in two stages: calling Prepare builds the model and picks its cells, and the function it
  // returns performs the edit. The undo record is started between the two, so building the model
  // is not part of the step to be undone.
  std::function<std::function<HRESULT()>(UndoRedoBytesTest&)> Prepare;
  int BodiesBefore;
  int BodiesAfter;
};

TEST_F(UndoRedoBytesTest, UndoAndRedoGiveBackTheBytesOfBeforeAndAfterTheRun) {
  // Makes a run that deletes whatever iAdd registers. iAdd is captured by value because the
  // returned function outlives this call; the fixture is captured by reference and outlives both.
  auto deleteOf = [](UndoRedoBytesTest& t, std::function<void(KELZEBGeoDelete&)> iAdd) {
    return [&t, iAdd]() {
      // The operator is created and destroyed inside the run, so it no longer exists when the
      // bytes after the run are read.
      std::unique_ptr<KELZEBGeoDelete> remover(KELZEBGeoDelete::Create(t._Container, &t._TopData));
      iAdd(*remover);
      return remover->RunSafe();
    };
  };
  auto mergeOf = [](UndoRedoBytesTest& t, KELZEBBody* iFirst, KELZEBBody* iSecond) {
    return [&t, iFirst, iSecond]() {
      std::unique_ptr<KELZEBGeoMerge> merge(KELZEBGeoMerge::Create(t._Container, &t._TopData));
      merge->Set(iFirst, iSecond);
      return merge->RunSafe();
    };
  };
  const Edit edits[] = {
      {"body delete",
       [&](UndoRedoBytesTest& t) {
         KELZEBBody* box = t.Box(0.0);
         t.Add(KELFixtures::MakeSplitSquare(t.Implicit(), true));
         return deleteOf(t, [box](KELZEBGeoDelete& d) { d.AddBody(box); });
       },
       2, 1},
      {"cell delete, the strip falling apart",
       [&](UndoRedoBytesTest& t) {
         // Without its middle square the strip falls into two bodies; with the untouched box that
         // makes three.
         KELZEBBody* strip = t.Add(KELFixtures::MakeStripOfSquares(t.Implicit(), 3));
         t.Box(5.0);
         KELZEBGeometry* middle = FaceAt(strip, 1.5);
         return deleteOf(t, [middle](KELZEBGeoDelete& d) { d.AddCell(middle); });
       },
       2, 3},
      {"cell and body delete in one run",
       [&](UndoRedoBytesTest& t) {
         KELZEBBody* strip = t.Add(KELFixtures::MakeStripOfSquares(t.Implicit(), 3));
         KELZEBBody* box = t.Box(5.0);
         KELZEBGeometry* middle = FaceAt(strip, 1.5);
         // The strip becomes two bodies and the box disappears, so the count stays at 2 although
         // the model has changed.
         return deleteOf(t, [middle, box](KELZEBGeoDelete& d) {
           d.AddCell(middle);
           d.AddBody(box);
         });
       },
       2, 2},
      {"every face of the only body, the container left empty",
       [&](UndoRedoBytesTest& t) {
         KELZEBBody* strip = t.Add(KELFixtures::MakeStripOfSquares(t.Implicit(), 3));
         std::vector<KELZEBGeometry*> faces{FaceAt(strip, 0.5), FaceAt(strip, 1.5), FaceAt(strip, 2.5)};
         return deleteOf(t, [faces](KELZEBGeoDelete& d) {
           for (KELZEBGeometry* face : faces) d.AddCell(face);
         });
       },
       1, 0},
      {"the only body, the container left empty",
       [&](UndoRedoBytesTest& t) {
         KELZEBBody* box = t.Box(0.0);
         return deleteOf(t, [box](KELZEBGeoDelete& d) { d.AddBody(box); });
       },
       1, 0},
      {"merge of two boxes",
       [&](UndoRedoBytesTest& t) {
         KELZEBBody* first = t.Box(0.0);
         KELZEBBody* second = t.Box(0.5);
         return mergeOf(t, first, second);
       },
       2, 1},
      {"merge of a face and an edge across it",
       [&](UndoRedoBytesTest& t) {
         KELZEBBody* square = t.Add(KELFixtures::MakeSquare(t.Implicit(), 2.0));
         KELZEBBody* edge =
             t.Add(KELFixtures::MakeSegment(t.Implicit(), KELMathPoint(1, 0, 0), KELMathPoint(1, 2, 0)));
         return mergeOf(t, square, edge);
       },
       2, 1},
  };
  // In the object layer's mode, and with the bridge's own mementos over
  // every body of the model.
  for (bool objectLayer : {true, false})
  for (const Edit& edit : edits) {
    SCOPED_TRACE(testing::Message() << edit.Name << (objectLayer ? "" : ", own mementos"));
    // The fixture is set up once per test, but each edit needs a fresh container. The last one is
    // released by the framework's own TearDown.
    TearDown();
    SetUp();
    KELZEBSysSwitchGuard connexity(KELZEBSwitch::BodyConnexity, 1);
    KELPYLOutputCapture quiet;
    std::function<HRESULT()> run = edit.Prepare(*this);
    // Confirms the starting model first, so that a wrong count later points to the edit and not to
    // its preparation.
    ASSERT_EQ(NbBodies(), edit.BodiesBefore);
    KELFnbSessionUndo::Start();
    // The mode is chosen before Activate, which is then called in the form belonging to that mode.
    KELZEBGeoUndoRedoModeGuard mode(objectLayer);
    if (objectLayer) {
      KELZEBGeoUndoRedoFnb::Activate(_Container);
    } else {
      // Collected after Prepare, so the list holds every body of the starting model.
      KELListPtrKELZEBBody bodies;
      KELZEBGeoIntUtilities::GetAllZEBBodies(_Container, bodies, nullptr);
      ASSERT_EQ(KELZEBGeoUndoRedoFnb::Activate(_Container, bodies), S_OK);
    }
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    // Read after the activation and the undo point, so anything these steps change in the
    // container belongs to the baseline.
    const std::vector<unsigned char> before = KELContainerBytes(_Container);
    {
      // The undo's image of a body the run gave its data back has no
      // modeller body, as that body: no check fails for it.
      KELCheckFailureRecorder checks;
      // The recorder covers the run alone; checks failing during the later undo and redo are not
      // collected by it.
      ASSERT_EQ(run(), S_OK);
      EXPECT_EQ(checks.Messages(), std::vector<std::string>{});
    }
    const std::vector<unsigned char> after = KELContainerBytes(_Container);
    EXPECT_EQ(NbBodies(), edit.BodiesAfter);
    // An edit that changed nothing would pass every comparison below without testing undo at all.
    EXPECT_NE(after, before);
    // Twice over: a step undone and redone is undone and redone again alike.
    for (int round = 1; round <= 2; ++round) {
      // The second round starts from the redone state, so it also shows that redo leaves a step
      // that can be undone again.
      SCOPED_TRACE(round);
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Undo(), S_OK);
      EXPECT_EQ(NbBodies(), edit.BodiesBefore);
      EXPECT_TRUE(KELContainerBytes(_Container) == before) << "undo gives back the bytes of before the run";
      ASSERT_EQ(KELZEBSysUndoRedoFnb::Redo(), S_OK);
      EXPECT_EQ(NbBodies(), edit.BodiesAfter);
      EXPECT_TRUE(KELContainerBytes(_Container) == after) << "redo gives back the bytes of after the run";
    }
    // Ends in the reverse order of the start: first the container's recording, then the session.
    // Both happen before the next edit's TearDown releases this container.
    KELZEBGeoUndoRedoFnb::Deactivate();
    KELFnbSessionUndo::Stop();
  }
}

}  // namespace
