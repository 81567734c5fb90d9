// Sweeps vertices, edges or one face of a sketch body along a direction by a
// distance: each bottom vertex gets a top vertex and a lateral edge, each
// bottom edge a top edge and a lateral face, a face its top face; then the
// body is exported under the operator's journal. Made, set up, run once,
// read and deleted by its user; the cells belong to the body.
#pragma once

#include "KEL3DSkOperator.h"
#include "KELMathDirection.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKEL3DSkEdge.h"
#include "ListPOfKEL3DSkVertex.h"

class KEL3DSkContext;
class KEL3DSkEdge;
class KEL3DSkFace;
class KEL3DSkSurface;
class KEL3DSkVertex;
class KELCrvParam;
class KELCurve;

class KEL3DSkExtrude : public KEL3DSkOperator {
 public:
  // The container's operation type is "extrusion" while the operator lives.
  KEL3DSkExtrude(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  // Puts the operation type back and deletes a journal still held.
  ~KEL3DSkExtrude() override;
  // A copy would share the journal it owns.
  KEL3DSkExtrude(const KEL3DSkExtrude&) = delete;
  KEL3DSkExtrude& operator=(const KEL3DSkExtrude&) = delete;

  // ---- set-up ----
  // Null is ignored.
  void AddCellToExtrude(KEL3DSkCell* iCell);
  // Used as given, never normalised here.
  void SetExtrudeDirection(KELMathDirection& iDirection) { _Direction = iDirection; }
  void SetExtrudeDistance(double iDistance) { _Distance = iDistance; }
  void SetSimplifyResult(unsigned char iFlag) { _SimplifyResult = iFlag; }
  void SetKeepFreeBorders(unsigned char iFlag) { _KeepFreeBorders = iFlag; }
  void SetIntersectResult(unsigned char iFlag) { _IntersectResult = iFlag; }
  void SetExportOnlyExtrusionBody(unsigned char iFlag) { _ExportOnlyExtrusionBody = iFlag; }
  void SetEraseCellToExtrude(unsigned char iFlag) { _EraseCellToExtrude = iFlag; }
  unsigned char GetSimplifyResult() const { return _SimplifyResult; }
  unsigned char GetKeepFreeBorders() const { return _KeepFreeBorders; }
  unsigned char GetIntersectResult() const { return _IntersectResult; }
  unsigned char GetExportOnlyExtrusionBody() const { return _ExportOnlyExtrusionBody; }
  // For a simplification without run: the top cells and lateral faces of an
  // extrusion made elsewhere.
  void AddTopCells(KELListPtrKEL3DSkCell& iCells) { _TopCells.Append(iCells); }
  void AddNonManifoldLateralFaces(KELListPtrKEL3DSkCell& iCells) { _NonManifoldLateralCells.Append(iCells); }

  // ---- run and results ----
  // A degenerate sweep (a distance or direction not finite, a null
  // direction, a sweep no longer than the large length epsilon, a face
  // swept within its plane or barely off it, a straight edge along its own
  // line) or cells of another body are refused with a soft assertion and
  // leave the sketch as it was.
  void Run() override;
  int GetNbTopCells() const { return _TopCells.Size(); }
  // From 1; null outside 1..count.
  KEL3DSkCell* GetTopCell(int iPosition) const;
  int GetNbCreatedCells() const { return _CreatedCells.Size(); }
  KEL3DSkCell* GetCreatedCell(int iPosition) const;
  // Appends.
  void GetNonManifoldLateralCellList(KELListPtrKEL3DSkCell& oCells) const { oCells.Append(_NonManifoldLateralCells); }
  // Merges the cells the extrusion left redundant; a non-zero argument asks
  // for a re-export of the body afterwards.
  void Simplify(unsigned char iExport);

 private:
  unsigned char GetEraseCellToExtrude() const { return _EraseCellToExtrude; }
  // Whether the sweep can be made at all (see Run).
  bool IsValidSweep();

  // ---- domains (KEL3DSkExtrude.cpp) ----
  int GetNbDomainsToExtrude();
  void ExtrudeSingleDomain(int iDomain, KELListPtrKEL3DSkCell& oTopCells, KEL3DSkSign& oSign);
  // Kind: 0 vertices, 1 edges of an open chain, 2 the oriented loop of a face.
  void GetVerticesAndEdgesToExtrude(int iDomain, KELListPtrKEL3DSkVertex& oVertices, KELListPtrKEL3DSkEdge& oEdges,
                                    int& oKind, KEL3DSkCell*& oCell);
  // The top cells of a later domain joined to the single top cell so far.
  void JoinDomain(int iDomain, KELListPtrKEL3DSkCell& ioDomainTopCells, KEL3DSkSign iFactor);
  void Intersect();

  // ---- lateral and top cells (KEL3DSkExtrudeCells.cpp) ----
  void CreateNewVertices(KELListPtrKEL3DSkVertex& iV, KELListPtrKEL3DSkEdge& ioE, KELListPtrKEL3DSkCell& iB,
                         KELListPtrKEL3DSkVertex& oT);
  void CreateTopEdges(KELListPtrKEL3DSkVertex& iV, KELListPtrKEL3DSkEdge& ioE, KELListPtrKEL3DSkCell& iB,
                      KELListPtrKEL3DSkVertex& iT, int& iKind, KELListPtrKEL3DSkCell& oTopCells, KEL3DSkCell* iCell);
  // Outputs null unless the bottom edge is a circle.
  void GetInfoForExtrude(KEL3DSkEdge* iEdge, KEL3DSkCell* iCell, KELCurve*& oCurve, KELCrvParam*& oStart,
                         KELCrvParam*& oEnd, KEL3DSkSurface*& oSurface);
  KEL3DSkVertex* GetExtrusionVertex(KEL3DSkVertex* iVertex);
  KEL3DSkCell* GetCellToExtrude(KEL3DSkVertex* iVertex);
  void AddExtrusionVertex(KEL3DSkVertex* iBottom, KEL3DSkVertex* iTop);
  unsigned char CheckIfLateralFaceHasNonManifoldEdge(KEL3DSkFace* iFace, KEL3DSkVertex* iA, KEL3DSkVertex* iB);
  // The container's context, made and handed to the container when missing.
  KEL3DSkContext* GetOrCreateContext();
  // Gives the circular bottom edges listed to extrude their circle as added
  // curve; true when one was found.
  bool PrepareCircles(KELListPtrKEL3DSkEdge& iToExtrude, KEL3DSkFace* iFace);
  // One face made on top of a domain or beside it, sorted into the lists.
  void DispatchFace(KEL3DSkFace* iFace, int iNbFaces, KEL3DSkEdge* iPreviousTop, int iKind,
                    KELListPtrKEL3DSkCell& iB, KEL3DSkVertex* iBs, KEL3DSkVertex* iBe,
                    KELListPtrKEL3DSkCell& oTopCells);

  // ---- simplification of the result (KEL3DSkExtrudeSimplify.cpp) ----
  void CheckPotentialTransversalEdges(KEL3DSkCell* iCell, KELListPtrKEL3DSkCell& iL, KELListPtrKEL3DSkEdge& iD,
                                      KELListPtrKEL3DSkVertex& iP, KELListPtrKEL3DSkCell& oF);

  KELListPtrKEL3DSkCell _CellsToExtrude;           // the input, in order; not owned
  KELListPtrKEL3DSkCell _TopCells;                 // what each domain yields on top
  KELListPtrKEL3DSkCell _CreatedCells;             // lateral and top faces made
  KELListPtrKEL3DSkCell _NonManifoldLateralCells;  // lateral faces on a bottom edge of more than two cells
  KELMathDirection _Direction;
  double _Distance;                                // set by the caller before Run
  unsigned char _SimplifyResult;
  unsigned char _KeepFreeBorders;                  // free borders of the bottom are not swept
  unsigned char _ExportOnlyExtrusionBody;          // the export's full-export flag
  unsigned char _IntersectResult;
  KELListPtrKEL3DSkVertex _ExtrudedVertices;       // bottom vertices with a top vertex, once each
  KELListPtrKEL3DSkVertex _ExtrusionVertices;      // their top vertices, same positions
  unsigned char _LateralCellsComplete;             // cleared when free borders were left out
  unsigned char _EraseCellToExtrude;               // the simplification also removes the input
};
