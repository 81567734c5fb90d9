// Kinds of sketch constraint.
#pragma once

// Numbers the constraint kinds as plain ints, so the compiler accepts unlisted values too.
typedef int KEL3DSkConstraintType;

enum {
  KEL3DSkConstraintFix = 0,
  KEL3DSkConstraintDistance = 1,
  KEL3DSkConstraintAngle = 2,
  KEL3DSkConstraintCoincidence = 3,
  KEL3DSkConstraintSymmetry = 4,
  KEL3DSkConstraintRadius = 5
};
