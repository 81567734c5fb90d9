/*
 * Wraps a derived operator's RunOperator with the shared state of tolerance, configuration
 * reference and done flag. The constructor and destructor pair AddRef with Release, so the
 * configuration lives at least as long as the operator.
 */
#include "KELGeometricOperator.h"

#include <cmath>

#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"

KELGeometricOperator::KELGeometricOperator(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration)
    : KELPYLOperator(nullptr),
      _Factory(iFactory),
      _Configuration(iConfiguration),
      _Tolerance(iFactory ? iFactory->GetResolution(0) : 0.0) {
  if (_Configuration) _Configuration->AddRef();
}

KELGeometricOperator::~KELGeometricOperator() {
  if (_Configuration) _Configuration->Release();
}

void KELGeometricOperator::SetTolerance(double iTolerance) {
  if (!std::isfinite(iTolerance) || iTolerance < 0.0) {
    KELPYLNULL();
    return;
  }
  _Tolerance = iTolerance;
}

int KELGeometricOperator::Run() {
  // Cleared before the run, so that an exception from RunOperator leaves IsDone false instead of
  // showing an earlier success.
  _Done = false;
  const int result = RunOperator();
  _Done = result == 0;
  return result;
}

// The operator must come from new, and its pointer is dead after this call.
void KELGeometricOperator::Remove() { delete this; }

void KELGeometricOperator::ThrowInconsistent(const char* iText) {
  KELTopOpInError error("KELGeometricOperators", "GeoOpInconsistentInput", 1);
  error.SetText(iText);
  KELThrow(error);
}
