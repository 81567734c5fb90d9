// Base of the modeller's geometric operators (intersection, projection,
// inclusion, distance, confusion, extrapolation, ...): the factory their
// results are made in and the software configuration they run with. Owned
// by whoever made it, freed with Remove (or delete); it holds a reference on
// the configuration, so the maker may release its own at once.
#pragma once

#include "KELPYLOperator.h"

class KELGeoFactory;
class KELSoftwareConfiguration;

class KELGeometricOperator : public KELPYLOperator {
 public:
  ~KELGeometricOperator() override;

  KELGeoFactory* GetFactory() const { return _Factory; }
  KELSoftwareConfiguration* GetSoftwareConfiguration() const { return _Configuration; }

  // The distance under which two points are one; the factory's resolution
  // until set. A non-finite or negative value: soft assertion, unchanged.
  void SetTolerance(double iTolerance);
  double GetTolerance() const { return _Tolerance; }

  // Runs the operator: 0 on success. Inconsistent input raises KELError.
  int Run() override;
  bool IsDone() const { return _Done; }

  // Frees the operator (the results it made stay in the factory).
  void Remove();

 protected:
  KELGeometricOperator(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration);
  // The operator's own computation; results are reset before it.
  int RunOperator() override = 0;
  // Raises the error of an operator whose input does not fit together.
  [[noreturn]] static void ThrowInconsistent(const char* iText);

 private:
  KELGeoFactory* _Factory;                   // not referenced: the caller keeps it alive
  KELSoftwareConfiguration* _Configuration;  // one reference held; may be null
  double _Tolerance;                         // distance tolerance of the run
  bool _Done = false;                        // the last run succeeded
};
