// The solver's point for a sketch vertex or a model vertex: answers its
// current point and records the motion the solver gives it. Owned by the
// sketch vertex that made it, or by the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkVertex;
class KELVertex;

class KEL3DSkVORPoint : public KEL3DSkVORGeometry<KELCSPoint, KEL3DSkVertex> {
 public:
  explicit KEL3DSkVORPoint(KEL3DSkVertex* iVertex) : KEL3DSkVORGeometry(iVertex) {}
  explicit KEL3DSkVORPoint(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  void GetCoord(double& oX, double& oY, double& oZ) override;

  KEL3DSkVertex* GetVertex() const { return _Cell; }
  KELVertex* GetPYLVertex() const;
};
