// The one instantiation of the pointer list of KELMathPlane.
#include "ListPOfKELMathPlane.h"

KEL_DEFINE_LISTPTR(KELMathPlane)
