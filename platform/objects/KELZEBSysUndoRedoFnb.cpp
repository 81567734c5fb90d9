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
  uint64_t _Since = 0;  // of a system out of the listing: when it went out
};

void KELFreeState(KELSystemState& ioState) {
  for (auto it = ioState._Atoms.rbegin(); it != ioState._Atoms.rend(); ++it) (*it)->Release();
  ioState._Atoms.clear();
  if (ioState._Image) ioState._Image->Release();
  ioState._Image = nullptr;
}

// How many live records made by the recorder restore each system: a
// system out of the listing is looked at while one of them may put it back.
KELFlatMap<KELZEBSystem*, int>& KELRecordsRestoring() {
  static KELFlatMap<KELZEBSystem*, int> counts;
  return counts;
}
bool KELIsRestored(KELZEBSystem* iSystem) { return KELRecordsRestoring().Contains(iSystem); }
KELFlatMap<KELZEBSysUndoRedoMemento*, bool>& KELCountedRecords() {
  static KELFlatMap<KELZEBSysUndoRedoMemento*, bool> records;
  return records;
}
void KELCountRecord(KELZEBSysUndoRedoMemento* iMemento) {
  if (!KELCountedRecords().Insert(iMemento, true).second) return;
  std::vector<KELZEBSystem*> restored;
  iMemento->GetTouchedSystems(restored);
  for (KELZEBSystem* system : restored) ++*KELRecordsRestoring().Insert(system, 0).first;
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

  // With iWalk every system is looked at when an action ends, not only
  // those the object layer said it touched: the check of the notifications.
  void Take(KELZEBContainer* iContainer, bool iWalk) {
    // Systems out of the listing stay looked at, from what they are now.
    std::vector<std::pair<uint64_t, KELZEBSystem*>> out;
    if (iContainer == _Container)
      for (auto& [system, state] : _Out) {
        system->AddRef();
        out.emplace_back(state._Since, system);
      }
    std::sort(out.begin(), out.end());
    Clear();
    _Container = iContainer;
    _Walk = iWalk;
    if (_Container) {
      _Tags = _Container->GetTagCounter();
      ReadListings();
      for (int i = 1; i <= _Container->GetNbSystems(); ++i) TakeState(_Container->GetSystem(i));
      for (const auto& [since, system] : out)
        if (!_Listed.Contains(system) && KELIsRestored(system)) PutOut(system);
    }
    for (const auto& [since, system] : out) system->Release();
  }

  void Clear() {
    for (auto& [system, state] : _States) {
      KELFreeState(state);
      system->Release();
    }
    _States.clear();
    for (auto& [system, state] : _Out) {
      KELFreeState(state);
      system->Release();
    }
    _Out.clear();
    _Order.clear();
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
    KELListingChange change;
    // Ranks handed out anew since the baseline (rare), or a system put
    // between others: found by a walk.
    const bool walk =
        _Walk || (_ListingTouched && _Container->GetSystemRankEpoch() != _Epoch) || !FindTouched(change);
    if (walk) FindByWalk(change);
    const bool relations = walk || _ListingTouched;
    Untouch();
    KELZEBSysUndoRedoMemento* memento = KELZEBSysUndoRedoMemento::Create(_Container);
    for (KELZEBSystem* system : change._Present) {
      auto it = _States.find(system);
      if (it == _States.end()) {
        auto out = _Out.find(system);
        if (out != _Out.end() && out->second._Image && Changed(system, out->second)) {
          // Put back changed: its undo gives it back the data it had out.
          Record(memento, system, out->second, ZEBUndoOfModified);
          DropOut(out);
          if (iRetake) TakeState(system);
          continue;
        }
        memento->LogZEBObject(system, ZEBUndoOfNew, system);
        std::vector<KELZEBAtom*> atoms;
        system->GetAtoms(atoms);
        if (!atoms.empty()) memento->AddNewSystemAtoms(system, atoms);
        if (out != _Out.end()) {
          // Unchanged: what was read of it out stands.
          KELSystemState state = std::move(out->second);
          _Out.erase(out);
          _States.emplace(system, std::move(state));
        } else if (iRetake) {
          TakeState(system);
        }
      } else if (Changed(system, it->second)) {
        Record(memento, system, it->second, ZEBUndoOfModified);
        if (iRetake) RetakeState(system);
      }
    }
    for (KELZEBSystem* system : change._Gone) {
      auto it = _States.find(system);
      if (it == _States.end()) continue;
      const bool changed = Changed(system, it->second);
      if (changed) Record(memento, system, it->second, ZEBUndoOfReleased);
      else memento->LogZEBObject(system, ZEBUndoOfReleased, system);
      // Out of the listing it is still looked at: this record may put it
      // back. What was read of it stands when the action left it unchanged.
      KELSystemState state = std::move(it->second);
      _States.erase(it);
      if (changed || !iRetake) {
        KELFreeState(state);
        if (iRetake) PutOut(system);
      } else {
        state._Since = ++_OutSince;
        _Out.emplace(system, std::move(state));
        continue;
      }
      system->Release();
    }
    for (KELZEBSystem* system : change._Outside) {
      auto out = _Out.find(system);
      if (out == _Out.end() || !Changed(system, out->second)) continue;
      // Changed out of the listing: undone before a record puts it back.
      Record(memento, system, out->second, ZEBUndoOfModified);
      DropOut(out);
      if (iRetake) PutOut(system);
    }
    if (change._Listing) {
      if (walk) memento->SetSystemOrder(_Order, change._Now);
      else memento->SetSystemChange(change._Left, change._Entered);
    }
    if (walk) _Order.swap(change._Now);
    if (relations) {
      std::vector<KELZEBRelation*> now;
      ReadRelations(now);
      if (now != _Relations) memento->SetRelationOrder(_Relations, now);
      _Relations.swap(now);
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
    if (_Walk || _Container->GetSystemRankEpoch() != _Epoch) {
      ReadListings();
    } else {
      // A restore moves in the listing only the systems it touched.
      for (KELZEBSystem* system : iSystems) {
        if (const uint64_t rank = _Container->GetSystemRank(system)) _Listed.Set(system, rank);
        else _Listed.Erase(system);
      }
      _Top = _Container->GetTopSystemRank();
      ReadRelations(_Relations);
    }
    _Tags = _Container->GetTagCounter();
    for (KELZEBSystem* system : iSystems) {
      auto it = _States.find(system);
      if (it != _States.end()) {
        KELFreeState(it->second);
        _States.erase(it);
        system->Release();
      }
      if (auto out = _Out.find(system); out != _Out.end()) DropOut(out);
      if (_Listed.Contains(system)) TakeState(system);
      else if (KELIsRestored(system)) PutOut(system);
    }
  }

  // No record left can put the system back: it is looked at no longer.
  void Forget(KELZEBSystem* iSystem) {
    if (auto out = _Out.find(iSystem); out != _Out.end()) DropOut(out);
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

  // What an action did to the listing, and the systems to look at: those
  // listed now, in the listing's order, then those gone, in the baseline's.
  struct KELListingChange {
    std::vector<KELZEBSystem*> _Present;
    std::vector<KELZEBSystem*> _Gone;
    std::vector<KELZEBSystem*> _Outside;  // touched, out of the listing before and after
    bool _Listing = false;  // the systems' listing is not the baseline's
    std::vector<std::pair<int, KELZEBSystem*>> _Left;  // with their places before
    std::vector<KELZEBSystem*> _Entered;
    std::vector<KELZEBSystem*> _Now;  // the whole listing, when walked
  };

  // From the touched systems alone. A system that leaves or comes into the
  // listing is touched, one that stays keeps its rank, and one added at
  // the end ranks above all that were there: ranks give both orders and
  // the places of those that left. False, nothing found, when one came
  // between those that stayed.
  bool FindTouched(KELListingChange& oChange) {
    const bool listing = _ListingTouched;
    std::vector<std::pair<uint64_t, KELZEBSystem*>> present, gone, leaving, entering, outside;
    for (KELZEBSystem* system : _TouchedOrder) {
      const uint64_t* was = _Listed.Find(system);
      const uint64_t rank = listing ? _Container->GetSystemRank(system) : (was ? *was : 0);
      if (rank != 0) present.emplace_back(rank, system);
      else if (was) gone.emplace_back(*was, system);
      else if (auto out = _Out.find(system); out != _Out.end()) outside.emplace_back(out->second._Since, system);
      if (was && *was != rank) leaving.emplace_back(*was, system);
      if (rank != 0 && (!was || *was != rank)) entering.emplace_back(rank, system);
    }
    for (const auto& [rank, system] : entering)
      if (rank <= _Top) return false;
    for (auto* ranked : {&present, &gone, &leaving, &entering, &outside}) std::sort(ranked->begin(), ranked->end());
    for (const auto& [rank, system] : present) oChange._Present.push_back(system);
    for (const auto& [rank, system] : gone) oChange._Gone.push_back(system);
    for (const auto& [since, system] : outside) oChange._Outside.push_back(system);
    _Top = _Container->GetTopSystemRank();
    if (leaving.empty() && entering.empty()) return true;
    // Before one that left: the systems that stayed ranked below it, and
    // those that left before it.
    for (size_t k = 0; k < leaving.size(); ++k)
      oChange._Left.emplace_back(_Container->CountSystemsRankedBelow(leaving[k].first) + static_cast<int>(k) + 1,
                                 leaving[k].second);
    for (const auto& [rank, system] : entering) oChange._Entered.push_back(system);
    // The listing is the baseline's when what left was its end and came
    // back in the same order.
    const int stayed = _Container->GetNbSystems() - static_cast<int>(entering.size());
    bool same = leaving.size() == entering.size() && oChange._Left.front().first == stayed + 1;
    for (size_t k = 0; same && k < leaving.size(); ++k) same = leaving[k].second == entering[k].second;
    oChange._Listing = !same;
    for (const auto& [rank, system] : leaving) _Listed.Erase(system);
    for (const auto& [rank, system] : entering) _Listed.Set(system, rank);
    return true;
  }

  // From every system, listed now or at the baseline.
  void FindByWalk(KELListingChange& oChange) {
    // The baseline's listing, should it not be kept: the ranks it had.
    if (!_Walk) {
      std::vector<std::pair<uint64_t, KELZEBSystem*>> ranked;
      _Listed.ForEach([&](KELZEBSystem* iSystem, uint64_t iRank) { ranked.emplace_back(iRank, iSystem); });
      std::sort(ranked.begin(), ranked.end());
      _Order.clear();
      for (const auto& [rank, system] : ranked) _Order.push_back(system);
    }
    KELFlatMap<KELZEBSystem*, bool> listed;
    for (int i = 1; i <= _Container->GetNbSystems(); ++i) {
      oChange._Now.push_back(_Container->GetSystem(i));
      listed.Insert(oChange._Now.back(), true);
    }
    oChange._Present = oChange._Now;
    for (KELZEBSystem* system : _Order)
      if (!listed.Contains(system)) oChange._Gone.push_back(system);
    std::vector<std::pair<uint64_t, KELZEBSystem*>> outside;
    for (const auto& [system, state] : _Out)
      if (!listed.Contains(system)) outside.emplace_back(state._Since, system);
    std::sort(outside.begin(), outside.end());
    for (const auto& [since, system] : outside) oChange._Outside.push_back(system);
    oChange._Listing = oChange._Now != _Order;
    _Listed.Clear();
    for (KELZEBSystem* system : oChange._Now) _Listed.Insert(system, _Container->GetSystemRank(system));
    _Epoch = _Container->GetSystemRankEpoch();
    _Top = _Container->GetTopSystemRank();
  }

  // The baseline's listings read whole, with the systems' ranks.
  void ReadListings() {
    _Listed.Clear();
    _Listed.Reserve(static_cast<size_t>(std::max(0, _Container->GetNbSystems())));
    _Order.clear();
    for (int i = 1; i <= _Container->GetNbSystems(); ++i) {
      KELZEBSystem* system = _Container->GetSystem(i);
      _Listed.Insert(system, _Container->GetSystemRank(system));
      if (_Walk) _Order.push_back(system);
    }
    _Epoch = _Container->GetSystemRankEpoch();
    _Top = _Container->GetTopSystemRank();
    ReadRelations(_Relations);
  }

  void ReadRelations(std::vector<KELZEBRelation*>& oRelations) const {
    oRelations.clear();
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

  KELSystemState MakeState(KELZEBSystem* iSystem) {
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
    return state;
  }

  void TakeState(KELZEBSystem* iSystem) {
    iSystem->AddRef();
    _States.emplace(iSystem, MakeState(iSystem));
  }

  // A system out of the listing, read as it is now.
  void PutOut(KELZEBSystem* iSystem) {
    KELSystemState state = MakeState(iSystem);
    state._Since = ++_OutSince;
    iSystem->AddRef();
    _Out.emplace(iSystem, std::move(state));
  }

  void DropOut(std::unordered_map<KELZEBSystem*, KELSystemState>::iterator iOut) {
    KELZEBSystem* system = iOut->first;
    KELFreeState(iOut->second);
    _Out.erase(iOut);
    system->Release();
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
  bool _Walk = false;
  std::vector<KELZEBSystem*> _Order;      // listed at the baseline, kept when walking; held through _States
  std::vector<KELZEBRelation*> _Relations;
  int _Tags = 0;                          // the container's tag counter at the baseline
  std::unordered_map<KELZEBSystem*, KELSystemState> _States;  // one reference held on each system
  // Systems out of the listing that a record may put back, as last read;
  // one reference held on each.
  std::unordered_map<KELZEBSystem*, KELSystemState> _Out;
  uint64_t _OutSince = 0;
  KELFlatMap<KELZEBSystem*, uint64_t> _Listed;  // the baseline's systems and their ranks
  uint64_t _Epoch = 0;                    // of the ranks
  uint64_t _Top = 0;                      // the top rank handed out at the baseline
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
  bool _Walk = false;                          // every system looked at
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
  ioState._Baseline.Take(ioState._Container, ioState._Walk);
  // A container still watched keeps its baseline, taken again: what it
  // knows of systems out of the listing stays. The others go once out of
  // the list.
  std::vector<std::unique_ptr<KELUndoBaseline>> previous;
  previous.swap(ioState._Companions);
  KELZEBPSContainer* structure = KELStructureOf(ioState._Container);
  if (!structure) return;
  auto watch = [&](KELZEBContainer* iContainer, bool iKeepsTags) {
    auto kept = std::find_if(previous.begin(), previous.end(),
                             [&](const auto& iBaseline) { return iBaseline && iBaseline->GetContainer() == iContainer; });
    ioState._Companions.push_back(kept != previous.end() ? std::move(*kept)
                                                         : std::make_unique<KELUndoBaseline>(iKeepsTags));
    ioState._Companions.back()->Take(iContainer, ioState._Walk);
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
    KELCountRecord(other);
    if (!memento) memento = KELZEBSysUndoRedoMemento::Create(ioState._Baseline.GetContainer());
    memento->AddCompanionMemento(other);
  }
  if (memento) KELCountRecord(memento);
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

void KELZEBSysUndoRedoFnb::SetRecordingByWalk(bool iWalk) { KELState()._Walk = iWalk; }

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

void KELZEBSysUndoRedoFnb::OnReleased(KELZEBSysUndoRedoMemento* iMemento) {
  if (!iMemento || !KELCountedRecords().Erase(iMemento)) return;
  std::vector<KELZEBSystem*> restored;
  iMemento->GetTouchedSystems(restored);
  KELUndoState& state = KELState();
  for (KELZEBSystem* system : restored) {
    int* count = KELRecordsRestoring().Find(system);
    if (!count || --*count > 0) continue;
    KELRecordsRestoring().Erase(system);
    state._Baseline.Forget(system);
    for (auto& companion : state._Companions) companion->Forget(system);
  }
}
