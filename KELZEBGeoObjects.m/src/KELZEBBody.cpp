#include "KELZEBBody.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_set>

#include "KELBody.h"
#include "KELCell.h"
#include "KELError.h"
#include "KELFace.h"
#include "KELFatal.h"
#include "KELFlatMap.h"
#include "KELPYLHashTableWithAssoc.h"
#include "KELPYLJournalList.h"
#include "KELPYLTypeCode.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBBodyAtomIndex.h"
#include "KELZEBCopy.h"
#include "KELZEBDelete.h"
#include "KELZEBGeoCellTools.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBGeoStream.h"
#include "KELZEBStreamStatistics.h"
#include "KELIPYLObject.h"
#include "KELZEBGeoIntUtilities.h"
#include "KELZEBGeometry.h"
#include "KELZEBLog.h"
#include "KELZEBModelAttributes.h"
#include "KELZEBTransfoUV.h"
#include "KELZEBSysUtilities.h"

KELImplementClass(KELZEBBody, KELZEBGeoRep, "KELZEBGeoObjects")

namespace {
constexpr int KELNoForce = 0;
constexpr int KELForce = 1;
// Smallest reverse-link table.
constexpr int KELMinReverseTable = 8;
// CheckUp's mode that skips every check.
constexpr int KELCheckUpSkipped = 100;
const char* const KELBodySource = "KELZEBGeoObjects.m/KELZEBBody";
}  // namespace

KELZEBBody* KELZEBBody::Create(KELZEBGeoContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBBody(iContainer);
}

KELZEBBody::KELZEBBody(KELZEBGeoContainer* iContainer)
    : KELZEBGeoRep(iContainer), _PYLBody(nullptr), _ReverseLinks(0), _ReverseTable(nullptr) {
  SetName(("ZEBBody_" + std::to_string(GetTag())).c_str());
}

KELZEBBody::~KELZEBBody() {
  delete _ReverseTable;
  _ReverseTable = nullptr;
  _ReverseLinks = 0;
  KELZEBSystem::ReleaseData();
  KELZEBGeoIntUtilities::ReleasePYLGeometry(_PYLBody, KELForce);
  _PYLBody = nullptr;
  SetZEBLink(nullptr);
}

int KELZEBBody::IsA(KELZEBObjectType iType) const {
  return iType == ZEBBodyType ? 1 : KELZEBGeoRep::IsA(iType);
}

void KELZEBBody::Dump(std::ostream* iStream) {
  std::ostream& out = iStream ? *iStream : std::cout;
  out << " ZEBBody object with Tag= " << GetTag();
  if (_PYLBody)
    out << " linked to a " << _PYLBody->GetTypeName() << " Tag= " << _PYLBody->GetPersistentTag() << std::endl;
  else
    out << " without any PYL body " << std::endl;
}

void KELZEBBody::Dump(std::ostream* iStream, int iDepth) {
  std::ostream& out = iStream ? *iStream : std::cout;
  std::string prefix;
  for (int i = 0; i < iDepth; ++i) prefix += "|    ";
  out << prefix << "\n";
  out << prefix << "KELZEBBody " << GetTag() << " name : " << GetName();
  if (_PYLBody) out << "= KELBody :" << _PYLBody->GetPersistentTag();
  else out << " (pas de KELBody)";
  out << "\n";
  out << prefix << "----------\n";
  out << prefix << "\n";
}

void KELZEBBody::ReleaseData() {
  KELZEBGeoRep::ReleaseData();
  CleanUp();
}

void KELZEBBody::CleanUp() {
  KELZEBGeoIntUtilities::ReleasePYLGeometry(_PYLBody, KELForce);
  _PYLBody = nullptr;
  NoteChange();
}

KELZEBAttribute* KELZEBBody::CreateAttribute(KELZEBAttributeType iType) { return KELCreateModelAttribute(this, iType); }

void KELZEBBody::SetPYLBody(KELBody* iBody, int iMode) {
  if (iBody == _PYLBody) return;
  KELZEBGeoIntUtilities::ReleasePYLGeometry(_PYLBody, iMode);
  _PYLBody = iBody;
  KELZEBGeoIntUtilities::AddRefPYLGeometry(_PYLBody);
  NoteChange();
}

void KELZEBBody::TakeBodyOf(KELZEBObject* iOther) {
  KELZEBBody* other = static_cast<KELZEBBody*>(iOther);
  SetPYLBody(other->_PYLBody, other->IsUndoable() ? KELNoForce : KELForce);
}

void KELZEBBody::LocalDataCopy(KELZEBBody* iOther) {
  if (iOther) TakeBodyOf(iOther);
}

// ---- reverse links ----

void KELZEBBody::ReverseLinkActivation() {
  if (_ReverseLinks <= 0)
    --_ReverseLinks;
  else
    ++_ReverseLinks;
}

bool KELZEBBody::ReverseLinkDeactivation() {
  if (_ReverseLinks < 0) return ++_ReverseLinks != 0;
  if (_ReverseLinks > 1) {
    --_ReverseLinks;
    return true;
  }
  if (_ReverseLinks == 1) {
    _ReverseLinks = 0;
    delete _ReverseTable;
    _ReverseTable = nullptr;
  }
  return false;
}

int KELZEBBody::GetReverseLinkTableSize() const { return _ReverseTable ? _ReverseTable->Size() : -1; }

void KELZEBBody::ReverseLinkCreation() {
  _ReverseLinks = -_ReverseLinks;
  const int first = GetFirstAtom() ? GetFirstAtom()->GetTag() : 0;
  const int last = GetLastAtom() ? GetLastAtom()->GetTag() : 0;
  // The tag span estimates the count, but tags come from outside (a read
  // stream): it never sizes the table past the atoms there are.
  int atoms = 0;
  for (KELZEBAtom* atom = GetNextAtom(nullptr, ZEBGeometryType); atom; atom = GetNextAtom(atom, ZEBGeometryType)) ++atoms;
  const long long span = static_cast<long long>(last) - first;
  const int size = static_cast<int>(std::max<long long>(std::min<long long>(span, atoms), KELMinReverseTable));
  delete _ReverseTable;
  _ReverseTable = new KELPYLHashTableWithAssoc(size);
  for (KELZEBAtom* atom = GetNextAtom(nullptr, ZEBGeometryType); atom; atom = GetNextAtom(atom, ZEBGeometryType)) {
    KELZEBGeometry* geometry = static_cast<KELZEBGeometry*>(atom);
    if (geometry->GetPYLGeometry()) _ReverseTable->Insert(geometry->GetPYLGeometry(), geometry);
  }
}

KELZEBGeometry* KELZEBBody::FindGeometry(KELGeometry* iGeometry) {
  if (!iGeometry) {
    KELPYLNULL();
    return nullptr;
  }
  if (_ReverseLinks < 0) ReverseLinkCreation();
  if (!_ReverseTable) {
    KELZEBGeometry* found = nullptr;
    for (KELZEBAtom* atom = GetNextAtom(nullptr, ZEBGeometryType); atom; atom = GetNextAtom(atom, ZEBGeometryType)) {
      KELZEBGeometry* geometry = static_cast<KELZEBGeometry*>(atom);
      if (geometry->GetPYLGeometry() != iGeometry) continue;
      if (found && found != geometry) {
        KELPYLNULL();
        return nullptr;
      }
      found = geometry;
    }
    return found;
  }
  KELZEBGeometry* entry = static_cast<KELZEBGeometry*>(_ReverseTable->LocateAssoc(iGeometry));
  if (!entry) return nullptr;
  // The table is not kept up to date: reject what has moved since.
  if (entry->GetPYLGeometry() != iGeometry) {
    KELPYLNULL();
    return nullptr;
  }
  return entry->GetSystem() == this ? entry : nullptr;
}

// ---- copies, undo, comparison ----

void KELZEBBody::CopyAllData(KELZEBObject* iOther, KELZEBCopy* iCopy, int iMode) {
  if (!iOther || !iOther->IsA(ZEBBodyType)) {
    KELPYLNULL();
    return;
  }
  KELZEBGeoRep::CopyAllData(iOther, iCopy, iMode);
  TakeBodyOf(iOther);
}

KELZEBObject* KELZEBBody::CreateCopy(KELZEBCopy* iCopy) {
  KELZEBContainer* target = iCopy ? iCopy->GetTargetContainer() : nullptr;
  KELZEBGeoContainer* container = (target && target->IsA(ZEBGeoContainerType))
                                      ? static_cast<KELZEBGeoContainer*>(target)
                                      : GetZEBGeoContainer();
  if (!container) {
    KELPYLNULL();
    KELPYLNULL();
    return nullptr;
  }
  KELZEBBody* copy = Create(container);
  if (!copy) {
    KELPYLNULL();
    return nullptr;
  }
  if (!iCopy) {
    copy->SetUndoMode(0);
    copy->IdenticalDataCopy(this);
  } else {
    iCopy->SetCopy(this, copy, 1);
    copy->CopyAllData(this, iCopy, 0);
  }
  return copy;
}

void KELZEBBody::IdenticalDataCopy(KELZEBObject* iOther) {
  // A body whose data a delete gave back has no modeller body: its exact
  // copy (the image the undo takes of it) has none either, and that is no
  // fault. A copy that lost one is.
  bool expected = true;
  if (iOther && iOther->IsA(ZEBBodyType)) {
    KELZEBGeoRep::IdenticalDataCopy(iOther);
    TakeBodyOf(iOther);
    expected = static_cast<KELZEBBody*>(iOther)->_PYLBody != nullptr;
  }
  if (!_PYLBody && expected) KELSysCheckFailure("ExpressionCheck:PYLBody", KELBodySource, 0);
}

void KELZEBBody::UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) {
  KELZEBGeoRep::UndoRedoDataSwapping(iOther, iEvent);
  // The atoms changed systems with the swap: the modeller bodies they
  // mirror go with them (each body keeps the one use it holds), and the
  // reverse tables are rebuilt on the next lookup.
  if (iOther && iOther->IsA(ZEBBodyType)) {
    KELZEBBody* other = static_cast<KELZEBBody*>(iOther);
    std::swap(_PYLBody, other->_PYLBody);
    NoteChange();
    other->NoteChange();
    for (KELZEBBody* body : {this, other}) {
      delete body->_ReverseTable;
      body->_ReverseTable = nullptr;
      if (body->_ReverseLinks > 0) body->_ReverseLinks = -body->_ReverseLinks;
    }
  }
  if (!IsZEBLinkEmpty()) return;
  int leaves = 0, modified = 0, comesBack = 0;
  KELZEBLog::AnalyzeEvent(iEvent, leaves, modified, comesBack);
  KELZEBContainer* current = GetContainer();
  KELZEBContainer* next = iOther ? iOther->GetContainer() : current;
  if (!current) {
    KELSysCheckFailure("ExpressionCheck:ZEBContainer_Prev", KELBodySource, 0);
    return;
  }
  if (!next) {
    KELSysCheckFailure("ExpressionCheck:ZEBContainer_Next", KELBodySource, 0);
    return;
  }
  if (leaves) {
    current->RemoveSystem(this);
  } else if (comesBack) {
    next->AddSystem(this, 0);
  } else if (current != next) {
    next->AddSystem(this, 0);
    current->RemoveSystem(this);
  }
}

bool KELZEBBody::Compare(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  if (!IsA(iOther->GetType()) || GetTag() != iOther->GetTag()) return false;
  KELZEBSystem* other = static_cast<KELZEBSystem*>(iOther);
  return CompareAtoms(other) && ComparePorts(other);
}

// ---- check-up ----

HRESULT KELZEBBody::CheckUp(int iMode) {
  if (iMode == KELCheckUpSkipped || KELZEBSysUtilities::GetCheckupLevel() < 1) return S_OK;
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (!_PYLBody) {
    out << " KELZEBBody::CheckUp() ";
    Dump(&out.Stream());
    KELSysCheckFailure("ExpressionCheck:0", KELBodySource, 0);
    return E_FAIL;
  }
  std::vector<KELCell*> cells;
  _PYLBody->GetAllCells(-1, cells);
  ReverseLinkActivation();
  HRESULT result = S_OK;
  for (size_t i = cells.size(); i-- > 0;) {
    KELCell* cell = cells[i];
    if (cell->GetDimension() == 3) {
      cells[i] = cells.back();
      cells.pop_back();
      continue;
    }
    KELZEBGeometry* atom = FindGeometry(cell);
    if (!atom || atom->GetSystem() != this) {
      out << " KELZEBBody::CheckUp() " << cell->GetTypeName() << "_" << cell->GetPersistentTag() << " of "
          << _PYLBody->GetTypeName() << "_" << _PYLBody->GetPersistentTag() << " is not linked to the ";
      Dump(&out.Stream());
      KELSysCheckFailure("ExpressionCheck:0", KELBodySource, 0);
      result = E_FAIL;
    }
  }
  // One atom per cell of the modeller body, and none on another cell: two
  // atoms on one cell or an atom on a cell the body lost map back alike.
  int atoms = 0;
  for (KELZEBAtom* atom = GetNextAtom(nullptr, ZEBGeometryType); atom; atom = GetNextAtom(atom, ZEBGeometryType)) ++atoms;
  const std::unordered_set<const KELGeometry*> held(cells.begin(), cells.end());
  if (GetReverseLinkTableSize() != static_cast<int>(cells.size()) || atoms != static_cast<int>(cells.size())) {
    for (KELZEBAtom* atom = GetNextAtom(nullptr, ZEBGeometryType); atom; atom = GetNextAtom(atom, ZEBGeometryType)) {
      KELZEBGeometry* geometry = static_cast<KELZEBGeometry*>(atom);
      KELGeometry* pyl = geometry->GetPYLGeometry();
      if (pyl && held.count(pyl) && FindGeometry(pyl) == geometry) continue;
      out << " KELZEBBody::CheckUp() invalid ZEBGeometry ";
      if (pyl) out << pyl->GetTypeName() << "_" << pyl->GetPersistentTag();
      out << " must not be linked to the the ZEBGeometry ";
      geometry->Dump(&out.Stream());
      out << " for ";
      Dump(&out.Stream());
      KELSysCheckFailure("ExpressionCheck:0", KELBodySource, 0);
      result = E_FAIL;
    }
  }
  ReverseLinkDeactivation();
  return result;
}

// ---- update from a modeller journal ----

namespace {
// Mark states of the update.
constexpr int KELKept = 0;
constexpr int KELNoImage = 1;
constexpr int KELUntaken = 2;
constexpr int KELTaken = 3;
constexpr int KELWanted = 4;

// The update's four marks on the modeller cells it visits, kept in a table
// of those cells rather than on the cells: a one-face update on a large
// body then touches a few slots of one small block, not an attribute block
// per cell spread over the body's memory. Nothing is left on the cells.
class KELUpdateMarks {
 public:
  explicit KELUpdateMarks(size_t iCells) { _Marks.Reserve(iCells); }
  bool HasState(KELIPYLObject* iCell) const { return Has(iCell, kState); }
  int GetState(KELIPYLObject* iCell, int iDefault = KELKept) const {
    const Mark* mark = _Marks.Find(iCell);
    return mark && (mark->Present & (1u << kState)) ? mark->State : iDefault;
  }
  void SetState(KELIPYLObject* iCell, int iState) {
    if (Mark* mark = Take(iCell)) {
      mark->State = iState;
      mark->Present |= 1u << kState;
    }
  }
  template <class T>
  T* Get(KELIPYLObject* iCell, int iKey) const {
    const Mark* mark = _Marks.Find(iCell);
    return mark && (mark->Present & (1u << iKey)) ? static_cast<T*>(mark->Values[iKey]) : nullptr;
  }
  template <class T>
  void Set(KELIPYLObject* iCell, int iKey, T* iValue) {
    if (Mark* mark = Take(iCell)) {
      mark->Values[iKey] = const_cast<void*>(static_cast<const void*>(iValue));
      mark->Present |= 1u << iKey;
    }
  }
  bool Has(KELIPYLObject* iCell, int iKey) const {
    const Mark* mark = _Marks.Find(iCell);
    return mark && (mark->Present & (1u << iKey));
  }
  void Remove(KELIPYLObject* iCell, int iKey) {
    if (Mark* mark = _Marks.Find(iCell)) mark->Present &= ~(1u << iKey);
  }

  int StateKey() const { return kState; }
  int ImageKey() const { return kImage; }
  int OwnerKey() const { return kOwner; }
  int SourceKey() const { return kSource; }

 private:
  static constexpr int kState = 0, kImage = 1, kOwner = 2, kSource = 3;
  struct Mark {
    void* Values[4] = {};  // image, owner, source by key; the state slot unused
    int State = KELKept;
    unsigned Present = 0;  // a bit per key
  };
  Mark* Take(KELIPYLObject* iCell) {
    if (!iCell) return nullptr;
    return _Marks.Insert(iCell, Mark{}).first;
  }
  KELFlatMap<const KELIPYLObject*, Mark> _Marks;
};

int KELDimensionOf(const KELIPYLObject* iObject) {
  return iObject->IsATypeOf(KELPYLTypeCode::Cell) ? static_cast<const KELCell*>(iObject)->GetDimension() : -1;
}

void KELTraceCell(const char* iText, int iState, const char* iWhat, size_t iPos, const KELIPYLObject* iCell) {
  KELPYLOutput::GetOut() << " KELZEBBody::Update " << iText << iState << " for " << iWhat << "[" << iPos << "] "
                         << iCell->GetTypeName() << " _" << iCell->GetPersistentTag() << "\n";
}
}  // namespace

void KELZEBBody::Update(KELBody* iNewBody, KELPYLJournalList* iJournal, KELZEBLog* iLog) {
  const bool debug = KELZEBSysUtilities::Is_ZEB_Debug_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  // 1. A body new in this log has its atoms' modifications unlogged.
  KELZEBLog* modLog = nullptr;
  if (iLog && !iLog->IsNewObject(this, nullptr)) {
    iLog->LogModifiedObject(this, nullptr, 0);
    modLog = iLog;
  }
  KELZEBGeoContainer* container = GetZEBGeoContainer();
  std::vector<KELZEBGeometry*> created;
  auto makeAtom = [&](KELCell* iCell) -> KELZEBGeometry* {
    KELZEBGeometry* atom = KELZEBGeometry::Create(container);
    if (!atom) return nullptr;
    atom->SetPYLGeometry(iCell, 0);
    AddAtomW(atom, nullptr);
    atom->Release();  // the atom loop holds it
    if (iLog) iLog->LogNewObject(atom, nullptr, 0);
    created.push_back(atom);
    return atom;
  };

  // 3. First filling.
  if (!GetNextAtom(nullptr, ZEBGeometryType)) {
    ForgetAtomIndex();
    std::vector<KELCell*> newCells;
    if (iNewBody) iNewBody->GetAllCells(-1, newCells);
    for (KELCell* cell : newCells)
      if (cell && cell->GetDimension() < 3) makeAtom(cell);
    SetPYLBody(iNewBody, KELNoForce);
    return;
  }
  // 6.
  const bool boolean = KELZEBSysUtilities::Is_PYL_Boolean_Activated();
  const int lastRequest = boolean ? KELPYLJournalThroughCreations : KELPYLJournalModifications;
  const int firstRequest = boolean ? KELPYLJournalCreationsSameDimension : KELPYLJournalModifications;

  // 2. The new cells, and the atoms to visit from the last to the first.
  // A new body started from ours, whose cells all have their atoms, tells
  // which cells came and went: only those and the images of the gone ones
  // can change, every other cell keeps its atom as it is. The traces list
  // every cell, so they take the whole walk.
  std::vector<KELCell*> newCells;
  std::vector<KELZEBAtom*> oldAtoms;
  const bool changedOnly = !debug && SelectChangedCells(iNewBody, iJournal, lastRequest, newCells, oldAtoms);
  if (!changedOnly) {
    ForgetAtomIndex();
    if (iNewBody) iNewBody->GetAllCells(-1, newCells);
    for (KELZEBAtom* a = GetLastAtom(); a; a = GetPreviousAtom(a)) oldAtoms.push_back(a);
  }

  KELUpdateMarks marks(newCells.size() + oldAtoms.size());
  // 4. Every new cell starts untaken.
  for (size_t i = newCells.size(); i-- > 0;) {
    marks.SetState(newCells[i], KELUntaken);
    if (debug) KELTraceCell("init ", KELUntaken, "newcell", i + 1, newCells[i]);
  }
  // 5.
  if (iJournal && debug) {
    out << " KELZEBBody::Update PYL journal dump \n";
    iJournal->Dump(out.Stream());
  }
  // 7.
  // Deleted on every way out, a failed deletion's error too.
  std::unique_ptr<KELZEBDelete> deleter(container ? KELZEBDelete::Create(container) : nullptr);
  if (!deleter) KELPYLNULL();
  if (deleter) deleter->SetZEBLog(iLog);
  std::vector<KELZEBGeometry*> handed;
  auto handOver = [&](KELZEBGeometry* iAtom) {
    if (deleter) deleter->AddHandle(iAtom);
    handed.push_back(iAtom);
  };

  // 8. Old cells, each once, owned by the first of its atoms.
  std::vector<KELGeometry*> oldCells;
  for (KELZEBAtom* a : oldAtoms) {
    if (!a->IsA(ZEBGeometryType)) continue;
    KELZEBGeometry* atom = static_cast<KELZEBGeometry*>(a);
    KELGeometry* cell = atom->GetPYLGeometry();
    if (!cell) {
      KELPYLNULL();
      continue;
    }
    if (KELZEBGeometry* later = marks.Get<KELZEBGeometry>(cell, marks.OwnerKey())) {
      atom->TransferLinks(later);
      handOver(later);
      marks.Set(cell, marks.OwnerKey(), atom);
    } else {
      marks.Set(cell, marks.OwnerKey(), atom);
      oldCells.push_back(cell);
    }
  }

  // 9. Image choice. Kept cells are marked first: an old cell the journal
  // sends to a kept cell must find it taken, or choosing it would put this
  // cell's atom in the owner mark and lose the kept cell's own atom.
  std::unordered_set<const KELIPYLObject*> keptCells;
  for (size_t pos = 0; pos < oldCells.size(); ++pos) {
    KELGeometry* cell = oldCells[pos];
    if (!marks.HasState(cell)) continue;
    keptCells.insert(cell);
    marks.SetState(cell, KELKept);
    marks.Set(cell, marks.ImageKey(), static_cast<KELIPYLObject*>(cell));
    marks.Set(cell, marks.SourceKey(), marks.Get<KELZEBGeometry>(cell, marks.OwnerKey()));
    if (debug) KELTraceCell("init ", KELKept, "oldcell", pos + 1, cell);
  }
  // Lists of the image choice, emptied for each old cell.
  std::vector<KELIPYLObject*> found;
  std::vector<KELIPYLObject*> kept;
  std::vector<KELIPYLObject*> lasts;
  for (size_t pos = 0; pos < oldCells.size(); ++pos) {
    KELGeometry* cell = oldCells[pos];
    if (keptCells.count(cell)) continue;
    KELZEBGeometry* owner = marks.Get<KELZEBGeometry>(cell, marks.OwnerKey());
    found.clear();
    if (iJournal) iJournal->FindLasts(cell, found, lastRequest);
    kept.clear();
    const int dimension = KELDimensionOf(cell);
    lasts = found;
    for (KELIPYLObject* image : lasts) {
      if (!image || image == cell || KELDimensionOf(image) != dimension) continue;
      found.clear();
      if (iJournal)
        iJournal->FindFirsts(image, found, firstRequest);
      else
        found.push_back(cell);
      if (!marks.HasState(image)) {
        if (debug)
          out << " KELZEBBody::Update journal trouble for oldcell[" << pos + 1 << "] " << cell->GetTypeName()
              << " Tag= " << cell->GetPersistentTag() << " image is already used " << image->GetTypeName()
              << " Tag= " << image->GetPersistentTag() << "\n";
        continue;
      }
      if (found.size() == 1)
        kept.insert(kept.begin(), image);
      else
        kept.push_back(image);
    }
    if (kept.empty()) {
      marks.SetState(cell, KELNoImage);
      marks.Set<KELIPYLObject>(cell, marks.ImageKey(), nullptr);
      if (debug)
        out << " KELZEBBody::Update oldcell[" << pos + 1 << "] " << cell->GetTypeName() << " Tag= "
            << cell->GetPersistentTag() << " to be deleted \n";
      continue;
    }
    KELIPYLObject* chosen = nullptr;
    for (KELIPYLObject* image : kept) {
      const int state = marks.GetState(image);
      bool justChosen = false;
      if (state == KELUntaken && !chosen) {
        chosen = image;
        justChosen = true;
        marks.SetState(image, KELTaken);
        marks.Set(image, marks.OwnerKey(), owner);
      } else if (state != KELUntaken) {
        marks.SetState(image, KELWanted);
        if (debug)
          out << " KELZEBBody::Update oldcell[" << pos + 1 << "] image is already used " << image->GetTypeName()
              << " Tag= " << image->GetPersistentTag() << "\n";
      }
      marks.Set(image, marks.SourceKey(), owner);
      if (justChosen) {
        marks.Set(cell, marks.ImageKey(), image);
        marks.SetState(cell, KELTaken);
        if (debug)
          out << " KELZEBBody::Update oldcell[" << pos + 1 << "] image is a " << image->GetTypeName()
              << " Tag= " << image->GetPersistentTag() << "\n";
      }
    }
    if (!chosen) {
      marks.Set(cell, marks.ImageKey(), kept.front());
      marks.SetState(cell, marks.GetState(kept.front()));
    }
  }

  // 10. Application.
  for (KELGeometry* cell : oldCells) {
    marks.Remove(cell, marks.StateKey());
    KELZEBGeometry* atom = marks.Get<KELZEBGeometry>(cell, marks.OwnerKey());
    KELIPYLObject* image = marks.Get<KELIPYLObject>(cell, marks.ImageKey());
    marks.Remove(cell, marks.ImageKey());
    // A kept cell keeps its owner mark until the new cells are done: an old
    // cell merged into it, applied later, must find its atom.
    if (image != cell) marks.Remove(cell, marks.OwnerKey());
    if (!atom) continue;
    if (!image) {
      if (iLog) iLog->LogReleasedObject(atom, nullptr, 0);
      handOver(atom);
      continue;
    }
    if (image == cell) continue;
    if (keptCells.count(image)) {
      // Merged into a cell both bodies hold: the kept cell's atom stays and
      // takes over this one's links.
      KELZEBGeometry* keeper = marks.Get<KELZEBGeometry>(image, marks.OwnerKey());
      if (keeper && keeper != atom) {
        if (modLog) modLog->LogModifiedObject(keeper, nullptr, 0);
        if (iLog) iLog->LogReleasedObject(atom, keeper, 0);
        keeper->TransferLinks(atom);
        handOver(atom);
        continue;
      }
    }
    if (modLog) modLog->LogModifiedObject(atom, nullptr, 0);
    // A textured face whose surface kind changed gets its UV map refitted.
    if (KELZEBTransfoUV::IsActivated() && atom->GetAttribute(ZEBTextureAttributeType) &&
        cell->IsATypeOf(KELPYLTypeCode::Face) && image->IsATypeOf(KELPYLTypeCode::Face) &&
        KELZEBGeoCellTools::GetCanonicity(cell) != KELZEBGeoCellTools::GetCanonicity(static_cast<KELGeometry*>(image)))
      KELZEBTransfoUV().UpdateTransfoUV(atom, nullptr, static_cast<KELFace*>(image));
    atom->SetPYLGeometry(static_cast<KELGeometry*>(image), 0);
    KELZEBGeometry* other = marks.Get<KELZEBGeometry>(image, marks.OwnerKey());
    if (!other) {
      // An image without owner mark: this atom owns it now.
      KELPYLNULL();
      marks.Set(image, marks.OwnerKey(), atom);
    } else if (other != atom) {
      if (iLog) iLog->LogReleasedObject(other, atom, 0);
      marks.Set(image, marks.OwnerKey(), atom);
      atom->TransferLinks(other);
      handOver(other);
    }
    KELZEBGeometry* source = marks.Get<KELZEBGeometry>(image, marks.SourceKey());
    if (source && source != atom) atom->CopyData(source, nullptr, 1);
  }

  // 11. New cells no atom reached.
  for (size_t pos = 0; pos < newCells.size(); ++pos) {
    KELCell* cell = newCells[pos];
    const int state = marks.GetState(cell);
    marks.Remove(cell, marks.StateKey());
    if (state == KELUntaken && cell->GetDimension() < 3) {
      KELZEBGeometry* atom = makeAtom(cell);
      KELZEBGeometry* source = marks.Get<KELZEBGeometry>(cell, marks.SourceKey());
      if (atom && source) atom->CopyData(source, nullptr, 0);
      if (debug)
        out << " KELZEBBody::Update ajout cellule[" << pos + 1 << "] " << cell->GetTypeName() << " Tag= "
            << cell->GetPersistentTag() << " Attribut courant= " << KELUntaken << "\n";
    }
    // Owner marks are taken off every new cell, also those whose state went
    // with an earlier application.
    marks.Remove(cell, marks.OwnerKey());
    marks.Remove(cell, marks.SourceKey());
  }

  // 12.
  if (changedOnly) FollowAtoms(iNewBody, created, handed);
  if (deleter) {
    const HRESULT deleted = !handed.empty() ? deleter->Run() : S_OK;
    deleter.reset();
    // Atoms left on cells the new body does not hold would break the model.
    if (FAILED(deleted)) KELThrow(KELError("KELZEBBody", "Update", 1));
  }
  SetPYLBody(iNewBody, KELNoForce);
  // The atoms moved, came and went: a table kept on across the update
  // would name gone atoms and miss new ones. It is built again when asked.
  ForgetReverseTable();
  if (changedOnly) KeepAtomIndex();
}

// ---- stream ----

void KELZEBBody::GetLinkedGeometry(KELZEBSysStream* iStream) {
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  if (!stream) {
    KELPYLNULL();
    return;
  }
  GetLinkedGeometryFromAtoms(stream);
  GetLinkedGeometryFromPorts(stream);
  if (_PYLBody) {
    stream->AddGeometryToStream(_PYLBody);
  } else {
    // The reader takes a modeller body for every model body: without one
    // it would take the next body's and refuse the model, so none is written.
    KELPYLNULL();
    stream->SetFailed();
  }
  KELListPtrKELZEBAttrRef references;
  GetAttributeReferences(references);
  stream->AddAttrReferenceToStream(&references);
}

HRESULT KELZEBBody::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  const bool dump = KELZEBSysUtilities::Is_ZEB_StreamDump_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (dump) {
    out << "\n" << "         KELZEBBody::Stream begins : " << "\n";
    out << "         KELZEBBody::Stream Tag : " << GetTag() << "\n";
  }
  iStream->WriteObject(this);
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  if (KELZEBStreamStatistics* statistics = stream ? stream->GetStatistics() : nullptr) ++statistics->_Bodies;
  StreamAtoms(iStream);
  StreamPorts(iStream);
  SetIsStreamed();
  if (dump) out << "         KELZEBBody::Stream ended " << "\n" << "\n";
  return iStream->GetStatus();
}

HRESULT KELZEBBody::UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  KELZEBGeoStream* stream = dynamic_cast<KELZEBGeoStream*>(iStream);
  if (!stream || !iContainer) {
    KELPYLNULL();
    if (iStream) iStream->SetFailed();
    return E_POINTER;
  }
  const bool dump = KELZEBSysUtilities::Is_ZEB_StreamDump_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (dump) out << "         KELZEBBody::UnStream begins : " << "\n";
  if (!stream->ReadObject(this) || FAILED(UnStreamAtoms(stream, iContainer)) ||
      FAILED(UnStreamPorts(stream, iContainer)))
    return E_FAIL;
  if (dump) out << "         KELZEBBody::UnStream Tag : " << GetTag() << "\n";
  KELIPYLObject* object = KELPYLValidObject(stream->GetLinkedObject(), KELPYLTypeCode::Body, nullptr, 0);
  KELBody* body = dynamic_cast<KELBody*>(object);
  if (!body) {
    KELPYLNULL();
    stream->SetFailed();
    return E_FAIL;
  }
  SetPYLBody(body, KELNoForce);
  if (dump) {
    out << "         KELZEBBody::UnStream Synchro with KELBody : " << body->GetPersistentTag() << "\n";
    out << "         KELZEBBody::UnStream ended " << "\n";
  }
  return S_OK;
}

void KELZEBBody::SwapUndoData(KELZEBObject* iOther) {
  KELZEBGeoRep::SwapUndoData(iOther);
  if (!iOther || iOther == this || !iOther->IsA(ZEBBodyType)) return;
  KELZEBBody* other = static_cast<KELZEBBody*>(iOther);
  std::swap(_PYLBody, other->_PYLBody);
  NoteChange();
  other->NoteChange();
  // The atoms' cells changed with the swap.
  ForgetReverseTable();
  other->ForgetReverseTable();
}

void KELZEBBody::ForgetReverseTable() {
  delete _ReverseTable;
  _ReverseTable = nullptr;
  if (_ReverseLinks > 0) _ReverseLinks = -_ReverseLinks;
}

void KELZEBBody::AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const {
  KELZEBGeoRep::AppendUndoSignature(ioWords);
  ioWords.push_back(reinterpret_cast<std::uintptr_t>(_PYLBody));
}
