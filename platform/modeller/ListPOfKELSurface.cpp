// The one instantiation of the pointer list of KELSurface.
#include "ListPOfKELSurface.h"

KEL_DEFINE_LISTPTR(KELSurface)
