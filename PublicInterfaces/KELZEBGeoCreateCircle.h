// The circle creation: a full circle from a centre, a normal and a radius
// (as a wire, or as a flat disc), or an arc from a first point to a second
// one through a third, built directly in the geometry factory as a new
// model body and optionally merged with bodies of the model. A preview run
// computes the circle's values and makes nothing. Owned by the caller of
// Create; runs once, under the run protocol with an undo action of its own.
#pragma once

#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"
#include "ListPOfKELEdge.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"

class KELMathPlane;
class KELPCircle;
class KELPlane;
class KELZEBComponent;

// 0: full circle from centre, normal and radius; 1: arc through three
// points. Other values make nothing.
typedef int KELZEBCreateCircleType;
inline constexpr KELZEBCreateCircleType KELZEBCircleFromCenter = 0;
inline constexpr KELZEBCreateCircleType KELZEBCircleThroughThreePoints = 1;

class KELZEBGeoCreateCircleExt : public KELZEBGeoCreateSystemExt {
 public:
  KELZEBGeoCreateCircleExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateCircleExt(KELTopData* iTopData);

  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  const char* GetOperatorId() override;
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  bool IsUndoRedoAllowed() const override { return true; }
  int RunSystemOperator() override;

  // ---- the host's input, kept as given (a path's mapping is the run's) ----
  void SetType(KELZEBCreateCircleType iType) { _Type = iType; }
  void SetCenter(const KELMathPoint& iCenter) { _Center = iCenter; }
  void SetNormal(const KELMathVector& iNormal) { _Normal = iNormal; }
  void SetRadius(double iRadius) { _Radius = iRadius; }
  void SetPoint1(const KELMathPoint& iPoint) { _Point1 = iPoint; }
  void SetPoint2(const KELMathPoint& iPoint) { _Point2 = iPoint; }
  void SetPoint3(const KELMathPoint& iPoint) { _Point3 = iPoint; }
  void SetSurfacic(unsigned char iOn) { _Surfacic = iOn; }
  void SetPreview(unsigned char iOn) { _Preview = iOn; }
  void SetSmartGeometry(unsigned char iOn) { _SmartGeometry = iOn; }
  void SetBodiesToMerge(const KELListPtrKELZEBBody& iBodies) { _BodiesToMerge = iBodies; }

  KELZEBCreateCircleType GetType() const { return _Type; }
  const KELMathPoint& GetCenter() const { return _Center; }
  const KELMathVector& GetNormal() const { return _Normal; }
  double GetRadius() const { return _Radius; }
  const KELMathPoint& GetPoint1() const { return _Point1; }
  const KELMathPoint& GetPoint2() const { return _Point2; }
  const KELMathPoint& GetPoint3() const { return _Point3; }
  unsigned char GetSurfacic() const { return _Surfacic; }
  unsigned char GetPreview() const { return _Preview; }
  unsigned char GetSmartGeometry() const { return _SmartGeometry; }
  const KELListPtrKELZEBBody& GetBodiesToMerge() const { return _BodiesToMerge; }
  const KELListPtrKELEdge& GetCreatedEdges() const { return _CreatedEdges; }

  // The circle's values as the last run computed them, in the frame it was
  // built in: centre, unit normal, angle reference, angular range, radius.
  void GetPreview(KELMathPoint& oCenter, KELMathVector& oNormal, KELMathVector& oReference, double& oStart,
                  double& oEnd, double& oRadius) const;
  // The circle's edges (after a merge, their images), and an arc's end
  // vertices in the order of the first then the second point.
  void GetPertinentResultingZEBGeometries(KELListPtrKELZEBGeometry& oEdges, KELListPtrKELZEBGeometry& oEnds);

 private:
  // The circle's values from the host's input mapped into the work frame;
  // false (the model untouched) for input that gives no circle.
  bool ComputeCircle(bool& oOutOfScale);
  // The scale check of a circle's radius and centre: false when it fails,
  // the out-of-scale flag set when it lies out of the model's reach.
  bool CheckScale();
  // Makes the modeller body of the circle and updates the model with it:
  // 0 with the new model body in ioBody, 1 when nothing was made.
  int MakeCircle(KELZEBBody*& ioBody);
  int MakeArc(KELZEBBody*& ioBody);
  // Merges the new body into the bodies to merge and closes the faces its
  // edges bound; the body at hand follows.
  void MergeStep(KELZEBBody*& ioBody);
  [[noreturn]] void FailAfterChange(const char* iWhat);

  // Host input.
  KELMathVector _Normal;
  KELMathPoint _Center;
  double _Radius;
  KELListPtrKELZEBBody _BodiesToMerge;   // not owned
  unsigned char _Surfacic;
  unsigned char _Preview;
  unsigned char _SmartGeometry;
  KELZEBCreateCircleType _Type;
  KELMathPoint _Point1, _Point2, _Point3;
  // Computed by a run, in the frame the circle is built in.
  KELMathPoint _CircleCenter;
  KELMathVector _CircleNormal;
  double _CircleRadius;
  KELMathVector _AngleReference;          // angle 0 in the circle's plane
  double _StartAngle, _EndAngle;
  KELListPtrKELZEBGeometry _PertinentGeometries;  // the edges' images after a merge
  KELListPtrKELEdge _CreatedEdges;        // made by the run, in order; the factory's
  unsigned char _Merged;                  // the merge filled the pertinent geometries
};

class KELZEBGeoCreateCircle : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container, path or topological data,
  // or a path whose reference can hold no geometric container.
  static KELZEBGeoCreateCircle* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCreateCircle* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  void SetType(KELZEBCreateCircleType iType);
  void SetCenter(const KELMathPoint& iCenter);
  void SetNormal(const KELMathVector& iNormal);
  // Takes the plane's normal; its origin is not the centre.
  void SetPlane(const KELMathPlane& iPlane);
  void SetRadius(double iRadius);
  void SetPoint1(const KELMathPoint& iPoint);
  void SetPoint2(const KELMathPoint& iPoint);
  void SetPoint3(const KELMathPoint& iPoint);
  void SetSurfacic(unsigned char iOn);
  void SetPreview(unsigned char iOn);
  void SetSmartGeometry(unsigned char iOn);
  void SetBodiesToMerge(KELListPtrKELZEBBody& iBodies);
  void SetHostComponent(KELZEBComponent* iComponent);
  KELZEBBody* GetResultingZEBBody();
  void GetPertinentResultingZEBGeometries(KELListPtrKELZEBGeometry& oEdges, KELListPtrKELZEBGeometry& oEnds);
  void GetPreview(KELMathPoint& oCenter, KELMathVector& oNormal, KELMathVector& oReference, double& oStart,
                  double& oEnd, double& oRadius);

  KELZEBGeoCreateCircleExt* GetCircleExt() const { return static_cast<KELZEBGeoCreateCircleExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateCircle(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCreateCircleExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCreateCircle(KELTopData* iTopData, KELZEBGeoCreateCircleExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the circle creation (record versions 1 to 3).
extern "C" KELZEBGeoCreateCircle* KELLoadKELZEBGeoCreateCircle(KELPYLStream& ioStream, short iUnused, short iVersion);
