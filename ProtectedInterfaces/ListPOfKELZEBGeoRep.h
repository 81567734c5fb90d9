// Pointer list of model reps (KELZEBGeoRep), 1-based; never owns its elements.
// Held by value by its users (fields, locals, arguments); its heap array is its own.
#pragma once

#include "KELListPtrImpl.h"

KEL_DECLARE_LISTPTR(KELZEBGeoRep);
