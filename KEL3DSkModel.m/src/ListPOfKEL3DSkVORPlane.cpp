// The one instantiation of the pointer list of solver plane adapters.
#include "ListPOfKEL3DSkVORPlane.h"

KEL_DEFINE_LISTPTR(KEL3DSkVORPlane)
