// Base of the modeller's laws: a real function of a parameter over an
// interval (a distance along an offset, ...), made and removed through its
// factory.
#pragma once

#include <vector>

#include "KELGeometry.h"

class KELLaw : public KELGeometry {
 public:
  double GetLow() const { return _Low; }
  double GetHigh() const { return _High; }
  // The value and the first derivative at a parameter of the interval.
  // False with the soft assertion outside it or for a non-finite one.
  bool Evaluate(double iParam, double& oValue, double* oDerivative = nullptr) const;
  // The law as pieces between breaks (one more break than pieces): a simple
  // law is its own one piece between its ends.
  virtual void GetPieces(std::vector<KELLaw*>& oPieces, std::vector<double>& oBreaks) const;

 protected:
  KELLaw(KELGeoFactory* iFactory, unsigned int iTypeCode, double iLow, double iHigh);
  ~KELLaw() override;
  // The value and derivative at a parameter known to be inside.
  virtual void EvaluateInside(double iParam, double& oValue, double& oDerivative) const = 0;

 private:
  double _Low, _High;  // the interval
};

// A law of one value over its interval.
class KELConstantLaw : public KELLaw {
 public:
  double GetValue() const { return _Value; }

 protected:
  void EvaluateInside(double iParam, double& oValue, double& oDerivative) const override;

 private:
  friend class KELGeoFactory;
  KELConstantLaw(KELGeoFactory* iFactory, double iValue, double iLow, double iHigh);
  ~KELConstantLaw() override;
  double _Value;
};

// A law made of laws, each over its stretch between two breaks; it holds
// its pieces as parts. At a break the piece that starts there answers.
class KELCompositeLaw : public KELLaw {
 public:
  void GetPieces(std::vector<KELLaw*>& oPieces, std::vector<double>& oBreaks) const override;
  void GetParts(std::vector<KELIPYLObject*>& oParts) const override;

 protected:
  void EvaluateInside(double iParam, double& oValue, double& oDerivative) const override;

 private:
  friend class KELGeoFactory;
  KELCompositeLaw(KELGeoFactory* iFactory, std::vector<KELLaw*> iPieces, std::vector<double> iBreaks);
  ~KELCompositeLaw() override;
  std::vector<KELLaw*> _Pieces;
  std::vector<double> _Breaks;  // ascending, one more than the pieces
};
