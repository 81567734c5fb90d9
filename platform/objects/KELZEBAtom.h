// An atom of the object layer: a handle that belongs to one system and lies
// in that system's atom loop, and that ports and relations point at. Owned
// by its system (one reference); ports and relations that point at it hold
// a reference each, so it outlives its removal while they do.
#pragma once

#include <vector>

#include "KELZEBHandle.h"

class KELZEBPort;
class KELZEBRelation;
class KELZEBSystem;

class KELZEBAtom : public KELZEBHandle {
  KELDeclareClass

 public:
  // Every atom answers 4 (ZEBAtomType) besides its own codes.
  int IsA(KELZEBObjectType iType) const override;
  KELZEBAtom* GetAtom() const override { return const_cast<KELZEBAtom*>(this); }

  // The system whose atom loop holds the atom; null once removed.
  KELZEBSystem* GetSystem() const { return _System; }

  // Ports whose handle is this atom, in the order they were set (1-based).
  int GetNbPorts() const { return static_cast<int>(_Ports.size()); }
  KELZEBPort* GetPort(int iPos) const;
  // Relations that hold this atom as a handle, each once (1-based).
  int GetNbRelations() const { return static_cast<int>(_Relations.size()); }
  KELZEBRelation* GetRelation(int iPos) const;

 protected:
  explicit KELZEBAtom(KELZEBContainer* iContainer);
  ~KELZEBAtom() override;

 private:
  friend class KELZEBSystem;
  friend class KELZEBPort;
  friend class KELZEBRelation;
  void AddPortLink(KELZEBPort* iPort);
  void RemovePortLink(KELZEBPort* iPort);
  void AddRelationLink(KELZEBRelation* iRelation);
  void RemoveRelationLink(KELZEBRelation* iRelation);

  KELZEBSystem* _System;                  // owns us; null outside a loop
  KELZEBAtom* _Previous;                  // atom loop, in insertion order
  KELZEBAtom* _Next;
  std::vector<KELZEBPort*> _Ports;        // not owned: each holds us
  std::vector<KELZEBRelation*> _Relations;  // not owned: each holds us
};
