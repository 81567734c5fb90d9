/*
 * Turns a scale into a small integer category and back, and derives a tolerance's stored lengths
 * from the category alone. Rounding is done on the logarithm: 250 gives exponent 2, category 6 and
 * nominal scale 100, while 400 gives exponent 3, category 7 and scale 1000.
 */
#include "KELTolerance.h"

#include <cmath>

#include "KELPYLOutput.h"

namespace {
// Decimal exponents of the smallest and largest scale that have a category.
const int MinScaleExponent = static_cast<int>(std::lround(std::log10(KELToleranceMinScale)));
const int MaxScaleExponent = static_cast<int>(std::lround(std::log10(KELToleranceMaxScale)));

// Exponents -3 to 6 plus the offset 4 give categories 1 to 10, which leaves 0 free for "no
// category".
bool HasCategory(int iScaleCategory) {
  return iScaleCategory >= MinScaleExponent + KELToleranceCategoryOffset &&
         iScaleCategory <= MaxScaleExponent + KELToleranceCategoryOffset;
}
}  // namespace

KELTolerance::KELTolerance() { Init(KELToleranceDefaultCategory); }

KELTolerance::KELTolerance(int iScaleCategory) {
  if (IsKELPYLScaleCategoryAllowed(iScaleCategory)) {
    Init(iScaleCategory);
  } else {
    Init(KELToleranceDefaultCategory);
    // Must follow Init, which clears the flag.
    _InError = true;
  }
}

void KELTolerance::Init(int iScaleCategory) {
  _ScaleCategory = iScaleCategory;
  _ScaleLength = GetScaleOfScaleCategory(iScaleCategory);
  _Resolution = _ScaleLength * KELToleranceResolutionRatio;
  _InError = false;
}

int KELTolerance::ConvertScaleToScaleCategory(double& ioScale) {
  // Tested before the logarithm, because log10 of zero is infinite and lround has no defined
  // result for that.
  if (!std::isfinite(ioScale) || !(ioScale > 0.0)) return KELToleranceNoCategory;
  const long exponent = std::lround(std::log10(ioScale));
  // The range is tested after rounding, so 2.0e6 still has exponent 6 and is brought to 1.0e6.
  if (exponent < MinScaleExponent || exponent > MaxScaleExponent) return KELToleranceNoCategory;
  const int category = static_cast<int>(exponent) + KELToleranceCategoryOffset;
  ioScale = GetScaleOfScaleCategory(category);
  return category;
}

double KELTolerance::GetScaleOfScaleCategory(int iScaleCategory) {
  if (!HasCategory(iScaleCategory)) return 1.0;
  return std::pow(10.0, iScaleCategory - KELToleranceCategoryOffset);
}

// Narrower than HasCategory: category 3 has a nominal scale of 0.1, yet the constructor answers it
// with the error state.
bool IsKELPYLScaleCategoryAllowed(int iScaleCategory) {
  return iScaleCategory >= KELToleranceMinAllowedCategory &&
         iScaleCategory <= KELToleranceMaxAllowedCategory;
}

const KELTolerance& KELGetDefaultTolerance() {
  static const KELTolerance defaultTolerance;
  return defaultTolerance;
}

void KELToleranceError(const KELTolerance& iTolerance) {
  KELPYLOutput::GetErr() << "KELToleranceError: tolerance of scale category "
                         << iTolerance.GetScaleCategory() << " is in error" << "\n";
}
