// What a curve evaluation computes: flags to combine (point, 1st to 3rd
// derivative). Plain constants, owned by nobody.
#pragma once

enum KELCrvEvalCommand : int {
  EvalPoint = 1,
  EvalFirstDerivative = 2,
  EvalSecondDerivative = 4,
  EvalThirdDerivative = 8,
  EvalAll = 15,
};
