// The modeller's journal: the ordered record of what operations did to
// modeller objects, with nested journals in place, and the history queries
// over it. Owned by whoever made it, or by its parent journal when it has one.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "KELPYLJournalInfo.h"
#include "KELPYLJournalItem.h"
#include "KELPYLJournalRequest.h"

class KELIPYLObject;
class KELSoftwareConfiguration;

class KELPYLJournalList {
 public:
  // With a parent, the parent appends the new journal as a nested item and
  // deletes it with itself. The configuration is only remembered.
  explicit KELPYLJournalList(KELSoftwareConfiguration* iConfiguration, KELPYLJournalList* iParent = nullptr);
  // Deletes the nested journals; a nested journal deleted by its user leaves
  // its parent first.
  ~KELPYLJournalList();
  KELPYLJournalList(const KELPYLJournalList&) = delete;
  KELPYLJournalList& operator=(const KELPYLJournalList&) = delete;

  KELSoftwareConfiguration* GetSoftwareConfiguration() const { return _Configuration; }
  KELPYLJournalList* GetParent() const { return _Parent; }

  // Writes a report of type 21, 23, 25, 26 or 27. A creation writes one item
  // per output, each made from all the inputs. Null objects are dropped;
  // an unknown type or lists that do not fit the type (a deletion with
  // outputs, a modification without input or output, nothing named) are
  // refused: soft assertion, false, nothing written.
  bool Report(int iType, const std::vector<KELIPYLObject*>& iInputs, const std::vector<KELIPYLObject*>& iOutputs, const KELPYLJournalInfo* iInfo);

  // History through every report in order, nested journals included: the
  // objects the given one finally became (an object no followed report
  // consumes is its own last; a deleted one has none), and the objects it
  // finally came from. oObjects is emptied, then filled without repeats in
  // the journal's order; returns its size. A null object or a request with
  // unknown bits: soft assertion, 0.
  int FindLasts(KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oObjects, int iRequest = KELPYLJournalModifications) const;
  int FindFirsts(KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oObjects, int iRequest = KELPYLJournalModifications) const;

  // Appends every report (nested ones included, in order) that names the
  // object among its inputs or outputs; returns how many were appended.
  int SearchReportsAbout(KELIPYLObject* iObject, std::vector<const KELPYLJournalItem*>& oReports) const;

  // This journal takes iJournal over as a nested item at its end (leaving
  // any former parent). Null, this journal or one of its ancestors: soft
  // assertion, false.
  bool InsertJournal(KELPYLJournalList* iJournal);
  // Appends a copy of this journal to ioTarget as a nested journal, and
  // returns the copy (owned by ioTarget). The objects are shared, not copied.
  KELPYLJournalList* Duplicate(KELPYLJournalList* ioTarget) const;

  // Compaction: nested journals are flattened in place and a report equal to
  // the one before it goes. Every history answer stays the same. The nested
  // journal objects stay alive (empty, at their place) so that whoever still
  // writes into them is still heard.
  bool Tass();

  // Items of this journal, from 1; null with a soft assertion out of range.
  int GetNbItems() const { return static_cast<int>(_Items.size()); }
  const KELPYLJournalItem* GetItem(int iPosition) const;
  bool IsEmpty() const { return _Items.empty(); }

  // One line per item, nested journals indented. Reads no modeller object.
  void Dump(std::ostream& ioStream, int iIndent = 0) const;

 private:
  // Per object named, the positions of the reports naming it, ascending:
  // one open-addressed table of the objects, each with a chain of its
  // positions in one shared list, so that adding a report allocates only
  // when a table grows.
  class EntryPositions {
   public:
    // The position is not below any added before.
    void Add(const KELPYLJournalEntry& iEntry, int iPosition);
    // Room for iCount additions without growing.
    void Reserve(size_t iCount);
    // Calls iVisit(position) in ascending order.
    template <class Visit>
    void ForEach(const KELPYLJournalEntry& iEntry, Visit iVisit) const {
      for (int link = FirstLink(iEntry); link >= 0; link = _Links[static_cast<size_t>(link)].Next)
        iVisit(_Links[static_cast<size_t>(link)].Position);
    }

   private:
    struct Slot {
      KELIPYLObject* Object = nullptr;  // null: free (no report names null)
      int Tag = 0;
      int First = -1, Last = -1;  // the chain in _Links
    };
    struct Link {
      int Position;
      int Next;
    };
    int FirstLink(const KELPYLJournalEntry& iEntry) const;
    size_t SlotOf(const KELIPYLObject* iObject, int iTag) const;
    void Rehash(size_t iSize);
    std::vector<Slot> _Slots;  // a power of two in size, at most half used
    size_t _Used = 0;
    std::vector<Link> _Links;
  };
  // Reports in order with, per object, where it is an input or an output.
  struct Index {
    std::uint64_t Revision = ~std::uint64_t{0};
    std::vector<const KELPYLJournalItem*> Reports;
    EntryPositions AsInput;
    EntryPositions AsOutput;
    // The report comes next in the order.
    void Add(const KELPYLJournalItem* iReport);
  };
  const Index& GetIndex() const;
  void Flatten(std::vector<const KELPYLJournalItem*>& oReports) const;
  int Find(bool iForward, KELIPYLObject* iObject, std::vector<KELIPYLObject*>& oObjects, int iRequest) const;
  void AppendNested(KELPYLJournalList* iJournal);
  void Detach(KELPYLJournalList* iJournal);
  bool IsSelfOrAncestor(const KELPYLJournalList* iJournal) const;
  void CopyItemsInto(KELPYLJournalList& ioCopy) const;
  void MoveItemsInto(std::vector<std::unique_ptr<KELPYLJournalItem>>& ioItems, KELPYLJournalList* iOwner);
  // Every change here or below invalidates the indexes up the parents.
  void Touch();
  // Reports appended here from item iFirst on: the indexes they end grow.
  void TouchAppended(size_t iFirst);

  KELSoftwareConfiguration* _Configuration;               // not referenced
  KELPYLJournalList* _Parent;                             // owner when set
  std::vector<std::unique_ptr<KELPYLJournalItem>> _Items;  // in report order
  std::uint64_t _Revision;                                // bumped by Touch
  mutable Index _Index;                                   // grown by reports, else rebuilt on demand
};
