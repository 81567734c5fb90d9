/*
 * Builds an undo record from what a recorder found and replays it in either direction on one
 * container. The Add and Set methods only store lists and references; Undo and Redo both end in
 * Swap, which exchanges data with the images and then sets the listings, relations and tag counter
 * of the side asked for. Since the exchange is its own inverse, the undone flag decides whether a
 * swap may run at all. References gathered while recording are given back by the destructor.
 */
#include "KELZEBSysUndoRedoMemento.h"

#include <algorithm>

#include "KELFlatMap.h"
#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBContainer.h"
#include "KELZEBRelation.h"
#include "KELZEBSysUndoRedoFnb.h"
#include "KELZEBSystem.h"

namespace {
template <class T>
void KELHoldAll(const std::vector<T*>& iObjects) {
  // Null elements are not tolerated, neither here nor in the release below.
  for (T* object : iObjects) object->AddRef();
}
template <class T>
void KELReleaseAll(std::vector<T*>& ioObjects) {
  // Last taken, first released; the list is left empty, so a second call does nothing.
  for (auto it = ioObjects.rbegin(); it != ioObjects.rend(); ++it) (*it)->Release();
  ioObjects.clear();
}
// The atom loop of a system, in order.
std::vector<KELZEBAtom*> KELAtomsOf(KELZEBSystem* iSystem) {
  std::vector<KELZEBAtom*> atoms;
  iSystem->GetAtoms(atoms);
  return atoms;
}
}  // namespace

KELZEBSysUndoRedoMemento* KELZEBSysUndoRedoMemento::Create(KELZEBContainer* iContainer) {
  return new KELZEBSysUndoRedoMemento(iContainer);
}

// The tag counters start equal, so a fresh record counts as empty. Without a container entries can
// still be logged, but Swap answers -1 and Undo reports a failure.
KELZEBSysUndoRedoMemento::KELZEBSysUndoRedoMemento(KELZEBContainer* iContainer)
    : KELFnbUndoRedoMemento(0),
      _Container(iContainer),
      _HasSystemOrder(false),
      _HasRelationOrder(false),
      _Undone(false) {
  if (_Container) _Container->AddRef();
}

KELZEBSysUndoRedoMemento::~KELZEBSysUndoRedoMemento() {
  // Has to come first: the systems are still held at this point, and everything below gives them
  // up.
  KELZEBSysUndoRedoFnb::OnReleased(this);
  KELReleaseAll(_Companions);
  KELReleaseAll(_RelationsAfter);
  KELReleaseAll(_RelationsBefore);
  KELReleaseAll(_SystemsEntered);
  ReleaseLeft();
  for (auto it = _NewSystems.rbegin(); it != _NewSystems.rend(); ++it) {
    KELReleaseAll(it->_Atoms);
    it->_System->Release();
  }
  for (auto it = _Changes.rbegin(); it != _Changes.rend(); ++it) {
    KELReleaseAll(it->_After);
    KELReleaseAll(it->_Before);
    it->_Image->Release();
    it->_System->Release();
  }
  for (auto it = _Entries.rbegin(); it != _Entries.rend(); ++it) {
    it->_Object->Release();
    if (it->_System) it->_System->Release();
  }
  if (_Container) _Container->Release();
}

void KELZEBSysUndoRedoMemento::LogZEBObject(KELZEBSystem* iSystem, int iEvent, KELZEBObject* iObject) {
  if (!iObject) {
    KELPYLNULL();
    return;
  }
  if (iSystem) iSystem->AddRef();
  iObject->AddRef();
  // An object logged twice is held twice, matching the one release per entry in the destructor.
  _Entries.push_back({iSystem, iEvent, iObject});
}

void KELZEBSysUndoRedoMemento::GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                                                   KELListPtrKELZEBObject& ioObjects) const {
  for (const KELZEBMementoEntry& entry : _Entries) {
    ioSystems.Append(entry._System);
    ioEvents.Append(entry._Event);
    ioObjects.Append(entry._Object);
  }
}

void KELZEBSysUndoRedoMemento::AddChangedSystem(KELZEBSystem* iSystem, KELZEBSystem* iImage,
                                                const std::vector<KELZEBAtom*>& iBefore,
                                                const std::vector<KELZEBAtom*>& iAfter) {
  // Checked before the first AddRef, so a refused call leaves no reference behind.
  if (!iSystem || !iImage) {
    KELPYLNULL();
    return;
  }
  iSystem->AddRef();
  iImage->AddRef();
  KELHoldAll(iBefore);
  KELHoldAll(iAfter);
  _Changes.push_back({iSystem, iImage, iBefore, iAfter});
}

void KELZEBSysUndoRedoMemento::AddNewSystemAtoms(KELZEBSystem* iSystem, const std::vector<KELZEBAtom*>& iAtoms) {
  if (!iSystem) {
    KELPYLNULL();
    return;
  }
  iSystem->AddRef();
  KELHoldAll(iAtoms);
  _NewSystems.push_back({iSystem, iAtoms});
}

void KELZEBSysUndoRedoMemento::AddCompanionMemento(KELZEBSysUndoRedoMemento* iCompanion) {
  // No AddRef: the caller's reference becomes the record's own, and the destructor releases it.
  if (iCompanion) _Companions.push_back(iCompanion);
}

void KELZEBSysUndoRedoMemento::SetSystemOrder(const std::vector<KELZEBSystem*>& iBefore,
                                              const std::vector<KELZEBSystem*>& iAfter) {
  // What stays is the longest start of the listing after that keeps the
  // order before; the rest of it came at the end.
  std::vector<bool> stays(iBefore.size(), false);
  // Matches the listing after against the one before, searching onward from the last match. Before
  // A B C D and after A C D E: A, C and D match, E does not, so kept is 3, B left from place 2 and
  // E entered. Before A B C and after A C B: B lies behind the last match, so it both left from
  // place 2 and entered.
  size_t kept = 0;
  for (size_t at = 0; kept < iAfter.size(); ++kept) {
    size_t found = at;
    while (found < iBefore.size() && iBefore[found] != iAfter[kept]) ++found;
    if (found == iBefore.size()) break;
    stays[found] = true;
    at = found + 1;
  }
  std::vector<std::pair<int, KELZEBSystem*>> left;
  for (size_t at = 0; at < iBefore.size(); ++at)
    if (!stays[at]) left.emplace_back(static_cast<int>(at + 1), iBefore[at]);
  SetSystemChange(left, std::vector<KELZEBSystem*>(iAfter.begin() + static_cast<std::ptrdiff_t>(kept), iAfter.end()));
}

void KELZEBSysUndoRedoMemento::SetSystemChange(const std::vector<std::pair<int, KELZEBSystem*>>& iLeft,
                                               const std::vector<KELZEBSystem*>& iEntered) {
  // The new references are taken before the old ones are released, so a system found in both the
  // old and the new lists cannot lose its last reference in between.
  for (const auto& [at, system] : iLeft) system->AddRef();
  KELHoldAll(iEntered);
  KELReleaseAll(_SystemsEntered);
  ReleaseLeft();
  _SystemsLeft = iLeft;
  _SystemsEntered = iEntered;
  _HasSystemOrder = true;
}

void KELZEBSysUndoRedoMemento::ReleaseLeft() {
  for (auto it = _SystemsLeft.rbegin(); it != _SystemsLeft.rend(); ++it) it->second->Release();
  _SystemsLeft.clear();
}

void KELZEBSysUndoRedoMemento::SetRelationOrder(const std::vector<KELZEBRelation*>& iBefore,
                                                const std::vector<KELZEBRelation*>& iAfter) {
  KELHoldAll(iBefore);
  KELHoldAll(iAfter);
  KELReleaseAll(_RelationsBefore);
  KELReleaseAll(_RelationsAfter);
  _RelationsBefore = iBefore;
  _RelationsAfter = iAfter;
  _HasRelationOrder = true;
}

void KELZEBSysUndoRedoMemento::GetTouchedSystems(std::vector<KELZEBSystem*>& oSystems) const {
  oSystems.clear();
  // Keeps the order of first appearance: a system both changed and moved is listed once, at its
  // place among the changes. Logged entries and new-system atoms are not consulted.
  KELFlatMap<KELZEBSystem*, bool> seen;
  auto add = [&](KELZEBSystem* iSystem) {
    if (seen.Insert(iSystem, true).second) oSystems.push_back(iSystem);
  };
  for (const KELZEBSystemChange& change : _Changes) add(change._System);
  for (const auto& [at, system] : _SystemsLeft) add(system);
  for (KELZEBSystem* system : _SystemsEntered) add(system);
}

int KELZEBSysUndoRedoMemento::Swap(bool iToBefore) {
  // The only failure of this record's own part, met before anything is touched.
  if (!_Container) return -1;
  for (KELZEBSystemChange& change : _Changes) {
    std::vector<KELZEBAtom*> imageAtoms = KELAtomsOf(change._Image);
    // The image was made from the atoms before: one image atom each, in
    // order. The swap is its own inverse, so undo and redo run it alike.
    const size_t count = std::min(imageAtoms.size(), change._Before.size());
    // Atoms and image atoms are paired by position, so the order of the atoms before must never be
    // altered once recorded.
    for (size_t i = 0; i < count; ++i) change._Before[i]->SwapUndoData(imageAtoms[i]);
    change._System->SwapUndoData(change._Image);
    // The exchange needs no direction, but the loop does: it comes from the recorded lists, not
    // from the image.
    change._System->RestoreAtomLoop(iToBefore ? change._Before : change._After);
  }
  // Atoms the action moved into a system of its own making: the systems
  // they left took them back above.
  if (!iToBefore)
    for (KELZEBNewSystem& made : _NewSystems) made._System->RestoreAtomLoop(made._Atoms);
  if (_HasSystemOrder) {
    // Only what moved moves; the record holds each of them meanwhile.
    if (iToBefore) {
      // Those that came go first: a system that moved to the end is in both lists and must be out
      // before it returns to its old place.
      for (auto it = _SystemsEntered.rbegin(); it != _SystemsEntered.rend(); ++it) _Container->RemoveSystem(*it);
      // Increasing places make each insertion land right. With B (2) and C (3) gone from A B C D,
      // A D becomes A B D, then A B C D; C first would give A B D C.
      for (const auto& [at, system] : _SystemsLeft) _Container->InsertSystem(system, at);
    } else {
      for (const auto& [at, system] : _SystemsLeft) _Container->RemoveSystem(system);
      for (KELZEBSystem* system : _SystemsEntered) _Container->AddSystem(system, 0);
    }
  }
  if (_HasRelationOrder) {
    const std::vector<KELZEBRelation*>& target = iToBefore ? _RelationsBefore : _RelationsAfter;
    std::vector<KELZEBRelation*> current;
    // A snapshot, because removing while reading by index would shift the relations still to come.
    // It is held so that none of them can go away before the rebuild is over.
    for (int i = 1; i <= _Container->GetNbRelations(); ++i) current.push_back(_Container->GetRelation(i));
    KELHoldAll(current);
    for (KELZEBRelation* relation : current) _Container->RemoveRelation(relation);
    for (KELZEBRelation* relation : target) _Container->AddRelation(relation);
    KELReleaseAll(current);
  }
  if (_TagsBefore != _TagsAfter) _Container->SetTagCounter(iToBefore ? _TagsBefore : _TagsAfter);
  // Called once the container's own state is set, because its baseline is taken again; each
  // companion makes the same call from its own Swap.
  KELZEBSysUndoRedoFnb::OnRestored(this);
  for (KELZEBSysUndoRedoMemento* companion : _Companions)
    if (companion->Swap(iToBefore) < 0) return -1;
  return 0;
}

int KELZEBSysUndoRedoMemento::Undo(KELFnbSessionUndoContext*, int& oErrorId) {
  // A second swap would bring the action back instead of undoing it, so a record already undone
  // reports success untouched.
  if (_Undone) return 0;
  const int result = Swap(true);
  if (result < 0) oErrorId = 3;
  else _Undone = true;
  return result;
}

int KELZEBSysUndoRedoMemento::Redo(KELFnbSessionUndoContext*, int& oErrorId) {
  // A record starts out as not undone, so Redo does nothing until an Undo has succeeded.
  if (!_Undone) return 0;
  const int result = Swap(false);
  if (result < 0) oErrorId = 3;
  else _Undone = false;
  return result;
}
