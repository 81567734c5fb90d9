/*
 * Builds the solver constraint that matches a sketch constraint's type on first request, and hands
 * back the same object on later ones.
 */
#include "KEL3DSkConstraint.h"

#include "KEL3DSkVORAngle.h"
#include "KEL3DSkVORCoincidence.h"
#include "KEL3DSkVORDistance.h"
#include "KEL3DSkVORRadius.h"
#include "KEL3DSkVORSymmetry.h"

KEL3DSkConstraint::KEL3DSkConstraint(KEL3DSkConstraintType iType) : _Type(iType) {}

// The solver constraint outlives this object: the constraint manager has put it in its solver
// objects and deletes it from there.
KEL3DSkConstraint::~KEL3DSkConstraint() { _VORConstraint = nullptr; }

KELCSGeomConstraint* KEL3DSkConstraint::GetVORConstraint() {
  if (_VORConstraint) return _VORConstraint;
  switch (_Type) {
    case KEL3DSkConstraintDistance: {
      KEL3DSkVORDistance* distance = new KEL3DSkVORDistance();
      // The target value is passed on only at creation, so it must be set before the first call.
      distance->SetTargetDistance(_TargetValue);
      _VORConstraint = distance;
      break;
    }
    case KEL3DSkConstraintAngle: {
      KEL3DSkVORAngle* angle = new KEL3DSkVORAngle();
      angle->SetTargetAngle(_TargetValue);
      _VORConstraint = angle;
      break;
    }
    case KEL3DSkConstraintCoincidence:
      _VORConstraint = new KEL3DSkVORCoincidence();
      break;
    case KEL3DSkConstraintSymmetry:
      _VORConstraint = new KEL3DSkVORSymmetry();
      break;
    case KEL3DSkConstraintRadius: {
      KEL3DSkVORRadius* radius = new KEL3DSkVORRadius();
      radius->SetTargetRadius(_TargetValue);
      _VORConstraint = radius;
      break;
    }
    default:
      break;
  }
  return _VORConstraint;
}
