/*
 * Keeps what a sketch operation leaves behind, namely its exported bodies and a journal of
 * modeller changes, and translates that journal into sketch cells. InitJournalList has to run
 * before the journal can answer anything. Created cells are numbered by flattening the journal
 * afresh at each call, while images are found by following modifications to their last objects.
 * Both paths go through SketchCellOf, which filters out objects that no longer exist.
 */
#include "KEL3DSkOperator.h"

#include <new>

#include "KEL3DSkCell.h"
#include "KEL3DSkContainer.h"
#include "KEL3DSkToolkit.h"
#include "KELCell.h"
#include "KELGeoFactory.h"
#include "KELFatal.h"
#include "KELPYLJournalList.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"

KEL3DSkOperator::KEL3DSkOperator(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody)
    : _Container(iContainer),
      _Body(iBody),
      _Result(nullptr),
      _Journal(nullptr),
      _VisualizationMode(1),
      _SavedOperationType(-1),
      _ExportDiagnostic(KEL3DSkNotExported) {}

// Only forgets the pointers. The journal is deleted by DeleteJournalList or belongs to whoever
// took it through GetJournalList.
KEL3DSkOperator::~KEL3DSkOperator() {
  _Container = nullptr;
  _Body = nullptr;
  _Result = nullptr;
  _Journal = nullptr;
}

void KEL3DSkOperator::GetExportedBodies(KELListPtrKEL3DSkBody& oBodies) const {
  if (oBodies.Size() != 0) KELPYLNULL();
  // Adds to the caller's list without emptying it first.
  oBodies.Append(_ExportedBodies);
}

void KEL3DSkOperator::AddExportedBody(KEL3DSkBody* iBody) {
  // Null bodies and bodies already listed are skipped.
  if (iBody && !_ExportedBodies.Locate(iBody, 1)) _ExportedBodies.Append(iBody);
}

void KEL3DSkOperator::AddExportedBodies(KELListPtrKEL3DSkBody& iBodies) {
  for (int i = 1; i <= iBodies.Size(); ++i) AddExportedBody(iBodies[i]);
}

KELPYLJournalList* KEL3DSkOperator::GetJournalList(unsigned char iGive) {
  KELPYLJournalList* journal = _Journal;
  if (!journal) KELPYLNULL();
  // With iGive the caller becomes the owner, and a later DeleteJournalList finds nothing to
  // delete.
  if (iGive) _Journal = nullptr;
  return journal;
}

KELPYLJournalList* KEL3DSkOperator::InitJournalList() {
  // An existing journal is kept, so repeated calls go on filling the same one. If memory runs out
  // the result is null rather than an exception.
  if (!_Journal) _Journal = new (std::nothrow) KELPYLJournalList(nullptr);
  if (!_Journal) KELPYLNULL();
  return _Journal;
}

void KEL3DSkOperator::DeleteJournalList() {
  delete _Journal;
  _Journal = nullptr;
}

const KELTolerance& KEL3DSkOperator::GetToleranceObject() const {
  if (!_Container) KELFatalError("AssertionFailed:_Container", "KEL3DSkOperator", __LINE__);
  KELZEBGeoContainer* geo = _Container->GetZEBGeoContainer();
  if (!geo) KELFatalError("AssertionFailed:GeoCont", "KEL3DSkOperator", __LINE__);
  return geo->GetToleranceObject();
}

namespace {
KELZEBGeoContainer* GeoOf(KEL3DSkContainer* iContainer) {
  KELZEBGeoContainer* geo = iContainer ? iContainer->GetZEBGeoContainer() : nullptr;
  if (!geo) KELPYLNULL();
  return geo;
}
}  // namespace

double KEL3DSkOperator::GetDistanceTolerance() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetDistanceTolerance() : 0.0;
}
double KEL3DSkOperator::GetAngleTolerance() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetAngleTolerance() : 0.0;
}
double KEL3DSkOperator::GetEpsgForLengthTest() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetEpsgForLengthTest() : 0.0;
}
double KEL3DSkOperator::GetLargeEpsgForLengthTest() const {
  KELZEBGeoContainer* geo = GeoOf(_Container);
  return geo ? geo->GetLargeEpsgForLengthTest() : 0.0;
}

// Walks nested journals in place and keeps the first output of each creation. A creation X, a
// nested journal with Y and Z, then a creation W give X, Y, Z, W. GetNbCreatedCells and
// GetCreatedCell rely on this same order.
void KEL3DSkOperator::GetCreatedCells(const KELPYLJournalList* iJournal, std::vector<KELPYLJournalEntry>& oCreated) {
  for (int i = 1; i <= iJournal->GetNbItems(); ++i) {
    const KELPYLJournalItem* item = iJournal->GetItem(i);
    if (item->GetType() == KELPYLJournalCreation && !item->GetOutputs().empty())
      oCreated.push_back(item->GetOutputs().front());
    else if (item->GetType() == KELPYLJournalNested && item->GetJournal())
      GetCreatedCells(item->GetJournal(), oCreated);
  }
}

KEL3DSkCell* KEL3DSkOperator::SketchCellOf(KELIPYLObject* iObject) const {
  // The journal outlives the objects it names: only an object its factory
  // still holds may be read.
  if (!iObject || !_Container) return nullptr;
  KELGeoFactory* main = _Container->GetGeoFactory();
  KELGeoFactory* factories[] = {main, main ? main->GetImplicitFactory() : nullptr,
                                _Container->GetImplicitTargetGeoFactory()};
  bool alive = false;
  for (KELGeoFactory* factory : factories) alive = alive || (factory && factory->Contains(iObject));
  if (!alive) return nullptr;
  // The cast reads the object itself, so it may only come after a factory has confirmed the
  // pointer. An object that is not a cell gives null.
  KELCell* cell = dynamic_cast<KELCell*>(iObject);
  return cell ? KEL3DSkToolkit::Get3DSkCell(_Container, cell) : nullptr;
}

int KEL3DSkOperator::GetNbCreatedCells() const {
  if (!_Journal) return 0;
  std::vector<KELPYLJournalEntry> created;
  GetCreatedCells(_Journal, created);
  return static_cast<int>(created.size());
}

// iPosition runs from 1 to GetNbCreatedCells, so position 3 reads created[2]. Out of range, both
// outputs stay untouched; oCell becomes null when the created object is gone, and origins are
// still added in that case.
void KEL3DSkOperator::GetCreatedCell(int iPosition, KEL3DSkCell*& oCell, KELListPtrKEL3DSkCell& oOrigins) const {
  if (!_Journal) return;
  std::vector<KELPYLJournalEntry> created;
  GetCreatedCells(_Journal, created);
  if (iPosition < 1 || iPosition > static_cast<int>(created.size())) return;
  const KELPYLJournalEntry& entry = created[iPosition - 1];
  if (entry.GetDimension() < 0) return;
  oCell = SketchCellOf(entry.Object);
  std::vector<KELIPYLObject*> firsts;
  _Journal->FindFirsts(entry.Object, firsts, KELPYLJournalThroughCreations);
  for (KELIPYLObject* first : firsts)
    if (KEL3DSkCell* origin = SketchCellOf(first)) oOrigins.Append(origin);
}

// Needs a journal, which both callers check first. Two cells merged into one yield a single image,
// because cells already in oImages are not added again.
void KEL3DSkOperator::AppendImages(KELCell* iCell, KELListPtrKEL3DSkCell& oImages) const {
  std::vector<KELIPYLObject*> lasts;
  _Journal->FindLasts(iCell, lasts, KELPYLJournalModifications);
  for (KELIPYLObject* last : lasts) {
    KEL3DSkCell* image = SketchCellOf(last);
    if (image && !oImages.Locate(image, 1)) oImages.Append(image);
  }
}

void KEL3DSkOperator::GetNewObjects(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkCell& oImages) const {
  if (!_Journal) {
    // Without a journal nothing is known to have changed, so the cells stand as their own images.
    oImages.Append(iCells);
    return;
  }
  for (int i = 1; i <= iCells.Size(); ++i)
    if (KELCell* cell = iCells[i] ? iCells[i]->GetPYLCell() : nullptr) AppendImages(cell, oImages);
}

void KEL3DSkOperator::GetNewObjects(KELListPtrKELCell& iCells, KELListPtrKEL3DSkCell& oImages) const {
  // Unlike sketch cells, modeller cells cannot be returned as their own images, so the list stays
  // as it was.
  if (!_Journal) {
    KELPYLNULL();
    return;
  }
  for (int i = 1; i <= iCells.Size(); ++i)
    if (iCells[i]) AppendImages(iCells[i], oImages);
}
