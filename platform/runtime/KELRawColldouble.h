// Growable array of double values with 1-based positions.
// It owns its storage only.
#pragma once

#include "KELRawColl.h"

typedef KELRawColl<double> KELRawColldouble;
