// The one instantiation of the pointer list of sketch edges.
#include "ListPOfKEL3DSkEdge.h"

KEL_DEFINE_LISTPTR(KEL3DSkEdge)
