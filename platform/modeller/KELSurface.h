// Base of the modeller's surfaces (plane, cylinder, cone, sphere, torus,
// spline): parameter box, evaluation, normal, closure and periodicity, axis
// frame. Owned by its KELGeoFactory.
#pragma once

#include <memory>

#include "KELGeometry.h"
#include "KELMathAxis.h"
#include "KELMathDirection.h"
#include "KELMathPoint.h"
#include "KELSurLimits.h"
#include "KELSurParam.h"

struct KELOcctSurface;

class KELSurface : public KELGeometry {
 public:
  void GetLimits(KELSurLimits& oLimits) const { oLimits = _Limits; }
  const KELSurLimits& GetLimits() const { return _Limits; }
  // New limits inside the maximal ones; false with the soft assertion for
  // an empty or non-finite box or one outside them.
  bool SetLimits(const KELSurLimits& iLimits);
  // The largest box the surface is defined on (one period from the low
  // limit in a periodic direction, +-KELSurfaceUnbounded where unbounded).
  void GetMaxLimits(KELSurLimits& oLimits) const;

  // The geometric representation the surface stands on: the canonical
  // surfaces and splines are their own.
  virtual KELSurface* GetBasicSurface() const { return const_cast<KELSurface*>(this); }

  // Point and first derivatives at (u, v); outputs may be null. False with
  // the soft assertion for non-finite parameters.
  bool Eval(const KELSurParam& iParam, KELMathPoint* oPoint, KELMathVector* oDu = nullptr,
            KELMathVector* oDv = nullptr) const;
  KELMathPoint EvalPoint(double iU, double iV) const;
  // The unit normal Su x Sv; false at a degenerate point (a pole).
  bool EvalNormal(const KELSurParam& iParam, KELMathDirection& oNormal) const;
  // All partial derivatives up to order 3 at (u, v): oD[i][j] is
  // d^(i+j) S / du^i dv^j (oD[0][0] unused), with i + j <= 3.
  void EvaluateDerivatives(double iU, double iV, KELMathPoint& oPoint, KELMathVector oD[4][4]) const;

  bool IsPeriodicU() const;
  bool IsPeriodicV() const;
  // Parameter length of a period; 0 when not periodic.
  double GetPeriodU() const;
  double GetPeriodV() const;
  // Closed in a direction: periodic there and its limits cover a period,
  // so that the box has a seam.
  bool IsClosedU() const;
  bool IsClosedV() const;

  // The surface's frame: origin, first, second and third direction (the
  // axis for surfaces of revolution, the normal for a plane).
  void GetAxis(KELMathPoint& oOrigin, KELMathVector& oFirst, KELMathVector& oSecond, KELMathVector& oThird) const;
  const KELMathAxis& GetAxis() const { return _Axis; }

  // The image of this surface under a similitude, made in iFactory, and the
  // map from this surface's parameters to the image's. Null with the soft
  // assertion for another transformation.
  KELSurface* CreateTransformedSurface(const class KELMathTransformation& iTransformation, KELGeoFactory* iFactory,
                                       class KELMathTransformation2D& oMap) const;
  // Whether the translation carries the surface onto itself (within the
  // factory's resolution), and then the map of the parameter plane it
  // induces: a plane along itself, a cylinder along its axis; any surface
  // under a null translation (the identity).
  bool IsInvariantByTranslation(const KELMathVector& iTranslation, class KELMathTransformation2D& oMap) const;

  // The OCCT evaluator for the operator bridge.
  const KELOcctSurface* GetOcctSurface() const { return _Occt.get(); }

 protected:
  KELSurface(KELGeoFactory* iFactory, unsigned int iTypeCode, const KELMathAxis& iAxis, const KELSurLimits& iLimits,
             std::unique_ptr<KELOcctSurface> iSurface);
  ~KELSurface() override;
  double GetResolution() const;
  // For subclasses that read their plain state out of the evaluator first.
  void SetOcctSurface(std::unique_ptr<KELOcctSurface> iSurface);

 private:
  KELMathAxis _Axis;                        // frame of the surface
  KELSurLimits _Limits;                     // parameter box
  std::unique_ptr<KELOcctSurface> _Occt;    // evaluator, with our parameter scales
};

// Bound given for the maximal limits of an unbounded direction.
inline constexpr double KELSurfaceUnbounded = 1.0e10;
