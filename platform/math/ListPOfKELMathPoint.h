// Pointer list of maths points (KELMathPoint), 1-based; never owns its
// elements. Held by value by its users.
#pragma once

#include "KELListPtrImpl.h"
#include "KELMathPoint.h"

KEL_DECLARE_LISTPTR(KELMathPoint);
