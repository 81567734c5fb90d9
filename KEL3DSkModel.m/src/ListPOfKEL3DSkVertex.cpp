// The one instantiation of the pointer list of sketch vertices.
#include "ListPOfKEL3DSkVertex.h"

KEL_DEFINE_LISTPTR(KEL3DSkVertex)
