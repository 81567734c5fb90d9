// The one instantiation of the pointer list of KELIPYLObject.
#include "ListPOfKELIPYLObject.h"

KEL_DEFINE_LISTPTR(KELIPYLObject)
