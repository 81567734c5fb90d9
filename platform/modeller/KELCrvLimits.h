// The parameter interval of a modeller curve, low then high. Value class,
// owned by whoever holds it.
#pragma once

#include "KELCrvParam.h"

class KELCrvLimits {
 public:
  KELCrvLimits() = default;
  KELCrvLimits(const KELCrvParam& iLow, const KELCrvParam& iHigh) : _Low(iLow), _High(iHigh) {}
  KELCrvLimits(double iLow, double iHigh, KELCurve* iCurve = nullptr) : _Low(iLow, iCurve), _High(iHigh, iCurve) {}

  void GetExtremities(KELCrvParam& oLow, KELCrvParam& oHigh) const {
    oLow = _Low;
    oHigh = _High;
  }
  void GetLow(KELCrvParam& oLow) const { oLow = _Low; }
  void GetHigh(KELCrvParam& oHigh) const { oHigh = _High; }
  const KELCrvParam& GetLow() const { return _Low; }
  const KELCrvParam& GetHigh() const { return _High; }
  void SetLow(const KELCrvParam& iLow) { _Low = iLow; }
  void SetHigh(const KELCrvParam& iHigh) { _High = iHigh; }
  double GetLowValue() const { return _Low.GetParam(); }
  double GetHighValue() const { return _High.GetParam(); }
  // Binds both extremities to a curve.
  void SetCurve(KELCurve* iCurve) {
    _Low.SetCurve(iCurve);
    _High.SetCurve(iCurve);
  }

 private:
  KELCrvParam _Low;   // start of the interval
  KELCrvParam _High;  // end of the interval
};
