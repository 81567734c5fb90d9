#include "KELZEBSysUndoRedoFnb.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "KELFnbSessionUndo.h"
#include "KELZEBAtom.h"
#include "KELZEBContainer.h"
#include "KELZEBLog.h"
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

// The registered container as the current action began.
class KELUndoBaseline {
 public:
  ~KELUndoBaseline() { Clear(); }

  void Take(KELZEBContainer* iContainer) {
    Clear();
    _Container = iContainer;
    if (!_Container) return;
    _Tags = _Container->GetTagCounter();
    ReadListings(_Systems, _Relations);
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
    _Container = nullptr;
  }

  // What changed since the baseline, as a record (null when nothing did);
  // the baseline then describes the container as it is. Without iRetake
  // the states of new and changed systems are not taken again: the record
  // is about to be undone, and its restore retakes what it touched.
  KELZEBSysUndoRedoMemento* Diff(bool iRetake = true) {
    if (!_Container) return nullptr;
    std::vector<KELZEBSystem*> systems;
    std::vector<KELZEBRelation*> relations;
    ReadListings(systems, relations);
    KELZEBSysUndoRedoMemento* memento = KELZEBSysUndoRedoMemento::Create(_Container);
    std::vector<KELZEBSystem*> gone;
    for (KELZEBSystem* system : _Systems)
      if (std::find(systems.begin(), systems.end(), system) == systems.end()) gone.push_back(system);
    for (KELZEBSystem* system : systems) {
      auto it = _States.find(system);
      if (it == _States.end()) {
        memento->LogZEBObject(system, ZEBUndoOfNew, system);
        if (iRetake) TakeState(system);
      } else if (Changed(system, it->second)) {
        Record(memento, system, it->second, ZEBUndoOfModified);
        if (iRetake) RetakeState(system);
      }
    }
    for (KELZEBSystem* system : gone) {
      auto it = _States.find(system);
      if (Changed(system, it->second)) Record(memento, system, it->second, ZEBUndoOfReleased);
      else memento->LogZEBObject(system, ZEBUndoOfReleased, system);
      KELFreeState(it->second);
      _States.erase(it);
      system->Release();
    }
    if (systems != _Systems) memento->SetSystemOrder(_Systems, systems);
    if (relations != _Relations) memento->SetRelationOrder(_Relations, relations);
    memento->SetTagCounters(_Tags, _Container->GetTagCounter());
    _Systems = systems;
    _Relations = relations;
    _Tags = _Container->GetTagCounter();
    if (memento->IsEmpty()) {
      memento->Release();
      return nullptr;
    }
    return memento;
  }

  // The systems a record restored are read again.
  void Refresh(const std::vector<KELZEBSystem*>& iSystems) {
    if (!_Container) return;
    ReadListings(_Systems, _Relations);
    _Tags = _Container->GetTagCounter();
    for (KELZEBSystem* system : iSystems) {
      const bool listed = std::find(_Systems.begin(), _Systems.end(), system) != _Systems.end();
      auto it = _States.find(system);
      if (it != _States.end()) {
        KELFreeState(it->second);
        _States.erase(it);
        system->Release();
      }
      if (listed) TakeState(system);
    }
  }

  KELZEBContainer* GetContainer() const { return _Container; }

 private:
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
    KELZEBObject* image = iSystem->CreateCopy(nullptr);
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
};

struct KELUndoState {
  KELZEBContainer* _Container = nullptr;       // one reference held
  KELUndoBaseline _Baseline;
  KELZEBSysUndoRedoMemento* _Current = nullptr;  // one reference held
  int _UndoPoint = -1;                         // undo steps at the point; -1 without one
  int _OffCount = 0;                           // nested deactivations
};

KELUndoState& KELState() {
  static KELUndoState state;
  return state;
}

bool KELRecording() { return KELState()._Container && KELState()._OffCount == 0; }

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
  if (state._OffCount == 0) state._Baseline.Take(iContainer);
  return S_OK;
}

HRESULT KELZEBSysUndoRedoFnb::Deactivate() {
  KELUndoState& state = KELState();
  EndAction();
  state._Baseline.Clear();
  SetCurrentMemento(nullptr);
  state._UndoPoint = -1;
  if (state._Container) state._Container->Release();
  state._Container = nullptr;
  return S_OK;
}

KELIContainer* KELZEBSysUndoRedoFnb::GetActiveContainer() { return KELState()._Container; }

HRESULT KELZEBSysUndoRedoFnb::EndAction() {
  if (!KELRecording()) return S_OK;
  KELZEBSysUndoRedoMemento* memento = KELState()._Baseline.Diff();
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
  KELZEBSysUndoRedoMemento* memento = KELState()._Baseline.Diff(false);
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
  if (--state._OffCount == 0 && state._Container) state._Baseline.Take(state._Container);
  return S_OK;
}

bool KELZEBSysUndoRedoFnb::IsMementoActive() { return KELState()._OffCount == 0; }

void KELZEBSysUndoRedoFnb::OnRestored(KELZEBSysUndoRedoMemento* iMemento) {
  KELUndoState& state = KELState();
  if (!iMemento || !state._Container || iMemento->GetContainer() != state._Container || state._OffCount != 0) return;
  std::vector<KELZEBSystem*> touched;
  iMemento->GetTouchedSystems(touched);
  state._Baseline.Refresh(touched);
}
