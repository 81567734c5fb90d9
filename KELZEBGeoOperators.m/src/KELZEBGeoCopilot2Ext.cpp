/*
 * Holds the assistant's settings, queues candidate changes and runs the steps that turn them into
 * lists of magnets to add, remove and modify. Setters validate their input, store it and mark what
 * changed; candidates wait in pending lists until RunOperator merges them. The run then drops
 * stale snaps, computes magnets and finishes the result lists, polling for an interrupt between
 * steps. Debug switches read at library load decide whether a script recorder exists and whether
 * interrupts are honoured. The facade's constructors are here too, and tie it to this
 * implementation.
 */
#include "KELZEBGeoCopilot2Ext.h"

#include <cmath>

#include "KELCopilotScriptGenerator.h"
#include "KELMathDebug.h"
#include "KELPYLnull.h"
#include "KELTimes.h"
#include "KELTolerance.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoCopilot2.h"

namespace {
KELZEBGeoCopilot2Ext::DebugSwitches& KELCopilotSwitches() {
  // A function-local static exists from the first call on, so the read made during static
  // initialisation already finds it constructed.
  static KELZEBGeoCopilot2Ext::DebugSwitches switches;
  return switches;
}

// The switches are read once when the library loads.
const bool KELCopilotSwitchesRead = (KELZEBGeoCopilot2Ext::ReadDebugSwitches(), true);

// Directions are tested through this overload as well, since there is none of their own. One NaN
// or infinite coordinate is enough to fail.
bool KELIsFinite(const KELMathVector& iV) {
  return std::isfinite(iV.GetX()) && std::isfinite(iV.GetY()) && std::isfinite(iV.GetZ());
}
bool KELIsFinite(const KELMathPoint& iP) {
  return std::isfinite(iP.GetX()) && std::isfinite(iP.GetY()) && std::isfinite(iP.GetZ());
}
bool KELIsFinite(const KELMathVector2D& iV) { return std::isfinite(iV.GetX()) && std::isfinite(iV.GetY()); }
// A plane is finite when its origin and both of its directions are.
bool KELIsFinite(const KELMathPlane& iPlane) {
  return KELIsFinite(iPlane.GetOrigin()) && KELIsFinite(iPlane.GetFirstDirection()) &&
         KELIsFinite(iPlane.GetSecondDirection());
}

// Stores or clears an optional value as the point setters do; a value with
// a non-finite coordinate is refused with nothing changed.
template <class Value>
void KELStoreSetting(KELCopilotSetting<Value>& ioSetting, const Value* iValue) {
  // Storing the same value again still marks a change, but clearing an unset value does not.
  // Clearing leaves the old _Value in place, so readers must test _Set first.
  if (iValue) {
    if (!KELIsFinite(*iValue)) return KELPYLNULL(), void();
    ioSetting._Value = *iValue;
    ioSetting._Set = true;
    ioSetting._Changed = true;
  } else if (ioSetting._Set) {
    ioSetting._Set = false;
    ioSetting._Changed = true;
  }
}

// Replaces owned copies by copies of the list's elements; a null element
// stays an absent position. A non-finite element refuses the whole list.
template <class Value, class List>
void KELReplaceCopies(std::vector<std::unique_ptr<Value>>& ioCopies, const List& iList) {
  // The whole list is checked before anything is cleared, so a refused list leaves the earlier
  // copies intact. These lists are indexed from 1.
  for (int i = 1; i <= iList.Size(); ++i)
    if (iList[i] && !KELIsFinite(*iList[i])) return KELPYLNULL(), void();
  ioCopies.clear();
  ioCopies.reserve(static_cast<size_t>(iList.Size()));
  // Positions are kept: a list of a, null, b becomes three entries with an empty pointer in the
  // middle. Users of the copies must test each entry.
  for (int i = 1; i <= iList.Size(); ++i)
    ioCopies.push_back(iList[i] ? std::make_unique<Value>(*iList[i]) : nullptr);
}

bool KELIsSnapType(int iType) { return iType >= 0 && iType < KELZEBSnapTypeCount; }

// Nulls are dropped, so a, null, b appends just a and b. This matters for the removal lists, where
// a null entry means every candidate of the type.
template <class List>
void KELAppendPresent(List& ioTarget, const List& iSource) {
  for (int i = 1; i <= iSource.Size(); ++i)
    if (iSource[i]) ioTarget.Append(iSource[i]);
}
}  // namespace

// ---- debug switches ----

const KELZEBGeoCopilot2Ext::DebugSwitches& KELZEBGeoCopilot2Ext::GetDebugSwitches() { return KELCopilotSwitches(); }

void KELZEBGeoCopilot2Ext::ReadDebugSwitches() {
  DebugSwitches& switches = KELCopilotSwitches();
  // Starts from the defaults, so a repeated read does not keep a switch whose variable has since
  // gone.
  switches = DebugSwitches();
  // Without debug support the environment is not consulted and the switches keep their defaults.
  if (!KELPYLDebugAvailable()) return;
  // Only the presence of the variable counts, not its text: setting it to 0 still turns the switch
  // on.
  switches._NoLimit = KELMathDebug::_stringGetEnv("ZEB_COPILOT_COMPUTECANDIDATECELLS_NOLIMIT") != nullptr;
  switches._HalfCircleAllPlanes = KELMathDebug::_stringGetEnv("ZEB_COPILOT_HALFCIRCLE_ALL_PLANES") != nullptr;
  if (const char* directory = KELMathDebug::_stringGetEnv("ZEB_COPILOT_SCRIPT")) {
    switches._Script = true;
    switches._ScriptDirectory = directory;
  }
  switches._UnplugInterrupt = KELMathDebug::_stringGetEnv("ZEB_COPILOT_UNPLUG_INTERRUPT") != nullptr;
}

// ---- construction ----

KELZEBGeoCopilot2Ext::KELZEBGeoCopilot2Ext(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData) {
  (void)KELCopilotSwitchesRead;
  // Only the value is given here; _Set is not touched, so this default does not count as a
  // direction chosen by the caller.
  _ExtrudeDirection._Value = KELMathDirection(1.0, 0.0, 0.0);
  // Cursor 0 for the outer walk, cursor 1 for an inner one.
  for (auto& bucket : _Buckets) bucket = std::make_unique<KELZEBGeoCopilot2MagnetBucket>(2);
  // The recorder is created at most once, here, and belongs to this object; the destructor closes
  // and deletes it.
  if (GetDebugSwitches()._Script) {
    // Files that cannot be made leave the recorder silent; the assistant
    // works the same.
    _ScriptGenerator = new KELCopilotScriptGenerator(GetDebugSwitches()._ScriptDirectory.c_str(), true);
    _ScriptGenerator->Open();
  }
  // The interrupt function is looked up once, at construction. A transaction that starts later is
  // not noticed, and with no function found PollInterrupt does not stop a run. The counter and
  // mask tests avoid a search when no transaction of this kind is in use.
  if (!GetDebugSwitches()._UnplugInterrupt && KELPYLTransaction::_UsedTransactions != 0 &&
      (KELPYLTransaction::_AllKindOfTransactions & KELCopilotTransactionKind) != 0) {
    if (KELPYLTransaction* transaction = KELPYLTransaction::TrueSearch(KELCopilotTransactionKind, 0))
      _Interrupt = transaction->GetInterruptFunction();
  }
}

KELZEBGeoCopilot2Ext::~KELZEBGeoCopilot2Ext() {
  ReleaseAllMagnets();
  ReleaseCopies();
  if (_ScriptGenerator) {
    // Closed while the object still exists, then deleted.
    _ScriptGenerator->Close();
    delete _ScriptGenerator;
  }
}

// The vectors own their elements, so clearing them destroys the copies; the caller's directions
// and planes are not touched.
void KELZEBGeoCopilot2Ext::ReleaseCopies() {
  _ReferenceDirections.clear();
  _AlignmentDirections.clear();
  _ReferenceDirections2D.clear();
  _AlignmentDirections2D.clear();
  _ReferenceDirectionsUV.clear();
  _AlignmentDirectionsUV.clear();
  _ReferencePlanes.clear();
}

// The text belongs to the facade's static string, so it outlives this object and must not be
// freed.
const char* KELZEBGeoCopilot2Ext::GetOperatorId() {
  return KELZEBGeoCopilot2::GetDefaultOperatorId()->CastToCharPtr();
}

// Both outputs are zeroed and no replay object is handed out.
KELExtPYLReplay* KELZEBGeoCopilot2Ext::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 0;
  oVersion = 0;
  return nullptr;
}

// ---- tolerances ----

void KELZEBGeoCopilot2Ext::ReadTolerances() {
  _TolConfusion = GetDistanceTolerance();
  // The square is kept beside the tolerance and must be updated with it: 0.001 gives 0.000001.
  _TolConfusion2 = _TolConfusion * _TolConfusion;
  _TolAngle = GetAngleTolerance();
  const KELTolerance& tolerance = GetToleranceObject();
  // An error state is reported before the two values below are taken from the object.
  if (tolerance.IsInErrorState()) KELToleranceError(tolerance);
  _Resolution = tolerance.EpsgForLengthTest();
  _Epsilon = tolerance.Epsilon1();
}

void KELZEBGeoCopilot2Ext::InitTolerancesLazily() {
  // Create calls ReadTolerances directly and leaves this flag alone, so the first arc, candidate
  // or alignment edge reads the tolerances once more. The flag is set only after the read returns;
  // if the read throws, the next call tries again.
  if (_TolerancesInitialised) return;
  ReadTolerances();
  _TolerancesInitialised = true;
}

// ---- owner getters ----

bool KELZEBGeoCopilot2Ext::GetPreviousPoint(KELMathPoint& oPoint) const {
  // On false, oPoint keeps whatever the caller had in it.
  if (!_PreviousPoint._Set) return false;
  oPoint = _PreviousPoint._Value;
  return true;
}

bool KELZEBGeoCopilot2Ext::GetArcExtremities(KELListValKELMathPoint& oPoints,
                                             KELListPtrKELZEBGeometry& oGeometries) const {
  // Both outputs are emptied before the test, so on false the caller gets empty lists, not old
  // contents. On true they have equal length, one or two.
  oPoints.RemoveAll();
  oGeometries.RemoveAll(KELCollec::KeepAllocation);
  if (!_ArcSet || (_ArcCount != 1 && _ArcCount != 2)) return false;
  for (int i = 0; i < _ArcCount; ++i) {
    oPoints.Append(_ArcPoints[i]);
    oGeometries.Append(_ArcGeometries[i]);
  }
  return true;
}

// ---- context setters ----

void KELZEBGeoCopilot2Ext::SetPreviousPoint(const KELMathPoint* iPoint) { KELStoreSetting(_PreviousPoint, iPoint); }

void KELZEBGeoCopilot2Ext::SetRefPoint(const KELMathPoint* iPoint) { KELStoreSetting(_RefPoint, iPoint); }

void KELZEBGeoCopilot2Ext::SetRestrictingPlane(const KELMathPlane* iPlane) {
  KELStoreSetting(_RestrictingPlane, iPlane);
}

void KELZEBGeoCopilot2Ext::SetExtrudeDirection(const KELMathDirection* iDirection) {
  KELStoreSetting(_ExtrudeDirection, iDirection);
}

void KELZEBGeoCopilot2Ext::SetArcExtremities(const KELListValKELMathPoint& iPoints,
                                             const KELListPtrKELZEBGeometry& iGeometries) {
  const int count = iPoints.Size();
  // Two points with two geometries are stored; two points with one geometry, three of each or
  // empty lists clear the setting instead.
  const bool valid = count == iGeometries.Size() && (count == 1 || count == 2);
  if (valid) {
    // Checked before any member is written, so a non-finite point leaves the previous arc and its
    // change mark as they were. A null geometry is not refused.
    for (int i = 1; i <= count; ++i)
      if (!KELIsFinite(iPoints[i])) return KELPYLNULL(), void();
    InitTolerancesLazily();
    _ArcCount = count;
    // Going from two ends to one would otherwise leave the old second geometry behind. The loop
    // below fills the slot again when count is 2.
    _ArcGeometries[1] = nullptr;
    for (int i = 0; i < count; ++i) {
      // The members are indexed from 0 and the lists from 1, hence the shift.
      _ArcPoints[i] = iPoints[i + 1];
      _ArcGeometries[i] = iGeometries[i + 1];
    }
    _ArcSet = true;
  } else {
    _ArcCount = 0;
    _ArcGeometries[0] = _ArcGeometries[1] = nullptr;
    _ArcSet = false;
  }
  // Set when clearing too, even if no arc was stored before.
  _ArcChanged = true;
}

void KELZEBGeoCopilot2Ext::SetRectangleMode(unsigned char iOn) {
  // Reduced to a bool before comparing, so going from 1 to 2 is no change and does not raise the
  // mark.
  const bool on = iOn != 0;
  if (on == _RectangleMode) return;
  _RectangleMode = on;
  _RectangleChanged = true;
}

void KELZEBGeoCopilot2Ext::SetRestrictingDistance(double iDistance) {
  // NaN has to be caught first: it fails the comparison below and would otherwise clear a stored
  // distance.
  if (!std::isfinite(iDistance)) return KELPYLNULL(), void();
  // A distance has to exceed the confusion tolerance to count. With a tolerance of 0.001, 5.0 is
  // stored, while 0.001, 0 or a negative value clears the setting; clearing it twice marks only
  // one change.
  if (iDistance > _TolConfusion) {
    _RestrictingDistance._Value = iDistance;
    _RestrictingDistance._Set = true;
    _RestrictingDistance._Changed = true;
  } else if (_RestrictingDistance._Set) {
    _RestrictingDistance._Value = 0.0;
    _RestrictingDistance._Set = false;
    _RestrictingDistance._Changed = true;
  }
}

void KELZEBGeoCopilot2Ext::SetReferenceDirections(const KELListPtrKELMathDirection& iDirections) {
  KELReplaceCopies(_ReferenceDirections, iDirections);
}
void KELZEBGeoCopilot2Ext::SetReferencePlanes(const KELListPtrKELMathPlane& iPlanes) {
  KELReplaceCopies(_ReferencePlanes, iPlanes);
}
void KELZEBGeoCopilot2Ext::SetAlignmentDirections(const KELListPtrKELMathDirection& iDirections) {
  KELReplaceCopies(_AlignmentDirections, iDirections);
}
void KELZEBGeoCopilot2Ext::SetReferenceDirections2D(const KELListPtrKELMathDirection2D& iDirections) {
  KELReplaceCopies(_ReferenceDirections2D, iDirections);
}
void KELZEBGeoCopilot2Ext::SetAlignmentDirections2D(const KELListPtrKELMathDirection2D& iDirections) {
  KELReplaceCopies(_AlignmentDirections2D, iDirections);
}
void KELZEBGeoCopilot2Ext::SetReferenceDirectionsUV(const KELListPtrKELMathDirection2D& iDirections) {
  KELReplaceCopies(_ReferenceDirectionsUV, iDirections);
}
void KELZEBGeoCopilot2Ext::SetAlignmentDirectionsUV(const KELListPtrKELMathDirection2D& iDirections) {
  KELReplaceCopies(_AlignmentDirectionsUV, iDirections);
}

void KELZEBGeoCopilot2Ext::SetComputeUVMagnetsOnFace(KELZEBGeometry* iFace) {
  // Passing the same face again still marks a change, whereas null marks one only if a face was
  // set.
  if (iFace) {
    _UVFace._Value = iFace;
    _UVFace._Set = true;
    _UVFace._Changed = true;
    return;
  }
  _UVFace._Value = nullptr;
  if (_UVFace._Set) {
    _UVFace._Set = false;
    _UVFace._Changed = true;
  }
}

void KELZEBGeoCopilot2Ext::AddMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeoMesh& iMeshes) {
  if (iType != KELZEBSnapType_GeoMeshPoint) return;
  // Tolerances are needed once there is something to snap to, so an empty list does not trigger
  // the read.
  if (iMeshes.Size() > 0) InitTolerancesLazily();
  KELAppendPresent(_PendingMeshAdditions, iMeshes);
}

void KELZEBGeoCopilot2Ext::AddMagnetGeometricCandidates(KELZEBSnapType iType,
                                                        const KELListPtrKELZEBGeometry& iGeometries) {
  // The range test protects the array index below; the mesh type is excluded because it has its
  // own pending list.
  if (!KELIsSnapType(iType) || iType == KELZEBSnapType_GeoMeshPoint) return;
  if (iGeometries.Size() > 0) InitTolerancesLazily();
  KELAppendPresent(_PendingAdditions[static_cast<size_t>(iType)], iGeometries);
}

void KELZEBGeoCopilot2Ext::RemoveMagnetGeometricCandidates(KELZEBSnapType iType) {
  if (!KELIsSnapType(iType)) return;
  // One null entry stands for every candidate of the type.
  if (iType == KELZEBSnapType_GeoMeshPoint) {
    // Removals queued one by one are dropped first, since the null entry already covers them.
    // Pending additions are not touched here.
    _PendingMeshRemovals.RemoveAll(KELCollec::KeepAllocation);
    _PendingMeshRemovals.Append(nullptr);
  }
  KELListPtrKELZEBGeometry& removals = _PendingRemovals[static_cast<size_t>(iType)];
  removals.RemoveAll(KELCollec::KeepAllocation);
  removals.Append(nullptr);
}

void KELZEBGeoCopilot2Ext::RemoveMagnetGeometricCandidates(KELZEBSnapType iType,
                                                           const KELListPtrKELZEBGeoMesh& iMeshes) {
  if (iType != KELZEBSnapType_GeoMeshPoint) return;
  KELAppendPresent(_PendingMeshRemovals, iMeshes);
}

void KELZEBGeoCopilot2Ext::RemoveMagnetGeometricCandidates(KELZEBSnapType iType,
                                                           const KELListPtrKELZEBGeometry& iGeometries) {
  if (!KELIsSnapType(iType) || iType == KELZEBSnapType_GeoMeshPoint) return;
  // Nulls in the caller's list are skipped on the way in, so a stray one cannot turn this into a
  // removal of the whole type.
  KELAppendPresent(_PendingRemovals[static_cast<size_t>(iType)], iGeometries);
}

void KELZEBGeoCopilot2Ext::AddAlignmentEdges(const KELListPtrKELZEBGeometry& iEdges) {
  if (iEdges.Size() > 0) InitTolerancesLazily();
  KELAppendPresent(_AlignmentEdgesAdded, iEdges);
}

void KELZEBGeoCopilot2Ext::RemoveAlignmentEdges(const KELListPtrKELZEBGeometry& iEdges) {
  KELAppendPresent(_AlignmentEdgesRemoved, iEdges);
}

unsigned int KELZEBGeoCopilot2Ext::GetTiming() const {
  unsigned int sum = 0;
  // Adds up the separate timers; being unsigned, the sum wraps round on overflow.
  for (unsigned int timer : _Timers) sum += timer;
  return sum;
}

// ---- run ----

bool KELZEBGeoCopilot2Ext::PollInterrupt() const { return _Interrupt && _Interrupt(0, 0) != 0; }

// Merges the queued changes, drops stale snaps, then computes magnets. An interrupted run also
// returns 0, so the return value does not tell the caller that results are partial.
int KELZEBGeoCopilot2Ext::RunOperator() {
  // A mark left by an earlier run would cut this one short.
  _Interrupted = false;
  // The recorder notes the run before the pending lists are merged.
  if (_ScriptGenerator) _ScriptGenerator->Run();
  // Merging comes first so that the stale-snap pass and the computation work on the updated
  // candidates.
  MergePendingCandidates();
  RemoveStaleSnaps();
  // An interrupt reports what the store holds so far.
  if (PollInterrupt()) {
    FinishRun();
    CleanRunData();
    return 0;
  }
  ComputeMagnets();
  // The second poll catches an interrupt raised during the computation. Either early exit finishes
  // and cleans up like a full run, but writes no results to the script.
  if (PollInterrupt()) {
    FinishRun();
    CleanRunData();
    return 0;
  }
  FinishRun();
  CleanRunData();
  // Runs after the cleanup, so CleanRunData must leave these three lists intact; the caller reads
  // them after the run as well.
  if (_ScriptGenerator) _ScriptGenerator->WriteResults(_ToAdd, _ToRemove, _ToModify);
  return 0;
}

void KELZEBGeoCopilot2Ext::Reset() {
  // Run data is cleaned before the magnets are released and the lists emptied. KeepAllocation
  // below keeps the lists' storage for reuse.
  CleanRunData();
  // What an interrupted run left pending goes too.
  for (auto& list : _PendingAdditions) list.RemoveAll(KELCollec::KeepAllocation);
  _PendingMeshAdditions.RemoveAll(KELCollec::KeepAllocation);
  _AlignmentEdgesAdded.RemoveAll(KELCollec::KeepAllocation);
  ReleaseAllMagnets();
  // Their magnets are released: the lists must not hand them out again.
  _ToAdd.RemoveAll(KELCollec::KeepAllocation);
  _ToRemove.RemoveAll(KELCollec::KeepAllocation);
  _ToModify.RemoveAll(KELCollec::KeepAllocation);
  _HiddenMagnets.RemoveAll(KELCollec::KeepAllocation);
  _ExternalMagnets.RemoveAll(KELCollec::KeepAllocation);
  _ExternalSet.clear();
  _TangentArcRecords.Clear();
  for (KELListPtrKELZEBGeometry& candidates : _Candidates) candidates.RemoveAll(KELCollec::KeepAllocation);
  _MeshCandidates.RemoveAll(KELCollec::KeepAllocation);
  _AlignmentEdges.RemoveAll(KELCollec::KeepAllocation);
  _CellBoxes.clear();
  // The change mark is dropped along with the value, so a reset does not look like a change to the
  // next run. Clearing through a setter, by contrast, raises the mark.
  _PreviousPoint._Set = _PreviousPoint._Changed = false;
  _RestrictingPlane._Set = _RestrictingPlane._Changed = false;
  _RestrictingDistance._Value = 0.0;
  _RestrictingDistance._Set = _RestrictingDistance._Changed = false;
  _ArcCount = 0;
  _ArcGeometries[0] = _ArcGeometries[1] = nullptr;
  _ArcSet = _ArcChanged = false;
  _RectangleMode = _RectangleChanged = false;
  _UVFace._Value = nullptr;
  _UVFace._Set = _UVFace._Changed = false;
}

// ---- facade ----

KELZEBGeoCopilot2::KELZEBGeoCopilot2(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCopilot2Ext* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {
  SetCheckupSetting(0);
}

// Variant for a caller that has no container; the implementation is handed to the base in the same
// way.
KELZEBGeoCopilot2::KELZEBGeoCopilot2(KELTopData* iTopData, KELZEBGeoCopilot2Ext* iExt)
    : KELZEBGeoOperator(iTopData, iExt) {
  SetCheckupSetting(0);
}

KELZEBGeoCopilot2Ext* KELZEBGeoCopilot2::GetCopilotExt() const {
  // The cast is unchecked. It holds because both constructors accept only a KELZEBGeoCopilot2Ext
  // and pass it to the base; a new constructor must keep to that.
  return static_cast<KELZEBGeoCopilot2Ext*>(GetExt());
}
