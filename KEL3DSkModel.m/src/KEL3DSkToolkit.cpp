#include "KEL3DSkToolkit.h"

#include "KELPYLnull.h"

void KEL3DSkToolkit::DestroyContainer(KEL3DSkContainer* iContainer) {
  // No sketch container can be made yet, so none can be handed here.
  if (iContainer) KELPYLNULL();
}
