/*
 * Walks a container's systems, atoms and relations and notes each inconsistency as a fault. The
 * first pass collects the atoms met in the systems' loops; the second checks relation handles
 * against that set, so it must come after. The check holds a reference on the container for its
 * whole life.
 */
#include "KELZEBCheck.h"

#include <algorithm>
#include <unordered_set>

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBHandle.h"
#include "KELZEBRelation.h"
#include "KELZEBSystem.h"
#include "ListPOfKELZEBRelation.h"

// Null is stopped here because the constructor uses the container at once.
KELZEBCheck* KELZEBCheck::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBCheck(iContainer);
}

KELZEBCheck::KELZEBCheck(KELZEBContainer* iContainer) : _Container(iContainer), _Whole(false) {
  _Container->AddRef();
}

KELZEBCheck::~KELZEBCheck() { _Container->Release(); }

HRESULT KELZEBCheck::Run() {
  _Faults.clear();
  std::vector<KELZEBSystem*> systems;
  for (int i = 1; i <= _Container->GetNbSystems(); ++i) systems.push_back(_Container->GetSystem(i));
  std::unordered_set<const KELZEBAtom*> atoms;
  // Components list systems of their own; whole-container mode walks them.
  for (size_t s = 0; s < systems.size(); ++s) {
    KELZEBSystem* system = systems[s];
    if (!system) {
      Fault("null system");
      continue;
    }
    if (system->GetContainer() != _Container) Fault("system " + std::to_string(system->GetTag()) + " of another container");
    int count = 0;
    for (KELZEBAtom* atom = system->GetNextAtom(nullptr); atom; atom = system->GetNextAtom(atom)) {
      ++count;
      if (atom->GetSystem() != system) Fault("atom " + std::to_string(atom->GetTag()) + " of another system");
      atoms.insert(atom);
    }
    if (count != system->GetNbAtoms()) Fault("system " + std::to_string(system->GetTag()) + " miscounts its atoms");
    if (_Whole && system->IsA(ZEBComponentType)) {
      auto* component = static_cast<KELZEBComponent*>(system);
      for (int i = 1; i <= component->GetNbSystems(); ++i) {
        KELZEBSystem* inner = component->GetSystem(i);
        // The search keeps a system from being walked twice, and also ends the walk when
        // components list each other.
        if (inner && std::find(systems.begin(), systems.end(), inner) == systems.end()) systems.push_back(inner);
      }
    }
  }
  KELListPtrKELZEBRelation relations;
  _Container->GetAllRelations(relations, _Whole);
  for (int r = 1; r <= relations.Size(); ++r) {
    KELZEBRelation* relation = relations[r];
    for (int h = 1; relation && h <= relation->GetNbHandles(); ++h) {
      KELZEBHandle* handle = relation->GetHandle(h);
      KELZEBAtom* atom = handle ? handle->GetAtom() : nullptr;
      // Three cases give a fault: the handle leads to no atom, the atom has been removed from its
      // system, or its system was not among those walked.
      if (!atom || !atom->GetSystem() || atoms.count(atom) == 0)
        Fault("relation " + std::to_string(relation->GetTag()) + " handle " + std::to_string(h) + " leads outside the container");
    }
  }
  // S_OK tells that the walk was finished, not that it found no fault.
  return S_OK;
}
