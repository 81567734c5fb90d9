// The one instantiation of the pointer list of model reps.
#include "ListPOfKELZEBGeoRep.h"

KEL_DEFINE_LISTPTR(KELZEBGeoRep)
