// The concentricity that keeps a parametric move on its fixed centre. Owned by the manager.
#pragma once

#include "KELCSGeomConstraint.h"

class KELZEBGeoVORConcentricity : public KELCSConcentricity {
 public:
  KELZEBGeoVORConcentricity() = default;
  ~KELZEBGeoVORConcentricity() override;
};
