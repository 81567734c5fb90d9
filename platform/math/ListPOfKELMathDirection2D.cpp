// The one instantiation of the pointer list of KELMathDirection2D.
#include "ListPOfKELMathDirection2D.h"

KEL_DEFINE_LISTPTR(KELMathDirection2D)
