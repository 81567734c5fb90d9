// The geometry factory's protected services, for the modeller's close users:
// simple edge curves shared between surfaces. Stateless; what it makes is
// owned by the factory given.
#pragma once

class KELCrvLimits;
class KELCurve;
class KELEdgeCurve;
class KELGeoFactory;

class KELGeoFactoryProtected {
 public:
  // A simple edge curve in iFactory on iCurve between the given limits (the
  // curve's own by default): iCurve itself when it lives in iFactory, else a
  // copy made there. The parameters are those of iCurve. Null with the soft
  // assertion for a null factory or curve, or bad limits.
  static KELEdgeCurve* CreateSimCurve(KELGeoFactory* iFactory, KELCurve* iCurve, const KELCrvLimits* iLimits = nullptr);
};
