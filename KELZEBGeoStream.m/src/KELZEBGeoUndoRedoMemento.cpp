#include "KELZEBGeoUndoRedoMemento.h"

#include "KELBody.h"
#include "KELPYLOutput.h"
#include "KELZEBAtom.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBCopy.h"
#include "KELZEBRelation.h"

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

// The copy operator copies the relations between the copied atoms too; an
// image stands outside the model, so they leave the container.
void KELDropImageRelations(KELZEBBody* iImage, KELZEBContainer* iContainer) {
  for (KELZEBAtom* atom = iImage->GetNextAtom(nullptr); atom; atom = iImage->GetNextAtom(atom))
    for (int i = atom->GetNbRelations(); i >= 1; --i)
      if (KELZEBRelation* relation = atom->GetRelation(i)) iContainer->RemoveRelation(relation);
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
    out << " Image ZEBBody Tag " << image->GetTag() << "\n";
  }
}

KELZEBGeoUndoRedoMemento::~KELZEBGeoUndoRedoMemento() {
  KELPYLOutput& out = KELPYLOutput::GetOut();
  out << "KELZEBGeoUndoRedoMemento::KELZEBGeoUndoRedoMemento Destructor " << static_cast<const void*>(this) << "\n";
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
    const int swapped = input->SwapAtomLoops(image);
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
        if (owner) owner->AddSystem(input, 0);
        else container->AddSystem(input, 0);
      } else if (owner) {
        owner->RemoveSystem(input);
      } else {
        container->RemoveSystem(input);
      }
    }
    _Listed[static_cast<size_t>(i) - 1] = listed;
  }
  return result;
}

int KELZEBGeoUndoRedoMemento::Undo(KELFnbSessionUndoContext*, int& oErrorId) {
  KELPYLOutput::GetOut() << "KELZEBGeoUndoRedoMemento::Undo " << static_cast<const void*>(this) << "\n";
  _Undone = true;
  const int result = RestoreData();
  if (result < 0) oErrorId = KELSwapFailed;
  return result;
}

int KELZEBGeoUndoRedoMemento::Redo(KELFnbSessionUndoContext*, int& oErrorId) {
  KELPYLOutput::GetOut() << "KELZEBGeoUndoRedoMemento::Redo " << static_cast<const void*>(this) << "\n";
  _Undone = false;
  const int result = RestoreData();
  if (result < 0) oErrorId = KELSwapFailed;
  return result;
}
