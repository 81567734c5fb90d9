// The one instantiation of the pointer list of KELZEBSystem.
#include "ListPOfKELZEBSystem.h"

KEL_DEFINE_LISTPTR(KELZEBSystem)
