// The one instantiation of the pointer list of KELMathDirection.
#include "ListPOfKELMathDirection.h"

KEL_DEFINE_LISTPTR(KELMathDirection)
