// The owner of every object of one 3D sketch made for one geometric
// container: the only factory of sketch bodies, cells and support surfaces,
// listing them by kind with one use held on each, deleting them when their
// use count falls to 0, finding the sketch cell of a modeller cell (through a
// reverse-link table while that is on), and carrying what the sketch
// operations of one modelling operation share. Made and destroyed by the
// sketch toolkit; the geometric container, factories, log and constraint
// manager are not owned; the context and the software configuration are.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "KELPYLVirtual.h"
#include "KELZEBGeoOpType.h"
#include "ListPOfKEL3DSkBody.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkConstraint.h"
#include "ListPOfKEL3DSkCylinder.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"
#include "ListPOfKEL3DSkPlane.h"
#include "ListPOfKEL3DSkSurface.h"
#include "ListPOfKEL3DSkVertex.h"
#include "ListPOfKEL3DSkVolume.h"
#include "ListPOfKELCell.h"

class KEL3DSkContext;
class KEL3DSkObject;
class KEL3DSkPlaneLookup;
class KELBody;
class KELCell;
class KELEdge;
class KELFace;
class KELGeoFactory;
class KELListPtrKELZEBBody;
class KELListPtrKELZEBGeometry;
class KELListValKELMathPoint;
class KELMathPlane;
class KELMathPoint;
class KELMathVector;
class KELPlane;
class KELPYLHashTableWithAssoc;
class KELSoftwareConfiguration;
class KELSurface;
class KELVertex;
class KELVirtualInfraTool;
class KELVolume;
class KELZEBCopy;
class KELZEBGeoConstraintManager;
class KELZEBGeoContainer;
class KELZEBLog;

class KEL3DSkContainer : public KELPYLVirtual {
  KELPYLDeclareMemorySize(KEL3DSkContainer)
 public:
  // The tool is not kept: the toolkit reads its presence to decide on an
  // import.
  KEL3DSkContainer(KELZEBGeoContainer* iGeoContainer, KELGeoFactory* iFactory, KELZEBLog* iLog,
                   KELVirtualInfraTool* iTool);
  ~KEL3DSkContainer() override;

  // ---- creation: listed, with the container's use; null when refused ----
  KEL3DSkBody* CreateBody(KELBody* iBody);
  KEL3DSkVertex* CreateVertex(KEL3DSkBody* iBody, KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2,
                              KEL3DSkPlane* iPlane3, KELMathPoint* iPoint);
  KEL3DSkVertex* CreateVertex(KEL3DSkBody* iBody, KELVertex* iVertex);
  KEL3DSkEdge* CreateEdge(KEL3DSkBody* iBody, KELEdge* iEdge);
  KEL3DSkFace* CreateFace(KEL3DSkBody* iBody, KELFace* iFace);
  KEL3DSkVolume* CreateVolume(KEL3DSkBody* iBody, KELVolume* iVolume);
  // Takes the math plane over; with reuse an equivalent listed plane is
  // answered instead, the math plane deleted and the pointer cleared.
  KEL3DSkPlane* CreatePlane(KELMathPlane*& ioMathPlane, unsigned char iReuse, KELPlane* iPYLPlane,
                            unsigned char iReuseEquivalent, KELSurface* iSurface, KELListValKELMathPoint* iPoints);
  KEL3DSkPlane* CreatePlane(KELPlane* iPYLPlane, unsigned char iReuse, unsigned char iReuseEquivalent);
  KEL3DSkPlane* CreatePlaneFromPlanarSurface(KELSurface* iSurface, unsigned char iReuse,
                                             unsigned char iReuseEquivalent);
  KEL3DSkCylinder* CreateCylinder(KELMathPoint& iOrigin, KELMathVector& iDirection, double iRadius);
  KEL3DSkCylinder* CreateCylinder(KELSurface* iSurface);
  KEL3DSkSurface* CreateSurface(KELSurface* iSurface);

  // ---- lookups ----
  KEL3DSkBody* Get3DSkBody(KELBody* iBody) const;
  // The sketch cell mirroring a modeller cell (in iBody when given).
  KEL3DSkCell* Get3DSkCell(KELCell* iCell, KEL3DSkBody* iBody = nullptr) const;
  KEL3DSkVertex* Get3DSkVertex(KELVertex* iVertex, KEL3DSkBody* iBody = nullptr) const;
  KEL3DSkEdge* Get3DSkEdge(KELEdge* iEdge, KEL3DSkBody* iBody = nullptr) const;
  KEL3DSkFace* Get3DSkFace(KELFace* iFace, KEL3DSkBody* iBody = nullptr) const;
  KEL3DSkVolume* Get3DSkVolume(KELVolume* iVolume, KEL3DSkBody* iBody = nullptr) const;
  void GetAll3DSkBodies(KELListPtrKEL3DSkBody& ioBodies) const;
  // Volumes, then faces, edges and vertices; nulls left out.
  void GetAll3DSkCells(KELListPtrKEL3DSkCell& ioCells) const;
  // List sizes, null slots included.
  int GetNbVertices() const { return _Vertices.Size(); }
  int GetNbEdges() const { return _Edges.Size(); }
  int GetNbFaces() const { return _Faces.Size(); }
  int GetNbVolumes() const { return _Volumes.Size(); }
  int GetNbPlanes() const { return _Planes.Size(); }
  int GetNbCylinders() const { return _Cylinders.Size(); }
  int GetNbSurfaces() const { return _Surfaces.Size(); }
  int GetNbBodies() const { return _Bodies.Size(); }
  // 1-based; out of range: soft assertion, null.
  KEL3DSkVertex* GetVertex(int iPos) const;
  KEL3DSkEdge* GetEdge(int iPos) const;
  KEL3DSkFace* GetFace(int iPos) const;
  KEL3DSkVolume* GetVolume(int iPos) const;
  KEL3DSkPlane* GetPlane(int iPos) const;
  KEL3DSkCylinder* GetCylinder(int iPos) const;
  KEL3DSkSurface* GetSurface(int iPos) const;
  KEL3DSkBody* GetBody(int iPos) const;

  // ---- use counts ----
  // Deletes the object when its use count is 0; iPosition is its slot
  // when known, below 1 otherwise.
  void Release(KEL3DSkObject* iObject, int iPosition);
  // Deletes every cell and surface only the container still uses; bodies
  // are kept.
  void RemoveUnusedCells();

  // ---- reverse links ----
  void ReverseLinkActivation();
  unsigned char ReverseLinkDeactivation();
  unsigned char IsReverseLinkActivated() const { return _ReverseLinkCounter != 0; }
  void SetReverseLink(KEL3DSkCell* iCell);
  void DeleteReverseLink(KEL3DSkCell* iCell);

  // ---- factories and settings ----
  KELGeoFactory* GetGeoFactory() const { return _GeoFactory; }
  KELGeoFactory* GetImplicitGeoFactory() const { return _ImplicitGeoFactory; }
  void DetermineFactories();
  void SetTargetFactory(KELGeoFactory* iFactory);
  // The target factory when set, else the implicit one: where the sketch
  // makes its modeller objects.
  KELGeoFactory* GetImplicitTargetGeoFactory() const;
  double GetResolution() const;
  KELSoftwareConfiguration* GetSoftwareConfiguration();
  KELZEBGeoContainer* GetZEBGeoContainer() const { return _GeoContainer; }
  KELZEBLog* GetZEBLog() const { return _Log; }
  KELZEBGeoOpType GetZEBGeoOpType() const { return _OpType; }
  void SetZEBGeoOpType(KELZEBGeoOpType iType) { _OpType = iType; }
  KELZEBGeoConstraintManager* GetConstraintManager() const { return _ConstraintManager; }
  void SetConstraintManager(KELZEBGeoConstraintManager* iManager) { _ConstraintManager = iManager; }
  void GetConstraintsDebug(KELListPtrKEL3DSkConstraint& oConstraints) const { oConstraints = _ConstraintsDebug; }
  void SetConstraintsDebug(KELListPtrKEL3DSkConstraint& iConstraints) { _ConstraintsDebug = iConstraints; }
  KEL3DSkContext* GetContext() const { return _Context; }
  void SetContext(KEL3DSkContext* iContext);

  // ---- import ----
  // The model bodies an operation needs: the bodies given (every model
  // body without) whole, or, with geometries to move, the cells around
  // them. Bodies whose modeller body is not in the implicit factory are
  // skipped. The copy is not used.
  void Import(KELZEBCopy* iCopy, KELListPtrKELZEBBody* iBodies, KELListPtrKELZEBGeometry* iGeometries,
              int iDepth);
  // A new sketch body on the modeller body, imported with the partial cells
  // given; null (soft assertion) for a null body or one already mirrored.
  KEL3DSkBody* Import(KELBody* iBody, KELListPtrKELCell& iVolumes, KELListPtrKELCell& iFaces,
                      KELListPtrKELCell& iEdges, KELListPtrKELCell& iVertices);
  // Moves the solver data the constraint manager keeps on modeller cells to
  // the sketch cells.
  void ImportVORData();

  // Told by a listed plane when it goes and when its modeller plane changed.
  void PlaneGone(KEL3DSkPlane* iPlane);
  void PlaneRelinked(KEL3DSkPlane* iPlane);

 private:
  // Lists the new object with the container's use.
  template <class T, class L>
  T* Register(T* iObject, L& ioList);
  template <class T, class L>
  T* SearchByPYL(const L& iList, KELCell* iCell, KEL3DSkBody* iBody) const;
  // Deletes at the slot of the object's kind.
  template <class L>
  void DeleteAt(L& ioList, KEL3DSkObject* iObject, int iPosition);
  void CleanUp(unsigned char iSkipBodies, unsigned char iCheckDeletion, unsigned char iUnusedOnly);
  template <class L>
  void CleanUpList(L& ioList, unsigned char iCheckDeletion, unsigned char iUnusedOnly);
  // Deletes what is still listed, whatever holds it (the destruction).
  template <class L>
  void ForceDelete(L& ioList);

  KELListPtrKEL3DSkPlane _Planes;
  KELListPtrKEL3DSkCylinder _Cylinders;
  KELListPtrKEL3DSkSurface _Surfaces;
  KELListPtrKEL3DSkVertex _Vertices;
  KELListPtrKEL3DSkEdge _Edges;
  KELListPtrKEL3DSkFace _Faces;
  KELListPtrKEL3DSkVolume _Volumes;
  KELListPtrKEL3DSkBody _Bodies;
  KELListPtrKEL3DSkConstraint _ConstraintsDebug;   // inspected by the solve; not owned
  KELZEBGeoContainer* _GeoContainer;               // not owned
  KELGeoFactory* _GeoFactory;                      // main factory; not owned
  KELGeoFactory* _ImplicitGeoFactory;              // null until DetermineFactories
  KELGeoFactory* _TargetGeoFactory;                // set once; null by default
  KELZEBLog* _Log;                                 // not owned
  KELSoftwareConfiguration* _SoftwareConfiguration;  // made on first request; owned
  KELZEBGeoOpType _OpType;                         // -1 when none
  KELPYLHashTableWithAssoc* _ReverseLinkHashTab;   // modeller cell -> sketch cell; owned
  // 0 off; -n on, n deep, table not built; +n on, n deep, table built.
  int _ReverseLinkCounter;
  // Every key each cell was registered under, current or long replaced, so
  // that a destroyed cell leaves no entry of the table naming it.
  std::unordered_map<const KEL3DSkCell*, std::vector<KELCell*>> _ReverseLinkKeys;
  KELZEBGeoConstraintManager* _ConstraintManager;  // not owned
  KEL3DSkContext* _Context;                        // owned
  // The listed planes by modeller plane and by geometry, for the reuse of
  // a plane; made with the first plane.
  std::unique_ptr<KEL3DSkPlaneLookup> _PlaneLookup;
};
