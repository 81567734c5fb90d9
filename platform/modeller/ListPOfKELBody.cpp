// The one instantiation of the pointer list of KELBody.
#include "ListPOfKELBody.h"

KEL_DEFINE_LISTPTR(KELBody)
