// Solver variable of one use of a model value in a sketch solve. Owned by
// the stored variables of that solve.
#pragma once

#include "KELCSEquation.h"

class KEL3DSkStoredVariable : public KELCSVariable {
 public:
  KEL3DSkStoredVariable() : KELCSVariable(0) {}
  ~KEL3DSkStoredVariable() override;
};
