/*
 * Glues touching bodies into one with Open CASCADE's general fuse builder and journals what became
 * of each input cell. KELMakeAssemble checks the input and wraps a KELAssembleExt in a
 * KELAssemble; the work happens when RunOperator is called. That converts the bodies to shapes,
 * glues them, rejects crossing inputs and reads the result back. The input and output cell maps,
 * together with the builder's history, then let Report pair each input cell with its image.
 */
#include "KELAssemble.h"

#include <BOPAlgo_Builder.hxx>
#include <BOPAlgo_GlueEnum.hxx>
#include <BRepTools_History.hxx>
#include <Standard_Failure.hxx>
#include <TopTools_ListOfShape.hxx>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELExtTopOperator.h"
#include "KELFailureSeam.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "ListPOfKELBody.h"
#include "occt/KELOcctBridge.h"

namespace {
// Turns every failure of the run into one error type carrying the reason as text. It does not
// return, so code after a call may rely on the condition it tested.
[[noreturn]] void AssemblyFailed(const std::string& iText) {
  KELTopOpIntError error("KELTopologicalOperators", "TopOpIntBadTopology", 16);
  error.SetText(iText.c_str());
  KELThrow(error);
}
}  // namespace

// The glue of the bodies' shapes (shifted glue: the inputs may only touch),
// read back into one body that shares every cell the glue kept.
class KELAssembleExt : public KELExtTopOperator {
 public:
  // Copies the pointers only, so the bodies must outlive the operator's run, while the list itself
  // may go.
  KELAssembleExt(const KELListPtrKELBody& iBodies, bool iNested) : _Nested(iNested) {
    for (int i = 1; i <= iBodies.Size(); ++i) _Bodies.push_back(iBodies[i]);
  }

  const char* GetOperatorId() override { return _Nested ? "KELNewTopAssembleForZEB" : "KELTopAssemble"; }

  int RunOperator() override {
    KELGeoFactory* factory = GetInputFactory();
    KELOcctCellMap input, output;
    std::vector<TopoDS_Shape> shapes;
    try {
      KELOcctBridge::ToShapes(_Bodies, input, shapes);
    } catch (const KELError& error) {
      AssemblyFailed(error.GetText());
    }
    TopoDS_Shape glued;
    Handle(BRepTools_History) history;
    if (shapes.size() == 1) {
      // Nothing to glue with: the body is carried as it is.
      glued = shapes.front();
      // An empty history records no change, so the crossing check and Report below work for a
      // single body without a case of their own.
      history = new BRepTools_History();
    } else try {
      BOPAlgo_Builder builder;
      builder.SetRunParallel(false);
      // Keeps the builder from altering the input shapes, which the input map is still asked about
      // after the glue.
      builder.SetNonDestructive(true);
      builder.SetGlue(BOPAlgo_GlueShift);
      // Inputs that miss each other by no more than the factory's resolution still count as
      // touching.
      builder.SetFuzzyValue(factory->GetResolution());
      for (const TopoDS_Shape& shape : shapes) builder.AddArgument(shape);
      builder.Perform();
      if (builder.HasErrors()) {
        std::ostringstream alerts;
        builder.DumpErrors(alerts);
        AssemblyFailed("the glue failed: " + alerts.str());
      }
      glued = builder.Shape();
      history = builder.History();
    } catch (const Standard_Failure& failure) {
      AssemblyFailed(failure.GetMessageString());
    }
    if (glued.IsNull() || history.IsNull()) AssemblyFailed("the glue gave no shape");
    // Touching inputs only merge; a cell cut in pieces or a new cell means
    // that two inputs cross.
    for (KELCell* cell : input.GetCells()) {
      const TopoDS_Shape shape = input.FindShape(cell);
      // The history covers only vertices, edges, faces and solids; other shapes, such as wires and
      // shells, have no record to check.
      if (!BRepTools_History::IsSupportedType(shape)) continue;
      // A face merged with its twin has one modified image and passes; a face cut in two has two
      // and fails the assembly. One image is thus the most that Report can meet.
      if (history->Modified(shape).Extent() > 1 || !history->Generated(shape).IsEmpty())
        AssemblyFailed("the inputs cross");
    }
    KELBody* result = KELOcctBridge::ToBody(glued, factory, &input, output);
    SetResult(result);
    KELPYLJournalList* journal = GetTopData().GetJournal();
    // The result is already set, so an operator without a journal has finished its work here.
    if (!journal) return 0;
    if (_Nested) journal = new KELPYLJournalList(journal->GetSoftwareConfiguration(), journal);
    Report(*history, input, output, journal);
    return 0;
  }

  // One input cell become one cell: 23; several input edges become one: 25,
  // named once; an input cell carried unchanged: 27.
  static void Report(const BRepTools_History& iHistory, const KELOcctCellMap& iInput, const KELOcctCellMap& iOutput,
                     KELPYLJournalList* ioJournal) {
    // Edges are gathered in a first pass because a merge can be reported only once all its sources
    // are known. If e1 and e2 both become e, sources[e] holds both: the first fate reports the
    // merge and empties the vector, and the second finds it empty and is skipped.
    std::map<KELCell*, std::vector<KELIPYLObject*>> sources;  // an edge image -> its input edges
    std::vector<std::pair<KELCell*, KELCell*>> fates;  // each input cell with its image
    for (KELCell* cell : iInput.GetCells()) {
      const TopoDS_Shape shape = iInput.FindShape(cell);
      KELCell* image = iOutput.FindCell(shape);
      if (BRepTools_History::IsSupportedType(shape)) {
        const TopTools_ListOfShape& modified = iHistory.Modified(shape);
        if (!modified.IsEmpty()) image = iOutput.FindCell(modified.First());
      }
      // A cell that left no trace in the output is not reported at all.
      if (!image) continue;
      if (cell->GetDimension() == 1) sources[image].push_back(cell);
      fates.emplace_back(cell, image);
    }
    for (const auto& [cell, image] : fates) {
      // Cells other than edges are reported one by one even when they share an image, so two
      // merged faces give two modifications.
      if (cell->GetDimension() != 1 || sources[image].size() == 1) {
        ioJournal->Report(image == cell ? KELPYLJournalInformation : KELPYLJournalModification, {cell}, {image},
                          nullptr);
        continue;
      }
      std::vector<KELIPYLObject*>& merged = sources[image];
      if (merged.empty()) continue;  // reported with the first
      ioJournal->Report(KELPYLJournalMerge, merged, {image}, nullptr);
      merged.clear();
    }
  }

 private:
  std::vector<const KELBody*> _Bodies;  // the factory's
  bool _Nested;                         // reports in a journal of their own
};

const KELMetaClass* KELAssemble::MetaObject() {
  static const KELMetaClass meta("KELAssemble", KELTopOperator::MetaObject(), "KELTopologicalObjects");
  return &meta;
}

const KELMetaClass* KELAssemble::GetMetaObject() const { return MetaObject(); }

// Takes over the caller's reference on iExtensible, which is why KELMakeAssemble can pass a new
// object and forget it.
KELAssemble::KELAssemble(KELGeoFactory* iFactory, KELTopData* iTopData, KELAssembleExt* iExtensible)
    : KELTopOperator(iFactory, iTopData, 1, iExtensible) {
  iExtensible->Release();  // the base holds it
}

KELAssemble::~KELAssemble() = default;

KELAssemble* KELMakeAssemble(KELGeoFactory* iFactory, KELTopData* iTopData, const KELListPtrKELBody& iBodies,
                             bool iNested) {
  // An empty list or a single null body refuses the whole call; the loop stops at the first null.
  // Callers must expect null from here, and from the failure seam below.
  bool given = iFactory && iBodies.Size() > 0;
  for (int i = 1; given && i <= iBodies.Size(); ++i) given = iBodies[i] != nullptr;
  if (!given) {
    KELPYLNULL();
    return nullptr;
  }
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) return nullptr;
  return new KELAssemble(iFactory, iTopData, new KELAssembleExt(iBodies, iNested));
}

KELAssemble* KELCreateTopAssemble(KELGeoFactory* iFactory, KELTopData* iTopData, const KELListPtrKELBody& iBodies) {
  return KELMakeAssemble(iFactory, iTopData, iBodies, false);
}

KELAssemble* KELCreateNewTopAssembleForZEB(KELGeoFactory* iFactory, KELTopData* iTopData,
                                           const KELListPtrKELBody& iBodies) {
  return KELMakeAssemble(iFactory, iTopData, iBodies, true);
}
