#include "KELZEBFix.h"

#include "KELPYLnull.h"

KELZEBFix* KELZEBFix::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBFix(iContainer);
}

// A fix holds whatever handles it is given.
bool KELZEBFix::HasCorrectHandles() { return true; }

bool KELZEBFix::IsValidArgument(KELZEBHandle* iHandle, int iRole) { return iRole == GeometryRole && IsGeometry(iHandle); }
