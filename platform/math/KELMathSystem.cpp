#include "KELMathSystem.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "KELMathSetOfPoints.h"

namespace {
constexpr int KELMaxVariables = 6;
constexpr int KELMaxCorners = 1 << KELMaxVariables;
// Sized on the stack: a solve allocates nothing per box or Newton step.
using SmallMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, KELMaxVariables, KELMaxVariables>;
using SmallVector = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, KELMaxVariables, 1>;
// Boxes are cut without exclusion down to this share of the start box:
// the exclusion test samples the Jacobian and needs boxes where it varies
// little.
constexpr double KELCoarseShare = 1.0 / 8.0;
// Leaves: Newton starts at the centre of each box left at this share.
constexpr double KELLeafShare = 1.0 / 64.0;
constexpr double KELEasyLeafShare = 1.0 / 32.0;
// Margin on the sampled variation of the equations over a box.
constexpr double KELBoundSafety = 2.0;
constexpr int KELNewtonIterations = 100;
// Newton stops once a step is this many units in the last place of the point.
constexpr double KELStepUlps = 4.0;
// Beyond this condition number the Jacobian at a box centre proves nothing.
constexpr double KELWorstCondition = 1.0e12;
// Newton steps through LU when its pivots stay above this share of the
// largest, through a complete orthogonal decomposition (least steps) else.
constexpr double KELLuCondition = 1.0e-10;
// Two roots closer than this share of the box on every variable are one.
constexpr double KELSameRootShare = 1.0e-6;

// Gauss-Jordan with partial pivoting on a row-major n x n matrix: the
// inverse, or false when a pivot is zero or not finite. Small enough that a
// general factorisation costs more than the arithmetic.
template <int iN>
bool Invert(const double* iA, double* oInverse) {
  double a[iN * iN];
  for (int k = 0; k < iN * iN; ++k) {
    a[k] = iA[k];
    oInverse[k] = 0.0;
  }
  for (int i = 0; i < iN; ++i) oInverse[i * iN + i] = 1.0;
  for (int c = 0; c < iN; ++c) {
    int pivot = c;
    for (int r = c + 1; r < iN; ++r)
      if (std::fabs(a[r * iN + c]) > std::fabs(a[pivot * iN + c])) pivot = r;
    const double p = a[pivot * iN + c];
    if (!(std::fabs(p) > 0.0) || !std::isfinite(p)) return false;
    if (pivot != c)
      for (int k = 0; k < iN; ++k) {
        std::swap(a[pivot * iN + k], a[c * iN + k]);
        std::swap(oInverse[pivot * iN + k], oInverse[c * iN + k]);
      }
    const double scale = 1.0 / p;
    for (int k = 0; k < iN; ++k) {
      a[c * iN + k] *= scale;
      oInverse[c * iN + k] *= scale;
    }
    for (int r = 0; r < iN; ++r) {
      const double factor = a[r * iN + c];
      if (r == c || factor == 0.0) continue;
      for (int k = 0; k < iN; ++k) {
        a[r * iN + k] -= factor * a[c * iN + k];
        oInverse[r * iN + k] -= factor * oInverse[c * iN + k];
      }
    }
  }
  return true;
}
}  // namespace

int KELMathAttributeList::Get(const std::string& iName, int iDefault) const {
  for (auto it = _Attributes.rbegin(); it != _Attributes.rend(); ++it)
    if (it->first == iName) return it->second;
  return iDefault;
}

struct KELMathSystem::Box {
  double Low[KELMaxVariables], High[KELMaxVariables];
};

KELMathSystem::KELMathSystem(int iNbVariables, const KELTolerance& iTolerance)
    : _NbVariables(std::clamp(iNbVariables, 1, KELMaxVariables)), _Tolerance(iTolerance) {}

KELMathSystem::~KELMathSystem() = default;

KELMathSystem::Verdict KELMathSystem::Examine(const Box& iBox) {
  switch (_NbVariables) {
    case 1: return ExamineFor<1>(iBox);
    case 2: return ExamineFor<2>(iBox);
    case 3: return ExamineFor<3>(iBox);
    case 4: return ExamineFor<4>(iBox);
    case 5: return ExamineFor<5>(iBox);
    default: return ExamineFor<KELMaxVariables>(iBox);
  }
}

template <int N>
KELMathSystem::Verdict KELMathSystem::ExamineFor(const Box& iBox) {
  constexpr int n = N, nn = N * N;
  double centre[KELMaxVariables], half[KELMaxVariables], x[KELMaxVariables], f[KELMaxVariables];
  // The Jacobian at the centre, then at each corner.
  double samples[(KELMaxCorners + 1) * KELMaxVariables * KELMaxVariables];
  // The largest entries of J and of J - J(centre) over the samples.
  double jmax[KELMaxVariables * KELMaxVariables], jdev[KELMaxVariables * KELMaxVariables];
  for (int k = 0; k < nn; ++k) jmax[k] = jdev[k] = 0.0;
  // Corners differ only in the variables the box is not flat in.
  int free[KELMaxVariables], nbFree = 0;
  for (int i = 0; i < n; ++i) {
    centre[i] = 0.5 * (iBox.Low[i] + iBox.High[i]);
    half[i] = 0.5 * (iBox.High[i] - iBox.Low[i]);
    if (iBox.High[i] > iBox.Low[i]) free[nbFree++] = i;
  }
  Eval(centre, f);
  const int nbSamples = 1 + (1 << nbFree);
  for (int s = 0; s < nbSamples; ++s) {
    for (int i = 0; i < n; ++i) x[i] = centre[i];
    if (s > 0)
      for (int k = 0; k < nbFree; ++k) x[free[k]] = ((s - 1) >> k) & 1 ? iBox.High[free[k]] : iBox.Low[free[k]];
    double* j = samples + s * nn;
    EvalJacobian(x, j);
    for (int k = 0; k < nn; ++k) {
      jmax[k] = std::max(jmax[k], std::fabs(j[k]));
      jdev[k] = std::max(jdev[k], std::fabs(j[k] - samples[k]));
    }
  }
  // Two bounds on |f_i(x) - f_i(c)| over the box: the largest slope times
  // the half widths, and the centre's slope plus the slope's change (the
  // tighter where the equations are nearly linear over the box).
  for (int i = 0; i < n; ++i) {
    double slopes = 0.0, centred = 0.0;
    for (int k = 0; k < n; ++k) {
      slopes += KELBoundSafety * jmax[i * n + k] * half[k];
      centred += (std::fabs(samples[i * n + k]) + KELBoundSafety * jdev[i * n + k]) * half[k];
    }
    if (std::fabs(f[i]) > _Residual + std::min(slopes, centred)) return Verdict::NoRoot;
  }

  // A = the inverse of the Jacobian at the centre. Where I - A J(x) stays
  // small over the box, g(x) = x - A f(x) contracts there and f meets zero
  // at most once in it.
  double norm = 0.0, inverseNorm = 0.0, inverse[KELMaxVariables * KELMaxVariables];
  for (int r = 0; r < n; ++r) {
    double row = 0.0;
    for (int c = 0; c < n; ++c) row += std::fabs(samples[r * n + c]);
    norm = std::max(norm, row);
  }
  if (!std::isfinite(norm) || norm <= 0.0) return Verdict::Unknown;
  if (!Invert<n>(samples, inverse)) return Verdict::Unknown;
  for (int r = 0; r < n; ++r) {
    double row = 0.0;
    for (int c = 0; c < n; ++c) row += std::fabs(inverse[r * n + c]);
    if (!std::isfinite(row)) return Verdict::Unknown;
    inverseNorm = std::max(inverseNorm, row);
  }
  // A nearly singular Jacobian (a double root) proves nothing.
  if (inverseNorm * norm >= KELWorstCondition) return Verdict::Unknown;
  double q = 0.0;
  for (int s = 1; s < nbSamples; ++s) {
    const double* j = samples + s * nn;
    for (int r = 0; r < n; ++r) {
      double row = 0.0;
      for (int c = 0; c < n; ++c) {
        double product = 0.0;
        for (int k = 0; k < n; ++k) product += inverse[r * n + k] * j[k * n + c];
        row += std::fabs((r == c ? 1.0 : 0.0) - product);
      }
      q = std::max(q, row);
    }
  }
  q *= KELBoundSafety;
  if (q >= 1.0) return Verdict::Unknown;
  // A root r in the box has |(A f(c))_i| = |r_i - c_i - (g(r) - g(c))_i|
  // <= half_i + q max(half).
  // That is, it lies within q max(half) of the Newton point c - A f(c);
  // when that whole neighbourhood lies in the box, g maps it into itself
  // and the root is there.
  const double widest = *std::max_element(half, half + n);
  bool inside = true;
  for (int r = 0; r < n; ++r) {
    double d = 0.0;
    for (int k = 0; k < n; ++k) d += inverse[r * n + k] * f[k];
    if (std::fabs(d) > half[r] + q * widest + _Residual) return Verdict::NoRoot;
    if (half[r] > 0.0 && std::fabs(d) + q * widest > half[r]) inside = false;
  }
  return inside ? Verdict::One : Verdict::AtMostOne;
}

bool KELMathSystem::Newton(double iScale, double* ioX) {
  const int n = _NbVariables;
  SmallVector x(n), f(n), step(n);
  SmallMatrix j(n, n);
  double jr[KELMaxVariables * KELMaxVariables];
  for (int i = 0; i < n; ++i) x[i] = ioX[i];
  for (int it = 0; it < KELNewtonIterations; ++it) {
    Eval(x.data(), f.data());
    if (f.lpNorm<Eigen::Infinity>() == 0.0) break;
    EvalJacobian(x.data(), jr);
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) j(r, c) = jr[r * n + c];
    // A rank-deficient Jacobian (a tangent root) still gives the least step.
    // A well-conditioned Jacobian is factored the cheap way.
    const Eigen::PartialPivLU<SmallMatrix> lu(j);
    const auto pivots = lu.matrixLU().diagonal().cwiseAbs();
    if (pivots.minCoeff() > KELLuCondition * pivots.maxCoeff())
      step = lu.solve(-f);
    else
      step = j.completeOrthogonalDecomposition().solve(-f);
    if (!step.allFinite()) return false;
    x += step;
    // Below a few units in the last place of the point, steps only wander.
    const double size = std::max({iScale, x.lpNorm<Eigen::Infinity>(), 1.0});
    if (step.lpNorm<Eigen::Infinity>() <= KELStepUlps * std::numeric_limits<double>::epsilon() * size) break;
  }
  Eval(x.data(), f.data());
  if (!x.allFinite() || f.lpNorm<Eigen::Infinity>() > _Residual) return false;
  for (int i = 0; i < n; ++i) ioX[i] = x[i];
  return true;
}

int KELMathSystem::Solve(const double* iLow, const double* iHigh, KELMathSetOfPoints& oRoots,
                         const KELMathAttributeList* iAttributes) {
  const int n = _NbVariables;
  if (!iLow || !iHigh || oRoots.GetDimension() != n) return 1;
  Box start;
  double width[KELMaxVariables];
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(iLow[i]) || !std::isfinite(iHigh[i]) || iLow[i] > iHigh[i]) return 1;
    start.Low[i] = iLow[i];
    start.High[i] = iHigh[i];
    width[i] = iHigh[i] - iLow[i];
  }
  const double leaf = iAttributes && iAttributes->Get("EasySolver") == 1 ? KELEasyLeafShare : KELLeafShare;
  _Residual = 1.0e-3 * _Tolerance.EpsgForLengthTest();
  double scale = 0.0;
  for (int i = 0; i < n; ++i) scale = std::max(scale, width[i]);

  // A root from the centre of iBox, kept when it lies in iBox (within a
  // rounding margin) and in the start box.
  std::vector<std::vector<double>> found;
  auto holds = [&](const Box& iBox, const double* iX) {
    for (int i = 0; i < n; ++i) {
      const double margin = 1.0e-9 * std::max(width[i], 1.0);
      if (iX[i] < iBox.Low[i] - margin || iX[i] > iBox.High[i] + margin) return false;
    }
    return true;
  };
  auto rootFrom = [&](const Box& iBox) {
    double x[KELMaxVariables];
    for (int i = 0; i < n; ++i) x[i] = 0.5 * (iBox.Low[i] + iBox.High[i]);
    if (!Newton(scale, x) || !holds(iBox, x)) return false;
    std::vector<double> root(x, x + n);
    for (int i = 0; i < n; ++i) root[i] = std::clamp(root[i], iLow[i], iHigh[i]);
    found.push_back(std::move(root));
    return true;
  };

  std::vector<Box> stack{start};
  while (!stack.empty()) {
    Box box = stack.back();
    stack.pop_back();
    // The variable cut next: the widest against its start width.
    int cut = -1;
    double share = 0.0;
    for (int i = 0; i < n; ++i) {
      const double s = width[i] > 0.0 ? (box.High[i] - box.Low[i]) / width[i] : 0.0;
      if (s > share) share = s, cut = i;
    }
    if (share <= KELCoarseShare) {
      const Verdict verdict = Examine(box);
      if (verdict == Verdict::NoRoot) continue;
      // One root at most, and Newton reached one in the box: it is the one.
      if (verdict == Verdict::AtMostOne || verdict == Verdict::One) {
        // A root already found in the box is its only one.
        const bool known = std::any_of(found.begin(), found.end(),
                                       [&](const std::vector<double>& r) { return holds(box, r.data()); });
        if (known || (verdict == Verdict::One && rootFrom(box))) continue;
      }
    }
    if (cut < 0 || share <= leaf) {
      rootFrom(box);
      continue;
    }
    Box other = box;
    const double middle = 0.5 * (box.Low[cut] + box.High[cut]);
    box.High[cut] = middle;
    other.Low[cut] = middle;
    stack.push_back(other);
    stack.push_back(box);
  }

  std::sort(found.begin(), found.end());
  std::vector<std::vector<double>> roots;
  for (const std::vector<double>& x : found) {
    const bool known = std::any_of(roots.begin(), roots.end(), [&](const std::vector<double>& r) {
      for (int i = 0; i < n; ++i)
        if (std::fabs(r[i] - x[i]) > KELSameRootShare * std::max(width[i], 1.0)) return false;
      return true;
    });
    if (!known) roots.push_back(x);
  }
  for (const std::vector<double>& r : roots) oRoots.AddPoint(r.data());
  return 0;
}
