// The solver's sphere for a spherical sketch face or model face: answers the
// modeller sphere's centre and radius and records the motion and the radius
// the solver gives it. Owned by the sketch face that made it, or by the
// model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkFace;
class KELFace;
class KELSphere;

class KEL3DSkVORSphere : public KEL3DSkVORGeometry<KELCSSphere, KEL3DSkFace> {
 public:
  explicit KEL3DSkVORSphere(KEL3DSkFace* iFace) : KEL3DSkVORGeometry(iFace) {}
  explicit KEL3DSkVORSphere(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  void GetCenter(double& oX, double& oY, double& oZ) override;
  void SetRadius(double iRadius) override;
  // The recorded radius, else the sphere's, else -1.0.
  double GetRadius() override;

  KEL3DSkFace* GetFace() const { return _Cell; }
  KELFace* GetPYLFace() const;
  KELSphere* GetPYLSphere() const;
  double GetNewRadius() const { return _NewRadius; }

 private:
  double _NewRadius = -1.0;  // radius the solver set; -1.0 while none; a reset keeps it
};
