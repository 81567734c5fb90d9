// The coaxiality that keeps a parametric move on its fixed axis. Owned by the manager.
#pragma once

#include "KELCSGeomConstraint.h"

class KELZEBGeoVORCoaxiality : public KELCSCoaxiality {
 public:
  KELZEBGeoVORCoaxiality() = default;
  ~KELZEBGeoVORCoaxiality() override;
};
