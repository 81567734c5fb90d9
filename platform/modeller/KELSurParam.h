// A parameter point (u, v) on a modeller surface. Value class, owned by
// whoever holds it; the surface is not held.
#pragma once

class KELSurface;

class KELSurParam {
 public:
  KELSurParam() = default;
  KELSurParam(double iU, double iV, KELSurface* iSurface = nullptr) : _U(iU), _V(iV), _Surface(iSurface) {}

  void GetParams(double& oU, double& oV) const {
    oU = _U;
    oV = _V;
  }
  void SetParams(double iU, double iV) {
    _U = iU;
    _V = iV;
  }
  double GetU() const { return _U; }
  double GetV() const { return _V; }
  KELSurface* GetSurface() const { return _Surface; }
  void SetSurface(KELSurface* iSurface) { _Surface = iSurface; }

 private:
  double _U = 0.0;                 // first parameter
  double _V = 0.0;                 // second parameter
  KELSurface* _Surface = nullptr;  // surface of the parameters; null when unbound
};
