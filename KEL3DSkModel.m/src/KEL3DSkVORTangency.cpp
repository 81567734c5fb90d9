/*
 * Answers 0 as the surface orientation, whatever the constraint holds.
 */
#include "KEL3DSkVORTangency.h"

int KEL3DSkVORTangency::GetSurfaceOrientation() { return 0; }
