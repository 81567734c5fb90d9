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
  return iPos >= 1 && iPos <= GetNbPorts() ? _Ports[iPos - 1] : nullptr;
}

KELZEBRelation* KELZEBAtom::GetRelation(int iPos) const {
  return iPos >= 1 && iPos <= GetNbRelations() ? _Relations[iPos - 1] : nullptr;
}

void KELZEBAtom::AddPortLink(KELZEBPort* iPort) { _Ports.push_back(iPort); }

void KELZEBAtom::RemovePortLink(KELZEBPort* iPort) {
  auto it = std::find(_Ports.begin(), _Ports.end(), iPort);
  if (it != _Ports.end()) _Ports.erase(it);
}

void KELZEBAtom::AddRelationLink(KELZEBRelation* iRelation) {
  if (std::find(_Relations.begin(), _Relations.end(), iRelation) == _Relations.end())
    _Relations.push_back(iRelation);
}

void KELZEBAtom::RemoveRelationLink(KELZEBRelation* iRelation) {
  auto it = std::find(_Relations.begin(), _Relations.end(), iRelation);
  if (it != _Relations.end()) _Relations.erase(it);
}
