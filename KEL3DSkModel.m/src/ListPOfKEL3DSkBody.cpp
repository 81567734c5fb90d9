// The one instantiation of the pointer list of sketch bodies.
#include "ListPOfKEL3DSkBody.h"

KEL_DEFINE_LISTPTR(KEL3DSkBody)
