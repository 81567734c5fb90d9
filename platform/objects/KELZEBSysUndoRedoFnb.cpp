#include "KELZEBSysUndoRedoFnb.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "KELFlatMap.h"
#include "KELFnbSessionUndo.h"
#include "KELZEBAtom.h"
#include "KELZEBContainer.h"
#include "KELZEBLog.h"
#include "KELZEBPSContainer.h"
#include "KELZEBPort.h"
#include "KELZEBReference.h"
#include "KELZEBRelation.h"
#include "KELZEBSysUndoRedoMemento.h"
#include "KELZEBSystem.h"

namespace {

// A system as the current action found it: an image of its data, its atoms
// and the words that tell whether it changed since.
struct KELSystemState {
  KELZEBSystem* _Image = nullptr;        // one reference held; null when no image can be made
  std::vector<KELZEBAtom*> _Atoms;       // one reference held on each
  std::vector<std::uintptr_t> _Words;
};

void KELFreeState(KELSystemState& ioState) {
  for (auto it = ioState._Atoms.rbegin(); it != ioState._Atoms.rend(); ++it) (*it)->Release();
  ioState._Atoms.clear();
  if (ioState._Image) ioState._Image->Release();
  ioState._Image = nullptr;
}

// The registered container as the current action began, and what the
// action touched since: the systems the object layer said changed and
// whether the container's listings changed.
class KELUndoBaseline {
 public:
  // A product structure's baseline keeps no tag counter: paths and
  // instances made for a look-up are no part of an action.
  explicit KELUndoBaseline(bool iKeepsTags = true) : _KeepsTags(iKeepsTags) {}
  ~KELUndoBaseline() { Clear(); }

  void Take(KELZEBContainer* iContainer) {
    Clear();
    _Container = iContainer;
    if (!_Container) return;
    _Tags = _Container->GetTagCounter();
    ReadListings(_Systems, _Relations);
    Index(_Systems, _Listed);
    for (KELZEBSystem* system : _Systems) TakeState(system);
  }

  void Clear() {
    for (auto& [system, state] : _States) {
      KELFreeState(state);
      system->Release();
    }
    _States.clear();
    _Systems.clear();
    _Relations.clear();
    _Listed.Clear();
    Untouch();
    _Container = nullptr;
  }

  // The object layer's word that an object changed: its system is looked
  // at when the action ends; the container's own change is one of its
  // listings.
  void Touch(KELZEBObject* iObject) {
    // Images made for the baseline are no part of the action.
    if (!_Container || !iObject || _Taking) return;
    if (iObject == _Container) {
      _ListingTouched = true;
      return;
    }
    KELZEBSystem* system = KELSystemOf(iObject);
    if (system && _Touched.Insert(system, true).second) _TouchedOrder.push_back(system);
  }

  // What changed since the baseline, as a record (null when nothing did);
  // the baseline then describes the container as it is. Only what the
  // action touched is looked at. Without iRetake the states of new and
  // changed systems are not taken again: the record is about to be undone,
  // and its restore retakes what it touched.
  KELZEBSysUndoRedoMemento* Diff(bool iRetake = true) {
    if (!_Container) return nullptr;
    const bool listing = _ListingTouched;
    std::vector<KELZEBSystem*> systems;
    std::vector<KELZEBRelation*> relations;
    KELFlatMap<KELZEBSystem*, size_t> listed;
    if (listing) {
      ReadListings(systems, relations);
      Index(systems, listed);
    }
    const KELFlatMap<KELZEBSystem*, size_t>& now = listing ? listed : _Listed;
    // The touched systems still listed, in the listing's order, and those
    // gone, in the baseline's: the order a walk over both would meet them.
    std::vector<std::pair<size_t, KELZEBSystem*>> present, gone;
    for (KELZEBSystem* system : _TouchedOrder) {
      if (const size_t* at = now.Find(system)) present.emplace_back(*at, system);
      else if (const size_t* was = _Listed.Find(system)) gone.emplace_back(*was, system);
    }
    // A listed system that left and came back is touched as well.
    std::sort(present.begin(), present.end());
    std::sort(gone.begin(), gone.end());
    Untouch();
    KELZEBSysUndoRedoMemento* memento = KELZEBSysUndoRedoMemento::Create(_Container);
    for (const auto& [at, system] : present) {
      auto it = _States.find(system);
      if (it == _States.end()) {
        memento->LogZEBObject(system, ZEBUndoOfNew, system);
        std::vector<KELZEBAtom*> atoms;
        system->GetAtoms(atoms);
        if (!atoms.empty()) memento->AddNewSystemAtoms(system, atoms);
        if (iRetake) TakeState(system);
      } else if (Changed(system, it->second)) {
        Record(memento, system, it->second, ZEBUndoOfModified);
        if (iRetake) RetakeState(system);
      }
    }
    for (const auto& [at, system] : gone) {
      auto it = _States.find(system);
      if (it == _States.end()) continue;
      if (Changed(system, it->second)) Record(memento, system, it->second, ZEBUndoOfReleased);
      else memento->LogZEBObject(system, ZEBUndoOfReleased, system);
      KELFreeState(it->second);
      _States.erase(it);
      system->Release();
    }
    if (listing) {
      if (systems != _Systems) memento->SetSystemOrder(_Systems, systems);
      if (relations != _Relations) memento->SetRelationOrder(_Relations, relations);
      _Systems.swap(systems);
      _Relations.swap(relations);
      std::swap(_Listed, listed);
    }
    if (_KeepsTags) memento->SetTagCounters(_Tags, _Container->GetTagCounter());
    _Tags = _Container->GetTagCounter();
    if (memento->IsEmpty()) {
      memento->Release();
      return nullptr;
    }
    return memento;
  }

  // The systems a record restored are read again. What the restore touched
  // stays touched: looked at again, it is found as it was taken.
  void Refresh(const std::vector<KELZEBSystem*>& iSystems) {
    if (!_Container) return;
    ReadListings(_Systems, _Relations);
    Index(_Systems, _Listed);
    _Tags = _Container->GetTagCounter();
    for (KELZEBSystem* system : iSystems) {
      auto it = _States.find(system);
      if (it != _States.end()) {
        KELFreeState(it->second);
        _States.erase(it);
        system->Release();
      }
      if (_Listed.Contains(system)) TakeState(system);
    }
  }

  KELZEBContainer* GetContainer() const { return _Container; }

 private:
  // The system whose undo signature covers the object: itself, or the one
  // of an atom or port; null for another object.
  static KELZEBSystem* KELSystemOf(KELZEBObject* iObject) {
    if (iObject->IsA(ZEBSystemType)) return static_cast<KELZEBSystem*>(iObject);
    if (auto* atom = dynamic_cast<KELZEBAtom*>(iObject)) return atom->GetSystem();
    if (auto* port = dynamic_cast<KELZEBPort*>(iObject)) return port->GetSystem();
    return nullptr;
  }

  void Untouch() {
    _Touched.Clear();
    _TouchedOrder.clear();
    _ListingTouched = false;
  }

  static void Index(const std::vector<KELZEBSystem*>& iSystems, KELFlatMap<KELZEBSystem*, size_t>& oPlaces) {
    oPlaces.Clear();
    oPlaces.Reserve(iSystems.size());
    for (size_t i = 0; i < iSystems.size(); ++i) oPlaces.Insert(iSystems[i], i + 1);
  }

  void ReadListings(std::vector<KELZEBSystem*>& oSystems, std::vector<KELZEBRelation*>& oRelations) const {
    oSystems.clear();
    oRelations.clear();
    for (int i = 1; i <= _Container->GetNbSystems(); ++i) oSystems.push_back(_Container->GetSystem(i));
    for (int i = 1; i <= _Container->GetNbRelations(); ++i) oRelations.push_back(_Container->GetRelation(i));
  }

  static void ReadWords(KELZEBSystem* iSystem, std::vector<std::uintptr_t>& oWords) {
    oWords.clear();
    iSystem->AppendUndoSignature(oWords);
  }

  bool Changed(KELZEBSystem* iSystem, const KELSystemState& iState) const {
    std::vector<std::uintptr_t> words;
    ReadWords(iSystem, words);
    return words != iState._Words;
  }

  void TakeState(KELZEBSystem* iSystem) {
    KELSystemState state;
    ReadWords(iSystem, state._Words);
    iSystem->GetAtoms(state._Atoms);
    for (KELZEBAtom* atom : state._Atoms) atom->AddRef();
    // An image takes no tag of the container: tags of new model objects
    // stay what they would be without undo.
    const int tags = _Container->GetTagCounter();
    _Taking = true;
    KELZEBObject* image = iSystem->CreateCopy(nullptr);
    _Taking = false;
    _Container->SetTagCounter(tags);
    state._Image = dynamic_cast<KELZEBSystem*>(image);
    // An image must hold one copy of each atom, in order, to stand for it.
    if (state._Image && state._Image->GetNbAtoms() != static_cast<int>(state._Atoms.size())) {
      state._Image->Release();
      state._Image = nullptr;
    } else if (image && !state._Image) {
      image->Release();
    }
    iSystem->AddRef();
    _States.emplace(iSystem, std::move(state));
  }

  void RetakeState(KELZEBSystem* iSystem) {
    auto it = _States.find(iSystem);
    KELFreeState(it->second);
    _States.erase(it);
    iSystem->Release();
    TakeState(iSystem);
  }

  static void Record(KELZEBSysUndoRedoMemento* ioMemento, KELZEBSystem* iSystem, const KELSystemState& iState,
                     int iEvent) {
    // A system of which no image could be made cannot be taken back; it is
    // logged all the same.
    ioMemento->LogZEBObject(iSystem, iEvent, iState._Image ? static_cast<KELZEBObject*>(iState._Image) : iSystem);
    if (!iState._Image) return;
    std::vector<KELZEBAtom*> after;
    iSystem->GetAtoms(after);
    ioMemento->AddChangedSystem(iSystem, iState._Image, iState._Atoms, after);
  }

  KELZEBContainer* _Container = nullptr;  // the registered one's; not referenced here
  std::vector<KELZEBSystem*> _Systems;    // listed at the baseline, held through _States or the container
  std::vector<KELZEBRelation*> _Relations;
  int _Tags = 0;                          // the container's tag counter at the baseline
  std::unordered_map<KELZEBSystem*, KELSystemState> _States;  // one reference held on each system
  KELFlatMap<KELZEBSystem*, size_t> _Listed;  // the baseline's systems and their places, from 1
  // What the action touched: systems in the order first told, and whether
  // a listing of the container changed.
  KELFlatMap<KELZEBSystem*, bool> _Touched;
  std::vector<KELZEBSystem*> _TouchedOrder;
  bool _ListingTouched = false;
  bool _Taking = false;  // an image is being made
  bool _KeepsTags;
};

// The product-structure container of the registered container's reference,
// when it has one of its own: instances and references deleted with the
// action's bodies are undone with them.
KELZEBPSContainer* KELStructureOf(KELIContainer* iContainer) {
  KELZEBReference* reference = iContainer ? iContainer->GetReference() : nullptr;
  KELZEBPSContainer* structure = reference ? reference->GetPSContainer() : nullptr;
  return structure != iContainer ? structure : nullptr;
}

struct KELUndoState {
  KELZEBContainer* _Container = nullptr;       // one reference held
  KELUndoBaseline _Baseline;
  // The other containers of the registered one's session: its product
  // structure (no tags) and the data containers of its other references.
  std::vector<std::unique_ptr<KELUndoBaseline>> _Companions;
  KELZEBSysUndoRedoMemento* _Current = nullptr;  // one reference held
  int _UndoPoint = -1;                         // undo steps at the point; -1 without one
  int _OffCount = 0;                           // nested deactivations
};

KELUndoState& KELState() {
  static KELUndoState state;
  return state;
}

bool KELRecording() { return KELState()._Container && KELState()._OffCount == 0; }

// The object layer's word of a change, while a container is registered.
void KELOnChange(KELZEBObject* iObject) {
  if (!KELRecording()) return;
  KELState()._Baseline.Touch(iObject);
  for (auto& companion : KELState()._Companions) companion->Touch(iObject);
}

// Freeing a baseline's images tells of changes: the baselines are out of
// the list before they go.
void KELDropCompanions(KELUndoState& ioState) {
  std::vector<std::unique_ptr<KELUndoBaseline>> companions;
  companions.swap(ioState._Companions);
}

void KELTakeBaselines(KELUndoState& ioState) {
  ioState._Baseline.Take(ioState._Container);
  KELDropCompanions(ioState);
  KELZEBPSContainer* structure = KELStructureOf(ioState._Container);
  if (!structure) return;
  auto watch = [&](KELZEBContainer* iContainer, bool iKeepsTags) {
    ioState._Companions.push_back(std::make_unique<KELUndoBaseline>(iKeepsTags));
    ioState._Companions.back()->Take(iContainer);
  };
  watch(structure, false);
  for (int i = 1; i <= structure->GetNbSystems(); ++i) {
    KELZEBSystem* system = structure->GetSystem(i);
    KELZEBContainer* data =
        system && system->IsA(ZEBReferenceType) ? static_cast<KELZEBReference*>(system)->GetDataContainer() : nullptr;
    if (data && data != ioState._Container) watch(data, true);
  }
}

// What the action changed in the container and its product structure, as
// one record (null when nothing changed).
KELZEBSysUndoRedoMemento* KELDiffBaselines(KELUndoState& ioState, bool iRetake) {
  KELZEBSysUndoRedoMemento* memento = ioState._Baseline.Diff(iRetake);
  for (auto& companion : ioState._Companions) {
    KELZEBSysUndoRedoMemento* other = companion->Diff(iRetake);
    if (!other) continue;
    if (!memento) memento = KELZEBSysUndoRedoMemento::Create(ioState._Baseline.GetContainer());
    memento->AddCompanionMemento(other);
  }
  return memento;
}

}  // namespace

HRESULT KELZEBSysUndoRedoFnb::Activate(KELIContainer* iContainer) {
  KELUndoState& state = KELState();
  if (state._Container == iContainer && iContainer) {
    EndAction();
    return S_OK;
  }
  Deactivate();
  if (!iContainer) return S_OK;
  iContainer->AddRef();
  state._Container = iContainer;
  if (state._OffCount == 0) KELTakeBaselines(state);
  KELZEBObject::SetChangeWatcher(&KELOnChange);
  return S_OK;
}

HRESULT KELZEBSysUndoRedoFnb::Deactivate() {
  KELUndoState& state = KELState();
  EndAction();
  state._Baseline.Clear();
  KELDropCompanions(state);
  SetCurrentMemento(nullptr);
  state._UndoPoint = -1;
  KELZEBObject::SetChangeWatcher(nullptr);
  if (state._Container) state._Container->Release();
  state._Container = nullptr;
  return S_OK;
}

KELIContainer* KELZEBSysUndoRedoFnb::GetActiveContainer() { return KELState()._Container; }

HRESULT KELZEBSysUndoRedoFnb::EndAction() {
  if (!KELRecording()) return S_OK;
  KELZEBSysUndoRedoMemento* memento = KELDiffBaselines(KELState(), true);
  if (!memento) return S_OK;
  KELFnbSessionUndo::Push(memento);
  SetCurrentMemento(memento);
  memento->Release();
  return S_OK;
}

HRESULT KELZEBSysUndoRedoFnb::ForgetAction() {
  if (!KELRecording()) return S_FALSE;
  // The container goes back to the baseline, which then stands as it was:
  // a failed action leaves nothing behind.
  KELZEBSysUndoRedoMemento* memento = KELDiffBaselines(KELState(), false);
  if (!memento) return S_OK;
  int errorId = 0;
  const int undone = memento->Undo(nullptr, errorId);
  memento->Release();
  return undone < 0 ? E_FAIL : S_OK;
}

HRESULT KELZEBSysUndoRedoFnb::SetUndoPoint() {
  EndAction();
  KELState()._UndoPoint = KELFnbSessionUndo::GetNbUndoSteps();
  return S_OK;
}

HRESULT KELZEBSysUndoRedoFnb::UndoAction() {
  KELUndoState& state = KELState();
  if (state._UndoPoint < 0) return E_FAIL;
  EndAction();
  HRESULT result = S_OK;
  while (KELFnbSessionUndo::GetNbUndoSteps() > state._UndoPoint)
    if (KELFnbSessionUndo::UndoAndDiscard() != S_OK) result = E_FAIL;
  SetCurrentMemento(nullptr);
  return result;
}

HRESULT KELZEBSysUndoRedoFnb::Undo() {
  EndAction();
  return KELFnbSessionUndo::Undo();
}

HRESULT KELZEBSysUndoRedoFnb::Redo() {
  EndAction();
  return KELFnbSessionUndo::Redo();
}

KELZEBSysUndoRedoMemento* KELZEBSysUndoRedoFnb::GetCurrentMemento() { return KELState()._Current; }

void KELZEBSysUndoRedoFnb::SetCurrentMemento(KELZEBSysUndoRedoMemento* iMemento) {
  KELZEBSysUndoRedoMemento*& current = KELState()._Current;
  if (iMemento == current) return;
  if (iMemento) iMemento->AddRef();
  if (current) current->Release();
  current = iMemento;
}

void KELZEBSysUndoRedoFnb::GetLoggedZEBObjects(KELListPtrKELZEBSystem& ioSystems, KELRawCollint& ioEvents,
                                               KELListPtrKELZEBObject& ioObjects) {
  if (KELState()._Current) KELState()._Current->GetLoggedZEBObjects(ioSystems, ioEvents, ioObjects);
}

HRESULT KELZEBSysUndoRedoFnb::MementoDeactivation() {
  if (KELState()._OffCount == 0) EndAction();
  ++KELState()._OffCount;
  return S_OK;
}

HRESULT KELZEBSysUndoRedoFnb::MementoActivation() {
  KELUndoState& state = KELState();
  if (state._OffCount == 0) return S_OK;
  if (--state._OffCount == 0 && state._Container) KELTakeBaselines(state);
  return S_OK;
}

bool KELZEBSysUndoRedoFnb::IsMementoActive() { return KELState()._OffCount == 0; }

void KELZEBSysUndoRedoFnb::OnRestored(KELZEBSysUndoRedoMemento* iMemento) {
  KELUndoState& state = KELState();
  if (!iMemento || !state._Container || state._OffCount != 0) return;
  KELUndoBaseline* baseline = iMemento->GetContainer() == state._Container ? &state._Baseline : nullptr;
  for (auto& companion : state._Companions)
    if (!baseline && iMemento->GetContainer() && iMemento->GetContainer() == companion->GetContainer())
      baseline = companion.get();
  if (!baseline) return;
  std::vector<KELZEBSystem*> touched;
  iMemento->GetTouchedSystems(touched);
  baseline->Refresh(touched);
}
