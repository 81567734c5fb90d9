// The one instantiation of the pointer list of sketch cylinders.
#include "ListPOfKEL3DSkCylinder.h"

KEL_DEFINE_LISTPTR(KEL3DSkCylinder)
