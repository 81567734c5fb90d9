/*
 * Evaluates real functions over a closed interval, either one constant or a chain of other laws.
 * Evaluate checks the parameter, then hands it to the virtual EvaluateInside, which can rely on
 * that check. A composite picks the piece for the parameter and goes through that piece's own
 * Evaluate.
 */
#include "KELLaw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

KELLaw::KELLaw(KELGeoFactory* iFactory, unsigned int iTypeCode, double iLow, double iHigh)
    : KELGeometry(iFactory, iTypeCode), _Low(iLow), _High(iHigh) {}

KELLaw::~KELLaw() = default;

bool KELLaw::Evaluate(double iParam, double& oValue, double* oDerivative) const {
  // The finite test is needed because NaN fails both comparisons and would slip through. On
  // failure neither output is written.
  if (!std::isfinite(iParam) || iParam < _Low || iParam > _High) {
    KELPYLNULL();
    return false;
  }
  double derivative = 0.0;
  EvaluateInside(iParam, oValue, derivative);
  if (oDerivative) *oDerivative = derivative;
  return true;
}

void KELLaw::GetPieces(std::vector<KELLaw*>& oPieces, std::vector<double>& oBreaks) const {
  oPieces = {const_cast<KELLaw*>(this)};
  oBreaks = {_Low, _High};
}

KELConstantLaw::KELConstantLaw(KELGeoFactory* iFactory, double iValue, double iLow, double iHigh)
    : KELLaw(iFactory, KELPYLTypeCode::ConstantLaw, iLow, iHigh), _Value(iValue) {}

KELConstantLaw::~KELConstantLaw() = default;

void KELConstantLaw::EvaluateInside(double, double& oValue, double& oDerivative) const {
  oValue = _Value;
  oDerivative = 0.0;
}

// The breaks must not be empty: the base reads the first and last as its interval before the
// member takes the vector over.
KELCompositeLaw::KELCompositeLaw(KELGeoFactory* iFactory, std::vector<KELLaw*> iPieces, std::vector<double> iBreaks)
    : KELLaw(iFactory, KELPYLTypeCode::CompositeLaw, iBreaks.front(), iBreaks.back()),
      _Pieces(std::move(iPieces)),
      _Breaks(std::move(iBreaks)) {
  // A piece listed twice is held twice, just as GetParts lists it twice.
  for (KELLaw* piece : _Pieces) TakePart(piece);
}

KELCompositeLaw::~KELCompositeLaw() = default;

void KELCompositeLaw::GetPieces(std::vector<KELLaw*>& oPieces, std::vector<double>& oBreaks) const {
  oPieces = _Pieces;
  oBreaks = _Breaks;
}

void KELCompositeLaw::GetParts(std::vector<KELIPYLObject*>& oParts) const {
  KELLaw::GetParts(oParts);
  for (KELLaw* piece : _Pieces) oParts.push_back(piece);
}

void KELCompositeLaw::EvaluateInside(double iParam, double& oValue, double& oDerivative) const {
  // The last break not above the parameter starts its piece.
  const auto it = std::upper_bound(_Breaks.begin(), _Breaks.end() - 1, iParam);
  // With breaks 0, 2, 5 the search leaves out the 5: parameter 1 gives piece 0, 2 gives piece 1,
  // and 5 stays in piece 1.
  const size_t piece = std::min(static_cast<size_t>(std::max<std::ptrdiff_t>(it - _Breaks.begin() - 1, 0)),
                                _Pieces.size() - 1);
  const KELLaw* law = _Pieces[piece];
  // A piece is asked at its own parameter, clamped to its interval.
  const double at = std::clamp(iParam, law->GetLow(), law->GetHigh());
  law->Evaluate(at, oValue, &oDerivative);
}
