/*
 * Merges two model bodies into one, or splits a single body by a list of cells, and supplies the
 * facade and the loader that replay such an operation. The facade only stores input in the Ext
 * object; RunOperator then picks the merge or the split from which bodies and cells are set. A
 * merge runs a modeller boolean on the underlying bodies and afterwards updates the model bodies
 * from its result and journal, while a split goes through a temporary sketch container. WriteInput
 * and the loader must agree on the order of fields in a record.
 */
#include "KELZEBGeoMerge.h"

#include <memory>
#include <vector>

#include "KEL3DSkCell.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELCX_NPYL.h"
#include "KELCompatible.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLJournalList.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoMergeExt.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"

namespace {
// The loader reads the topology rule only from records above version 1, so a change in what
// WriteInput writes needs a new number here and a matching test there.
constexpr short KELMergeRecordVersion = 2;
constexpr const char* KELDashes = "-----------------------------------------------\n";
constexpr const char* KELDashesSpaced = "----------------------------------------------- \n";

// The modeller's debug record of that name, when debug records are on.
void KELSaveDebug(const char* iName, std::vector<KELIPYLObject*> iObjects) {
  std::unique_ptr<KELCX_NPYL> record(KELCX_NPYL::GetDebug(iName, "", 0));
  if (record) record->SaveObjects(iObjects, 1);
}

// A result the model did not take stays nobody's: it leaves the factory
// (the compatible boolean made it explicit, which the marker's clean-up
// keeps).
void KELRemoveUnused(KELBody* iResult) {
  if (iResult && iResult->GetUseCount() == 0 && iResult->GetFactory()) iResult->GetFactory()->Remove(iResult, 1);
}

// Removes what a temporary modeller operator left unused after the marker,
// then the marker; after a failure its explicit objects too.
void KELCleanAfterMarker(KELBody* iMarker, bool iFailed = false) {
  if (iFailed) KELTopOperator::CleanAnyNewerUnused(iMarker);
  else KELTopOperator::CleanNewerUnused(iMarker);
  // The marker goes last because the clean-up takes it as the reference for what counts as newer.
  if (KELGeoFactory* factory = iMarker->GetFactory()) factory->Remove(iMarker, 1);
}
}  // namespace

// ---- implementation ----

KELZEBGeoMergeExt::KELZEBGeoMergeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {}

KELZEBGeoMergeExt::KELZEBGeoMergeExt(KELTopData* iTopData) : KELZEBGeoOperatorExt(iTopData) {}

const char* KELZEBGeoMergeExt::GetOperatorId() { return KELZEBGeoMerge::GetDefaultOperatorId()->CastToCharPtr(); }

// Records of version 1 and version 2 are both accepted by the loader, hence the range 1 to 2 given
// back here.
KELExtPYLReplay* KELZEBGeoMergeExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  oVersion = KELMergeRecordVersion;
  return new KELZEBGeoOpFactory();
}

// Returns 0 when the model was merged or split and 1 otherwise. Both bodies must belong to the
// operator's own container; a body of another one ends the run before the log or journal is set
// up.
int KELZEBGeoMergeExt::RunOperator() {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) return KELPYLNULL(), 1;
  for (KELZEBBody* body : {_Body1, _Body2})
    if (body && body->GetZEBGeoContainer() != container) return KELPYLNULL(), 1;
  // The log and journal have to exist before the merge: MergeTwoBodies gives up with 1 when it
  // finds no journal, and passes both on to the model update.
  InitializeLog();
  InitJournalList();
  // The modeller bodies are noted now because the merge can give the model bodies new ones, and
  // the old ones could then no longer be reached for removal.
  KELBody* former1 = _Body1 ? _Body1->GetPYLBody() : nullptr;
  KELBody* former2 = _Body2 ? _Body2->GetPYLBody() : nullptr;
  int result = 1;
  // The second body decides the case. Two different bodies are merged, the same body given twice
  // is refused with 1, and a first body alone is split if there is at least one cell, so one body
  // with three cells goes to Split and one body with none returns 1.
  if (!_Body1) result = 1;
  else if (_Body2 && _Body2 != _Body1) result = MergeTwoBodies();
  else if (_Body2 == _Body1 || _Cells.Size() == 0) result = 1;
  else result = Split();

  // After a merge the former modeller bodies are removed only if nothing uses them any more. When
  // the merge failed the model still uses them, and the use count keeps them in place.
  if (_Body1 && _Body2 && _Body1 != _Body2) {
    for (KELBody* former : {former1, former2})
      if (former && former->GetUseCount() == 0 && former->GetFactory()) former->GetFactory()->Remove(former, 1);
  }
  // The replay result is set whatever the outcome, so a failed run reports the body as the model
  // now has it.
  if (_Body1 && _Body1->GetPYLBody()) SetResultForPYLReplay(_Body1->GetPYLBody());
  KELZEBGeoIntUtilities::CheckUp(container, nullptr);
  return result;
}

int KELZEBGeoMergeExt::MergeTwoBodies() {
  KELBody* body1 = _Body1->GetPYLBody();
  KELBody* body2 = _Body2->GetPYLBody();
  if (!body1 || !body2) return KELPYLNULL(), 1;
  KELGeoFactory* factory = body1->GetFactory();
  KELPYLJournalList* journal = GetJournalList(false);
  if (!journal) return 1;
  KELSaveDebug("BooleanBefore", {body1, body2});
  KELTopData topData;
  // The operator's data is copied so that adding a journal here does not alter the operator's own
  // settings. A journal already present is left alone.
  topData = GetTopData();
  if (!topData.GetJournal()) topData.SetJournal(journal);
  std::unique_ptr<KELCompatible> compatible(GetTopoRule() == KELZEBGeoTopoRuleDefault
                                                ? KELCreateCompatibleForZEB(factory, &topData, body1, body2)
                                                : KELCreateCompatibleForPYL(factory, &topData, body1, body2));
  // Without a compatible operator nothing was merged: that is a failure,
  // not a success with the model untouched.
  if (!compatible) return 1;
  // Created after the boolean operator and just before its run, so that the clean-up reaches what
  // the run makes and leaves the input bodies alone. The operator is destroyed before that
  // clean-up on both the normal and the error path.
  KELBody* marker = factory->CreateBody(1, "Unknown");
  KELBody* merged = nullptr;
  KELTry {
    const bool ran = compatible->Run() == 0;
    merged = ran ? compatible->GetResult(journal) : nullptr;
    compatible.reset();
    // A boolean that answered failure merged nothing, whatever it made.
    KELCleanAfterMarker(marker, !ran);
    if (!ran) return 1;
  }
  KELCatchOthers {
    compatible.reset();
    KELCleanAfterMarker(marker, true);
    KELRethrow;
  }
  KELEndTry
  KELSaveDebug("BooleanResult", {body1, body2, merged});
  // If the update throws, the merged body may have no user yet; it is then removed from the
  // factory before the error goes on to the caller.
  KELTry {
    KELZEBGeoIntUtilities::MergeAndUpdateZEBBodies(GetZEBGeoContainer(), body1, body2, journal, merged, GetLog());
  }
  KELCatchOthers {
    KELRemoveUnused(merged);
    KELRethrow;
  }
  KELEndTry
  return 0;
}

// An existing sketch container is reused and a new one is made only when there is none. It is
// destroyed after the subdivision, and also when that throws a KELError.
int KELZEBGeoMergeExt::Split() {
  if (!GetSketchContainer()) {
    SetSketchContainer(KEL3DSkToolkit::CreateContainer(GetZEBGeoContainer(), GetInputFactory(), nullptr, nullptr,
                                                       GetLog(), nullptr, nullptr, nullptr, 2));
    if (!GetSketchContainer()) return KELPYLNULL(), 1;
  }
  KEL3DSkBody* body = KEL3DSkToolkit::Get3DSkBody(GetSketchContainer(), _Body1->GetPYLBody());
  KELListPtrKEL3DSkCell cells;
  // The list counts from 1. Entries that are null or have no modeller cell are passed over, and
  // the split fails only if no usable cell remains.
  for (int i = 1; i <= _Cells.Size(); ++i) {
    KELZEBGeometry* geometry = _Cells[i];
    KELCell* cell = geometry ? geometry->GetPYLCell() : nullptr;
    if (!cell) continue;
    // The sketch holds every model body: a cell of another one does not
    // split this body.
    KEL3DSkCell* skCell = KEL3DSkToolkit::Get3DSkCell(GetSketchContainer(), cell);
    if (skCell && body && skCell->GetCurrentBody() == body) cells.Append(skCell);
  }
  if (!body || cells.Size() == 0) return 1;
  KELTry {
    KEL3DSkToolkit::Subdivide(body, cells, _CollisionTestMode, &_CollisionTestResult);
  }
  KELCatch(KELError, error) {
    (void)error;
    DestroySketchContainer();
    KELRethrow;
  }
  KELEndTry
  DestroySketchContainer();
  return 0;
}

// The loader reads these fields in the same order. The topology rule comes last because version 1
// records end before it.
void KELZEBGeoMergeExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  WriteContainerAndTopData(ioStream, geoStream);
  geoStream.WriteZEBObject(_Body1);
  geoStream.WriteZEBObject(_Body2);
  geoStream.WriteListOfZEBGeometry(_Cells);
  geoStream.WriteInt(static_cast<int>(_BooleanType));
  ioStream.WriteBoolean(_CollisionTestMode, "");
  geoStream.WriteInt(static_cast<int>(GetTopoRule()));
}

void KELZEBGeoMergeExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _Body1 informations " << static_cast<const void*>(_Body1) << " \n";
  if (_Body1) _Body1->Dump(&ioOutput.Stream());
  ioOutput << KELDashes;
  // With a second body set the cells are not listed, in line with RunOperator, which ignores them
  // when merging.
  if (_Body2) {
    ioOutput << "   _Body2 informations " << static_cast<const void*>(_Body2) << " \n";
    _Body2->Dump(&ioOutput.Stream());
  } else {
    ioOutput << "   _CellsToSplit informations Size= " << _Cells.Size() << "\n";
    for (int i = 1; i <= _Cells.Size(); ++i) {
      ioOutput << "   _CellsToSplit[" << i << "] informations " << static_cast<const void*>(_Cells[i]) << "\n";
      if (_Cells[i]) _Cells[i]->Dump(&ioOutput.Stream());
    }
  }
  // The mode as it is set (1 on).
  ioOutput << KELDashes << "   _CollisionTestMode= " << (_CollisionTestMode ? 1 : 0) << " \n" << KELDashesSpaced;
  ioOutput << "   _BooleanType " << static_cast<int>(_BooleanType) << " \n" << KELDashesSpaced;
  // Prints 1 for the default rule and 0 for another one, not the value that WriteInput stores.
  ioOutput << "   _TopoRule " << (GetTopoRule() == KELZEBGeoTopoRuleDefault ? 1 : 0) << " \n" << KELDashesSpaced;
}

// ---- facade ----

KELZEBGeoMerge::KELZEBGeoMerge(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoMergeExt* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {}

KELZEBGeoMerge::KELZEBGeoMerge(KELTopData* iTopData, KELZEBGeoMergeExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}

KELZEBGeoMerge* KELZEBGeoMerge::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoMerge, KELZEBGeoMergeExt>(iContainer, iTopData);
}

KELZEBGeoMerge* KELZEBGeoMerge::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoMerge, KELZEBGeoMergeExt>(iPath, iTopData);
}

const KELString* KELZEBGeoMerge::GetDefaultOperatorId() {
  static const KELString id("KELZEBGeoMerge");
  return &id;
}

// The cast is unchecked and relies on the constructors, which accept only a KELZEBGeoMergeExt.
KELZEBGeoMergeExt* KELZEBGeoMerge::GetMergeExt() const { return static_cast<KELZEBGeoMergeExt*>(GetExt()); }

// Cells are appended, so a second call adds to the first. The second body is left as it was, and
// if one is set RunOperator will not split.
void KELZEBGeoMerge::Set(KELZEBBody* iBody, KELListPtrKELZEBGeometry& iCells) {
  KELZEBGeoMergeExt* ext = GetMergeExt();
  ext->_Body1 = iBody;
  ext->_Cells.Append(iCells);
}

void KELZEBGeoMerge::Set(KELZEBBody* iFirst, KELZEBBody* iSecond) {
  GetMergeExt()->_Body1 = iFirst;
  GetMergeExt()->_Body2 = iSecond;
}

void KELZEBGeoMerge::SetCollisionTestMode(bool iMode) { GetMergeExt()->_CollisionTestMode = iMode; }
void KELZEBGeoMerge::SetBooleanType(Type iType) { GetMergeExt()->_BooleanType = iType; }

KELZEBGeoAdvancedMerge* KELZEBGeoAdvancedMerge::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoAdvancedMerge, KELZEBGeoMergeExt>(iContainer, iTopData);
}

// The null factory means no record is offered; this operator runs as a step inside another one,
// such as the offset's gathering of its bodies.
KELExtPYLReplay* KELZEBGeoAdvancedMerge::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 0;
  oVersion = 0;
  return nullptr;
}

// ---- loader ----

extern "C" KELZEBGeoMerge* KELLoadKELZEBGeoMerge(KELPYLStream& ioStream, short, short iVersion) {
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  // The cast gives null both for a missing object and for one that is not a body. A null first
  // body stops the rebuild, while a null second body means the record is a split.
  auto* body1 = dynamic_cast<KELZEBBody*>(geoStream.ReadZEBObject(nullptr));
  auto* body2 = dynamic_cast<KELZEBBody*>(geoStream.ReadZEBObject(nullptr));
  KELListPtrKELZEBGeometry cells;
  geoStream.ReadListOfZEBGeometry(cells);
  const int type = geoStream.ReadInt();
  bool collision = false;
  ioStream.ReadBoolean(collision, "");
  int rule = 0;
  // A version 1 record holds no rule. Nothing is read for it, and SetTopoRule is not called below,
  // so the new operator keeps the rule it was created with.
  if (iVersion > 1) rule = geoStream.ReadInt();
  // A damaged record, or one whose first body is not in the model read,
  // rebuilds nothing.
  KELZEBGeoMerge* merge =
      container && body1 && !ioStream.IsFailed() ? KELZEBGeoMerge::Create(container, &topData) : nullptr;
  // Comes after Create, which still needs the container and top data, and runs whether or not an
  // operator was made.
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (merge) {
    if (iVersion > 1) merge->GetMergeExt()->SetTopoRule(static_cast<KELZEBGeoTopoRule>(rule));
    if (body2) merge->Set(body1, body2);
    else merge->Set(body1, cells);
    merge->SetCollisionTestMode(collision);
    merge->SetBooleanType(static_cast<KELZEBGeoMerge::Type>(type));
    merge->SetNoInputObjects();
  }
  cells.RemoveAll(KELCollec::KeepAllocation);
  return merge;
}
