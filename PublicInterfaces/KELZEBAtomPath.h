// An atom seen through an instance path of the product structure, offered to
// the host. Reference counted; holds one reference on the atom and one on
// the path.
#pragma once

#include "KELBaseUnknown.h"

class KELZEBAtom;
class KELZEBGeometry;
class KELZEBInstancePath;

class KELZEBAtomPath : public KELBaseUnknown {
 public:
  // Null when either is null; otherwise one reference, the caller's.
  static KELZEBAtomPath* Create(KELZEBInstancePath* iPath, KELZEBAtom* iAtom);

  // The atom when it is a model geometry, else null.
  KELZEBGeometry* GetGeometry() const;
  KELZEBInstancePath* GetInstancePath() const { return _Path; }

 protected:
  KELZEBAtomPath(KELZEBInstancePath* iPath, KELZEBAtom* iAtom);
  ~KELZEBAtomPath() override;

 private:
  KELZEBAtom* _Atom;          // one reference held
  KELZEBInstancePath* _Path;  // one reference held
};
