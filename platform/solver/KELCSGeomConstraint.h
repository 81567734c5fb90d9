// Constraints of the solver: the geometric base and the dimensional kinds the host
// derives its adapters from. The host owns them; the solver asks them for targets.
#pragma once

#include "KELCSEntity.h"
#include "KELVORTypes.h"

class KELCSGeometry;

class KELCSGeomConstraint : public KELCSEntity {
 public:
  virtual KELVORType GetType() const { return KELVORUnknownType; }
  // 0: either side or sense will do.
  virtual int GetSurfaceOrientation() { return 0; }

  // Starting parameter of the solution point on a general curve of this constraint.
  void UpdateHelpParameter(KELCSGeometry* iGeometry, double iParameter);
  // A point near where the contact is wanted, on the given geometry.
  void UpdateHelpPoint(KELCSGeometry* iGeometry, const double iPoint[3]);

  bool GetHelpParameter(const KELCSGeometry* iGeometry, double& oParameter) const;
  bool GetHelpPoint(const KELCSGeometry* iGeometry, double oPoint[3]) const;

 private:
  struct Help {
    const KELCSGeometry* geometry = nullptr;
    bool hasParameter = false;
    double parameter = 0.0;
    bool hasPoint = false;
    double point[3] = {0.0, 0.0, 0.0};
  };
  Help* FindHelp(const KELCSGeometry* iGeometry, bool iCreate);
  Help _Help[3];
};

// A constraint with a value, which may be bound to a solver variable.
class KELCSGeomDimConstraint : public KELCSGeomConstraint {};

class KELCSDistance : public KELCSGeomDimConstraint {
 public:
  KELVORType GetType() const override { return KELVORDistanceType; }
  // Writes the target length; 0 when it did.
  virtual int GetDistance(double& oDistance);
  // A direction to measure along, or null for the true distance.
  virtual const double* GetDirection() { return nullptr; }
  // 0: keep the side of the start pose.
  virtual int GetHalfSpace() { return 0; }
};

// Angle between the directions of lines, plane normals and axes.
class KELCSAngle : public KELCSGeomDimConstraint {
 public:
  KELVORType GetType() const override { return KELVORAngleType; }
  // 2: the directions are not oriented, any sense keeping the angle will do.
  virtual int GetAlignment() { return 2; }
  // Writes the target in degrees; 0 when it did.
  virtual int GetAngle(double& oAngle);
  virtual KELCSGeometry* GetAxis() { return nullptr; }
};

class KELCSRadius : public KELCSGeomDimConstraint {
 public:
  KELVORType GetType() const override { return KELVORRadiusType; }
  virtual int GetRadius(double& oRadius);
};

class KELCSCoincidence : public KELCSGeomConstraint {
 public:
  KELVORType GetType() const override { return KELVORCoincidenceType; }
  virtual KELVORTorusOrientation GetCircleTorusOrientation() { return _Orientation; }
  virtual void SetCircleTorusOrientation(KELVORTorusOrientation iOrientation) { _Orientation = iOrientation; }

 private:
  KELVORTorusOrientation _Orientation = KELVORTorusOrientationUnset;
};

// The first two geometries mirror each other about the third (a plane or a line).
class KELCSSymmetry : public KELCSGeomConstraint {
 public:
  KELVORType GetType() const override { return KELVORSymmetryType; }
};

class KELCSTangency : public KELCSGeomConstraint {
 public:
  KELVORType GetType() const override { return KELVORTangencyType; }
};

// The axis of the first geometry lies on the second (a line or another axis).
class KELCSCoaxiality : public KELCSGeomConstraint {
 public:
  KELVORType GetType() const override { return KELVORCoaxialityType; }
};

// The centre (or apex) of the first geometry is the point of the second.
class KELCSConcentricity : public KELCSGeomConstraint {
 public:
  KELVORType GetType() const override { return KELVORConcentricityType; }
};
