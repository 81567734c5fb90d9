/*
 * Gives the solver class its destructor, defaulted here outside the header.
 */
#include "KEL3DSkConstraintSolver.h"

KEL3DSkConstraintSolver::~KEL3DSkConstraintSolver() = default;
