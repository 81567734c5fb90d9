// The one instantiation of the pointer list of KELVertex.
#include "ListPOfKELVertex.h"

KEL_DEFINE_LISTPTR(KELVertex)
