// The dimensional constraint solver: geometries, rigid sets, constraints, equations and
// variables handed over by the host, solved in place. The host owns everything it hands over.
#pragma once

#include <memory>

#include "KELCSEquation.h"
#include "KELCSGeomConstraint.h"
#include "KELCSGeometry.h"
#include "KELCSStreamTool.h"
#include "KELVORTypes.h"

class KELVORSolverData;

class KELConstraintSolver {
 public:
  KELConstraintSolver();
  virtual ~KELConstraintSolver();
  KELConstraintSolver(const KELConstraintSolver&) = delete;
  KELConstraintSolver& operator=(const KELConstraintSolver&) = delete;

  // Integer results: 0 when the call took effect. Null objects are ignored.
  int AddGeometry(KELCSGeometryLeaf* iGeometry);
  int AddConstraint(KELCSGeomConstraint* iConstraint, KELCSGeometry* iG1, KELCSGeometry* iG2 = nullptr,
                    KELCSGeometry* iG3 = nullptr);
  int AddRigidSet(KELCSRigidSet* iSet);
  // A null set takes the leaf out of its set.
  int MoveGeometryToRigidSet(KELCSGeometryLeaf* iGeometry, KELCSRigidSet* iSet);
  int FixGeometryToggle(KELCSGeometry* iGeometry);
  int IsGeometryFixed(KELCSGeometry* iGeometry) const;

  // Rigid target p -> M p + V from the pose read at the start of the solve. A target
  // that is not finite or whose matrix is not a proper rotation answers 1 and is kept:
  // the next Run refuses it, as it does a translation beyond the model's precision.
  int SetDynamicMove(KELCSGeometry* iGeometry, const double iMatrix[3][3], const double iVector[3]);
  // Size target: radius, or cone half-angle (radians), or torus major and minor radii.
  // A value that is not positive leaves that size undriven; one that is not finite
  // answers 1 and the next Run refuses it.
  int SetDynamicMove(KELCSGeometry* iGeometry, double iValue1, double iValue2);
  int SetDynamicMoveMode(int iMode);

  int AddEquation(KELCSEquation* iEquation);
  int AddFreeVariable(KELCSVariable* iVariable);
  // The dimension takes the variable's value (a length, or an angle in radians).
  int SetConstraintVariable(KELCSGeomDimConstraint* iConstraint, KELCSVariable* iVariable);

  int SetTolerances(double iDistance, double iAngle);
  int SetPreserveChiralityMode(int iMode);
  int SetDiagnosticsMode(int iMode);
  int SetOutputMode(int iMode);
  int SetStreamTool(KELCSStreamTool* iTool);
  int SetDegreesOfFreedomMode(int iMode);

  // Free instantaneous motions of a rigid set or leaf: translations first (direction in
  // values 0-2), then rotations and screws (axis point 0-2, direction 3-5, pitch 6).
  int GetDegreesOfFreedom(KELCSGeometry* iReference, unsigned& oNbTranslations, unsigned& oNbRotations,
                          unsigned& oNbScrews, KELVORDOFStatus oStatus[6], double oRows[6][7]);

  int Reset();
  // 0 when every posed part of the problem was solved; then the outputs are applied.
  // Otherwise nothing is moved, no size or variable is written, and the failures are
  // listed. Constraints that cannot be posed are left out and listed apart. A request
  // that cannot be carried out (a dimension, variable or target that is not finite, a
  // target that is no rigid motion) is refused: nothing is solved, it is listed.
  int Run();

  KELVORDiagnostic GetDiagnostic() const;
  // Constraints and equations that do not hold after the last Run, or hold only between
  // fixed geometries that are apart, or what it refused; empty when it succeeded.
  int GetNbFailures() const;
  KELCSEntity* GetFailure(int iIndex) const;
  // Constraints of the last Run left out because their geometry kinds cannot be posed
  // together, or a geometry answered nothing usable.
  int GetNbUnposedConstraints() const;
  KELCSGeomConstraint* GetUnposedConstraint(int iIndex) const;
  // Iterations of the last Run, summed over the independent parts.
  int GetNbIterations() const;
  int GetNbComponents() const;

 private:
  friend class KELVORProbe;
  friend class KELVORDragProbe;
  std::unique_ptr<KELVORSolverData> _Data;
};
