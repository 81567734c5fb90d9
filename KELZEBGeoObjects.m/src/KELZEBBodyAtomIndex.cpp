#include "KELZEBBodyAtomIndex.h"

#include <algorithm>

#include "KELBody.h"
#include "KELCell.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELZEBGeometry.h"

namespace {
int KELNbWrappedCells(const KELBody* iBody) {
  return iBody->GetNbCells(0) + iBody->GetNbCells(1) + iBody->GetNbCells(2);
}

// A cell of the body that an atom may wrap.
bool KELIsWrappable(const KELBody* iBody, const KELIPYLObject* iObject) {
  if (!iObject || !iObject->IsATypeOf(KELPYLTypeCode::Cell)) return false;
  const KELCell* cell = static_cast<const KELCell*>(iObject);
  return cell->GetDimension() < 3 && iBody->ContainsCell(cell);
}
}  // namespace

void KELZEBBody::ForgetAtomIndex() { _AtomIndex.reset(); }

int KELZEBBody::GetNbIndexedAtoms() const {
  return _AtomIndex ? static_cast<int>(_AtomIndex->Atoms.Size()) : -1;
}

bool KELZEBBody::SelectChangedCells(KELBody* iNewBody, KELPYLJournalList* iJournal, int iLastRequest,
                                    std::vector<KELCell*>& oNewCells, std::vector<KELZEBAtom*>& oOldAtoms) {
  if (!iNewBody || !_PYLBody || !iNewBody->IsStartedFrom(_PYLBody)) return false;
  KELAtomIndex* index = _AtomIndex.get();
  const bool current = index && index->Stamped && index->Body == _PYLBody &&
                       index->BodyTag == _PYLBody->GetPersistentTag() &&
                       index->CellEdits == _PYLBody->GetCellEdits() && index->AtomEdits == GetAtomEdits();
  if (!current) {
    // Made once for a body that starts following derived bodies: every atom
    // must wrap a cell of its own, and every cell must have one.
    _AtomIndex = std::make_unique<KELAtomIndex>();
    index = _AtomIndex.get();
    index->Atoms.Reserve(static_cast<size_t>(GetNbAtoms()));
    for (KELZEBAtom* atom = GetFirstAtom(); atom; atom = GetNextAtom(atom)) {
      KELGeometry* cell = atom->IsA(ZEBGeometryType) ? static_cast<KELZEBGeometry*>(atom)->GetPYLGeometry() : nullptr;
      if (!KELIsWrappable(_PYLBody, cell) ||
          !index->Atoms.Insert(cell, {static_cast<KELZEBGeometry*>(atom), index->NextOrder++}).second) {
        _AtomIndex.reset();
        return false;
      }
    }
    if (static_cast<int>(index->Atoms.Size()) != KELNbWrappedCells(_PYLBody)) {
      _AtomIndex.reset();
      return false;
    }
  }
  // Until the update has stamped it again, the index is not to be trusted.
  index->Stamped = false;

  // The old cells the update changes are the ones that left; the new cells
  // it must visit are the ones that came and the images those old cells
  // may go to. Every other cell keeps its atom.
  // The scratch of the selection is the index's, kept from one update to
  // the next: an allocation each would land anywhere in the heap.
  std::vector<KELCell*>& cells = index->Cells;
  cells.clear();
  iNewBody->GetCellsGivenUp(cells);
  KELFlatMap<const KELGeometry*, char>& seenOld = index->SeenOld;
  KELFlatMap<const KELGeometry*, char>& seenNew = index->SeenNew;
  seenOld.Clear(cells.size());
  seenNew.Clear(cells.size());
  std::vector<const KELAtomIndex::Entry*>& old = index->Old;
  old.clear();
  index->Visited.clear();
  index->Staying.clear();
  auto takeOld = [&](const KELGeometry* iCell) {
    if (const KELAtomIndex::Entry* entry = index->Atoms.Find(iCell))
      if (seenOld.Insert(iCell, 0).second) old.push_back(entry);
  };
  for (KELCell* cell : cells) takeOld(cell);
  const size_t gone = old.size();
  iNewBody->GetCellsEntered(oNewCells);
  for (KELCell* cell : oNewCells) seenNew.Insert(cell, 0);
  std::vector<KELIPYLObject*>& images = index->Images;
  for (size_t i = 0; i < gone && iJournal; ++i) {
    KELGeometry* cell = old[i]->Atom->GetPYLGeometry();
    images.clear();
    iJournal->FindLasts(cell, images, iLastRequest);
    for (KELIPYLObject* image : images) {
      if (image == cell || !image || !image->IsATypeOf(KELPYLTypeCode::Cell) ||
          !iNewBody->ContainsCell(static_cast<KELCell*>(image)))
        continue;
      KELCell* target = static_cast<KELCell*>(image);
      if (seenNew.Insert(target, 0).second) oNewCells.push_back(target);
      takeOld(target);
    }
  }
  std::sort(oNewCells.begin(), oNewCells.end(), [&](const KELCell* a, const KELCell* b) {
    return a->GetDimension() != b->GetDimension() ? a->GetDimension() < b->GetDimension()
                                                  : iNewBody->GetCellPosition(a) < iNewBody->GetCellPosition(b);
  });
  std::sort(old.begin(), old.end(), [](const KELAtomIndex::Entry* a, const KELAtomIndex::Entry* b) {
    return a->Order > b->Order;
  });
  for (const KELAtomIndex::Entry* entry : old) {
    oOldAtoms.push_back(entry->Atom);
    index->Staying.emplace_back(entry->Atom, entry->Order);
    index->Visited.push_back(entry->Atom->GetPYLGeometry());
  }
  for (const KELCell* cell : oNewCells) index->Visited.push_back(cell);
  return true;
}

void KELZEBBody::FollowAtoms(KELBody* iNewBody, const std::vector<KELZEBGeometry*>& iNewAtoms,
                             const std::vector<KELZEBGeometry*>& iHanded) {
  KELAtomIndex* index = _AtomIndex.get();
  if (!index) return;
  KELFlatMap<const KELZEBGeometry*, char> handed;
  for (KELZEBGeometry* atom : iHanded) handed.Insert(atom, 0);
  for (const KELGeometry* cell : index->Visited) index->Atoms.Erase(cell);
  bool sound = true;
  auto enter = [&](KELZEBGeometry* iAtom, long long iOrder) {
    KELGeometry* cell = iAtom->GetPYLGeometry();
    sound = sound && KELIsWrappable(iNewBody, cell) && index->Atoms.Insert(cell, {iAtom, iOrder}).second;
  };
  for (const auto& [atom, order] : index->Staying)
    if (!handed.Contains(atom)) enter(atom, order);
  for (KELZEBGeometry* atom : iNewAtoms) enter(atom, index->NextOrder++);
  index->Visited.clear();
  index->Staying.clear();
  if (!sound) _AtomIndex.reset();
}

void KELZEBBody::KeepAtomIndex() {
  KELAtomIndex* index = _AtomIndex.get();
  if (!index) return;
  if (!_PYLBody || static_cast<int>(index->Atoms.Size()) != GetNbAtoms() ||
      GetNbAtoms() != KELNbWrappedCells(_PYLBody)) {
    _AtomIndex.reset();
    return;
  }
  index->Body = _PYLBody;
  index->BodyTag = _PYLBody->GetPersistentTag();
  index->CellEdits = _PYLBody->GetCellEdits();
  index->AtomEdits = GetAtomEdits();
  index->Stamped = true;
}
