// The one instantiation of the pointer list of model bodies.
#include "ListPOfKELZEBBody.h"

KEL_DEFINE_LISTPTR(KELZEBBody)
