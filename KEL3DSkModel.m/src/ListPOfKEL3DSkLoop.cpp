// The one instantiation of the pointer list of sketch loops.
#include "ListPOfKEL3DSkLoop.h"

KEL_DEFINE_LISTPTR(KEL3DSkLoop)
