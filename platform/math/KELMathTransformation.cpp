/*
 * Builds, composes, classifies and applies affine maps x' = M x + t of 3D space. Points take both
 * M and t, whereas vectors and directions take M alone. Since matrices act on vectors, a point is
 * first turned into its offset from the default-constructed point. The coefficient and matrix
 * constructors store what they are given, so a map may shear, reflect or be singular; the Is...
 * queries and ComputeInverse find that out when called.
 */
#include "KELMathTransformation.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "KELPYLnull.h"

namespace {
// Translations shorter than this are round-off: far below the resolution of
// the smallest scale a modeller accepts.
constexpr double IdentityLengthEpsilon = 1.0e-9;
// Orthogonality of a matrix (Q^T Q against k^2 I, relative).
constexpr double OrthogonalityEpsilon = 1.0e-9;
// Below this sine of the angle the skew part no longer gives the axis well.
constexpr double SmallSine = 0.5;

// Largest |(M^T M)_ij - k2 delta_ij| relative to k2.
double OrthogonalityDefect(const KELMath3x3Matrix& iM, double iK2) {
  double defect = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const double product = iM.GetColumn(i) * iM.GetColumn(j);
      defect = std::max(defect, std::fabs(product - (i == j ? iK2 : 0.0)));
    }
  // Dividing by iK2 makes the defect independent of scale: with columns of length 2 (iK2 = 4), an
  // error of 4e-9 in a product counts as 1e-9. iK2 must be positive; IsRotation passes 1 and
  // IsSimilitude rejects 0 beforehand.
  return defect / iK2;
}
}  // namespace

KELMathTransformation::KELMathTransformation() = default;

KELMathTransformation::KELMathTransformation(const double* iCoefs) { SetCoef(iCoefs); }

KELMathTransformation::KELMathTransformation(const KELMath3x3Matrix& iMatrix, const KELMathVector& iVector)
    : _Matrix(iMatrix), _Vector(iVector) {}

KELMathTransformation::KELMathTransformation(const KELMathVector& iTranslation) : _Vector(iTranslation) {}

// A fixed centre c needs c = k c + t, hence t = (1 - k) c. Ratio 3 about (1,0,0) gives t =
// (-2,0,0), and (2,0,0) goes to (4,0,0), three times as far from the centre.
KELMathTransformation::KELMathTransformation(const KELMathPoint& iCentre, double iRatio)
    : _Matrix(iRatio * KELMath3x3Matrix()),
      _Vector((1.0 - iRatio) * (iCentre - KELMathPoint())) {}

void KELMathTransformation::SetCoef(const double* iCoefs) {
  if (!iCoefs) {
    *this = KELMathTransformation();
    return;
  }
  _Matrix.SetCoef(iCoefs);
  _Vector.SetCoord(iCoefs[9], iCoefs[10], iCoefs[11]);
}

void KELMathTransformation::GetCoef(double oCoefs[KELMathTransformationCoefCount]) const {
  _Matrix.GetCoef(oCoefs);
  _Vector.GetCoord(oCoefs + 9);
}

HRESULT KELMathTransformation::Set(const KELMathAxis& iFrom, const KELMathAxis& iTo) {
  const KELMath3x3Matrix from(iFrom.GetFirstDirection(), iFrom.GetSecondDirection(),
                              iFrom.GetThirdDirection());
  const KELMath3x3Matrix to(iTo.GetFirstDirection(), iTo.GetSecondDirection(), iTo.GetThirdDirection());
  KELMath3x3Matrix fromInverse;
  if (FAILED(from.Inverse(fromInverse))) return E_FAIL;
  // The inverse turns a vector into its components along iFrom's directions, and the product
  // rebuilds it from the same components along iTo's.
  _Matrix = to * fromInverse;
  // Needs the new _Matrix, so it must come after the line above; t is whatever still separates the
  // mapped iFrom origin from iTo's.
  _Vector = iTo.GetOrigin() - KELMathPoint() - _Matrix * (iFrom.GetOrigin() - KELMathPoint());
  return S_OK;
}

bool KELMathTransformation::IsIdentity() const {
  if (!_Matrix.IsIdentity()) return false;
  return std::fabs(_Vector.GetX()) <= IdentityLengthEpsilon &&
         std::fabs(_Vector.GetY()) <= IdentityLengthEpsilon &&
         std::fabs(_Vector.GetZ()) <= IdentityLengthEpsilon;
}

bool KELMathTransformation::IsRotation(double iTolerance, double& oAngle, KELMathLine& oAxis) const {
  // The identity must leave first: its skew part is null, so it has no axis to offer.
  if (_Matrix.IsIdentity()) return false;
  // Reflections are orthogonal too, and only the sign of the determinant tells them apart. The
  // negated comparison also turns away a NaN.
  if (OrthogonalityDefect(_Matrix, 1.0) > OrthogonalityEpsilon || !(_Matrix.Determinant() > 0.0))
    return false;
  const double m[3][3] = {{_Matrix.GetCoef(0, 0), _Matrix.GetCoef(0, 1), _Matrix.GetCoef(0, 2)},
                          {_Matrix.GetCoef(1, 0), _Matrix.GetCoef(1, 1), _Matrix.GetCoef(1, 2)},
                          {_Matrix.GetCoef(2, 0), _Matrix.GetCoef(2, 1), _Matrix.GetCoef(2, 2)}};
  // Skew part: 2 sin(angle) axis.
  const KELMathVector skew(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]);
  // The trace of a rotation is 1 + 2 cos(angle). Round-off can push the quotient just past 1 or
  // -1, hence the clamp.
  const double cosine = std::clamp((m[0][0] + m[1][1] + m[2][2] - 1.0) / 2.0, -1.0, 1.0);
  const double sine = skew.GetNorm() / 2.0;
  KELMathVector axis;
  // The skew part fades near 0 as well as near a half turn, but small angles stay in this branch
  // because the other formula carries the factor 1 - cos, which vanishes faster there.
  if (sine >= SmallSine || cosine > 0.0) {
    axis = skew;
  } else {
    // Near a half turn: (M + M^T) / 2 - cos I = (1 - cos) a a^T; its
    // largest column gives a, the skew part its sense.
    int best = 0;
    // For a half turn about z the cosine is -1 and the columns are null, null and (0,0,2), so the
    // third one is kept.
    double bestNorm = -1.0;
    KELMathVector columns[3];
    for (int j = 0; j < 3; ++j) {
      columns[j] = KELMathVector((m[0][j] + m[j][0]) / 2.0 - (j == 0 ? cosine : 0.0),
                                 (m[1][j] + m[j][1]) / 2.0 - (j == 1 ? cosine : 0.0),
                                 (m[2][j] + m[j][2]) / 2.0 - (j == 2 ? cosine : 0.0));
      if (columns[j].GetNorm() > bestNorm) {
        bestNorm = columns[j].GetNorm();
        best = j;
      }
    }
    axis = columns[best];
    // At an exact half turn the skew part is null and the sense stays as found; both senses then
    // describe the same rotation.
    if (axis * skew < 0.0) axis = -axis;
  }
  if (FAILED(axis.Normalize())) return false;
  // A screw (translation along the axis) has no fixed point.
  const double along = _Vector * axis;
  // The floor grows with the translation, so that a zero iTolerance does not reject a rotation for
  // mere cancellation error in the dot product.
  const double roundOff = KELMathRoundOffEpsilon * (1.0 + _Vector.GetNorm());
  if (std::fabs(along) > std::max(iTolerance, roundOff)) return false;
  // sine is a norm, hence never negative, and the angle stays within [0, pi]; the sense of turning
  // is carried by the axis alone.
  const double angle = std::atan2(sine, cosine);
  // The fixed point nearest the origin: (t + cot(angle/2) a x t) / 2, t the
  // translation across the axis.
  const KELMathVector across = _Vector - along * axis;
  // A quarter turn about z with t = (2,0,0) has cot = 1 and a x t = (0,2,0), so the centre is
  // (1,1,0), which the map indeed leaves in place. Towards a half turn the cotangent term dies out
  // and the centre tends to t / 2.
  const KELMathVector centre = 0.5 * (across + (1.0 / std::tan(angle / 2.0)) * (axis ^ across));
  oAngle = angle;
  oAxis.Set(KELMathPoint() + centre, axis);
  return true;
}

bool KELMathTransformation::IsRotation(double iTolerance) const {
  double angle = 0.0;
  KELMathLine axis;
  return IsRotation(iTolerance, angle, axis);
}

bool KELMathTransformation::IsScaling(KELMathPoint& ioCentre, double& ioFactor) const {
  const double k = _Matrix.GetCoef(0, 0);
  // One diagonal entry supplies k; comparing M / k with the identity then checks the other
  // entries. A negative k is accepted, as in a point reflection (k = -1).
  if (!(std::fabs(k) > 0.0)) return false;
  const KELMath3x3Matrix scaled = (1.0 / k) * _Matrix;
  if (!scaled.IsIdentity()) return false;
  // This case must precede the division by 1 - k below, which would blow up.
  if (std::fabs(k - 1.0) <= KELMathRoundOffEpsilon) {
    // Factor 1: the identity is a scaling (about any centre), a translation is not.
    return IsIdentity();
  }
  ioFactor = k;
  // Solves c = k c + t: with k = 3 and t = (4,0,0) the centre is (-2,0,0).
  ioCentre = KELMathPoint() + _Vector / (1.0 - k);
  return true;
}

bool KELMathTransformation::IsSimilitude() const {
  const KELMathVector c0 = _Matrix.GetColumn(0);
  const double k2 = c0.GetSquareNorm();
  if (!(k2 > 0.0) || !std::isfinite(k2)) return false;
  // The first column sets the scale that the other two must match. The determinant's sign is not
  // looked at, so mirror maps pass as well.
  return OrthogonalityDefect(_Matrix, k2) <= OrthogonalityEpsilon;
}

HRESULT KELMathTransformation::ComputeInverse(KELMathTransformation& oInverse) const {
  KELMath3x3Matrix inverse;
  if (FAILED(_Matrix.Inverse(inverse))) return E_FAIL;
  // From x = M^-1 (x' - t), the inverse translation is -M^-1 t.
  oInverse = KELMathTransformation(inverse, -(inverse * _Vector));
  return S_OK;
}

KELMathTransformation operator*(const KELMathTransformation& iA, const KELMathTransformation& iB) {
  // Expands A(B x + b) + a, which is why iB's translation goes through iA's matrix.
  return KELMathTransformation(iA._Matrix * iB._Matrix, iA._Matrix * iB._Vector + iA._Vector);
}

KELMathPoint operator*(const KELMathTransformation& iT, const KELMathPoint& iP) {
  return KELMathPoint() + (iT._Matrix * (iP - KELMathPoint()) + iT._Vector);
}

KELMathVector operator*(const KELMathTransformation& iT, const KELMathVector& iV) { return iT._Matrix * iV; }

KELMathDirection operator*(const KELMathTransformation& iT, const KELMathDirection& iD) {
  return KELMathDirection(iT._Matrix * static_cast<const KELMathVector&>(iD));
}

KELMathLine operator*(const KELMathTransformation& iT, const KELMathLine& iL) {
  return KELMathLine(iT * iL.GetOrigin(), iT._Matrix * iL.GetDirection());
}

KELMathPlane operator*(const KELMathTransformation& iT, const KELMathPlane& iP) {
  KELMathPlane image = iP;
  const KELMathPoint origin = iT * iP.GetOrigin();
  // The two in-plane directions are mapped, not the normal: under shear or unequal scaling M does
  // not carry normals to normals.
  const KELMathVector first = iT._Matrix * static_cast<const KELMathVector&>(iP.GetFirstDirection());
  const KELMathVector second = iT._Matrix * static_cast<const KELMathVector&>(iP.GetSecondDirection());
  // Set raises the soft assertion for a degenerate image and keeps the frame.
  if (FAILED(image.Set(origin, first, second))) image.SetOrigin(origin);
  return image;
}

void KELMathTransformation::Dump(std::ostream& ioStream) const {
  double coefs[KELMathTransformationCoefCount];
  GetCoef(coefs);
  ioStream << "KELMathTransformation";
  for (double c : coefs) ioStream << " " << c;
  ioStream << "\n";
}
