// The one instantiation of the pointer list of KELPCurve.
#include "ListPOfKELPCurve.h"

KEL_DEFINE_LISTPTR(KELPCurve)
