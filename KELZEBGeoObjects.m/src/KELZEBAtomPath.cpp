/*
 * Pairs an atom with an instance path and holds one reference on each from construction to
 * destruction.
 */
#include "KELZEBAtomPath.h"

#include "KELZEBAtom.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstancePath.h"

KELZEBAtomPath* KELZEBAtomPath::Create(KELZEBInstancePath* iPath, KELZEBAtom* iAtom) {
  if (!iPath || !iAtom) return nullptr;
  return new KELZEBAtomPath(iPath, iAtom);
}

KELZEBAtomPath::KELZEBAtomPath(KELZEBInstancePath* iPath, KELZEBAtom* iAtom) : _Atom(iAtom), _Path(iPath) {
  if (_Atom) _Atom->AddRef();
  if (_Path) _Path->AddRef();
}

KELZEBAtomPath::~KELZEBAtomPath() {
  if (_Atom) _Atom->Release();
  if (_Path) _Path->Release();
}

// Null when the atom is not a geometry; no reference is added for the caller.
KELZEBGeometry* KELZEBAtomPath::GetGeometry() const {
  return (_Atom && _Atom->IsA(ZEBGeometryType)) ? static_cast<KELZEBGeometry*>(_Atom) : nullptr;
}
