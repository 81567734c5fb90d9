// Visualisation object of a mesh, made outside the library. Reference
// counted; the mesh that is given one holds that reference.
#pragma once

#include "KELBaseUnknown.h"

class KELRep;

class KELZEBVisu : public KELBaseUnknown {
 public:
  // A new visualisation object like this one; one reference, the caller's.
  virtual KELZEBVisu* Duplicate() = 0;
  // The display representation, not referenced for the caller.
  virtual KELRep* GetRep() = 0;

 protected:
  ~KELZEBVisu() override = default;
};
