// The one instantiation of the pointer list of sketch constraints.
#include "ListPOfKEL3DSkConstraint.h"

KEL_DEFINE_LISTPTR(KEL3DSkConstraint)
