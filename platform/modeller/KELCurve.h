// Base of the modeller's curves (lines, circles, splines, p-curves, edge
// curves): limits, evaluation, closure, length. Owned by its KELGeoFactory.
#pragma once

#include <memory>

#include "KELCrvEvalCommand.h"
#include "KELCrvLimits.h"
#include "KELGeometry.h"
#include "KELMathPoint.h"
#include "KELMathVector.h"

struct KELOcctCurve;

class KELCurve : public KELGeometry {
 public:
  // The parameter interval, bound to this curve.
  void GetLimits(KELCrvLimits& oLimits) const;
  KELCrvLimits GetLimits() const;
  // New limits inside the maximal ones; false with the soft assertion for
  // an empty, inverted or non-finite interval or one outside them.
  bool SetLimits(const KELCrvLimits& iLimits);
  // The largest interval the curve is defined on (a period from the low
  // limit for periodic curves).
  virtual void GetMaxLimits(double& oLow, double& oHigh) const;

  // Point and derivatives asked by iCommand (KELCrvEvalCommand flags) at a
  // parameter of this curve; outputs not asked may be null. False with the
  // soft assertion for a non-finite parameter or a missing output.
  bool Eval(const KELCrvParam& iParam, int iCommand, KELMathPoint* oPoint, KELMathVector* oFirst = nullptr,
            KELMathVector* oSecond = nullptr, KELMathVector* oThird = nullptr) const;
  KELMathPoint EvalPoint(double iParam) const;
  KELMathVector EvalFirstDerivative(double iParam) const;

  virtual bool IsPeriodic() const { return false; }
  // Parameter length of a period; 0 when not periodic.
  virtual double GetPeriod() const { return 0.0; }
  // The ends of the limits meet (within the factory's resolution).
  bool IsClosed() const;

  // Arc length between two parameters, whatever their order.
  virtual double GetLength(const KELCrvParam& iFrom, const KELCrvParam& iTo) const;
  double GetLength() const;

  // The parameter of the point of the curve, within its limits, nearest to
  // iPoint; false when none is found.
  bool Project(const KELMathPoint& iPoint, KELCrvParam& oParam, double* oDistance = nullptr) const;

  // The image of this curve under a similitude, made in iFactory (p-curves
  // with the image of their surface), and the map from this curve's
  // parameter to the image's. Null with the soft assertion for another
  // transformation or a curve the factory refuses.
  KELCurve* CreateTransformedCurve(const class KELMathTransformation& iTransformation, KELGeoFactory* iFactory,
                                   class KELMathTransformation1D& oMap) const;

  // The OCCT evaluator for the operator bridge; null for edge curves.
  const KELOcctCurve* GetOcctCurve() const { return _Occt.get(); }

  // Point and derivatives 1 to iOrder (0 to 3) at a parameter; no checks.
  virtual void Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const;

 protected:
  KELCurve(KELGeoFactory* iFactory, unsigned int iTypeCode, double iLow, double iHigh);
  ~KELCurve() override;
  // The resolution of the owning factory (the default one without factory).
  double GetResolution() const;
  // For curves that check their own bounds (edge curves over their members).
  void SetLimitValues(double iLow, double iHigh) {
    _Low = iLow;
    _High = iHigh;
  }

  std::unique_ptr<KELOcctCurve> _Occt;  // evaluator; null when the subclass evaluates alone

 private:
  double _Low;   // low limit
  double _High;  // high limit
};
