// Read-only look at how the last Run of a solver met its dynamic move. Stateless; the
// solver stays owned by its caller.
#pragma once

class KELConstraintSolver;

class KELVORDragProbe {
 public:
  // Driven parts of the last Run that were not reached outright along the way to their
  // targets and were followed step by step as far as the constraints allow.
  static int Followed(const KELConstraintSolver& iSolver);
};
