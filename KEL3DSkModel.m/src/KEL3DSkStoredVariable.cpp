/*
 * Defines the stored variable's destructor, which adds nothing to default destruction.
 */
#include "KEL3DSkStoredVariable.h"

KEL3DSkStoredVariable::~KEL3DSkStoredVariable() = default;
