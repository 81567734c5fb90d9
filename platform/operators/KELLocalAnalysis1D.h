// Local analysis of a modeller curve at a parameter: curvature and main
// (principal) normal. Value object, owned by whoever makes it; the curve is
// not held.
#pragma once

#include "KELCrvParam.h"
#include "KELMathDirection.h"
#include "KELMathVector.h"

class KELCurve;
class KELSoftwareConfiguration;

class KELLocalAnalysis1D {
 public:
  // A null curve: soft assertion, curvature 0.
  KELLocalAnalysis1D(KELSoftwareConfiguration* iConfiguration, KELCurve* iCurve, const KELCrvParam& iParam);

  // |C' ^ C''| / |C'|^3; 0 where the curve is straight or has no speed.
  double GetCurvature() const;
  // Towards the centre of curvature; raises KELError where the curvature
  // is 0 (no main normal there).
  KELMathDirection GetMainNormal() const;

 private:
  bool _Valid;             // the curve could be evaluated
  KELMathVector _First;    // C' at the parameter
  KELMathVector _Second;   // C'' at the parameter
};
