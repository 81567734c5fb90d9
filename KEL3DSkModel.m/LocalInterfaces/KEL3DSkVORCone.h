// The solver's cone for a conical sketch face or model face: answers the
// modeller cone's apex, axis and half-angle and records the motion and the
// half-angle the solver gives it. Owned by the sketch face that made it, or
// by the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkFace;
class KELCone;
class KELFace;

class KEL3DSkVORCone : public KEL3DSkVORGeometry<KELCSCone, KEL3DSkFace> {
 public:
  explicit KEL3DSkVORCone(KEL3DSkFace* iFace) : KEL3DSkVORGeometry(iFace) {}
  explicit KEL3DSkVORCone(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  // The apex.
  void GetAxisOrigin(double& oX, double& oY, double& oZ) override;
  void GetAxisDirection(double& oX, double& oY, double& oZ) override;
  // Compared with the angle tolerance: a half-angle is no length.
  void SetAngle(double iAngle) override;
  // The recorded half-angle, else the cone's, else -1.0.
  double GetAngle() override;

  KEL3DSkFace* GetFace() const { return _Cell; }
  KELFace* GetPYLFace() const;
  KELCone* GetPYLCone() const;
  double GetNewAngle() const { return _NewAngle; }

 private:
  double _NewAngle = -1.0;  // half-angle the solver set; -1.0 while none
};
