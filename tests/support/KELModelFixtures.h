// Small readers of model bodies for tests. Own nothing.
#pragma once

#include <vector>

#include "KELMathPoint.h"

class KELZEBBody;

// The points of a model body's vertex atoms, in atom order.
std::vector<KELMathPoint> VertexPoints(KELZEBBody* iBody);
