// The box solver: a square system of equations whose every root within a
// box of its variables is wanted. Abstract; a derived system gives the
// equations and their Jacobian, and its maker owns it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "KELTolerance.h"

class KELMathSetOfPoints;

// Named integer settings handed to a solve ("EasySolver" = 1).
class KELMathAttributeList {
 public:
  void Add(const std::string& iName, int iValue) { _Attributes.emplace_back(iName, iValue); }
  // The last value given to the name; iDefault when none.
  int Get(const std::string& iName, int iDefault = 0) const;
  int Size() const { return static_cast<int>(_Attributes.size()); }

 private:
  std::vector<std::pair<std::string, int>> _Attributes;
};

class KELMathSystem {
 public:
  // iNbVariables equations in as many unknowns (1 to 6).
  KELMathSystem(int iNbVariables, const KELTolerance& iTolerance);
  virtual ~KELMathSystem();
  KELMathSystem(const KELMathSystem&) = delete;
  KELMathSystem& operator=(const KELMathSystem&) = delete;

  int GetNbVariables() const { return _NbVariables; }
  const KELTolerance& GetTolerance() const { return _Tolerance; }

  // The equations at x into oF, and their Jacobian row after row into oJ.
  virtual void Eval(const double* iX, double* oF) = 0;
  virtual void EvalJacobian(const double* iX, double* oJ) = 0;

  // Every root with iLow[i] <= x[i] <= iHigh[i] appended to oRoots (of the
  // system's dimension), each once, in increasing order of the first
  // variable. The limits must be finite. Returns 0, or 1 for a bad box
  // (limits reversed or not finite) or a set of another dimension.
  // "EasySolver" = 1 in the attributes stops the subdivision earlier.
  virtual int Solve(const double* iLow, const double* iHigh, KELMathSetOfPoints& oRoots,
                    const KELMathAttributeList* iAttributes = nullptr);

 private:
  struct Box;
  // What the sampled Jacobian says of a box: no root in it, at most one
  // (the fixed-point map of the centre's Newton step contracts), exactly
  // one (and it contracts into the box), or unknown.
  enum class Verdict { NoRoot, AtMostOne, One, Unknown };
  Verdict Examine(const Box& iBox);
  // Examine for a known number of variables: its loops unroll.
  template <int N>
  Verdict ExamineFor(const Box& iBox);
  // Newton from ioX; true with ioX the root when the residual is met.
  bool Newton(double iScale, double* ioX);

  int _NbVariables;
  KELTolerance _Tolerance;
  double _Residual = 0.0;  // root acceptance, scaled to the box at each solve
};
