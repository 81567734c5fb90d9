// Pointer list of instance paths (KELZEBInstancePath), 1-based; never owns its elements.
#pragma once

#include "KELListPtrImpl.h"

KEL_DECLARE_LISTPTR(KELZEBInstancePath);
