/*
 * Keeps one process-wide state that counts calls and makes a chosen one fail. Arm starts the count
 * anew, Hit advances it whatever the point, and Disarm resets everything, so the count and the
 * fired flag must be read before it.
 */
#include "KELFailureSeam.h"

#include "KELError.h"

namespace {
struct KELSeamState {
  bool _Armed = false;
  int _Step = 0;
  int _Count = 0;
  bool _Fired = false;
  KELSeamFailure _Failure = KELSeamFailure::KELError;
};

KELSeamState& KELSeam() {
  static KELSeamState state;
  return state;
}

const char* KELPointName(KELSeamPoint iPoint) {
  switch (iPoint) {
    case KELSeamPoint::ModellerOperator: return "ModellerOperator";
    case KELSeamPoint::ObjectEdit: return "ObjectEdit";
    case KELSeamPoint::ModelUpdate: return "ModelUpdate";
  }
  return "Unknown";
}
}  // namespace

void KELFailureSeam::Arm(int iStep, KELSeamFailure iFailure) {
  KELSeam() = KELSeamState{true, iStep, 0, false, iFailure};
}

void KELFailureSeam::Disarm() { KELSeam() = KELSeamState{}; }

int KELFailureSeam::GetCount() { return KELSeam()._Count; }

bool KELFailureSeam::HasFired() { return KELSeam()._Fired; }

bool KELFailureSeam::Hit(KELSeamPoint iPoint) {
  KELSeamState& state = KELSeam();
  if (!state._Armed) return false;
  // Equality makes the failure come once: with step 3, calls 1 and 2 return false, the third fails
  // and the fourth passes. Step 0 does not match, as the count is already 1 at the first test.
  if (++state._Count != state._Step) return false;
  state._Fired = true;
  switch (state._Failure) {
    case KELSeamFailure::KELError: {
      KELError error("KELFailureSeam", "InjectedFailure", state._Count);
      error.SetText(KELPointName(iPoint));
      throw error;
    }
    case KELSeamFailure::Foreign:
      throw KELSeamForeignError{};
    case KELSeamFailure::Result:
      return true;
  }
  return false;
}
