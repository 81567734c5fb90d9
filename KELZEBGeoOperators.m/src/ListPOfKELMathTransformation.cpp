// The one instantiation of the pointer list of transformations.
#include "ListPOfKELMathTransformation.h"

KEL_DEFINE_LISTPTR(KELMathTransformation)
