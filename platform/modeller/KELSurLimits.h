// The parameter box of a modeller surface or face: U low, V low, U high,
// V high. Value class, owned by whoever holds it.
#pragma once

class KELSurLimits {
 public:
  KELSurLimits() = default;
  KELSurLimits(double iULow, double iVLow, double iUHigh, double iVHigh)
      : _ULow(iULow), _VLow(iVLow), _UHigh(iUHigh), _VHigh(iVHigh) {}

  void GetExtremities(double& oULow, double& oVLow, double& oUHigh, double& oVHigh) const {
    oULow = _ULow;
    oVLow = _VLow;
    oUHigh = _UHigh;
    oVHigh = _VHigh;
  }
  void SetExtremities(double iULow, double iVLow, double iUHigh, double iVHigh) {
    _ULow = iULow;
    _VLow = iVLow;
    _UHigh = iUHigh;
    _VHigh = iVHigh;
  }
  double GetULow() const { return _ULow; }
  double GetVLow() const { return _VLow; }
  double GetUHigh() const { return _UHigh; }
  double GetVHigh() const { return _VHigh; }
  bool Contains(double iU, double iV, double iSlack = 0.0) const {
    return iU >= _ULow - iSlack && iU <= _UHigh + iSlack && iV >= _VLow - iSlack && iV <= _VHigh + iSlack;
  }

 private:
  double _ULow = 0.0, _VLow = 0.0, _UHigh = 0.0, _VHigh = 0.0;  // the box, low corner first
};
