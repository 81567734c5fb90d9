/*
 * Gives the checker base's virtual destructor its one out-of-line definition.
 */
#include "KELChecker.h"

KELChecker::~KELChecker() = default;
