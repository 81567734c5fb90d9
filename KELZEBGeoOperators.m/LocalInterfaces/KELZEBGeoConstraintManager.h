// The bridge from the geometric model to the dimensional solver: the model's constraints
// and the user's move become one solver problem, solved once, and the cells that moved
// are read back with their rigid motions. Made and owned by the drag; it owns its solver,
// the solver objects it makes and the solver geometries it caches on modeller geometries
// until the sketch takes one over. Never run through the operator protocol.
#pragma once

#include <unordered_map>

#include "KELMathPoint.h"
#include "KELMathTransformation.h"
#include "KELRawCollPV.h"
#include "KELRawColldouble.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKEL3DSkVORRigidSet.h"
#include "ListPOfKELGeometry.h"
#include "ListPOfKELMathTransformation.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBRelation.h"

class KEL3DSkConstraintSolver;
class KEL3DSkVORRigidSet;
class KELCSGeomConstraint;
class KELCSGeometryLeaf;
class KELCSStreamTool;
class KELCone;
class KELGeometry;
class KELSphere;
class KELTopData;
class KELZEBDoFImp;
class KELZEBGeoConstraint;
class KELZEBGeoConstraintManagerPeer;
class KELZEBGeoContainer;
class KELZEBGeoVORCircle;
class KELZEBGeometry;

class KELZEBGeoConstraintManager : public KELZEBGeoOperatorExt {
 public:
  // 0 solves the model's constraints once, without the user's move; 1 poses the user's
  // move and solves it as a dynamic move when a transformation was set; any other value
  // solves nothing.
  enum VORMode : int { KELVORModelOnly = 0, KELVORUserMove = 1 };

  KELZEBGeoConstraintManager(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  ~KELZEBGeoConstraintManager() override;

  // ---- inputs ----
  void SetUserMovedCells(KELListPtrKELZEBGeometry& iCells);
  void SetUserTransfo(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas);
  void SetUserTransfo(KELMathTransformation& iTransformation, double iDelta);
  // The i-th transformation and delta for the i-th user-moved cell.
  void SetMultipleUserTransfo(KELListPtrKELMathTransformation& iTransformations, KELRawColldouble& iDeltas);
  void SetManipulatorPoint(KELMathPoint& iPoint) { _ManipulatorPoint = iPoint; }
  void SetExtrudeMode(unsigned char iMode) { _ExtrudeMode = iMode != 0; }
  void SetVORMode(VORMode iMode) { _VORMode = iMode; }

  // Builds and solves the problem; once per manager.
  void Run();
  // The motions left to the moved cells after Run.
  void ComputeDoF();
  // Null before ComputeDoF; the caller owns it.
  KELZEBDoFImp* GetDoF() { return _DoF; }

  // The modeller base asks for a run entry; the manager is never run through the
  // operator protocol, so it refuses (soft assertion, 1) and changes nothing.
  int RunOperator() override;

  // ---- results ----
  void GetCellsToMove(KELListPtrKELZEBGeometry& oCells);
  KELMathTransformation GetTransfoLists(KELZEBGeometry* iGeometry);
  // From this call on the caller deletes the transformations.
  void GetListsForTextureUpdate(KELListPtrKELZEBGeometry& ioGeometries, KELListPtrKELMathTransformation& ioTransfos);
  // May hold null entries.
  void GetGeometriesWithVORData(KELListPtrKELZEBGeometry& ioGeometries);
  KELCSGeometryLeaf* ReadAttributeOnPYL(KELGeometry* iGeometry);
  // The solver geometry then belongs to whoever read it.
  void DeleteAttributeOnPYL(KELGeometry* iGeometry);
  // Appends what the propagation of Run put into the moved rigid set (the
  // smooth boundaries and the vertices it widened the set with), in order;
  // nothing after ComputeDoF took them back out.
  void GetSmoothBoundaries(KELListPtrKELZEBGeometry& ioGeometries) const { ioGeometries.Append(_SmoothBoundaries); }

 private:
  friend class KELZEBGeoConstraintManagerPeer;

  // ---- solver-geometry cache ----
  KELCSGeometryLeaf* CreateVORGeometry(KELZEBGeometry* iGeometry);
  KELCSGeometryLeaf* GetVORGeometry(KELZEBGeometry* iGeometry, unsigned char iCreate);
  void DeleteVORGeometry(KELZEBGeometry* iGeometry);
  void CleanPYLAttributes();
  // The look-up with creation, with the soft assertion when nothing results.
  KELCSGeometryLeaf* NeedVORGeometry(KELZEBGeometry* iGeometry);

  // ---- model constraints ----
  void ParseConstraints(KELListPtrKELZEBRelation& ioRelations);
  void AddGeometryToVOR(KELZEBGeoConstraint* iConstraint);
  void AddConstraintToVOR(KELZEBGeoConstraint* iConstraint);
  KELCSGeomConstraint* GetVORConstraint(KELZEBGeoConstraint* iConstraint);
  void FixGeometry(KELZEBGeometry* iGeometry);
  // The geometry joins the problem once; its solver geometry, or null.
  KELCSGeometryLeaf* JoinProblem(KELZEBGeometry* iGeometry);
  bool IsInProblem(KELZEBGeometry* iGeometry) const;

  // ---- the user's move ----
  void AddUserMovedGeometryToVOR();
  void AddMultipleUserMove();
  void AddRigidUserMove();
  void AddParametricUserMove(double iValue1, double iValue2, bool iCone);
  void AddConstraintsForCone(KELZEBGeometry* iCell, KELCone* iCone, double& oRadius);
  void AddConstraintsForSphere(KELSphere* iSphere);
  bool IsItPossibleToMove();

  // ---- propagation ----
  void Propagate();
  // Whether the user's move maps the cell onto itself (1) or not (0).
  unsigned char IsInvariantForUserTransformation(KELZEBGeometry* iCell);
  // Whether the face is a natural neighbour of the user-moved cells (never one of them).
  unsigned char IsFaceAdjacentToUserMovedCell(KELZEBGeometry* iFace);
  void AddSmoothBoundariesToMovedRS();
  void AddInternalSharpVertexToMovedRS();
  void RemoveSmoothBoundariesFromMovedRS();
  // A coincidence, or what stands for it, between A (in the problem) and B, which joins.
  void AddCoincidence(KELZEBGeometry* iA, KELZEBGeometry* iB);
  // A tangency between A and B, which joins; the help point (three coordinates) may be null.
  void AddTangency(KELZEBGeometry* iA, KELZEBGeometry* iB, double* iHelpPoint);
  // The solver geometry is given the user's rigid move.
  void FollowUser(KELCSGeometryLeaf* iLeaf);
  // The walk over the problem; geometries that join during it are walked too.
  void PropagateOld();
  // The dragged apex of a fan of planar faces: true when it posed the fan itself.
  unsigned char CheckPyramid();
  void PropagateVertex(KELZEBGeometry* iVertex);
  void PropagateEdge(KELZEBGeometry* iEdge);
  void AddNeighbourVertices(KELZEBGeometry* iCell);
  void PropagateFace(KELZEBGeometry* iFace, KELListPtrKELZEBGeometry& ioTangentHandled);
  void PropagateFaceToNMVertex(KELZEBGeometry* iFace);
  // Whether the corner is ill-determined by its faces; the flag: the face is near the move.
  unsigned char MustPropagateVertex(KELZEBGeometry* iVertex, unsigned char iNearMove);
  unsigned char MustPropagateVertex(KELZEBGeometry* iVertex, KELListPtrKELZEBGeometry& iFaces);
  // Whether at least four distinct planes meet at the vertex.
  unsigned char MustPropagateVertexFromNonAdjacentFace(KELZEBGeometry* iVertex, KELListPtrKELZEBGeometry& iFaces);
  void PropagateTangentEdges(KELZEBGeometry* iFace);
  void AddExternalLoopVerticesOfAdjacentFace(KELZEBGeometry* iFace);
  void AddMissingVerticesForFixedFaces(KELZEBGeometry* iFace);
  void AddConstraintsToKeepTangencies();
  void ReplaceNonCanonicalFaceByExternalLoopOfAdjacentEdges(KELZEBGeometry* iFace, KEL3DSkVORRigidSet* ioSet);
  void ReplaceUserMovedNonCanonicalFace(KELZEBGeometry* iFace, KEL3DSkVORRigidSet* ioSet);
  // The edge joins the problem and the rigid set; with iFollow it carries the user's move,
  // once, unless it is user-moved itself.
  void PutInRigidSet(KELZEBGeometry* iEdge, KEL3DSkVORRigidSet* iSet, bool iFollow);
  // A face left out of the problem, with the geometry whose result stands for it (or none).
  void AddReplacedFace(KELZEBGeometry* iFace, KELZEBGeometry* iRepresentative);
  // Whether the face was left out of the problem, and its own representative (or null).
  bool IsReplacedFace(KELZEBGeometry* iFace, KELZEBGeometry*& oRepresentative) const;

  // ---- solve and results ----
  void RunVOR();
  void RetrieveMovedCells();
  // Whether construction had what every later call needs.
  bool IsUsable() const { return _Usable; }

  KEL3DSkConstraintSolver* _Solver;                // owned; made by Run
  KELCSStreamTool* _StreamTool;                     // owned; only under the solver-record switch
  KELRawCollPV _VORConstraints;                     // owned solver constraints
  KELListPtrKELZEBGeometry _UserMovedCells;
  KELListPtrKELZEBGeometry _NeighbourFaces;         // caches around the user-moved cells
  KELListPtrKELZEBGeometry _NeighbourEdges;
  KELListPtrKELZEBGeometry _NeighbourVertices;
  KELListPtrKELZEBGeometry _UserMovedFaceEdges;
  KELMathTransformation _UserTransfo;
  bool _HasUserTransfo;
  bool _ParametricMove;                             // the one cell changes its size
  KELListPtrKELZEBGeometry _CellsToMove;            // result
  bool _ExtrudeMode;
  KEL3DSkVORRigidSet* _MovedRigidSet;               // owned
  VORMode _VORMode;
  KELZEBDoFImp* _DoF;                               // handed to the caller of GetDoF
  KELListPtrKELZEBGeometry _GeometriesInVOR;        // the problem, in the order it joined
  KELListPtrKELZEBGeometry _FixedGeometries;        // FixGeometry's, duplicates kept
  KELListPtrKELZEBGeometry _SmoothBoundaries;       // what the propagation put into the moved set
  int _NbModelConstraints;
  KELCSGeometryLeaf* _ReferenceGeometry;            // fixed reference of a parametric move; owned
  KELCSGeomConstraint* _ReferenceConstraint;        // owned
  KELCSGeomConstraint* _ReferenceCoincidence;       // circle on the cone; owned
  KELRawCollPV _PrivateVORGeometries;               // owned private circles
  double _AxisDirection[3];
  KELMathPoint _ManipulatorPoint;
  int _AttributeKey;
  int _AttributeSize;
  bool _AttributeKeyActive;
  KELListPtrKELGeometry _TaggedPYLGeometries;       // carry the attribute; null once removed
  KELListPtrKELMathTransformation _TextureTransfos; // parallel to _TextureGeometries
  KELListPtrKELZEBGeometry _TextureGeometries;
  bool _OwnsTextureTransfos;
  KELMathTransformation _LastTransfo;
  KELListPtrKELMathTransformation _UserTransfos;    // one per user-moved cell; the caller's
  KELRawColldouble _DeltaParameters;
  bool _MultipleUserTransfo;
  KELListPtrKEL3DSkVORRigidSet _ReplacementRigidSets;  // owned
  KELListPtrKELZEBGeometry _ReplacedFaces;
  // Parallel to _ReplacedFaces: each face's own representative, null for a face that has
  // none (a face only set aside), so that no face reads another's.
  KELListPtrKELZEBGeometry _ReplacedFaceRepresentatives;
  KELListPtrKELZEBGeometry _DynamicallyMovedGeometries;

  // Position + 1 of each geometry in _GeometriesInVOR, kept in step with it.
  std::unordered_map<KELZEBGeometry*, int> _GeometriesInVORIndex;
  // The entries of _FixedGeometries that FixGeometry fixed itself: only those are freed
  // for the degrees of freedom, so a model's fix stays.
  KELListPtrKELZEBGeometry _FixedByPropagation;
  // A cone grabbed at or behind its apex: the move is refused as IsItPossibleToMove refuses.
  bool _MoveRefused;
  // How many times the neighbour caches around the user-moved cells were filled.
  int _NeighbourCacheFills;
  bool _Usable;  // a container and top data were given

  // ---- what one walk has asked of the navigator ----
  // The plain neighbours (depth 1) of a cell of one dimension (-1 for all): from the
  // walk's cache while a walk runs (the model is not edited during it), else asked again.
  void WalkNeighbours(KELZEBGeometry* iCell, int iDimension, KELListPtrKELZEBGeometry& oCells);
  // Filled and emptied by Propagate, one table per dimension + 1.
  std::unordered_map<KELZEBGeometry*, KELListPtrKELZEBGeometry> _WalkNeighbours[4];
  bool _WalkCacheOn;       // a walk runs
  bool _WalkCacheAllowed;  // off: every question goes to the navigator
};
