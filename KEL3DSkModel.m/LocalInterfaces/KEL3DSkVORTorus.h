// The solver's torus for a toroidal sketch face or model face: answers the
// modeller torus's centre, axis and radii and records the motion and the
// radii the solver gives it. Owned by the sketch face that made it, or by
// the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkFace;
class KELFace;
class KELTorus;

class KEL3DSkVORTorus : public KEL3DSkVORGeometry<KELCSTorus, KEL3DSkFace> {
 public:
  explicit KEL3DSkVORTorus(KEL3DSkFace* iFace) : KEL3DSkVORGeometry(iFace) {}
  explicit KEL3DSkVORTorus(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  void GetCenter(double& oX, double& oY, double& oZ) override;
  void GetNormal(double& oX, double& oY, double& oZ) override;
  void SetMajorRadius(double iRadius) override;
  void SetMinorRadius(double iRadius) override;
  // The recorded radius, else the torus's, else -1.0.
  double GetMajorRadius() override;
  double GetMinorRadius() override;

  KEL3DSkFace* GetFace() const { return _Cell; }
  KELFace* GetPYLFace() const;
  // The first torus found stays the answer, whatever the face becomes.
  KELTorus* GetPYLTorus();
  double GetNewMajorRadius() const { return _NewMajorRadius; }
  double GetNewMinorRadius() const { return _NewMinorRadius; }

 private:
  KELTorus* _PYLTorus = nullptr;   // the first torus found; not held
  double _NewMajorRadius = -1.0;   // radii the solver set; -1.0 while none
  double _NewMinorRadius = -1.0;
};
