// Growable array of void* values (null entries allowed) with 1-based positions.
// It owns its storage only, never the objects pointed to.
#pragma once

#include "KELRawColl.h"

typedef KELRawColl<void*> KELRawCollPV;
