// The one instantiation of the pointer list of KELZEBObject.
#include "ListPOfKELZEBObject.h"

KEL_DEFINE_LISTPTR(KELZEBObject)
