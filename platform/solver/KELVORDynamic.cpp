// The dynamic move: the driven unknowns pulled to their targets, reached outright in
// sub-steps or followed as far as the constraints allow.

#include "KELVOREngine.h"
#include "KELVORDragProbe.h"

#include <algorithm>

namespace kelvor {

// Error of the component's driven unknowns from their targets, in column terms.
void Engine::TargetError(int ci, VectorXd& e, VectorXd& wgt) {
  const Component& C = d.comps[ci];
  e.setZero(C.cols);
  wgt.setZero(C.cols);
  for (const Target& t : d.targets) {
    auto it = d.bodyOf.find(t.geometry);
    if (t.rigid && it != d.bodyOf.end()) {
      const Body& b = d.bodies[it->second];
      if (b.comp == ci && b.col >= 0) {
        const Matrix3d R = M(b.pose.R), Rt = M(t.pose.R);
        const Vector3d tc = V(b.pose.t), tt = V(t.pose.t) / d.L;
        e.segment<3>(b.col) = LogMap(Rt * R.transpose());
        e.segment<3>(b.col + 3) = (Rt * V(b.c0) + tt) - (R * V(b.c0) + tc);
        wgt.segment<6>(b.col).setOnes();
      }
    }
    auto gt = d.geoOf.find(t.geometry);
    if (t.size && gt != d.geoOf.end()) {
      const Geo& g = d.geos[gt->second];
      const double v[2] = {t.v1, t.v2};
      const int s[2] = {g.sa, g.sb};
      for (int k = 0; k < 2; ++k) {
        if (s[k] < 0 || v[k] <= 0.0) continue;
        const Scalar& S = d.scalars[s[k]];
        if (S.comp != ci || S.col < 0) continue;
        e[S.col] = v[k] / S.scale - S.x;
        wgt[S.col] = 1.0;
      }
    }
  }
}

// Curvature of the constraints under the multipliers y, sum y_i Hess(c_i), in the step
// coordinates: central differences of the exact Jacobians of each constraint over its
// own unknowns.
bool Engine::Curvature(int ci, const VectorXd& y, std::vector<Trip>& oTrips) {
  const Component& C = d.comps[ci];
  const double h = 1e-6;
  const double ymax = y.lpNorm<Eigen::Infinity>();
  oTrips.clear();
  for (int k : C.cons) {
    Con& c = d.cons[k];
    double yc = 0.0;
    for (int i = 0; i < c.rows; ++i) yc = std::max(yc, std::fabs(y[c.row + i]));
    if (!(yc > 1e-14 * ymax)) continue;
    const bool ok = c.locals < 0 || c.locals > 14 ? CurvatureCon<kMaxLocal>(c, ci, y, oTrips)
                    : c.locals > 8              ? CurvatureCon<14>(c, ci, y, oTrips)
                                                : CurvatureCon<8>(c, ci, y, oTrips);
    if (!ok) return false;
  }
  for (int k : C.eqs) {
    const Eq& e = d.eqs[k];
    const double ye = y[e.row];
    if (!(std::fabs(ye) > 1e-14 * ymax)) continue;
    const int n = static_cast<int>(e.scalars.size());
    for (int a = 0; a < n; ++a) {
      Scalar& sa = d.scalars[e.scalars[a]];
      if (sa.comp != ci || sa.col < 0) continue;
      const double x = sa.x;
      double v = 0.0;
      std::vector<double> gp, gm;
      sa.x = x + h;
      const bool okp = EvalEq(e, v, &gp);
      sa.x = x - h;
      const bool okm = EvalEq(e, v, &gm);
      sa.x = x;
      if (!okp || !okm) return false;
      for (int b = 0; b < n; ++b) {
        const Scalar& sb = d.scalars[e.scalars[b]];
        const double hv = ye * (gp[b] - gm[b]) / (2.0 * h);
        if (sb.comp == ci && sb.col >= 0 && hv != 0.0 && std::isfinite(hv)) {
          oTrips.emplace_back(sa.col, sb.col, 0.5 * hv);
          oTrips.emplace_back(sb.col, sa.col, 0.5 * hv);
        }
      }
    }
  }
  return true;
}

// Newton step on the constrained problem: min 1/2 dx^T (W + mu + Cy) dx - g^T dx under
// J dx = -r, by conjugate gradients in the tangent space of the constraints, preconditioned
// by the least-motion metric (whose step is the start). False on negative curvature.
bool Engine::Newton(int ci, const Model& md, const VectorXd& g, const VectorXd& y, const VectorXd& dx0, VectorXd& dx) {
  std::vector<Trip> ct;
  if (!Curvature(ci, y, ct) || ct.empty()) return false;
  SpMat Cy(md.n, md.n);
  Cy.setFromTriplets(ct.begin(), ct.end());
  auto H = [&](const VectorXd& p) { return VectorXd(p.cwiseQuotient(md.D) + Cy * p); };
  dx = dx0;
  VectorXd res = H(dx) - g, z, p, Hp, yy;
  // Each projection also takes the residual's part across the tangent space out of
  // it, so that the damping of redundant rows does not leak into the iterates.
  auto project = [&]() {
    if (!md.Solve(res, nullptr, z, &yy, true)) return false;
    if (md.m > 0) res -= md.Jt * yy;
    return true;
  };
  if (!project()) return false;
  double rz = res.dot(z);
  const double tol = 1e-20 * rz;
  p = -z;
  const int cap = std::min(md.n, 60);
  for (int k = 0; k < cap && rz > tol; ++k) {
    Hp = H(p);
    const double kappa = p.dot(Hp);
    if (!(kappa > 1e-12 * p.dot(p.cwiseQuotient(md.D)))) {
      if (k == 0) return false;
      break;
    }
    const double alpha = rz / kappa;
    dx += alpha * p;
    res += alpha * Hp;
    if (!project()) return false;
    const double rzn = res.dot(z);
    p = -z + (rzn / rz) * p;
    rz = rzn;
  }
  return dx.allFinite();
}

// Metric of the motions: a rotation of a rigid set weighs as the motion of its members,
// so the square of their mean distance from its centre per radian.
VectorXd Engine::BodyMetric(int ci) const {
  const Component& C = d.comps[ci];
  VectorXd m = VectorXd::Ones(C.cols);
  for (int bi : C.bodies) {
    const Body& b = d.bodies[bi];
    if (b.geos.size() < 2) continue;
    double s = 0.0;
    for (int g : b.geos) s += (V(d.geos[g].p0) - V(b.c0)).squaredNorm();
    m.segment<3>(b.col).setConstant(std::max(s / static_cast<double>(b.geos.size()), kSmallestRadius * kSmallestRadius));
  }
  return m;
}

// The targets taken as constraints of their own: when they can be met with the others,
// Gauss-Newton on both reaches them, the rest moving as little as it can. A long pull
// goes in sub-steps along the way to the targets, one Gauss-Newton step each: a sub-step
// is taken when the residual it leaves is small against its length (its linearisation
// held), and the next one is sized from that ratio, which grows with the length. The
// residual a sub-step leaves is first taken down by Gauss-Newton steps at its end. A
// refused sub-step leaves the state as it was, so its linearisation serves the shorter
// one. Where the sub-steps left a residual that no shorter one can take, it is corrected
// on its own before they go on. At the targets, Gauss-Newton converges; when it stalls,
// the last sub-step was too long: it is taken again in halves. False (state left for
// the caller to restore) when the targets cannot be met that way: the linearised
// constraints keep the driven unknowns from them, or the steps run out.
bool Engine::Reach(int ci, int& iters) {
  VectorXd r, e, w, dx, rn, en, wn;
  std::vector<Trip> trips;
  const VectorXd metric = BodyMetric(ci);
  TargetError(ci, e, w);
  const VectorXd pull = w.cwiseProduct(e);
  const VectorXd stiff = kReachWeight * w;
  const double whole = pull.lpNorm<Eigen::Infinity>();
  if (whole <= kStepTolerance && ComponentHolds(ci)) return true;
  double done = 0.0, part = 1.0;
  int corrections = 0, refused = 0, backoffs = 0;
  bool bent = false;
  const Saved first = Save(ci);
  // Where the last sub-step started, and how much of the pull it took.
  Saved last = first;
  double lastDone = 0.0, lastPart = 1.0;
  Model md;
  bool linearised = false, built = false;  // r and trips, and md, hold for the current state
  // The step, halved until it lowers the residuals and the error from the targets of the
  // moment (four tries); the state is as it was when none does.
  auto Descend = [&](VectorXd& step, double before, const VectorXd& rest) {
    const Saved at = Save(ci);
    for (int h = 0; h < 4; ++h, step *= 0.5) {
      Apply(ci, step);
      if (Linearise(ci, 0, rn, nullptr)) {
        TargetError(ci, en, wn);
        if (rn.squaredNorm() + (wn.cwiseProduct(en) - rest).squaredNorm() < before && ChiralityKept(ci)) return true;
      }
      Restore(ci, at);
    }
    return false;
  };
  // The last sub-step taken again in halves.
  auto BackOff = [&]() {
    Restore(ci, last);
    done = lastDone, part = 0.5 * lastPart;
    corrections = refused = 0;
    ++backoffs;
    linearised = false;
  };
  for (int step = 0; step < kReachBudget; ++step) {
    const bool predict = done < 1.0;
    if (!linearised) {
      if (!Linearise(ci, 2, r, &trips)) return false;
      linearised = true;
      built = false;
    }
    const double rNow = r.lpNorm<Eigen::Infinity>();
    const bool correct = predict && refused >= 2 && rNow > kReachLinear * part * whole;
    const double next = correct ? done : predict ? std::min(1.0, done + part) : 1.0;
    const double length = (next - done) * whole;
    const VectorXd rest = (1.0 - next) * pull;
    TargetError(ci, e, w);
    e = w.cwiseProduct(e) - rest;
    const double eNow = e.lpNorm<Eigen::Infinity>();
    if (!predict && rNow <= kReachResidual && eNow <= kReachResidual) return ComponentHolds(ci);
    if (!built) {
      md = Model();  // its factorisation goes back to the pool first
      if (!Build(ci, trips, stiff, 1.0, md, &metric)) return false;
      built = true;
    }
    if (!md.Solve(stiff.cwiseProduct(e), &r, dx, nullptr)) return false;
    ++iters;
    const Saved s = Save(ci);
    if (predict && !correct) {
      Apply(ci, dx);
      double rNew = std::numeric_limits<double>::infinity(), eNew = rNew;
      if (Linearise(ci, 0, rn, nullptr) && ChiralityKept(ci)) {
        TargetError(ci, en, wn);
        rNew = rn.lpNorm<Eigen::Infinity>();
        eNew = (wn.cwiseProduct(en) - rest).lpNorm<Eigen::Infinity>();
      }
      // The linearised constraints hold the driven unknowns back: out of reach here.
      if (std::isfinite(eNew) && eNew > 0.5 * eNow) return false;
      const double ratio = rNew / std::max(length, 1e-300);
      const double grow = ratio > 0.0 ? kReachLinear / ratio : 4.0;
      // What the sub-step left is taken down by Gauss-Newton steps that hold the driven
      // unknowns where it put them: near a stretched position a mechanism meets its rows
      // only to second order in the sub-step, and a sub-step that starts from a residual
      // it cannot take in one step stalls.
      int corrected = 0;
      if (rNew > kReachCorrectedGoal * length && rNew <= kReachCorrectable * length) {
        VectorXd rc, ec, wc, dc;
        std::vector<Trip> tc;
        for (; corrected < kReachCorrections && rNew > kReachCorrectedGoal * length; ++corrected) {
          if (!Linearise(ci, 2, rc, &tc)) break;
          TargetError(ci, ec, wc);
          ec = wc.cwiseProduct(ec) - rest;
          Model mc;
          if (!Build(ci, tc, stiff, 1.0, mc, &metric) || !mc.Solve(stiff.cwiseProduct(ec), &rc, dc, nullptr)) break;
          ++iters;
          if (!Descend(dc, rc.squaredNorm() + ec.squaredNorm(), rest)) break;
          const double after = rn.lpNorm<Eigen::Infinity>();
          // A step that gains little is not repeated: the sub-step was too long.
          const bool fast = after < 0.5 * rNew;
          rNew = after;
          if (!fast) break;
        }
      }
      if (rNew <= std::max(0.5 * rNow, kReachLinear * length)) {
        last = s, lastDone = done, lastPart = next - done;
        done = next;
        refused = 0;
        linearised = false;
        // A sub-step that needed more than one correction was as long as it should be.
        if (corrected == 0) part = std::min(1.0, part * std::clamp(0.7 * grow, 1.0, 2.0));
        else if (corrected == 1) part = std::min(1.0, 2.0 * part);
      } else {
        Restore(ci, s);
        // The corrections froze the frames of their rows where they were taken.
        if (corrected > 0) linearised = false;
        ++refused;
        part *= std::isfinite(grow) ? std::clamp(0.7 * grow, 0.1, 0.5) : 0.5;
        if (part < kReachSmallest && done == 0.0 && !bent && Bend(ci, iters, first)) {
          bent = true;
          done = lastDone = 0.0, part = lastPart = 1.0;
          corrections = refused = backoffs = 0;
          last = Save(ci);
          linearised = false;
          continue;
        }
        if (part < kReachSmallest) return false;
      }
      continue;
    }
    if (!predict) {
      if (corrections >= kReachStall && backoffs < kReachBackoffs && rNow > kReachStallResidual * whole) {
        BackOff();
        continue;
      }
      if (++corrections > kReachSteps) return Settle(ci, iters, first);
    }
    const bool descended = Descend(dx, r.squaredNorm() + e.squaredNorm(), rest);
    if (!descended && !correct && backoffs < kReachBackoffs && lastDone < done) {
      // Near a stretched position the end of the pull is met no better than it started:
      // the last sub-step went too far along a singular path, and is taken in halves.
      BackOff();
      continue;
    }
    if (!descended) return correct ? false : Settle(ci, iters, first);
    linearised = false;
    if (correct && rn.lpNorm<Eigen::Infinity>() <= kReachLinear * part * whole) refused = 0;
  }
  return false;
}

// A mechanism stretched straight meets a pull that shortens it only to second order: no
// sub-step of any length holds its linearisation. A small bend of every unknown, put back
// on the constraints, leaves that singular position; the pull then bends it further.
bool Engine::Bend(int ci, int& iters, const Saved& iStart) {
  Restore(ci, iStart);
  const int n = d.comps[ci].cols;
  VectorXd dz(n);
  for (int j = 0; j < n; ++j) dz[j] = kReachBend * std::sin(1.7 * j + 0.3);
  Apply(ci, dz);
  if (Polish(ci, iters, 50) && ChiralityKept(ci)) return true;
  Restore(ci, iStart);
  return false;
}

VectorXd Engine::SlideMetric(int ci) const {
  const Component& C = d.comps[ci];
  const double held = std::numeric_limits<double>::infinity();
  VectorXd m = VectorXd::Ones(C.cols);
  for (int si : C.scalars)
    if (d.scalars[si].kind == kSize) m[d.scalars[si].col] = held;
  for (int bi : C.bodies) {
    const Body& b = d.bodies[bi];
    if (b.col < 0) continue;
    for (int g : b.geos)
      if (d.geos[g].kind == KELVORPlaneType) {
        m.segment<3>(b.col).setConstant(held);
        break;
      }
  }
  return m;
}

VectorXd Engine::BoundMetric(int ci) const {
  const Component& C = d.comps[ci];
  VectorXd m = VectorXd::Ones(C.cols);
  for (int si : C.scalars)
    if (d.scalars[si].bound) m[d.scalars[si].col] = std::numeric_limits<double>::infinity();
  return m;
}

bool Engine::Settle(int ci, int& iters, const Saved& iStart) {
  const Saved reached = Save(ci);
  Restore(ci, iStart);
  VectorXd e, w;
  TargetError(ci, e, w);
  const VectorXd onTargets = w.cwiseProduct(e);
  VectorXd slides = SlideMetric(ci), all = VectorXd::Ones(d.comps[ci].cols);
  for (int j = 0; j < w.size(); ++j)
    if (w[j] > 0.0) slides[j] = all[j] = std::numeric_limits<double>::infinity();
  Apply(ci, onTargets);
  for (const VectorXd* metric : {&slides, &all})
    if (ChiralityKept(ci) && Polish(ci, iters, 50, nullptr, 1.0, metric)) return true;
  Restore(ci, reached);
  return false;
}

// Follows the targets as far as the constraints allow: each trial step is projected
// back onto the constraints before it is compared, so the pull never trades accuracy.
// Where the pull is out of reach the multipliers bend the constrained optimum: the step
// is then the Newton step with the constraints' curvature. A frame stops at the KKT
// point: constraints polished, and the model step (which is the projected gradient in
// the step metric, divided by the curvature when that is taken) below kStepTolerance,
// in characteristic lengths and radians.
void Engine::Follow(int ci, int& iters) {
  VectorXd r, e, w, dx, en, wn, y;
  std::vector<Trip> trips;
  const double mu = 1e-6;
  double rho = 0.5;
  if (!Polish(ci, iters, 50)) return;
  for (int it = 0; it < 40; ++it) {
    if (!Linearise(ci, 2, r, &trips)) return;
    TargetError(ci, e, w);
    const VectorXd g = w.cwiseProduct(e);
    const double before = g.squaredNorm();
    if (before <= 1e-28) return;
    Model md;
    if (!Build(ci, trips, w, mu, md) || !md.Solve(g, &r, dx, &y, true)) return;
    // Gauss-Newton converges at about the rate |y| * curvature: only multipliers that
    // are not small call for the Newton step. Either step estimates the distance to
    // the KKT point (with a flat optimum far better than the projected gradient).
    if (md.m > 0 && y.lpNorm<Eigen::Infinity>() > kCurvedPull) {
      VectorXd nx;
      if (Newton(ci, md, g, y, dx, nx)) dx = nx;
    }
    const double full = dx.lpNorm<Eigen::Infinity>();
    if (full <= kStepTolerance) return;
    if (full > rho) dx *= rho / full;
    ++iters;
    const Saved s = Save(ci);
    bool ok = false;
    for (int h = 0; h < 12 && !ok; ++h) {
      Apply(ci, dx);
      if (Polish(ci, iters, 8, &w, mu) && ChiralityKept(ci)) {
        TargetError(ci, en, wn);
        // Rounding-level ties pass: the stop is decided by the step, not by the gain.
        ok = wn.cwiseProduct(en).squaredNorm() <= before * (1.0 + 1e-12);
      }
      if (!ok) {
        Restore(ci, s);
        dx *= 0.5;
      }
    }
    if (!ok) return;
    rho = std::min(1.0, rho * 2.0);
  }
}

}  // namespace kelvor

int KELVORDragProbe::Followed(const KELConstraintSolver& iSolver) { return iSolver._Data->followed; }
