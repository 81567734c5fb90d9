// The modeller's point-face position: where a point of a face's surface,
// given by its parameters, stands against the face (inside, on its
// boundary within a tolerance, outside). Owned by its maker (Remove).
#pragma once

#include "KELGeometricOperator.h"
#include "KELSurParam.h"

class KELFace;

// Answers of the position.
inline constexpr int KELPointOutsideFace = 0;
inline constexpr int KELPointInsideFace = 1;
inline constexpr int KELPointOnFaceBoundary = 2;

class KELPointFacePosition : public KELGeometricOperator {
 public:
  // After a run; outside before one.
  int GetPosition() const { return _Position; }

 protected:
  int RunOperator() override;

 private:
  friend KELPointFacePosition* KELCreatePointFacePosition(KELGeoFactory*, KELSoftwareConfiguration*, KELFace*,
                                                          const KELSurParam&, double);
  KELPointFacePosition(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration, KELFace* iFace,
                       const KELSurParam& iParam);

  KELFace* _Face;
  KELSurParam _Param;
  int _Position = KELPointOutsideFace;
};

// The tolerance is a distance on the surface. Null with the soft assertion
// for a missing face or factory, non-finite parameters or a negative or
// non-finite tolerance.
KELPointFacePosition* KELCreatePointFacePosition(KELGeoFactory* iFactory, KELSoftwareConfiguration* iConfiguration,
                                                 KELFace* iFace, const KELSurParam& iParam, double iTolerance);
