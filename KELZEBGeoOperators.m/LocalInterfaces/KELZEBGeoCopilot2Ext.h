// The implementation of the snapping assistant: its interaction context,
// view domain, candidate requests, tolerances and run support. Reference
// counted; its facade holds the reference that keeps it alive. It owns its
// copies of directions and planes; it holds no reference on candidates.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KELMathBox.h"
#include "KELMathDirection.h"
#include "KELMathDirection2D.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELListValKELMathPoint.h"
#include "KELListValKELMathPoint2D.h"
#include "KELCrvLimits.h"
#include "KELPYLTransaction.h"
#include "KELRawCollint.h"
#include "KELZEBGeoCopilot2MagnetBucket.h"
#include "KELZEBGeoOperatorExt.h"
#include "KELZEBSnapType.h"
#include "ListPOfKELMathDirection.h"
#include "ListPOfKELMathDirection2D.h"
#include "ListPOfKELMathPlane.h"
#include "ListPOfKELVertex.h"
#include "ListPOfKELZEBGeoCopilot2Magnet.h"
#include "ListPOfKELZEBGeoMesh.h"
#include "ListPOfKELZEBGeometry.h"

class KELCopilotScriptGenerator;
class KELCurve;
class KELEdge;
class KELFace;
class KELMathCircle;
class KELMathLine2D;
class KELMathPoint2D;
class KELSurParam;
class KELZEBGeoCopilot2MagnetImp;
class KELZEBGeoCopilot2Snap;
class KELVertex;
class KELZEBGeometry;

// An optional context value: set flag and changed mark beside it. Setters
// raise the mark whenever they store or clear the value.
template <class Value>
struct KELCopilotSetting {
  Value _Value{};
  bool _Set = false;
  bool _Changed = false;
};

// What the tangent-arc builders leave for the tangent-line builder: four
// parallel lists, one position per record.
struct KELCopilotTangentArcRecords {
  KELListPtrKELZEBGeometry _Edges;  // not referenced
  KELListValKELMathPoint _TangentPoints;
  KELListValKELMathPoint _CornerPoints;
  std::vector<double> _TangentLengths;
  void Clear() {
    _Edges.RemoveAll(KELCollec::KeepAllocation);
    _TangentPoints.RemoveAll();
    _CornerPoints.RemoveAll();
    _TangentLengths.clear();
  }
  int Size() const { return _Edges.Size(); }
};

// The transaction kind whose interrupt function the assistant polls.
inline constexpr int KELCopilotTransactionKind = 0x4000;

class KELZEBGeoCopilot2Ext : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoCopilot2Ext(KELZEBGeoContainer* iContainer, KELTopData* iTopData);

  const char* GetOperatorId() override;
  int RunOperator() override;
  bool IsUndoRedoAllowed() const override { return false; }
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;

  // ---- debug switches, read once at load ----
  struct DebugSwitches {
    bool _NoLimit = false;         // ComputeCandidateCells ignores its limits
    bool _HalfCircleAllPlanes = false;
    bool _Script = false;           // a script directory is named
    std::string _ScriptDirectory;   // its name, copied out of the environment
    bool _UnplugInterrupt = false;  // no interrupt function taken
  };
  static const DebugSwitches& GetDebugSwitches();
  // Reads the switches again (tests, under the environment and
  // debug-availability guards).
  static void ReadDebugSwitches();

  // ---- tolerances ----
  // Creation's reading: the container's tolerances, the tolerance error
  // raised for a tolerance object in its error state. Leaves the
  // initialised mark as it is.
  void ReadTolerances();
  // The reading above, once.
  void InitTolerancesLazily();
  double GetTolConfusion() const { return _TolConfusion; }
  double GetResolution() const { return _Resolution; }
  double GetTolAngle() const { return _TolAngle; }
  double GetEpsilon() const { return _Epsilon; }
  // The magnets' pairwise intersections read it too.
  using KELZEBGeoOperatorExt::GetToleranceObject;

  // ---- owner getters read by the magnets ----
  bool GetPreviousPoint(KELMathPoint& oPoint) const;
  bool GetArcExtremities(KELListValKELMathPoint& oPoints, KELListPtrKELZEBGeometry& oGeometries) const;

  // ---- context setters (the facade's operations) ----
  void Reset();
  void SetNoScreenLengthOptimization() { _ScreenLengthOptimization = false; }
  void SetIntersectionPostInterrupt(unsigned char iOn) { _IntersectionAfterInterrupt = iOn != 0; }
  void SetExternalMagnetManagement() { _ExternalMagnetManagement = true; }
  void SetMagnetComputationMode(KELZEBComputationMode iMode) { _ComputationMode = iMode; }
  void SetPreviousPoint(const KELMathPoint* iPoint);
  void SetRefPoint(const KELMathPoint* iPoint);
  void SetArcExtremities(const KELListValKELMathPoint& iPoints, const KELListPtrKELZEBGeometry& iGeometries);
  void SetRectangleMode(unsigned char iOn);
  void SetRestrictingPlane(const KELMathPlane* iPlane);
  void SetRestrictingDistance(double iDistance);
  void SetExtrudeDirection(const KELMathDirection* iDirection);
  void SetReferenceDirections(const KELListPtrKELMathDirection& iDirections);
  void SetReferencePlanes(const KELListPtrKELMathPlane& iPlanes);
  void SetAlignmentDirections(const KELListPtrKELMathDirection& iDirections);
  void SetReferenceDirections2D(const KELListPtrKELMathDirection2D& iDirections);
  void SetAlignmentDirections2D(const KELListPtrKELMathDirection2D& iDirections);
  void SetComputeUVMagnetsOnFace(KELZEBGeometry* iFace);
  void SetReferenceDirectionsUV(const KELListPtrKELMathDirection2D& iDirections);
  void SetAlignmentDirectionsUV(const KELListPtrKELMathDirection2D& iDirections);
  void AddMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeoMesh& iMeshes);
  void AddMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeometry& iGeometries);
  void RemoveMagnetGeometricCandidates(KELZEBSnapType iType);
  void RemoveMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeoMesh& iMeshes);
  void RemoveMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeometry& iGeometries);
  void AddAlignmentEdges(const KELListPtrKELZEBGeometry& iEdges);
  void RemoveAlignmentEdges(const KELListPtrKELZEBGeometry& iEdges);
  void GetMagnetListToAdd(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets) const { oMagnets = _ToAdd; }
  void GetMagnetListToRemove(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets) const { oMagnets = _ToRemove; }
  void GetMagnetListToModify(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets) const { oMagnets = _ToModify; }
  unsigned int GetTiming() const;

  // ---- view domain (KELZEBGeoCopilot2ExtDomain.cpp) ----
  void SetDomain(const KELListValKELMathPoint* iCorners, const KELMathPoint* iEye, const KELMathPoint* iTarget);
  bool IsPointInDomain(const KELMathPoint& iPoint) const;
  bool IsSegmentInDomain(const KELMathPoint& iA, const KELMathPoint& iB) const;
  bool IsInDomain(KELZEBGeometry* iGeometry, bool iCheck) const;
  bool ClipLineByDomain(const KELMathLine& iLine, KELMathPoint& oA, KELMathPoint& oB) const;
  void ProjectOnScreenPlane(const KELMathPoint& iPoint, KELMathPoint& oPoint) const;
  bool PassScreenLengthFilter(KELZEBGeometry* iGeometry);
  bool IsParallelToRestrictingPlane(const KELMathVector& iVector) const;
  bool IsCurveOnRestrictingPlane(KELEdge* iEdge) const;
  bool IsCompatibleWithExtrudeDirection(KELZEBGeometry* iGeometry) const;

  // ---- candidate cells (KELZEBGeoCopilot2ExtCandidates.cpp) ----
  void ComputeCandidateCells(const KELListPtrKELZEBBody& iBodies, int iMaxCount, int iMaxScanned,
                             KELListPtrKELZEBGeometry& oVertices, KELListPtrKELZEBGeometry& oEdges,
                             KELListPtrKELZEBGeometry& oFaces, KELListPtrKELZEBGeometry* oMiddles,
                             KELListPtrKELZEBGeometry* oCentres, KELListPtrKELZEBGeometry* oCircles);
  double GetDistanceToViewCentre(KELZEBGeometry* iGeometry) const;

  // ---- magnet store (KELZEBGeoCopilot2ExtStore.cpp) ----
  static constexpr int BucketCount = 8;
  // Stores or merges a new magnet; takes over the caller's reference. A
  // null magnet, a bucket out of range or a non-finite magnet: soft
  // assertion, nothing stored (the magnet released).
  void AddMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet);
  // A plain append in state new, for the builders that never merge; the
  // same refusals as AddMagnet.
  void AppendMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet);
  // Null out of range.
  KELZEBGeoCopilot2MagnetBucket* GetBucket(int iBucket) const;
  // A magnet that takes part in intersections but is never reported.
  void AddHiddenMagnet(KELZEBGeoCopilot2MagnetImp* iMagnet);
  void MergePendingCandidates();
  void RemoveStaleSnaps();
  void FinishRun();
  void CleanRunData();
  void ReleaseAllMagnets();
  void ReleaseMagnets(KELListPtrKELZEBGeoCopilot2Magnet& ioMagnets);
  // Tests: merge candidates found by walking the bucket instead of through
  // the point grid, and stale snaps by walking every entry instead of
  // through the snap index (the answers are the same).
  static inline bool _PlainWalks = false;
  // A stored magnet of this assistant took a snap: it is indexed under the
  // snap's geometries (called by the magnet; nothing for a magnet not
  // stored yet, which is indexed whole when it enters a bucket).
  void NoteSnap(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBGeoCopilot2Snap* iSnap);

  // ---- geometric services (KELZEBGeoCopilot2ExtServices.cpp) ----
  int AddAlignedMagnets(KELZEBSnapType iType, KELZEBGeometry* iGeometry, const KELMathPoint& iPoint);
  int AddAlignedUVMagnets(KELZEBSnapType iType, KELZEBGeometry* iGeometry, const KELMathPoint& iPoint);
  int AddAlignedOnEdgesMagnets(KELZEBSnapType iType, KELZEBGeometry* iGeometry, const KELMathPoint& iPoint);
  // 1 one crossing within the segment (oPoint), 2 the segment in the plane,
  // 0 otherwise.
  int IntersectSegmentWithPlane(const KELMathPoint& iA, const KELMathPoint& iB, const KELMathPlane& iPlane,
                                KELMathPoint& oPoint) const;
  // The pieces of the plane's line with a planar face inside the domain, as
  // pairs of points; the planes' answer (1 a line), 0 without face plane.
  int IntersectPlaneWithFace(const KELMathPlane& iPlane, KELZEBGeometry* iFace, KELListValKELMathPoint& oPoints);
  int IntersectSegmentWithCurves(KELCurve* iCurve, const KELCrvLimits& iLimits, const KELMathPoint& iA,
                                 const KELMathPoint& iB, KELListValKELMathPoint& oPoints);
  // 2 overlap, 1 points (oParams: pairs of parameters, first then second
  // curve), 0 nothing.
  int IntersectCurveWithCurve(KELCurve* iFirst, const KELCrvLimits& iFirstLimits, KELCurve* iSecond,
                              const KELCrvLimits& iSecondLimits, KELListValKELMathPoint& oPoints,
                              std::vector<double>& oParams);
  // 1 points (with their surface parameters in oParams as u, v pairs), 2
  // pieces of AB lying on the surface as pairs of points, 0 nothing.
  int IntersectCurveWithFace(KELZEBGeometry* iFace, const KELMathPoint& iA, const KELMathPoint& iB,
                             KELListValKELMathPoint& oPoints, std::vector<double>& oParams);
  void IntersectSegmentWithFace(const KELMathPoint& iA, const KELMathPoint& iB, KELZEBGeometry* iFace,
                                KELListValKELMathPoint& oPoints);
  void GetSegmentBoundaryCrossings(const KELMathPoint& iA, const KELMathPoint& iB, KELZEBGeometry* iFace,
                                   std::vector<double>& oParams);
  bool ProjectPointOnFace(const KELMathPoint& iPoint, KELZEBGeometry* iFace, KELSurParam* oParam,
                          bool iBoundaryAccepted);
  bool IsSurfacePointOnFace(double iU, double iV, KELZEBGeometry* iFace);
  // The point-face position of a surface point (KELPointInsideFace ...);
  // -1 when it cannot be asked.
  int LocateOnFace(double iU, double iV, KELZEBGeometry* iFace);
  bool GetUVBoxRange(const KELMathLine2D& iLine, double& oW0, double& oW1) const;
  void ClipUVLineToFace(const KELMathLine2D& iLine, KELListValKELMathPoint2D& oPoints);
  void GetUVSegmentBoundaryCrossings(const KELMathPoint2D& iA, const KELMathPoint2D& iB,
                                     std::vector<double>& oParams);
  void GetTangentPoints(const KELMathPoint& iPoint, const KELMathCircle& iCircle, const KELMathBox& iBox,
                        KELListValKELMathPoint& oPoints) const;
  bool IsPointInCirclePlane(const KELMathPoint& iPoint, const KELMathCircle& iCircle) const;
  bool GetAxisLine(KELZEBGeometry* iFace, KELMathLine& oLine) const;

  // ---- magnet pipeline (KELZEBGeoCopilot2ExtPipeline.cpp) ----
  // The builders in their fixed order, the candidates made current, then
  // the intersection pass. Returns early on an interrupt.
  void ComputeMagnets();
  int ComputeCoincidentVertexSupportMagnets(bool iCheck);
  int ComputeCoincidentMiddleSupportMagnets(bool iCheck);
  int ComputeCoincidentEdgeSupportMagnets(bool iCheck);
  int ComputeCoincidentFaceSupportMagnets(bool iCheck);
  int ComputeCoincidentEdgeLineSupportMagnets();
  int ComputeCoincidentFacePlaneSupportMagnets();
  int ComputeCoincidentAxisSupportMagnets();
  int ComputeProjectedVertexPointMagnets();
  int ComputeProjectedMiddlePointMagnets();
  int ComputeProjectedCircleCenterPointMagnets();
  int ComputeProjectedSphereCenterPointMagnets();
  int ComputeGeoMeshPointMagnets();
  int ComputeReferencePlanePointMagnets();

  // ---- intersection pass (KELZEBGeoCopilot2ExtIntersect.cpp) ----
  void IntersectMagnets();
  // The bucket a magnet of this kind enters; -1 for an unknown kind.
  static int BucketOfMagnet(KELZEBGeoCopilot2MagnetImp* iMagnet);

 protected:
  ~KELZEBGeoCopilot2Ext() override;

 private:
  friend class KELZEBGeoCopilot2Peer;  // tests

  // A cell of the point grid of bucket 0.
  struct GridKey {
    long long X, Y, Z;
    bool operator==(const GridKey&) const = default;
  };
  struct GridHash {
    // Cell indices of magnets on a model's round coordinates are multiples
    // of large powers of ten: each index is mixed in full, or they share
    // buckets.
    static unsigned long long Mix(unsigned long long iX) {
      iX ^= iX >> 30;
      iX *= 0xbf58476d1ce4e5b9ULL;
      iX ^= iX >> 27;
      iX *= 0x94d049bb133111ebULL;
      return iX ^ (iX >> 31);
    }
    size_t operator()(const GridKey& iKey) const {
      return static_cast<size_t>(Mix(static_cast<unsigned long long>(iKey.X) ^
                                     Mix(static_cast<unsigned long long>(iKey.Y) ^
                                         Mix(static_cast<unsigned long long>(iKey.Z)))));
    }
  };

  // The six timers of a run.
  enum Timer { PreRunMerge, StaleSnapRemoval, Pipeline, IntersectionPass, Finish, CandidateComputation, TimerCount };

  // True when the run must stop (never without an interrupt function).
  bool PollInterrupt() const;
  // One occurrence of each element of a removal list taken out of a list.
  template <class List>
  static void TakeOut(List& ioList, const List& iRemovals);
  template <class List>
  static bool IsRemoveAll(const List& iRemovals) {
    return iRemovals.Size() == 1 && !iRemovals[1];
  }
  void RequeueSnapType(int iType);
  // Walks every bucket calling a removal on each entry with a magnet.
  template <class Removal>
  void ApplyRemoval(Removal iRemoval);
  void ReleaseMagnet(KELZEBGeoCopilot2Magnet* iMagnet);
  GridKey GridCellOf(const KELMathPoint& iPoint) const;
  // The grids of the merging buckets 0 (points, by their point) and 1
  // (segments and lines, by both ends), cells eight merge distances
  // wide; lines of bucket 1 are also listed apart, since two lines merge
  // by direction and distance, not by their ends.
  struct EndGrid {
    std::unordered_map<GridKey, std::vector<KELZEBGeoCopilot2Magnet*>, GridHash> _Cells;
    std::unordered_map<const KELZEBGeoCopilot2Magnet*, std::vector<GridKey>> _Keys;
    std::unordered_set<const KELZEBGeoCopilot2Magnet*> _Lines;
    int _OtherKinds = 0;  // magnets the grid does not hold: the bucket is walked
  };
  static bool HasEndGrid(int iBucket) { return iBucket == 0 || iBucket == 1; }
  // The points a magnet of the bucket is found by; false for another kind.
  bool GetEnds(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet, std::vector<KELMathPoint>& oEnds) const;
  // Keep a grid in step with its bucket.
  void GridInsert(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet);
  void GridErase(int iBucket, KELZEBGeoCopilot2Magnet* iMagnet);
  // The first merge through the grid: true when iMagnet was absorbed.
  bool MergeThroughGrid(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet);
  // The snap index: which stored magnets may hold a snap of a type on a
  // geometry (or on a second geometry, or of the type at all). Entries may
  // be stale (a snap removed since, a magnet gone); none is ever missing.
  struct SnapKey {
    int Type;
    const void* Geometry;  // null: any snap of the type
    bool Second;
    bool operator==(const SnapKey&) const = default;
  };
  struct SnapKeyHash {
    size_t operator()(const SnapKey& iKey) const {
      return std::hash<const void*>()(iKey.Geometry) ^ (static_cast<size_t>(iKey.Type) * 2654435761u) ^
             (iKey.Second ? 0x9e3779b9u : 0u);
    }
  };
  void IndexMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet);
  void IndexSnap(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBGeoCopilot2Snap* iSnap);
  void UnindexMagnet(KELZEBGeoCopilot2Magnet* iMagnet);
  // Applies a removal to the stored magnets the key names, in the order the
  // walk of every bucket meets them, with the walk's state changes.
  template <class Removal>
  void ApplyIndexedRemoval(const SnapKey& iKey, Removal iRemoval);
  bool IsHidden(KELZEBGeoCopilot2Magnet* iMagnet) const;
  void RecordExternal(KELZEBGeoCopilot2Magnet* iMagnet);
  bool IsExternal(KELZEBGeoCopilot2Magnet* iMagnet) const;
  // The modeller face and its surface behind a model face; false without.
  static bool GetFaceSurface(KELZEBGeometry* iFace, KELFace*& oFace, class KELSurface*& oSurface);
  // The factory the services make their temporary objects in.
  KELGeoFactory* GetServiceFactory() const;
  void ReleaseCopies();
  // The point of a modeller vertex; false when it has none.
  static bool GetVertexPoint(const KELVertex* iVertex, KELMathPoint& oPoint);
  // The points of the vertices of a face's first loop, in loop order; false
  // when the face has no loop or a vertex or point is missing.
  static bool GetFirstLoopPoints(KELFace* iFace, std::vector<KELMathPoint>& oPoints, bool* oHasLoop);
  // ---- pipeline support ----
  // A check of the pipeline: true when it must end (after the pass when the
  // intersection-after-interrupt option asks for it).
  bool PipelineInterrupted();
  // The exit itself: the pass once when the option asks for it.
  void InterruptExit();
  // The pending additions of these types join their current candidates.
  void MakeCurrent(std::initializer_list<int> iTypes);
  // Appends, and lists the magnet as never reported.
  void AppendHiddenMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet);
  // The pipeline steps that make magnets themselves.
  void ComputeRestrictedDistanceCircle();
  void ComputeCentreMagnets(int iType, bool iCheck, bool (*iCentre)(KELZEBGeometry*, KELMathPoint&));
  void ComputeAlignedPoints(int iPlain, int iTwin, bool iCellTestFirst, bool iOnEdges, bool iUV,
                            bool (*iPoint)(KELZEBGeometry*, KELMathPoint&));
  void ComputeAlignedSphereCentres();
  void ComputePlaneOrigin();
  int ComputeProjectedPoints(int iType, bool (*iPoint)(KELZEBGeometry*, KELMathPoint&));
  // A poll inside the pass: true when the pass must end.
  bool PassInterrupted();
  // Entries of a bucket passing a filter, in bucket order; iSnap >= 0 keeps
  // those whose magnet holds a snap of that type.
  std::vector<KELZEBGeoCopilot2MagnetImp*> Entries(int iBucket, unsigned int iFilter, int iSnap = -1) const;

  // The box of a modeller cell, kept by the cell's tag (cells are frozen).
  bool GetCellBox(KELZEBGeometry* iGeometry, KELMathBox& oBox);

  // ---- context ----
  KELCopilotSetting<KELMathPoint> _PreviousPoint;
  KELCopilotSetting<KELMathPoint> _RefPoint;
  KELCopilotSetting<KELMathPlane> _RestrictingPlane;
  KELCopilotSetting<double> _RestrictingDistance;  // 0.0 when unset
  KELCopilotSetting<KELMathDirection> _ExtrudeDirection;  // (1, 0, 0) until set
  // Arc extremities: the count and the geometries are stored as given.
  int _ArcCount = 0;
  KELMathPoint _ArcPoints[2];
  KELZEBGeometry* _ArcGeometries[2] = {nullptr, nullptr};  // not referenced
  bool _ArcSet = false;
  bool _ArcChanged = false;
  bool _RectangleMode = false;
  bool _RectangleChanged = false;
  KELCopilotSetting<KELZEBGeometry*> _UVFace;  // not referenced
  // Owned copies; a null element of the host's list stays an absent
  // position, so builders keep the host's positions.
  std::vector<std::unique_ptr<KELMathDirection>> _ReferenceDirections;
  std::vector<std::unique_ptr<KELMathDirection>> _AlignmentDirections;
  std::vector<std::unique_ptr<KELMathDirection2D>> _ReferenceDirections2D;
  std::vector<std::unique_ptr<KELMathDirection2D>> _AlignmentDirections2D;
  std::vector<std::unique_ptr<KELMathDirection2D>> _ReferenceDirectionsUV;
  std::vector<std::unique_ptr<KELMathDirection2D>> _AlignmentDirectionsUV;
  std::vector<std::unique_ptr<KELMathPlane>> _ReferencePlanes;
  bool _ScreenLengthOptimization = true;
  bool _ExternalMagnetManagement = false;
  KELZEBComputationMode _ComputationMode = 0;
  bool _IntersectionAfterInterrupt = false;
  bool _Interrupted = false;  // an interrupt was met with the option on
  bool _CandidateFilter = true;  // off for good after ComputeCandidateCells

  // ---- view domain ----
  KELMathPoint _Corners[8];
  bool _DomainSet = false;
  bool _DomainChanged = false;
  KELMathPoint _PlaneOrigins[6];
  KELMathVector _PlaneNormals[6];  // not normalised; inward for the host's order
  KELMathPoint _Eye;
  bool _EyeGiven = false;
  // Whether _Eye is a real eye (given or computed): a parallel view box has
  // none, and its projection is orthogonal.
  bool _EyeKnown = false;
  KELMathPoint _Target;
  bool _TargetGiven = false;
  KELMathPlane _ScreenPlane;
  KELMathPoint _ViewCentre;
  double _CellThreshold = -1.0;
  double _EdgeThreshold = -1.0;
  KELListPtrKELVertex _ShortEdgeVertices;  // for one run; modeller vertices
  std::unordered_map<int, KELMathBox> _CellBoxes;  // by cell tag, until Reset

  // ---- tolerances ----
  double _TolConfusion = 0.0;
  double _TolConfusion2 = 0.0;
  double _TolAngle = 0.0;
  double _Resolution = 0.0;  // EpsgForLengthTest
  double _Epsilon = 0.0;     // dimensionless: resolution / model size
  bool _TolerancesInitialised = false;

  // ---- candidates and requests, per snap type ----
  std::array<KELListPtrKELZEBGeometry, KELZEBSnapTypeCount> _PendingAdditions;
  std::array<KELListPtrKELZEBGeometry, KELZEBSnapTypeCount> _PendingRemovals;
  std::array<KELListPtrKELZEBGeometry, KELZEBSnapTypeCount> _Candidates;
  // Type 33 holds meshes.
  KELListPtrKELZEBGeoMesh _PendingMeshAdditions;
  KELListPtrKELZEBGeoMesh _PendingMeshRemovals;
  KELListPtrKELZEBGeoMesh _MeshCandidates;
  KELListPtrKELZEBGeometry _AlignmentEdgesAdded;
  KELListPtrKELZEBGeometry _AlignmentEdgesRemoved;
  KELListPtrKELZEBGeometry _AlignmentEdges;

  // ---- results ----
  KELListPtrKELZEBGeoCopilot2Magnet _ToAdd;
  KELListPtrKELZEBGeoCopilot2Magnet _ToRemove;
  KELListPtrKELZEBGeoCopilot2Magnet _ToModify;

  // ---- magnet store ----
  std::array<std::unique_ptr<KELZEBGeoCopilot2MagnetBucket>, BucketCount> _Buckets;
  KELListPtrKELZEBGeoCopilot2Magnet _HiddenMagnets;
  // Every reported magnet under external management, each once; the set
  // answers membership.
  KELListPtrKELZEBGeoCopilot2Magnet _ExternalMagnets;
  std::unordered_set<const KELZEBGeoCopilot2Magnet*> _ExternalSet;
  KELListPtrKELZEBGeoCopilot2Magnet _Trash;
  KELCopilotTangentArcRecords _TangentArcRecords;
  // The point magnets of bucket 0 by grid cell of TolConfusion, so that a
  // new point meets only its neighbours: two points closer than the cell
  // lie in neighbouring cells.
  EndGrid _EndGrids[2];
  std::unordered_map<SnapKey, std::vector<KELZEBGeoCopilot2MagnetImp*>, SnapKeyHash> _SnapIndex;
  std::unordered_map<const KELZEBGeoCopilot2Magnet*, int> _IndexedBuckets;  // stored magnet -> its bucket
  size_t _SnapIndexEntries = 0;  // entries of _SnapIndex, stale ones included
  size_t _SnapIndexRebuiltEntries = 0;

  // ---- run support ----
  KELPYLTransaction::InterruptFunction _Interrupt = nullptr;  // taken at construction
  unsigned int _Timers[TimerCount] = {0, 0, 0, 0, 0, 0};

 public:
  // ---- direction and line builders (KELZEBGeoCopilot2ExtLines.cpp) ----
  int ComputeReferenceDirectionMagnets();
  int ComputeReferenceDirectionUVMagnets();
  int ComputeParallelEdgeDirectionMagnets();
  int ComputePerpendicularEdgeDirectionMagnets(KELZEBSnapType iType, const KELListPtrKELZEBGeometry& iCandidates,
                                               const KELMathPoint& iOrigin);
  int ComputePerpendicularInPlaneMagnet(KELZEBSnapType iType, const KELMathPlane& iPlane, const KELMathLine& iLine,
                                        KELZEBGeometry* iCandidate, const KELMathPoint& iOrigin);
  int ComputePerpendicularToReferenceMagnet(KELZEBSnapType iType, const KELMathLine& iLine,
                                            KELZEBGeometry* iCandidate, const KELMathPoint& iOrigin);
  int ComputeParallelAxisDirectionMagnets();
  // Polls before each candidate; an interrupt makes current the candidates
  // walked and leaves the rest pending (then GetBuilderInterrupted).
  int ComputeCircleTangentDirectionMagnets();
  // Whether the last builder called stopped on an interrupt: its candidates
  // walked are current, the others pending, and the run is to end.
  bool GetBuilderInterrupted() const { return _BuilderInterrupted; }
  // How long the direction builders' candidate loops run between polls of
  // their own; tests: 0 polls before every candidate, negative never.
  static inline long long _TimePollNanoseconds = 250000;
  int AddCircleTangentMagnets(KELZEBGeometry* iCandidate, KELZEBGeometry* iArc);
  int ComputeCircleRadialDirectionMagnets();
  int ComputeBisectorBetween2LinesMagnets();
  int ComputeLinePassingThrough2PointsMagnets();
  int ComputeDoubleCircleTangentDirectionMagnets();
  int AddDoubleCircleTangentMagnets(KELZEBGeometry* iGa, KELZEBGeometry* iGb, double iR, double iRr,
                                    const KELMathPoint& iCb, const KELMathPoint& iCs, const KELMathVector& iW,
                                    bool iInner);
  bool ComputeTangentDirectionInCirclePlane(double iSine, double iCosine, const KELMathVector& iE,
                                            const KELMathVector& iU, const KELMathVector& iV,
                                            KELMathVector& oW) const;

 private:
  // The previous point is set and, with a restricting plane, lies on it.
  bool IsPreviousPointOnPlane() const;
  // The clipped line through the point along the direction as an infinite
  // Segment magnet; null when its visible piece is empty.
  KELZEBGeoCopilot2MagnetImp* MakeLineMagnet(const KELMathPoint& iOrigin, const KELMathVector& iDirection);
  // A builder's loop starts: the pipeline has just polled.
  void StartBuilderLoop();
  // Polls when 0.25 ms have passed since the loop started or last polled;
  // true when the loop must stop.
  bool TimePollInterrupted();
  // The loop over a copy of add[iType] stopped with iDone candidates walked:
  // those become current, the rest stay pending, the builder is interrupted.
  void KeepRestPending(int iType, const KELListPtrKELZEBGeometry& iCopy, int iDone);
  bool _BuilderInterrupted = false;  // set by the last builder called
  long long _LastBuilderPoll = 0;    // steady-clock nanoseconds

 public:
  // ---- arc builders (KELZEBGeoCopilot2ExtArcs.cpp) ----
  int ComputeExtremityForTangentArcMagnets();
  int ComputeLineForTangentArcMagnets();
  int ComputeLineForHalfCircleArcMagnets();
  int ComputeAlignedOnArcTangentMagnets(bool iCheck);
  // Walks from iEdge over its far vertex iFar: straight on along collinear
  // edges, around one corner, then straight on until an edge is long enough
  // to hold the point at the tangent length from the corner. Iterative, each
  // edge visited once. ioCorner is the corner buffer; iFaceEdges null for
  // any edge. Returns the points made.
  int ContinueTangentArcWalk(KELMathPoint& ioCorner, const KELListPtrKELZEBGeometry* iFaceEdges,
                             KELZEBGeometry* iSnapGeometry, KELZEBGeometry* iEdge, KELVertex* iFar,
                             double iWalked, double iTangent, int iPhase);
  int ComputeTangentArcExtremitiesFromVertex(const KELListPtrKELZEBGeometry* iFaceEdges, KELZEBGeometry* iVertex);
  void GetLinearEdgesOfFace(KELZEBGeometry* iFace, KELListPtrKELZEBGeometry& ioEdges);
  void GetAdjacentLinearEdges(KELZEBGeometry* iCell, KELListPtrKELZEBGeometry& ioEdges);
  int ComputeHalfCircleMagnetsOnCommonPlanes();
  int ComputeHalfCircleMagnetsOnPlane(const KELMathVector& iNormal);
  int ComputeHalfCircleMagnetsOnReferencePlanes();
  // Counts the neighbour queries of the tangent-arc walk (tests).
  int _ArcNeighbourQueries = 0;

  // ---- script recorder ----
  // The recorder made at construction under ZEB_COPILOT_SCRIPT, or null.
  KELCopilotScriptGenerator* GetScriptGenerator() const { return _ScriptGenerator; }

 private:
  KELCopilotScriptGenerator* _ScriptGenerator = nullptr;  // owned
};
