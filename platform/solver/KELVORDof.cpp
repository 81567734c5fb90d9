// Degrees of freedom of one geometry: the motions of its body that the rest of the
// problem cannot absorb, read as translations, rotations and screws.

#include "KELVOREngine.h"

#include <Eigen/OrderingMethods>
#include <Eigen/SparseQR>
#include <algorithm>

using namespace kelvor;

// The Jacobian of the component is split into the columns of this body and those of all other
// unknowns, and only the part of the former that the latter cannot cancel is kept. Its null space
// spans the free twists, turn first, then shift of the body centre, which two further
// decompositions sort into output rows. Returns 0 on success, also for a fixed body, 1 when the
// geometry has no body, 2 when linearising or factorising fails; outputs are cleared first, so
// these exits leave zero counts.
int KELVORSolverData::DegreesOfFreedom(KELCSGeometry* iRef, unsigned& oT, unsigned& oR, unsigned& oS,
                                       KELVORDOFStatus oStatus[6], double oRows[6][7]) {
  oT = oR = oS = 0;
  for (int i = 0; i < 6; ++i) {
    oStatus[i] = KELVORDOFNone;
    for (int j = 0; j < 7; ++j) oRows[i][j] = 0.0;
  }
  Setup(false);
  auto it = bodyOf.find(iRef);
  if (!iRef || it == bodyOf.end()) return 1;
  const Body& b = bodies[it->second];
  if (b.fixed) return 0;
  Engine en{*this};
  MatrixXd Mr(0, 6);
  if (b.comp >= 0) {
    const Component& C = comps[b.comp];
    VectorXd r;
    std::vector<Trip> trips;
    if (!en.Linearise(b.comp, 2, r, &trips)) return 2;
    // Motions of the reference that the rest of the problem cannot absorb.
    std::vector<Trip> ref, other;
    for (const Trip& t : trips) {
      if (t.col() >= b.col && t.col() < b.col + 6) ref.emplace_back(t.row(), t.col() - b.col, t.value());
      else other.emplace_back(t.row(), t.col() < b.col ? t.col() : t.col() - 6, t.value());
    }
    MatrixXd Jr = MatrixXd::Zero(C.rows, 6);
    // Triplets of one cell add up, as setFromTriplets does for the other columns.
    for (const Trip& t : ref) Jr(t.row(), t.col()) += t.value();
    Mr = Jr;
    if (C.cols > 6 && C.rows > 0) {
      SpMat Jo(C.rows, C.cols - 6);
      Jo.setFromTriplets(other.begin(), other.end());
      Jo.makeCompressed();
      Eigen::SparseQR<SpMat, Eigen::COLAMDOrdering<int>> qr;
      qr.setPivotThreshold(1e-9);
      qr.compute(Jo);
      if (qr.info() != Eigen::Success) return 2;
      for (int k = 0; k < 6; ++k) {
        const VectorXd col = Jr.col(k);
        const VectorXd x = qr.solve(col);
        // The least-squares residual: zero when the other unknowns can follow this motion
        // entirely, which leaves it free.
        Mr.col(k) = col - Jo * x;
      }
    }
  }
  // Null space of the reference's motions, then its translations, rotations and screws.
  MatrixXd B;
  if (Mr.rows() == 0) {
    B = MatrixXd::Identity(6, 6);
  } else {
    Eigen::JacobiSVD<MatrixXd> svd(Mr, Eigen::ComputeFullV);
    const VectorXd sv = svd.singularValues();
    const double thr = 1e-7 * std::max(1.0, sv.size() ? sv[0] : 0.0);
    int rank = 0;
    for (int i = 0; i < sv.size(); ++i)
      if (sv[i] > thr) ++rank;
    // Singular values come in decreasing order, so the last columns of V span the null space; two
    // independent rows leave four columns.
    B = svd.matrixV().rightCols(6 - rank);
  }
  const int q = static_cast<int>(B.cols());
  if (q == 0) return 0;
  const Matrix3d R = M(b.pose.R);
  const Vector3d c = (R * V(b.c0) + V(b.pose.t)) * L;  // reference point, world units
  const MatrixXd W = B.topRows(3);
  Eigen::JacobiSVD<MatrixXd> ws(W, Eigen::ComputeFullU | Eigen::ComputeFullV);
  const VectorXd wsv = ws.singularValues();
  int rw = 0;
  for (int i = 0; i < wsv.size(); ++i)
    if (wsv[i] > 1e-7) ++rw;
  // Pure translations: combinations without rotation.
  MatrixXd Tdir(3, 0);
  if (q - rw > 0) {
    // These combinations have no turning part, so the lower half of their twists is pure shift.
    const MatrixXd Y = ws.matrixV().rightCols(q - rw);
    const MatrixXd Tv = B.bottomRows(3) * Y;
    Eigen::JacobiSVD<MatrixXd> ts(Tv, Eigen::ComputeFullU);
    int rt = 0;
    for (int i = 0; i < ts.singularValues().size(); ++i)
      if (ts.singularValues()[i] > 1e-7) ++rt;
    Tdir = ts.matrixU().leftCols(rt);
  }
  const Matrix3d PT = Tdir.cols() ? Matrix3d(Tdir * Tdir.transpose()) : Matrix3d(Matrix3d::Zero());
  int row = 0;
  for (int i = 0; i < Tdir.cols() && row < 6; ++i, ++row) {
    oStatus[row] = KELVORDOFTranslation;
    for (int k = 0; k < 3; ++k) oRows[row][k] = Tdir(k, i);
    ++oT;
  }
  struct Axis {
    Vector3d p, u;
    double pitch;
  };
  std::vector<Axis> rots, screws;
  for (int i = 0; i < rw; ++i) {
    const Vector3d u = ws.matrixU().col(i);
    // The twist of the null space whose rotation is u.
    const VectorXd y = ws.matrixV().col(i) / wsv[i];
    const VectorXd tw = B * y;
    Vector3d vc = tw.tail<3>() * L;  // velocity of the reference point
    // A free translation can cancel this part of the velocity; left in, it would shift the axis or
    // add a false pitch.
    vc -= PT * vc;
    const double pitch = u.dot(vc);
    // Moves to where only the velocity along u remains: with u = (0,0,1) and vc = (0,2,0), the
    // axis passes through c + (-2,0,0).
    const Vector3d p = c + u.cross(vc - pitch * u);
    if (std::fabs(pitch) <= distanceTolerance) rots.push_back({p, u, 0.0});
    else screws.push_back({p, u, pitch});
  }
  for (const Axis& a : rots) {
    if (row >= 6) break;
    oStatus[row] = KELVORDOFRotation;
    for (int k = 0; k < 3; ++k) {
      oRows[row][k] = a.p[k];
      oRows[row][3 + k] = a.u[k];
    }
    ++row;
    ++oR;
  }
  for (const Axis& a : screws) {
    if (row >= 6) break;
    oStatus[row] = KELVORDOFScrew;
    for (int k = 0; k < 3; ++k) {
      oRows[row][k] = a.p[k];
      oRows[row][3 + k] = a.u[k];
    }
    // Length advanced along the axis per radian; it stays zero in the rows of pure rotations.
    oRows[row][6] = a.pitch;
    ++row;
    ++oS;
  }
  return 0;
}
