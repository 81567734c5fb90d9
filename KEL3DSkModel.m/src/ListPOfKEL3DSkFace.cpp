// The one instantiation of the pointer list of sketch faces.
#include "ListPOfKEL3DSkFace.h"

KEL_DEFINE_LISTPTR(KEL3DSkFace)
