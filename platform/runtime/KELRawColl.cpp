#include "KELRawColl.h"

// Compiled once here for the three raw collections of the runtime.
template class KELRawColl<int>;
template class KELRawColl<void*>;
template class KELRawColl<double>;
