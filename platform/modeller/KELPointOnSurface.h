// A point representation on a modeller surface: a parameter point (u, v).
// Owned by its factory; it holds the surface as a part.
#pragma once

#include "KELGeometry.h"
#include "KELMathPoint.h"
#include "KELSurParam.h"

class KELPointOnSurface : public KELGeometry {
 public:
  KELSurface* GetSurface() const { return _Param.GetSurface(); }
  const KELSurParam& GetParam() const { return _Param; }
  void GetMathPoint(KELMathPoint& oPoint) const;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 private:
  friend class KELGeoFactory;
  KELPointOnSurface(KELGeoFactory* iFactory, const KELSurParam& iParam);
  ~KELPointOnSurface() override;

  KELSurParam _Param;  // bound to the surface, which is held as a part
};
