// The configuration of the modeller's algorithms handed to every operator
// through its topological data. Reference counted: made with new, given back
// with Release.
#pragma once

#include "KELBaseUnknown.h"

class KELSoftwareConfiguration : public KELBaseUnknown {
 public:
  KELSoftwareConfiguration() = default;

 protected:
  ~KELSoftwareConfiguration() override = default;
};
