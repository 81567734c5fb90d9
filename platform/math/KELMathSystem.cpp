#include "KELMathSystem.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <vector>

#include "KELMathSetOfPoints.h"

namespace {
constexpr int KELMaxVariables = 6;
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
// Two roots closer than this share of the box on every variable are one.
constexpr double KELSameRootShare = 1.0e-6;
}  // namespace

int KELMathAttributeList::Get(const std::string& iName, int iDefault) const {
  for (auto it = _Attributes.rbegin(); it != _Attributes.rend(); ++it)
    if (it->first == iName) return it->second;
  return iDefault;
}

struct KELMathSystem::Box {
  std::vector<double> Low, High;
};

KELMathSystem::KELMathSystem(int iNbVariables, const KELTolerance& iTolerance)
    : _NbVariables(std::clamp(iNbVariables, 1, KELMaxVariables)), _Tolerance(iTolerance) {}

KELMathSystem::~KELMathSystem() = default;

bool KELMathSystem::MayHoldRoot(const Box& iBox) {
  const int n = _NbVariables;
  std::vector<double> centre(n), half(n), x(n), f(n), j(static_cast<size_t>(n * n)),
      jmax(static_cast<size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i) {
    centre[i] = 0.5 * (iBox.Low[i] + iBox.High[i]);
    half[i] = 0.5 * (iBox.High[i] - iBox.Low[i]);
  }
  Eval(centre.data(), f.data());
  // The Jacobian's largest entries over the centre and the corners.
  for (int corner = -1; corner < (1 << n); ++corner) {
    for (int i = 0; i < n; ++i)
      x[i] = corner < 0 ? centre[i] : ((corner >> i) & 1 ? iBox.High[i] : iBox.Low[i]);
    EvalJacobian(x.data(), j.data());
    for (size_t k = 0; k < j.size(); ++k) jmax[k] = std::max(jmax[k], std::fabs(j[k]));
  }
  for (int i = 0; i < n; ++i) {
    double bound = _Residual;
    for (int k = 0; k < n; ++k) bound += KELBoundSafety * jmax[static_cast<size_t>(i * n + k)] * half[k];
    if (std::fabs(f[i]) > bound) return false;
  }
  return true;
}

bool KELMathSystem::Newton(const Box& iBox, std::vector<double>& ioX) {
  const int n = _NbVariables;
  Eigen::VectorXd x(n), f(n);
  Eigen::MatrixXd j(n, n);
  for (int i = 0; i < n; ++i) x[i] = ioX[i];
  double scale = 0.0;
  for (int i = 0; i < n; ++i) scale = std::max(scale, iBox.High[i] - iBox.Low[i]);
  for (int it = 0; it < KELNewtonIterations; ++it) {
    Eval(x.data(), f.data());
    std::vector<double> jr(static_cast<size_t>(n * n));
    EvalJacobian(x.data(), jr.data());
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c) j(r, c) = jr[static_cast<size_t>(r * n + c)];
    // A rank-deficient Jacobian (a tangent root) still gives the least step.
    const Eigen::VectorXd step = j.completeOrthogonalDecomposition().solve(-f);
    if (!step.allFinite()) return false;
    x += step;
    if (step.lpNorm<Eigen::Infinity>() <= 1.0e-15 * std::max(scale, 1.0)) break;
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
  Box start{std::vector<double>(iLow, iLow + n), std::vector<double>(iHigh, iHigh + n)};
  std::vector<double> width(n);
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(iLow[i]) || !std::isfinite(iHigh[i]) || iLow[i] > iHigh[i]) return 1;
    width[i] = iHigh[i] - iLow[i];
  }
  const double leaf = iAttributes && iAttributes->Get("EasySolver") == 1 ? KELEasyLeafShare : KELLeafShare;
  _Residual = 1.0e-3 * _Tolerance.EpsgForLengthTest();

  std::vector<std::vector<double>> found;
  std::vector<Box> stack{start};
  while (!stack.empty()) {
    Box box = std::move(stack.back());
    stack.pop_back();
    // The variable cut next: the widest against its start width.
    int cut = -1;
    double widest = 0.0, share = 0.0;
    for (int i = 0; i < n; ++i) {
      const double s = width[i] > 0.0 ? (box.High[i] - box.Low[i]) / width[i] : 0.0;
      if (s > share) share = s, cut = i;
      widest = std::max(widest, s);
    }
    if (widest <= KELCoarseShare && !MayHoldRoot(box)) continue;
    if (cut < 0 || widest <= leaf) {
      std::vector<double> x(n);
      for (int i = 0; i < n; ++i) x[i] = 0.5 * (box.Low[i] + box.High[i]);
      if (!Newton(start, x)) continue;
      bool inside = true;
      for (int i = 0; i < n && inside; ++i) {
        const double margin = 1.0e-9 * std::max(width[i], 1.0);
        inside = x[i] >= iLow[i] - margin && x[i] <= iHigh[i] + margin;
        x[i] = std::clamp(x[i], iLow[i], iHigh[i]);
      }
      if (inside) found.push_back(std::move(x));
      continue;
    }
    Box other = box;
    const double middle = 0.5 * (box.Low[cut] + box.High[cut]);
    box.High[cut] = middle;
    other.Low[cut] = middle;
    stack.push_back(std::move(other));
    stack.push_back(std::move(box));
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
