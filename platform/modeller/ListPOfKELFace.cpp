// The one instantiation of the pointer list of KELFace.
#include "ListPOfKELFace.h"

KEL_DEFINE_LISTPTR(KELFace)
