// Pointer list of object-layer objects (KELZEBHandle), 1-based; never owns its
// elements. Held by value by its users.
#pragma once

#include "KELListPtrImpl.h"

KEL_DECLARE_LISTPTR(KELZEBHandle);
