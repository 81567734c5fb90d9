/*
 * Keeps one record per model object that an operation touched, in a map for lookup and in a list
 * that preserves the order of first logging. The three Log calls go through Record, which makes
 * the entry and takes the reference; they then settle its kind and link it to origins or
 * successors. The queries read the map, while the collecting methods and Merge walk the list so
 * that results follow logging order. Each object in the list must have a map entry, since the
 * walks look it up with at(), which throws for a missing key.
 */
#include "KELZEBLog.h"

#include "KELZEBAtom.h"
#include "KELZEBSystem.h"

#include <algorithm>
#include <unordered_set>

#include "KELPYLnull.h"
#include "KELZEBObject.h"

KELZEBLog* KELZEBLog::Create(KELZEBContainer* iContainer) { return new KELZEBLog(iContainer); }

KELZEBLog::KELZEBLog(KELZEBContainer* iContainer) : _Container(iContainer) {}

// Gives back the references on successors and origins first, then those on the recorded objects,
// last logged first. An object that is both recorded and named as a successor carries two
// references from the log, so both passes are needed.
KELZEBLog::~KELZEBLog() {
  for (auto& entry : _Records)
    for (KELZEBObject* successor : entry.second._Successors) successor->Release();
  for (auto& entry : _Records)
    for (KELZEBObject* origin : entry.second._Origins) origin->Release();
  for (auto it = _Order.rbegin(); it != _Order.rend(); ++it) (*it)->Release();
}

// An existing record is returned untouched, so iKind counts only for an object logged for the
// first time. The returned reference stays valid when later insertions grow the map, because
// unordered_map does not move its elements.
KELZEBLog::KELZEBLogRecord& KELZEBLog::Record(KELZEBObject* iObject, KELZEBLogKind iKind, bool& oMade) {
  auto found = _Records.find(iObject);
  oMade = found == _Records.end();
  if (!oMade) return found->second;
  iObject->AddRef();
  _Order.push_back(iObject);
  return _Records.emplace(iObject, KELZEBLogRecord{iKind, {}, {}}).first->second;
}

void KELZEBLog::LogNewObject(KELZEBObject* iObject, KELZEBObject* iParent, int) {
  if (!iObject) {
    KELPYLNULL();
    return;
  }
  bool made = false;
  KELZEBLogRecord& record = Record(iObject, KELNew, made);
  // A parent is kept only while the object still counts as new. If it was first logged as modified
  // or released, this call changes nothing, and an object is never its own origin.
  if (!iParent || iParent == iObject || record._Kind != KELNew) return;
  if (std::find(record._Origins.begin(), record._Origins.end(), iParent) != record._Origins.end()) return;
  iParent->AddRef();
  record._Origins.push_back(iParent);
}

void KELZEBLog::LogModifiedObject(KELZEBObject* iObject, KELZEBObject*, int) {
  if (!iObject) {
    KELPYLNULL();
    return;
  }
  // New and released objects say more than "modified": they stay as they are.
  bool made = false;
  Record(iObject, KELModified, made);
}

void KELZEBLog::LogReleasedObject(KELZEBObject* iObject, KELZEBObject* iInFavourOf, int) {
  if (!iObject) {
    KELPYLNULL();
    return;
  }
  bool made = false;
  KELZEBLogRecord& record = Record(iObject, KELReleased, made);
  // Release overrides whatever was recorded before, unlike the other two calls. An object logged
  // new and then released ends as KELReleased, and IsNewObject answers false for it from then on.
  record._Kind = KELReleased;
  if (!iInFavourOf || iInFavourOf == iObject) return;
  if (std::find(record._Successors.begin(), record._Successors.end(), iInFavourOf) != record._Successors.end())
    return;
  // The successor gets its own reference but no record: it appears in the log's lists only if it
  // is logged itself.
  iInFavourOf->AddRef();
  record._Successors.push_back(iInFavourOf);
}

void KELZEBLog::Merge(KELZEBLog* ioTarget, KELZEBLog* iOther, bool) {
  if (!ioTarget || !iOther || ioTarget == iOther) return;
  for (KELZEBObject* object : iOther->_Order) {
    const KELZEBLogRecord& record = iOther->_Records.at(object);
    switch (record._Kind) {
      case KELNew: ioTarget->LogNewObject(object, nullptr, 0); break;
      case KELModified: ioTarget->LogModifiedObject(object, nullptr, 0); break;
      case KELReleased:
        // The call without a successor comes first so that a release in favour of nothing is still
        // recorded. The following calls find that record and add one successor each, duplicates
        // being dropped there.
        ioTarget->LogReleasedObject(object, nullptr, 0);
        for (KELZEBObject* successor : record._Successors) ioTarget->LogReleasedObject(object, successor, 0);
        break;
    }
  }
}

bool KELZEBLog::IsNewObject(const KELZEBObject* iObject, KELZEBObject*) const {
  auto found = _Records.find(iObject);
  return found != _Records.end() && found->second._Kind == KELNew;
}

bool KELZEBLog::IsModifiedObject(const KELZEBObject* iObject) const {
  auto found = _Records.find(iObject);
  return found != _Records.end() && found->second._Kind == KELModified;
}

bool KELZEBLog::IsReleasedObject(const KELZEBObject* iObject) const {
  auto found = _Records.find(iObject);
  return found != _Records.end() && found->second._Kind == KELReleased;
}

// A new object answers with its origins and returns early; a released one is followed through its
// successors. An object that is unrecorded or only modified yields 0. If A was released in favour
// of B and B in favour of C, asking for A appends C alone and returns 1.
int KELZEBLog::GetAssociatedZEBObjects(const KELZEBObject* iObject, KELListPtrKELZEBObject& ioList) const {
  if (!iObject) {
    KELPYLNULL();
    return 0;
  }
  // Depth first through chains of releases; the set also stops cycles.
  std::unordered_set<const KELZEBObject*> seen{iObject};
  std::vector<const KELZEBObject*> pending{iObject};
  int appended = 0;
  auto start = _Records.find(iObject);
  if (start != _Records.end() && start->second._Kind == KELNew) {
    for (KELZEBObject* origin : start->second._Origins)
      if (!ioList.Locate(origin, 1)) {
        // An object the caller's list already contains is neither appended again nor counted, so
        // the return value can be smaller than the number of origins.
        ioList.Append(origin);
        ++appended;
      }
    return appended;
  }
  while (!pending.empty()) {
    const KELZEBObject* current = pending.back();
    pending.pop_back();
    auto found = _Records.find(current);
    if (found == _Records.end() || found->second._Kind != KELReleased) continue;
    const std::vector<KELZEBObject*>& successors = found->second._Successors;
    for (auto it = successors.rbegin(); it != successors.rend(); ++it) {
      KELZEBObject* successor = *it;
      if (!seen.insert(successor).second) continue;
      // A successor that was itself released is not reported but queued, to be replaced by its own
      // successors. If it has none, that branch adds nothing.
      if (IsReleasedObject(successor)) {
        pending.push_back(successor);
      } else if (!ioList.Locate(successor, 1)) {
        ioList.Append(successor);
        ++appended;
      }
    }
  }
  return appended;
}

void KELZEBLog::Collect(KELZEBLogKind iKind, KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const {
  for (KELZEBObject* object : _Order)
    if (_Records.at(object)._Kind == iKind && (iType == ZEBNoType || object->IsA(iType))) ioList.Append(object);
}

void KELZEBLog::GetNewObjects(KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const {
  Collect(KELNew, ioList, iType);
}

void KELZEBLog::GetModifiedObjects(KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const {
  Collect(KELModified, ioList, iType);
}

void KELZEBLog::GetReleasedObjects(KELListPtrKELZEBObject& ioList, KELZEBObjectType iType) const {
  Collect(KELReleased, ioList, iType);
}

// Undoing a creation and redoing a release have the same effect on the object, hence the pairs.
// ZEBRedoOfReleased (4), for example, gives 1, 0, 0.
void KELZEBLog::AnalyzeEvent(int iEvent, int& oLeaves, int& oModified, int& oComesBack) {
  oLeaves = iEvent == ZEBUndoOfNew || iEvent == ZEBRedoOfReleased;
  oModified = iEvent == ZEBUndoOfModified || iEvent == ZEBRedoOfModified;
  oComesBack = iEvent == ZEBRedoOfNew || iEvent == ZEBUndoOfReleased;
}

void KELZEBLog::GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioKinds,
                                   KELListPtrKELZEBObject& ioObjects) const {
  for (KELZEBObject* object : _Order) {
    KELZEBSystem* system = nullptr;
    if (object->IsA(ZEBSystemType)) system = static_cast<KELZEBSystem*>(object);
    else if (object->IsA(ZEBAtomType)) system = static_cast<KELZEBAtom*>(object)->GetSystem();
    const KELZEBLogKind kind = _Records.at(object)._Kind;
    // The three lists grow together, one entry per object, so that equal positions belong
    // together. A null system is therefore appended too; skipping it would shift the later
    // entries.
    ioSystems.Append(system);
    ioKinds.Append(kind == KELNew ? KELZEBLogNew : kind == KELModified ? KELZEBLogModified : KELZEBLogReleased);
    ioObjects.Append(object);
  }
}
