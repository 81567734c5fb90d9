// The solver's circle for a circular sketch edge or model edge: answers the
// recognised circle and records the motion and the radius the solver gives
// it. Owned by the sketch edge that made it, or by the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkEdge;
class KELEdge;

class KEL3DSkVORCircle : public KEL3DSkVORGeometry<KELCSCircle, KEL3DSkEdge> {
 public:
  explicit KEL3DSkVORCircle(KEL3DSkEdge* iEdge) : KEL3DSkVORGeometry(iEdge) {}
  explicit KEL3DSkVORCircle(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  void GetCenter(double& oX, double& oY, double& oZ) override;
  void GetNormal(double& oX, double& oY, double& oZ) override;
  // Records the radius when it differs from the current one (the recorded
  // one once there is one) by more than the length epsilon.
  void SetRadius(double iRadius) override;
  double GetRadius() override;

  // A cell's export forgets the radius with the moved state.
  void ResetTransformation();

  KEL3DSkEdge* GetEdge() const { return _Cell; }
  KELEdge* GetPYLEdge() const;
  double GetNewRadius() const { return _NewRadius; }

 private:
  double _NewRadius = -1.0;  // radius the solver set; -1.0 while none
};
