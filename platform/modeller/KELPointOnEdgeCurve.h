// A point representation on a modeller edge curve: a parameter on one of
// the curves under the edge curve. Owned by its factory; it holds the edge
// curve as a part.
#pragma once

#include "KELCrvParam.h"
#include "KELGeometry.h"
#include "KELMathPoint.h"

class KELCurve;
class KELEdgeCurve;

class KELPointOnEdgeCurve : public KELGeometry {
 public:
  KELEdgeCurve* GetEdgeCurve() const { return _EdgeCurve; }
  // The parameter as given, bound to the curve it is on.
  const KELCrvParam& GetParam() const { return _Param; }
  // The parameter on another curve under the edge curve (or the edge curve
  // itself); false with the soft assertion when that curve is not there.
  bool GetParam(KELCurve* iCurve, KELCrvParam& oParam) const;
  void GetMathPoint(KELMathPoint& oPoint) const;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 private:
  friend class KELGeoFactory;
  KELPointOnEdgeCurve(KELGeoFactory* iFactory, KELEdgeCurve* iEdgeCurve, const KELCrvParam& iParam);
  ~KELPointOnEdgeCurve() override;

  KELEdgeCurve* _EdgeCurve;  // held as a part
  KELCrvParam _Param;        // bound to the edge curve or a curve under it
};
