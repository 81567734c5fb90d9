// The dimensional solver of one sketch or model-level solve. Made by the
// solve and deleted before the stream tool and the objects handed to it.
#pragma once

#include "KELConstraintSolver.h"

class KEL3DSkConstraintSolver : public KELConstraintSolver {
 public:
  KEL3DSkConstraintSolver() = default;
  ~KEL3DSkConstraintSolver() override;
};
