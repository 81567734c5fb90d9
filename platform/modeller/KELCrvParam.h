// A parameter on a modeller curve: its value and the curve it is expressed
// on. Value class, owned by whoever holds it; the curve is not held.
#pragma once

class KELCurve;

class KELCrvParam {
 public:
  KELCrvParam() = default;
  explicit KELCrvParam(double iValue, KELCurve* iCurve = nullptr) : _Value(iValue), _Curve(iCurve) {}

  double GetParam() const { return _Value; }
  void SetParam(double iValue) { _Value = iValue; }
  // The parameter at iRatio of the way from iLow to iHigh, on their curve.
  // Bounds on two different curves: soft assertion, the parameter untouched.
  void SetParam(double iRatio, const KELCrvParam& iLow, const KELCrvParam& iHigh);

  KELCurve* GetCurve() const { return _Curve; }
  void SetCurve(KELCurve* iCurve) { _Curve = iCurve; }

  // Order of values; parameters of different curves are not ordered (false).
  bool operator>(const KELCrvParam& iOther) const;
  bool operator<(const KELCrvParam& iOther) const { return iOther > *this; }

 private:
  double _Value = 0.0;         // the parameter value
  KELCurve* _Curve = nullptr;  // curve the value is on; null when unbound
};
