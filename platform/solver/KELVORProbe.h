// Read-only look into a solver's linearised problem, for checks of its derivatives.
// Stateless; the solver stays owned by its caller.
#pragma once

#include <vector>

class KELConstraintSolver;

class KELVORProbe {
 public:
  // Residuals and Jacobian of the whole problem at the start pose (row-major m x n),
  // and the same Jacobian by central differences with the relative step.
  static bool Linearise(KELConstraintSolver& iSolver, int& oRows, int& oCols, std::vector<double>& oJacobian,
                        std::vector<double>& oFiniteDifferences, double iRelativeStep);
};
