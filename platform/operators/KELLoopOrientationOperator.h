// The modeller's loop orientation check: whether a face loop turns the way
// its kind asks (an outer loop counterclockwise about the face's normal in
// the parameter plane, an inner one clockwise). Owned by its maker (delete
// or Remove).
#pragma once

#include "KELGeometricOperator.h"

class KELDomain;
class KELFace;

class KELLoopOrientationOperator : public KELGeometricOperator {
 public:
  // After a run: 1 well oriented, -1 wrongly oriented, 0 undecided (a
  // lying loop, no area).
  short GetOrientation() const { return _Orientation; }
  // The same answer for a loop of a known face and kind; raises a KELError
  // for a loop that cannot be placed on the face.
  static short Evaluate(const KELFace* iFace, const KELDomain* iLoop, short iKind);

 protected:
  int RunOperator() override;

 private:
  friend KELLoopOrientationOperator* CreateLoopOrientationOperator(KELSoftwareConfiguration*, KELDomain*);
  KELLoopOrientationOperator(KELSoftwareConfiguration* iConfiguration, KELDomain* iLoop);

  KELDomain* _Loop;
  short _Orientation = 0;
};

// Null with the soft assertion for a missing loop or a domain that is not a
// loop.
KELLoopOrientationOperator* CreateLoopOrientationOperator(KELSoftwareConfiguration* iConfiguration, KELDomain* iLoop);
