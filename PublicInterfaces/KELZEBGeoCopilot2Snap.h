// A snap: one reason why a magnet of the snapping assistant exists, the
// snapping rule and the data behind it. Not a component: the magnet that
// holds it owns and deletes it; the host only reads it.
#pragma once

#include "KELZEBSnapType.h"
#include "ListPOfKELGeometry.h"
#include "ListPOfKELZEBGeoMesh.h"
#include "ListPOfKELZEBGeometry.h"

class KELListValKELMathPoint;
class KELMathDirection;
class KELMathDirection2D;
class KELMathPlane;
class KELMathVector;
class KELMathVector2D;
class KELPYLOutput;
class KELPYLStream;
class KELZEBGeometry;

class KELZEBGeoCopilot2Snap {
 public:
  virtual ~KELZEBGeoCopilot2Snap() = default;
  KELZEBGeoCopilot2Snap(const KELZEBGeoCopilot2Snap&) = delete;
  KELZEBGeoCopilot2Snap& operator=(const KELZEBGeoCopilot2Snap&) = delete;

  virtual KELZEBSnapType GetType() = 0;
  // The list replaced by a copy of the geometry list; left as it was for a
  // mesh snap (type 33).
  virtual void GetGeometries(KELListPtrKELZEBGeometry& oGeometries) = 0;
  virtual void GetGeometryList(KELListPtrKELZEBGeometry& oGeometries) = 0;
  // For a mesh snap only: the list emptied, then its meshes; else untouched.
  virtual void GetGeoMeshes(KELListPtrKELZEBGeoMesh& oMeshes) = 0;
  // The getters answer the presence flag and copy the value when set.
  virtual unsigned char GetVector(KELMathVector& oDirection) = 0;
  virtual unsigned char GetVector2D(KELMathVector2D& oDirection) = 0;
  virtual unsigned char GetDirection(KELMathDirection& oDirection) = 0;
  virtual unsigned char GetDirection2D(KELMathDirection2D& oDirection) = 0;
  virtual unsigned char GetSecondGeometry(KELZEBGeometry*& oGeometry) = 0;
  virtual unsigned char GetPlane(KELMathPlane& oPlane) = 0;
  virtual unsigned char GetValue(double& oValue) = 0;
  // Where the snap's line meets the circular arc chain of iArc; appended.
  virtual unsigned char GetCircleTangentPoints(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints) = 0;
  virtual unsigned char GetCircleRadialPoints(KELZEBGeometry* iArc, KELListValKELMathPoint& ioPoints) = 0;
  virtual unsigned char GetArcExtremities(KELListValKELMathPoint& oPoints, KELListPtrKELZEBGeometry& oGeometries) = 0;
  virtual void Dump(KELPYLOutput& ioOutput) = 0;
  virtual void WriteSnap(KELPYLStream& ioStream) = 0;
  // Appends the modeller geometries behind the snap; answers how many.
  virtual int StoreGeo(KELListPtrKELGeometry& ioGeometries) = 0;

 protected:
  KELZEBGeoCopilot2Snap() = default;
};
