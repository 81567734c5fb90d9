// An affine transformation of 3D space: a 3x3 matrix and a translation,
// 12 coefficients (matrix row by row, then the translation). Value class.
#pragma once

#include <iosfwd>

#include "KELMath3x3Matrix.h"
#include "KELMathAxis.h"
#include "KELMathLine.h"
#include "KELMathPlane.h"

inline constexpr int KELMathTransformationCoefCount = 12;

class KELMathTransformation {
 public:
  // The identity.
  KELMathTransformation();
  // 12 coefficients; a null pointer gives the identity.
  explicit KELMathTransformation(const double* iCoefs);
  KELMathTransformation(const KELMath3x3Matrix& iMatrix, const KELMathVector& iVector);
  // The translation by a vector.
  explicit KELMathTransformation(const KELMathVector& iTranslation);
  // The scaling of ratio iRatio about iCentre.
  KELMathTransformation(const KELMathPoint& iCentre, double iRatio);

  // 12 coefficients; SetCoef with a null pointer gives the identity.
  void SetCoef(const double* iCoefs);
  void GetCoef(double oCoefs[KELMathTransformationCoefCount]) const;
  void SetMatrix(const KELMath3x3Matrix& iMatrix) { _Matrix = iMatrix; }
  void SetVector(const KELMathVector& iVector) { _Vector = iVector; }
  const KELMath3x3Matrix& GetMatrix() const { return _Matrix; }
  void GetMatrix(KELMath3x3Matrix& oMatrix) const { oMatrix = _Matrix; }
  const KELMathVector& GetVector() const { return _Vector; }
  void GetVector(KELMathVector& oVector) const { oVector = _Vector; }

  // The map that carries iFrom onto iTo (origin to origin, each direction to
  // its partner). E_FAIL, the transformation untouched, when iFrom's
  // directions are dependent.
  HRESULT Set(const KELMathAxis& iFrom, const KELMathAxis& iTo);

  // Identity within round-off.
  bool IsIdentity() const;
  // A rotation about an axis: orthonormal direct matrix other than the
  // identity, and a fixed axis (the translation along the axis within
  // iTolerance, a length). oAngle in (0, pi], oAxis through the nearest
  // fixed point to the origin with a unit direction that makes the angle
  // positive.
  bool IsRotation(double iTolerance, double& oAngle, KELMathLine& oAxis) const;
  bool IsRotation(double iTolerance) const;
  // A scaling k I (k != 0) about a centre; the identity is the scaling of
  // factor 1 (outputs untouched then: any centre will do). A translation is
  // not a scaling.
  bool IsScaling(KELMathPoint& ioCentre, double& ioFactor) const;
  // Matrix k Q with Q orthogonal and k > 0 (angles are kept).
  bool IsSimilitude() const;

  // E_FAIL, oInverse untouched, for a singular matrix.
  HRESULT ComputeInverse(KELMathTransformation& oInverse) const;

  // Product: (A * B) applies B first.
  friend KELMathTransformation operator*(const KELMathTransformation& iA, const KELMathTransformation& iB);
  friend KELMathPoint operator*(const KELMathTransformation& iT, const KELMathPoint& iP);
  friend KELMathVector operator*(const KELMathTransformation& iT, const KELMathVector& iV);
  friend KELMathDirection operator*(const KELMathTransformation& iT, const KELMathDirection& iD);
  friend KELMathLine operator*(const KELMathTransformation& iT, const KELMathLine& iL);
  // A degenerate image (singular matrix) raises the soft assertion and
  // answers the plane through the image of the origin with the old frame.
  friend KELMathPlane operator*(const KELMathTransformation& iT, const KELMathPlane& iP);

  void Dump(std::ostream& ioStream) const;

 private:
  KELMath3x3Matrix _Matrix;  // linear part
  KELMathVector _Vector;     // translation, applied after the matrix
};
