// Pointer list of KELMathDirection, 1-based; never owns its elements. Held by value
// by its users.
#pragma once

#include "KELListPtrImpl.h"
#include "KELMathDirection.h"

KEL_DECLARE_LISTPTR(KELMathDirection);
