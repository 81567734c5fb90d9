// Calls of the constraint solver: they record the problem; Run and the degree-of-freedom
// query hand it to the numeric core.
#include "KELConstraintSolver.h"

#include <algorithm>
#include <cmath>

#include "KELVORProbe.h"
#include "KELVORSolverData.h"

KELConstraintSolver::KELConstraintSolver() : _Data(new KELVORSolverData) {}
// Defined here, where KELVORSolverData is a complete type, because unique_ptr needs that to delete
// it.
KELConstraintSolver::~KELConstraintSolver() = default;

int KELConstraintSolver::AddGeometry(KELCSGeometryLeaf* iGeometry) {
  // leafSet answers whether a leaf is known and leaves keeps the order of arrival, so both must
  // change together. A repeated leaf answers 1 and changes nothing.
  if (!iGeometry || _Data->leafSet.count(iGeometry)) return 1;
  _Data->leafSet.insert(iGeometry);
  _Data->leaves.push_back(iGeometry);
  return 0;
}

int KELConstraintSolver::AddConstraint(KELCSGeomConstraint* iConstraint, KELCSGeometry* iG1, KELCSGeometry* iG2,
                                       KELCSGeometry* iG3) {
  if (!iConstraint || !iG1) return 1;
  KELCSGeometry* g[3] = {iG1, iG2, iG3};
  // Constraints bind leaves only; a leaf not yet given joins the problem.
  for (KELCSGeometry* x : g) {
    if (!x) continue;
    auto* leaf = dynamic_cast<KELCSGeometryLeaf*>(x);
    if (!leaf) return 1;
    // The answer is ignored on purpose: it is 1 for a leaf that an earlier constraint already
    // brought in.
    AddGeometry(leaf);
  }
  // Null places are kept, since the position of a geometry carries meaning: the third one of a
  // symmetry is the mirror.
  _Data->conDefs.push_back({iConstraint, {iG1, iG2, iG3}});
  return 0;
}

int KELConstraintSolver::AddRigidSet(KELCSRigidSet* iSet) {
  if (!iSet) return 1;
  // Unlike a repeated leaf, a repeated set answers 0; it is still listed once.
  if (std::find(_Data->sets.begin(), _Data->sets.end(), iSet) == _Data->sets.end()) _Data->sets.push_back(iSet);
  return 0;
}

int KELConstraintSolver::MoveGeometryToRigidSet(KELCSGeometryLeaf* iGeometry, KELCSRigidSet* iSet) {
  if (!iGeometry) return 1;
  AddGeometry(iGeometry);
  if (!iSet) {
    _Data->membership.erase(iGeometry);
    return 0;
  }
  AddRigidSet(iSet);
  // Assignment overwrites, so a leaf belongs to at most one set and moving it needs no prior
  // removal.
  _Data->membership[iGeometry] = iSet;
  return 0;
}

int KELConstraintSolver::FixGeometryToggle(KELCSGeometry* iGeometry) {
  if (!iGeometry) return 1;
  // erase returns how many entries it removed; zero means the geometry was not fixed, so it is
  // inserted. Two calls in a row restore the first state.
  if (!_Data->fixed.erase(iGeometry)) _Data->fixed.insert(iGeometry);
  return 0;
}

int KELConstraintSolver::IsGeometryFixed(KELCSGeometry* iGeometry) const {
  return iGeometry && _Data->fixed.count(iGeometry) ? 1 : 0;
}

int KELConstraintSolver::SetDynamicMove(KELCSGeometry* iGeometry, const double iMatrix[3][3],
                                        const double iVector[3]) {
  if (!iGeometry || !iMatrix || !iVector) return 1;
  // Each geometry has one target record, shared with the size overload below. A repeated call
  // overwrites the pose and leaves any size request in place.
  kelvor::Target* t = nullptr;
  for (kelvor::Target& x : _Data->targets)
    if (x.geometry == iGeometry) t = &x;
  if (!t) {
    _Data->targets.emplace_back();
    t = &_Data->targets.back();
    t->geometry = iGeometry;
  }
  t->rigid = true;
  for (int i = 0; i < 3; ++i) {
    t->pose.t[i] = iVector[i];
    for (int j = 0; j < 3; ++j) t->pose.R[i][j] = iMatrix[i][j];
  }
  // Kept even when it cannot be carried out: Run then refuses it, as callers do not
  // read this answer.
  const bool finite = std::isfinite(iVector[0]) && std::isfinite(iVector[1]) && std::isfinite(iVector[2]);
  return finite && kelvor::ProperRotation(iMatrix) ? 0 : 1;
}

int KELConstraintSolver::SetDynamicMove(KELCSGeometry* iGeometry, double iValue1, double iValue2) {
  if (!iGeometry) return 1;
  kelvor::Target* t = nullptr;
  for (kelvor::Target& x : _Data->targets)
    if (x.geometry == iGeometry) t = &x;
  if (!t) {
    _Data->targets.emplace_back();
    t = &_Data->targets.back();
    t->geometry = iGeometry;
  }
  // Sets just the size part; a rigid motion requested earlier for the same geometry remains. The
  // values are stored even when the answer is 1.
  t->size = true;
  t->v1 = iValue1;
  t->v2 = iValue2;
  return std::isfinite(iValue1) && std::isfinite(iValue2) ? 0 : 1;
}

int KELConstraintSolver::SetDynamicMoveMode(int iMode) {
  _Data->dynamicMode = iMode;
  return 0;
}

int KELConstraintSolver::AddEquation(KELCSEquation* iEquation) {
  if (!iEquation) return 1;
  _Data->equations.push_back(iEquation);
  return 0;
}

int KELConstraintSolver::AddFreeVariable(KELCSVariable* iVariable) {
  if (!iVariable) return 1;
  _Data->freeVariables.push_back(iVariable);
  return 0;
}

int KELConstraintSolver::SetConstraintVariable(KELCSGeomDimConstraint* iConstraint, KELCSVariable* iVariable) {
  if (!iConstraint) return 1;
  // Binding does not look at the recorded constraints, so it may come before or after
  // AddConstraint. A null variable removes the binding.
  if (iVariable) _Data->bound[iConstraint] = iVariable;
  else _Data->bound.erase(iConstraint);
  return 0;
}

int KELConstraintSolver::SetTolerances(double iDistance, double iAngle) {
  // The negated comparison also rejects NaN, for which every ordering test is false; infinity
  // passes it and needs isfinite. Both values are checked before either is stored, so 0.001 with 0
  // leaves both old tolerances.
  if (!(iDistance > 0.0) || !(iAngle > 0.0) || !std::isfinite(iDistance) || !std::isfinite(iAngle)) return 1;
  _Data->distanceTolerance = iDistance;
  _Data->angleTolerance = iAngle;
  return 0;
}

int KELConstraintSolver::SetPreserveChiralityMode(int iMode) {
  // Stored without a range check, like the other modes here; the answer is 0 whatever the value.
  _Data->chirality = iMode;
  return 0;
}
int KELConstraintSolver::SetDiagnosticsMode(int iMode) {
  _Data->diagnosticsMode = iMode;
  return 0;
}
int KELConstraintSolver::SetOutputMode(int iMode) {
  _Data->outputMode = iMode;
  return 0;
}
int KELConstraintSolver::SetStreamTool(KELCSStreamTool* iTool) {
  _Data->tool = iTool;
  return 0;
}
int KELConstraintSolver::SetDegreesOfFreedomMode(int iMode) {
  _Data->dofMode = iMode;
  return 0;
}

int KELConstraintSolver::GetDegreesOfFreedom(KELCSGeometry* iReference, unsigned& oNbTranslations,
                                             unsigned& oNbRotations, unsigned& oNbScrews, KELVORDOFStatus oStatus[6],
                                             double oRows[6][7]) {
  if (!oStatus || !oRows) return 1;
  const int rc = _Data->DegreesOfFreedom(iReference, oNbTranslations, oNbRotations, oNbScrews, oStatus, oRows);
  // The mode is looked at after the query has run, so with mode 0 the outputs may have been
  // written although the answer is 1.
  if (_Data->dofMode == 0) return 1;
  return rc;
}

int KELConstraintSolver::Reset() {
  // Clears results only: the recorded geometries, constraints, targets and tolerances stay for the
  // next Run.
  _Data->diagnostic = KELVORNotRun;
  _Data->iterations = 0;
  _Data->failures.clear();
  return 0;
}

int KELConstraintSolver::Run() {
  ++_Data->runCount;
  _Data->Solve();
  const KELVORDiagnostic d = _Data->diagnostic;
  // An over-constrained or unposed outcome also answers 0, so a caller that must tell these from a
  // plain solution has to ask GetDiagnostic.
  return d == KELVORSolved || d == KELVOROverConstrained || d == KELVORNotPosed ? 0 : 1;
}

KELVORDiagnostic KELConstraintSolver::GetDiagnostic() const { return _Data->diagnostic; }
int KELConstraintSolver::GetNbFailures() const { return static_cast<int>(_Data->failures.size()); }
KELCSEntity* KELConstraintSolver::GetFailure(int iIndex) const {
  // With two failures, indices 0 and 1 are valid and the rest give null. The entries point at host
  // objects, so they are usable only while the host keeps those alive.
  return iIndex >= 0 && iIndex < GetNbFailures() ? _Data->failures[iIndex] : nullptr;
}
int KELConstraintSolver::GetNbUnposedConstraints() const { return static_cast<int>(_Data->unposed.size()); }
KELCSGeomConstraint* KELConstraintSolver::GetUnposedConstraint(int iIndex) const {
  return iIndex >= 0 && iIndex < GetNbUnposedConstraints() ? _Data->unposed[iIndex] : nullptr;
}
int KELConstraintSolver::GetNbIterations() const { return _Data->iterations; }
int KELConstraintSolver::GetNbComponents() const { return _Data->nbComponents; }

bool KELVORProbe::Linearise(KELConstraintSolver& iSolver, int& oRows, int& oCols, std::vector<double>& oJacobian,
                            std::vector<double>& oFiniteDifferences, double iRelativeStep) {
  // Reaches the private _Data through the friend declaration in KELConstraintSolver and leaves the
  // work to the numeric core.
  return iSolver._Data->Probe(oRows, oCols, oJacobian, oFiniteDifferences, iRelativeStep);
}

bool KELVORProbe::Columns(KELConstraintSolver& iSolver, std::vector<std::vector<Column>>& oColumns) {
  return iSolver._Data->ProbeColumns(oColumns);
}
