// The body's export into a new modeller body: the cells dimension by
// dimension with the domains after each, and the operations deciding what is
// exported and tidying after it.
#include "KEL3DSkBody.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkEdge.h"
#include "KEL3DSkFace.h"
#include "KEL3DSkVertex.h"
#include "KEL3DSkVolume.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELVertex.h"
#include "KELVolume.h"
#include "KELError.h"
#include "KELFailureSeam.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

namespace {
// Each non-null cell of a list exports with the body's journal lent to it.
template <class L>
void ExportAll(L& ioCells, KELPYLJournalList* iJournal, unsigned char iExportOnlyNewObjects) {
  for (int i = 1; i <= ioCells.Size(); ++i) {
    KEL3DSkCell* cell = ioCells[i];
    if (!cell) continue;
    // The journal is lent for the duration of this export and taken back straight after, so the
    // cell keeps no pointer to a list it does not own.
    cell->SetJournalList(iJournal);
    cell->Export(iExportOnlyNewObjects);
    cell->SetJournalList(nullptr);
  }
}

// Each dimension's cells and domains count as one modeller build: a test
// can make the export fail half-way, as a refused build does.
void CountBuild(int iDimension) {
  if (KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator)) KELThrow(KELError("KEL3DSkBody", "ExportPYL", iDimension));
}

template <class L, class F>
void ForEachCell(L& iCells, F iDo) {
  for (int i = 1; i <= iCells.Size(); ++i)
    if (iCells[i]) iDo(iCells[i]);
}
}  // namespace

// Exports from volumes down to vertices, building the domains of each dimension after its cells,
// because the domains are made of the modeller cells just exported. Faces that cannot be exported
// directly are set aside and handled at the very end.
void KEL3DSkBody::ExportPYL(unsigned char iExportOnlyNewObjects) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL();
  if (!container->GetGeoFactory()) return;
  // This object must live until the method returns, so that its scope spans the whole export.
  const KEL3DSkVertex::EvaluationScope evaluations;
  // The modeller body has to exist before the first domain is built, as BuildDomains adds to it.
  CreatePYLObject();
  if (!GetPYLObject() || !GetPYLObject()->IsATypeOf(KELPYLTypeCode::Body)) KELPYLNULL();
  KELPYLJournalList* journal = GetJournalList();

  CountBuild(3);
  ExportAll(_Volumes, journal, iExportOnlyNewObjects);
  CreateLumps(iExportOnlyNewObjects);

  CountBuild(2);
  KELListPtrKEL3DSkFace deferred;
  for (int i = 1; i <= _Faces.Size(); ++i) {
    KEL3DSkFace* face = _Faces[i];
    if (!face) continue;
    face->SetJournalList(journal);
    // Recovery is tried for deferred faces alone. If it succeeds, the old modeller face is in
    // place again and Export is called as for an ordinary face.
    if (IsDeferred(face) && !TakeBackOldFace(face))
      deferred.Append(face);
    else
      face->Export(iExportOnlyNewObjects);
    face->SetJournalList(nullptr);
  }
  // The mode must be set before CreateShells, because IsDomainCopyCase and BuildDomains read it.
  // From here on domains are rebuilt from the cells, and the copy at the end is skipped.
  if (deferred.Size() > 0) _NonIsotopologicalExportMode = 1;
  CreateShells(iExportOnlyNewObjects);

  CountBuild(1);
  ExportAll(_Edges, journal, iExportOnlyNewObjects);
  CreateWires(iExportOnlyNewObjects);

  CountBuild(0);
  ExportAll(_Vertices, journal, iExportOnlyNewObjects);
  CreateVertexDomains(iExportOnlyNewObjects);

  // The copy waits until all dimensions are exported: it replaces old cells by new ones, which
  // must exist by then.
  if (_PartialImportExport && !_NonIsotopologicalExportMode) SmartDuplicateAllDomains(-1, 0, nullptr, nullptr);
  ExportNonCanonicalFaces(deferred);
}

// A face is deferred if the container has a constraint manager, the face is flagged for export,
// and it fails the canonical test. The costly walk over its edges comes last, so it is spared when
// one of the simpler conditions fails.
unsigned char KEL3DSkBody::IsDeferred(KEL3DSkFace* iFace) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  return container && container->GetConstraintManager() && iFace->GetPYLTopologyToBeExported() &&
         !IsCanonicalExportCandidate(iFace);
}

// Tries to reuse the former modeller face instead of deferring, which works if nothing around the
// face has changed. It returns 0 and leaves the face untouched if there is no old face, if a
// current one exists, or if one edge or vertex differs.
unsigned char KEL3DSkBody::TakeBackOldFace(KEL3DSkFace* iFace) {
  KELIPYLObject* old = iFace->GetOldPYLObject();
  if (!old || iFace->GetPYLObject() || !old->IsATypeOf(KELPYLTypeCode::Face)) return 0;
  // Unmoved: every cell around it still names the modeller cell it had (a
  // flagged cell names none).
  for (int d = KEL3DSkVertexDimension; d <= KEL3DSkEdgeDimension; ++d) {
    KELListPtrKEL3DSkCell cells;
    iFace->GetAllBoundaryCells(static_cast<KEL3DSkCellDimension>(d), cells, 0, 0);
    for (int i = 1; i <= cells.Size(); ++i) {
      KEL3DSkCell* cell = cells[i];
      if (!cell) continue;
      KELIPYLObject* current = cell->GetPYLObject();
      // A cell without an old object counts as unchanged, as long as it has a current one. One
      // with both must have the same object in both places.
      if (!current || (cell->GetOldPYLObject() && cell->GetOldPYLObject() != current))
        return 0;
    }
  }
  iFace->SetPYLObject(old);
  // Clearing the flag is what makes IsDeferred answer 0 in CreateShells, so that the recovered
  // face is not left out there.
  iFace->SetPYLTopologyToBeExported(0);
  if (KEL3DSkContainer* container = GetContainerNoCheck()) container->SetReverseLink(iFace);
  // A face that bounds nothing has no higher cell to bring it in, so it is recorded among the new
  // cells here.
  if (iFace->GetNbBoundCells() == 0) AddNewPYLCell(iFace);
  return 1;
}

// Does nothing if a modeller object exists already, so repeated calls keep the same body. Without
// a target factory it returns with no object set, and callers have to check for that.
void KEL3DSkBody::CreatePYLObject() {
  if (GetPYLObject()) return;
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL();
  KELGeoFactory* factory = container->GetImplicitTargetGeoFactory();
  if (!factory) return;
  KELBody* body = factory->CreateBody(1, "Unknown");
  if (!body) return KELPYLNULL();
  SetPYLObject(body);
}

unsigned char KEL3DSkBody::SmartExport(unsigned char iExportOnlyNewObjects) { return Export(iExportOnlyNewObjects); }

unsigned char KEL3DSkBody::ExportForHT(KELBody**, KELBody**) { return 1; }

// Raises the flag of the body if it was set before or if at least one cell answers yes. Every cell
// is asked even once the flag is up, so that each one gets to propagate its own; the flag is not
// lowered here.
void KEL3DSkBody::PropagateExportFlags() {
  unsigned char flag = GetPYLTopologyToBeExported();
  auto ask = [&flag](KEL3DSkCell* iCell) {
    if (iCell->PropagateExportFlags()) flag = 1;
  };
  ForEachCell(_Volumes, ask);
  ForEachCell(_Faces, ask);
  ForEachCell(_Edges, ask);
  ForEachCell(_Vertices, ask);
  SetPYLTopologyToBeExported(flag);
}

// Predicts whether an export would give a body without cells. A single non-null slot settles it.
// Otherwise a partial import can still bring cells from the old body, unless iIgnoreOldBody
// excludes them.
unsigned char KEL3DSkBody::CheckIfExportedPYLBodyWillBeEmpty(unsigned char iIgnoreOldBody) {
  // Every cell of a list is one of the body's: one is enough to tell.
  bool any = false;
  auto find = [&any](const auto& iCells) {
    for (int i = 1; i <= iCells.Size() && !any; ++i) any = iCells[i] != nullptr;
  };
  find(_Volumes);
  find(_Faces);
  find(_Edges);
  find(_Vertices);
  if (iIgnoreOldBody) return !any;
  if (any) return 0;
  if (!_PartialImportExport || !GetOldPYLObject()) return 1;
  if (!GetOldPYLObject()->IsATypeOf(KELPYLTypeCode::Body)) return KELPYLNULL(), 1;
  const KELBody* old = static_cast<KELBody*>(GetOldPYLObject());
  int imported = 0;
  for (int n : _NbImportedCells) imported += n;
  // What was not imported survives in the old body. With 12 old cells and 10 imported, 2 remain
  // and the result is not empty; with 10 and 10, it is.
  return old->GetNbCells(-1) - imported == 0;
}

// Drops the links to the former modeller objects in the cells and in the body. TakeBackOldFace and
// SmartDuplicateAllDomains depend on them, so this belongs after the export.
void KEL3DSkBody::RemoveOldPYLObjects() {
  auto forget = [](KEL3DSkCell* iCell) { iCell->RemoveOldPYLObjects(); };
  ForEachCell(_Volumes, forget);
  ForEachCell(_Faces, forget);
  ForEachCell(_Edges, forget);
  ForEachCell(_Vertices, forget);
  SetOldPYLObject(nullptr);
}

// Refills the partial lists with the current modeller cells, reading the lists of the container
// and keeping cells whose current body is this one. The old entries go first, as they may name
// replaced cells. The partial flag stays as it was.
void KEL3DSkBody::UpdatePYLCellsForPartialImportExport() {
  for (KELListPtrKELCell& cells : _PartialCells) cells.RemoveAll(KELCollec::KeepAllocation);
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!container) return KELPYLNULL();
  auto take = [this](KEL3DSkCell* iCell, KEL3DSkCellDimension iDimension) {
    if (iCell && iCell->GetCurrentBody() == this && iCell->GetPYLCell())
      _PartialCells[iDimension].Append(iCell->GetPYLCell());
  };
  for (int i = 1; i <= container->GetNbVolumes(); ++i) take(container->GetVolume(i), KEL3DSkVolumeDimension);
  for (int i = 1; i <= container->GetNbFaces(); ++i) take(container->GetFace(i), KEL3DSkFaceDimension);
  for (int i = 1; i <= container->GetNbEdges(); ++i) take(container->GetEdge(i), KEL3DSkEdgeDimension);
  for (int i = 1; i <= container->GetNbVertices(); ++i) take(container->GetVertex(i), KEL3DSkVertexDimension);
}

KEL3DSkCell* KEL3DSkBody::CreateCell(KELCell* iCell) {
  KEL3DSkContainer* container = GetContainerNoCheck();
  if (!iCell || !container) return KELPYLNULL(), nullptr;
  namespace TC = KELPYLTypeCode;
  const bool known = iCell->IsATypeOf(TC::Vertex) || iCell->IsATypeOf(TC::Edge) || iCell->IsATypeOf(TC::Face) ||
                     iCell->IsATypeOf(TC::Volume);
  if (!known) return KELPYLNULL(), nullptr;
  // A modeller cell that already has a counterpart in the container is listed with that one, so
  // that no second counterpart is created.
  if (KEL3DSkCell* existing = container->Get3DSkCell(iCell, this)) {
    Append(existing);
    return existing;
  }
  if (iCell->IsATypeOf(TC::Vertex)) return CreateVertex(static_cast<KELVertex*>(iCell));
  if (iCell->IsATypeOf(TC::Edge)) return CreateEdge(static_cast<KELEdge*>(iCell));
  if (iCell->IsATypeOf(TC::Face)) return CreateFace(static_cast<KELFace*>(iCell));
  // The type test above admits four types and three are handled by now, so the cast to a volume
  // holds.
  return CreateVolume(static_cast<KELVolume*>(iCell));
}
