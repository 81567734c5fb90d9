/*
 * Keeps an atom's back links to the ports and relations that point at it. Those classes add and
 * remove the links as friends; the lists hold plain pointers, since the references run the other
 * way, from port or relation to atom.
 */
#include "KELZEBAtom.h"

#include <algorithm>

#include "KELZEBPort.h"
#include "KELZEBRelation.h"

KELImplementClass(KELZEBAtom, KELZEBHandle, "ZEBSystem")

KELZEBAtom::KELZEBAtom(KELZEBContainer* iContainer)
    : KELZEBHandle(iContainer), _System(nullptr), _Previous(nullptr), _Next(nullptr) {}

// Ports, relations and the system hold references: none is left here.
KELZEBAtom::~KELZEBAtom() = default;

int KELZEBAtom::IsA(KELZEBObjectType iType) const {
  return iType == ZEBAtomType ? 1 : KELZEBHandle::IsA(iType);
}

KELZEBPort* KELZEBAtom::GetPort(int iPos) const {
  // Without link lists GetNbPorts answers 0, so the range test also keeps _Links from being read
  // while null.
  return iPos >= 1 && iPos <= GetNbPorts() ? _Links->Ports[iPos - 1] : nullptr;
}

KELZEBRelation* KELZEBAtom::GetRelation(int iPos) const {
  return iPos >= 1 && iPos <= GetNbRelations() ? _Links->Relations[iPos - 1] : nullptr;
}

void KELZEBAtom::AddPortLink(KELZEBPort* iPort) { GetLinks().Ports.push_back(iPort); }

void KELZEBAtom::RemovePortLink(KELZEBPort* iPort) {
  if (!_Links) return;
  auto it = std::find(_Links->Ports.begin(), _Links->Ports.end(), iPort);
  if (it != _Links->Ports.end()) _Links->Ports.erase(it);
}

void KELZEBAtom::AddRelationLink(KELZEBRelation* iRelation) {
  std::vector<KELZEBRelation*>& relations = GetLinks().Relations;
  // A relation that holds this atom as two handles is listed once, so a single RemoveRelationLink
  // ends the link for both.
  if (std::find(relations.begin(), relations.end(), iRelation) == relations.end()) relations.push_back(iRelation);
}

void KELZEBAtom::RemoveRelationLink(KELZEBRelation* iRelation) {
  if (!_Links) return;
  auto it = std::find(_Links->Relations.begin(), _Links->Relations.end(), iRelation);
  if (it != _Links->Relations.end()) _Links->Relations.erase(it);
}
