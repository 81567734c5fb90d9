// The one instantiation of the pointer list of sketch support surfaces.
#include "ListPOfKEL3DSkSurface.h"

KEL_DEFINE_LISTPTR(KEL3DSkSurface)
