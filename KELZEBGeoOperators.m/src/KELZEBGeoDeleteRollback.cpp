/*
 * Remembers the state of systems before a delete run changes them and puts that state back on
 * request. Keep must see a system before the run touches it, while Made is told of systems the run
 * creates; Restore then works from both lists, the kept relations and the container's tag counter.
 * The recorded objects are held by reference, so they outlive their removal from the structure.
 * Destruction only drops those references: without a call to Restore the run's result stands.
 */
#include "KELZEBGeoDeleteRollback.h"

#include <algorithm>
#include <cstddef>

#include "KELZEBAtom.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBHandle.h"
#include "KELZEBRelation.h"
#include "KELZEBSystem.h"

// The tag counter is read here, so the object has to be built before the run hands out its first
// tag. A null container is accepted.
KELZEBGeoDeleteRollback::KELZEBGeoDeleteRollback(KELZEBContainer* iContainer)
    : _Container(iContainer), _Tags(iContainer ? iContainer->GetTagCounter() : 0) {
  if (_Container) _Container->AddRef();
}

KELZEBGeoDeleteRollback::~KELZEBGeoDeleteRollback() {
  for (auto it = _Relations.rbegin(); it != _Relations.rend(); ++it) {
    for (auto handle = it->_Handles.rbegin(); handle != it->_Handles.rend(); ++handle) handle->first->Release();
    it->_Relation->Release();
  }
  for (auto it = _Made.rbegin(); it != _Made.rend(); ++it) (*it)->Release();
  for (auto it = _Kept.rbegin(); it != _Kept.rend(); ++it) {
    for (auto atom = it->_Atoms.rbegin(); atom != it->_Atoms.rend(); ++atom) (*atom)->Release();
    if (it->_Image) it->_Image->Release();
    if (it->_Owner) it->_Owner->Release();
    if (it->_Listing) it->_Listing->Release();
    it->_System->Release();
  }
  if (_Container) _Container->Release();
}

// Returns false only when data were asked for and no matching image could be made; nothing is
// recorded then. A null system counts as kept.
bool KELZEBGeoDeleteRollback::Keep(KELZEBSystem* iSystem, bool iData) {
  if (!iSystem) return true;
  // An entry with an image covers every later request, one without covers only requests without
  // data. Asking first without and then with data therefore gives two entries for one system.
  for (const KELKept& kept : _Kept)
    if (kept._System == iSystem && (kept._Image || !iData)) return true;
  KELKept kept;
  if (iData) {
    // An image takes no tag of the container: the tags the run hands out
    // stay what they would be without it.
    KELZEBContainer* home = iSystem->GetContainer();
    const int tags = home ? home->GetTagCounter() : 0;
    KELZEBObject* copy = iSystem->CreateCopy(nullptr);
    if (home) home->SetTagCounter(tags);
    kept._Image = dynamic_cast<KELZEBSystem*>(copy);
    // The image stands for the system only with one copy of each atom, in
    // order.
    if (!kept._Image || kept._Image->GetNbAtoms() != iSystem->GetNbAtoms()) {
      // The copy may exist and still not be a system, so it is released through copy and not
      // through the image pointer.
      if (copy) copy->Release();
      return false;
    }
    iSystem->GetAtoms(kept._Atoms);
    for (KELZEBAtom* atom : kept._Atoms) atom->AddRef();
    KeepRelations(kept._Atoms);
  }
  iSystem->AddRef();
  kept._System = iSystem;
  if (KELZEBComponent* owner = iSystem->GetOwnerComponent()) {
    kept._Position = owner->GetSystemPosition(iSystem);
    kept._Owner = owner;
    owner->AddRef();
  } else if (KELZEBContainer* listing = iSystem->GetContainer()) {
    const uint64_t rank = listing->GetSystemRank(iSystem);
    // Ranks may have gaps, so the place is counted: with ranks 10, 20 and 40 listed, rank 40 has
    // two below it and gets place 3. Place 0 means not listed, and Restore skips it.
    kept._Position = rank == 0 ? 0 : listing->CountSystemsRankedBelow(rank) + 1;
    kept._Listing = listing;
    listing->AddRef();
  }
  // A system kept without its data and now with them: the later entry
  // restores both.
  _Kept.push_back(std::move(kept));
  return true;
}

void KELZEBGeoDeleteRollback::KeepRelations(const std::vector<KELZEBAtom*>& iAtoms) {
  for (KELZEBAtom* atom : iAtoms)
    for (int r = 1; r <= atom->GetNbRelations(); ++r) {
      KELZEBRelation* relation = atom->GetRelation(r);
      // A relation that joins two kept atoms is met once from each, but must be recorded once.
      if (!relation || std::any_of(_Relations.begin(), _Relations.end(),
                                   [relation](const KELKeptRelation& iKept) { return iKept._Relation == relation; }))
        continue;
      KELKeptRelation kept;
      relation->AddRef();
      kept._Relation = relation;
      kept._Component = relation->GetComponent();
      kept._Listed = relation->IsListed();
      for (int h = 1; h <= relation->GetNbHandles(); ++h) {
        KELZEBHandle* handle = relation->GetHandle(h);
        if (!handle) continue;
        handle->AddRef();
        kept._Handles.emplace_back(handle, relation->GetRole(h));
      }
      _Relations.push_back(std::move(kept));
    }
}

// Each call adds one entry and one reference, which the destructor gives back one for one.
void KELZEBGeoDeleteRollback::Made(KELZEBSystem* iSystem) {
  if (!iSystem) return;
  iSystem->AddRef();
  _Made.push_back(iSystem);
}

void KELZEBGeoDeleteRollback::Restore() {
  // The data first: the atom loops take back the atoms the run moved into
  // systems of its own making.
  for (KELKept& kept : _Kept) {
    if (!kept._Image) continue;
    std::vector<KELZEBAtom*> images;
    kept._Image->GetAtoms(images);
    // Atoms and images are paired by index, which is why Keep refuses an image with a different
    // number of atoms.
    for (size_t i = 0; i < images.size() && i < kept._Atoms.size(); ++i) kept._Atoms[i]->SwapUndoData(images[i]);
    kept._System->SwapUndoData(kept._Image);
    kept._System->RestoreAtomLoop(kept._Atoms);
  }
  // Done before the kept systems go back, since their places were counted without these systems;
  // one left in a listing would shift the places after it.
  for (auto it = _Made.rbegin(); it != _Made.rend(); ++it) (*it)->RemoveFromSystemChain();
  // Each system the run took out goes back to its place; in increasing
  // places, each listing is rebuilt as it was.
  std::vector<const KELKept*> places;
  for (const KELKept& kept : _Kept)
    if (kept._Position > 0) places.push_back(&kept);
  // With A, B, C, D listed and B and C taken out, B goes back at 2 and then C at 3, giving A, B,
  // C, D. Putting C at 3 first would give A, D, C and finally A, B, D, C. Places of different
  // owners mix in this list without harm, as only the order within each owner matters.
  std::stable_sort(places.begin(), places.end(),
                   [](const KELKept* iA, const KELKept* iB) { return iA->_Position < iB->_Position; });
  for (const KELKept* kept : places) {
    if (kept->_Owner) {
      // A system still in its owner is left alone, so neither an untouched system nor one with two
      // entries is inserted twice.
      if (kept->_Owner->GetSystemPosition(kept->_System) == 0)
        kept->_Owner->InsertSystem(kept->_System, kept->_Position);
    } else if (kept->_Listing && kept->_Listing->GetSystemRank(kept->_System) == 0) {
      kept->_Listing->InsertSystem(kept->_System, kept->_Position);
    }
  }
  // The relations lead to the atoms they led to, listed where they were.
  for (const KELKeptRelation& kept : _Relations) {
    KELZEBRelation* relation = kept._Relation;
    // Handles and roles must match in number and order; a relation that still does is not rebuilt.
    bool same = relation->GetNbHandles() == static_cast<int>(kept._Handles.size());
    for (int h = 1; same && h <= relation->GetNbHandles(); ++h)
      same = relation->GetHandle(h) == kept._Handles[static_cast<size_t>(h) - 1].first &&
             relation->GetRole(h) == kept._Handles[static_cast<size_t>(h) - 1].second;
    if (!same) {
      relation->CleanUp(1);
      for (const auto& [handle, role] : kept._Handles) relation->AddHandle(handle, role);
    }
    // A relation goes back to the component it had when kept, or to its container if it had none;
    // one that was not listed then is not listed now.
    if (kept._Listed && !relation->IsListed()) {
      if (kept._Component) kept._Component->AddRelation(relation);
      else if (KELZEBContainer* home = relation->GetContainer()) home->AddRelation(relation);
    }
  }
  // Set last, so that nothing done above leaves a trace in the counter: if it stood at 120 and the
  // run took it to 125, it ends at 120.
  if (_Container) _Container->SetTagCounter(_Tags);
}
