// The one instantiation of the pointer list of sketch volumes.
#include "ListPOfKEL3DSkVolume.h"

KEL_DEFINE_LISTPTR(KEL3DSkVolume)
