/*
 * Moves chosen cells of a body by a vector each, in one or several passes, and puts the resulting
 * body into the container's model. AddCell pairs a cell with a vector and an increment,
 * RunOperator picks the cells to hand over and steps the vectors, and RunOnePass does one drag. A
 * pass first takes back the one before it through the undo mechanism, so the vectors are totals
 * from the starting model, not steps from the last result. The facade forwards to the extension,
 * which holds this state.
 */
#include "KELZEBGeoFreeDrag.h"

#include <algorithm>
#include <memory>

#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELVertex.h"
#include "KELError.h"
#include "KELFreeDrag.h"
#include "KELFreeDragSupport.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoCompare.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBStreamUtilities.h"
#include "KELZEBSysUndoRedoFnb.h"

namespace {
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr const char* KELCellTag = "KELZEBGeoFreeDragExt::AddCell";
// Goes up together with WriteInput and the loader: the loader refuses a higher number than this.
constexpr short KELFreeDragRecordVersion = 3;
// The passes a replayed record makes; nothing in the library changes it.
constexpr int KELFreeDragReplayPasses = 4;
constexpr int KELMaxReplayPasses = 100;
// RunOnePass gives this for a refusal whatever code the modeller answered; RunOperator stops at a
// result other than 0.
constexpr int KELPassFailed = 1;
constexpr int KELFaceDimension = 2;
// The passes before which the increments change sign: a replay of nine
// goes out to four times the vector, back to none, and ends at it.
constexpr int KELTurnPasses[] = {5, 9};

// Shared by all operators of the process, not held per operator. RunOnePass calls it when the drag
// has its cells and its mode but has not run yet.
KELZEBGeoFreeDragExt::KELDragSpy KELSpy = nullptr;

[[noreturn]] void KELFailPass(const char* iWhat) { KELThrow(KELError("KELZEBGeoFreeDrag", iWhat, 1)); }

bool KELIsTurnPass(int iPass) { return std::find(std::begin(KELTurnPasses), std::end(KELTurnPasses), iPass) != std::end(KELTurnPasses); }

void KELDumpVector(KELPYLOutput& ioOutput, const KELMathVector& iVector) {
  ioOutput << "( " << iVector.GetX() << " , " << iVector.GetY() << " , " << iVector.GetZ() << " )\n";
}
}  // namespace

KELZEBGeoFreeDragExt::KELZEBGeoFreeDragExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBGeoFreeDragExt::KELZEBGeoFreeDragExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

KELZEBGeoFreeDragExt::~KELZEBGeoFreeDragExt() { ReleaseInputCells(); }

// Gives back the use AddCell took on each input cell, under the same tag. The releases come before
// the list is emptied, as the list is what tells which uses are held.
void KELZEBGeoFreeDragExt::ReleaseInputCells() {
  for (int i = 1; i <= _InputCells.Size(); ++i)
    if (_InputCells[i]) _InputCells[i]->Release(KELCellTag);
  _InputCells.RemoveAll(KELCollec::KeepAllocation);
  _CellsForFreeDrag.RemoveAll(KELCollec::KeepAllocation);
}

const char* KELZEBGeoFreeDragExt::GetOperatorId() { return KELZEBGeoFreeDrag::GetDefaultOperatorId()->CastToCharPtr(); }

void KELZEBGeoFreeDragExt::SetDragSpy(KELDragSpy iSpy) { KELSpy = iSpy; }

// ---- the host's input ----

void KELZEBGeoFreeDragExt::AddCell(KELZEBGeometry* iCell, KELMathVector& iVector, int iCapacity, bool iMapToFrame,
                                   KELMathVector* iSecond) {
  if (!iCell) return KELPYLNULL();
  // A vector the path cannot map is no increment.
  if (iMapToFrame && FAILED(TransformInput(iVector))) return KELPYLNULL();
  // Locate counts from 1 and gives 0 for a cell not in the list, while the vectors count from 0:
  // cell 3 has its vector at index 2.
  const int at = _InputCells.Locate(iCell, 1);
  if (at > 0) {
    // A cell named again adds to its total but replaces its increment: (1,0,0) and then (2,0,0)
    // give a vector of (3,0,0) and an increment of (2,0,0).
    _Increments[static_cast<size_t>(at - 1)] = iVector;
    _VectorArray[static_cast<size_t>(at - 1)] += iVector;
    return;
  }
  // The facade passes -1, which leaves the present size plus one; a larger iCapacity reserves room
  // for cells still to come.
  const int needed = std::max(_InputCells.Size() + 1, iCapacity);
  if (_VectorCapacity < needed) {
    _VectorArray.reserve(static_cast<size_t>(needed));
    _Increments.reserve(static_cast<size_t>(needed));
    _VectorCapacity = needed;
  }
  _InputCells.Append(iCell);
  iCell->AddRef(KELCellTag);
  _VectorArray.push_back(iVector);
  _Increments.push_back(iSecond ? *iSecond : iVector);
}

void KELZEBGeoFreeDragExt::SetLastRunMode(unsigned char iLastRun, unsigned char iSecond) {
  _LastRun = iLastRun != 0;
  _LastRunSecond = iSecond != 0;
}

// ---- the run ----

// The modeller drag bends an edge whose ends stay: a selection moves as a
// whole only when its vertices move. So the boundary edges are handed over
// as their end vertices, with the boundary's own vertices, each once.
void KELZEBGeoFreeDragExt::BoundaryVertices(KELListPtrKELZEBGeometry& oVertices) const {
  KELListPtrKELZEBGeometry boundary;
  KELZEBGeoIntUtilities::GetBoundaryEdgesAndVertices(_InputCells, boundary);
  // Null is dropped here, so a missing end vertex is reported below and then ignored. Two edges
  // A-B and B-C give A, B and C, with B listed once.
  auto add = [&oVertices](KELZEBGeometry* iVertex) {
    if (iVertex && oVertices.Locate(iVertex, 1) == 0) oVertices.Append(iVertex);
  };
  for (int i = 1; i <= boundary.Size(); ++i) {
    KELZEBGeometry* geometry = boundary[i];
    KELCell* cell = geometry ? geometry->GetPYLCell() : nullptr;
    KELZEBBody* body = geometry ? geometry->GetBody() : nullptr;
    if (!cell || !body) {
      KELPYLNULL();
      continue;
    }
    if (cell->GetDimension() == 0) {
      add(geometry);
    } else if (auto* edge = dynamic_cast<KELEdge*>(cell)) {
      for (KELVertex* end : {edge->GetStartVertex(), edge->GetEndVertex()}) {
        KELZEBGeometry* vertex = end ? body->FindGeometry(end) : nullptr;
        if (!vertex) KELPYLNULL();
        add(vertex);
      }
    }
  }
}

// The changed sign is kept in the increments and lasts until the next turn. With a vector and an
// increment of (1,0,0), the x values of nine passes are 1, 2, 3, 4, 3, 2, 1, 0, 1. While filtering
// has swapped the arrays, the input cells' own vectors are stepped alike, so that KELRestore
// brings back the totals of the last pass.
void KELZEBGeoFreeDragExt::StepVectors(bool iNegate) {
  auto step = [iNegate](std::vector<KELMathVector>& ioVectors, std::vector<KELMathVector>& ioIncrements) {
    for (size_t i = 0; i < ioVectors.size() && i < ioIncrements.size(); ++i) {
      if (iNegate) ioIncrements[i] = -ioIncrements[i];
      ioVectors[i] += ioIncrements[i];
    }
  };
  step(_VectorArray, _Increments);
  if (_Filtered) step(_InputVectors, _InputIncrements);
}

// Used when RunOnePass passes on a KELError of the drag or an error of the model update. A total
// of 3 with an increment of 1 goes back to 2, so a later AddCell adds to the total from before the
// failed pass.
void KELZEBGeoFreeDragExt::TakeIncrementsBack() {
  auto back = [](std::vector<KELMathVector>& ioVectors, const std::vector<KELMathVector>& iIncrements) {
    for (size_t i = 0; i < ioVectors.size() && i < iIncrements.size(); ++i) ioVectors[i] -= iIncrements[i];
  };
  back(_VectorArray, _Increments);
  if (_Filtered) back(_InputVectors, _InputIncrements);
}

int KELZEBGeoFreeDragExt::RunOperator() {
  _IntersectUsed = false;
  // Whether this run changed the model: an earlier run's change is not it.
  SetModelModified(false);
  _CellsForFreeDrag.RemoveAll(KELCollec::KeepAllocation);
  if (_SelectionFiltering) {
    // Every boundary cell moves like the first cell; the input cells' own
    // vectors wait aside, so that a later AddCell finds the cell it names.
    KELListPtrKELZEBGeometry boundary;
    BoundaryVertices(boundary);
    // These are copies because the arrays they come from are overwritten below; the test for empty
    // keeps front() off an array without elements.
    const KELMathVector vector = _VectorArray.empty() ? KELMathVector() : _VectorArray.front();
    const KELMathVector increment = _Increments.empty() ? KELMathVector() : _Increments.front();
    _InputVectors = _VectorArray;
    _InputIncrements = _Increments;
    // Tells StepVectors, TakeIncrementsBack and KELRestore that the input cells' vectors are set
    // aside in the _Input arrays.
    _Filtered = true;
    _VectorArray.assign(static_cast<size_t>(boundary.Size()), vector);
    _Increments.assign(static_cast<size_t>(boundary.Size()), increment);
    _VectorCapacity = std::max(_VectorCapacity, boundary.Size());
    _CellsForFreeDrag.Append(boundary);
  } else {
    _CellsForFreeDrag.Append(_InputCells);
  }
  // The arrays go back to the input cells on every way out.
  struct KELRestore {
    KELZEBGeoFreeDragExt* _Ext;
    ~KELRestore() {
      if (!_Ext->_Filtered) return;
      _Ext->_VectorArray = _Ext->_InputVectors;
      _Ext->_Increments = _Ext->_InputIncrements;
      _Ext->_InputVectors.clear();
      _Ext->_InputIncrements.clear();
      _Ext->_Filtered = false;
    }
  } restore{this};

  // A count of zero, which the loader accepts, is a run that succeeds without a drag.
  if (_PassCount <= 0) return 0;
  int result = 0;
  for (int pass = 1; pass <= _PassCount; ++pass) {
    // The first pass takes the vectors as AddCell left them; stepping before it would drag one
    // increment too far.
    if (pass > 1) StepVectors(KELIsTurnPass(pass));
    // The last of several passes gets the last run mode without being asked, while a single pass
    // keeps the mode the caller set. RunOnePass reads it when it decides on the intersect mode.
    if (pass > 1 && pass == _PassCount) SetLastRunMode(1, 1);
    result = RunOnePass();
    if (result != 0) break;
  }
  return result;
}

int KELZEBGeoFreeDragExt::RunOnePass() {
  if (_CellsForFreeDrag.Size() == 0) return KELPYLNULL(), KELPassFailed;
  // Counts passes begun, not passes that worked: even a failed one stops IsRecordable from giving
  // a record.
  ++_RunCount;
  _IntersectUsed = false;
  // Cleared first, so that a failing pass does not leave the body of an earlier one as the replay
  // result.
  GetZEBGeoOperator()->SetResultForPYLReplay(nullptr);
  // A vector the modeller drag would refuse is refused before the previous
  // pass is taken back: the model stays as it is.
  for (const KELMathVector& vector : _VectorArray)
    if (!KELFreeDragSupport::IsFinite(vector)) return KELPassFailed;
  DeleteLog();
  KELZEBLog* log = InitializeLog();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  KELGeoFactory* factory = GetInputFactory();
  if (!container || !factory) return KELPYLNULL(), KELPassFailed;
  KELTopData topData = GetTopData();

  // Each pass starts from the model as it was before the first: the
  // previous pass is taken back, but only one of ours that stands. After a
  // failed pass, whose action the run protocol forgot, nothing of ours is
  // above the point and nothing is undone.
  if (!_OwnUndoPoint) {
    KELZEBSysUndoRedoFnb::SetUndoPoint();
    // The point counts as ours only if undo is active and on this very container. If it is not,
    // the first pass still runs, but a second one is refused below.
    _OwnUndoPoint = KELZEBSysUndoRedoFnb::GetActiveContainer() == container && KELZEBSysUndoRedoFnb::IsMementoActive();
    _UndoablePass = false;
  } else if (_UndoablePass) {
    // Cleared here and set again only by a pass the model has taken, so a pass that fails in
    // between leaves nothing for the next one to undo.
    _UndoablePass = false;
    if (KELZEBSysUndoRedoFnb::UndoAction() != S_OK) KELFailPass("UndoAction");
  }
  // Without our own point a pass could not be taken back by the next: a
  // later pass would drag the dragged model again.
  if (!_OwnUndoPoint && _RunCount > 1) return KELPYLNULL(), KELPassFailed;

  // Owned by this method through a plain pointer. The drag is created with the top data that names
  // it, and the model update is given it too, so each return below calls dropJournal only after
  // both are done with it.
  auto* journal = new KELPYLJournalList(topData.GetSoftwareConfiguration());
  topData.SetJournal(journal);
  std::unique_ptr<KELFreeDrag> drag(KELFreeDrag::Create(factory, &topData));
  // The top data lets go of the journal before it is deleted and so never names a dead one.
  auto dropJournal = [&]() {
    topData.Reset();
    delete journal;
    journal = nullptr;
  };
  if (!drag) {
    dropJournal();
    return KELPYLNULL(), KELPassFailed;
  }
  drag->SetZEBGeoContainer(container);
  KELZEBBody* zebBody = nullptr;
  KELBody* body = nullptr;
  // The first entry with a modeller cell and a body decides the body for the whole pass.
  for (int i = 1; i <= _CellsForFreeDrag.Size() && !zebBody; ++i)
    if (KELZEBGeometry* geometry = _CellsForFreeDrag[i]; geometry && geometry->GetPYLCell()) {
      zebBody = geometry->GetBody();
      body = zebBody ? zebBody->GetPYLBody() : nullptr;
    }
  if (!body) {
    drag.reset();
    dropJournal();
    return KELPYLNULL(), KELPassFailed;
  }
  for (int i = 1; i <= _CellsForFreeDrag.Size(); ++i) {
    KELZEBGeometry* geometry = _CellsForFreeDrag[i];
    KELCell* cell = geometry ? geometry->GetPYLCell() : nullptr;
    if (!cell || geometry->GetBody() != zebBody) KELPYLNULL();
    if (!cell) continue;
    // Cell i belongs to vector i - 1; a cell past the end of the array gets a default vector
    // instead of a read out of range.
    KELMathVector vector = static_cast<size_t>(i) <= _VectorArray.size() ? _VectorArray[static_cast<size_t>(i - 1)]
                                                                          : KELMathVector();
    drag->AddCell(body, cell, vector);
  }
  // The intersect mode needs both the last run and a body of more than one face. _IntersectUsed
  // tells that it was switched on in this pass, not merely asked for.
  if (_LastRun && body->GetNbCells(KELFaceDimension) > 1) {
    drag->SetIntersectMode(true);
    _IntersectUsed = true;
  }
  if (KELSpy) KELSpy(drag.get());

  // The creation operators inside the drag hand out tags to model bodies
  // they delete again: a refused drag gives them back.
  const int tags = container->GetTagCounter();
  // Guards the reset of the counter: if it stood at 120 and a refused drag left it at 127, it goes
  // back to 120 only when the number of systems is the same as before.
  const int systems = container->GetNbSystems();
  int answer = KELPassFailed;
  // The result outlives the drag, which is destroyed once the body is fetched. The refusal and the
  // failed update below therefore remove it from its factory, and only when its use count is 0.
  KELBody* result = nullptr;
  KELTry {
    answer = drag->Run();
    result = drag->GetResult();
    drag.reset();
  }
  KELCatch(KELError, error) {
    (void)error;
    drag.reset();
    dropJournal();
    TakeIncrementsBack();
    KELRethrow;
  }
  KELCatchOthers {
    drag.reset();
    dropJournal();
    KELRethrow;
  }
  KELEndTry

  // A refused drag gives no body: the model is not updated from none.
  if (answer != 0 || !result) {
    if (result && result->GetUseCount() == 0 && result->GetFactory()) result->GetFactory()->Remove(result, 1);
    dropJournal();
    if (container->GetNbSystems() == systems && container->GetTagCounter() > tags) container->SetTagCounter(tags);
    return KELPassFailed;
  }
  // Goes into the update as the dragged body and is tested for null afterwards; the replay result
  // is read from it, not from zebBody.
  KELZEBBody* updated = zebBody;
  KELTry { KELZEBGeoIntUtilities::UpdateZEB(container, log, journal, body, result, updated, true); }
  KELCatchOthers {
    // The body the model did not take leaves with the error.
    if (result->GetUseCount() == 0 && result->GetFactory()) result->GetFactory()->Remove(result, 1);
    dropJournal();
    TakeIncrementsBack();
    KELRethrow;
  }
  KELEndTry
  dropJournal();
  if (!updated) return KELPYLNULL(), KELPassFailed;
  SetModelModified();
  // Set only after the model has taken the new body, which is what the next pass may undo. Without
  // our own undo point it stays false.
  _UndoablePass = _OwnUndoPoint;
  GetZEBGeoOperator()->SetResultForPYLReplay(updated->GetPYLBody());
  KELZEBGeoIntUtilities::CheckUp(container, log);
  return 0;
}

// ---- replay ----

KELExtPYLReplay* KELZEBGeoFreeDragExt::IsRecordable(short& oFirst, short& oVersion) {
  // WriteInput stores the vectors as they stand and the passes step them, so a record is made only
  // before the first pass, and only with a cell to move.
  if (_RunCount != 0 || _InputCells.Size() == 0) return nullptr;
  KELExtPYLReplay* factory = KELZEBGeoOperatorExt::IsRecordable(oFirst, oVersion);
  oVersion = KELFreeDragRecordVersion;
  return factory;
}

// The loader reads the fields in this same order, so a change here needs one there. The pass count
// written is the fixed four, not _PassCount: a drag by (1,0,0) is replayed with x values of 1, 2,
// 3 and 4.
void KELZEBGeoFreeDragExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  geoStream.WriteListOfZEBGeometry(_InputCells);
  for (int i = 1; i <= _InputCells.Size(); ++i)
    ioStream.WriteVector(static_cast<size_t>(i) <= _VectorArray.size() ? _VectorArray[static_cast<size_t>(i - 1)]
                                                                        : KELMathVector(),
                         "");
  ioStream.WriteBoolean(_SelectionFiltering, "");
  ioStream.WriteLong(KELFreeDragReplayPasses, "");
}

// Compares the container this operator worked on with the one read from the stream. If the
// comparison cannot be created or no container comes back, the answer is false and the status says
// KO.
bool KELZEBGeoFreeDragExt::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) {
  ValidateUndoRedo(ioOutput);
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBPSContainer* structure = GetPSContainerForPYLReplay();
  KELZEBReference* reference = structure ? KELZEBReference::Create(structure) : nullptr;
  KELZEBGeoContainer* readBack = nullptr;
  KELZEBStreamUtilities::KELLoadZEBContainer(readBack, &geoStream, reference);
  KELZEBSysUndoRedoFnb::Deactivate();
  std::unique_ptr<KELZEBGeoCompare> compare(KELZEBGeoCompare::Create(GetZEBGeoContainer(), readBack));
  if (compare) compare->SetStructural(true);
  else KELPYLNULL();
  const bool equal = compare && readBack && compare->Run() != 0;
  // The comparison was given readBack, so it goes before that container is released.
  compare.reset();
  // Read only to be compared: the reference holds it, or we do.
  if (reference) reference->Release();
  else if (readBack) readBack->Release();
  KELPYLOutput::GetStatus() << (equal ? "   ZEBMapping : OK" : "   ZEBMapping : KO") << "\n";
  return equal;
}

void KELZEBGeoFreeDragExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes << KELDashes;
  ioOutput << "   _CellsForFreeDrag Size = " << _CellsForFreeDrag.Size() << " \n" << KELDashes;
  for (int i = 1; i <= _CellsForFreeDrag.Size(); ++i) {
    ioOutput << "   _CellsForFreeDrag[" << i << "]: ";
    if (KELZEBGeometry* geometry = _CellsForFreeDrag[i]) geometry->Dump(&ioOutput.Stream());
    ioOutput << "   _VectorArray[" << i - 1 << "]: ";
    KELDumpVector(ioOutput, static_cast<size_t>(i) <= _VectorArray.size() ? _VectorArray[static_cast<size_t>(i - 1)]
                                                                           : KELMathVector());
  }
}

// ---- facade ----

KELZEBGeoFreeDrag::KELZEBGeoFreeDrag(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoFreeDragExt* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {
  SetCheckupSetting(-1);
}

KELZEBGeoFreeDrag::KELZEBGeoFreeDrag(KELTopData* iTopData, KELZEBGeoFreeDragExt* iExt)
    : KELZEBGeoOperator(iTopData, iExt) {
  SetCheckupSetting(-1);
}

const KELMetaClass* KELZEBGeoFreeDrag::MetaObject() {
  static const KELMetaClass meta("KELZEBGeoFreeDrag", KELZEBGeoOperator::MetaObject(), "KELZEBGeoOperators");
  return &meta;
}

const KELMetaClass* KELZEBGeoFreeDrag::GetMetaObject() const { return MetaObject(); }

KELZEBGeoFreeDrag* KELZEBGeoFreeDrag::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // Both Create methods need top data and stop here without it, before an operator is made.
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoFreeDrag, KELZEBGeoFreeDragExt>(iContainer, iTopData);
}

KELZEBGeoFreeDrag* KELZEBGeoFreeDrag::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iTopData) return KELPYLNULL(), nullptr;
  return CreateOperator<KELZEBGeoFreeDrag, KELZEBGeoFreeDragExt>(iPath, iTopData);
}

// Built at the first call and kept until the program ends, so the pointer, and the characters
// GetOperatorId takes from it, stay valid between calls.
const KELString* KELZEBGeoFreeDrag::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoFreeDrag");
  return &id;
}

void KELZEBGeoFreeDrag::AddCell(KELZEBGeometry* iCell, KELMathVector& iVector) {
  // No second vector is given, so a new cell's increment equals its vector and each later pass
  // steps by the same amount.
  GetFreeDragExt()->AddCell(iCell, iVector, -1, true, nullptr);
}

void KELZEBGeoFreeDrag::SetLastRunMode(unsigned char iLastRun, unsigned char iSecond) {
  // The constructors set -1, and only both flags together change it to 1. The mode RunOperator
  // sets for its own last pass goes straight to the extension and leaves this setting alone.
  if (iLastRun && iSecond) SetCheckupSetting(1);
  GetFreeDragExt()->SetLastRunMode(iLastRun, iSecond);
}

void KELZEBGeoFreeDrag::SetSelectionFiltering(unsigned char iFiltering) {
  GetFreeDragExt()->SetSelectionFiltering(iFiltering);
}

extern "C" KELZEBGeoFreeDrag* KELLoadKELZEBGeoFreeDrag(KELPYLStream& ioStream, short, short iVersion) {
  // Version 1 holds cells and vectors, 2 adds the filtering flag and 3 the pass count. An older
  // record keeps the defaults: no filtering and four passes.
  if (iVersion < 1 || iVersion > KELFreeDragRecordVersion) return nullptr;
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELListPtrKELZEBGeometry cells;
  if (container && !ioStream.IsFailed()) geoStream.ReadListOfZEBGeometry(cells);
  // The whole record is read before anything is built: a cut or damaged
  // one builds nothing.
  std::vector<KELMathVector> vectors;
  bool read = container && !ioStream.IsFailed() && !geoStream.IsFailed();
  for (int i = 1; read && i <= cells.Size(); ++i) {
    KELMathVector vector;
    // A null cell or a failed read ends the loop with read false. An operator is thus built only
    // when each cell has its vector, which the indexing in the AddCell loop below relies on.
    read = cells[i] && ioStream.ReadVector(vector, "");
    vectors.push_back(vector);
  }
  bool filtering = false;
  if (read && iVersion >= 2) read = ioStream.ReadBoolean(filtering, "");
  int32_t passes = KELFreeDragReplayPasses;
  if (read && iVersion >= 3) read = ioStream.ReadLong(passes, "");
  // A damaged count would run the replay for ever.
  read = read && !ioStream.IsFailed() && passes >= 0 && passes <= KELMaxReplayPasses;
  KELZEBGeoFreeDrag* drag = read ? KELZEBGeoFreeDrag::Create(container, &topData) : nullptr;
  // Comes after Create, which is given the container and the top data, and runs for a refused
  // record too, so that what was loaded is given back either way.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (drag) {
    for (int i = 1; i <= cells.Size(); ++i) drag->AddCell(cells[i], vectors[static_cast<size_t>(i - 1)]);
    drag->SetSelectionFiltering(filtering ? 1 : 0);
    drag->SetNoInputObjects();
    // Without the extension the pass count cannot be set, so the operator is deleted and the
    // caller gets null.
    if (KELZEBGeoFreeDragExt* ext = drag->GetFreeDragExt()) {
      ext->SetPassCount(passes);
    } else {
      KELPYLNULL();
      delete drag;
      drag = nullptr;
    }
  }
  cells.RemoveAll(KELCollec::KeepAllocation);
  return drag;
}
