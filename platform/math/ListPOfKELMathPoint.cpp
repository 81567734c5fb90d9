// The one instantiation of the pointer list of KELMathPoint.
#include "ListPOfKELMathPoint.h"

KEL_DEFINE_LISTPTR(KELMathPoint)
