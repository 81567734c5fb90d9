// The tolerances of a model scale: resolution, length-test epsilons, model
// size and angle tolerance, derived from a scale category. Value class; a
// geometry factory owns its own, the process owns the default one.
#pragma once

// Scale categories: round(log10(scale)) + KELToleranceCategoryOffset for
// scales from KELToleranceMinScale to KELToleranceMaxScale; 0 is "no category".
inline constexpr int KELToleranceNoCategory = 0;
inline constexpr int KELToleranceCategoryOffset = 4;
inline constexpr double KELToleranceMinScale = 1.0e-3;
inline constexpr double KELToleranceMaxScale = 1.0e+6;
// Categories a modeller accepts: scales 1 to 10000.
inline constexpr int KELToleranceMinAllowedCategory = 4;
inline constexpr int KELToleranceMaxAllowedCategory = 8;
// Category of the process default tolerance (scale 100).
inline constexpr int KELToleranceDefaultCategory = 6;
// Resolution (distance tolerance) per unit of scale.
inline constexpr double KELToleranceResolutionRatio = 1.0e-5;
// The large length-test epsilon, in resolutions.
inline constexpr double KELToleranceLargeEpsgFactor = 10.0;
// Model size per unit of scale: resolution / model size is the angle tolerance.
inline constexpr double KELToleranceModelSizeRatio = 1.0e+4;
// A vector shorter than this many resolutions has no direction.
inline constexpr double KELToleranceNullVectorFactor = 1.0e-2;
// The small length value (fine geometric tests such as the rotation test), in
// resolutions.
inline constexpr double KELToleranceSmallLengthFactor = 1.0e-3;

class KELTolerance {
 public:
  // The default tolerance (category KELToleranceDefaultCategory).
  KELTolerance();
  // Tolerance of a scale category; a category a modeller does not accept
  // (IsKELPYLScaleCategoryAllowed) gives the default's values and the error
  // state.
  explicit KELTolerance(int iScaleCategory);

  // Category of a scale; adjusts the scale to the category's nominal value.
  // A scale out of range, non-positive or non-finite answers
  // KELToleranceNoCategory and is left unchanged.
  static int ConvertScaleToScaleCategory(double& ioScale);
  // The nominal scale of a category (1 for an unknown one).
  static double GetScaleOfScaleCategory(int iScaleCategory);

  int GetScaleCategory() const { return _ScaleCategory; }
  double GetScaleLength() const { return _ScaleLength; }
  double GetResolution() const { return _Resolution; }
  double EpsgForLengthTest() const { return _Resolution; }
  double LargeEpsgForLengthTest() const { return KELToleranceLargeEpsgFactor * _Resolution; }
  double GetModelSize() const { return _ScaleLength * KELToleranceModelSizeRatio; }
  double GetAngleTolerance() const { return _Resolution / GetModelSize(); }
  double EpsgForNullVector() const { return KELToleranceNullVectorFactor * _Resolution; }
  double GetSmallLengthValue() const { return KELToleranceSmallLengthFactor * _Resolution; }
  // Rank test of linear systems, on squared relative singular values: the
  // angle tolerance (resolution / model size) is scale-free.
  double Epsilon1() const { return GetAngleTolerance(); }
  // Squared denominators: a squared length below it is not divided by.
  double Epsilon2() const { return _Resolution * _Resolution; }

  void SetErrorState(bool iInError = true) { _InError = iInError; }
  bool IsInErrorState() const { return _InError; }

 private:
  void Init(int iScaleCategory);

  int _ScaleCategory;   // what every other value derives from
  double _ScaleLength;  // nominal scale of the category
  double _Resolution;   // distance tolerance: two points closer are one
  bool _InError;        // set by whoever found the tolerance unusable
};

// True for the categories a modeller accepts (scales 1 to 10000).
bool IsKELPYLScaleCategoryAllowed(int iScaleCategory);

// The process default tolerance (scale 100), made on first use.
const KELTolerance& KELGetDefaultTolerance();

// Reports a tolerance in error on the error trace stream and returns.
void KELToleranceError(const KELTolerance& iTolerance);
