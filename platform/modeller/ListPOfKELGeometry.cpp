// The one instantiation of the pointer list of KELGeometry.
#include "ListPOfKELGeometry.h"

KEL_DEFINE_LISTPTR(KELGeometry)
