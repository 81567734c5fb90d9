// The one instantiation of the pointer list of solver point adapters.
#include "ListPOfKEL3DSkVORPoint.h"

KEL_DEFINE_LISTPTR(KEL3DSkVORPoint)
