// A system of the object layer: a model object that lives in a container (or
// in a component of it) and owns an atom loop and a list of ports. Owned by
// whoever lists it: its container or component holds one reference. It
// holds one reference on each of its atoms and ports.
#pragma once

#include <vector>

#include "KELZEBObject.h"

class KELZEBAtom;
class KELZEBComponent;
class KELZEBPort;

class KELZEBSystem : public KELZEBObject {
  KELDeclareClass

 public:
  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBSystemType; }

  // The component that lists the system; null when the container does.
  KELZEBComponent* GetOwnerComponent() const { return _OwnerComponent; }
  void SetOwnerComponent(KELZEBComponent* iComponent) { _OwnerComponent = iComponent; }

  // Takes the system out of the component or container that lists it; the
  // system dies unless someone else holds it. 0, or -1 when nobody lists it.
  int RemoveFromSystemChain();

  // Atom loop, in the order the atoms were added. AddAtomW puts the atom
  // after iAfter (at the end for null) and takes a reference on it; 0, or
  // -1 (after a soft assertion) for a null atom, an atom of another loop
  // or an iAfter that is not ours.
  int AddAtomW(KELZEBAtom* iAtom, KELZEBAtom* iAfter);
  // Takes the atom out of the loop and gives its reference back (the atom
  // dies unless someone else holds it); 0, or -1 when it is not ours.
  int RemoveAtom(KELZEBAtom* iAtom);
  int GetNbAtoms() const { return _NbAtoms; }
  KELZEBAtom* GetFirstAtom() const { return _FirstAtom; }
  KELZEBAtom* GetLastAtom() const { return _LastAtom; }
  // The atom after iAtom (the first for null) that answers IsA(iType);
  // ZEBNoType takes any atom. Null at the end, and (after a soft
  // assertion) for an atom of another loop.
  KELZEBAtom* GetNextAtom(KELZEBAtom* iAtom, KELZEBObjectType iType = ZEBNoType) const;
  // The same walking towards the first atom (from the last for null).
  KELZEBAtom* GetPreviousAtom(KELZEBAtom* iAtom, KELZEBObjectType iType = ZEBNoType) const;
  // Exchanges the atom loops of the two systems; 0, or -1 for null.
  int SwapAtomLoops(KELZEBSystem* iOther);
  // Changes each time an atom enters or leaves the loop, the loops are
  // swapped, or an atom of the loop tells of a change to what it links.
  unsigned long long GetAtomEdits() const { return _AtomEdits; }
  void NoteAtomEdit() { ++_AtomEdits; }

  // Ports, 1-based. AddPort takes a reference; 0, or -1 for a null port or
  // one listed by a system already.
  int AddPort(KELZEBPort* iPort);
  int RemovePort(KELZEBPort* iPort);
  int GetNbPorts() const { return static_cast<int>(_Ports.size()); }
  KELZEBPort* GetPort(int iPos) const;

  // Element-wise Compare, in order; false on a count mismatch.
  bool CompareAtoms(KELZEBSystem* iOther);
  bool ComparePorts(KELZEBSystem* iOther);

  // Each atom's (each port's) linked geometry, in order.
  void GetLinkedGeometryFromAtoms(KELZEBSysStream* iStream);
  void GetLinkedGeometryFromPorts(KELZEBSysStream* iStream);
  // The atoms' and ports' records; a failed read fails the stream and
  // keeps nothing of the failing element.
  HRESULT StreamAtoms(KELZEBSysStream* iStream);
  HRESULT StreamPorts(KELZEBSysStream* iStream);
  HRESULT UnStreamAtoms(KELZEBSysStream* iStream, KELZEBContainer* iContainer);
  HRESULT UnStreamPorts(KELZEBSysStream* iStream, KELZEBContainer* iContainer);

  // Gives back every atom and port, then the object's data.
  void ReleaseData() override;
  // The object's data, then the other's atoms and ports copied identically
  // in place of our own.
  void IdenticalDataCopy(KELZEBObject* iOther) override;
  // The object's data, then a copy of each atom and port of the other made
  // through the copy operator, appended.
  void CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) override;
  // With another system: the atom loops and ports are exchanged, then the
  // object's data.
  void UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) override;
  // The object's words, then each atom and port with its own words.
  void AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const override;
  // Makes the atom loop hold exactly these atoms, in this order; atoms
  // that leave give their reference back, atoms that come in take one.
  void RestoreAtomLoop(const std::vector<KELZEBAtom*>& iAtoms);
  // The atoms of the loop, in order.
  void GetAtoms(std::vector<KELZEBAtom*>& oAtoms) const;
  // A system compares equal to another of the same type; subclasses add
  // their data.
  bool Compare(KELZEBObject* iOther) override;

 protected:
  explicit KELZEBSystem(KELZEBContainer* iContainer);
  ~KELZEBSystem() override;

 private:
  void RemoveAllAtoms();
  void RemoveAllPorts();
  // Appends a copy of each atom and port of the other (identical copies
  // without a copy operator).
  void CopyAtomsAndPorts(KELZEBSystem* iOther, KELZEBCopy* iCopy);
  // Fixes every atom's system after the loop changed hands.
  void ClaimAtoms();

  KELZEBComponent* _OwnerComponent;  // not owned: the component owns us
  KELZEBAtom* _FirstAtom;            // atom loop, one reference held on each
  KELZEBAtom* _LastAtom;
  int _NbAtoms;
  unsigned long long _AtomEdits = 0;
  std::vector<KELZEBPort*> _Ports;   // one reference held on each
};
