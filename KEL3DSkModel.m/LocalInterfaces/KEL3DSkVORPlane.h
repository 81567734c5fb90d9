// The solver's plane for a planar sketch face or model face: answers a
// point and the normal of its plane and records the motion the solver gives
// it. Owned by the sketch face that made it, or by the model-level solve.
#pragma once

#include "KEL3DSkVORGeometry.h"
#include "KELCSGeometry.h"

class KEL3DSkFace;
class KELFace;

class KEL3DSkVORPlane : public KEL3DSkVORGeometry<KELCSPlane, KEL3DSkFace> {
 public:
  explicit KEL3DSkVORPlane(KEL3DSkFace* iFace) : KEL3DSkVORGeometry(iFace) {}
  explicit KEL3DSkVORPlane(KELZEBGeometry* iGeometry) : KEL3DSkVORGeometry(iGeometry) {}

  void GetOrigin(double& oX, double& oY, double& oZ) override;
  void GetNormal(double& oX, double& oY, double& oZ) override;

  KEL3DSkFace* GetFace() const { return _Cell; }
  KELFace* GetPYLFace() const;
};
