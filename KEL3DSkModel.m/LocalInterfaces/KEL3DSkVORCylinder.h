// The solver's cylinder for a cylindrical sketch face or model face: answers
// the modeller cylinder's axis and radius and records the motion and the
// radius the solver gives it. Owned by the sketch face that made it, or by
// the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkFace;
class KELCylinder;
class KELFace;

class KEL3DSkVORCylinder : public KEL3DSkVORGeometry<KELCSCylinder, KEL3DSkFace> {
 public:
  explicit KEL3DSkVORCylinder(KEL3DSkFace* iFace) : KEL3DSkVORGeometry(iFace) {}
  explicit KEL3DSkVORCylinder(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  void GetAxisOrigin(double& oX, double& oY, double& oZ) override;
  void GetAxisDirection(double& oX, double& oY, double& oZ) override;
  void SetRadius(double iRadius) override;
  // The recorded radius, else the cylinder's, else -1.0.
  double GetRadius() override;

  // A cell's export forgets the radius with the moved state.
  void ResetTransformation();

  KEL3DSkFace* GetFace() const { return _Cell; }
  KELFace* GetPYLFace() const;
  KELCylinder* GetPYLCylinder() const;
  double GetNewRadius() const { return _NewRadius; }

 private:
  double _NewRadius = -1.0;  // radius the solver set; -1.0 while none
};
