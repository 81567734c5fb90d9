/*
 * Evaluates a curve drawn in a surface's parameter plane, both in that plane and in 3D. Evaluate2D
 * gives (u, v) and its derivatives, and Evaluate feeds them to the surface and combines the two by
 * the chain rule. Evaluate2D is virtual, so a subclass with a closed form changes the 3D result's
 * input without touching Evaluate.
 */
#include "KELPCurve.h"

#include <Geom2d_BSplineCurve.hxx>

#include <cmath>

#include "KELPYLnull.h"
#include "KELSurface.h"
#include "occt/KELOcctGeometry.h"

KELPCurve::KELPCurve(KELGeoFactory* iFactory, unsigned int iTypeCode, KELSurface* iSurface,
                     std::unique_ptr<KELOcctCurve> iCurve, double iLow, double iHigh)
    : KELCurve(iFactory, iTypeCode, iLow, iHigh), _Surface(iSurface) {
  _Occt = std::move(iCurve);
  // This hold keeps the factory from freeing the surface while the p-curve lives.
  TakePart(_Surface);
}

KELPCurve::~KELPCurve() = default;

void KELPCurve::GetParts(std::vector<KELIPYLObject*>& oParts) const { oParts.push_back(_Surface); }

void KELPCurve::Evaluate2D(double iParam, int iOrder, KELMathPoint2D& oPoint, KELMathVector2D oDerivatives[3]) const {
  gp_Pnt2d p;
  gp_Vec2d d[3];
  _Occt->Curve2d->D3(iParam, p, d[0], d[1], d[2]);
  oPoint = KELMathPoint2D(p.X(), p.Y());
  // OCCT computes all three derivatives, but only those asked for are written; a caller must not
  // read the others.
  for (int k = 0; k < iOrder && k < 3; ++k) oDerivatives[k] = KELMathVector2D(d[k].X(), d[k].Y());
}

// A general p-curve answers 0 even if its shape happens to follow an iso line, as the geometry is
// not examined.
int KELPCurve::GetIsoKind(double* oConstant) const {
  if (oConstant) *oConstant = 0.0;
  return 0;
}

void KELPCurve::Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const {
  KELMathPoint2D uv;
  KELMathVector2D c[3];
  // Any order from 1 up asks for all three, because the second and third are read below before the
  // order is looked at again.
  Evaluate2D(iParam, iOrder < 1 ? 0 : 3, uv, c);
  if (iOrder < 1) {
    // The point alone: the surface evaluation EvaluateDerivatives makes, its
    // derivatives left unscaled and unused.
    const KELOcctSurface* occt = _Surface->GetOcctSurface();
    gp_Pnt p;
    gp_Vec du, dv, duu, dvv, duv, duuu, dvvv, duuv, duvv;
    // The scales turn modeller parameters into those of the OCCT surface, so they must be applied
    // before the call.
    occt->Surface->D3(occt->UScale * uv.GetX(), occt->VScale * uv.GetY(), p, du, dv, duu, dvv, duv, duuu, dvvv, duuv,
                      duvv);
    oPoint = KELFromOcct(p);
    return;
  }
  KELMathVector s[4][4];
  _Surface->EvaluateDerivatives(uv.GetX(), uv.GetY(), oPoint, s);
  if (iOrder < 1) return;
  const double u1 = c[0].GetX(), v1 = c[0].GetY(), u2 = c[1].GetX(), v2 = c[1].GetY();
  const double u3 = c[2].GetX(), v3 = c[2].GetY();
  // Chain rule of C(t) = S(u(t), v(t)).
  oDerivatives[0] = u1 * s[1][0] + v1 * s[0][1];
  if (iOrder < 2) return;
  // s[i][j] is the derivative taken i times in U and j times in V. With u' = 2 and v' = 3 the
  // first three factors are 4, 12 and 9; the u'' and v'' terms add the bend of the curve in the
  // plane.
  oDerivatives[1] = (u1 * u1) * s[2][0] + (2.0 * u1 * v1) * s[1][1] + (v1 * v1) * s[0][2] + u2 * s[1][0] + v2 * s[0][1];
  if (iOrder < 3) return;
  oDerivatives[2] = (u1 * u1 * u1) * s[3][0] + (3.0 * u1 * u1 * v1) * s[2][1] + (3.0 * u1 * v1 * v1) * s[1][2] +
                    (v1 * v1 * v1) * s[0][3] + (3.0 * u1 * u2) * s[2][0] + (3.0 * (u2 * v1 + u1 * v2)) * s[1][1] +
                    (3.0 * v1 * v2) * s[0][2] + u3 * s[1][0] + v3 * s[0][1];
}

bool KELPCurve::EvalOnSurface(const KELCrvParam& iParam, KELSurParam& oParam, KELMathVector2D* oTangentUV,
                              KELMathVector* oTangent) const {
  const double t = iParam.GetParam();
  // Only finiteness is checked, not the curve's interval; on failure no output is written.
  if (!std::isfinite(t)) {
    KELPYLNULL();
    return false;
  }
  KELMathPoint2D uv;
  KELMathVector2D d[3];
  Evaluate2D(t, 1, uv, d);
  oParam = KELSurParam(uv.GetX(), uv.GetY(), _Surface);
  if (oTangentUV) *oTangentUV = d[0];
  if (oTangent) {
    KELMathPoint point;
    KELMathVector derivatives[3];
    Evaluate(t, 1, point, derivatives);
    *oTangent = derivatives[0];
  }
  return true;
}

bool KELPCurve::GetSplineData(std::vector<KELMathPoint2D>& oPoles, std::vector<double>& oWeights,
                              std::vector<double>& oKnots, std::vector<int>& oMults, int& oDegree) const {
  const Handle(Geom2d_BSplineCurve) spline = Handle(Geom2d_BSplineCurve)::DownCast(_Occt->Curve2d);
  // Lines and circles fail the downcast and leave every output as it was.
  if (spline.IsNull()) return false;
  oPoles.clear();
  oWeights.clear();
  oKnots.clear();
  oMults.clear();
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    oPoles.emplace_back(spline->Pole(i).X(), spline->Pole(i).Y());
    if (spline->IsRational()) oWeights.push_back(spline->Weight(i));
  }
  for (int i = 1; i <= spline->NbKnots(); ++i) {
    // Knots are distinct, with their repeats in oMults: a cubic with knots 0, 1 and multiplicities
    // 4, 4 has 4 poles.
    oKnots.push_back(spline->Knot(i));
    oMults.push_back(spline->Multiplicity(i));
  }
  oDegree = spline->Degree();
  return true;
}
