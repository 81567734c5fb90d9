// The one instantiation of the pointer list of model geometry cells.
#include "ListPOfKELZEBGeometry.h"

KEL_DEFINE_LISTPTR(KELZEBGeometry)
