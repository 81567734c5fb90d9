// Base of the modeller's geometric objects: points, curves, surfaces and the
// topological cells that carry them. Owned by its KELGeoFactory.
#pragma once

#include "KELIPYLObject.h"

class KELGeometry : public KELIPYLObject {
 protected:
  KELGeometry(KELGeoFactory* iFactory, unsigned int iTypeCode) : KELIPYLObject(iFactory, iTypeCode) {}
  ~KELGeometry() override = default;
};
