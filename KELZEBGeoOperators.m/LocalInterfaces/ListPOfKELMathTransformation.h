// Pointer list of transformations (KELMathTransformation), 1-based; never owns its elements.
// Held by value by its users (fields, locals, arguments); its heap array is its own.
#pragma once

#include "KELListPtrImpl.h"

KEL_DECLARE_LISTPTR(KELMathTransformation);
