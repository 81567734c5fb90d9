/*
 * Records reports as items and answers history queries from an index of the flattened journal,
 * built when first asked for. Each journal has a revision that goes up with every change in it or
 * below it, and the index is good only while it carries the same number. Report extends the
 * indexes whose order it ends; other changes leave them to be rebuilt. Find walks the index with
 * an explicit stack, moving strictly forward or backward in report order. Nested journals are held
 * by plain pointer in the items, so the list's destructor, Detach and MoveItemsInto handle their
 * ownership by hand.
 */
#include "KELPYLJournalList.h"

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <unordered_set>
#include <utility>

#include "KELIPYLObject.h"
#include "KELPYLTypeCode.h"
#include "KELPYLnull.h"

namespace {
// The only place here that calls a modeller object, so the object must be non-null and still alive
// when it is reported or asked about. Everything later uses the recorded values.
KELPYLJournalEntry EntryOf(KELIPYLObject* iObject) {
  return {iObject, iObject->GetPersistentTag(), iObject->GetTypeCode()};
}

// Appends the non-null objects of a list, each once, in order (repeats
// looked for from iFrom on); tells whether a null was met. Returns how many
// were appended.
size_t AppendEntries(const std::vector<KELIPYLObject*>& iObjects, size_t iFrom, std::vector<KELPYLJournalEntry>& ioEntries,
                     bool& ioHadNull) {
  const size_t before = ioEntries.size();
  for (KELIPYLObject* object : iObjects) {
    if (!object) {
      ioHadNull = true;
      continue;
    }
    // Inputs and outputs are checked for repeats separately, so an object may stand on both sides.
    // Inputs a, a, b and output a give the entries a, b, a with counts 2 and 1.
    const KELPYLJournalEntry entry = EntryOf(object);
    const auto from = ioEntries.begin() + static_cast<std::ptrdiff_t>(iFrom);
    if (std::find(from, ioEntries.end(), entry) == ioEntries.end()) ioEntries.push_back(entry);
  }
  return ioEntries.size() - before;
}

// The counts are those left after nulls and repeats are dropped. A creation may have no inputs,
// and type 10 falls to the default because nested journals do not come in as reports.
bool FitsType(int iType, size_t iNbInputs, size_t iNbOutputs) {
  switch (iType) {
    case KELPYLJournalCreation: return iNbOutputs != 0;
    case KELPYLJournalModification:
    case KELPYLJournalMerge: return iNbInputs != 0 && iNbOutputs != 0;
    case KELPYLJournalDeletion: return iNbInputs != 0 && iNbOutputs == 0;
    case KELPYLJournalInformation: return iNbInputs != 0 || iNbOutputs != 0;
    default: return false;
  }
}

const char* TypeLabel(int iType) {
  switch (iType) {
    case KELPYLJournalCreation: return "creation";
    case KELPYLJournalModification: return "modification";
    case KELPYLJournalMerge: return "merge";
    case KELPYLJournalDeletion: return "deletion";
    case KELPYLJournalInformation: return "information";
    default: return "nested";
  }
}

// Steps and answers met by a history walk: a short list scanned while the
// walk is small, a hash set once it grows.
template <class Key, class Hash>
class SeenSet {
 public:
  bool Insert(const Key& iKey) {
    if (_List.size() < kScanned) {
      if (std::find(_List.begin(), _List.end(), iKey) != _List.end()) return false;
      _List.push_back(iKey);
      return true;
    }
    // The seventeenth distinct key finds the list full and the set empty, so the 16 listed keys
    // are copied over first. The list then stays full, which sends later calls straight here until
    // Clear.
    if (_Set.empty()) _Set.insert(_List.begin(), _List.end());
    return _Set.insert(iKey).second;
  }
  void Clear() {
    _List.clear();
    if (!_Set.empty()) _Set.clear();
  }

 private:
  static constexpr size_t kScanned = 16;
  std::vector<Key> _List;
  std::unordered_set<Key, Hash> _Set;
};

// The bound is part of the key: the same object reached through a later report has fewer reports
// left to follow, so its walk can end elsewhere.
struct FindStep {
  KELPYLJournalEntry Entry;
  int Bound;  // position of the report that led here
  bool operator==(const FindStep& iOther) const { return Entry == iOther.Entry && Bound == iOther.Bound; }
};
struct EntryKeyHash {
  size_t operator()(const KELPYLJournalEntry& iEntry) const {
    // The type code is left out, as in the entry's equality, so that equal entries hash alike.
    return std::hash<const void*>()(iEntry.Object) ^ (std::hash<int>()(iEntry.Tag) * 0x9e3779b97f4a7c15ull);
  }
};
struct StepHash {
  size_t operator()(const FindStep& iStep) const {
    return EntryKeyHash()(iStep.Entry) ^ (std::hash<int>()(iStep.Bound) * 0xc2b2ae3d27d4eb4full);
  }
};
struct FindScratch {
  std::vector<FindStep> Stack;
  SeenSet<FindStep, StepHash> Visited;
  SeenSet<KELPYLJournalEntry, EntryKeyHash> Found;
};

// The thread's scratch, looked up once per query.
[[gnu::noinline]] FindScratch& TheFindScratch() {
  thread_local FindScratch scratch;
  return scratch;
}

void DumpEntries(std::ostream& ioStream, const char* iLabel, std::span<const KELPYLJournalEntry> iEntries) {
  ioStream << ' ' << iLabel << ':';
  for (const KELPYLJournalEntry& entry : iEntries) ioStream << ' ' << KELPYLTypeCode::Name(entry.TypeCode) << '#' << entry.Tag;
}
}  // namespace

size_t KELPYLJournalList::EntryPositions::SlotOf(const KELIPYLObject* iObject, int iTag) const {
  // Linear probing from the hash; the table always has a free slot.
  const size_t mask = _Slots.size() - 1;
  // The mask stands for a modulo only because the table size is a power of two, and the table must
  // not be empty. The type code passed as 0 has no effect on the hash.
  size_t slot = EntryKeyHash()({const_cast<KELIPYLObject*>(iObject), iTag, 0}) & mask;
  while (_Slots[slot].Object && (_Slots[slot].Object != iObject || _Slots[slot].Tag != iTag)) slot = (slot + 1) & mask;
  return slot;
}

// Only the slots move. Their chains are indexes into _Links, which is untouched, so they stay
// valid in the larger table.
void KELPYLJournalList::EntryPositions::Rehash(size_t iSize) {
  std::vector<Slot> old = std::move(_Slots);
  _Slots.assign(iSize, Slot{});
  for (const Slot& slot : old)
    if (slot.Object) _Slots[SlotOf(slot.Object, slot.Tag)] = slot;
}

void KELPYLJournalList::EntryPositions::Reserve(size_t iCount) {
  // Twice the count keeps the table at most half used even if every addition names a new object: 8
  // additions fit in 16 slots, 9 need 32.
  size_t size = 16;
  while (size < 2 * iCount) size *= 2;
  if (size > _Slots.size()) Rehash(size);
  _Links.reserve(iCount);
}

void KELPYLJournalList::EntryPositions::Add(const KELPYLJournalEntry& iEntry, int iPosition) {
  // Growth comes before the slot is looked up, since a rehash would invalidate the reference. With
  // 16 slots the eighth object still fits (2 * 8 = 16) and the ninth doubles the table to 32.
  if (2 * (_Used + 1) > _Slots.size()) Rehash(_Slots.empty() ? 16 : 2 * _Slots.size());
  Slot& slot = _Slots[SlotOf(iEntry.Object, iEntry.Tag)];
  const int link = static_cast<int>(_Links.size());
  _Links.push_back({iPosition, -1});
  if (!slot.Object) {
    slot = {iEntry.Object, iEntry.Tag, link, link};
    ++_Used;
    return;
  }
  // Linking at the tail keeps the chain in the order of addition, hence ascending, without walking
  // it.
  _Links[static_cast<size_t>(slot.Last)].Next = link;
  slot.Last = link;
}

int KELPYLJournalList::EntryPositions::FirstLink(const KELPYLJournalEntry& iEntry) const {
  // An empty table has no slot to probe, so it is answered here. For an unknown object the probe
  // ends on a free slot, whose First is -1 as well.
  return _Slots.empty() ? -1 : _Slots[SlotOf(iEntry.Object, iEntry.Tag)].First;
}

KELPYLJournalList::KELPYLJournalList(KELSoftwareConfiguration* iConfiguration, KELPYLJournalList* iParent)
    : _Configuration(iConfiguration), _Parent(nullptr), _Revision(0) {
  if (iParent) iParent->AppendNested(this);
}

KELPYLJournalList::~KELPYLJournalList() {
  for (const std::unique_ptr<KELPYLJournalItem>& item : _Items) {
    if (!item->_Nested) continue;
    item->_Nested->_Parent = nullptr;  // so that it does not detach from us
    delete item->_Nested;
  }
  // The parent's item points at this journal, so it has to go before the memory does.
  if (_Parent) _Parent->Detach(this);
}

void KELPYLJournalList::Touch() {
  // The parents' indexes hold pointers to the reports below them, so a change here makes theirs
  // stale as well.
  for (KELPYLJournalList* journal = this; journal; journal = journal->_Parent) ++journal->_Revision;
}

void KELPYLJournalList::AppendNested(KELPYLJournalList* iJournal) {
  // The journal must have no other parent by now, or two lists would both delete it; InsertJournal
  // detaches it first.
  iJournal->_Parent = this;
  _Items.push_back(std::make_unique<KELPYLJournalItem>(iJournal));
  Touch();
}

void KELPYLJournalList::Detach(KELPYLJournalList* iJournal) {
  // Destroys the item only. The nested journal itself lives on, and whoever called for the
  // detachment is responsible for it.
  std::erase_if(_Items, [iJournal](const std::unique_ptr<KELPYLJournalItem>& item) { return item->_Nested == iJournal; });
  iJournal->_Parent = nullptr;
  Touch();
}

bool KELPYLJournalList::IsSelfOrAncestor(const KELPYLJournalList* iJournal) const {
  for (const KELPYLJournalList* journal = this; journal; journal = journal->_Parent)
    if (journal == iJournal) return true;
  return false;
}

bool KELPYLJournalList::Report(int iType, const std::vector<KELIPYLObject*>& iInputs, const std::vector<KELIPYLObject*>& iOutputs, const KELPYLJournalInfo* iInfo) {
  bool hadNull = false;
  // The inputs then the outputs, in one list as the report keeps them.
  std::vector<KELPYLJournalEntry> entries;
  entries.reserve(iInputs.size() + iOutputs.size());
  const size_t nbInputs = AppendEntries(iInputs, 0, entries, hadNull);
  const size_t nbOutputs = AppendEntries(iOutputs, nbInputs, entries, hadNull);
  // Nulls raise the assertion but do not refuse the report; what is left is still checked and
  // written.
  if (hadNull) KELPYLNULL();
  if (!FitsType(iType, nbInputs, nbOutputs)) {
    KELPYLNULL();
    return false;
  }
  const int info = iInfo ? iInfo->GetNumber() : 0;
  const size_t first = _Items.size();
  if (iType == KELPYLJournalCreation && nbOutputs > 1) {
    // One constructed object per creation item.
    for (size_t i = nbInputs; i < entries.size(); ++i) {
      // Each item gets its own copy of the inputs and one output: a giving b and c is written as a
      // to b, then a to c.
      std::vector<KELPYLJournalEntry> one(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(nbInputs));
      one.push_back(entries[i]);
      _Items.push_back(std::make_unique<KELPYLJournalItem>(iType, std::move(one), nbInputs, info));
    }
  } else {
    _Items.push_back(std::make_unique<KELPYLJournalItem>(iType, std::move(entries), nbInputs, info));
  }
  TouchAppended(first);
  return true;
}

void KELPYLJournalList::TouchAppended(size_t iFirst) {
  // The new reports end the flattened order of this journal, and of each
  // parent as long as the journal below is the parent's last item: those
  // indexes grow by them; the others are rebuilt when next asked.
  bool atEnd = true;
  for (KELPYLJournalList* journal = this; journal; journal = journal->_Parent) {
    // Must be read before the revision goes up, after which no index would match.
    const bool valid = journal->_Index.Revision == journal->_Revision;
    ++journal->_Revision;
    if (atEnd && valid) {
      Index& index = journal->_Index;
      for (size_t i = iFirst; i < _Items.size(); ++i) index.Add(_Items[i].get());
      index.Revision = journal->_Revision;
    }
    KELPYLJournalList* parent = journal->_Parent;
    // Once a journal is not its parent's last item, its new reports land in the middle of the
    // order above and shift later positions. The flag then stays false further up, where only the
    // revisions change.
    atEnd = atEnd && parent && !parent->_Items.empty() && parent->_Items.back()->_Nested == journal;
  }
}

void KELPYLJournalList::Index::Add(const KELPYLJournalItem* iReport) {
  // The position is the count before the addition, so positions rise by one per report, as the
  // chains require.
  const int position = static_cast<int>(Reports.size());
  Reports.push_back(iReport);
  for (const KELPYLJournalEntry& entry : iReport->GetInputs()) AsInput.Add(entry, position);
  for (const KELPYLJournalEntry& entry : iReport->GetOutputs()) AsOutput.Add(entry, position);
}

void KELPYLJournalList::Flatten(std::vector<const KELPYLJournalItem*>& oReports) const {
  // Nested reports take the place of their journal: items r1, J holding r2 and r3, then r4 give
  // r1, r2, r3, r4 at positions 0 to 3.
  for (const std::unique_ptr<KELPYLJournalItem>& item : _Items) {
    if (item->_Nested)
      item->_Nested->Flatten(oReports);
    else
      oReports.push_back(item.get());
  }
}

const KELPYLJournalList::Index& KELPYLJournalList::GetIndex() const {
  if (_Index.Revision == _Revision) return _Index;
  _Index = Index();
  std::vector<const KELPYLJournalItem*> reports;
  Flatten(reports);
  // Sized once: the tables would grow a dozen times over a long journal.
  size_t inputs = 0, outputs = 0;
  for (const KELPYLJournalItem* report : reports) {
    inputs += report->GetInputs().size();
    outputs += report->GetOutputs().size();
  }
  _Index.Reports.reserve(reports.size());
  _Index.AsInput.Reserve(inputs);
  _Index.AsOutput.Reserve(outputs);
  for (const KELPYLJournalItem* report : reports) _Index.Add(report);
  // Stamped last, once the index is complete. It holds plain pointers to the items, so any removal
  // or move of items must change the revision.
  _Index.Revision = _Revision;
  return _Index;
}

// Forward: from the object through the reports after each step, to the
// objects no followed report consumes. Backward: through the reports before
// each step, to the objects no followed report produced. A step only looks
// beyond the report that led to it, so a cycle of reports ends.
int KELPYLJournalList::Find(bool iForward, KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oObjects, int iRequest) const {
  oObjects.clear();
  if (!iObject || (iRequest & ~KELPYLJournalRequestMask) != 0) {
    KELPYLNULL();
    return 0;
  }
  const Index& index = GetIndex();
  const KELPYLJournalEntry start = EntryOf(iObject);
  const bool sameDimension = (iRequest & KELPYLJournalSameDimension) != 0;
  // Asked only of walks that keep to it.
  const int dimension = sameDimension ? start.GetDimension() : -1;
  const bool throughCreations = (iRequest & KELPYLJournalThroughCreations) != 0;
  auto other = [&](const KELPYLJournalItem& iReport) { return iForward ? iReport.GetOutputs() : iReport.GetInputs(); };
  auto kept = [&](const KELPYLJournalEntry& iEntry) { return !sameDimension || iEntry.GetDimension() == dimension; };
  auto follows = [&](const KELPYLJournalItem& iReport) {
    const int type = iReport._Type;
    const bool historic = type == KELPYLJournalModification || type == KELPYLJournalMerge || type == KELPYLJournalDeletion ||
                          (type == KELPYLJournalCreation && throughCreations);
    if (!historic) return false;
    // A report leading only to objects of other dimensions is passed over.
    const std::span<const KELPYLJournalEntry> next = other(iReport);
    // An empty side still counts as followed: a deletion going forward leads nowhere but consumes
    // the object, which therefore has no last.
    return next.empty() || std::any_of(next.begin(), next.end(), kept);
  };

  // Reused from one query to the next, so that a short walk allocates
  // nothing; no query runs inside another.
  FindScratch& scratch = TheFindScratch();
  std::vector<FindStep>& stack = scratch.Stack;
  stack.clear();
  scratch.Visited.Clear();
  scratch.Found.Clear();
  // The starting bound lies just outside the positions, so that every report is open to the first
  // step.
  stack.push_back({start, iForward ? -1 : static_cast<int>(index.Reports.size())});
  while (!stack.empty()) {
    // Taken by value, because the pushes below may reallocate the stack.
    const FindStep step = stack.back();
    stack.pop_back();
    if (!scratch.Visited.Insert(step)) continue;
    // The next steps go on top, the first of them last pushed.
    const size_t next = stack.size();
    bool ends = false;  // consumed going forward, produced going backward
    (iForward ? index.AsInput : index.AsOutput).ForEach(step.Entry, [&](int iPosition) {
      // The strict comparison stops cycles. With a to b at 0 and b to a at 1, the walk forward
      // from a goes to b with bound 0, then to a with bound 1, where report 0 is no longer
      // eligible; the answer is a.
      if (iForward ? iPosition <= step.Bound : iPosition >= step.Bound) return;
      const KELPYLJournalItem& report = *index.Reports[static_cast<size_t>(iPosition)];
      if (!follows(report)) return;
      // A creation leaves its inputs in place.
      const bool creation = report._Type == KELPYLJournalCreation;
      // Going forward through a creation, the input is kept as an answer beside what it produced:
      // with creations followed, a creation of b from a gives a, then b.
      if (!(iForward && creation)) ends = true;
      for (const KELPYLJournalEntry& entry : other(report))
        if (kept(entry) && !(creation && entry == step.Entry)) stack.push_back({entry, iPosition});
    });
    // An object may end the walk under several bounds; Found lets it into the answer once.
    if (!ends && scratch.Found.Insert(step.Entry)) oObjects.push_back(step.Entry.Object);
    // Outputs b, c are pushed in that order and turned round, so b is popped and walked to its end
    // before c, which gives the answers in the journal's order.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(next), stack.end());
  }
  return static_cast<int>(oObjects.size());
}

int KELPYLJournalList::FindLasts(KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oObjects, int iRequest) const {
  return Find(true, iObject, oObjects, iRequest);
}

int KELPYLJournalList::FindFirsts(KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oObjects, int iRequest) const {
  return Find(false, iObject, oObjects, iRequest);
}

int KELPYLJournalList::SearchReportsAbout(KELIPYLObject* iObject, std::vector<const KELPYLJournalItem*>& oReports) const {
  if (!iObject) {
    KELPYLNULL();
    return 0;
  }
  const KELPYLJournalEntry entry = EntryOf(iObject);
  const Index& index = GetIndex();
  // The reports naming it, in order, each once.
  std::vector<int> positions;
  for (const EntryPositions* where : {&index.AsInput, &index.AsOutput})
    where->ForEach(entry, [&](int iPosition) { positions.push_back(iPosition); });
  // Joining the two chains breaks the order and repeats a report that names the object on both
  // sides: inputs 0, 4 and outputs 2, 4 become 0, 2, 4.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  for (int position : positions) oReports.push_back(index.Reports[static_cast<size_t>(position)]);
  return static_cast<int>(positions.size());
}

bool KELPYLJournalList::InsertJournal(KELPYLJournalList* iJournal) {
  // Taking in itself or an ancestor would close a loop of parents, and the walks up and down the
  // journals would not end.
  if (!iJournal || IsSelfOrAncestor(iJournal)) {
    KELPYLNULL();
    return false;
  }
  if (iJournal->_Parent) iJournal->_Parent->Detach(iJournal);
  AppendNested(iJournal);
  return true;
}

void KELPYLJournalList::CopyItemsInto(KELPYLJournalList& ioCopy) const {
  for (const std::unique_ptr<KELPYLJournalItem>& item : _Items) {
    if (item->_Nested) {
      // The constructor appends the new journal to ioCopy, which keeps it in order with the
      // reports and makes ioCopy its owner.
      KELPYLJournalList* nested = new KELPYLJournalList(item->_Nested->_Configuration, &ioCopy);
      item->_Nested->CopyItemsInto(*nested);
    } else {
      ioCopy._Items.push_back(std::make_unique<KELPYLJournalItem>(*item));
    }
  }
  ioCopy.Touch();
}

KELPYLJournalList* KELPYLJournalList::Duplicate(KELPYLJournalList* ioTarget) const {
  if (!ioTarget) {
    KELPYLNULL();
    return nullptr;
  }
  // Copied whole before it joins the target, which may lie inside this one.
  auto copy = std::make_unique<KELPYLJournalList>(_Configuration);
  CopyItemsInto(*copy);
  ioTarget->AppendNested(copy.get());
  // Ownership is given up only now that the target's item holds the copy.
  return copy.release();
}

void KELPYLJournalList::MoveItemsInto(std::vector<std::unique_ptr<KELPYLJournalItem>>& ioItems, KELPYLJournalList* iOwner) {
  std::vector<std::unique_ptr<KELPYLJournalItem>> items = std::move(_Items);
  _Items.clear();
  for (std::unique_ptr<KELPYLJournalItem>& item : items) {
    if (KELPYLJournalList* nested = item->_Nested) {
      // The nested reports go out before the item of their emptied journal: r1, J holding r2, then
      // r3 become r1, r2, J, r3. A later report into J thus still falls between r2 and r3.
      nested->MoveItemsInto(ioItems, iOwner);
      // Journals from every depth become direct items of iOwner, so their parent link must name it
      // for Touch and Detach to reach the right list.
      nested->_Parent = iOwner;
      ++nested->_Revision;
    }
    ioItems.push_back(std::move(item));
  }
}

bool KELPYLJournalList::Tass() {
  std::vector<std::unique_ptr<KELPYLJournalItem>> items;
  MoveItemsInto(items, this);
  // An empty nested journal keeps its place: it stays writable there.
  for (std::unique_ptr<KELPYLJournalItem>& item : items) {
    // Compared with the last item kept, so a run of equal reports shrinks to one. A nested journal
    // is never the same report, so equal reports on either side of one both stay.
    if (!_Items.empty() && _Items.back()->SameReport(*item)) continue;
    _Items.push_back(std::move(item));
  }
  Touch();
  return true;
}

const KELPYLJournalItem* KELPYLJournalList::GetItem(int iPosition) const {
  if (iPosition < 1 || iPosition > GetNbItems()) {
    KELPYLNULL();
    return nullptr;
  }
  return _Items[iPosition - 1].get();
}

void KELPYLJournalList::Dump(std::ostream& ioStream, int iIndent) const {
  // Two spaces per level, with a negative indent taken as 0. Nested journals are dumped two levels
  // deeper, which puts them beyond their own item line.
  const std::string pad(static_cast<size_t>(std::max(iIndent, 0)) * 2, ' ');
  ioStream << pad << "Journal list, " << _Items.size() << " items\n";
  int position = 0;
  for (const std::unique_ptr<KELPYLJournalItem>& item : _Items) {
    ioStream << pad << "  [" << ++position << "] " << item->_Type << ' ' << TypeLabel(item->_Type);
    if (item->_Nested) {
      ioStream << '\n';
      item->_Nested->Dump(ioStream, iIndent + 2);
      continue;
    }
    DumpEntries(ioStream, "in", item->GetInputs());
    DumpEntries(ioStream, "out", item->GetOutputs());
    if (item->_InfoNumber != 0) ioStream << " info=" << item->_InfoNumber;
    ioStream << '\n';
  }
}
