// Scale categories and the tolerances derived from them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KELPYLOutput.h"
#include "KELTolerance.h"

// Checks how a scale, a category and the tolerances built from them depend on each other. A scale
// is rounded to a power of ten, whose exponent plus 4 is its category, and a KELTolerance built on
// a category gives lengths proportional to that scale. Having a category and being allowed to use
// it are separate questions, tested separately. Refused input is followed to the end: no category
// for a bad scale, an error state with default values for a bad category.
TEST(MathTolerance, ScaleCategoriesTable) {
  struct Case {
    double Scale;
    int Category;
    double Adjusted;
    bool Allowed;
  } cases[] = {
      {100.0, 6, 100.0, true},   {1.0, 4, 1.0, true},      {10000.0, 8, 10000.0, true},
      {250.0, 6, 100.0, true},   {400.0, 7, 1000.0, true}, {0.5, 4, 1.0, true},
      {0.01, 2, 0.01, false},    {1.0e5, 9, 1.0e5, false}, {1.0e-3, 1, 1.0e-3, false},
      {1.0e6, 10, 1.0e6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scale);
    // The conversion takes its argument by reference and rounds it, so it works on a copy.
    // Rounding is on the exponent: log10(250) is about 2.4 and gives 100, log10(400) is about 2.6
    // and gives 1000.
    double scale = c.Scale;
    EXPECT_EQ(KELTolerance::ConvertScaleToScaleCategory(scale), c.Category);
    EXPECT_NEAR(scale, c.Adjusted, 1e-12 * c.Adjusted);
    EXPECT_EQ(IsKELPYLScaleCategoryAllowed(c.Category), c.Allowed);
  }
}

TEST(MathTolerance, RefusedScalesHaveNoCategoryAndStayUnchanged) {
  const double refused[] = {0.0, -100.0, 1.0e-5, 1.0e8, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double value : refused) {
    double scale = value;
    EXPECT_EQ(KELTolerance::ConvertScaleToScaleCategory(scale), KELToleranceNoCategory) << value;
    // NaN differs from itself, so an equality check would fail even on an untouched value.
    if (!std::isnan(value)) {
      EXPECT_EQ(scale, value);
    }
  }
  EXPECT_FALSE(IsKELPYLScaleCategoryAllowed(KELToleranceNoCategory));
}

TEST(MathTolerance, DerivedValuesFollowTheScale) {
  const KELTolerance& byDefault = KELGetDefaultTolerance();
  EXPECT_EQ(byDefault.GetScaleCategory(), 6);
  EXPECT_DOUBLE_EQ(byDefault.GetResolution(), 1.0e-3);
  EXPECT_DOUBLE_EQ(byDefault.EpsgForLengthTest(), 1.0e-3);
  EXPECT_DOUBLE_EQ(byDefault.GetModelSize(), 1.0e6);
  EXPECT_GT(byDefault.LargeEpsgForLengthTest(), byDefault.EpsgForLengthTest());
  EXPECT_FALSE(byDefault.IsInErrorState());
  for (int category = KELToleranceMinAllowedCategory; category <= KELToleranceMaxAllowedCategory; ++category) {
    const KELTolerance t(category);
    // Category 6 gives 10^2 = 100, hence the resolution 1e-3 and model size 1e6 expected of the
    // default above.
    const double scale = std::pow(10.0, category - 4);
    EXPECT_NEAR(t.GetResolution(), scale * 1e-5, 1e-18 * scale);
    EXPECT_NEAR(t.GetModelSize(), scale * 1e4, 1e-9 * scale);
    // The angle tolerance is scale-free.
    EXPECT_NEAR(t.GetAngleTolerance(), byDefault.GetAngleTolerance(), 1e-24);
  }
}

TEST(MathTolerance, RefusedCategoryIsInErrorAndReported) {
  // Category 2 exists for the scale 0.01 but is not an allowed one.
  const KELTolerance wrong(2);
  EXPECT_TRUE(wrong.IsInErrorState());
  EXPECT_EQ(wrong.GetScaleCategory(), KELToleranceDefaultCategory);
  EXPECT_DOUBLE_EQ(wrong.GetResolution(), KELGetDefaultTolerance().GetResolution());
  KELPYLOutputCapture err(KELPYLOutput::GetErr());
  KELToleranceError(wrong);
  EXPECT_NE(err.Text().find("KELToleranceError"), std::string::npos);
}
