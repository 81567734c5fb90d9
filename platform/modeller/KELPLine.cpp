/*
 * Evaluates a straight line in a surface's parameter plane in closed form and tells whether it
 * follows an iso line. Its Evaluate2D replaces the OCCT-based one, so the inherited 3D evaluation
 * runs on it too.
 */
#include "KELPLine.h"

#include <Geom2d_Line.hxx>

#include <cmath>

#include "occt/KELOcctGeometry.h"

namespace {
// A component this small of a unit direction is taken as none.
constexpr double KELIsoDirectionEpsilon = 1e-12;

// gp_Dir2d normalises its input while Evaluate2D uses the stored direction as is, so the two forms
// agree only for a unit direction.
std::unique_ptr<KELOcctCurve> MakePLine(const KELMathPoint2D& iOrigin, const KELMathVector2D& iDirection) {
  auto curve = std::make_unique<KELOcctCurve>();
  curve->Curve2d = new Geom2d_Line(gp_Pnt2d(iOrigin.GetX(), iOrigin.GetY()),
                                   gp_Dir2d(iDirection.GetX(), iDirection.GetY()));
  return curve;
}
}  // namespace

KELPLine::KELPLine(KELGeoFactory* iFactory, KELSurface* iSurface, const KELMathPoint2D& iOrigin,
                   const KELMathVector2D& iDirection, double iLow, double iHigh)
    : KELPCurve(iFactory, KELPYLTypeCode::PLine, iSurface, MakePLine(iOrigin, iDirection), iLow, iHigh),
      _Origin(iOrigin),
      _Direction(iDirection) {}

KELPLine::~KELPLine() = default;

void KELPLine::GetSurfaceParam(KELSurParam& oParam) const {
  oParam = KELSurParam(_Origin.GetX(), _Origin.GetY(), GetSurface());
}

int KELPLine::GetIsoKind(double* oConstant) const {
  int kind = 0;
  if (std::fabs(_Direction.GetX()) <= KELIsoDirectionEpsilon) kind = 1;
  else if (std::fabs(_Direction.GetY()) <= KELIsoDirectionEpsilon) kind = 2;
  // Direction (0, 1) from origin (3, 5) keeps U fixed, so the kind is 1 and the constant 3.
  if (oConstant) *oConstant = kind == 1 ? _Origin.GetX() : kind == 2 ? _Origin.GetY() : 0.0;
  return kind;
}

void KELPLine::Evaluate2D(double iParam, int iOrder, KELMathPoint2D& oPoint, KELMathVector2D oDerivatives[3]) const {
  oPoint = _Origin + iParam * _Direction;
  if (iOrder >= 1) oDerivatives[0] = _Direction;
  // These zeros are needed: KELPCurve::Evaluate asks for order 3 and reads them in its chain rule.
  for (int k = 1; k < iOrder && k < 3; ++k) oDerivatives[k] = KELMathVector2D();
}
