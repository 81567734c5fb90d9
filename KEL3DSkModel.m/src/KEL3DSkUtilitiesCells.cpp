// Queries of the sketch utilities on cells, planes and values.
#include <algorithm>
#include <vector>

#include "KEL3DSkUtilities.h"
#include "KELRawCollint.h"

int GetNbDifferentValues(KELRawCollint& iValues) {
  std::vector<int> values;
  values.reserve(static_cast<size_t>(iValues.Size()));
  for (int i = 1; i <= iValues.Size(); ++i) values.push_back(iValues[i]);
  std::sort(values.begin(), values.end());
  return static_cast<int>(std::unique(values.begin(), values.end()) - values.begin());
}
