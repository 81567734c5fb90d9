// The one instantiation of the pointer list of instance paths.
#include "ListPOfKELZEBInstancePath.h"

KEL_DEFINE_LISTPTR(KELZEBInstancePath)
