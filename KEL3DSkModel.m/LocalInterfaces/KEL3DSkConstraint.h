// A dimensional or geometric constraint between sketch cells, as the sketch
// solve records it; makes its solver constraint on demand. The solver
// constraint is handed out, not owned: whoever adds it to the solver keeps it.
#pragma once

#include "KEL3DSkConstraintType.h"
#include "ListPOfKEL3DSkCell.h"

class KELCSGeomConstraint;

class KEL3DSkConstraint {
 public:
  explicit KEL3DSkConstraint(KEL3DSkConstraintType iType);
  KEL3DSkConstraint(const KEL3DSkConstraint&) = default;
  KEL3DSkConstraint& operator=(const KEL3DSkConstraint&) = default;
  // Forgets the solver constraint without deleting it.
  ~KEL3DSkConstraint();

  KEL3DSkConstraintType GetType() const { return _Type; }
  void GetCells(KELListPtrKEL3DSkCell& oCells) const { oCells = _Cells; }
  void SetCells(KELListPtrKEL3DSkCell& iCells) { _Cells = iCells; }
  double GetTargetValue() const { return _TargetValue; }
  // Reaches only a solver constraint made afterwards.
  void SetTargetValue(double iValue) { _TargetValue = iValue; }

  // The kept solver constraint, else a new one of the type with the target
  // value, kept; null for a fix and an unknown type.
  KELCSGeomConstraint* GetVORConstraint();

 private:
  KEL3DSkConstraintType _Type;
  KELListPtrKEL3DSkCell _Cells;  // in the order the kind expects; not owned
  double _TargetValue = 0.0;
  KELCSGeomConstraint* _VORConstraint = nullptr;  // not owned
};
