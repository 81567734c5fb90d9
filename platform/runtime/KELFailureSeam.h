// Failure injection for tests: counts the calls made at named points (the
// modeller's operators, the object layer's edits, the model update) and
// makes the n-th one fail. Process-wide state, armed by a test through
// KELFailureSeamGuard; release builds compile the calls away
// (KEL_FAILURE_SEAM 0), so nothing of it runs there.
#pragma once

#ifndef KEL_FAILURE_SEAM
#define KEL_FAILURE_SEAM 0
#endif

// Where a call is counted.
enum class KELSeamPoint { ModellerOperator, ObjectEdit, ModelUpdate };

// How the chosen call fails.
enum class KELSeamFailure {
  KELError,  // throws a KELError
  Foreign,   // throws an error of a class the platform does not know
  Result,    // the call does nothing and answers failure
};

// The error of a class the platform does not know, thrown as Foreign.
struct KELSeamForeignError {};

class KELFailureSeam {
 public:
  // Counts from now on; the iStep-th call (1 for the first) fails as told.
  // A step of 0 only counts.
  static void Arm(int iStep, KELSeamFailure iFailure);
  static void Disarm();
  // Calls counted since Arm.
  static int GetCount();
  // Whether the chosen call has come.
  static bool HasFired();
  // Whether this build has the seam in its calls.
  static constexpr bool IsCompiledIn() { return KEL_FAILURE_SEAM != 0; }

  // Counts a call at a point: true when the caller must fail by its
  // result; throws for the two error kinds; false otherwise.
  static bool Hit(KELSeamPoint iPoint);
};

#if KEL_FAILURE_SEAM
#define KEL_SEAM_FAILS(point) KELFailureSeam::Hit(point)
#else
#define KEL_SEAM_FAILS(point) false
#endif

// Arms the seam for a scope.
class KELFailureSeamGuard {
 public:
  KELFailureSeamGuard(int iStep, KELSeamFailure iFailure) { KELFailureSeam::Arm(iStep, iFailure); }
  ~KELFailureSeamGuard() { KELFailureSeam::Disarm(); }
  KELFailureSeamGuard(const KELFailureSeamGuard&) = delete;
  KELFailureSeamGuard& operator=(const KELFailureSeamGuard&) = delete;
};
