// Pointer list of the solver's geometric constraints (KELCSGeomConstraint), 1-based; never owns its elements.
// Held by value by its users (fields, locals, arguments); its heap array is its own.
#pragma once

#include "KELListPtrImpl.h"

KEL_DECLARE_LISTPTR(KELCSGeomConstraint);
