// One Run of the solver: the components solved in order (equations over variables first),
// diagnostics, and the outputs written only when every part holds; the probe of its Jacobian.

#include "KELVOREngine.h"

#include <cmath>
#include <limits>

using namespace kelvor;

namespace kelvor {

bool ProperRotation(const double R[3][3]) {
  if (!Finite(&R[0][0], 9)) return false;
  const Matrix3d m = M(R);
  return (m.transpose() * m - Matrix3d::Identity()).lpNorm<Eigen::Infinity>() <= kRotationTolerance &&
         m.determinant() > 0.0;
}

bool SoundTarget(const Target& iTarget, double iDistanceTolerance) {
  if (iTarget.rigid) {
    if (!ProperRotation(iTarget.pose.R) || !Finite(iTarget.pose.t, 3)) return false;
    // Beyond this length the coordinates at the end of the move round by more than
    // the tolerance the constraints are held to.
    if (V(iTarget.pose.t).norm() * std::numeric_limits<double>::epsilon() > iDistanceTolerance) return false;
  }
  return !iTarget.size || (std::isfinite(iTarget.v1) && std::isfinite(iTarget.v2));
}

}  // namespace kelvor

void KELVORSolverData::Solve() {
  iterations = 0;
  followed = 0;
  diagnostic = KELVORSolved;
  Setup(dynamicMode != 0);
  failures.clear();
  if (dynamicMode)
    for (const Target& t : targets)
      if (!SoundTarget(t, distanceTolerance)) refused.push_back(t.geometry);
  // A request that cannot be carried out stops the run before anything moves.
  if (!refused.empty()) {
    failures = refused;
    diagnostic = KELVORRefused;
    return;
  }
  if (tool) {
    tool->BeginStream("KELVORRecord");
    for (const Geo& g : geos)
      if (g.kind == KELVORCurveType) {
        unsigned id = 0;
        tool->Stream3DCurve(static_cast<KELCSCurve*>(g.leaf), id);
      }
    tool->EndStream();
  }
  Engine en{*this};
  bool inconsistent = false, redundant = false, anyDriven = false, drivenMoved = false;
  // Constraints between fixed geometries only: checked, never redundant.
  for (int k : staticCons) {
    double out[kMaxRows];
    const int n = en.EvalCon<double>(cons[k], nullptr, out);
    if (n != cons[k].rows || !en.Holds(cons[k], out, n)) {
      inconsistent = true;
      failures.push_back(cons[k].source);
    }
  }
  for (const Target& t : targets)
    if (dynamicMode && ((t.rigid && bodyOf.count(t.geometry)) || (t.size && geoOf.count(t.geometry))))
      anyDriven = true;
  // The equations over the variables first: the values the geometry then takes as given.
  for (int pass = 0; pass < 2; ++pass)
    for (int ci = 0; ci < static_cast<int>(comps.size()); ++ci) {
      Component& C = comps[ci];
      if (C.variablesOnly != (pass == 0)) continue;
      const bool solved = !C.driven && en.ComponentHolds(ci);
      if (!solved) {
        bool ok = false;
        if (C.variablesOnly) {
          // Values the user set give way last: the free variables alone take the change
          // when they can, the set values staying as they are; else the set values move
          // too, at a weight that is the same in model units at every scale.
          const VectorXd held = en.BoundMetric(ci);
          VectorXd w = VectorXd::Zero(C.cols);
          for (int si : C.scalars)
            if (scalars[si].bound) w[scalars[si].col] = kBoundWeight * scalars[si].scale * scalars[si].scale;
          const auto before = en.Save(ci);
          int freeOnly = 0;
          ok = en.Polish(ci, freeOnly, 50, nullptr, 1.0, &held);
          iterations += freeOnly;
          if (!ok) {
            en.Restore(ci, before);
            ok = en.Polish(ci, iterations, 50, &w);
          }
        } else {
          if (C.driven) {
            const auto start = en.Save(ci);
            if (!en.Reach(ci, iterations)) {
              en.Restore(ci, start);
              ++followed;
              en.Follow(ci, iterations);
            }
          }
          // Slides first: a round keeps its radius and a plane its orientation
          // (turned about its origin, it moves its far points without bound)
          // when slides alone meet the constraints; else everything gives way.
          const VectorXd held = en.SlideMetric(ci);
          const auto before = en.Save(ci);
          int slides = 0;
          ok = en.Polish(ci, slides, 50, nullptr, 1.0, &held);
          if (ok) {
            iterations += slides;
          } else {
            en.Restore(ci, before);
            ok = en.Polish(ci, iterations, 50);
          }
        }
        if (!ok) {
          inconsistent = true;
          const size_t before = failures.size();
          en.ComponentHolds(ci, &failures);
          if (failures.size() == before)
            for (int k : C.cons) failures.push_back(cons[k].source);
          continue;
        }
      }
      if (C.driven) {
        for (int b : C.bodies)
          if (en.Moved(bodies[b])) drivenMoved = true;
        for (int s : C.scalars)
          if (scalars[s].kind == kSize && std::fabs(scalars[s].x - scalars[s].x0) * scalars[s].scale > distanceTolerance)
            drivenMoved = true;
      }
      if (diagnosticsMode && C.rows > 0) {
        VectorXd r;
        std::vector<Trip> trips;
        Engine::Model md;
        if (en.Linearise(ci, 2, r, &trips) && en.Build(ci, trips, VectorXd::Zero(C.cols), 1.0, md) &&
            md.dependent > 0)
          redundant = true;
      }
    }
  // A failed run moves nothing: the outputs are written only when every part holds.
  if (inconsistent) {
    diagnostic = KELVORNotConsistent;
    return;
  }
  if (anyDriven && !drivenMoved) {
    diagnostic = KELVORNotChanged;
    return;
  }
  // Outputs: absolute motions of the bodies that moved, and the changed sizes.
  for (Body& b : bodies) {
    if (b.fixed || b.comp < 0 || !en.Moved(b)) continue;
    const double t[3] = {b.pose.t[0] * L, b.pose.t[1] * L, b.pose.t[2] * L};
    for (int g : b.geos) geos[g].leaf->ApplyTransformation(b.pose.R, t);
    if (b.owner && b.owner->GetType() == KELVORRigidSetType) b.owner->ApplyTransformation(b.pose.R, t);
  }
  for (const Geo& g : geos) {
    if (g.sa >= 0 && en.SizeChanged(g, g.sa)) {
      const double v = scalars[g.sa].x * scalars[g.sa].scale;
      switch (g.kind) {
        case KELVORCircleType: static_cast<KELCSCircle*>(g.leaf)->SetRadius(v); break;
        case KELVORCylinderType: static_cast<KELCSCylinder*>(g.leaf)->SetRadius(v); break;
        case KELVORSphereType: static_cast<KELCSSphere*>(g.leaf)->SetRadius(v); break;
        case KELVORConeType: static_cast<KELCSCone*>(g.leaf)->SetAngle(v); break;
        case KELVORTorusType: static_cast<KELCSTorus*>(g.leaf)->SetMajorRadius(v); break;
        default: break;
      }
    }
    if (g.sb >= 0 && en.SizeChanged(g, g.sb))
      static_cast<KELCSTorus*>(g.leaf)->SetMinorRadius(scalars[g.sb].x * scalars[g.sb].scale);
  }
  for (const Scalar& s : scalars)
    if (s.kind == kVariable && s.variable) s.variable->SetValue(s.x == s.x0 ? s.external0 : s.x * s.scale);
  if (redundant) diagnostic = KELVOROverConstrained;
  else if (!unposed.empty()) diagnostic = KELVORNotPosed;
  else diagnostic = KELVORSolved;
}

bool KELVORSolverData::Probe(int& oRows, int& oCols, std::vector<double>& oJ, std::vector<double>& oFD,
                             double iStep) {
  Setup(false);
  Engine en{*this};
  int rows = 0, cols = 0;
  std::vector<int> r0, c0;
  for (const Component& C : comps) {
    r0.push_back(rows);
    c0.push_back(cols);
    rows += C.rows;
    cols += C.cols;
  }
  oRows = rows;
  oCols = cols;
  oJ.assign(static_cast<size_t>(rows) * cols, 0.0);
  oFD.assign(static_cast<size_t>(rows) * cols, 0.0);
  for (int ci = 0; ci < static_cast<int>(comps.size()); ++ci) {
    const Component& C = comps[ci];
    VectorXd r, rp, rm;
    std::vector<Trip> trips;
    if (!en.Linearise(ci, 2, r, &trips)) return false;
    for (const Trip& t : trips) oJ[static_cast<size_t>(r0[ci] + t.row()) * cols + c0[ci] + t.col()] += t.value();
    for (int j = 0; j < C.cols; ++j) {
      double x = 0.0;
      for (int s : C.scalars)
        if (scalars[s].col == j) x = scalars[s].x;
      const double h = iStep * std::max(1.0, std::fabs(x));
      const auto saved = en.Save(ci);
      VectorXd dx = VectorXd::Zero(C.cols);
      dx[j] = h;
      en.Apply(ci, dx);
      const bool okp = en.Linearise(ci, 0, rp, nullptr);
      en.Restore(ci, saved);
      dx[j] = -h;
      en.Apply(ci, dx);
      const bool okm = en.Linearise(ci, 0, rm, nullptr);
      en.Restore(ci, saved);
      if (!okp || !okm) return false;
      for (int i = 0; i < C.rows; ++i)
        oFD[static_cast<size_t>(r0[ci] + i) * cols + c0[ci] + j] = (rp[i] - rm[i]) / (2.0 * h);
    }
  }
  return true;
}

bool KELVORSolverData::ProbeColumns(std::vector<std::vector<KELVORProbe::Column>>& oColumns) {
  Setup(false);
  oColumns.clear();
  int cols = 0;
  std::vector<int> c0;
  for (const Component& C : comps) c0.push_back(cols), cols += C.cols;
  oColumns.resize(cols);
  for (const Body& b : bodies) {
    if (b.comp < 0 || b.col < 0) continue;
    const Vector3d c = (M(b.pose.R) * V(b.c0) + V(b.pose.t)) * L;
    for (int k = 0; k < 6; ++k)
      for (int g : b.geos) {
        KELVORProbe::Column col;
        col.leaf = geos[g].leaf;
        col.what = k;
        Put(c, col.centre);
        col.unit = k < 3 ? 1.0 : L;
        oColumns[c0[b.comp] + b.col + k].push_back(col);
      }
  }
  for (const Geo& g : geos)
    for (int k = 0; k < 2; ++k) {
      const int si = k ? g.sb : g.sa;
      if (si < 0 || scalars[si].comp < 0) continue;
      KELVORProbe::Column col;
      col.leaf = g.leaf;
      col.what = 6 + k;
      col.unit = scalars[si].scale;
      oColumns[c0[scalars[si].comp] + scalars[si].col].push_back(col);
    }
  return true;
}
