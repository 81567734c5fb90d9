// The one instantiation of the pointer list of KELEdge.
#include "ListPOfKELEdge.h"

KEL_DEFINE_LISTPTR(KELEdge)
