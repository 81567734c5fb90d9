// A body of the 3D sketch: the unit imported from one modeller body and
// exported back as one. It lists only its top-level cells (those bounding no
// other cell) and holds one use on each; the rest is reached through the
// cells' boundary links. Removed cells leave null slots so that the side
// words stay parallel to the lists. Owned by the sketch container; the
// partial import-export cells are the modeller's, not counted.
#pragma once

#include <utility>
#include <vector>

#include "KEL3DSkCellDimension.h"
#include "KEL3DSkSign.h"
#include "KEL3DSkTopology.h"
#include "KELRawCollint.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkFace.h"
#include "ListPOfKEL3DSkLoop.h"
#include "ListPOfKEL3DSkVertex.h"
#include "ListPOfKEL3DSkVolume.h"
#include "ListPOfKELCell.h"

class KEL3DSkCell;
class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkLoop;
class KEL3DSkVertex;
class KEL3DSkVolume;
class KEL3DSkPlane;
class KELBody;
class KELEdge;
class KELFace;
class KELGeoFactory;
class KELMathPoint;
class KELPYLJournalList;
class KELVertex;
class KELVolume;

// Side word of a top-level edge or face with no orientation in its domain.
inline constexpr int KEL3DSkNoSide = 2;

// Outcome of a visualisation's export.
enum KEL3DSkExportDiagnostic {
  KEL3DSkNotExported = -1,
  KEL3DSkExported = 0,
  KEL3DSkCollisionFound = 1,
  KEL3DSkOutOfScale = 2,
  KEL3DSkExportFailed = 3
};

class KELFreeDrag;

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
  // Refused (soft assertion) on a body already partially imported; the
  // body is partial once any of its four lists holds a cell.
  void SetPYLCellsForPartialImportExport(KELListPtrKELCell& iVolumes, KELListPtrKELCell& iFaces,
                                         KELListPtrKELCell& iEdges, KELListPtrKELCell& iVertices);
  // Appends the partial cells of the dimension; answers the partial flag.
  unsigned char GetPYLCellsForPartialImportExport(KEL3DSkCellDimension iDimension, KELListPtrKELCell& ioCells);
  // Number of cells of the dimension that the last import brought.
  int GetNbImportedCells(KEL3DSkCellDimension iDimension) const;
  // (Re)builds the body from a modeller body.
  void Import(KELBody* iBody);
  unsigned char GetNonIsotopologicalExportMode() const { return _NonIsotopologicalExportMode; }
  void SetNonIsotopologicalExportMode(unsigned char iMode) { _NonIsotopologicalExportMode = iMode; }
  unsigned char GetReuseAllGeometryExportMode() const { return _ReuseAllGeometryExportMode; }
  void SetReuseAllGeometryExportMode(unsigned char iMode) { _ReuseAllGeometryExportMode = iMode; }

  // Every cell of a dimension, each once (the list is emptied first).
  void GetAllCells(KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& oCells);
  // Appends the boundary cells that exactly one link of the cells holds.
  void GetFreeBoundaryCells(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkCell& ioResult);
  // Gives back the modeller objects of every cell and of the body itself.
  void ReleaseAllPYLObjects();
  // Top-level lists; slots of removed cells hold null.
  const KELListPtrKEL3DSkVertex& GetVertices() const { return _Vertices; }
  const KELListPtrKEL3DSkEdge& GetEdges() const { return _Edges; }
  const KELListPtrKEL3DSkFace& GetFaces() const { return _Faces; }
  const KELListPtrKEL3DSkVolume& GetVolumes() const { return _Volumes; }
  // Side word of the top-level edge / face at a position.
  int GetEdgeSide(int iPos) const { return _EdgeSides[iPos]; }
  int GetFaceSide(int iPos) const { return _FaceSides[iPos]; }
  int GetNbEdgeSides() const { return _EdgeSides.Size(); }
  int GetNbFaceSides() const { return _FaceSides.Size(); }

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

  // Removes a top-level cell: its boundary is tidied (freed cells kept at
  // top level or dropped, lying cells let go, the orientation of the sheet
  // around repaired, the cells still bounding handed to the simplification)
  // unless only a detachment is asked. A cell not in the body is ignored.
  void Remove(KEL3DSkCell* iCell, unsigned char iKeepFreeBoundaryCells, unsigned char iFlagVertices,
              unsigned char iDetachOnly, KELListPtrKEL3DSkCell* iListA, KELListPtrKEL3DSkCell* iListB,
              KELListPtrKEL3DSkCell* iListC, unsigned char* oSimplified, unsigned char iSimplify);

  // Whether the export can write the face directly: it is canonical and
  // meets no non-canonical face along an edge that is not (or was not) a
  // circle or a line.
  unsigned char IsCanonicalExportCandidate(KEL3DSkFace* iFace);
  // Its answers kept over a run of calls that changes no face and no edge
  // (flagging vertices for export changes neither): marking the vertices of
  // a moved face asks about each face around them several times.
  class CandidateAnswers {
   public:
    unsigned char Of(KEL3DSkBody* iBody, KEL3DSkFace* iFace);

   private:
    std::vector<std::pair<const KEL3DSkFace*, unsigned char>> _Known;
  };

  // ---- export (KEL3DSkBodyExport.cpp) ----
  // The body's virtual Export with the same argument.
  unsigned char SmartExport(unsigned char iExportOnlyNewObjects);
  // Nothing to do for this body; the out-arguments are left untouched.
  unsigned char ExportForHT(KELBody** ioFirst, KELBody** ioSecond);
  // Flags the body when any top-level cell needs export (every cell asked).
  void PropagateExportFlags();
  // Whether an export would give an empty modeller body; with the argument
  // set the old modeller body is not looked at.
  unsigned char CheckIfExportedPYLBodyWillBeEmpty(unsigned char iIgnoreOldBody);
  // The body and all its cells forget their old modeller objects (nothing
  // is deleted).
  void RemoveOldPYLObjects();
  // The partial import-export lists name the current modeller cells of
  // every cell of the body.
  void UpdatePYLCellsForPartialImportExport();
  // The sketch cell of a modeller cell in this body, found or made, listed
  // at top level with one use.
  KEL3DSkCell* CreateCell(KELCell* iCell);

  // ---- cells of another factory (KEL3DSkBodyForeign.cpp) ----
  // When the body's modeller body lives in another factory of the target
  // factory's family, flags every cell whose modeller cell is not of the
  // target factory (and lets its supports go) so that the export makes it
  // anew there.
  void FlagCellsOfAnotherFactory();
  // The supports of the cells without a modeller cell yet that another
  // factory of the target's family holds are let go.
  void ReleaseForeignSupportsOfNewCells(KELGeoFactory* iTarget);

  // ---- visualisation (KEL3DSkBodyVisualize.cpp) ----
  // Exports the body under a private journal, checks the result and either
  // hands the journal to ioJournal (the model body following it when
  // iUpdateModel) or discards the new modeller body and imports the body
  // again from its previous one. TRUE when the new body was kept.
  unsigned char Visualize(KELPYLJournalList* ioJournal, unsigned char iUpdateModel,
                          unsigned char iExportOnlyNewObjects, unsigned char iCheckCollisions,
                          unsigned char iRemoveUnusedCells, KEL3DSkExportDiagnostic* oDiagnostic);

  // ---- loop finding ----
  // Appends the closed loops through the edge, on its left (first sign +1)
  // and right (-1) sides; the caller owns and deletes them. A restriction
  // list, when not empty, holds the only edges the search may walk onto;
  // iSkipCovered drops the loops that faces already bound.
  unsigned char FindLoops(KEL3DSkEdge* iEdge, KELListPtrKEL3DSkLoop& ioLoops, KELListPtrKEL3DSkEdge* iRestriction,
                          unsigned char iSkipCovered);
  // The search of one side from the candidates at the vertex.
  unsigned char FindLoops(KELListPtrKEL3DSkEdge& ioCandidates, KELListPtrKEL3DSkLoop& ioLoops, int& ioDepth,
                          KELListPtrKEL3DSkEdge* iRestriction, KEL3DSkVertex* iVertex, KEL3DSkSign iSign);
  // One step: a loop extended or branched by a candidate, or null.
  KEL3DSkLoop* AddEdgesToLoops(KELListPtrKEL3DSkEdge& ioCandidates, KELListPtrKEL3DSkLoop& ioLoops,
                               KEL3DSkVertex* iVertex, KEL3DSkSign iSign);

  // Exported cells reported for the checks of a visualisation.
  void AddNewPYLCell(KEL3DSkCell* iCell);
  void AddNewPYLVertex(KEL3DSkCell* iCell);
  const KELListPtrKELCell& GetNewPYLCells() const { return _NewPYLCells; }
  const KELListPtrKELCell& GetNewPYLVertices() const { return _NewPYLVertices; }
  // Test hook: called with the free drag of the export of non-canonical
  // faces once its cells and images are set, before it runs.
  using KELFreeDragSpy = void (*)(KELFreeDrag* iDrag);
  static void SetFreeDragSpy(KELFreeDragSpy iSpy);

 private:
  // ---- export steps (KEL3DSkBodyExport.cpp) ----
  // Left out of the direct export: flagged, not a canonical candidate,
  // under a constraint manager.
  unsigned char IsDeferred(KEL3DSkFace* iFace);
  // A deferred face that nothing moved takes its old modeller face back;
  // TRUE when it did.
  unsigned char TakeBackOldFace(KEL3DSkFace* iFace);
  // Faces planes and cylinders cannot rebuild, carried over from the old
  // modeller body by a free drag (KEL3DSkBodyExportNonCanonical.cpp); a
  // drag that refuses or makes no body fails the export.
  void ExportNonCanonicalFaces(KELListPtrKEL3DSkFace& iFaces);

  // ---- modeller domains (KEL3DSkBodyDomains.cpp) ----
  void CreateLumps(unsigned char iExportOnlyNewObjects);
  void CreateShells(unsigned char iExportOnlyNewObjects);
  void CreateWires(unsigned char iExportOnlyNewObjects);
  void CreateVertexDomains(unsigned char iExportOnlyNewObjects);
  // Copies the old modeller body's domains of a dimension (-1 every one)
  // into the new body, or only collects their cells without sketch
  // counterpart (with their orientations) when iCollectOnly.
  void SmartDuplicateAllDomains(int iDimension, unsigned char iCollectOnly, KELListPtrKELCell* oCells,
                                KELRawCollint* oOrientations);
  // Puts the new cell in place of the old one in the current body's domain.
  void ReplacePYLCell(KELCell* iOldCell, KELCell* iNewCell, short iOrientation);
  // The domain builders' common end: rebuild from the collected cells
  // (with carry-over when asked).
  void BuildDomains(int iDimension, unsigned char iExportOnlyNewObjects, KELListPtrKELCell& ioCells,
                    KELRawCollint* ioOrientations, bool iUnreliable);
  // Which of the three cases the builders are in.
  bool IsDomainCopyCase(unsigned char iExportOnlyNewObjects) const;

  // The cell's slot in its kind's list (0 when none): the index hint
  // first, then a search.
  int FindSlot(KEL3DSkCell* iCell, KEL3DSkObjectType& oType);
  void ReleaseAllObjects();
  // Takes the new modeller body and gives back every cell before an import.
  void RemovePYLBody(KELBody* iBody);
  // Negates the side words of the sheet of edges or faces met two by two
  // with definite signs from the cell, not crossing the stop cells.
  void InvertOrientations(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& iStopCells,
                          KELListPtrKEL3DSkCell& ioTouchedCells);
  // Import steps.
  unsigned char ImportSingleCell(KELBody* iBody);
  void ImportTopology(KELBody* iBody);
  void ImportCells(KELBody* iBody, KEL3DSkCellDimension iDimension, KELListPtrKEL3DSkCell& oImported);
  void ImportGeometry(KELBody* iBody);
  void LinkLyingCellsToSupportCells(KELBody* iBody, KELListPtrKEL3DSkCell& iCells);
  void ManageBodySidesAndOrientations(KELBody* iBody);
  void ManageInternalLoops(KELListPtrKEL3DSkCell& iFaces);
  void ManageInternalShells(KELListPtrKEL3DSkCell& iVolumes);
  // Appends an existing cell to the list of its kind with the body's use.
  void Relist(KEL3DSkCell* iCell);

  KELListPtrKEL3DSkVertex _Vertices;        // top-level vertices, one use each
  KELListPtrKEL3DSkEdge _Edges;             // top-level edges, one use each
  KELListPtrKEL3DSkFace _Faces;             // top-level faces, one use each
  KELListPtrKEL3DSkVolume _Volumes;         // volumes, one use each
  KELRawCollint _FaceSides;                 // parallel to _Faces
  KELRawCollint _EdgeSides;                 // parallel to _Edges
  unsigned char _PartialImportExport;       // only part of the modeller body was imported
  unsigned char _NonIsotopologicalExportMode;
  unsigned char _ReuseAllGeometryExportMode;  // export reuses old points and curves
  KELListPtrKELCell _PartialCells[4];       // by dimension: what a partial import took
  int _NbImportedCells[4];                  // by dimension, read by the export's emptiness test
  KELListPtrKELCell _NewPYLCells;           // filled during an export
  KELListPtrKELCell _NewPYLVertices;        // filled during an export
};
