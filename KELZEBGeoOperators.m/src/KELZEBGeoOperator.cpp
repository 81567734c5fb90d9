/*
 * Wraps an operator's implementation object in a common run protocol. RunOperator counts nesting
 * in a static level, and the outermost run alone opens an undo action, marks the modeller
 * factories and checks the model before and after. On an error the run is cleaned up and the error
 * goes on to the caller; RunSafe turns a KELError into an HRESULT. Much of the remaining code
 * forwards to the implementation returned by GetExt.
 */
#include "KELZEBGeoOperator.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "KELBody.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLIsUnderYKT.h"
#include "KELPYLOutput.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoCheckup.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOperatorExt.h"
#include "KELZEBGeoUndoRedoFnb.h"
#include "KELZEBLog.h"
#include "KELZEBSysUtilities.h"
#include "ListPOfKELZEBSystem.h"
#include "KELZEBBody.h"
#include "KELZEBSystem.h"

namespace {
// The flag bit the platform reads in the implementation of our operators.
constexpr unsigned int KELZEBGeoOperatorFlag = 0x400000;
// Debug stops: leaked modeller objects in strict mode, a model broken by
// the run when the object layer asks for it.
constexpr int KELExitLeak = 77;
constexpr int KELExitCheckup = 66;
// Leak detection has several settings; at this one a leak ends the process, at other non-zero ones
// it is just cleaned.
constexpr int KELStrictLeakDetection = 2;
constexpr HRESULT KELAutoCheckCode = static_cast<HRESULT>(0x8000FFFF);

const char* KELOperatorIdOf(KELExtGeoOperator* iExt) { return iExt ? iExt->GetOperatorId() : nullptr; }
}  // namespace

// Shared by all operators: 0 when idle, 1 in the outermost run, 2 or more in an operator started
// by another one.
int KELZEBGeoOperator::_CallRecursivityLevel = 0;

const KELMetaClass* KELZEBGeoOperator::MetaObject() {
  static const KELMetaClass meta("KELZEBGeoOperator", KELTopOperator::MetaObject(), "KELZEBGeoOperators");
  return &meta;
}

const KELMetaClass* KELZEBGeoOperator::GetMetaObject() const { return MetaObject(); }

KELZEBGeoOperator::KELZEBGeoOperator(KELZEBGeoContainer* iContainer, KELTopData* iTopData,
                                     KELZEBGeoOperatorExt* iExtensible)
    : KELZEBGeoOperator(iContainer ? iContainer->GetImplicitGeoFactory() : nullptr, iTopData, iExtensible) {}

KELZEBGeoOperator::KELZEBGeoOperator(KELTopData* iTopData, KELZEBGeoOperatorExt* iExtensible)
    : KELZEBGeoOperator(iExtensible ? iExtensible->GetInputFactory() : nullptr, iTopData, iExtensible) {}

// The other two constructors end here. A null container or implementation reaches this point as a
// null factory.
KELZEBGeoOperator::KELZEBGeoOperator(KELGeoFactory* iFactory, KELTopData* iTopData, KELZEBGeoOperatorExt* iExtensible)
    : KELTopOperator(iFactory, iTopData, 1, iExtensible),
      _CheckupSetting(1),
      _FailedAfter(false),
      _FailedBefore(false),
      _PYLCheck(true),
      _Checkup(nullptr),
      _TakenBack(false) {
  if (iExtensible) iExtensible->SetFlag(KELZEBGeoOperatorFlag);
}

KELZEBGeoOperator::~KELZEBGeoOperator() { DeleteCheckup(); }

// The cast is unchecked, so whatever RequireExtensible or the constructor supplies must be a
// KELZEBGeoOperatorExt.
KELZEBGeoOperatorExt* KELZEBGeoOperator::GetExt() const {
  KELExtGeoOperator* ext = GetExtensible();
  if (!ext) ext = RequireExtensible();
  return static_cast<KELZEBGeoOperatorExt*>(ext);
}

// Resetting the pointer lets RunSafe, Checkup and the destructor call this in any order,
// repeatedly.
void KELZEBGeoOperator::DeleteCheckup() {
  delete _Checkup;
  _Checkup = nullptr;
}

// ---- replaced slots ----

int KELZEBGeoOperator::ValidateTopOutput(KELTopCheckJournal* iCheck, KELPYLOutput& ioOutput) {
  // Here 1 means accepted: outside that test environment, or with no top output, there is nothing
  // to compare.
  if (!KELPYLIsUnderYKT::IsUnderYKT()) return 1;
  if (!GetExt()->GetZEBTopOutput()) return 1;
  return KELTopOperator::ValidateTopOutput(iCheck, ioOutput);
}

void KELZEBGeoOperator::Dump(KELPYLOutput& ioOutput) {
  if (KELZEBSysUtilities::Get_ZEB_Perfo_Level() >= 1) return;
  // The modeller base's dump ends with the implementation's: once is enough.
  KELTopOperator::Dump(ioOutput);
}

void KELZEBGeoOperator::WriteInput(KELPYLStream& ioStream) { GetExt()->WriteInput(ioStream); }
int KELZEBGeoOperator::CheckOutput(KELPYLOutput& ioOutput) { return GetExt()->CheckOutput(ioOutput); }

// The base part is written before the implementation's part, and ValidateOutput goes through the
// stream in the same order. Change both together.
void KELZEBGeoOperator::WriteOutput(KELPYLStream& ioStream) {
  KELPYLOperator::WriteOutput(ioStream);
  GetExt()->WriteOutput(ioStream);
}

// The last argument is ignored, and the base is passed 1 in its place. A base mismatch returns 0
// before the implementation is asked.
int KELZEBGeoOperator::ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput, int) {
  if (!KELPYLIsUnderYKT::IsUnderYKT()) return 1;
  if (!KELPYLOperator::ValidateOutput(ioStream, ioOutput, 1)) return 0;
  return GetExt()->ValidateOutput(ioStream, ioOutput) ? 1 : 0;
}

KELExtPYLReplay* KELZEBGeoOperator::IsRecordable(short& oFirst, short& oVersion) {
  return GetExt()->IsRecordable(oFirst, oVersion);
}

// ---- own slots ----

KELZEBGeoOpDiag* KELZEBGeoOperator::GetDiag() { return GetExt()->GetDiag(); }
bool KELZEBGeoOperator::GetOutOfScaleFailure() { return GetExt()->GetOutOfScaleFailure(); }
void KELZEBGeoOperator::SetPYLReplaySession() { GetExt()->SetPYLReplaySession(); }

// Any non-zero result of Run gives E_FAIL. A KELError can still give S_OK when the model was
// modified and RunOperator did not take the change back.
HRESULT KELZEBGeoOperator::RunSafe() {
  HRESULT result = E_FAIL;
  KELTry {
    if (Run() == 0) {
      UpdateContainerDirtyState();
      result = S_OK;
    }
  }
  KELCatch(KELError, error) {
    // A change taken back with the failed action is no change.
    result = GetExt()->HasZEBModelBeenModified() && !_TakenBack ? S_OK : E_FAIL;
    Flush(error);
  }
  // The rethrow skips the DeleteCheckup that follows KELEndTry, so this path needs its own.
  KELCatchOthers {
    DeleteCheckup();
    KELRethrow;
  }
  KELEndTry
  DeleteCheckup();
  return result;
}

// With a check-up setting other than 1, the constructor's default, the container is not marked by
// this class.
void KELZEBGeoOperator::UpdateContainerDirtyState() {
  if (_CheckupSetting == 1) GetExt()->UpdateContainerDirtyState();
}

// ---- forwarding ----

KELPYLJournalList* KELZEBGeoOperator::GetJournalList(bool iGive) { return GetExt()->GetJournalList(iGive); }

// The three lists are emptied first, so without a log the caller gets empty lists and not old
// content.
void KELZEBGeoOperator::GetLoggedZEBObjects(KELListPtrKELZEBBody& oBodies, KELRawCollint& oKinds,
                                            KELListPtrKELZEBObject& oObjects) {
  oBodies.RemoveAll(KELCollec::KeepAllocation);
  oKinds.RemoveAll();
  oObjects.RemoveAll(KELCollec::KeepAllocation);
  KELZEBLog* log = GetExt()->GetLog();
  if (!log) return;
  KELListPtrKELZEBSystem systems;
  log->GetLoggedZEBObjects(systems, oKinds, oObjects);
  for (int i = 1; i <= systems.Size(); ++i) {
    KELZEBSystem* system = systems[i];
    // A system that is not a body still takes a slot, as null, which keeps positions aligned with
    // oKinds and oObjects. Logged systems body, other, body give body, null, body.
    oBodies.Append(system && system->IsA(ZEBBodyType) ? static_cast<KELZEBBody*>(system) : nullptr);
  }
}

void KELZEBGeoOperator::GetNewZEBObjects(KELListPtrKELZEBObject& ioObjects, KELZEBObjectType iType) {
  // Without a log the caller's list is left as it was.
  if (KELZEBLog* log = GetExt()->GetLog()) log->GetNewObjects(ioObjects, iType);
}

KELBody* KELZEBGeoOperator::GetZEBTopOutput() { return GetExt()->GetZEBTopOutput(); }
void KELZEBGeoOperator::SetLog(KELZEBLog* iLog) { GetExt()->SetLog(iLog); }
void KELZEBGeoOperator::SetDataFileName(KELUnicodeString& iName) { GetExt()->SetDataFileName(iName); }
void KELZEBGeoOperator::GetDataFileName(KELUnicodeString& oName) { GetExt()->GetDataFileName(oName); }
void KELZEBGeoOperator::SetNoInputObjects() { GetExt()->SetNoInputObjects(); }
void KELZEBGeoOperator::SetResultForPYLReplay(KELBody* iBody) { KELTopOperator::SetResult(iBody); }

bool KELZEBGeoOperator::IsUndoRedoAllowed() const {
  // True is possible only while an outermost run is in progress: before a run the level is 0, and
  // in a nested one at least 2. RunOperator asks the implementation directly instead.
  if (_CallRecursivityLevel != 1) return false;
  return GetExt()->IsUndoRedoAllowed();
}

// ---- the run protocol ----

void KELZEBGeoOperator::TraceLevel(const char* iWhat) const {
  if (!KELZEBSysUtilities::Is_ZEB_KELDevelopmentStage_Activated()) return;
  const char* id = KELOperatorIdOf(GetExtensible());
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (id) out << id << " " << iWhat << "=";
  else out << "              " << iWhat << "=";
  out << _CallRecursivityLevel << "\n";
}

// What a top-level run leaves in the modeller factories: the last tag of
// each before the run, and with leak detection on a marker body in each.
// Operators make modeller objects in the implicit factory and in the
// factory of the bodies they are given, the root one: both are watched.
class KELRunMarks {
 public:
  explicit KELRunMarks(KELZEBGeoContainer* iContainer) {
    // Nested runs pass null, which leaves every factory and marker null and turns both clean-up
    // methods into no-ops.
    if (!iContainer) return;
    _Factories[0] = iContainer->GetImplicitGeoFactory();
    _Factories[1] = iContainer->GetGeoFactory();
    // When both are the same factory it is kept once, so it gets one marker and one clean-up.
    if (_Factories[1] == _Factories[0]) _Factories[1] = nullptr;
    const bool detection = KELZEBSysUtilities::ZEB_OLK_Detection() != 0;
    for (int k = 0; k < 2; ++k) {
      if (!_Factories[k]) continue;
      // The tag is read before the marker is made, so it separates what existed earlier from all
      // that follows. If it is 120, the failed-run clean-up looks at unused objects newer than
      // 120.
      _Tags[k] = _Factories[k]->GetLastTag();
      if (detection) _Markers[k] = _Factories[k]->CreateBody(1, "Unknown");
    }
  }

  // The leak clean-up of the run protocol: what is unused after the
  // markers goes, then the markers.
  void CleanLeaks() {
    int removed = 0;
    for (KELBody*& marker : _Markers) {
      if (!marker) continue;
      // The marker is the reference point for the search, so it can be removed only afterwards.
      removed += KELTopOperator::CleanAnyNewerUnused(marker);
      if (KELGeoFactory* factory = marker->GetFactory()) factory->Remove(marker, 1);
      // Clearing the entry makes a second call harmless, as when EndAction raises an error after
      // the normal clean-up and CleanFailedRun follows.
      marker = nullptr;
    }
    // Tested after the loop, so both factories are cleaned and counted before the process may end.
    if (removed > 0 && KELZEBSysUtilities::ZEB_OLK_Detection() == KELStrictLeakDetection) std::exit(KELExitLeak);
  }

  // After a failed run, with or without leak detection: nothing it made
  // and left unused stays.
  void CleanFailedRun() {
    // Markers go first. With detection off there are none, and the tags below do all the work.
    CleanLeaks();
    for (int k = 0; k < 2; ++k)
      if (_Factories[k]) _Factories[k]->RemoveUnusedNewerThan(_Tags[k], true);
  }

 private:
  KELGeoFactory* _Factories[2] = {nullptr, nullptr};  // not referenced
  int _Tags[2] = {0, 0};
  KELBody* _Markers[2] = {nullptr, nullptr};          // the factories'
};

// A nested run just prints its timer here. Links, undo and modeller objects are left to the
// outermost run, which does the rest if the error reaches it.
void KELZEBGeoOperator::CleanAfterError(int iLevel, bool iUndo, KELRunMarks& ioMarks, const char* iId) {
  KELZEBGeoContainer* container = GetExt()->GetZEBGeoContainer();
  if (iLevel == 1 && container) KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);
  KELZEBSysUtilities::Print_ZEB_Timer(iId, iLevel, 0, nullptr);
  // The action is forgotten first: taking the model back releases what the
  // failed run made, which the clean-up then finds unused.
  if (iLevel == 1 && iUndo) {
    const HRESULT forgotten = KELZEBGeoUndoRedoFnb::ForgetAction();
    // Both conditions are needed: object layer mode and a successful ForgetAction. RunSafe reads
    // this flag to decide whether a modified model still counts as a result.
    _TakenBack = KELZEBGeoUndoRedoFnb::IsObjectLayerMode() && forgotten == S_OK;
  }
  if (iLevel == 1) ioMarks.CleanFailedRun();
}

// The order matters: undo action, check before, marks, the run itself, leak clean-up, end of the
// action, check after. At level 2 and deeper just the timers, the traces and the implementation's
// run remain.
int KELZEBGeoOperator::RunOperator() {
  ++_CallRecursivityLevel;
  TraceLevel("Level++");
  // A local copy serves the whole run, while the static one moves up and down with nested
  // operators.
  const int level = _CallRecursivityLevel;
  // The level goes back down on every way out, the check-up's error too.
  struct KELLevelGuard {
    const KELZEBGeoOperator* _Operator;
    ~KELLevelGuard() {
      --_CallRecursivityLevel;
      _Operator->TraceLevel("Level--");
    }
  } guard{this};

  KELZEBGeoOperatorExt* ext = nullptr;
  bool undo = false;
  // The flag outlives the run for RunSafe, so it is reset at the next start and not at the end.
  if (level == 1) _TakenBack = false;
  if (level == 1) {
    ext = static_cast<KELZEBGeoOperatorExt*>(GetTopExtensible(true));
    undo = ext->IsUndoRedoAllowed();
    // Each action begun here is closed by EndAction on success or by ForgetAction in
    // CleanAfterError.
    if (undo) KELZEBGeoUndoRedoFnb::BeginAction();
  } else {
    ext = GetExt();
  }
  const char* id = KELOperatorIdOf(ext);
  const std::string idText = id ? id : "";

  // A model already broken before the run must not be blamed on this operator: a true value here
  // turns off the check after it.
  _FailedBefore = Checkup(false);
  if (_FailedBefore && KELZEBSysUtilities::Is_ZEB_Timer_Activated(0))
    std::fprintf(stderr, " KELZEBCheckup failed before %s \n", idText.c_str());

  // Marks are set after the first check and just before the run, so what existed until then is not
  // taken for a leftover.
  KELRunMarks marks(level == 1 ? ext->GetZEBGeoContainer() : nullptr);
  KELZEBSysUtilities::Reset_ZEB_Timer(idText.c_str(), level);

  int result = 0;
  KELTry {
    result = ext->RunOperator();
    KELZEBSysUtilities::Print_ZEB_Timer(idText.c_str(), level, 0, nullptr);
    marks.CleanLeaks();
    if (level == 1 && undo) KELZEBGeoUndoRedoFnb::EndAction();
  }
  KELCatch(KELError, error) {
    (void)error;
    // Clean-up comes before the check, which therefore examines the model as the caller will find
    // it.
    CleanAfterError(level, undo, marks, idText.c_str());
    CheckupAfter(idText.c_str());
    KELRethrow;
  }
  // An error of another class passes untouched, but not before the run was
  // taken back and its marker and undo action closed.
  KELCatchOthers {
    CleanAfterError(level, undo, marks, idText.c_str());
    KELRethrow;
  }
  KELEndTry

  CheckupAfter(idText.c_str());
  return result;
}

void KELZEBGeoOperator::CheckupAfter(const char* iId) {
  // _FailedAfter is not reset between runs, so once it is true this operator object skips later
  // checks here.
  if (_FailedBefore || _FailedAfter) return;
  _FailedAfter = Checkup(true);
  if (_FailedAfter && KELZEBSysUtilities::Is_ZEB_Timer_Activated(0))
    std::fprintf(stderr, " KELZEBCheckup failed after %s \n", iId);
}

// Returns true when the model is found broken. Nested runs and a setting of 0 return false
// unchecked. Level 1 checks lightly and reports, level 2 checks lightly and stops on a new
// failure, level 3 and above does so with the full check.
bool KELZEBGeoOperator::Checkup(bool iAfter) {
  if (_CallRecursivityLevel != 1 || _CheckupSetting == 0) return false;
  const int checkLevel = KELZEBSysUtilities::GetCheckupLevel();
  bool failed = false;
  if (checkLevel > 0) {
    if (!iAfter) {
      // Drops an object left by an earlier run that did not go through RunSafe.
      DeleteCheckup();
      _Checkup = KELZEBGeoCheckup::Create(GetExt()->GetZEBGeoContainer());
    }
    // The pass after the run reuses the object created before it. If Create gave null, the model
    // counts as not failed.
    if (_Checkup) {
      if (checkLevel < 3) _Checkup->SetLightMode();
      if (_PYLCheck) _Checkup->SetPYLCheck();
      _Checkup->Run();
      failed = _Checkup->IsError();
    }
  }
  // Stops only for damage that appeared during the run. With exit activated the process ends with
  // code 66; otherwise an error is thrown, and CheckupAfter never gets to set _FailedAfter.
  if (iAfter && checkLevel >= 2 && failed && !_FailedBefore) {
    if (KELZEBSysUtilities::IsExit66Activated()) std::exit(KELExitCheckup);
    if (KELZEBSysUtilities::Is_ZEB_KELDevelopmentStage_Activated()) KELPYLOutput::GetOut() << "\n AutoCheck KO \n";
    KELTopOpInError error("KELTopologicalOperators", "TopOpIntHybOpInvalidAutoIntersectFace_ERR_7555",
                          KELAutoCheckCode);
    KELThrow(error);
  }
  return failed;
}
