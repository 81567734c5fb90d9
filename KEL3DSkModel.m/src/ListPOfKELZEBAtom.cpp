// The one instantiation of the pointer list of model atoms.
#include "ListPOfKELZEBAtom.h"

KEL_DEFINE_LISTPTR(KELZEBAtom)
