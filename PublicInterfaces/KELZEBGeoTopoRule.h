// The topological rule a geometric container carries. A 32-bit value; the
// library produces only the default.
#pragma once

#include <cstdint>

enum KELZEBGeoTopoRule : int32_t { KELZEBGeoTopoRuleDefault = 2 };
