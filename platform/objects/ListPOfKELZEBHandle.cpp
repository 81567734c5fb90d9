// The one instantiation of the pointer list of KELZEBHandle.
#include "ListPOfKELZEBHandle.h"

KEL_DEFINE_LISTPTR(KELZEBHandle)
