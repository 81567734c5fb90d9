// The one instantiation of the pointer list of the solver's geometry leaves.
#include "ListPOfKELCSGeometryLeaf.h"

KEL_DEFINE_LISTPTR(KELCSGeometryLeaf)
