/*
 * Answers 0 as the surface orientation, whatever the constraint holds.
 */
#include "KEL3DSkVORSymmetry.h"

int KEL3DSkVORSymmetry::GetSurfaceOrientation() { return 0; }
