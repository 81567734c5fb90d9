// The general surface of the modeller: a B-spline surface (rational when it
// has weights) kept as its pole grid, knots, multiplicities and degrees; U
// and V are its knot parameters. Owned by its factory.
#pragma once

#include <vector>

#include "KELSurface.h"

class KELSplineSurface : public KELSurface {
 public:
  int GetNbUPoles() const { return _NbUPoles; }
  int GetNbVPoles() const { return _NbVPoles; }
  // Poles row by row: pole (i, j), from 0, at i * GetNbVPoles() + j.
  const std::vector<KELMathPoint>& GetPoles() const { return _Poles; }
  // Empty for a polynomial surface; otherwise laid out as the poles.
  const std::vector<double>& GetWeights() const { return _Weights; }
  const std::vector<double>& GetUKnots() const { return _UKnots; }
  const std::vector<double>& GetVKnots() const { return _VKnots; }
  const std::vector<int>& GetUMultiplicities() const { return _UMults; }
  const std::vector<int>& GetVMultiplicities() const { return _VMults; }
  int GetUDegree() const { return _UDegree; }
  int GetVDegree() const { return _VDegree; }

 private:
  friend class KELGeoFactory;
  // The OCCT surface is made first by the factory, which refuses bad data.
  KELSplineSurface(KELGeoFactory* iFactory, std::unique_ptr<KELOcctSurface> iSurface, const KELSurLimits& iLimits);
  ~KELSplineSurface() override;

  int _NbUPoles = 0, _NbVPoles = 0;  // grid size
  std::vector<KELMathPoint> _Poles;  // row by row
  std::vector<double> _Weights;      // as the poles, or none
  std::vector<double> _UKnots, _VKnots;
  std::vector<int> _UMults, _VMults;
  int _UDegree = 0, _VDegree = 0;
};
