// The maths library's services: hash tables, the soft assertion, the trace
// streams, debug variables, run-time loading and the dense solvers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KELEnv.h"
#include "KELEnvGuard.h"
#include "KELMathConstants.h"
#include "KELMathDebug.h"
#include "KELMathMxNMatrix.h"
#include "KELMathNxNMatrix.h"
#include "KELPYLDynamic.h"
#include "KELPYLHashTable.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"

namespace {
// Exercises the support services one at a time: pointer hash tables, soft assertions with their
// hook, captured output, environment variables, library loading, dense solvers and reference
// counting. Much of this state is global to the process, so the tests change it through guard
// objects whose scope ends put the former state back, and the inner blocks exist to end those
// scopes before the next check. The helpers here give the hash table tests a constant hash and a
// value comparison, and the assertion test a hook that records file names.
unsigned int SameHash(void*) { return 42u; }
// Equal when the pointed ints are equal.
int CompareInts(void* iA, void* iB) { return *static_cast<int*>(iA) == *static_cast<int*>(iB) ? 0 : 1; }

// This is global because the hook is a plain function without a context argument, so a test has to
// clear it before use.
std::vector<const char*> gHookFiles;
void RecordingHook(const char* iFile, int) { gHookFiles.push_back(iFile); }
}  // namespace

TEST(MathHashTable, InsertLocateRemoveUnderFullCollision) {
  // One hash for all: every operation walks a single chain, growth included.
  std::vector<int> values(300);
  for (int i = 0; i < 300; ++i) values[i] = i;
  KELPYLHashTable table(4, SameHash);
  // Insert answers 0 for a new element, 1 for one already held and -1 for a null pointer. The
  // table starts at size 4, so 300 elements force it to cope well beyond that.
  for (int& v : values) ASSERT_EQ(table.Insert(&v), 0);
  EXPECT_EQ(table.Insert(&values[7]), 1);
  EXPECT_EQ(table.Size(), 300);
  // Removing every second element takes links out all along the chain, and the odd ones must still
  // be reachable afterwards.
  for (int i = 0; i < 300; i += 2) ASSERT_EQ(table.Remove(&values[i]), &values[i]);
  EXPECT_EQ(table.Remove(&values[0]), nullptr);
  EXPECT_EQ(table.Size(), 150);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(table.Locate(&values[i]), i % 2 ? &values[i] : nullptr) << i;
  KELPYLnullCounter softAsserts;
  EXPECT_EQ(table.Insert(nullptr), -1);
  EXPECT_EQ(softAsserts.Count(), 1);
}

TEST(MathHashTable, CallerComparisonFindsEqualElements) {
  int a = 5, b = 5, c = 6;
  // The comparison answers 0 for equal, as strcmp does. The hash reads the pointed value too,
  // because equal elements must share a hash to be found.
  KELPYLHashTable table(150, [](void* iP) { return static_cast<unsigned int>(*static_cast<int*>(iP)); }, CompareInts);
  EXPECT_EQ(table.Insert(&a), 0);
  EXPECT_EQ(table.Insert(&b), 1);
  // The table holds the first pointer, so a lookup with &b returns &a.
  EXPECT_EQ(table.Locate(&b), &a);
  EXPECT_EQ(table.Locate(&c), nullptr);
}

TEST(MathHashTableWithAssoc, PositionsStayConsistentThroughRemovals) {
  std::vector<int> keys(50), values(50);
  KELPYLHashTableWithAssoc table(8);
  // Positions count from 1, which leaves 0 free to mean absent or not inserted.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(table.Insert(&keys[i], &values[i]), i + 1);
  // Inserting a held key changes nothing: the null offered here must not replace its value.
  EXPECT_EQ(table.Insert(&keys[3], nullptr), 0);
  EXPECT_EQ(table.LocateAssoc(&keys[3]), &values[3]);
  // This removes 17 of the 50 keys. Positions may move, so the loop below asks for each one
  // afresh.
  for (int i = 0; i < 50; i += 3) ASSERT_EQ(table.Remove(&keys[i]), 1);
  EXPECT_EQ(table.Remove(&keys[0]), 0);
  // Every remaining key is at the position Locate gives, with its own value.
  for (int i = 0; i < 50; ++i) {
    const int position = table.Locate(&keys[i]);
    if (i % 3 == 0) {
      EXPECT_EQ(position, 0);
      continue;
    }
    ASSERT_GT(position, 0);
    EXPECT_EQ(table.GetKey(position), &keys[i]);
    EXPECT_EQ(table.GetAssoc(position), &values[i]);
  }
  // A null value is a held entry, told apart from an absent key.
  bool found = false;
  // From here on the value of keys[1] is null, so this has to come after the loop that compares
  // values.
  EXPECT_GT(table.Replace(&keys[1], nullptr), 0);
  EXPECT_EQ(table.LocateAssoc(&keys[1], &found), nullptr);
  EXPECT_TRUE(found);
  table.LocateAssoc(&keys[0], &found);
  EXPECT_FALSE(found);
  KELPYLnullCounter softAsserts;
  // The last valid position is Size(), and one past it gives null with a soft assertion.
  EXPECT_EQ(table.GetKey(table.Size() + 1), nullptr);
  EXPECT_EQ(softAsserts.Count(), 1);
}

TEST(MathPYLnull, CounterAndHookGuardsNest) {
  KELPYLnullCounter outer;
  {
    // Names left by an earlier run would upset the count of 2 below.
    gHookFiles.clear();
    KELPYLnullHookGuard hook(RecordingHook);
    KELPYLnullCounter inner;
    KELPYLnull("first.cpp", 1);
    KELPYLNULL();
    EXPECT_EQ(inner.Count(), 2);
    ASSERT_EQ(gHookFiles.size(), 2u);
    EXPECT_STREQ(gHookFiles[0], "first.cpp");
  }
  KELPYLnull();
  EXPECT_EQ(gHookFiles.size(), 2u) << "hook restored on leaving the guard";
  // The outer counter also sees the two assertions raised under the inner one, plus the one after
  // the block.
  EXPECT_EQ(outer.Count(), 3);
}

TEST(MathPYLOutput, CaptureNestsAndKeepsStreamsApart) {
  KELPYLOutputCapture outer;
  KELPYLOutput::GetOut() << "a" << 1;
  {
    KELPYLOutputCapture inner;
    KELPYLOutputCapture status(KELPYLOutput::GetStatus());
    // The precision belongs to the stream and not to the capture, so it is saved and put back by
    // hand.
    const int previous = KELPYLOutput::GetOut().precision(12);
    KELPYLOutput::GetOut() << " pi=" << KELMathPI << std::endl;
    KELPYLOutput::GetStatus() << "status";
    KELPYLOutput::GetOut().precision(previous);
    EXPECT_EQ(inner.Text(), " pi=3.14159265359\n");
    EXPECT_EQ(status.Text(), "status");
  }
  KELPYLOutput::GetOut() << "b";
  // Text written under the inner capture doesn't reach the outer one.
  EXPECT_EQ(outer.Text(), "a1b");
  EXPECT_FALSE(KELPYLOutput::GetOut().HasFile());
}

TEST(MathDebug, IntegerAndStringVariables) {
  const char* name = "KEL_MATH_TEST_DEBUG_VARIABLE";
  // The whole text must be a number that fits an int, with blanks around it allowed. Trailing
  // letters, overflow, empty text and an unset variable all give 0.
  struct Case {
    const char* Value;
    int Expected;
  } cases[] = {{"12", 12}, {" -3 ", -3}, {"0", 0}, {"7x", 0}, {"", 0}, {"99999999999", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    // A null value stands for an unset variable. The guard lives for one pass, so each case starts
    // from the original environment.
    KELEnvGuard env(name, c.Value);
    EXPECT_EQ(KELMathDebug::_integerGetEnv(name), c.Expected) << (c.Value ? c.Value : "unset");
    EXPECT_EQ(KELMathDebug::integerGetEnv(name), c.Expected);
  }
  {
    KELEnvGuard env(name, "/tmp/scripts");
    EXPECT_STREQ(KELMathDebug::_stringGetEnv(name), "/tmp/scripts");
  }
  EXPECT_EQ(KELMathDebug::_stringGetEnv(name), nullptr);
  EXPECT_EQ(KELMathDebug::_stringGetEnv(nullptr), nullptr);
  EXPECT_TRUE(KELPYLDebugAvailable());
  {
    KELPYLDebugAvailableGuard off(false);
    EXPECT_FALSE(KELPYLDebugAvailable());
  }
  EXPECT_TRUE(KELPYLDebugAvailable());
}

TEST(MathPYLDynamic, LoadsEntriesByPlainNamesOnly) {
  // The runtime library is on the loader's path of the maths library.
  EXPECT_EQ(KELPYLDynamic::Load({"KELRuntime", "_Z9KELGetEnvPKc", 0}), reinterpret_cast<void*>(&KELGetEnv));
  EXPECT_EQ(KELPYLDynamic::Load({"KELRuntime", "NoSuchEntry", 0}), nullptr);
  EXPECT_EQ(KELPYLDynamic::Load({"KELNoSuchLibrary", "Entry", 0}), nullptr);
  const char* refused[] = {"", "../KELRuntime", "/usr/lib/KELRuntime", "sub/KELRuntime", ".hidden", "a..b", "x y"};
  // The entry name is one that loads from KELRuntime above, so null here comes from the library
  // name: paths, leading or double dots and blanks are refused.
  for (const char* library : refused) EXPECT_EQ(KELPYLDynamic::Load({library, "_Z9KELGetEnvPKc", 0}), nullptr) << library;
  EXPECT_EQ(KELPYLDynamic::Load({nullptr, "Entry", 0}), nullptr);
  EXPECT_EQ(KELPYLDynamic::Load({"KELRuntime", nullptr, 0}), nullptr);
  EXPECT_EQ(KELPYLDynamic::Load({"KELRuntime", "bad;name", 0}), nullptr);
}

TEST(MathNxNMatrix, SolvesAndRefusesSingularSystems) {
  // A 6x6 system with a known solution.
  const double x[6] = {1, -2, 3, 0.5, -1, 4};
  KELMathNxNMatrix m(6);
  // Adding 1 to the diagonal keeps the matrix well conditioned, which makes the tolerance of 1e-12
  // reachable.
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) m.SetCoef(i, j, 1.0 / (1 + i + j) + (i == j ? 1.0 : 0.0));
  double b[6] = {};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) b[i] += m.GetCoef(i, j) * x[j];
  double solution[6];
  ASSERT_EQ(m.Solve(b, solution, 1), S_OK);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(solution[i], x[i], 1e-12);

  for (int j = 0; j < 6; ++j) m.SetCoef(5, j, m.GetCoef(4, j));  // two equal rows
  double untouched[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(m.Solve(b, untouched, 1), E_FAIL);
  // A failed solve must leave the result array as it was.
  EXPECT_EQ(untouched[0], 7.0);
  KELPYLnullCounter softAsserts;
  EXPECT_EQ(m.Solve(b, untouched, 2), E_FAIL);
  EXPECT_EQ(m.Solve(nullptr, untouched, 1), E_FAIL);
  m.SetCoef(6, 0, 1.0);
  // The count covers the refused last argument 2, the null right-hand side and the row index 6,
  // which is outside 0 to 5.
  EXPECT_EQ(softAsserts.Count(), 3);
}

TEST(MathMxNMatrix, SvdOfAWideMatrixGivesItsNullVector) {
  // 8 x 9 like a homography fit: rank 8, V's last column spans the null space.
  KELMathMxNMatrix a(8, 9);
  // The sines alone would have rank 2, since sin(p + j) is a mix of cos(j) and sin(j). The added
  // diagonal raises the rank to 8.
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 9; ++j) a.SetCoef(i, j, std::sin(1.0 + i * 9 + j) + (i == j ? 2.0 : 0.0));
  double w[9];
  // Both start as 1 x 1 and SVD resizes them, to 9 and 8 rows.
  KELMathMxNMatrix v(1, 1), u(1, 1);
  ASSERT_EQ(a.SVD(w, v, &u), S_OK);
  ASSERT_EQ(v.GetNumberOfRows(), 9);
  ASSERT_EQ(u.GetNumberOfRows(), 8);
  for (int j = 0; j + 1 < 9; ++j) EXPECT_GE(w[j], w[j + 1]);
  EXPECT_EQ(w[8], 0.0);
  // With the smallest of the first eight values clearly above zero, the null space is exactly one
  // column.
  EXPECT_GT(w[7], 1e-3);
  for (int i = 0; i < 8; ++i) {
    double residual = 0.0;
    for (int j = 0; j < 9; ++j) residual += a.GetCoef(i, j) * v.GetCoef(j, 8);
    EXPECT_NEAR(residual, 0.0, 1e-12);
  }
  // A = U W V^T, checked on one coefficient of each row.
  for (int i = 0; i < 8; ++i) {
    double rebuilt = 0.0;
    // Eight terms are enough, because the ninth singular value is 0.
    for (int k = 0; k < 8; ++k) rebuilt += u.GetCoef(i, k) * w[k] * v.GetCoef(2, k);
    EXPECT_NEAR(rebuilt, a.GetCoef(i, 2), 1e-12);
  }
  a.SetCoef(0, 0, std::nan(""));
  // A NaN coefficient must end in failure, and U may be left out of the call.
  EXPECT_EQ(a.SVD(w, v), E_FAIL);
}

TEST(MathSoftwareConfiguration, ReferenceCounted) {
  KELSoftwareConfiguration* configuration = new KELSoftwareConfiguration;
  // A new object already holds one reference, so the first AddRef gives 2. After the Release that
  // returns 0 the pointer must not be used.
  EXPECT_EQ(configuration->AddRef(), 2u);
  EXPECT_EQ(configuration->Release(), 1u);
  EXPECT_EQ(configuration->Release(), 0u);
}
