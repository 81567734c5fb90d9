// The one instantiation of the pointer list of KELZEBAttrRef.
#include "ListPOfKELZEBAttrRef.h"

KEL_DEFINE_LISTPTR(KELZEBAttrRef)
