// Read-only look into a solver's linearised problem, for checks of its derivatives.
// Stateless; the solver stays owned by its caller.
#pragma once

#include <vector>

class KELConstraintSolver;
class KELCSGeometryLeaf;

class KELVORProbe {
 public:
  // Residuals and Jacobian of the whole problem at the start pose (row-major m x n),
  // and the same Jacobian by central differences with the relative step.
  static bool Linearise(KELConstraintSolver& iSolver, int& oRows, int& oCols, std::vector<double>& oJacobian,
                        std::vector<double>& oFiniteDifferences, double iRelativeStep);

  // What one column of that Jacobian moves, in world units: a rotation of the leaf's
  // body about axis (0-2) through the centre, a translation along axis (3-5), a size of
  // the leaf (6: first, 7: second), or something else (8). A unit step of the column
  // is `unit` radians or lengths.
  struct Column {
    const KELCSGeometryLeaf* leaf = nullptr;
    int what = 8;
    double centre[3] = {0, 0, 0};
    double unit = 1.0;
  };
  // One entry per column and leaf it moves (a body's columns are listed per member).
  static bool Columns(KELConstraintSolver& iSolver, std::vector<std::vector<Column>>& oColumns);
};
