// The one instantiation of the pointer list of sketch objects of any kind.
#include "ListPOfKEL3DSkObject.h"

KEL_DEFINE_LISTPTR(KEL3DSkObject)
