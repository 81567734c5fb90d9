// The container interface the object modeller's undo works on: the object
// layer's container. Not owned by those who pass it.
#pragma once

#include "KELZEBContainer.h"

using KELIContainer = KELZEBContainer;
