// The one instantiation of the pointer list of sketch planes.
#include "ListPOfKEL3DSkPlane.h"

KEL_DEFINE_LISTPTR(KEL3DSkPlane)
