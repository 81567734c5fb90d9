/*
 * Keeps a doubly linked loop of atoms and a vector of ports, and carries both through streaming,
 * copying, comparison and undo. An atom or port belongs to one system at a time: its _System link
 * is set on entry and cleared on exit, and entry is refused while the link is set. Reading and
 * copying go through AddAtomW and AddPort, which take a reference of their own, so the code that
 * made an element still releases its own afterwards. Swaps move whole lists without touching
 * reference counts and then rewrite the _System links.
 */
#include "KELZEBSystem.h"

#include <algorithm>

#include "KELPYLnull.h"
#include "KELZEBAtom.h"
#include "KELZEBComponent.h"
#include "KELZEBContainer.h"
#include "KELZEBPort.h"
#include "KELZEBSysStream.h"
#include "KELPYLStream.h"

KELImplementClass(KELZEBSystem, KELZEBObject, "ZEBSystem")

KELZEBSystem::KELZEBSystem(KELZEBContainer* iContainer)
    : KELZEBObject(iContainer), _OwnerComponent(nullptr), _FirstAtom(nullptr), _LastAtom(nullptr), _NbAtoms(0) {}

// Emptying the lists here also clears each element's _System, so an atom or port that someone else
// still holds is left without a system instead of pointing at a dead one.
KELZEBSystem::~KELZEBSystem() {
  RemoveAllPorts();
  RemoveAllAtoms();
}

int KELZEBSystem::IsA(KELZEBObjectType iType) const {
  return iType == ZEBSystemType ? 1 : KELZEBObject::IsA(iType);
}

// The component goes first: the container is asked only when no owner component is set. The
// removal may drop the last reference on this system, so nothing here touches a member after it.
int KELZEBSystem::RemoveFromSystemChain() {
  if (_OwnerComponent) return _OwnerComponent->RemoveSystem(this);
  KELZEBContainer* container = GetContainer();
  return container ? container->RemoveSystem(this) : -1;
}

// ---- atom loop ----

int KELZEBSystem::AddAtomW(KELZEBAtom* iAtom, KELZEBAtom* iAfter) {
  if (!iAtom || iAtom->_System || (iAfter && iAfter->_System != this)) {
    KELPYLNULL();
    return -1;
  }
  // A null iAfter stands for the last atom, so a new first atom is possible only in an empty loop.
  // With the loop a, b and iAfter a, after is a and before is b, and the new atom goes between
  // them; in an empty loop both are null and the atom becomes first and last.
  KELZEBAtom* after = iAfter ? iAfter : _LastAtom;
  KELZEBAtom* before = after ? after->_Next : _FirstAtom;
  iAtom->_Previous = after;
  iAtom->_Next = before;
  (after ? after->_Next : _FirstAtom) = iAtom;
  (before ? before->_Previous : _LastAtom) = iAtom;
  iAtom->_System = this;
  ++_NbAtoms;
  // Tells whoever remembered GetAtomEdits that the loop is no longer the one they saw.
  ++_AtomEdits;
  iAtom->AddRef();
  NoteChange();
  return 0;
}

// Closes the gap by joining the two neighbours, or by moving _FirstAtom or _LastAtom when a side
// has none. The atom's own links are cleared, so a walk that removes atoms must fetch the next one
// before the call.
int KELZEBSystem::RemoveAtom(KELZEBAtom* iAtom) {
  if (!iAtom || iAtom->_System != this) return -1;
  (iAtom->_Previous ? iAtom->_Previous->_Next : _FirstAtom) = iAtom->_Next;
  (iAtom->_Next ? iAtom->_Next->_Previous : _LastAtom) = iAtom->_Previous;
  iAtom->_Previous = iAtom->_Next = nullptr;
  iAtom->_System = nullptr;
  --_NbAtoms;
  ++_AtomEdits;
  NoteChange();
  // Comes last because it may destroy the atom; nothing may read iAtom after it.
  iAtom->Release();
  return 0;
}

// Passing each result back in visits every matching atom once. In a loop a, b, c where only c
// answers to iType, null gives c, and c then gives null.
KELZEBAtom* KELZEBSystem::GetNextAtom(KELZEBAtom* iAtom, KELZEBObjectType iType) const {
  if (iAtom && iAtom->_System != this) {
    KELPYLNULL();
    return nullptr;
  }
  for (KELZEBAtom* atom = iAtom ? iAtom->_Next : _FirstAtom; atom; atom = atom->_Next)
    if (iType == ZEBNoType || atom->IsA(iType)) return atom;
  return nullptr;
}

// Mirror of GetNextAtom along the _Previous links; the same rule holds that iAtom must still be in
// this loop.
KELZEBAtom* KELZEBSystem::GetPreviousAtom(KELZEBAtom* iAtom, KELZEBObjectType iType) const {
  if (iAtom && iAtom->_System != this) {
    KELPYLNULL();
    return nullptr;
  }
  for (KELZEBAtom* atom = iAtom ? iAtom->_Previous : _LastAtom; atom; atom = atom->_Previous)
    if (iType == ZEBNoType || atom->IsA(iType)) return atom;
  return nullptr;
}

// Only the ends and the count change hands; the links between atoms stay as they are, and the
// references travel with the loops. Swapping a system with itself succeeds and counts as no edit.
int KELZEBSystem::SwapAtomLoops(KELZEBSystem* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return -1;
  }
  if (iOther == this) return 0;
  std::swap(_FirstAtom, iOther->_FirstAtom);
  std::swap(_LastAtom, iOther->_LastAtom);
  std::swap(_NbAtoms, iOther->_NbAtoms);
  // Until this has run on both sides, each atom still names its former system, and RemoveAtom or
  // GetNextAtom would refuse it.
  ClaimAtoms();
  iOther->ClaimAtoms();
  // The edit counters are raised, not exchanged, so each system's count moves past any value a
  // caller remembered for it.
  ++_AtomEdits;
  ++iOther->_AtomEdits;
  NoteChange();
  iOther->NoteChange();
  return 0;
}

void KELZEBSystem::ClaimAtoms() {
  for (KELZEBAtom* atom = _FirstAtom; atom; atom = atom->_Next) atom->_System = this;
}

// Ends because every atom in the loop has _System set to this, so RemoveAtom accepts it and moves
// _LastAtom back by one.
void KELZEBSystem::RemoveAllAtoms() {
  while (_LastAtom) RemoveAtom(_LastAtom);
}

// ---- ports ----

int KELZEBSystem::AddPort(KELZEBPort* iPort) {
  if (!iPort || iPort->_System) return -1;
  _Ports.push_back(iPort);
  iPort->_System = this;
  iPort->AddRef();
  NoteChange();
  return 0;
}

// The search runs before the null test, which still refuses a null port. Ports behind the removed
// one move down, so their 1-based positions drop by one.
int KELZEBSystem::RemovePort(KELZEBPort* iPort) {
  auto it = std::find(_Ports.begin(), _Ports.end(), iPort);
  if (!iPort || it == _Ports.end()) return -1;
  _Ports.erase(it);
  iPort->_System = nullptr;
  NoteChange();
  iPort->Release();
  return 0;
}

KELZEBPort* KELZEBSystem::GetPort(int iPos) const {
  return iPos >= 1 && iPos <= GetNbPorts() ? _Ports[iPos - 1] : nullptr;
}

void KELZEBSystem::RemoveAllPorts() {
  while (!_Ports.empty()) RemovePort(_Ports.back());
}

// ---- comparison and streams ----

bool KELZEBSystem::CompareAtoms(KELZEBSystem* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  // Equal counts let the loop below test only its own atom: both chains end together.
  if (iOther->_NbAtoms != _NbAtoms) return false;
  for (KELZEBAtom *mine = _FirstAtom, *theirs = iOther->_FirstAtom; mine; mine = mine->_Next, theirs = theirs->_Next)
    if (!mine->Compare(theirs)) return false;
  return true;
}

bool KELZEBSystem::ComparePorts(KELZEBSystem* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  if (iOther->GetNbPorts() != GetNbPorts()) return false;
  for (int i = 1; i <= GetNbPorts(); ++i)
    if (!GetPort(i)->Compare(iOther->GetPort(i))) return false;
  return true;
}

void KELZEBSystem::GetLinkedGeometryFromAtoms(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return;
  }
  for (KELZEBAtom* atom = _FirstAtom; atom; atom = atom->_Next) atom->GetLinkedGeometry(iStream);
}

void KELZEBSystem::GetLinkedGeometryFromPorts(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return;
  }
  for (KELZEBPort* port : _Ports) port->GetLinkedGeometry(iStream);
}

// Atom records: the count (WriteInt), then each atom's own record, which
// begins with its object header (type first).
HRESULT KELZEBSystem::StreamAtoms(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  // The count goes first because UnStreamAtoms needs it to know how many records follow. A failing
  // atom fails the stream, which also stops the loop, so the status returned covers all of them.
  iStream->WriteInt(_NbAtoms);
  for (KELZEBAtom* atom = _FirstAtom; atom && !iStream->IsFailed(); atom = atom->_Next)
    if (FAILED(atom->Stream(iStream))) iStream->SetFailed();
  return iStream->GetStatus();
}

// Port records: the count, then per port its object header and the tag of
// its handle (0 for none).
HRESULT KELZEBSystem::StreamPorts(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  iStream->WriteInt(GetNbPorts());
  for (KELZEBPort* port : _Ports) {
    iStream->WriteObject(port);
    iStream->WriteTag(port->GetHandle());
  }
  return iStream->GetStatus();
}

namespace {
// The start of an atom or port list read: both arguments, then a count
// that is refused (the stream failed) when negative or more than the bytes
// left could hold, each element taking iUnit at least.
bool KELReadCount(KELZEBSysStream* iStream, KELZEBContainer* iContainer, int& oCount, uint64_t iUnit) {
  // Gives the callers a defined count even when the arguments are refused.
  oCount = 0;
  if (!iStream || !iContainer) {
    KELPYLNULL();
    if (iStream) iStream->SetFailed();
    return false;
  }
  oCount = iStream->ReadInt();
  if (iStream->IsFailed()) return false;
  // A damaged count is caught here, before a long loop starts on it. With a unit of 21 bytes, a
  // count of 10 needs at least 210 bytes left. Zero skips the size check and is a valid empty
  // list.
  if (oCount < 0 ||
      (oCount > 0 && !iStream->GetPYLStream()->GetImpl()->CheckCount(static_cast<uint64_t>(oCount), iUnit))) {
    iStream->SetFailed();
    return false;
  }
  return true;
}
// The smallest object header: type and tag records and an empty name.
constexpr uint64_t KELHeaderBytes = 3 * 7;
}  // namespace

// Each atom is made by the container from its type; a type that makes no
// atom leaves the rest unreadable, so the stream fails there.
HRESULT KELZEBSystem::UnStreamAtoms(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  int count = 0;
  // KELReadCount only says yes or no, so the arguments are looked at again to tell a null one
  // (E_POINTER) from a bad read (E_FAIL).
  if (!KELReadCount(iStream, iContainer, count, KELHeaderBytes)) return iStream && iContainer ? E_FAIL : E_POINTER;
  for (int i = 0; i < count; ++i) {
    // The type is read apart from the rest of the record because it decides which object has to
    // exist before that rest can be read into it.
    const int type = iStream->ReadType();
    KELZEBObject* object = iStream->IsFailed() ? nullptr : iContainer->CreateObjectfromType(type);
    KELZEBAtom* atom = object && object->IsA(ZEBAtomType) ? static_cast<KELZEBAtom*>(object) : nullptr;
    if (!atom) {
      if (object) object->Release();
      iStream->SetFailed();
      return E_FAIL;
    }
    const HRESULT result = atom->UnStream(iStream, iContainer);
    // The atom joins the loop only once its record is read in full. Atoms read before a failing
    // one stay in the loop.
    if (SUCCEEDED(result) && !iStream->IsFailed()) AddAtomW(atom, nullptr);
    atom->Release();  // the atom loop holds it, or it dies here
    if (FAILED(result) || iStream->IsFailed()) {
      iStream->SetFailed();
      return E_FAIL;
    }
  }
  return S_OK;
}

HRESULT KELZEBSystem::UnStreamPorts(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  int count = 0;
  if (!KELReadCount(iStream, iContainer, count, KELHeaderBytes)) return iStream && iContainer ? E_FAIL : E_POINTER;
  for (int i = 0; i < count; ++i) {
    // The value is dropped, since a port list makes nothing but KELZEBPort, but it must be read to
    // move the stream on to what ReadObject expects.
    iStream->ReadType();
    KELZEBPort* port = iStream->IsFailed() ? nullptr : KELZEBPort::Create(iContainer);
    if (!port || !iStream->ReadObject(port)) {
      if (port) port->Release();
      iStream->SetFailed();
      return E_FAIL;
    }
    const int tag = iStream->ReadTag();
    KELZEBHandle* handle = tag != 0 ? iStream->GetHandle(tag) : nullptr;
    // The handle is an object read before, of this stream; a port on itself
    // would hold itself for ever.
    if (handle == port) iStream->SetFailed();
    if (!iStream->IsFailed()) {
      port->SetHandle(handle);
      AddPort(port);
    }
    // Gives up the reference from Create: a listed port lives on through AddPort's reference, a
    // failed one loses this one.
    port->Release();
    if (iStream->IsFailed()) return E_FAIL;
  }
  return S_OK;
}

// ---- data, copies and undo ----

void KELZEBSystem::ReleaseData() {
  RemoveAllPorts();
  RemoveAllAtoms();
  KELZEBObject::ReleaseData();
}

void KELZEBSystem::IdenticalDataCopy(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return;
  }
  if (iOther == this) return;
  // The base data is copied even when the other object is no system; our atoms and ports are then
  // left alone.
  KELZEBObject::IdenticalDataCopy(iOther);
  KELZEBSystem* other = dynamic_cast<KELZEBSystem*>(iOther);
  if (!other) return;
  // CopyAtomsAndPorts only appends, so our own elements must go first. With two atoms here and
  // three there, the result is three; CopyAllData, which skips this step, ends with five.
  RemoveAllPorts();
  RemoveAllAtoms();
  CopyAtomsAndPorts(other, nullptr);
}

void KELZEBSystem::CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) {
  if (!iOther) {
    KELPYLNULL();
    return;
  }
  if (iOther == this) return;
  KELZEBObject::CopyAllData(iOther, iCopy, iMode);
  KELZEBSystem* other = dynamic_cast<KELZEBSystem*>(iOther);
  if (other) CopyAtomsAndPorts(other, iCopy);
}

void KELZEBSystem::CopyAtomsAndPorts(KELZEBSystem* iOther, KELZEBCopy* iCopy) {
  KELZEBSystem* other = iOther;
  for (KELZEBAtom* atom = other->_FirstAtom; atom; atom = atom->_Next) {
    // The copy comes with a reference that is ours to release, whether or not it turned out to be
    // an atom and was added.
    KELZEBObject* copy = atom->CreateCopy(iCopy);
    KELZEBAtom* copiedAtom = dynamic_cast<KELZEBAtom*>(copy);
    if (copiedAtom) AddAtomW(copiedAtom, nullptr);
    else if (copy) KELPYLNULL();
    if (copy) copy->Release();  // the loop holds it now
  }
  for (KELZEBPort* port : other->_Ports) {
    KELZEBObject* copy = port->CreateCopy(iCopy);
    KELZEBPort* copiedPort = dynamic_cast<KELZEBPort*>(copy);
    if (copiedPort) AddPort(copiedPort);
    if (copy) copy->Release();
  }
}

void KELZEBSystem::UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) {
  KELZEBSystem* other = dynamic_cast<KELZEBSystem*>(iOther);
  if (other && other != this) {
    SwapAtomLoops(other);
    // The references move with the vectors, so only the _System links need fixing, on both sides.
    std::swap(_Ports, other->_Ports);
    for (KELZEBPort* port : _Ports) port->_System = this;
    for (KELZEBPort* port : other->_Ports) port->_System = other;
  }
  KELZEBObject::UndoRedoDataSwapping(iOther, iEvent);
}

// Looks at the type alone; atoms and ports are compared by CompareAtoms and ComparePorts, which a
// caller has to ask for.
bool KELZEBSystem::Compare(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  return GetType() == iOther->GetType();
}

// Each list is preceded by its length, so the words show where the atoms end and the ports begin.
// An atom adds its address and its own words, a port its address alone.
void KELZEBSystem::AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const {
  KELZEBObject::AppendUndoSignature(ioWords);
  ioWords.push_back(static_cast<std::uintptr_t>(_NbAtoms));
  for (KELZEBAtom* atom = _FirstAtom; atom; atom = atom->_Next) {
    ioWords.push_back(reinterpret_cast<std::uintptr_t>(atom));
    atom->AppendUndoSignature(ioWords);
  }
  ioWords.push_back(_Ports.size());
  for (KELZEBPort* port : _Ports) ioWords.push_back(reinterpret_cast<std::uintptr_t>(port));
}

// The pointers are borrowed: no reference is taken, so they are good only while something holds
// the atoms.
void KELZEBSystem::GetAtoms(std::vector<KELZEBAtom*>& oAtoms) const {
  oAtoms.clear();
  oAtoms.reserve(static_cast<size_t>(_NbAtoms));
  for (KELZEBAtom* atom = _FirstAtom; atom; atom = atom->_Next) oAtoms.push_back(atom);
}

// Empties the loop and refills it, which keeps the order right without working out moves. From a,
// b to b, c, both are removed, then b and c are appended, and a loses the loop's reference. An
// equal list returns early and counts as no edit. The entries must not be null.
void KELZEBSystem::RestoreAtomLoop(const std::vector<KELZEBAtom*>& iAtoms) {
  std::vector<KELZEBAtom*> current;
  GetAtoms(current);
  if (current == iAtoms) return;
  // Held across the rebuild: an atom that only the loop holds would die
  // between leaving and coming back.
  for (KELZEBAtom* atom : current) atom->AddRef();
  for (KELZEBAtom* atom : iAtoms) atom->AddRef();
  for (KELZEBAtom* atom : current) RemoveAtom(atom);
  for (KELZEBAtom* atom : iAtoms) {
    // AddAtomW refuses an atom that has a system, so one that moved elsewhere is taken out there
    // first. The references taken above keep it alive in between.
    if (atom->_System && atom->_System != this) atom->_System->RemoveAtom(atom);
    AddAtomW(atom, nullptr);
  }
  for (KELZEBAtom* atom : iAtoms) atom->Release();
  for (KELZEBAtom* atom : current) atom->Release();
}
