// Working state of one constraint solver: the problem as handed over and, per Run or
// degree-of-freedom query, its scaled copy. Owned by KELConstraintSolver; internal.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KELConstraintSolver.h"
#include "KELVORProbe.h"
#include "KELVORResidual.h"

namespace kelvor {

// Row-major 3x3 rotation and vectors kept as plain arrays: this header stays free of Eigen.
struct Pose {
  double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double t[3] = {0, 0, 0};
};

struct Geo {
  KELCSGeometryLeaf* leaf = nullptr;
  int kind = KELVORUnknownType;
  double p0[3] = {0, 0, 0};  // scaled
  double d0[3] = {0, 0, 0};
  double u0[3] = {0, 0, 0};   // unit reference across d0, for points running round the axis
  double a0 = 0.0, b0 = 0.0;  // scaled lengths, radians for the cone
  int body = -1;
  int sa = -1, sb = -1;  // size unknowns
};

struct Body {
  KELCSGeometry* owner = nullptr;  // the rigid set, or the leaf itself
  std::vector<int> geos;
  bool fixed = false;
  Pose pose;          // from the start pose, scaled translation
  double c0[3] = {0, 0, 0};  // centre of rotation at the start, scaled
  int comp = -1;
  int col = -1;
};

enum ScalarKind { kSize, kVariable, kParameter };

// Samples of a general curve that a coincidence holds on the other geometry.
constexpr int kMaxSamples = 5;

struct Scalar {
  ScalarKind kind = kSize;
  double x = 0.0, x0 = 0.0;  // internal value; external = x * scale
  double scale = 1.0;
  // The external value as read: written back as it was when the solve left x at x0,
  // since x0 * scale need not give it again to the bit.
  double external0 = 0.0;
  KELCSVariable* variable = nullptr;
  bool bound = false;  // the value of a dimension: it gives way last
  int comp = -1;
  int col = -1;
};

struct Con {
  KELCSGeomConstraint* source = nullptr;
  Ctx ctx;
  int geo[3] = {-1, -1, -1};
  int valueScalar = -1;  // bound variable
  // Parameters of the points running over each geometry (a point on a general curve, or
  // the nearest points of a distance or the contact of a tangency).
  int par[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
  // A coincidence of a general curve (slot sampledSlot) held through samples at fixed
  // parameters, each with its own parameter on the other geometry when that is a curve.
  int nSamples = 0;
  int sampledSlot = -1;
  double sampleT[kMaxSamples] = {};
  int samplePar[kMaxSamples] = {-1, -1, -1, -1, -1};
  int rows = 0;
  int locals = -1;  // local unknowns of its derivatives, counted at the first
  int comp = -1;
  int row = -1;
};

struct Eq {
  KELCSEquation* source = nullptr;
  std::vector<int> scalars;
  double rowScale = 1.0;
  int comp = -1;
  int row = -1;
};

// Sense of a triangle of distances, kept when chirality is preserved: its normal may turn
// with the points but not reverse, which only happens through a flat (collinear) triangle.
struct Monitor {
  int p[3] = {-1, -1, -1};
  double n[3] = {0, 0, 0};  // the last normal met away from collinear
  int comp = -1;
};

// A dynamic move as the host asked it, kept as given: Solve refuses the ones that
// cannot be carried out.
struct Target {
  KELCSGeometry* geometry = nullptr;
  bool rigid = false;
  Pose pose;  // unscaled translation
  bool size = false;
  double v1 = 0.0, v2 = 0.0;
};

// True when R is a rotation within rounding: orthonormal and not a reflection.
bool ProperRotation(const double R[3][3]);

// True when the target can be carried out: finite, its matrix a proper rotation, and its
// translation short enough that the model keeps the distance tolerance at its end.
bool SoundTarget(const Target& iTarget, double iDistanceTolerance);

struct Component {
  std::vector<int> bodies, scalars, cons, eqs, monitors;
  int cols = 0, rows = 0;
  bool driven = false;
  bool variablesOnly = false;  // equations over variables, solved before the geometry
};

}  // namespace kelvor

class KELVORSolverData {
 public:
  // The problem as handed over.
  std::vector<KELCSGeometryLeaf*> leaves;
  std::unordered_set<KELCSGeometryLeaf*> leafSet;
  std::vector<KELCSRigidSet*> sets;
  std::unordered_map<KELCSGeometryLeaf*, KELCSRigidSet*> membership;
  std::unordered_set<KELCSGeometry*> fixed;
  struct ConDef {
    KELCSGeomConstraint* constraint;
    KELCSGeometry* g[3];
  };
  std::vector<ConDef> conDefs;
  std::vector<KELCSEquation*> equations;
  std::vector<KELCSVariable*> freeVariables;
  std::unordered_map<KELCSGeomDimConstraint*, KELCSVariable*> bound;
  std::vector<kelvor::Target> targets;

  int dynamicMode = 0, chirality = 0, diagnosticsMode = 0, outputMode = 0, dofMode = 0;
  double distanceTolerance = 1e-6, angleTolerance = 1e-9;
  KELCSStreamTool* tool = nullptr;

  KELVORDiagnostic diagnostic = KELVORNotRun;
  int runCount = 0;  // Run calls, for the probe
  int iterations = 0;
  int nbComponents = 0;
  // Driven parts of the last Run that were not reached outright and were followed
  // step by step as far as the constraints allow.
  int followed = 0;
  std::vector<KELCSEntity*> failures;
  std::vector<KELCSGeomConstraint*> unposed;
  // Values, variables and targets that cannot be taken as they are, found by Setup and
  // Solve: a run with any of them solves nothing.
  std::vector<KELCSEntity*> refused;

  // The scaled copy built by Setup.
  double L = 1.0;
  std::vector<kelvor::Geo> geos;
  std::vector<kelvor::Body> bodies;
  std::vector<kelvor::Scalar> scalars;
  std::vector<kelvor::Con> cons;
  std::vector<kelvor::Eq> eqs;
  std::vector<kelvor::Monitor> monitors;
  std::vector<kelvor::Component> comps;
  std::vector<int> staticCons;
  std::unordered_map<const KELCSGeometry*, int> bodyOf;  // leaf or set -> body
  std::unordered_map<const KELCSGeometry*, int> geoOf;

  void Setup(bool iWithTargets);
  void Solve();
  int DegreesOfFreedom(KELCSGeometry* iRef, unsigned& oT, unsigned& oR, unsigned& oS, KELVORDOFStatus oStatus[6],
                       double oRows[6][7]);
  bool Probe(int& oRows, int& oCols, std::vector<double>& oJ, std::vector<double>& oFD, double iStep);
  bool ProbeColumns(std::vector<std::vector<KELVORProbe::Column>>& oColumns);
};
