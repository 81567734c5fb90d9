// Common base of the sketch cells (vertex, edge, face, volume): the oriented,
// non-manifold incidence of the 3D sketch. Each boundary link is stored on
// both sides with its sign and domain number and holds one use of the
// boundary cell; the cell also counts a use on each support surface and owns
// its solver geometry. Owned by the sketch container.
#pragma once

#include "KEL3DSkCellDimension.h"
#include "KEL3DSkSign.h"
#include "KEL3DSkTopology.h"
#include "KELRawCollint.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"
#include "ListPOfKEL3DSkPlane.h"
#include "ListPOfKEL3DSkSurface.h"
#include "ListPOfKELCell.h"

class KEL3DSkSurface;
class KELCell;
class KELCSGeometryLeaf;

class KEL3DSkCell : public KEL3DSkTopology {
 public:
  KEL3DSkCell(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody, KELIPYLObject* iPYLObject);
  ~KEL3DSkCell() override;

  const char* IsA() const override;
  // The topology's release, then the modeller geometry is pending again.
  void ReleasePYLObject() override;
  void ExportPYL(unsigned char iExportOnlyNewObjects) override;
  KEL3DSkBody* GetCurrentBody() override { return _CurrentBody; }
  virtual int GetDimension() const = 0;
  // Support surfaces derived from the cells around (edges and vertices).
  virtual void UpdateSurfaces() = 0;
  // The solver geometry, made on first request (may stay null).
  virtual KELCSGeometryLeaf* GetVORGeometry();
  virtual void DeleteVORGeometry();
  virtual KELCSGeometryLeaf* ReadVORGeometry() { return _VORGeometry; }
  // Null clears without deleting; another geometry while one is stored is
  // refused (soft assertion).
  virtual void SetVORGeometry(KELCSGeometryLeaf* iGeometry);
  // Flags the cell when it or any cell below it is to be exported.
  virtual unsigned char PropagateExportFlags();

  // ---- boundary links ----
  // Links iCell into this cell's boundary (and mirrors it): a new link takes
  // a use of iCell and detaches it from its body's top-level lists.
  void AddBoundaryCell(KEL3DSkCell* iCell, KEL3DSkSign iSign, int iDomain);
  void RemoveBoundaryCell(KEL3DSkCell* iCell);
  void RemoveAllBoundaryCells();
  // Empties the bound side only; the cells above keep their links.
  void RemoveAllBoundCells();
  void SwitchSideOfDomain(int iDomain, KEL3DSkSign iSign);
  void SwitchDomainNumber(KEL3DSkCell* iBoundCell, int iDomain);

  // ---- queries, 1-based ----
  KEL3DSkCell* GetBoundaryCell(int iPos, KEL3DSkSign* oSign = nullptr, int* oDomain = nullptr) const;
  // Appends the boundary cells linked with that sign.
  void GetBoundaryCells(KEL3DSkSign iSign, KELListPtrKEL3DSkCell& oCells) const;
  int GetNbBoundaryCells() const { return _BoundaryCells.Size(); }
  int GetNbBoundCells() const { return _BoundCells.Size(); }
  // Appends the bound cells, with their link signs and domains when asked.
  void GetBoundCells(KELListPtrKEL3DSkCell& oCells, KELRawCollint* oSigns = nullptr,
                     KELRawCollint* oDomains = nullptr) const;
  // Whether this cell bounds iCell (through lower cells too when deep).
  unsigned char IsBoundaryOf(KEL3DSkCell* iCell, KEL3DSkSign* oSign, int* oDomain, unsigned char iDeep);
  // Appends the cells of a dimension below this one, each once. The
  // integer buffers must be 0; depth 0 clears them again at the end.
  void GetAllBoundaryCells(KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& ioCells,
                           unsigned char iWithIntermediate, int iDepth);
  // Appends the faces this cell bounds, directly or through its edges.
  void GetBoundFaces(KELListPtrKEL3DSkFace& ioFaces, KELListPtrKEL3DSkEdge* ioEdges = nullptr) const;
  KELCell* GetPYLCell() const;
  KELCell* GetOldPYLCell() const;
  void GetOldPYLCells(KELListPtrKELCell& oCells) const;

  // ---- support surfaces ----
  int GetNbSurfaces() const { return _NbUsedSurfaces; }
  KEL3DSkSurface* GetSurface(int iPos) const;
  void GetPlaneList(KELListPtrKEL3DSkPlane& oPlanes) const;
  void SwitchSurface(int iPos, KEL3DSkSurface* iSurface);
  void GetCommonSurfacesOnCell(KEL3DSkCell* iOther, KELListPtrKEL3DSkSurface& ioSurfaces) const;
  void FreezeSurfaces() { _SurfacesFrozen = 1; }
  // On this cell and every cell below it.
  void UnfreezeSurfaces();
  unsigned char AreSurfacesFrozen() const { return _SurfacesFrozen; }

  // ---- flags and marks ----
  unsigned char GetEraseMode() const { return _EraseMode; }
  void SetEraseMode(bool iMode) { _EraseMode = iMode ? 1 : 0; }
  int GetVORTouched() const { return _VORTouched; }
  // Returns the previous mark.
  int SetVORTouched(int iMark);
  int GetBodyListIndex() const { return _BodyListIndex; }
  void SetBodyListIndex(int iIndex);
  void SetCurrentBody(KEL3DSkBody* iBody) { _CurrentBody = iBody; }
  KELCell* GetPYLJournalOriginCell() const { return _PYLJournalOriginCell; }
  void SetPYLJournalOriginCell(KELCell* iCell);

  // ---- absorption ----
  // Same support, same line, or the same modeller geometry.
  bool HasSameGeometryAs(KEL3DSkCell* iOther);
  // Whether this cell may absorb the other across the common cell, whose
  // signs in this cell and in the other are given.
  bool IsSimplifiableWith(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1, KEL3DSkSign iSign2);
  // Takes the other cell's boundary over across the common cell (domains
  // iDomain1 here, iDomain2 there) and removes the other cell from the
  // body; false leaves both cells as they were.
  virtual bool Absorb(KEL3DSkCell* iOther, KEL3DSkCell* iCommon, KEL3DSkSign iSign1, KEL3DSkSign iSign2,
                      int iDomain1, int iDomain2);

  // ---- modeller objects ----
  // Boundary cells first, then this cell.
  void ReleaseAllPYLObjects();
  void RemoveOldPYLObjects();

 protected:
  // Builds the kind's modeller geometry while it is pending, then clears
  // the mark; only the vertex has a builder.
  virtual void CreatePYLGeometry();
  // The geometry step of an export: the kind's builder while pending.
  void CreatePendingPYLGeometry();
  virtual void CreateVORGeometry() = 0;
  // Mirror side of the boundary links.
  void AddBoundCell(KEL3DSkCell* iCell, KEL3DSkSign iSign, int iDomain);
  void RemoveBoundCell(KEL3DSkCell* iCell);
  // Releases the used surfaces and empties their entries (count kept).
  void ReleaseAllSurfaces();
  // The surfaces of an edge or a vertex: the distinct first supports of
  // the faces it bounds, recomputed while unfrozen.
  void UpdateSurfacesFromBoundFaces();
  // The face's single slot.
  void InitSurfaceSlots(int iCount);
  // The domain numbers of the boundary links, renumbered in place by the
  // loops of a face and the shells of a volume.
  KELRawCollint& GetBoundaryDomains() { return _BoundaryDomains; }

 private:
  void RemoveFromBody(unsigned char iDetachOnly);
  void ReleaseAllObjects();
  // An export starts the solver's record of the cell afresh.
  void ResetVORMovedState();
  // Soft assertion when a triple of link collections differ in length.
  static void CheckLengths(const KELListPtrKEL3DSkCell& iCells, const KELRawCollint& iSigns,
                           const KELRawCollint& iDomains);

  KELListPtrKEL3DSkSurface _Surfaces;     // positions 1.._NbUsedSurfaces meaningful
  KELListPtrKEL3DSkCell _BoundaryCells;   // each once, one use held on each
  KELCSGeometryLeaf* _VORGeometry;        // owned; null until made
  KELRawCollint _BoundSigns;              // sign of this cell in each bound cell
  KELRawCollint _BoundaryDomains;         // domain of each boundary link
  KELRawCollint _BoundarySigns;           // sign of each boundary link
  int _NbUsedSurfaces;                    // surfaces in use
  KEL3DSkBody* _CurrentBody;              // not counted
  KELListPtrKEL3DSkCell _BoundCells;      // mirror of the cells above; no use held
  KELListPtrKELCell _OldPYLCells;         // taken over by absorption
  KELRawCollint _BoundDomains;            // domain of this cell in each bound cell
  KELCell* _PYLJournalOriginCell;         // journal origin without old cell
  int _VORTouched;                        // the solving side's mark
  int _BodyListIndex;                     // hint: slot in the body's list, 0 unknown, -1 detached
  unsigned char _PYLGeometryPending;      // modeller geometry still to build
  unsigned char _SurfacesFrozen;          // derived surfaces are current
  unsigned char _EraseMode;               // set by erase, read by simplification
};
