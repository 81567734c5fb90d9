// An atom of the object layer: a handle that belongs to one system and lies
// in that system's atom loop, and that ports and relations point at. Owned
// by its system (one reference); ports and relations that point at it hold
// a reference each, so it outlives its removal while they do.
#pragma once

#include <memory>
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
  int GetNbPorts() const { return _Links ? static_cast<int>(_Links->Ports.size()) : 0; }
  KELZEBPort* GetPort(int iPos) const;
  // Relations that hold this atom as a handle, each once (1-based).
  int GetNbRelations() const { return _Links ? static_cast<int>(_Links->Relations.size()) : 0; }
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
  // Made on the first link: most atoms (values read by the million) have none.
  struct Links {
    std::vector<KELZEBPort*> Ports;          // not owned: each holds us
    std::vector<KELZEBRelation*> Relations;  // not owned: each holds us
  };
  std::unique_ptr<Links> _Links;
  Links& GetLinks() {
    if (!_Links) _Links = std::make_unique<Links>();
    return *_Links;
  }
};
