// The plain solve: the least-motion step over the linearised constraints, its
// factorisation, and the polish that restores the constraints.

#include "KELVOREngine.h"

#include <Eigen/OrderingMethods>
#include <algorithm>

namespace kelvor {

bool KELVORLDLTPool::SamePattern(const Kept& iKept, const SpMat& iA) {
  return iA.isCompressed() && iKept.outer.size() == static_cast<size_t>(iA.outerSize()) + 1 &&
         iKept.inner.size() == static_cast<size_t>(iA.nonZeros()) &&
         std::equal(iKept.outer.begin(), iKept.outer.end(), iA.outerIndexPtr()) &&
         std::equal(iKept.inner.begin(), iKept.inner.end(), iA.innerIndexPtr());
}

std::shared_ptr<const KELVORLDLTPool::Solver> KELVORLDLTPool::Factorise(const SpMat& iA) {
  for (Kept& k : _Kept)
    if (k.solver.use_count() == 1 && SamePattern(k, iA)) {
      k.solver->factorize(iA);
      return k.solver;
    }
  // Patterns change as constraints are met or frames refreeze: the oldest is let go.
  if (_Kept.size() >= kKeptPatterns) _Kept.erase(_Kept.begin());
  Kept k;
  k.outer.assign(iA.outerIndexPtr(), iA.outerIndexPtr() + iA.outerSize() + 1);
  k.inner.assign(iA.innerIndexPtr(), iA.innerIndexPtr() + iA.nonZeros());
  k.solver = std::make_shared<Solver>();
  k.solver->analyzePattern(iA);
  k.solver->factorize(iA);
  _Kept.push_back(k);
  return k.solver;
}

VectorXd Engine::Model::Factored(const VectorXd& b) const {
  VectorXd x = ldlt->permutationP() * b;
  ldlt->matrixL().solveInPlace(x);
  x = x.cwiseProduct(dinv);
  ldlt->matrixU().solveInPlace(x);
  return ldlt->permutationPinv() * x;
}

bool Engine::Model::Solve(const VectorXd& v, const VectorXd* r, VectorXd& x, VectorXd* y, bool iRefine) const {
  if (m == 0) {
    x = D.cwiseProduct(v);
    if (y) y->resize(0);
    return x.allFinite();
  }
  VectorXd rhs = J * D.cwiseProduct(v);
  if (r) rhs += *r;
  VectorXd yy = Factored(rhs);
  x = D.cwiseProduct(v - Jt * yy);
  if (iRefine) {
    VectorXd s = J * x;
    if (r) s += *r;
    yy += Factored(s);
    x = D.cwiseProduct(v - Jt * yy);
  }
  if (y) *y = yy;
  return x.allFinite();
}

bool Engine::Build(int ci, const std::vector<Trip>& trips, const VectorXd& wgt, double mu, Model& md,
                   const VectorXd* iMetric) {
  const Component& C = d.comps[ci];
  md.n = C.cols;
  md.m = C.rows;
  md.D.resize(md.n);
  for (int j = 0; j < md.n; ++j) md.D[j] = 1.0 / (wgt[j] + mu * (iMetric ? (*iMetric)[j] : 1.0));
  if (md.m == 0) return true;
  md.J.resize(md.m, md.n);
  md.J.setFromTriplets(trips.begin(), trips.end());
  md.Jt = md.J.transpose();
  SpMat A = md.J * md.D.asDiagonal() * md.Jt;
  // Redundant rows make A singular: damp each row relative to its own scale, so that
  // rows on stiff (driven) unknowns are not swamped by rows on cheap ones.
  double dmax = 0.0;
  for (int i = 0; i < md.m; ++i) dmax = std::max(dmax, A.coeff(i, i));
  VectorXd diag(md.m);
  for (int i = 0; i < md.m; ++i) diag[i] = A.coeff(i, i);
  std::vector<Trip> damp;
  for (int i = 0; i < md.m; ++i) damp.emplace_back(i, i, 1e-10 * diag[i] + 1e-300 + 1e-20 * dmax);
  SpMat Dm(md.m, md.m);
  Dm.setFromTriplets(damp.begin(), damp.end());
  A += Dm;
  A.makeCompressed();
  md.ldlt = analysed.Factorise(A);
  if (md.ldlt->info() != Eigen::Success) return false;
  const VectorXd pd = md.ldlt->permutationP() * diag;
  const VectorXd& piv = md.ldlt->vectorD();
  md.dinv.resize(md.m);
  md.dependent = 0;
  for (int k = 0; k < md.m; ++k) {
    const bool dep = !(pd[k] > 0.0 && piv[k] > kDependentPivot * pd[k] + 1e-18 * dmax);
    md.dinv[k] = dep ? 0.0 : 1.0 / piv[k];
    md.dependent += dep;
  }
  return true;
}

// Step of least weighted motion that meets the linearised constraints and follows
// the weighted pull: min |W(dx - e)|^2 + mu |dx|^2 subject to J dx = -r.
bool Engine::Step(int ci, const VectorXd& r, const std::vector<Trip>& trips, const VectorXd& e, const VectorXd& wgt,
                  double mu, VectorXd& dx, const VectorXd* iMetric) {
  Model md;
  return Build(ci, trips, wgt, mu, md, iMetric) && md.Solve(wgt.cwiseProduct(e), &r, dx, nullptr);
}

// Near a contact of tangent shapes the rows of the contact are nearly dependent: the
// least-motion step drops some of them, and when they do not hold through the others
// it can raise the residual. A damped least-squares step over every row lowers it for
// a damping large enough; the smallest damping that does is taken.
bool Engine::LeastSquaresStep(int ci, const VectorXd& r, const std::vector<Trip>& trips, const VectorXd& wgt,
                              double mu, const VectorXd* iMetric, VectorXd& oTaken) {
  const Component& C = d.comps[ci];
  const int n = C.cols;
  if (C.rows == 0 || n == 0) return false;
  VectorXd D(n);
  for (int j = 0; j < n; ++j) D[j] = 1.0 / (wgt[j] + mu * (iMetric ? (*iMetric)[j] : 1.0));
  SpMat J(C.rows, n);
  J.setFromTriplets(trips.begin(), trips.end());
  // In the metric's own units: z = dx / sqrt(D), held unknowns (D = 0) out of it.
  const VectorXd s = D.cwiseSqrt();
  const SpMat A = J * s.asDiagonal();
  const SpMat N = SpMat(A.transpose()) * A;
  const VectorXd g = A.transpose() * r;
  if (!(g.lpNorm<Eigen::Infinity>() > 0.0)) return false;
  double scale = 0.0;
  for (int j = 0; j < n; ++j) scale = std::max(scale, N.coeff(j, j));
  if (!(scale > 0.0)) return false;
  const double before = r.norm();
  const Saved start = Save(ci);
  SpMat I(n, n);
  I.setIdentity();
  for (double lambda = 1e-12 * scale; lambda <= scale; lambda *= 10.0) {
    Eigen::SimplicialLDLT<SpMat> ldlt(N + lambda * I);
    if (ldlt.info() != Eigen::Success) continue;
    const VectorXd dx = -s.cwiseProduct(ldlt.solve(g));
    if (!dx.allFinite()) continue;
    Apply(ci, dx);
    VectorXd rn;
    if (Linearise(ci, 0, rn, nullptr) && rn.norm() < before && ChiralityKept(ci)) {
      oTaken = dx;
      return true;
    }
    Restore(ci, start);
  }
  return false;
}

// Restores the constraints with least motion; true when they hold. With weights,
// the weighted unknowns (the driven ones) are the last to give way.
bool Engine::Polish(int ci, int& iters, int maxIt, const VectorXd* iWeights, double iMu, const VectorXd* iMetric) {
  VectorXd r, e, w, dx, rn;
  std::vector<Trip> trips;
  const Component& C = d.comps[ci];
  e.setZero(C.cols);
  w = iWeights ? *iWeights : VectorXd::Zero(C.cols);
  // Values have no scale of their own: their steps are measured against their size,
  // and the bound grows while full steps hold, so that far values meet in a few steps.
  double radius = kPolishStep;
  if (C.variablesOnly)
    for (int si : C.scalars) radius = std::max(radius, kPolishStep * std::fabs(d.scalars[si].x));
  for (int it = 0; it < maxIt; ++it) {
    // The residuals first: a state that holds needs no Jacobian.
    if (!Linearise(ci, 2, r, nullptr)) return false;
    if (r.lpNorm<Eigen::Infinity>() <= 1e-14) return true;
    if (!Linearise(ci, 2, r, &trips)) return false;
    if (!Step(ci, r, trips, e, w, iMu, dx, iMetric)) return false;
    const double big = dx.lpNorm<Eigen::Infinity>();
    // What is left is in rows met only within tolerance (redundant ones).
    if (big <= kStepTolerance) break;
    const bool capped = big > radius;
    if (capped) dx *= radius / big;
    ++iters;
    const Saved s = Save(ci);
    bool ok = false;
    VectorXd taken;
    for (int h = 0; h < 12 && !ok; ++h, dx *= 0.5) {
      Apply(ci, dx);
      if (Linearise(ci, 0, rn, nullptr) && rn.norm() < r.norm() && ChiralityKept(ci)) {
        ok = true;
        taken = dx;
      } else {
        Restore(ci, s);
      }
    }
    if (!ok && LeastSquaresStep(ci, r, trips, w, iMu, iMetric, taken)) ok = Linearise(ci, 0, rn, nullptr);
    if (!ok) break;
    if (C.variablesOnly && capped && taken.size() > 0 && taken.lpNorm<Eigen::Infinity>() >= radius) radius *= 2.0;
    // A step that left much of the residual met a double root (a contact of
    // tangent shapes), where each step goes only half the way: the step
    // taken once more reaches it.
    if (taken.size() > 0 && rn.norm() > kSlowStep * r.norm()) {
      const Saved once = Save(ci);
      VectorXd again;
      Apply(ci, taken);
      if (!Linearise(ci, 0, again, nullptr) || !(again.norm() < rn.norm()) || !ChiralityKept(ci)) Restore(ci, once);
    }
  }
  return ComponentHolds(ci);
}

bool Engine::Moved(const Body& b) const {
  const Matrix3d R = M(b.pose.R);
  if (LogMap(R).norm() > std::max(d.angleTolerance, 1e-12)) return true;
  double disp = (R * V(b.c0) + V(b.pose.t) - V(b.c0)).norm();
  for (int g : b.geos) disp = std::max(disp, (R * V(d.geos[g].p0) + V(b.pose.t) - V(d.geos[g].p0)).norm());
  return disp * d.L > d.distanceTolerance;
}

bool Engine::SizeChanged(const Geo& g, int s) const {
  const Scalar& S = d.scalars[s];
  const double tol = g.kind == KELVORConeType ? std::max(d.angleTolerance, 1e-12) : d.distanceTolerance;
  return std::fabs(S.x - S.x0) * S.scale > tol;
}

}  // namespace kelvor
