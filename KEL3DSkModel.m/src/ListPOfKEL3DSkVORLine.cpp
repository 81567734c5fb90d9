// The one instantiation of the pointer list of solver line adapters.
#include "ListPOfKEL3DSkVORLine.h"

KEL_DEFINE_LISTPTR(KEL3DSkVORLine)
