// A B-spline curve of the modeller (rational when it has weights), kept as
// its poles, weights, knots, multiplicities and degree. Owned by its factory.
#pragma once

#include <vector>

#include "KELCurve.h"

class KELSplineCurve : public KELCurve {
 public:
  int GetDegree() const { return _Degree; }
  const std::vector<KELMathPoint>& GetPoles() const { return _Poles; }
  // Empty for a polynomial curve.
  const std::vector<double>& GetWeights() const { return _Weights; }
  const std::vector<double>& GetKnots() const { return _Knots; }
  const std::vector<int>& GetMultiplicities() const { return _Mults; }

  // Extends the curve past its end (iAtEnd) or its start, tangentially and
  // with its curvature, by an arc of at least iLength; the stretch it had
  // keeps its parameters, and its limits grow to the new end. False, the
  // curve unchanged, when it cannot be extended.
  bool Extend(double iLength, bool iAtEnd);

 private:
  friend class KELGeoFactory;
  // The OCCT curve is made first by the factory, which refuses bad data.
  KELSplineCurve(KELGeoFactory* iFactory, std::unique_ptr<KELOcctCurve> iCurve);
  ~KELSplineCurve() override;
  // Reads poles, weights, knots and degree out of the evaluator.
  void ReadData();

  std::vector<KELMathPoint> _Poles;  // control points
  std::vector<double> _Weights;      // one per pole, or none
  std::vector<double> _Knots;        // distinct knots, ascending
  std::vector<int> _Mults;           // multiplicity of each knot
  int _Degree;                       // polynomial degree
};
