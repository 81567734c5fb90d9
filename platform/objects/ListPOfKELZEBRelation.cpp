// The one instantiation of the pointer list of KELZEBRelation.
#include "ListPOfKELZEBRelation.h"

KEL_DEFINE_LISTPTR(KELZEBRelation)
