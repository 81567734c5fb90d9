/*
 * Keeps the working state of a geometry operator and settles who frees each part of it. The
 * container may be given directly, taken from another object, or found through the last reference
 * of the work instance path; all three ways end in SetZEBGeoContainer, which counts the reference
 * and sets the matching factory. Tolerances and the topological rule are read from that container,
 * so it has to be in place before they are asked for. Log, journal and diagnostic are created on
 * demand, and the destructor gives back whatever is still owned.
 */
#include "KELZEBGeoOperatorExt.h"

#include "KEL3DSkToolkit.h"
#include "KELError.h"
#include "KELFatal.h"
#include "KELMathAxis.h"
#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELMathVector.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELTolerance.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoOpDiag.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBInstancePath.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBSysUtilities.h"

// Delegating first matters: SetZEBGeoContainer compares with _Container and may release it, so the
// member must already be null.
KELZEBGeoOperatorExt::KELZEBGeoOperatorExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData) {
  if (!iContainer) KELPYLNULL();
  SetZEBGeoContainer(iContainer);
}

// _OwnsLog starts true although there is no log yet; that is what lets InitializeLog create one
// later.
KELZEBGeoOperatorExt::KELZEBGeoOperatorExt(KELTopData* iTopData)
    : _Container(nullptr),
      _SketchContainer(nullptr),
      _Diag(nullptr),
      _ModelModified(false),
      _ReplaySession(false),
      _ReadBackContainer(nullptr),
      _Log(nullptr),
      _OwnsLog(true),
      _Journal(nullptr),
      _TopoRule(static_cast<KELZEBGeoTopoRule>(0)),
      _WorkInstancePath(nullptr),
      _PSContainer(nullptr),
      _ReplayStreamingType(0) {
  if (!iTopData) KELPYLNULL();
  KELExtTopOperator::SetTopData(iTopData);
}

// Passing null to SetZEBGeoContainer releases the container and clears the factory in one place.
// _PSContainer is only set to null because SetWorkInstancePath takes no reference on it, unlike
// the path itself.
KELZEBGeoOperatorExt::~KELZEBGeoOperatorExt() {
  DeleteLog();
  DestroySketchContainer();
  DeleteJournalList();
  ReleaseDiag();
  SetZEBGeoContainer(nullptr);
  _PSContainer = nullptr;
  if (_WorkInstancePath) _WorkInstancePath->Release();
  _WorkInstancePath = nullptr;
  _ReadBackContainer = nullptr;
  _ReplayStreamingType = 0;
}

// ---- replaced slots ----

void KELZEBGeoOperatorExt::WriteInput(KELPYLStream& ioStream) { KELExtTopOperator::WriteInput(ioStream); }
void KELZEBGeoOperatorExt::Dump(KELPYLOutput&) {}
int KELZEBGeoOperatorExt::CheckOutput(KELPYLOutput&) { return 0; }

// ---- own slots ----

void KELZEBGeoOperatorExt::SetSameZEBGeoContainer(KELZEBObject* iObject) {
  if (!iObject) {
    KELPYLNULL();
    return;
  }
  KELZEBContainer* container = iObject->GetContainer();
  // The type test is what makes the static_cast valid. An object held by another kind of container
  // leaves the current container unchanged.
  if (container && container->IsA(ZEBGeoContainerType)) SetZEBGeoContainer(static_cast<KELZEBGeoContainer*>(container));
}

void KELZEBGeoOperatorExt::UpdateContainerDirtyState() {
  // Only a log that exists and is empty prevents the marking; having no log at all counts as a
  // possible change.
  if (_Container && (!_Log || !_Log->IsEmpty())) _Container->SetDirtyState(true);
}

// Reconciles the path with the container. If a container is already set, the path must lead to
// that same one, so a missing path or one ending elsewhere fails. If none is set, the one found is
// adopted; when none is found either, the result is still S_OK and the container stays null.
HRESULT KELZEBGeoOperatorExt::GetGeoContainerFromWorkInstancePath() {
  HRESULT result = S_OK;
  KELZEBGeoContainer* candidate = nullptr;
  if (_WorkInstancePath) {
    KELZEBReference* reference = _WorkInstancePath->GetLastReference();
    KELZEBContainer* data = reference ? reference->GetDataContainer() : nullptr;
    if (data && data->IsA(ZEBGeoContainerType)) candidate = static_cast<KELZEBGeoContainer*>(data);
  }
  if (_Container) {
    if (candidate != _Container) result = KELZEBSysUtilities::Failure(E_FAIL);
  } else if (candidate) {
    SetZEBGeoContainer(candidate);
  }
  return result;
}

KELBody* KELZEBGeoOperatorExt::GetZEBTopOutput() { return KELExtTopOperator::GetResult(); }
void KELZEBGeoOperatorExt::SetPYLReplaySession() { _ReplaySession = true; }
bool KELZEBGeoOperatorExt::IsUndoRedoAllowed() const { return false; }

// ---- access ----

KELZEBGeoOperator* KELZEBGeoOperatorExt::GetZEBGeoOperator() const {
  // Gives null when the top operator is of another type, so callers have to test the result.
  return dynamic_cast<KELZEBGeoOperator*>(GetTopOperator());
}

void KELZEBGeoOperatorExt::SetZEBGeoContainer(KELZEBGeoContainer* iContainer) {
  // Setting the same container again must stop here, otherwise a second reference would be taken
  // and only one given back.
  if (iContainer == _Container) return;
  if (_Container) {
    if (iContainer) KELPYLNULL();  // an operator is meant to keep its container
    _Container->Release();
    _Container = nullptr;
    // The factory was obtained from the container just released, so it must not outlive it here.
    SetFactory(nullptr);
  }
  if (!iContainer) return;
  _Container = iContainer;
  _Container->AddRef();
  SetFactory(_Container->GetImplicitGeoFactory());
}

// The path can be set only once. A second call, even with the same path, returns a failure and
// keeps the first one.
HRESULT KELZEBGeoOperatorExt::SetWorkInstancePath(KELZEBInstancePath* iPath) {
  const bool hadPath = _WorkInstancePath != nullptr;
  HRESULT result = S_OK;
  if (hadPath) {
    result = KELZEBSysUtilities::Failure(E_FAIL);
  } else if (iPath) {
    _WorkInstancePath = iPath;
    _WorkInstancePath->AddRef();
  }
  const HRESULT found = GetGeoContainerFromWorkInstancePath();
  // The container check runs on every call, but its result must not overwrite the failure of a
  // refused second path.
  if (!hadPath) result = found;
  _PSContainer = _WorkInstancePath ? _WorkInstancePath->GetPSContainer() : nullptr;
  return result;
}

KELZEBReference* KELZEBGeoOperatorExt::GetWorkReference(KELZEBGeoContainer** oContainer) const {
  // Cleared first, so the caller reads null when there is no path, no reference or another kind of
  // data container.
  if (oContainer) *oContainer = nullptr;
  KELZEBReference* reference = _WorkInstancePath ? _WorkInstancePath->GetLastReference() : nullptr;
  if (reference && oContainer) {
    KELZEBContainer* data = reference->GetDataContainer();
    if (data && data->IsA(ZEBGeoContainerType)) *oContainer = static_cast<KELZEBGeoContainer*>(data);
  }
  return reference;
}

KELZEBPSContainer* KELZEBGeoOperatorExt::GetPSContainer() const {
  return _WorkInstancePath ? _WorkInstancePath->GetPSContainer() : nullptr;
}

void KELZEBGeoOperatorExt::SetNamingForZEBInstances(KELZEBPSContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return;
  }
  iContainer->SetNamingForZEBInstances();
}

// ---- tolerances ----

double KELZEBGeoOperatorExt::GetDistanceTolerance() const {
  // The comma operator runs KELPYLNULL first and then yields 0.0 as the value returned without a
  // container. The three getters below follow the same pattern.
  if (!_Container) return KELPYLNULL(), 0.0;
  return _Container->GetDistanceTolerance();
}

double KELZEBGeoOperatorExt::GetAngleTolerance() const {
  if (!_Container) return KELPYLNULL(), 0.0;
  return _Container->GetAngleTolerance();
}

double KELZEBGeoOperatorExt::GetEpsgForLengthTest() const {
  if (!_Container) return KELPYLNULL(), 0.0;
  return _Container->GetEpsgForLengthTest();
}

double KELZEBGeoOperatorExt::GetLargeEpsgForLengthTest() const {
  if (!_Container) return KELPYLNULL(), 0.0;
  return _Container->GetLargeEpsgForLengthTest();
}

const KELTolerance& KELZEBGeoOperatorExt::GetToleranceObject() const {
  // A reference is returned, so there is no neutral value to hand back as the getters above do.
  if (!_Container) KELFatalError("AssertionFailed:_ZEBGeoContainer", __FILE__, __LINE__);
  return _Container->GetToleranceObject();
}

// The rule is read once and then cached, so a later change in the container is not seen. Zero
// means not read yet, so a container whose rule is 0 is asked again on each call.
KELZEBGeoTopoRule KELZEBGeoOperatorExt::GetTopoRule() {
  if (_TopoRule != 0) return _TopoRule;
  if (!_Container) return KELPYLNULL(), static_cast<KELZEBGeoTopoRule>(0);
  _TopoRule = _Container->GetTopoRule();
  return _TopoRule;
}

// ---- log and journal ----

KELZEBLog* KELZEBGeoOperatorExt::InitializeLog() {
  // After SetLog has been called with null, _OwnsLog is false and no log is created, so the result
  // can be null.
  if (_OwnsLog && !_Log) _Log = KELZEBLog::Create(nullptr);
  return _Log;
}

// The first log given is borrowed: clearing _OwnsLog keeps DeleteLog from deleting it. Once a log
// is present it is not replaced.
void KELZEBGeoOperatorExt::SetLog(KELZEBLog* iLog) {
  if (!_Log) {
    _Log = iLog;
    _OwnsLog = false;
    return;
  }
  if (iLog != _Log) KELPYLNULL();
}

void KELZEBGeoOperatorExt::DeleteLog() {
  if (_OwnsLog) {
    delete _Log;
    _Log = nullptr;
  }
}

KELPYLJournalList* KELZEBGeoOperatorExt::InitJournalList() {
  if (!_Journal) _Journal = new KELPYLJournalList(GetTopData().GetSoftwareConfiguration());
  return _Journal;
}

// Takes ownership of the list. A different list held before is deleted, while passing the current
// one again must not delete it.
void KELZEBGeoOperatorExt::SetJournalList(KELPYLJournalList* iJournal) {
  if (_Journal && _Journal != iJournal) {
    KELPYLNULL();
    delete _Journal;
  }
  _Journal = iJournal;
}

KELPYLJournalList* KELZEBGeoOperatorExt::GetJournalList(bool iGive) {
  KELPYLJournalList* journal = _Journal;
  if (!journal) return KELPYLNULL(), nullptr;
  // Giving the list away clears the member, so the destructor no longer deletes it and the caller
  // has to. Without iGive the list stays owned here.
  if (iGive) _Journal = nullptr;
  return journal;
}

void KELZEBGeoOperatorExt::DeleteJournalList() {
  delete _Journal;
  _Journal = nullptr;
}

// ---- diagnostic ----

void KELZEBGeoOperatorExt::CreateDiag() {
  if (!_Diag) _Diag = new KELZEBGeoOpDiag();
}

void KELZEBGeoOperatorExt::ReleaseDiag() {
  // The diagnostic is given back through Release, not delete.
  if (_Diag) _Diag->Release();
  _Diag = nullptr;
}

void KELZEBGeoOperatorExt::SetOutOfScaleFailure(bool iFailure) {
  CreateDiag();
  _Diag->SetOutOfScaleDiag(iFailure ? 1 : 0);
}

// Without a diagnostic the answer is false, and asking does not create one.
bool KELZEBGeoOperatorExt::GetOutOfScaleFailure() const { return _Diag && _Diag->GetOutOfScaleDiag(); }

// ---- inputs ----

void KELZEBGeoOperatorExt::AddBodyToCheckForCollision(KELZEBBody* iBody) {
  // A zero from Locate is taken as not yet in the list, so null and repeated bodies are skipped
  // silently.
  if (iBody && !_BodiesToCheck.Locate(iBody, 1)) _BodiesToCheck.Append(iBody);
}

void KELZEBGeoOperatorExt::AddGeometryToIntersect(KELZEBGeometry* iGeometry) {
  if (iGeometry && !_GeometriesToIntersect.Locate(iGeometry, 1)) _GeometriesToIntersect.Append(iGeometry);
}

// The body goes both to the base class and to the facade operator. The base class keeps it even
// when no facade is found.
void KELZEBGeoOperatorExt::SetResultForPYLReplay(KELBody* iBody) {
  KELExtTopOperator::SetResult(iBody);
  KELZEBGeoOperator* facade = GetZEBGeoOperator();
  if (!facade) {
    KELPYLNULL();
    return;
  }
  facade->SetResultForPYLReplay(iBody);
}

void KELZEBGeoOperatorExt::DestroySketchContainer() {
  if (!_SketchContainer) return;
  KEL3DSkToolkit::DestroyContainer(_SketchContainer);
  _SketchContainer = nullptr;
}

// Shared body of the five TransformInput overloads. Without a path the value stays as it is and
// S_OK is returned, so callers need not test for a path themselves.
template <class Value>
HRESULT KELZEBGeoOperatorExt::MapInput(Value& ioValue) {
  if (!_WorkInstancePath) return S_OK;
  return _WorkInstancePath->TransformInput(ioValue, 1);
}

HRESULT KELZEBGeoOperatorExt::TransformInput(double& ioValue) { return MapInput(ioValue); }
HRESULT KELZEBGeoOperatorExt::TransformInput(KELMathAxis& ioValue) { return MapInput(ioValue); }
HRESULT KELZEBGeoOperatorExt::TransformInput(KELMathPoint& ioValue) { return MapInput(ioValue); }
HRESULT KELZEBGeoOperatorExt::TransformInput(KELMathTransformation& ioValue) { return MapInput(ioValue); }
HRESULT KELZEBGeoOperatorExt::TransformInput(KELMathVector& ioValue) { return MapInput(ioValue); }

// Turns both ways of failing into E_FAIL: a nonzero return from Run and a thrown KELError, which
// is flushed here and not passed on.
HRESULT KELZEBGeoOperatorExt::RunNoThrow(KELZEBGeoOperator* iOperator) {
  if (!iOperator) return E_FAIL;
  HRESULT result = E_FAIL;
  KELTry {
    result = iOperator->Run() == 0 ? S_OK : E_FAIL;
  }
  KELCatch(KELError, error) {
    Flush(error);
    result = E_FAIL;
  }
  KELEndTry
  return result;
}
