/*
 * Keeps a line in two forms, the origin and direction that give points and lengths in closed form,
 * and an OCCT line built from the same values.
 */
#include "KELLine.h"

#include <Geom_Line.hxx>

#include <cmath>

#include "occt/KELOcctGeometry.h"

KELLine::KELLine(KELGeoFactory* iFactory, const KELMathPoint& iOrigin, const KELMathDirection& iDirection,
                 double iLow, double iHigh)
    : KELCurve(iFactory, KELPYLTypeCode::Line, iLow, iHigh), _Origin(iOrigin), _Direction(iDirection) {
  _Occt = std::make_unique<KELOcctCurve>();
  _Occt->Curve3d = new Geom_Line(KELToOcct(_Origin), gp_Dir(KELToOcct(_Direction)));
}

KELLine::~KELLine() = default;

void KELLine::GetMathLine(KELMathLine& oLine) const { oLine.Set(_Origin, _Direction); }

double KELLine::GetLength(const KELCrvParam& iFrom, const KELCrvParam& iTo) const {
  // Unit speed makes the parameter difference a length, in either order: from 7 to 2 gives 5.
  return std::fabs(iTo.GetParam() - iFrom.GetParam());
}

void KELLine::Evaluate(double iParam, int iOrder, KELMathPoint& oPoint, KELMathVector oDerivatives[3]) const {
  // Closed form: exact and cheaper than the OCCT call.
  oPoint = _Origin + iParam * _Direction;
  if (iOrder >= 1) oDerivatives[0] = _Direction;
  // Derivatives past the first vanish; entries above iOrder are left untouched.
  for (int k = 1; k < iOrder && k < 3; ++k) oDerivatives[k] = KELMathVector();
}
