// Enumerations shared by the solver's callers: object types, degree-of-freedom
// status, circle/torus orientation, curve parameter kind, diagnostics. Plain values.
#pragma once

// Answer of GetType() on solver objects.
enum KELVORType {
  KELVORUnknownType = 0,
  KELVORPointType = 15,
  KELVORLineType = 16,
  KELVORCircleType = 17,
  KELVORCurveType = 21,
  KELVORPlaneType = 24,
  KELVORCylinderType = 25,
  KELVORConeType = 26,
  KELVORSphereType = 27,
  KELVORTorusType = 28,
  KELVORCoincidenceType = 30,
  KELVORDistanceType = 31,
  KELVORRadiusType = 32,
  KELVORSymmetryType = 33,
  KELVORAngleType = 34,
  KELVORTangencyType = 35,
  KELVORCoaxialityType = 36,
  KELVORConcentricityType = 37,
  KELVORRigidSetType = 40
};

enum KELVORDOFStatus {
  KELVORDOFNone = 0,
  KELVORDOFTranslation = 1,
  KELVORDOFRotation = 2,
  KELVORDOFScrew = 3
};

// How a circle lies on a torus: 1 in a plane perpendicular to the axis, 2 a tube circle.
enum KELVORTorusOrientation {
  KELVORTorusOrientationUnset = 0,
  KELVORTorusOrientationParallel = 1,
  KELVORTorusOrientationTube = 2
};

// Kind of the parameter range of a general curve.
enum KELVORParamType {
  KELVORParamUndefined = 0,
  KELVORParamBounded = 1,
  KELVORParamPeriodic = 2
};

// Outcome of the last Run, kept for callers that want it.
enum KELVORDiagnostic {
  KELVORNotRun = 0,
  KELVORSolved = 1,
  KELVOROverConstrained = 2,
  KELVORNotConsistent = 3,
  KELVORNotChanged = 4,
  // Solved and applied, but some constraints could not be posed (listed by the solver).
  KELVORNotPosed = 5,
  // A request that cannot be carried out (a value or target that is not finite, a target
  // matrix that is not a proper rotation, a translation beyond the model's precision):
  // nothing was solved or moved, and what was refused is listed among the failures.
  KELVORRefused = 6
};
