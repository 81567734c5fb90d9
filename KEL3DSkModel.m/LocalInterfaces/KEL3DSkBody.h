// A body of the 3D sketch: the unit imported from one modeller body and
// exported back as one. It lists only its top-level cells (those bounding no
// other cell) and holds one use on each; the rest is reached through the
// cells' boundary links. Owned by the sketch container. This is the part that
// cells and the container rely on; import, removal with tidying and export
// grow with the body's own work.
#pragma once

#include "KEL3DSkCellDimension.h"
#include "KEL3DSkTopology.h"
#include "KELRawCollint.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"
#include "ListPOfKEL3DSkVertex.h"
#include "ListPOfKEL3DSkVolume.h"
#include "ListPOfKELCell.h"

class KEL3DSkCell;
class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkVertex;
class KEL3DSkVolume;
class KEL3DSkPlane;
class KELBody;
class KELEdge;
class KELFace;
class KELMathPoint;
class KELVertex;
class KELVolume;

// Side word of a top-level edge or face with no orientation in its domain.
inline constexpr int KEL3DSkNoSide = 2;

class KEL3DSkBody : public KEL3DSkTopology {
  KELPYLDeclareMemorySize(KEL3DSkBody)
 public:
  KEL3DSkBody(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLBody);
  ~KEL3DSkBody() override;

  unsigned char IsATypeOf(KEL3DSkObjectType iType) const override;
  const char* IsA() const override;
  KEL3DSkBody* GetCurrentBody() override { return this; }
  // Makes the body's modeller body when it has none.
  void CreatePYLObject() override;
  void ExportPYL(unsigned char iExportOnlyNewObjects) override;

  KELBody* GetPYLBody() const;
  KELBody* GetOldPYLBody() const;
  unsigned char IsPartialImportExportActive() const { return _PartialImportExport; }
  unsigned char GetNonIsotopologicalExportMode() const { return _NonIsotopologicalExportMode; }
  void SetNonIsotopologicalExportMode(unsigned char iMode) { _NonIsotopologicalExportMode = iMode; }
  unsigned char GetReuseAllGeometryExportMode() const { return _ReuseAllGeometryExportMode; }
  void SetReuseAllGeometryExportMode(unsigned char iMode) { _ReuseAllGeometryExportMode = iMode; }

  // Every cell of a dimension, each once (the list is emptied first).
  void GetAllCells(KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& oCells);
  // Top-level lists; slots of removed cells hold null.
  const KELListPtrKEL3DSkVertex& GetVertices() const { return _Vertices; }
  const KELListPtrKEL3DSkEdge& GetEdges() const { return _Edges; }
  const KELListPtrKEL3DSkFace& GetFaces() const { return _Faces; }
  const KELListPtrKEL3DSkVolume& GetVolumes() const { return _Volumes; }
  // Side word of the top-level edge / face at a position.
  int GetEdgeSide(int iPos) const { return _EdgeSides[iPos]; }
  int GetFaceSide(int iPos) const { return _FaceSides[iPos]; }

  // Adds a cell to the top-level lists, with one use, and makes this body
  // its current body.
  void Append(KEL3DSkCell* iCell);
  // New cells of this body, listed at top level.
  KEL3DSkVertex* CreateVertex(KEL3DSkPlane* iPlane1, KEL3DSkPlane* iPlane2, KEL3DSkPlane* iPlane3,
                              KELMathPoint* iPoint);
  KEL3DSkVertex* CreateVertex(KELVertex* iVertex);
  KEL3DSkEdge* CreateEdge(KELEdge* iEdge);
  KEL3DSkFace* CreateFace(KELFace* iFace);
  KEL3DSkVolume* CreateVolume(KELVolume* iVolume);

  // Removes a top-level cell. Detaching (the only removal built so far)
  // empties its slot, gives back the body's use and marks it detached.
  void Remove(KEL3DSkCell* iCell, unsigned char iKeepFreeBoundaryCells, unsigned char iFlagVertices,
              unsigned char iDetachOnly, KELListPtrKEL3DSkCell* iListA, KELListPtrKEL3DSkCell* iListB,
              KELListPtrKEL3DSkCell* iListC, unsigned char* oSimplified, unsigned char iSimplify);

  // Whether the export can write the face directly: it is canonical and
  // meets no non-canonical face along an edge that is not (or was not) a
  // circle or a line.
  unsigned char IsCanonicalExportCandidate(KEL3DSkFace* iFace);

  // Exported cells reported for the checks of a visualisation.
  void AddNewPYLCell(KEL3DSkCell* iCell);
  void AddNewPYLVertex(KEL3DSkCell* iCell);
  const KELListPtrKELCell& GetNewPYLCells() const { return _NewPYLCells; }
  const KELListPtrKELCell& GetNewPYLVertices() const { return _NewPYLVertices; }

 private:
  // The cell's slot in its kind's list (0 when none): the index hint
  // first, then a search.
  int FindSlot(KEL3DSkCell* iCell, KEL3DSkObjectType& oType);
  void ReleaseAllObjects();

  KELListPtrKEL3DSkVertex _Vertices;        // top-level vertices, one use each
  KELListPtrKEL3DSkEdge _Edges;             // top-level edges, one use each
  KELListPtrKEL3DSkFace _Faces;             // top-level faces, one use each
  KELListPtrKEL3DSkVolume _Volumes;         // volumes, one use each
  KELRawCollint _FaceSides;                 // parallel to _Faces
  KELRawCollint _EdgeSides;                 // parallel to _Edges
  unsigned char _PartialImportExport;       // only part of the modeller body was imported
  unsigned char _NonIsotopologicalExportMode;
  unsigned char _ReuseAllGeometryExportMode;  // export reuses old points and curves
  KELListPtrKELCell _NewPYLCells;           // filled during an export
  KELListPtrKELCell _NewPYLVertices;        // filled during an export
};
