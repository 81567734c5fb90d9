// The attributes a model body or a model geometry carries: colour (1) and
// texture (2). Shared by both classes; owns nothing.
#pragma once

#include "KELZEBAttributeType.h"

class KELZEBAttribute;
class KELZEBObject;

// A new attribute of the type on the owner (the owner keeps it); null for
// another type.
KELZEBAttribute* KELCreateModelAttribute(KELZEBObject* iOwner, KELZEBAttributeType iType);
