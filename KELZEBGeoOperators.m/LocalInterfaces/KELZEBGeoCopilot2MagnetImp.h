// The magnet of the snapping assistant: one snapping target of one of the
// seven kinds with its snaps, each snap naming this magnet. Reference
// counted, born with its creator's reference; it owns its snaps and holds
// no reference on its owner or on model geometries.
#pragma once

#include "KELListValKELMathPoint.h"
#include "KELListValKELMathPoint2D.h"
#include "KELMathCircle.h"
#include "KELMathDirection.h"
#include "KELMathDirection2D.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathPoint2D.h"
#include "KELZEBGeoCopilot2Magnet.h"
#include "ListPOfKELZEBGeoCopilot2Magnet.h"
#include "ListPOfKELZEBGeometry.h"

class KELMathLine;
class KELMathLine2D;
class KELZEBGeoCopilot2Ext;
class KELZEBGeoCopilot2SnapImp;
class KELZEBGeoMesh;

class KELZEBGeoCopilot2MagnetImp : public KELZEBGeoCopilot2Magnet {
 public:
  // Room PrintMagnetType's buffer needs.
  static constexpr int PrintedTypeSize = 12;

  // Each takes the owner first (null: a magnet made without an assistant,
  // with zero tolerances).
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELListValKELMathPoint& iPoints);
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathCircle& iCircle);
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPlane& iPlane);
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPoint2D& iUV1, const KELMathPoint2D& iUV2,
                             KELZEBGeometry* iFace);
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPoint& iP1, const KELMathPoint& iP2,
                             unsigned char iInfinite);
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, const KELMathPoint& iPoint);
  // A face known to be planar.
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeometry* iFace);
  KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeometry* iGeometry, unsigned char iIsEdge);

  // ---- the interface ----
  KELZEBMagnetType GetType() override { return _Kind; }
  unsigned char GetPoint(KELMathPoint& oPoint, unsigned char& oIsIntersection) override;
  unsigned char GetPoint(KELMathPoint& oPoint) override;
  unsigned char GetSegment(KELListValKELMathPoint& oPoints) override;
  unsigned char GetSegmentUV(KELListValKELMathPoint2D& oPoints, KELZEBGeometry*& oFace) override;
  unsigned char GetEdge(KELZEBGeometry*& oEdge) override;
  unsigned char GetFace(KELZEBGeometry*& oFace) override;
  unsigned char GetCircle(KELMathCircle& oCircle) override;
  void GetSnapList(KELListPtrKELZEBGeoCopilot2Snap& oSnaps) override;
  unsigned char FindSnap(KELZEBSnapType iType) override;
  unsigned char GetPointList(KELListValKELMathPoint& oPoints) override;
  void WriteMagnet(KELPYLStream& ioStream) override;
  int StoreGeo(KELListPtrKELGeometry& ioGeometries, KELRawCollint& oCounts) override;
  void Dump(KELPYLOutput& ioOutput, KELGeoFactory* iFactory) override;

  // ---- lines ----
  // Origin the first point, direction the second less the first, 0 to 1.
  bool GetLine(KELMathLine& oLine, double& oStart, double& oEnd) const;
  bool GetLineUV(KELMathLine2D& oLine, double& oStart, double& oEnd) const;

  // ---- tolerances and owner ----
  double GetEpsgForLength() const { return _EpsgForLength; }
  double GetTolConfusion() const { return _TolConfusion; }
  KELZEBGeoCopilot2Ext* GetCopilot() const { return _Owner; }
  // False without an owner, else the owner's answer.
  bool GetPreviousPoint(KELMathPoint& oPoint) const;
  bool GetArcExtremities(KELListValKELMathPoint& oPoints, KELListPtrKELZEBGeometry& oGeometries) const;
  void SetIntersectionType() { _Intersection = true; }
  void DbgDisplay() {}

  // ---- snaps: each made on this magnet, dropped when equal to one held ----
  // The copy is re-pointed to this magnet.
  void AddSnap(const KELZEBGeoCopilot2SnapImp& iSnap);
  void AddSnap(KELZEBSnapType iType, const double& iValue);
  void AddSnap(KELZEBSnapType iType, const KELMathDirection2D& iDirection);
  void AddSnap(KELZEBSnapType iType, const KELMathDirection& iDirection);
  void AddSnap(KELZEBSnapType iType, const KELMathPlane& iPlane);
  void AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry);
  void AddSnap(KELZEBSnapType iType, KELZEBGeoMesh* iMesh);
  void AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry, KELZEBGeometry* iSecond);
  void AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry, const KELMathDirection2D& iDirection);
  void AddSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry, const KELMathDirection& iDirection);
  // 0 nothing changed, 1 modified, 2 the magnet became empty (or, made by
  // intersection, is down to one snap) and is to be removed.
  int RemoveSnap(KELZEBSnapType iType, KELZEBGeometry* iGeometry);
  int RemoveSnapEdge(KELZEBSnapType iType, KELZEBGeometry* iEdge);
  // Detaches from the model and the owner; the magnet stays a valid target.
  void RemoveZEBData();
  // Forgets the owner only (geometry and snaps stay), so that the
  // owner-dependent calls answer false once the owner is gone.
  void DetachOwner() { _Owner = nullptr; }
  // Every coordinate of the magnet's geometry is finite.
  bool IsFinite() const;
  bool IsInfinite() const { return _Infinite; }
  bool IsIntersection() const { return _Intersection; }
  bool IsPlanarFace() const { return _PlanarFace; }
  const KELMathPlane& GetPlane() const { return _Plane; }

  // ---- merging and intersection (KELZEBGeoCopilot2MagnetImpIntersect.cpp) ----
  // True when iOther was merged into this magnet; iOther is not changed. A
  // false answer leaves this magnet as it was.
  unsigned char MergeWith(KELZEBGeoCopilot2MagnetImp* iOther, double iTol, double iAngleTol);
  // Appends the new magnets where the two cross, each with one reference
  // for the caller; true when ioResult then holds one.
  unsigned char IntersectWith(KELZEBGeoCopilot2MagnetImp* iOther, double iTol,
                              KELListPtrKELZEBGeoCopilot2Magnet& ioResult);

  // The printed kind, " Point    " for an unknown one; oBuffer holds
  // PrintedTypeSize characters.
  static void PrintMagnetType(KELZEBMagnetType iType, char* oBuffer);

 protected:
  ~KELZEBGeoCopilot2MagnetImp() override;

 private:
  friend class KELZEBGeoCopilot2MagnetPeer;  // tests
  explicit KELZEBGeoCopilot2MagnetImp(KELZEBGeoCopilot2Ext* iOwner, KELZEBMagnetType iKind);
  void InitTolerances();
  // Keeps the snap unless one held is equal (which takes its geometries);
  // the snap is this magnet's either way.
  void AddAndMergeSnap(KELZEBGeoCopilot2SnapImp* iSnap);
  // The walk of both removals: iByEdge tests the second geometry.
  int RemoveSnaps(KELZEBSnapType iType, KELZEBGeometry* iGeometry, bool iByEdge);
  void DumpGeometry(KELPYLOutput& ioOutput) const;
  void DumpSnaps(KELPYLOutput& ioOutput);
  void CreateDisplayGeometry(KELGeoFactory* iFactory) const;

  // The pairwise intersections; each does nothing unless the owner and both
  // magnets are given, and otherwise first empties ioResult.
  using Result = KELListPtrKELZEBGeoCopilot2Magnet;
  void IntersectionEdgeCircle(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iEdge,
                              KELZEBGeoCopilot2MagnetImp* iCircle, Result& ioResult);
  void IntersectionEdgeSegment(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iEdge,
                               KELZEBGeoCopilot2MagnetImp* iSegment, Result& ioResult);
  void IntersectionEdgeSegmentUV(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iEdge,
                                 KELZEBGeoCopilot2MagnetImp* iSegment, Result& ioResult);
  void IntersectionFaceCircle(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iFace,
                              KELZEBGeoCopilot2MagnetImp* iCircle, Result& ioResult);
  void IntersectionFaceSegment(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iFace,
                               KELZEBGeoCopilot2MagnetImp* iSegment, Result& ioResult);
  void IntersectionPlaneCircle(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iPlane,
                               KELZEBGeoCopilot2MagnetImp* iCircle, Result& ioResult);
  void IntersectionPlaneEdge(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iPlane,
                             KELZEBGeoCopilot2MagnetImp* iEdge, Result& ioResult);
  void IntersectionPlaneFace(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iPlane,
                             KELZEBGeoCopilot2MagnetImp* iFace, Result& ioResult);
  void IntersectionPlaneSegment(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iPlane,
                                KELZEBGeoCopilot2MagnetImp* iSegment, Result& ioResult);
  void IntersectionPointEdge(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iPoint,
                             KELZEBGeoCopilot2MagnetImp* iEdge, Result& ioResult);
  void IntersectionPointFace(KELZEBGeoCopilot2Ext* iOwner, KELZEBGeoCopilot2MagnetImp* iPoint,
                             KELZEBGeoCopilot2MagnetImp* iFace, Result& ioResult);
  // The plane of a plane magnet: its face's when it has one.
  static bool GetPlaneOf(KELZEBGeoCopilot2MagnetImp* iPlane, KELMathPlane& oPlane);
  // A face magnet stands for a plane: no face, or the planar-face flag.
  static bool IsPlaneMagnet(const KELZEBGeoCopilot2MagnetImp* iFace) { return !iFace->_Face || iFace->_PlanarFace; }
  // New magnets made with this magnet's owner, flagged, appended.
  void NewPoint(const KELMathPoint& iPoint, Result& ioResult) const;
  void NewSegment(const KELMathPoint& iA, const KELMathPoint& iB, bool iInfinite, Result& ioResult) const;
  void NewCircle(const KELMathCircle& iCircle, Result& ioResult) const;

  KELZEBGeoCopilot2Ext* _Owner;  // maker; not referenced; null without one
  KELZEBMagnetType _Kind;
  KELMathPoint _Point;
  KELListValKELMathPoint _PointList;
  KELMathPoint _P1, _P2;            // Segment
  KELMathPoint2D _UV1, _UV2;        // SegmentUV
  bool _Infinite = false;           // Segment: the whole line
  KELZEBGeometry* _Edge = nullptr;  // not referenced
  KELZEBGeometry* _Face = nullptr;  // Face, SegmentUV; not referenced
  bool _Intersection = false;       // made by intersecting two magnets
  KELMathPlane _Plane;              // Face without a face
  KELMathCircle _Circle;
  bool _PlanarFace = false;
  double _EpsgForLength = 0.0;  // compares coordinates and values
  double _TolConfusion = 0.0;   // compares distances
  KELListPtrKELZEBGeoCopilot2Snap _Snaps;  // owned
};
