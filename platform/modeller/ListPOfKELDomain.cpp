// The one instantiation of the pointer list of KELDomain.
#include "ListPOfKELDomain.h"

KEL_DEFINE_LISTPTR(KELDomain)
