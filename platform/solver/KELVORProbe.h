// Read-only look into a solver's linearised problem, for checks of its derivatives.
// Stateless; the solver stays owned by its caller.
#pragma once

#include <vector>

class KELConstraintSolver;
class KELCSGeomConstraint;
class KELCSGeometry;
class KELCSGeometryLeaf;
class KELCSRigidSet;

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

  // A dynamic move as it was handed over (the last call of each form wins).
  struct Move {
    bool rigid = false;
    double matrix[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double vector[3] = {0, 0, 0};
    bool size = false;
    double value1 = 0.0, value2 = 0.0;
  };
  struct Geometry {
    KELCSGeometryLeaf* leaf = nullptr;
    int kind = 0;  // the leaf's solver type
    KELCSRigidSet* set = nullptr;
    bool fixed = false;
    Move move;
  };
  struct Set {
    KELCSRigidSet* set = nullptr;
    bool fixed = false;
    Move move;
  };
  struct Constraint {
    KELCSGeomConstraint* constraint = nullptr;
    int kind = 0;  // the constraint's solver type
    KELCSGeometry* geometries[3] = {nullptr, nullptr, nullptr};
    int orientation = 0;  // circle-torus orientation of a coincidence
    bool hasHelpParameter[3] = {false, false, false};
    double helpParameter[3] = {0, 0, 0};
    bool hasHelpPoint[3] = {false, false, false};
    double helpPoint[3][3] = {};
  };
  // The problem as handed over, in order of hand-over.
  struct Listing {
    std::vector<Geometry> geometries;
    std::vector<Set> sets;
    std::vector<Constraint> constraints;
    int dynamicMode = 0;
  };
  static void Problem(KELConstraintSolver& iSolver, Listing& oListing);
  // How many Run calls reached the numeric core.
  static int RunCount(KELConstraintSolver& iSolver);
};
