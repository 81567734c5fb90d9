// What every solver geometry adapter records of a solve: the cell it
// presents (a sketch cell or a model geometry cell, never both) and the
// last rigid motion the solver applied. Owns neither cell.
#pragma once

#include "KEL3DSkUtilities.h"
#include "KELMathTransformation.h"

class KELZEBGeometry;

// Base is the solver's leaf class of the adapter's kind, Cell the sketch
// cell class it presents.
template <class Base, class Cell>
class KEL3DSkVORGeometry : public Base {
 public:
  // The solver's answer replaces the previous one: its motion is always
  // taken from the pose read at the start of the solve.
  void ApplyTransformation(const double iMatrix[3][3], const double iVector[3]) override;
  void GetTransformation(KELMathTransformation& oTransformation) const { oTransformation = _Transformation; }
  unsigned char IsMoved() const { return _Moved; }
  // The motion itself is kept: only the moved state is forgotten.
  void ResetTransformation() { _Moved = 0; }

 protected:
  explicit KEL3DSkVORGeometry(Cell* iCell) : _Cell(iCell) {}
  explicit KEL3DSkVORGeometry(KELZEBGeometry* iGeometry) : _ZEBGeometry(iGeometry) {}

  // Also set by a size the solver changed.
  void SetMoved() { _Moved = 1; }

  Cell* _Cell = nullptr;                // sketch cell presented; null on a model geometry
  KELZEBGeometry* _ZEBGeometry = nullptr;  // model geometry presented; null on a sketch cell
  unsigned char _Moved = 0;             // 1 once the solver moved or resized the adapter
  KELMathTransformation _Transformation;  // last motion applied; identity until then
};

template <class Base, class Cell>
void KEL3DSkVORGeometry<Base, Cell>::ApplyTransformation(const double iMatrix[3][3], const double iVector[3]) {
  _Moved = 1;
  KEL3DSkUtilities::BuildTransformation(_Transformation, iMatrix, iVector);
}
