// The interactive spline creation: the host feeds points one by one (each
// may lie on a support geometry of the model), moves, inserts and removes
// them, imposes tangents, closes the spline and may ask for a flat result;
// after every edit a preview curve through the points is rebuilt in the
// geometry factory. The run turns the spline into a model body (a wire, or
// an edge on the points' plane with a face when closed), merged with the
// bodies to merge. Owned by the caller of Create; runs once, undoable.
#pragma once

#include <vector>

#include "KELMathPlane.h"
#include "KELMathSetOfPoints.h"
#include "KELMathVector.h"
#include "KELString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"

class KELCreateSplineScriptGenerator;
class KELCurve;
class KELEdge;
class KELSurface;
class KELPCurve;
class KELSplineCurve;
class KELZEBComponent;

class KELZEBGeoCreateSplineExt : public KELZEBGeoCreateSystemExt {
 public:
  KELZEBGeoCreateSplineExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateSplineExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  bool IsUndoRedoAllowed() const override { return true; }
  int RunSystemOperator() override;

  // The coincidence and collinearity thresholds, from the container the
  // operator works on (a path's, once it gave one).
  void ReadTolerances();

  // ---- edits; ignored once the run is done ----
  void SetBodiesToMerge(KELListPtrKELZEBBody& iBodies);
  void SetSurfacic(unsigned char iSurfacic);
  void AddPoint(const double* iPoint, KELZEBGeometry* iSupport);
  void UpdateLastPoint(const double* iPoint, KELZEBGeometry* iSupport);
  void UpdatePoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport);
  void InsertPoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport);
  void RemovePoint(int iIndex);
  unsigned char CloseSpline(unsigned char iReplaceLast);
  void SetTangent(int iIndex, const double* iTangent);
  void ResetTangent(int iIndex);

  int GetNumberOfPoints() const { return _Points.GetNumberOfPoints(); }
  unsigned char IsClosed() const { return _Closed; }
  unsigned char IsSurfacic() const { return _Surfacic; }
  // Null with fewer than two points; the operator's.
  KELSplineCurve* GetPreviewCurve() const;
  // 1 coplanar, 0 not, 2 undetermined: the last run's finding.
  int GetPlanarity() const { return _Planarity; }
  const KELMathPlane& GetPlane() const { return _Plane; }
  KELMathPoint GetPoint(int iIndex) const { return _Points.GetMathPoint(iIndex); }
  KELMathVector GetTangent(int iIndex) const;
  int GetTangentFlag(int iIndex) const;
  KELZEBGeometry* GetSupport(int iIndex) const;
  double GetLengthEpsilon() const { return _LengthEpsilon; }
  double GetAngleEpsilon() const { return _AngleEpsilon; }
  KELCreateSplineScriptGenerator* GetScriptRecorder() const { return _Script; }

  // The script directory: ZEB_CREATESPLINE_SCRIPT, read when the library
  // loads (and again on demand), only when modeller debugging is available.
  static void ReadDebugSwitches();
  static const char* GetScriptDirectory();

 protected:
  ~KELZEBGeoCreateSplineExt() override;

 private:
  void Init();
  // The preview from the given points and tangents; none with fewer than
  // two points or when they cannot be interpolated.
  void RebuildPreview(const KELMathSetOfPoints& iPoints, const std::vector<KELMathVector>& iTangents);
  void RebuildPreview() { RebuildPreview(_Points, _Tangents); }
  // 1 coplanar (the plane stored), 0 not, 2 undetermined.
  int ComputePlanarity(const KELMathSetOfPoints& iPoints);
  // 0 with the new model body in ioBody; 1 when nothing was made.
  int MakeWire(KELZEBBody*& ioBody);
  int MakePlanar(const KELMathSetOfPoints& iPoints, const std::vector<KELMathVector>& iTangents,
                 KELZEBBody*& ioBody);
  // The wire or the face of a curve (the preview, or the plane curve on
  // its plane surface) made in a new modeller body.
  KELBody* BuildBody(KELCurve* iCurve, KELSurface* iPlane, std::vector<KELEdge*>& oEdges);
  bool IsEditable(const double* iPoint);
  void Append(const double* iPoint, KELZEBGeometry* iSupport);

  KELSplineCurve* _Preview;                // the factory's
  KELPCurve* _PlaneCurve;                  // the factory's
  KELListPtrKELZEBBody _BodiesToMerge;     // not owned
  KELListPtrKELZEBGeometry _Supports;      // one per point, null allowed
  KELMathSetOfPoints _Points;
  std::vector<KELMathVector> _Tangents;    // (0,0,0) where none is imposed
  KELListPtrKELZEBGeometry _CreatedEdges;  // of a planar run
  KELListPtrKELZEBGeometry _MergedGeometries;
  std::vector<int> _TangentFlags;          // 1 where imposed
  KELMathSetOfPoints _PlanePoints;         // dimension 2
  std::vector<KELMathVector> _PlaneTangents;
  KELMathPlane _Plane;
  double _LengthEpsilon;
  double _AngleEpsilon;
  unsigned char _Closed;
  unsigned char _Surfacic;
  unsigned char _RunDone;
  int _Planarity;
  KELCreateSplineScriptGenerator* _Script;  // owned
};

class KELZEBGeoCreateSpline : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container, path or topological data,
  // or a path that gives no geometric container.
  static KELZEBGeoCreateSpline* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCreateSpline* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  void SetBodiesToMerge(KELListPtrKELZEBBody& iBodies);
  void SetHostComponent(KELZEBComponent* iComponent);
  void SetSurfacic(unsigned char iSurfacic);
  // Points are three coordinates, indices count from 0; a support may be null.
  void AddPoint(const double* iPoint, KELZEBGeometry* iSupport);
  void UpdateLastPoint(const double* iPoint, KELZEBGeometry* iSupport);
  void UpdatePoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport);
  void InsertPoint(int iIndex, const double* iPoint, KELZEBGeometry* iSupport);
  int GetNumberOfPoints();
  void RemovePoint(int iIndex);
  // True when the spline was closed.
  unsigned char CloseSpline(unsigned char iReplaceLast);
  unsigned char IsClosed();
  void SetTangent(int iIndex, const double* iTangent);
  void ResetTangent(int iIndex);
  KELSplineCurve* GetPreviewCurve();
  KELZEBBody* GetResultingZEBBody();

  KELZEBGeoCreateSplineExt* GetSplineExt() const { return static_cast<KELZEBGeoCreateSplineExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateSpline(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCreateSplineExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {
    SetCheckupSetting(0);
  }
  KELZEBGeoCreateSpline(KELTopData* iTopData, KELZEBGeoCreateSplineExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {
    SetCheckupSetting(0);
  }
};
