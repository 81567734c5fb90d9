// What a modelling operator reports of its result: out of scale, and
// whether collision detection found a collision. Reference counted; made by
// the operator, read by its caller.
#pragma once

#include "KELBaseUnknown.h"

class KELZEBGeoOpDiag : public KELBaseUnknown {
 public:
  KELZEBGeoOpDiag() : _OutOfScale(0), _CollisionDetection(0) {}

  unsigned char GetOutOfScaleDiag() const { return _OutOfScale; }
  void SetOutOfScaleDiag(unsigned char iValue) { _OutOfScale = iValue; }
  unsigned char GetCollisionDetectionDiag() const { return _CollisionDetection; }
  void SetCollisionDetectionDiag(unsigned char iValue) { _CollisionDetection = iValue; }

 protected:
  ~KELZEBGeoOpDiag() override = default;

 private:
  unsigned char _OutOfScale;
  unsigned char _CollisionDetection;
};
