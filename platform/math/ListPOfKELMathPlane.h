// Pointer list of KELMathPlane, 1-based; never owns its elements. Held by value
// by its users.
#pragma once

#include "KELListPtrImpl.h"
#include "KELMathPlane.h"

KEL_DECLARE_LISTPTR(KELMathPlane);
