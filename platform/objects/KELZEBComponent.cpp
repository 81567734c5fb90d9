/*
 * Groups systems and relations under one system, and carries that nesting through copying,
 * streaming and relation gathering, each of which recurses into the listed systems. Reading
 * mirrors writing step by step: header, atoms, ports, count, then the systems' records. Both
 * directions take a nesting level on the stream first and give up when the stream refuses it.
 * Copies are entered in the copy operator's table as they are made.
 */
#include "KELZEBComponent.h"

#include "KELPYLStream.h"
#include "KELZEBCopy.h"
#include "KELPYLnull.h"
#include "KELZEBContainer.h"
#include "KELZEBSysStream.h"

KELImplementClass(KELZEBComponent, KELZEBSystem, "ZEBSystem")

KELZEBComponent* KELZEBComponent::Create(KELZEBContainer* iContainer) {
  return new KELZEBComponent(iContainer);
}

KELZEBComponent::KELZEBComponent(KELZEBContainer* iContainer)
    : KELZEBSystem(iContainer), _Relations(this), _Systems("KELZEBComponent", this) {}

// Relations first: they hold atoms of the systems.
KELZEBComponent::~KELZEBComponent() {
  _Relations.Clear();
  _Systems.Clear();
}

int KELZEBComponent::IsA(KELZEBObjectType iType) const {
  return iType == ZEBComponentType ? 1 : KELZEBSystem::IsA(iType);
}

int KELZEBComponent::AddSystem(KELZEBSystem* iSystem, int) { return _Systems.Add(iSystem); }

int KELZEBComponent::RemoveSystem(KELZEBSystem* iSystem) { return _Systems.Remove(iSystem); }

int KELZEBComponent::GetSystemPosition(const KELZEBSystem* iSystem) const {
  const uint64_t rank = _Systems.Rank(iSystem);
  // Ranks give only the order, not the place, so the place is the number of lower ranked systems
  // plus one: with two ranked below, the answer is 3. Rank 0 means not listed.
  return rank == 0 ? 0 : _Systems.CountRanksBelow(rank) + 1;
}

bool KELZEBComponent::Compare(KELZEBObject* iOther) {
  if (!KELZEBSystem::Compare(iOther)) return false;
  // The unchecked cast relies on the base comparison having refused an object of another type.
  return _Systems.Compare(static_cast<KELZEBComponent*>(iOther)->_Systems);
}

KELZEBObject* KELZEBComponent::CreateCopy(KELZEBCopy* iCopy) {
  if (!iCopy) return nullptr;
  KELZEBContainer* target = iCopy->GetTargetContainer() ? iCopy->GetTargetContainer() : GetContainer();
  if (!target) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBComponent* copy = Create(target);
  // Entered in the table before the data and the systems are copied, so that a lookup of this
  // component during those steps already finds its copy.
  iCopy->SetCopy(this, copy, 1);
  copy->CopyAllData(this, iCopy, 0);
  for (int i = 1; i <= GetNbSystems(); ++i) {
    KELZEBSystem* system = GetSystem(i);
    KELZEBObject* made = system ? system->CreateCopy(iCopy) : nullptr;
    KELZEBSystem* sub = dynamic_cast<KELZEBSystem*>(made);
    if (sub) copy->AddSystem(sub, 0);
    else if (system) KELPYLNULL();  // a system of a kind that makes no copy
    if (made) made->Release();  // the copy lists it now
  }
  return copy;
}

void KELZEBComponent::GetAllRelations(KELListPtrKELZEBRelation& ioList, bool iRecursive) const {
  _Relations.AppendTo(ioList);
  if (!iRecursive) return;
  for (int i = 1; i <= GetNbSystems(); ++i) {
    KELZEBSystem* system = GetSystem(i);
    if (system && system->IsA(ZEBComponentType))
      static_cast<KELZEBComponent*>(system)->GetAllRelations(ioList, true);
  }
}

// ---- stream ----

namespace {
// One level of component nesting on a stream, left on every way out.
class KELNestingLevel {
 public:
  // Remembers whether the stream granted the level, because a refused level must not be left
  // again: that would unbalance the stream's count for the components around it.
  explicit KELNestingLevel(KELZEBSysStream* iStream) : _Stream(iStream), _Entered(iStream->EnterComponent()) {}
  ~KELNestingLevel() {
    if (_Entered) _Stream->LeaveComponent();
  }
  KELNestingLevel(const KELNestingLevel&) = delete;
  KELNestingLevel& operator=(const KELNestingLevel&) = delete;
  bool Entered() const { return _Entered; }

 private:
  KELZEBSysStream* _Stream;
  bool _Entered;
};
}  // namespace

void KELZEBComponent::GetLinkedGeometry(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return;
  }
  GetLinkedGeometryFromAtoms(iStream);
  GetLinkedGeometryFromPorts(iStream);
  for (int i = 1; i <= GetNbSystems(); ++i) GetSystem(i)->GetLinkedGeometry(iStream);
}

HRESULT KELZEBComponent::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  const KELNestingLevel level(iStream);
  if (!level.Entered()) return E_FAIL;
  iStream->WriteObject(this);
  StreamAtoms(iStream);
  StreamPorts(iStream);
  iStream->WriteInt(GetNbSystems());
  for (int i = 1; i <= GetNbSystems() && !iStream->IsFailed(); ++i) {
    KELZEBSystem* system = GetSystem(i);
    system->CleanIsStreamed();
    // Marking the stream as failed ends the loop and reaches the caller through GetStatus, also
    // when the system reported an error without marking the stream itself.
    if (FAILED(system->Stream(iStream))) iStream->SetFailed();
  }
  SetIsStreamed();
  return iStream->GetStatus();
}

HRESULT KELZEBComponent::UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  if (!iStream || !iContainer) {
    KELPYLNULL();
    if (iStream) iStream->SetFailed();
    return E_POINTER;
  }
  const KELNestingLevel level(iStream);
  if (!level.Entered() || !iStream->ReadObject(this) || FAILED(UnStreamAtoms(iStream, iContainer)) ||
      FAILED(UnStreamPorts(iStream, iContainer)))
    return E_FAIL;
  // The count comes from the stream and is checked before the loop makes any object: a negative
  // count, or one too large for CheckCount at 21 per system, fails the whole read. A count of 0 is
  // valid and skips that check.
  const int count = iStream->ReadInt();
  // Each system takes at least its header's three records.
  if (iStream->IsFailed() || count < 0 ||
      (count > 0 && !iStream->GetPYLStream()->GetImpl()->CheckCount(static_cast<uint64_t>(count), 21))) {
    iStream->SetFailed();
    return E_FAIL;
  }
  for (int i = 0; i < count; ++i) {
    const int type = iStream->ReadType();
    KELZEBObject* object = iStream->IsFailed() ? nullptr : iContainer->CreateObjectfromType(type);
    // The order of the tests matters: the object must exist and be a system before its record is
    // read, and the cast below relies on that type test. A nested component recurses from here and
    // takes its own nesting level.
    const bool read = object && object->IsA(ZEBSystemType) && SUCCEEDED(object->UnStream(iStream, iContainer)) &&
                      !iStream->IsFailed();
    if (read) AddSystem(static_cast<KELZEBSystem*>(object), 0);
    if (object) object->Release();  // the component holds it, or it dies here
    // Systems read before the failing one stay listed, so after E_FAIL the component may be partly
    // filled.
    if (!read) {
      iStream->SetFailed();
      return E_FAIL;
    }
  }
  return S_OK;
}
