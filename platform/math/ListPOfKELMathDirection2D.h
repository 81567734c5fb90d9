// Pointer list of KELMathDirection2D, 1-based; never owns its elements. Held by value
// by its users.
#pragma once

#include "KELListPtrImpl.h"
#include "KELMathDirection2D.h"

KEL_DECLARE_LISTPTR(KELMathDirection2D);
