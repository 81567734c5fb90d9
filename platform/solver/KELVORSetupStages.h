// The stages of the solver's set-up, each in a file of its own: the leaves read
// (KELVORLeaves), the constraints posed (KELVORPose), the triangles watched
// (KELVORMonitors); KELVORSetup runs them. Internal to the solver.
#pragma once

#include <unordered_map>

#include "KELVOREngine.h"

namespace kelvor {

// Scales of the unknowns, internal value = model value / scale. The characteristic
// length L (the span of the leaves) makes rotation and translation columns comparable:
// - positions and translations of bodies, and sizes that are lengths, are divided by L;
//   a cone's half-angle stays in radians;
// - a variable bound to a dimension takes the unit of its dimension: L for a length,
//   1 for an angle (radians);
// - free variables and those of equations keep their own units (scale 1): they stand
//   for nothing the model measures, and the polish measures their steps against their
//   size instead;
// - a curve parameter moves about one characteristic length per unit.
// Weights follow the same units: a bound value's weight is per model unit (times its
// scale squared per internal unit).
bool IsLength(int kind);
inline double SizeScale(int kind, double L) { return IsLength(kind) ? L : 1.0; }
inline double BoundScale(int dimensionKind, double L) { return dimensionKind == KELVORAngleType ? 1.0 : L; }
inline constexpr double kFreeScale = 1.0;
inline double CurveParameterScale(double speed, double L) { return speed > 1e-300 ? L / speed : 1.0; }

// Leaf as read through its callbacks, unscaled; false when it answered nothing usable.
bool ReadLeaf(KELCSGeometryLeaf* leaf, Geo& g);

// A new scalar unknown at internal value x; its model value is x * scale.
int AddScalar(KELVORSolverData& d, ScalarKind kind, double x, double scale, KELCSVariable* v);

// One constraint of the host as rows over the unknowns; false when it cannot be posed.
// A constraint whose value is refused is listed as such and answers true.
bool PoseConstraint(KELVORSolverData& d, const KELVORSolverData::ConDef& def,
                    std::unordered_map<KELCSVariable*, int>& varOf);

// The chirality monitors of the posed constraints.
void AddMonitors(KELVORSolverData& d, bool iWithTargets);

}  // namespace kelvor
