// Every sketch operator run under the failure-injection seam, through the
// toolkit and as an operator, for every step it takes and every way a step
// can fail: the sketch comes back sound, a failed export leaves the sketch
// body rebuilt from its previous modeller body, and the model, its
// factories and the undo stack are as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkChecker.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkDrag.h"
#include "KEL3DSkErase.h"
#include "KEL3DSkSimplify.h"
#include "KEL3DSkSubdivide.h"
#include "KEL3DSkTopoSplit.h"
#include "KEL3DSkUpdate.h"
#include "KEL3DSkSurface.h"
#include "KEL3DSkToolkit.h"
#include "KELIPYLObject.h"
#include "KEL3DSkVertex.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELInjectionModel.h"
#include "KELMathDirection.h"
#include "KELMathPoint.h"
#include "KELModellerFixtures.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELRawCollint.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDistance.h"
#include "KELZEBDoFImp.h"
#include "KELZEBDouble.h"
#include "KELZEBGeometry.h"

namespace {

using V3 = std::array<double, 3>;
using KELBodyBuilder = std::function<KELBody*(KELGeoFactory*)>;

// The sketch as its modeller objects say it is: per cell its dimension, its
// modeller object and its boundary links (the boundary's modeller object,
// sign, domain). Cells without a modeller object show as new; the sketch
// cells themselves may be made again by a re-import.
std::vector<std::string> SketchShape(KEL3DSkContainer* iSketch) {
  std::vector<std::string> shape;
  KELListPtrKEL3DSkBody bodies;
  KEL3DSkToolkit::GetAllBodies(iSketch, bodies);
  for (int b = 1; b <= bodies.Size(); ++b) {
    if (!bodies[b]) continue;
    shape.push_back("body " + std::to_string(reinterpret_cast<std::uintptr_t>(bodies[b]->GetPYLBody())));
    for (int d = KEL3DSkVertexDimension; d <= KEL3DSkVolumeDimension; ++d) {
      KELListPtrKEL3DSkCell cells;
      bodies[b]->GetAllCells(static_cast<KEL3DSkCellDimension>(d), cells);
      for (int i = 1; i <= cells.Size(); ++i) {
        KEL3DSkCell* cell = cells[i];
        std::vector<std::string> links;
        for (int j = 1; j <= cell->GetNbBoundaryCells(); ++j) {
          KEL3DSkSign sign = KEL3DSkUnknownSide;
          int domain = -1;
          const KEL3DSkCell* boundary = cell->GetBoundaryCell(j, &sign, &domain);
          links.push_back(std::to_string(boundary ? reinterpret_cast<std::uintptr_t>(boundary->GetPYLObject()) : 0) +
                          "/" + std::to_string(sign) + "/" + std::to_string(domain));
        }
        std::sort(links.begin(), links.end());
        std::string text = std::to_string(d) + " " +
                           (cell->GetPYLObject() ? std::to_string(reinterpret_cast<std::uintptr_t>(cell->GetPYLObject()))
                                                 : std::string("new"));
        for (const std::string& link : links) text += " " + link;
        shape.push_back(text);
      }
    }
  }
  std::sort(shape.begin(), shape.end());
  return shape;
}

// Where the model's bodies live: the implicit factory, where the operators
// make theirs, or the root factory, as in a model read from a file.
enum class KELHome { Implicit, Root };

// A sketched model: the model, its sketch, the sketch bodies of its bodies.
class KELSketchedModel {
 public:
  explicit KELSketchedModel(KELHome iHome) : _Home(iHome) {}
  ~KELSketchedModel() { KEL3DSkToolkit::DestroyContainer(_Sketch); }
  KELSketchedModel(const KELSketchedModel&) = delete;
  KELSketchedModel& operator=(const KELSketchedModel&) = delete;

  KELZEBBody* Add(const KELBodyBuilder& iBuild) {
    KELGeoFactory* factory = _Home == KELHome::Root ? _Model._Factory : _Model._Container->GetImplicitGeoFactory();
    _Bodies.push_back(KELZEBGeoUtilities::CreateZEBBody(_Model._Container, iBuild(factory), nullptr, nullptr, nullptr));
    return _Bodies.back();
  }
  void MakeSketch() {
    _Sketch = KEL3DSkToolkit::CreateContainer(_Model._Container, _Model._Factory, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, 1);
    ASSERT_NE(_Sketch, nullptr);
  }
  KEL3DSkBody* Body(int iIndex = 0) { return _Sketch->Get3DSkBody(_Bodies[static_cast<size_t>(iIndex)]->GetPYLBody()); }
  // The sketch cell of the model body's cell of a dimension at a centre.
  KEL3DSkCell* CellAt(int iDimension, const V3& iCentre, int iIndex = 0) {
    KELCell* cell = KELFixtures::CellAt(_Bodies[static_cast<size_t>(iIndex)]->GetPYLBody(), iDimension, iCentre);
    KEL3DSkCell* sketch = cell ? _Sketch->Get3DSkCell(cell) : nullptr;
    if (!sketch) ADD_FAILURE() << "no sketch cell of dimension " << iDimension;
    return sketch;
  }

  KELInjectionModel _Model;
  KEL3DSkContainer* _Sketch = nullptr;
  std::vector<KELZEBBody*> _Bodies;

 private:
  KELHome _Home;
};

// What a run reports: an entry that answers nothing (a toolkit call
// without result) reports Nothing.
enum class KELReport { Failure, Success, Nothing };
// One row of the table: builds its input in the model (sketch included)
// and answers the run.
using KELSketchRun = std::function<KELReport()>;
struct KELSketchCase {
  const char* Name;
  // Makes the model and its sketch; what the sketch must be after a
  // failed run is taken once it returns.
  std::function<void(KELSketchedModel&)> Build;
  // Edits the sketch before the run (made after the shape is taken, so a
  // failed export must take it back); may be empty.
  std::function<void(KELSketchedModel&)> Edit;
  std::function<KELSketchRun(KELSketchedModel&)> Prepare;
  // Whether a failed run must give the sketch back as it was: false where
  // the operator changes the sketch beyond what it exports.
  bool SketchAsItWas;
  // Whether a KELError of the modeller may pass the run (an operator whose
  // errors go to its caller).
  bool ErrorsPass = false;
  // Steps that fail inside the model bodies' update once it has changed
  // the model (an atom deletion, the update after a merge): the update is
  // not taken back by itself, so outside an operator's run the error goes
  // to the caller with the model half updated. Only the sketch's soundness
  // is asked of them until the update is.
  std::vector<int> HalfUpdatedSteps = {};
  // Whether the run works on a model read from a file (bodies in the root
  // factory).
  bool FromFile = true;
};

void PrintTo(const KELSketchCase& iCase, std::ostream* oStream) { *oStream << iCase.Name; }

KELBody* Square(KELGeoFactory* iFactory) { return KELFixtures::MakeSquare(iFactory, 1.0); }

KELReport Answer(bool iSucceeded) { return iSucceeded ? KELReport::Success : KELReport::Failure; }

// Exports the body through the toolkit, the model updated, without the
// collision check (as the operators export); a failure when the export was
// refused.
KELReport ShowBody(KEL3DSkBody* iBody) {
  KELPYLJournalList journal(nullptr);
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
  KEL3DSkBody* body = iBody;
  const unsigned char shown = KEL3DSkToolkit::Visualize(body, 0, &journal, 1, 0, 0, &diagnostic);
  return Answer(shown && diagnostic == KEL3DSkExported);
}

KELSketchRun Extrusion(KELSketchedModel& ioModel, unsigned char iSimplify) {
  KEL3DSkBody* body = ioModel.Body();
  KEL3DSkCell* face = ioModel.CellAt(2, {0.5, 0.5, 0});
  return [body, face, iSimplify] {
    KELMathDirection up(0, 0, 1);
    KELListPtrKEL3DSkCell tops;
    KELPYLJournalList* journal = nullptr;
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    KELListPtrKEL3DSkCell created;
    KEL3DSkToolkit::Extrude(body, face, 1.0, up, &tops, &created, iSimplify, 0, 0, 0, nullptr, &journal, &diagnostic);
    delete journal;
    // A refused export took the cells the sweep made: none is handed out.
    if (diagnostic != KEL3DSkExported) {
      EXPECT_EQ(tops.Size(), 0);
      EXPECT_EQ(created.Size(), 0);
    }
    return Answer(diagnostic == KEL3DSkExported);
  };
}

KELBody* SplitSquare(KELGeoFactory* iFactory) { return KELFixtures::MakeSplitSquare(iFactory); }
KELBody* Strip(KELGeoFactory* iFactory) { return KELFixtures::MakeStripOfSquares(iFactory, 3); }
KELBody* Box(KELGeoFactory* iFactory) { return KELFixtures::MakeUnitBox(iFactory); }
KELBody* CrossingSegment(KELGeoFactory* iFactory) {
  return KELFixtures::MakeSegment(iFactory, KELMathPoint(0.5, -0.5, 0), KELMathPoint(0.5, 1.5, 0));
}

// One model body of the builder and its sketch.
std::function<void(KELSketchedModel&)> One(KELBodyBuilder iBuild) {
  return [iBuild](KELSketchedModel& m) {
    m.Add(iBuild);
    m.MakeSketch();
  };
}

// The edge between the two squares of the split square, which separates
// two faces able to merge.
constexpr V3 KELSharedEdge = {1, 0.5, 0};

// The box with its height held by a model distance on a value, the value
// then changed: the update has the solver move the top.
void HeldBox(KELSketchedModel& ioModel) {
  KELZEBBody* box = ioModel.Add(Box);
  ioModel.MakeSketch();
  KELZEBGeoContainer* geo = ioModel._Model._Container;
  KELZEBComponent* component = KELZEBComponent::Create(geo);
  geo->AddSystem(component, 0);
  component->Release();
  KELZEBDouble* value = KELZEBDouble::Create(geo);
  value->SetValue(1.0);
  component->AddAtomW(value, nullptr);
  value->Release();
  KELZEBDistance* distance = KELZEBDistance::Create(geo);
  for (const V3& centre : {V3{0.5, 0.5, 1}, V3{0.5, 0.5, 0}})
    distance->AddHandle(box->FindGeometry(KELFixtures::CellAt(box->GetPYLBody(), 2, centre)), 0);
  distance->AddHandle(value, 1);
  geo->AddRelation(distance);
  distance->Release();
  value->SetValue(2.5);
}

KELSketchRun Drag(KELSketchedModel& ioModel, bool iToolkit) {
  KEL3DSkBody* body = ioModel.Body();
  KEL3DSkCell* top = ioModel.CellAt(2, {0.5, 0.5, 1});
  KEL3DSkContainer* sketch = ioModel._Sketch;
  return [=] {
    KELMathDirection up(0, 0, 1);
    if (iToolkit) return Answer(KEL3DSkToolkit::Drag(body, top, up, 1.0, 0, nullptr, nullptr, 0));
    KEL3DSkDrag drag(sketch, body);
    KELListPtrKEL3DSkCell cells;
    cells.Append(top);
    drag.SetUserMovedCells(cells);
    drag.SetDragDirection(up);
    drag.SetDragDistance(1.0);
    drag.Run();
    // The caller owns the degrees of freedom.
    delete drag.GetDoF();
    return Answer(drag.IsCheckOK() && drag.GetExportDiagnostic() == KEL3DSkExported);
  };
}

// The erase operator run on the cell of the first body at the point given.
std::function<KELSketchRun(KELSketchedModel&)> EraseByOperator(int iDimension, V3 iCentre) {
  return [iDimension, iCentre](KELSketchedModel& m) -> KELSketchRun {
    KEL3DSkBody* body = m.Body();
    KEL3DSkCell* cell = m.CellAt(iDimension, iCentre);
    KEL3DSkContainer* sketch = m._Sketch;
    return [=] {
      KEL3DSkErase erase(sketch, body);
      erase.AddCellToErase(cell);
      erase.Run();
      return Answer(erase.GetExportDiagnostic() == KEL3DSkExported);
    };
  };
}

const KELSketchCase KELSketchCases[] = {
    // A diagonal added to an imported square, then shown.
    {"DiagonalShown",
     [](KELSketchedModel& m) {
       m.Add(Square);
       m.MakeSketch();
     },
     [](KELSketchedModel& m) {
       ASSERT_NE(KEL3DSkToolkit::CreateEdge(m.Body(), m.CellAt(0, {0, 0, 0}), m.CellAt(0, {1, 1, 0}), nullptr),
                 nullptr);
     },
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkBody* body = m.Body();
       return [body] { return ShowBody(body); };
     },
     true},
    {"SquareExtruded",
     [](KELSketchedModel& m) {
       m.Add(Square);
       m.MakeSketch();
     },
     nullptr, [](KELSketchedModel& m) { return Extrusion(m, 0); }, true},
    {"SquareExtrudedSimplified",
     [](KELSketchedModel& m) {
       m.Add(Square);
       m.MakeSketch();
     },
     nullptr, [](KELSketchedModel& m) { return Extrusion(m, 1); }, true},
    // The edge between two squares erased through the toolkit (the squares
    // merge), then the body shown; and by the erase operator, which shows
    // the body itself.
    {"SharedEdgeErasedThenShown", One(SplitSquare), nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkBody* body = m.Body();
       KEL3DSkCell* edge = m.CellAt(1, KELSharedEdge);
       return [body, edge] {
         KEL3DSkToolkit::Erase(body, edge);
         return ShowBody(body);
       };
     },
     true, false, {7}},
    {"SharedEdgeEraseOperator", One(SplitSquare), nullptr, EraseByOperator(1, KELSharedEdge), true, false, {7}},
    // A face of the box erased: the volume goes with it.
    {"BoxFaceEraseOperator", One(Box), nullptr, EraseByOperator(2, {0.5, 0.5, 1}), true, false, {7}},
    // The shared edge simplified away, through the toolkit and by the
    // operator, then the body shown.
    {"SharedEdgeSimplifiedThenShown", One(SplitSquare), nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkBody* body = m.Body();
       KEL3DSkCell* edge = m.CellAt(1, KELSharedEdge);
       return [body, edge] {
         if (!KEL3DSkToolkit::Simplify(body, edge, nullptr, nullptr, nullptr, nullptr, 0)) return KELReport::Failure;
         return ShowBody(body);
       };
     },
     true, false, {7}},
    {"SharedEdgeSimplifyOperatorThenShown", One(SplitSquare), nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkBody* body = m.Body();
       KEL3DSkCell* edge = m.CellAt(1, KELSharedEdge);
       KEL3DSkContainer* sketch = m._Sketch;
       return [=] {
         KEL3DSkSimplify simplify(sketch, body);
         simplify.AddCellToSimplify(edge, nullptr, nullptr);
         simplify.Run();
         if (simplify.GetNbFailedCells() != 0) return KELReport::Failure;
         return ShowBody(body);
       };
     },
     true, false, {7}},
    // The middle square of a strip cut out into a body of its own: the
    // base body keeps the cut, whatever the new body's export gave. On a
    // model read from a file the cut-out body's supports are made again in
    // the implicit factory, and linked back when its export is given up.
    {"MiddleSquareSplitOff", One(Strip), nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkBody* body = m.Body();
       KEL3DSkCell* face = m.CellAt(2, {1.5, 0.5, 0});
       KEL3DSkContainer* sketch = m._Sketch;
       return [=] {
         KEL3DSkTopoSplit split(sketch, body);
         split.AddCellToExtract(face);
         split.Run();
         return Answer(split.GetExportDiagnostic() == KEL3DSkExported);
       };
     },
     false, false, {}},
    // A square and a segment across it subdivided against each other,
    // through the toolkit and by the operator.
    {"SquareSubdividedByASegment",
     [](KELSketchedModel& m) {
       m.Add(Square);
       m.Add(CrossingSegment);
       m.MakeSketch();
     },
     nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkBody* square = m.Body(0);
       KEL3DSkBody* segment = m.Body(1);
       return [square, segment] {
         KEL3DSkToolkit::Subdivide(square, segment);
         return KELReport::Nothing;
       };
     },
     true, true, {4}},
    {"SquareSubdivideOperator",
     [](KELSketchedModel& m) {
       m.Add(Square);
       m.Add(CrossingSegment);
       m.MakeSketch();
     },
     nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkBody* square = m.Body(0);
       KEL3DSkBody* segment = m.Body(1);
       KEL3DSkContainer* sketch = m._Sketch;
       return [=] {
         KEL3DSkSubdivide subdivision(sketch, square, segment);
         subdivision.Run();
         return Answer(subdivision.GetResult() == square);
       };
     },
     true, true, {4}},
    // The box's top pulled up, through the toolkit and by the operator.
    {"BoxTopDragged", One(Box), nullptr, [](KELSketchedModel& m) { return Drag(m, true); }, true},
    {"BoxTopDragOperator", One(Box), nullptr, [](KELSketchedModel& m) { return Drag(m, false); }, true},
    // The box's held height changed, then the sketch updated through the
    // toolkit and by the operator.
    {"HeldBoxUpdated", HeldBox, nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkContainer* sketch = m._Sketch;
       return [sketch] {
         KEL3DSkToolkit::Update(sketch, nullptr);
         return KELReport::Nothing;
       };
     },
     true},
    {"HeldBoxUpdateOperator", HeldBox, nullptr,
     [](KELSketchedModel& m) -> KELSketchRun {
       KEL3DSkContainer* sketch = m._Sketch;
       return [sketch] {
         KEL3DSkUpdate update(sketch);
         update.Run();
         return Answer(update.GetExportDiagnostic() == KEL3DSkExported);
       };
     },
     true},
};

// Runs, answering whether the foreign error came out.
bool RunCatchingForeign(const KELSketchRun& iRun, bool iErrorsPass, KELReport& oReport) {
  oReport = KELReport::Nothing;
  try {
    oReport = iRun();
  } catch (KELSeamForeignError&) {
    return true;
  } catch (KELError& error) {
    if (!iErrorsPass) ADD_FAILURE() << "a KELError came out of the run: " << error.GetText();
    oReport = KELReport::Failure;
  }
  return false;
}

// How many counted steps a successful run takes.
int CountSteps(const KELSketchCase& iCase, KELHome iHome) {
  KELSketchedModel model(iHome);
  iCase.Build(model);
  if (iCase.Edit) iCase.Edit(model);
  const KELSketchRun run = iCase.Prepare(model);
  KELFailureSeamGuard counting(0, KELSeamFailure::Result);
  KELReport report = KELReport::Failure;
  RunCatchingForeign(run, false, report);
  EXPECT_NE(report, KELReport::Failure) << "the run without failure did not go through";
  EXPECT_EQ(KEL3DSkCheck(model._Sketch), "");
  return KELFailureSeam::GetCount();
}

class SketchFailureInjectionTest
    : public ::testing::TestWithParam<std::tuple<KELSketchCase, KELSeamFailure, KELHome>> {};

TEST_P(SketchFailureInjectionTest, AFailedStepLeavesSketchAndModelAsTheyWere) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  const auto& [c, failure, home] = GetParam();
  if (home == KELHome::Root && !c.FromFile) GTEST_SKIP() << "not run on a model read from a file";
  KELPYLOutputCapture quiet;
  KELPYLnullCounter soft;
  const int steps = CountSteps(c, home);
  ASSERT_GE(steps, 1) << "the run calls the modeller";
  int reported = 0, halfUpdatedSteps = 0;
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(testing::Message() << c.Name << " step " << step << "/" << steps << " " << KELNameOf(failure));
    KELSketchedModel model(home);
    c.Build(model);
    ASSERT_EQ(KEL3DSkCheck(model._Sketch), "");
    const std::vector<std::string> sketch = SketchShape(model._Sketch);
    ASSERT_EQ(KELZEBSysUndoRedoFnb::SetUndoPoint(), S_OK);
    const KELModelSnapshot before(model._Model);
    if (c.Edit) c.Edit(model);
    const KELSketchRun run = c.Prepare(model);
    const bool halfUpdated =
        std::find(c.HalfUpdatedSteps.begin(), c.HalfUpdatedSteps.end(), step) != c.HalfUpdatedSteps.end();
    KELReport report = KELReport::Nothing;
    bool foreign = false;
    {
      KELFailureSeamGuard seam(step, failure);
      foreign = RunCatchingForeign(run, c.ErrorsPass || halfUpdated, report);
      EXPECT_TRUE(KELFailureSeam::HasFired());
    }
    if (halfUpdated) {
      ++halfUpdatedSteps;
      EXPECT_NE(report, KELReport::Success) << "the failed run answered success";
      EXPECT_EQ(KEL3DSkCheck(model._Sketch), "");
      continue;
    }
    EXPECT_EQ(foreign, failure == KELSeamFailure::Foreign) << "a foreign error passes the run untouched";
    if (!foreign) {
      EXPECT_NE(report, KELReport::Success) << "the failed run answered success";
      reported += report == KELReport::Failure ? 1 : 0;
    }
    EXPECT_EQ(KEL3DSkCheck(model._Sketch), "");
    if (c.SketchAsItWas) {
      EXPECT_EQ(SketchShape(model._Sketch), sketch) << "the sketch is not what its modeller bodies give";
    }
    before.ExpectUndoUnchanged();
    before.ExpectModelUnchanged();
    // The sketch given back is one the same edit runs on again.
    if (c.SketchAsItWas) {
      SCOPED_TRACE("run again without failure");
      if (c.Edit) c.Edit(model);
      KELReport again = KELReport::Failure;
      EXPECT_FALSE(RunCatchingForeign(c.Prepare(model), false, again));
      EXPECT_NE(again, KELReport::Failure);
      EXPECT_EQ(KEL3DSkCheck(model._Sketch), "");
    }
  }
  std::printf("sketch failure injection: %-36s %2d steps  %-8s %-8s %s (%d reported failure, %d half updated)\n",
              c.Name, steps, KELNameOf(failure), home == KELHome::Root ? "root" : "implicit",
              HasFailure() ? "FAILING" : "all passing", reported, halfUpdatedSteps);
}

INSTANTIATE_TEST_SUITE_P(
    EverySketchOperatorStepAndError, SketchFailureInjectionTest,
    ::testing::Combine(::testing::ValuesIn(KELSketchCases),
                       ::testing::Values(KELSeamFailure::KELError, KELSeamFailure::Foreign, KELSeamFailure::Result),
                       ::testing::Values(KELHome::Implicit, KELHome::Root)),
    [](const testing::TestParamInfo<SketchFailureInjectionTest::ParamType>& iInfo) {
      return std::string(std::get<0>(iInfo.param).Name) + "_" + KELNameOf(std::get<1>(iInfo.param)) +
             (std::get<2>(iInfo.param) == KELHome::Root ? "_Root" : "");
    });

}  // namespace

namespace {

// The model update refused after a good export: the export is taken back
// whole, the caller's journal included, and the call answers failure
// instead of throwing.
TEST(SketchRefusedUpdateTest, TakesTheExportBackAndLeavesTheCallersJournalAsItWas) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  KELPYLOutputCapture quiet;
  KELPYLnullCounter soft;
  for (KELSeamFailure failure : {KELSeamFailure::KELError, KELSeamFailure::Result}) {
    SCOPED_TRACE(KELNameOf(failure));
    const KELSketchCase& c = KELSketchCases[0];
    // The update is the last counted step of the export.
    const int update = CountSteps(c, KELHome::Root);
    KELSketchedModel model(KELHome::Root);
    c.Build(model);
    const std::vector<std::string> sketch = SketchShape(model._Sketch);
    c.Edit(model);
    KEL3DSkBody* body = model.Body();
    KELPYLJournalList journal(nullptr);
    KEL3DSkExportDiagnostic diagnostic = KEL3DSkNotExported;
    unsigned char shown = 1;
    {
      KELFailureSeamGuard seam(update, failure);
      EXPECT_NO_THROW(shown = KEL3DSkToolkit::Visualize(body, 0, &journal, 1, 0, 0, &diagnostic));
      EXPECT_TRUE(KELFailureSeam::HasFired());
    }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(diagnostic, KEL3DSkExportFailed);
    EXPECT_EQ(journal.GetNbItems(), 0) << "the caller's journal kept the export's";
    EXPECT_EQ(KEL3DSkCheck(model._Sketch), "");
    EXPECT_EQ(SketchShape(model._Sketch), sketch);
    EXPECT_EQ(body->GetOldPYLObject(), nullptr);
  }
}

// A split-off given up on a model read from a file: the supports its
// export made again in the implicit factory are linked back, so every face
// of the strip stands on the strip's own plane again.
TEST(SketchForeignSupportsTest, AGivenUpSplitOffLinksTheSupportsBack) {
  if (!KELFailureSeam::IsCompiledIn()) GTEST_SKIP() << "this build has no failure-injection seam";
  KELPYLOutputCapture quiet;
  KELPYLnullCounter soft;
  const KELSketchCase* split = nullptr;
  for (const KELSketchCase& c : KELSketchCases)
    if (std::string(c.Name) == "MiddleSquareSplitOff") split = &c;
  ASSERT_NE(split, nullptr);
  const int steps = CountSteps(*split, KELHome::Root);
  for (int step = 1; step <= steps; ++step) {
    SCOPED_TRACE(step);
    KELSketchedModel model(KELHome::Root);
    split->Build(model);
    const KELSketchRun run = split->Prepare(model);
    {
      KELFailureSeamGuard seam(step, KELSeamFailure::Result);
      run();
    }
    for (const V3& centre : {V3{0.5, 0.5, 0}, V3{1.5, 0.5, 0}, V3{2.5, 0.5, 0}}) {
      KEL3DSkCell* face = model.CellAt(2, centre);
      ASSERT_NE(face, nullptr);
      ASSERT_GE(face->GetNbSurfaces(), 1);
      KELIPYLObject* plane = face->GetSurface(1)->GetPYLObject();
      ASSERT_NE(plane, nullptr) << "a support left without its modeller surface";
      EXPECT_EQ(plane->GetFactory(), model._Model._Factory) << "a support left on a copy in the implicit factory";
    }
  }
}

}  // namespace
