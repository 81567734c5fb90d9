// Pointer list of modeller objects (KELEdge), 1-based; never owns its elements.
// Held by value by its users.
#pragma once

#include "KELListPtrImpl.h"

KEL_DECLARE_LISTPTR(KELEdge);
