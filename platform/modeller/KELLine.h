// A straight line curve of the modeller: origin and unit direction, the
// parameter is the signed distance from the origin. Owned by its factory.
#pragma once

#include "KELCurve.h"
#include "KELMathDirection.h"
#include "KELMathLine.h"

class KELLine : public KELCurve {
 public:
  const KELMathPoint& GetOrigin() const { return _Origin; }
  const KELMathDirection& GetDirection() const { return _Direction; }
  // The line as a math line (origin, unit direction).
  void GetMathLine(KELMathLine& oLine) const;
  using KELCurve::GetLength;
  double GetLength(const KELCrvParam& iFrom, const KELCrvParam& iTo) const override;
  void Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const override;

 private:
  friend class KELGeoFactory;
  KELLine(KELGeoFactory* iFactory, const KELMathPoint& iOrigin, const KELMathDirection& iDirection, double iLow,
          double iHigh);
  ~KELLine() override;

  KELMathPoint _Origin;         // point at parameter 0
  KELMathDirection _Direction;  // unit speed
};
