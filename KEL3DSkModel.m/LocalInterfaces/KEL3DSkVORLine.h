// The solver's line for a straight sketch edge or model edge: answers the
// edge's direction and middle and records the motion the solver gives it.
// Owned by the sketch edge that made it, or by the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkEdge;
class KELEdge;

class KEL3DSkVORLine : public KEL3DSkVORGeometry<KELCSLine, KEL3DSkEdge> {
 public:
  explicit KEL3DSkVORLine(KEL3DSkEdge* iEdge) : KEL3DSkVORGeometry(iEdge) {}
  explicit KEL3DSkVORLine(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  void GetOrigin(double& oX, double& oY, double& oZ) override;
  void GetDirection(double& oX, double& oY, double& oZ) override;

  KEL3DSkEdge* GetEdge() const { return _Cell; }
  KELEdge* GetPYLEdge() const;
};
