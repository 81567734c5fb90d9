/*
 * Deletes whole bodies, systems and single cells, and can split a body whose remaining cells no
 * longer hang together. RunOperator drops cells that go with a listed body, keeps what a rollback
 * needs, and lets RunSteps delete bodies and systems, erase cells one body at a time through a
 * sketch, and split. A step that fails before the model changed returns 1; once _Changed is set
 * the failure is thrown and RunOperator restores the model on the way out. Listed bodies are held
 * under one holder name from AddBody until their deletion or the operator's end. WriteInput and
 * the loader share one field order.
 */
#include "KELZEBGeoDelete.h"
#include "KELZEBGeoDeleteRollback.h"

#include <memory>
#include <vector>

#include "KEL3DSkBody.h"
#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkErase.h"
#include "KEL3DSkToolkit.h"
#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELGeoFactory.h"
#include "KELPYLOutput.h"
#include "KELPYLStream.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"
#include "KELSoftwareConfiguration.h"
#include "KELTopData.h"
#include "KELZEBBody.h"
#include "KELZEBComponent.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoCellNavigator.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoExtractExt.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeoOpFactory.h"
#include "KELZEBGeoRep.h"
#include "KELZEBGeoStream.h"
#include "KELZEBGeometry.h"
#include "KELZEBInstance.h"
#include "KELZEBPSContainer.h"
#include "KELZEBReference.h"
#include "KELZEBLog.h"
#include "KELZEBSession.h"
#include "KELZEBSysUtilities.h"

namespace {
// The name under which the operator holds the bodies given to it.
constexpr const char* KELDeleteHolder = "KELZEBGeoDeleteExt";
constexpr const char* KELDashes = "-----------------------------------------------\n";
// Version 2 added the connexity flag at the end of the record; a version 1 record stops before it.
constexpr short KELDeleteRecordVersion = 2;
// Records made on a work instance path carry the working form beside them.
constexpr short KELOnPathVersionShift = 100;
// Neighbourhood imported around the cells to erase.
constexpr int KELEraseImportDepth = 3;

// A failure after the model changed: the run protocol's undo action takes
// the run back.
[[noreturn]] void FailAfterChange(const char* iWhat) { KELThrow(KELError("KELZEBGeoDelete", iWhat, 1)); }
}  // namespace

// The connexity check starts from the setting in force when the operator is made; a loaded record
// can replace it afterwards.
KELZEBGeoDeleteExt::KELZEBGeoDeleteExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iContainer, iTopData),
      _EraseOnlySelectedCells(0),
      _IsConnexityToBeChecked(KELZEBSysUtilities::Is_ZEB_Body_Connexity_Activated() ? 1 : 0),
      _NotRecordable(false),
      _Changed(false) {}

// Has to keep the same starting values as the constructor above.
KELZEBGeoDeleteExt::KELZEBGeoDeleteExt(KELTopData* iTopData)
    : KELZEBGeoOperatorExt(iTopData),
      _EraseOnlySelectedCells(0),
      _IsConnexityToBeChecked(KELZEBSysUtilities::Is_ZEB_Body_Connexity_Activated() ? 1 : 0),
      _NotRecordable(false),
      _Changed(false) {}

// Entries that DeleteBodies handed over are null by now, so no body is released twice.
KELZEBGeoDeleteExt::~KELZEBGeoDeleteExt() {
  // Bodies a run did not hand over are still held.
  for (int i = 1; i <= _BodyList.Size(); ++i)
    if (_BodyList[i]) _BodyList[i]->Release(KELDeleteHolder);
  for (int i = 1; i <= _SystemList.Size(); ++i)
    if (_SystemList[i]) _SystemList[i]->Release(KELDeleteHolder);
  if (_ReplaySession) _ReplaySession->Release();
}

const char* KELZEBGeoDeleteExt::GetOperatorId() { return KELZEBGeoDelete::GetDefaultOperatorId()->CastToCharPtr(); }

void KELZEBGeoDeleteExt::AddBody(KELZEBBody* iBody) {
  // A second entry for the same body would take a second hold on it and hand it to the delete
  // twice.
  if (!iBody || _BodyList.Locate(iBody, 1)) return;
  SetSameZEBGeoContainer(iBody);
  iBody->AddRef(KELDeleteHolder);
  _BodyList.Append(iBody);
}

// The cell itself is not held here. RunSteps holds the bodies of the cells while it erases them.
void KELZEBGeoDeleteExt::AddCell(KELZEBGeometry* iCell) {
  if (!iCell || _CellList.Locate(iCell, 1)) return;
  SetSameZEBGeoContainer(iCell);
  _CellList.Append(iCell);
}

KELExtPYLReplay* KELZEBGeoDeleteExt::IsRecordable(short& oFirst, short& oVersion) {
  oFirst = 1;
  // Gives 2 for a plain record and 102 for one made on a path. The loader takes anything above 100
  // as the path form and subtracts the shift, so plain versions have to stay at 100 or below.
  oVersion = GetWorkInstancePath() ? KELDeleteRecordVersion + KELOnPathVersionShift : KELDeleteRecordVersion;
  if (_NotRecordable) return nullptr;
  return new KELZEBGeoOpFactory();
}

void KELZEBGeoDeleteExt::WriteInput(KELPYLStream& ioStream) {
  KELZEBGeoStream geoStream(&ioStream);
  // This choice must follow the same test as the version in IsRecordable, since the version tells
  // the loader which of the two heads to expect.
  if (GetWorkInstancePath()) WriteStructureAndTopData(ioStream, geoStream);
  else WriteContainerAndTopData(ioStream, geoStream);
  geoStream.WriteListBody(_BodyList);
  geoStream.WriteListOfZEBGeometry(_CellList);
  // The flags are written as booleans: any non-zero value comes back from the loader as 1.
  ioStream.WriteBoolean(_EraseOnlySelectedCells != 0, "");
  ioStream.WriteBoolean(_IsConnexityToBeChecked != 0, "");
}

void KELZEBGeoDeleteExt::Dump(KELPYLOutput& ioOutput) {
  ioOutput << KELDashes << " Operator " << GetOperatorId() << "\n" << KELDashes;
  ioOutput << "   _IsConnexityToBeChecked= " << (_IsConnexityToBeChecked ? 1 : 0) << "\n";
  ioOutput << "   _BodyList informations Size= " << _BodyList.Size() << "\n";
  for (int i = 1; i <= _BodyList.Size(); ++i) {
    ioOutput << "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n";
    ioOutput << "   _BodyList[" << i << "] informations " << static_cast<const void*>(_BodyList[i]) << "\n";
    // After a run an entry can be null, because DeleteBodies clears what it handed over; the dump
    // then shows only the empty slot.
    if (_BodyList[i]) _BodyList[i]->Dump(&ioOutput.Stream());
  }
  ioOutput << KELDashes;
  ioOutput << "   _CellList informations Size= " << _CellList.Size() << "\n";
  for (int i = 1; i <= _CellList.Size(); ++i) {
    ioOutput << "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --\n";
    ioOutput << "   _CellList[" << i << "] informations " << static_cast<const void*>(_CellList[i]) << "\n";
    if (_CellList[i]) _CellList[i]->Dump(&ioOutput.Stream());
  }
  ioOutput << KELDashes;
}

int KELZEBGeoDeleteExt::DeleteBodies() {
  KELZEBLog* log = GetLog();
  KELListPtrKELZEBBody bodies;
  // Entries emptied by an earlier run are passed over. If none is left there is nothing to delete,
  // which counts as success.
  for (int i = 1; i <= _BodyList.Size(); ++i)
    if (_BodyList[i]) bodies.Append(_BodyList[i]);
  if (bodies.Size() == 0) return 0;
  // One object-layer delete for all: it fails before it changes anything,
  // and it gives the bodies' data back once they left.
  std::unique_ptr<KELZEBDelete> remover(KELZEBDelete::Create(GetZEBGeoContainer()));
  if (!remover) return KELPYLNULL(), 1;
  remover->SetZEBLog(log);
  for (int i = 1; i <= bodies.Size(); ++i) remover->AddSystem(bodies[i], 0);
  // The atoms are read before the delete gives the bodies' data back, and
  // logged only once it succeeded.
  // The atoms are held meanwhile, also when the delete throws.
  struct KELHeldAtoms {
    std::vector<KELZEBAtom*> Atoms;
    ~KELHeldAtoms() {
      for (KELZEBAtom* atom : Atoms) atom->Release();
    }
  } held;
  for (int i = 1; i <= bodies.Size(); ++i) {
    std::vector<KELZEBAtom*> atoms;
    bodies[i]->GetAtoms(atoms);
    for (KELZEBAtom* atom : atoms) {
      atom->AddRef();
      held.Atoms.push_back(atom);
    }
  }
  // On failure nothing is logged, the bodies stay listed and held, and _Changed stays as it was,
  // so the run is refused and not thrown.
  if (remover->Run() != S_OK) return 1;
  if (log) {
    // Logged before the holds are given up: the holder name keeps the bodies, and the local struct
    // the atoms, valid while the log is given their pointers.
    for (int i = 1; i <= bodies.Size(); ++i) log->LogReleasedObject(bodies[i], nullptr, 0);
    for (KELZEBAtom* atom : held.Atoms) log->LogReleasedObject(atom, nullptr, 0);
  }
  for (int i = 1; i <= _BodyList.Size(); ++i) {
    if (!_BodyList[i]) continue;
    _BodyList[i]->Release(KELDeleteHolder);
    // Cleared so that the destructor does not release the same hold again.
    _BodyList[i] = nullptr;
  }
  _Changed = true;
  return 0;
}

void KELZEBGeoDeleteExt::DropCellsOfListedBodies() {
  // A cell of a body that goes whole goes with it: erasing it as well
  // would look for it in a body that is no longer there.
  for (int i = 1; i <= _CellList.Size(); ++i)
    if (_CellList[i] && _BodyList.Locate(_CellList[i]->GetBody(), 1)) _CellList[i] = nullptr;
  // The loop only clears entries, as removing them there would shift the positions still to come.
  // With cells of B1 and B2 listed and B1 in the body list, only the cells of B2 remain.
  _CellList.RemoveNulls();
}

void KELZEBGeoDeleteExt::ReleaseHeldBodies(KELListPtrKELZEBBody& ioBodies) {
  for (int i = ioBodies.Size(); i >= 1; --i) ioBodies[i]->Release(KELDeleteHolder);
  // Emptied as well, so that another call on the same list releases nothing twice.
  ioBodies.RemoveAll(KELCollec::KeepAllocation);
}

// Erases the cells of one body per call and leaves the others listed for the next. With a1, b1, a2
// listed, the walk from the end meets a2 first and takes a2 and a1; the next call takes b1, and
// the empty list ends the caller's loop. oDone becomes true when no cell to erase was found.
int KELZEBGeoDeleteExt::EraseOneBody(bool& oDone) {
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  // The links stay on while the sketch is built and the cells are matched; each return from here
  // on has to be preceded by the deactivation.
  KELZEBGeoIntUtilities::ReverseLinkActivation(container);
  // The import covers every cell still listed, not just those of one body. The sketch is destroyed
  // before this method returns, so the next call imports the model as this erasure left it.
  if (!GetSketchContainer())
    SetSketchContainer(KEL3DSkToolkit::CreateContainer(container, GetInputFactory(), nullptr, nullptr, GetLog(),
                                                       nullptr, nullptr, &_CellList, KELEraseImportDepth));
  KEL3DSkContainer* sketch = GetSketchContainer();
  if (!sketch) {
    KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);
    return KELPYLNULL(), 1;
  }
  std::unique_ptr<KEL3DSkErase> erase;
  KEL3DSkBody* first = nullptr;
  bool broken = false;
  for (int i = _CellList.Size(); i >= 1 && !broken; --i) {
    KELZEBGeometry* geometry = _CellList[i];
    if (!geometry) continue;
    KELGeometry* pyl = geometry->GetPYLGeometry();
    if (!pyl || !pyl->IsATypeOf(KELPYLTypeCode::Cell)) {
      // Something without a modeller cell cannot be erased. It is dropped from the list without
      // failing the run, or it would come up again on each call.
      _CellList[i] = nullptr;
      continue;
    }
    KEL3DSkCell* cell = KEL3DSkToolkit::Get3DSkCell(sketch, static_cast<KELCell*>(pyl));
    KEL3DSkBody* body = cell ? KEL3DSkToolkit::Get3DSkBody(sketch, cell) : nullptr;
    if (!body) {
      broken = true;
      break;
    }
    if (!first) {
      // The eraser is bound to one sketch body, so the first body met decides which cells this
      // call takes.
      first = body;
      erase = std::make_unique<KEL3DSkErase>(sketch, body);
      erase->SetEraseOnlySelectedCells(_EraseOnlySelectedCells);
    }
    // A cell of another body keeps its entry and waits for a later call.
    if (body != first) continue;
    erase->AddCellToErase(cell);
    // Cleared and not removed, so that the positions hold during the loop; the nulls go after the
    // export.
    _CellList[i] = nullptr;
  }
  KELZEBGeoIntUtilities::ReverseLinkDeactivation(container);
  if (broken) {
    // A sketch that does not mirror the model erases nothing of it.
    KELPYLNULL();
    DestroySketchContainer();
    return 1;
  }
  // Stands as exported, so that a call that found nothing to erase is not taken for a failed
  // export.
  KEL3DSkExportDiagnostic diagnostic = KEL3DSkExported;
  if (erase) {
    erase->Run();
    diagnostic = erase->GetExportDiagnostic();
    if (diagnostic == KEL3DSkOutOfScale) SetOutOfScaleFailure(true);
  }
  // The eraser works on the sketch, so it goes before the sketch is destroyed.
  erase.reset();
  DestroySketchContainer();
  // An export that failed left the model body as it was: the run fails.
  if (diagnostic == KEL3DSkExportFailed) return 1;
  if (first) _Changed = true;
  _CellList.RemoveNulls();
  oDone = !first;
  return 0;
}

// Answers false if a body to be changed could not be kept. For systems and instances the answer is
// not counted.
bool KELZEBGeoDeleteExt::KeepForRollback(KELZEBGeoDeleteRollback& ioRollback) {
  bool kept = true;
  // Keep stands to the left of the && on purpose: it is then called for each body even after an
  // earlier one failed.
  for (int i = 1; i <= _BodyList.Size(); ++i) kept = ioRollback.Keep(_BodyList[i], true) && kept;
  for (int i = 1; i <= _SystemList.Size(); ++i) {
    KELZEBSystem* system = _SystemList[i];
    if (!system) continue;
    ioRollback.Keep(system, false);
    // A reference takes along the instances placed in it and those of it.
    if (!system->IsA(ZEBReferenceType)) continue;
    auto* ps = static_cast<KELZEBReference*>(system)->GetPSContainer();
    if (!ps) continue;
    std::vector<KELZEBInstance*> instances;
    ps->GetInstances(static_cast<KELZEBReference*>(system), true, instances);
    ps->GetInstances(static_cast<KELZEBReference*>(system), false, instances);
    for (KELZEBInstance* instance : instances) ioRollback.Keep(instance, false);
  }
  for (int i = 1; i <= _CellList.Size(); ++i)
    if (_CellList[i]) kept = ioRollback.Keep(_CellList[i]->GetBody(), true) && kept;
  return kept;
}

int KELZEBGeoDeleteExt::RunOperator() {
  // Reset for each run, since it decides whether a failure is returned or thrown.
  _Changed = false;
  InitializeLog();
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  if (!container) return KELPYLNULL(), 1;
  // Comes before the rollback is filled, so that only cells that will really be erased are looked
  // at; the bodies of the dropped ones are kept through the body list.
  DropCellsOfListedBodies();
  // Kept before anything changes: a run that fails once it changed the
  // model takes itself back, also where no undo bridge would.
  KELZEBGeoDeleteRollback rollback(container);
  // Nothing has changed yet, so refusing here needs no restore.
  if (!KeepForRollback(rollback)) return KELPYLNULL(), 1;
  int result = 1;
  // The pieces a split made leave again should the run fail.
  KELListPtrKELZEBBody made;
  // A returned 1 means that the model was not changed, so it is passed on without a restore. Only
  // an exception restores, after the rollback was told of the pieces made, and then travels on.
  KELTry { result = RunSteps(container, made); }
  KELCatchOthers {
    for (int i = 1; i <= made.Size(); ++i) rollback.Made(made[i]);
    rollback.Restore();
    KELRethrow;
  }
  KELEndTry
  return result;
}

// Bodies and systems go first, then cells, then the split, which has to see what the erasure left.
// oMade receives each body the split adds, also when the split fails later.
int KELZEBGeoDeleteExt::RunSteps(KELZEBGeoContainer* iContainer, KELListPtrKELZEBBody& oMade) {
  if (DeleteBodies() != 0) return 1;
  if (DeleteSystems() != 0) {
    if (_Changed) FailAfterChange("DeleteSystems");
    return 1;
  }

  // The bodies of the cells stay alive through the erasure and the split.
  KELListPtrKELZEBBody held;
  // Gathered before the erasure, because EraseOneBody takes the cells out of the list and their
  // bodies could not be found through it afterwards. Each body is held once, however many of its
  // cells are listed.
  for (int i = 1; i <= _CellList.Size(); ++i) {
    KELZEBBody* body = _CellList[i] ? _CellList[i]->GetBody() : nullptr;
    if (!body || held.Locate(body, 1)) continue;
    body->AddRef(KELDeleteHolder);
    held.Append(body);
  }
  bool done = false;
  KELTry {
    while (!done && _CellList.Size() > 0) {
      if (EraseOneBody(done) != 0) {
        // The first erasure can fail with the model still untouched; after deleted bodies or an
        // earlier erasure the same failure has to take the run back.
        if (_Changed) FailAfterChange("EraseCells");
        ReleaseHeldBodies(held);
        return 1;
      }
    }
    bool failed = false;
    for (int i = held.Size(); i >= 1 && _IsConnexityToBeChecked && !failed; --i)
      failed = SplitIntoConnectedBodies(iContainer, GetLog(), held[i], &oMade) != S_OK;
    if (failed) {
      // Thrown whatever _Changed says, as the split may already have added bodies or moved cells.
      KELPYLNULL();
      FailAfterChange("SplitIntoConnectedBodies");
    }
  }
  KELCatchOthers {
    ReleaseHeldBodies(held);
    DestroySketchContainer();
    KELRethrow;
  }
  KELEndTry
  ReleaseHeldBodies(held);
  KELZEBGeoIntUtilities::CheckUp(iContainer, nullptr);
  KELListPtrKELZEBBody bodies;
  KELZEBGeoIntUtilities::GetAllZEBBodies(iContainer, bodies, nullptr);
  // The first body left in the container stands for the result of a replay. If none is left, no
  // result is set.
  if (bodies.Size() > 0 && bodies[1]) SetResultForPYLReplay(bodies[1]->GetPYLBody());
  return 0;
}

// Groups the cells into connected pieces: oCells lists the pieces one after the other and oSizes
// their lengths. If cells 1, 3, 4 hang together and so do 2, 5, the outputs are 1, 3, 4, 2, 5 and
// 3, 2. When all cells are connected the call succeeds with both outputs empty, so callers have to
// read an empty result as one piece.
HRESULT KELZEBGeoDeleteExt::ComputeConnexDomains(KELZEBGeoContainer* iContainer, KELListPtrKELZEBGeometry& iCells,
                                                 KELRawCollint& oSizes, KELListPtrKELZEBGeometry& oCells) {
  oSizes.RemoveAll(KELCollec::KeepAllocation);
  oCells.RemoveAll(KELCollec::KeepAllocation);
  if (iCells.Size() == 0) return S_OK;
  if (!iContainer) return E_FAIL;
  std::unique_ptr<KELZEBGeoCellNavigator> navigator(KELZEBGeoCellNavigator::Create(iContainer));
  if (!navigator) return E_FAIL;
  navigator->SetReverseLinkActivation();
  // Without a depth limit one run reaches the whole piece, however long the chain of neighbours
  // is.
  navigator->SetNoDepthLimit();
  navigator->SetNaturalNeighbourMode();
  KELListPtrKELZEBGeometry remaining(iCells);
  KELRawCollint start;
  // Each round starts from position 1, which holds an unvisited cell because the nulls are removed
  // after each piece.
  start.Append(1);
  int pieces = 0, covered = 0;
  KELPYLOutput& out = KELPYLOutput::GetOut();
  while (remaining.Size() > 0 && remaining[1]) {
    // Set again in each round: the indices given back refer to this list, whose positions shift
    // when a finished piece is removed.
    navigator->SetAllowedCellsForPropagation(remaining);
    navigator->SetCellIndexList(start);
    navigator->Run();
    KELRawCollint reached;
    navigator->GetResultIndexList(reached);
    KELListPtrKELZEBGeometry piece;
    piece.Append(remaining[1]);
    // Cleared before the result is read, so that the starting cell is not counted twice if the
    // navigator reports it too.
    remaining[1] = nullptr;
    for (int r = 1; r <= reached.Size(); ++r) {
      const int pos = reached[r];
      // Positions out of range or already taken are passed over; otherwise the count of covered
      // cells would no longer prove that each was placed once.
      if (pos < 1 || pos > remaining.Size() || !remaining[pos]) continue;
      piece.Append(remaining[pos]);
      remaining[pos] = nullptr;
    }
    covered += piece.Size();
    // One piece holding every cell: the cells are connected.
    if (piece.Size() == iCells.Size()) break;
    ++pieces;
    oCells.Append(piece);
    oSizes.Append(piece.Size());
    out << " Connex Domain[" << pieces << "] Nombre de cellules= " << piece.Size() << "\n";
    remaining.RemoveNulls();
  }
  if (pieces == 0) return S_OK;
  // A division counts only with at least two pieces that together hold all cells. Four entries
  // with a null in third place cover at most three, so the outputs are emptied and the call fails.
  if (pieces >= 2 && covered == iCells.Size()) return S_OK;
  oSizes.RemoveAll(KELCollec::KeepAllocation);
  oCells.RemoveAll(KELCollec::KeepAllocation);
  return E_FAIL;
}

// Leaves the first connected piece in iBody and puts each further one into a new body beside it.
// S_OK also covers the cases where nothing is split: no modeller body, no geometries, one piece,
// or no usable grouping. E_FAIL can come after some pieces were already moved, so the caller has
// to undo.
HRESULT KELZEBGeoDeleteExt::SplitIntoConnectedBodies(KELZEBGeoContainer* iContainer, KELZEBLog* iLog,
                                                     KELZEBBody* iBody, KELListPtrKELZEBBody* oMade) {
  if (!iContainer || !iBody) return E_FAIL;
  KELBody* pyl = iBody->GetPYLBody();
  if (!pyl) return S_OK;
  if (!pyl->GetFactory()) return E_FAIL;
  KELListPtrKELZEBGeometry geometries;
  std::vector<KELZEBAtom*> atoms;
  iBody->GetAtoms(atoms);
  for (KELZEBAtom* atom : atoms)
    if (atom && atom->GetType() == ZEBGeometryType) geometries.Append(static_cast<KELZEBGeometry*>(atom));
  KELPYLOutput& out = KELPYLOutput::GetOut();
  iBody->Dump(&out.Stream());
  out << " Modified ZEBBody with " << geometries.Size() << "\n";
  if (geometries.Size() == 0) return S_OK;
  KELRawCollint sizes;
  KELListPtrKELZEBGeometry ordered;
  if (ComputeConnexDomains(iContainer, geometries, sizes, ordered) != S_OK || sizes.Size() < 2) return S_OK;

  KELZEBComponent* owner = iBody->GetOwnerComponent();
  // Position in the ordered list where the current piece starts. With sizes 3 and 2 the first
  // piece takes positions 1 to 3, and the second starts at 4.
  int next = 1;
  for (int k = 1; k <= sizes.Size(); ++k) {
    KELZEBBody* body = iBody;
    if (k == 1) {
      // The first piece stays where it is: its atoms are not moved, only the modeller body is
      // replaced below.
      if (iLog) iLog->LogModifiedObject(iBody, nullptr, 0);
    } else {
      body = KELZEBBody::Create(iContainer);
      if (!body) return E_FAIL;
      body->IdenticalDataCopy(iBody);
      // The copy brings copies of every atom: the piece's own atoms move in
      // below instead.
      std::vector<KELZEBAtom*> copies;
      body->GetAtoms(copies);
      for (KELZEBAtom* copy : copies) body->RemoveAtom(copy);
      // The new body goes to the same owner as the one it was split from, or to the container if
      // there is none.
      if (owner) owner->AddSystem(body, 0);
      else iContainer->AddSystem(body, 0);
      // Noted as soon as the body is in the model, so that a failure further on can still take it
      // out again.
      if (oMade) oMade->Append(body);
      // The component or the container holds it now.
      body->Release();
      if (iLog) iLog->LogNewObject(body, nullptr, 0);
    }
    KELListPtrKELCell cells;
    for (int c = 0; c < sizes[k]; ++c) {
      KELZEBGeometry* geometry = ordered[next + c];
      // A geometry that is not a modeller cell moves with its piece all the same; it just adds
      // nothing to the extracted body.
      if (KELGeometry* g = geometry->GetPYLGeometry(); g && g->IsATypeOf(KELPYLTypeCode::Cell))
        cells.Append(static_cast<KELCell*>(g));
      if (k == 1) continue;
      if (iLog) iLog->LogModifiedObject(geometry, nullptr, 0);
      // Between leaving the old body and entering the new one the geometry may have no other
      // holder, so it is held here.
      geometry->AddRef();
      iBody->RemoveAtom(geometry);
      body->AddAtomW(geometry, nullptr);
      geometry->Release();
    }
    next += sizes[k];
    // Each piece is extracted from the modeller body read at the start, not from the reduced one
    // that iBody has after the first round.
    KELBody* partial =
        KELZEBGeoExtractExt::ComputePartialPYLBody(pyl, cells, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!partial) return E_FAIL;
    // The extraction may give back the original body, which is then not completed again.
    if (partial != pyl) partial->Completed();
    body->SetPYLBody(partial, 1);
  }
  return S_OK;
}

// ---- facade ----

KELZEBGeoDelete* KELZEBGeoDelete::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoDelete, KELZEBGeoDeleteExt>(iContainer, iTopData);
}

KELZEBGeoDelete* KELZEBGeoDelete::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoDelete, KELZEBGeoDeleteExt>(iPath, iTopData);
}

const KELString* KELZEBGeoDelete::GetDefaultOperatorId() {
  // Made once and kept until the program ends, so callers may keep the pointer.
  static const KELString id("KELZEBGeoDelete");
  return &id;
}

void KELZEBGeoDelete::SetEraseOnlySelectedCells(unsigned char iOnly) { GetDeleteExt()->_EraseOnlySelectedCells = iOnly; }
void KELZEBGeoDelete::AddBody(KELZEBBody* iBody) { GetDeleteExt()->AddBody(iBody); }
void KELZEBGeoDelete::AddCell(KELZEBGeometry* iCell) { GetDeleteExt()->AddCell(iCell); }

void KELZEBGeoDelete::AddGeoRep(KELZEBGeoRep* iRep) {
  if (!iRep) return;
  // Only a body is added; any other kind of representation leaves the lists as they are.
  if (iRep->GetType() == ZEBBodyType) return AddBody(static_cast<KELZEBBody*>(iRep));
  if (iRep->GetType() == ZEBGeoMeshType) KELPYLNULL();
}

// Deletes the model body that carries the given modeller body, with an operator made just for
// this. If no such body is found, nothing happens.
void KELZEBGeoDelete::DeleteZEBBody(KELZEBGeoContainer* iContainer, KELBody* iBody, KELZEBLog* iLog) {
  KELZEBBody* body = KELZEBGeoIntUtilities::FindZEBBody(iContainer, iBody, nullptr);
  if (!body) return;
  auto* configuration = new KELSoftwareConfiguration();
  KELTopData topData(configuration, nullptr);
  std::unique_ptr<KELZEBGeoDelete> remover(Create(iContainer, &topData));
  if (remover) {
    if (iLog) remover->SetLog(iLog);
    remover->AddBody(body);
    remover->Run();
  }
  // The operator was given top data that refers to the configuration, so it has to go before the
  // configuration is released.
  remover.reset();
  configuration->Release();
}

// ---- loader ----

extern "C" KELZEBGeoDelete* KELLoadKELZEBGeoDelete(KELPYLStream& ioStream, short, short iVersion) {
  // A version of 102 is read as version 2 of the path form.
  if (iVersion > KELOnPathVersionShift) return KELZEBGeoDeleteExt::LoadOnPath(ioStream, iVersion - KELOnPathVersionShift);
  KELZEBGeoContainer* container = nullptr;
  KELTopData topData;
  KELZEBGeoStream geoStream(&ioStream);
  KELZEBGeoOperatorExt::ReadContainerAndTopData(ioStream, geoStream, container, topData);
  KELListPtrKELZEBBody bodies;
  geoStream.ReadListBody(bodies);
  KELListPtrKELZEBGeometry cells;
  geoStream.ReadListOfZEBGeometry(cells);
  bool only = false;
  ioStream.ReadBoolean(only, "");
  // A version 1 record does not say whether to check, so the setting of the current session stands
  // in for it.
  bool connexity = KELZEBSysUtilities::Is_ZEB_Body_Connexity_Activated();
  if (iVersion > 1) ioStream.ReadBoolean(connexity, "");
  // A damaged record rebuilds nothing.
  KELZEBGeoDelete* remover =
      container && !ioStream.IsFailed() ? KELZEBGeoDelete::Create(container, &topData) : nullptr;
  KELZEBGeoOperatorExt::ReleaseLoadedFrame(container, topData);
  if (remover) {
    // Replaces the value the constructor took from the session with the one belonging to the
    // record.
    remover->GetDeleteExt()->SetIsConnexityToBeChecked(connexity ? 1 : 0);
    remover->SetPYLReplaySession();
    // AddBody takes the operator's own hold, and both calls pass over null and repeated entries
    // from the record.
    for (int i = 1; i <= bodies.Size(); ++i) remover->AddBody(bodies[i]);
    for (int i = 1; i <= cells.Size(); ++i) remover->AddCell(cells[i]);
    remover->SetEraseOnlySelectedCells(only ? 1 : 0);
    remover->SetNoInputObjects();
  }
  bodies.RemoveAll(KELCollec::KeepAllocation);
  cells.RemoveAll(KELCollec::KeepAllocation);
  return remover;
}
