// Geometries of the constraint solver: the leaf kinds the host derives its adapters
// from, and the rigid set. The host owns them; the solver reads them through these calls.
#pragma once

#include "KELCSEntity.h"
#include "KELVORTypes.h"

// Anything the solver can move: a leaf or a rigid set.
class KELCSGeometry : public KELCSEntity {
 public:
  virtual KELVORType GetType() const { return KELVORUnknownType; }
  // The total motion from the pose read at the start of the solve: p -> M p + V.
  // A later call replaces an earlier one.
  virtual void ApplyTransformation(const double iMatrix[3][3], const double iVector[3]);
};

// A geometry with a shape of its own. Getters that write nothing leave the leaf out.
class KELCSGeometryLeaf : public KELCSGeometry {};

class KELCSPoint : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORPointType; }
  virtual void GetCoord(double& oX, double& oY, double& oZ);
};

// An infinite line.
class KELCSLine : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORLineType; }
  virtual void GetOrigin(double& oX, double& oY, double& oZ);
  virtual void GetDirection(double& oX, double& oY, double& oZ);
};

class KELCSCircle : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORCircleType; }
  virtual void GetCenter(double& oX, double& oY, double& oZ);
  virtual void GetNormal(double& oX, double& oY, double& oZ);
  virtual void SetRadius(double iRadius);
  virtual double GetRadius();
};

// A curve known only by evaluation; it moves rigidly, it never changes shape.
class KELCSCurve : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORCurveType; }
  virtual KELVORParamType GetLimits(double& oStart, double& oEnd);
  // Null outputs are not asked for.
  virtual void Evaluate(double iT, double* oPoint, double* oD1, double* oD2, double* oD3);
  virtual void Evaluate(double iT, double* oPoint, double* oD1, double* oD2);
  virtual int GetNbOfDiscontinuities();
  virtual void GetDiscontinuitiesParams(double* oParams);
  // iSide: -1 the limit from below, +1 from above.
  virtual void EvaluateAtDiscontinuity(int iIndex, int iSide, double* oPoint, double* oD1, double* oD2,
                                       double* oD3);
  virtual void EvaluateAtDiscontinuity(int iIndex, int iSide, double* oPoint, double* oD1, double* oD2);
};

class KELCSPlane : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORPlaneType; }
  virtual void GetOrigin(double& oX, double& oY, double& oZ);
  virtual void GetNormal(double& oX, double& oY, double& oZ);
};

class KELCSCylinder : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORCylinderType; }
  virtual void GetAxisOrigin(double& oX, double& oY, double& oZ);
  virtual void GetAxisDirection(double& oX, double& oY, double& oZ);
  virtual void SetRadius(double iRadius);
  virtual double GetRadius();
};

// The axis origin is the apex; the angle is the half-angle in radians.
class KELCSCone : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORConeType; }
  virtual void GetAxisOrigin(double& oX, double& oY, double& oZ);
  virtual void GetAxisDirection(double& oX, double& oY, double& oZ);
  virtual void SetAngle(double iAngle);
  virtual double GetAngle();
};

class KELCSSphere : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORSphereType; }
  virtual void GetCenter(double& oX, double& oY, double& oZ);
  virtual void SetRadius(double iRadius);
  virtual double GetRadius();
};

class KELCSTorus : public KELCSGeometryLeaf {
 public:
  KELVORType GetType() const override { return KELVORTorusType; }
  virtual void GetCenter(double& oX, double& oY, double& oZ);
  virtual void GetNormal(double& oX, double& oY, double& oZ);
  virtual void SetMajorRadius(double iRadius);
  virtual void SetMinorRadius(double iRadius);
  virtual double GetMajorRadius();
  virtual double GetMinorRadius();
};

// Leaves put in one set move as one body.
class KELCSRigidSet : public KELCSGeometry {
 public:
  KELVORType GetType() const override { return KELVORRigidSetType; }
};
