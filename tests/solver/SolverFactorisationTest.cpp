#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "KELVOREngine.h"

namespace {
using kelvor::KELVORLDLTPool;
using kelvor::SpMat;
using kelvor::Trip;

// A symmetric positive definite matrix: a diagonal, a band at iReach and the
// couplings (row, column) given; iScale varies the values.
SpMat Matrix(int iSize, int iReach, const std::vector<std::pair<int, int>>& iCouplings, double iScale) {
  std::vector<Trip> trips;
  for (int i = 0; i < iSize; ++i) {
    trips.emplace_back(i, i, iScale * (4.0 + 0.01 * i));
    if (i + iReach < iSize) {
      trips.emplace_back(i, i + iReach, 1.0 / (i + 2));
      trips.emplace_back(i + iReach, i, 1.0 / (i + 2));
    }
  }
  for (const auto& [row, column] : iCouplings) {
    trips.emplace_back(row, column, 0.5 * iScale);
    trips.emplace_back(column, row, 0.5 * iScale);
  }
  SpMat a(iSize, iSize);
  a.setFromTriplets(trips.begin(), trips.end());
  a.makeCompressed();
  return a;
}

// The factors of a kept analysis are those a fresh factorisation gives, to the bit,
// whether the pattern repeats (analysis kept) or changes (analysed anew, and kept for
// the next); a factorisation still held is never refactorised under its holder.
TEST(SolverFactorisation, KeptAnalysisGivesTheFactorsOfAFreshOne) {
  struct Case {
    const char* Name;
    int Size, Reach;
    std::vector<std::pair<int, int>> Couplings;
    double Scale;
  };
  const Case cases[] = {
      {"first pattern", 40, 3, {}, 1.0},
      {"same pattern, other values", 40, 3, {}, 2.5},
      {"two couplings more", 40, 3, {{0, 38}, {1, 39}}, 1.5},
      {"same again", 40, 3, {{0, 38}, {1, 39}}, 0.7},
      {"crossed: as many entries in each column, in other rows", 40, 3, {{0, 39}, {1, 38}}, 0.7},
      {"another band", 40, 7, {{0, 39}}, 1.0},
      {"another size", 25, 7, {{0, 24}}, 1.0},
      {"back to the first", 40, 3, {}, 3.0},
  };
  KELVORLDLTPool pool;
  // Held across the cases: the first pattern's factors must stay its own.
  const SpMat first = Matrix(40, 3, {}, 1.0);
  const auto held = pool.Factorise(first);
  Eigen::SimplicialLDLT<SpMat> firstFresh;
  firstFresh.compute(first);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const SpMat a = Matrix(c.Size, c.Reach, c.Couplings, c.Scale);
    Eigen::SimplicialLDLT<SpMat> fresh;
    fresh.compute(a);
    const auto reused = pool.Factorise(a);
    ASSERT_EQ(reused->info(), Eigen::Success);
    EXPECT_NE(reused, held);
    EXPECT_EQ(reused->permutationP().indices(), fresh.permutationP().indices());
    EXPECT_EQ(reused->vectorD(), fresh.vectorD());
    const SpMat l1 = reused->matrixL(), l2 = fresh.matrixL();
    ASSERT_EQ(l1.nonZeros(), l2.nonZeros());
    for (int k = 0; k < l1.outerSize(); ++k)
      for (SpMat::InnerIterator i1(l1, k), i2(l2, k); i1 && i2; ++i1, ++i2) {
        EXPECT_EQ(i1.index(), i2.index());
        EXPECT_EQ(i1.value(), i2.value());
      }
    const kelvor::VectorXd b = kelvor::VectorXd::LinSpaced(c.Size, -1.0, 2.0);
    EXPECT_EQ(reused->solve(b), fresh.solve(b));
    EXPECT_EQ(held->vectorD(), firstFresh.vectorD());
  }
}

// A pattern met again once its factorisation was let go takes that same solver.
TEST(SolverFactorisation, ALetGoFactorisationIsTakenAgain) {
  KELVORLDLTPool pool;
  const SpMat a = Matrix(30, 4, {{0, 29}}, 1.0), b = Matrix(30, 4, {{0, 29}}, 2.0);
  const kelvor::KELVORLDLTPool::Solver* first = pool.Factorise(a).get();
  const auto again = pool.Factorise(b);
  EXPECT_EQ(again.get(), first);
  Eigen::SimplicialLDLT<SpMat> fresh;
  fresh.compute(b);
  EXPECT_EQ(again->vectorD(), fresh.vectorD());
}
}  // namespace
