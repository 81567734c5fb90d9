#include "KELZEBGeoUndoRedoMemento.h"

#include <algorithm>
#include <cstdint>

#include "KELBody.h"
#include "KELPYLOutput.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBCopy.h"
#include "KELZEBRelation.h"
#include "KELZEBSystem.h"

namespace {
// Our tagged references name their holder: they are given back under the
// name they were taken with.
constexpr const char* KELTakenTag = "KELZEBGeoUndoRedoMemento::Set";
constexpr int KELSwapFailed = 3;

// Whether the component (or, without one, the container) lists the system.
bool KELIsListed(KELZEBSystem* iSystem, KELZEBContainer* iContainer, KELZEBComponent* iOwner) {
  if (iOwner) {
    for (int i = 1; i <= iOwner->GetNbSystems(); ++i)
      if (iOwner->GetSystem(i) == iSystem) return true;
    return false;
  }
  for (int i = 1; iContainer && i <= iContainer->GetNbSystems(); ++i)
    if (iContainer->GetSystem(i) == iSystem) return true;
  return false;
}

// The system's 1-based place in the component (or, without one, the
// container); past the end when neither lists it.
int KELPositionOf(KELZEBSystem* iSystem, KELZEBContainer* iContainer, KELZEBComponent* iOwner) {
  if (iOwner) {
    const int at = iOwner->GetSystemPosition(iSystem);
    return at > 0 ? at : iOwner->GetNbSystems() + 1;
  }
  if (!iContainer) return 1;
  const uint64_t rank = iContainer->GetSystemRank(iSystem);
  return rank > 0 ? iContainer->CountSystemsRankedBelow(rank) + 1 : iContainer->GetNbSystems() + 1;
}

// The copy operator copies the relations between the copied atoms too; an
// image stands outside the model, so they leave the container.
void KELDropImageRelations(KELZEBBody* iImage, KELZEBContainer* iContainer) {
  for (KELZEBAtom* atom = iImage->GetNextAtom(nullptr); atom; atom = iImage->GetNextAtom(atom))
    for (int i = atom->GetNbRelations(); i >= 1; --i)
      if (KELZEBRelation* relation = atom->GetRelation(i)) iContainer->RemoveRelation(relation);
}
void KELHold(const std::vector<KELZEBAtom*>& iAtoms) {
  for (KELZEBAtom* atom : iAtoms) atom->AddRef();
}
void KELGive(std::vector<KELZEBAtom*>& ioAtoms) {
  for (auto it = ioAtoms.rbegin(); it != ioAtoms.rend(); ++it) (*it)->Release();
  ioAtoms.clear();
}
}  // namespace

int KELZEBGeoUndoRedoMementoFactory::CreateMemento(KELFnbUndoRedoMemento*& oMemento) {
  oMemento = new KELZEBGeoUndoRedoMemento(GetAllFlags(), _Bodies);
  return 0;
}

KELZEBGeoUndoRedoMemento::KELZEBGeoUndoRedoMemento(int iFlags, const KELListPtrKELZEBBody& iBodies)
    : KELFnbUndoRedoMemento(iFlags), _Undone(false) {
  KELPYLOutput& out = KELPYLOutput::GetOut();
  out << "KELZEBGeoUndoRedoMemento::KELZEBGeoUndoRedoMemento Constructor " << static_cast<const void*>(this) << "\n";
  for (int i = 1; i <= iBodies.Size(); ++i) {
    KELZEBBody* body = iBodies[i];
    if (!body) continue;
    out << "KELZEBGeoUndoRedoMemento::SetMemento for Input ZEBBody Tag " << body->GetTag();
    KELZEBContainer* container = body->GetContainer();
    KELZEBBody* image = nullptr;
    if (container) {
      // An image takes no tag of the container: the tags the action hands
      // out stay what they would be without undo.
      const int tags = container->GetTagCounter();
      KeepTags(container, tags);
      struct KELTagsBack {
        KELZEBContainer* _Container;
        int _Tags;
        ~KELTagsBack() { _Container->SetTagCounter(_Tags); }
      } tagsBack{container, tags};
      KELZEBCopy* copy = KELZEBCopy::Create(container, body);
      if (copy && copy->Run() == S_OK) {
        KELZEBSystem* result = copy->GetResultingSystem();
        if (result && result->IsA(ZEBBodyType)) {
          image = static_cast<KELZEBBody*>(result);
        } else if (result) {
          // A copy that is no body cannot serve as an image: it leaves the
          // model instead of staying in it.
          if (KELZEBComponent* owner = result->GetOwnerComponent()) owner->RemoveSystem(result);
          else container->RemoveSystem(result);
        }
      }
      if (image) image->AddRef(KELTakenTag);
      delete copy;
    }
    if (!image) {
      out << "\n";
      continue;
    }
    body->AddRef(KELTakenTag);
    container->AddRef();
    KELDropImageRelations(image, container);
    if (KELZEBComponent* owner = image->GetOwnerComponent()) owner->RemoveSystem(image);
    else container->RemoveSystem(image);
    _InputBodies.Append(body);
    _ImageBodies.Append(image);
    _Owners.push_back(body->GetOwnerComponent());
    _Listed.push_back(KELIsListed(body, container, body->GetOwnerComponent()));
    _Positions.push_back(KELPositionOf(body, container, body->GetOwnerComponent()));
    // The atoms as the image copied them, one copy each in order: their
    // data go back and forth with the copies', so they keep their tags.
    std::vector<KELZEBAtom*> atoms;
    body->GetAtoms(atoms);
    _Paired.push_back(image->GetNbAtoms() == static_cast<int>(atoms.size()));
    if (!_Paired.back()) atoms.clear();
    KELHold(atoms);
    _Before.push_back(atoms);
    _Other.push_back(atoms);
    KELHold(_Other.back());
    KeepListing(container, body->GetOwnerComponent());
    out << " Image ZEBBody Tag " << image->GetTag() << "\n";
  }
}

void KELZEBGeoUndoRedoMemento::KeepTags(KELZEBContainer* iContainer, int iTags) {
  for (const KELTags& kept : _Tags)
    if (kept._Container == iContainer) return;
  iContainer->AddRef();
  _Tags.push_back({iContainer, iTags, iTags});
}

void KELZEBGeoUndoRedoMemento::KeepListing(KELZEBContainer* iContainer, KELZEBComponent* iOwner) {
  for (const KELListing& listing : _Listings)
    if (listing._Container == iContainer && listing._Owner == iOwner) return;
  KELListing listing{iContainer, iOwner, {}};
  const int count = iOwner ? iOwner->GetNbSystems() : iContainer->GetNbSystems();
  for (int i = 1; i <= count; ++i) listing._Before.insert(iOwner ? iOwner->GetSystem(i) : iContainer->GetSystem(i));
  _Listings.push_back(std::move(listing));
}

void KELZEBGeoUndoRedoMemento::FindMadeSystems() {
  _MadeFound = true;
  for (const KELListing& listing : _Listings) {
    const int count = listing._Owner ? listing._Owner->GetNbSystems() : listing._Container->GetNbSystems();
    for (int i = 1; i <= count; ++i) {
      KELZEBSystem* system = listing._Owner ? listing._Owner->GetSystem(i) : listing._Container->GetSystem(i);
      if (!system || listing._Before.count(system) || !system->IsA(ZEBBodyType) ||
          _InputBodies.Locate(static_cast<KELZEBBody*>(system), 1))
        continue;
      KELMade made{static_cast<KELZEBBody*>(system), listing._Owner, {}};
      made._Body->AddRef(KELTakenTag);
      made._Body->GetAtoms(made._Atoms);
      KELHold(made._Atoms);
      _Made.push_back(std::move(made));
    }
  }
}

void KELZEBGeoUndoRedoMemento::MoveMadeSystems(bool iOut) {
  for (KELMade& made : _Made) {
    KELZEBContainer* container = made._Body->GetContainer();
    KELBody* pyl = made._Body->GetPYLBody();
    if (iOut) {
      if (made._Owner) made._Owner->RemoveSystem(made._Body);
      else if (container) container->RemoveSystem(made._Body);
      if (pyl) pyl->SetModelState(KELBody::KELBodyLeavesModel);
      continue;
    }
    if (made._Owner) made._Owner->AddSystem(made._Body, 0);
    else if (container) container->AddSystem(made._Body, 0);
    made._Body->RestoreAtomLoop(made._Atoms);
    if (pyl) pyl->SetModelState(KELBody::KELBodyEntersModel);
  }
}

KELZEBGeoUndoRedoMemento::~KELZEBGeoUndoRedoMemento() {
  KELPYLOutput& out = KELPYLOutput::GetOut();
  out << "KELZEBGeoUndoRedoMemento::KELZEBGeoUndoRedoMemento Destructor " << static_cast<const void*>(this) << "\n";
  for (auto it = _Made.rbegin(); it != _Made.rend(); ++it) {
    KELGive(it->_Atoms);
    it->_Body->Release(KELTakenTag);
  }
  for (auto it = _Other.rbegin(); it != _Other.rend(); ++it) KELGive(*it);
  for (auto it = _Tags.rbegin(); it != _Tags.rend(); ++it) it->_Container->Release();
  for (auto it = _Before.rbegin(); it != _Before.rend(); ++it) KELGive(*it);
  for (int i = _InputBodies.Size(); i >= 1; --i) {
    KELZEBBody* body = _InputBodies[i];
    out << "KELZEBGeoUndoRedoMemento::ReleaseData for Input ZEBBody " << static_cast<const void*>(body) << " Tag "
        << body->GetTag() << "\n";
    body->Release(KELTakenTag);
  }
  for (int i = _ImageBodies.Size(); i >= 1; --i) {
    KELZEBBody* image = _ImageBodies[i];
    out << "KELZEBGeoUndoRedoMemento::ReleaseData Delete ZEBBody " << static_cast<const void*>(image) << " Tag "
        << image->GetTag() << "\n";
    KELZEBContainer* container = image->GetContainer();
    image->Release(KELTakenTag);
    if (container) container->Release();
  }
  _ImageBodies.RemoveAll(KELCollec::KeepAllocation);
}

int KELZEBGeoUndoRedoMemento::RestoreData() {
  KELPYLOutput& out = KELPYLOutput::GetOut();
  int result = 0;
  std::vector<int> back;  // inputs to list again
  // Every loop as it stands, read before any loop takes atoms back from
  // another (a merge moved the second body's atoms into the first).
  std::vector<std::vector<KELZEBAtom*>> now(_Other.size());
  for (int i = 1; i <= _InputBodies.Size() && i <= _ImageBodies.Size(); ++i) {
    _InputBodies[i]->GetAtoms(now[static_cast<size_t>(i) - 1]);
    KELHold(now[static_cast<size_t>(i) - 1]);
  }
  for (int i = 1; i <= _InputBodies.Size() && i <= _ImageBodies.Size(); ++i) {
    KELZEBBody* input = _InputBodies[i];
    KELZEBBody* image = _ImageBodies[i];
    if (!input || !image || image == input) continue;
    KELBody* current = input->GetPYLBody();
    KELBody* other = image->GetPYLBody();
    out << "KELZEBGeoUndoRedoMemento::RestoreData Current ZEBBody Tag " << input->GetTag();
    if (current) out << " Old PYLBody " << current->GetPersistentTag();
    if (other) out << " New PYLBody " << other->GetPersistentTag();
    out << "\n";
    input->SetPYLBody(other, 0);
    image->SetPYLBody(current, 0);
    if (current != other) {
      if (current) current->SetModelState(KELBody::KELBodyLeavesModel);
      if (other) other->SetModelState(KELBody::KELBodyEntersModel);
    }
    const size_t at = static_cast<size_t>(i) - 1;
    int swapped = 0;
    if (!_Paired[at]) {
      // No atom of the image stands for one of the body: the loops change
      // hands.
      swapped = input->SwapAtomLoops(image);
    } else {
      std::vector<KELZEBAtom*> copies;
      image->GetAtoms(copies);
      for (size_t k = 0; k < copies.size() && k < _Before[at].size(); ++k) _Before[at][k]->SwapUndoData(copies[k]);
      // The loop of the other side, the atoms of this one kept for the
      // next swap.
      input->RestoreAtomLoop(_Other[at]);
      std::swap(_Other[at], now[at]);
    }
    input->ForgetReverseTable();
    image->ForgetReverseTable();
    if (swapped < 0) result = swapped;
    // A body the action took out of the model (the second body of a merge)
    // comes back on undo, and leaves again on redo.
    KELZEBContainer* container = image->GetContainer();
    KELZEBComponent* owner = _Owners[static_cast<size_t>(i) - 1];
    const bool listed = KELIsListed(input, container, owner);
    const bool wanted = _Listed[static_cast<size_t>(i) - 1];
    if (listed != wanted && container) {
      if (wanted) {
        back.push_back(i);
      } else {
        // Its place, for the swap that lists it again.
        _Positions[at] = KELPositionOf(input, container, owner);
        if (owner) owner->RemoveSystem(input);
        else container->RemoveSystem(input);
      }
    }
    _Listed[static_cast<size_t>(i) - 1] = listed;
  }
  for (std::vector<KELZEBAtom*>& atoms : now) KELGive(atoms);
  // In increasing places, each listing is rebuilt as it was.
  std::stable_sort(back.begin(), back.end(), [this](int iA, int iB) {
    return _Positions[static_cast<size_t>(iA) - 1] < _Positions[static_cast<size_t>(iB) - 1];
  });
  for (int i : back) {
    const size_t at = static_cast<size_t>(i) - 1;
    KELZEBBody* input = _InputBodies[i];
    KELZEBComponent* owner = _Owners[at];
    KELZEBContainer* container = _ImageBodies[i]->GetContainer();
    if (owner) owner->InsertSystem(input, _Positions[at]);
    else container->InsertSystem(input, _Positions[at]);
  }
  return result;
}

int KELZEBGeoUndoRedoMemento::Undo(KELFnbSessionUndoContext*, int& oErrorId) {
  KELPYLOutput::GetOut() << "KELZEBGeoUndoRedoMemento::Undo " << static_cast<const void*>(this) << "\n";
  _Undone = true;
  // The bodies the action made (a piece split off a registered body) are
  // the ones listed now beside those listed before it.
  if (!_MadeFound) FindMadeSystems();
  const int result = RestoreData();
  MoveMadeSystems(true);
  // The tags the action handed out are handed out again.
  for (KELTags& kept : _Tags) {
    kept._After = kept._Container->GetTagCounter();
    kept._Container->SetTagCounter(kept._Before);
  }
  if (result < 0) oErrorId = KELSwapFailed;
  return result;
}

int KELZEBGeoUndoRedoMemento::Redo(KELFnbSessionUndoContext*, int& oErrorId) {
  KELPYLOutput::GetOut() << "KELZEBGeoUndoRedoMemento::Redo " << static_cast<const void*>(this) << "\n";
  _Undone = false;
  const int result = RestoreData();
  MoveMadeSystems(false);
  for (const KELTags& kept : _Tags) kept._Container->SetTagCounter(kept._After);
  if (result < 0) oErrorId = KELSwapFailed;
  return result;
}
