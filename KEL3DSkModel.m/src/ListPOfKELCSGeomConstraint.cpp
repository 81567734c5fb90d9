// The one instantiation of the pointer list of the solver's geometric constraints.
#include "ListPOfKELCSGeomConstraint.h"

KEL_DEFINE_LISTPTR(KELCSGeomConstraint)
