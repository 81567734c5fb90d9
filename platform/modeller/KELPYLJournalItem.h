// One item of a modeller journal: a report (creation, modification, merge,
// deletion, information) naming modeller objects, or a nested journal.
// Owned by the KELPYLJournalList that holds it; the objects it names are not.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

class KELIPYLObject;
class KELPYLJournalList;

enum KELPYLJournalItemType : int {
  KELPYLJournalNested = 10,        // a nested journal list, in place
  KELPYLJournalCreation = 21,      // one object made from others (which stay)
  KELPYLJournalModification = 23,  // old objects became the new ones
  KELPYLJournalMerge = 25,         // several old objects became one
  KELPYLJournalDeletion = 26,      // objects removed, nothing in their place
  KELPYLJournalInformation = 27,   // says something, changes no history
};

// A named object as it was when reported. Objects may leave their factory
// while the journal lives, so the journal never reads them again: matching
// is by address and tag (an address reused by a newer object has another
// tag), and traces and dimensions come from the recorded type code.
struct KELPYLJournalEntry {
  KELIPYLObject* Object;
  int Tag;
  unsigned int TypeCode;

  bool operator==(const KELPYLJournalEntry& iOther) const {
    return Object == iOther.Object && Tag == iOther.Tag;
  }
  // 0 vertex .. 3 volume; -1 for an object that is no cell.
  int GetDimension() const;
};

class KELPYLJournalItem {
 public:
  // A report; the lists must already be checked (KELPYLJournalList::Report).
  KELPYLJournalItem(int iType, std::vector<KELPYLJournalEntry> iInputs, std::vector<KELPYLJournalEntry> iOutputs, int iInfoNumber);
  // The same from one list: the first iNbInputs entries, then the outputs.
  KELPYLJournalItem(int iType, std::vector<KELPYLJournalEntry> iEntries, std::size_t iNbInputs, int iInfoNumber);
  // A nested journal (type 10); the journal is owned by the holding list.
  explicit KELPYLJournalItem(KELPYLJournalList* iNested);

  int GetType() const { return _Type; }
  bool IsReport() const { return _Type != KELPYLJournalNested; }
  std::span<const KELPYLJournalEntry> GetInputs() const { return {_Entries.data(), _NbInputs}; }
  std::span<const KELPYLJournalEntry> GetOutputs() const {
    return {_Entries.data() + _NbInputs, _Entries.size() - _NbInputs};
  }
  // Appends the objects named (they may have left their factory since).
  void GetInputObjects(std::vector<KELIPYLObject*>& oObjects) const;
  void GetOutputObjects(std::vector<KELIPYLObject*>& oObjects) const;
  // The object a creation item made; null for other items.
  KELIPYLObject* GetConstructedObject() const;
  // The nested journal of a type 10 item; null for reports.
  KELPYLJournalList* GetJournal() const { return _Nested; }
  // The reporter's info number; 0 when it gave none.
  int GetInfoNumber() const { return _InfoNumber; }
  bool Names(const KELPYLJournalEntry& iEntry) const;
  bool SameReport(const KELPYLJournalItem& iOther) const;

 private:
  friend class KELPYLJournalList;
  int _Type;                                 // KELPYLJournalItemType
  // The old objects then the new ones, each in reported order: one block
  // for both.
  std::vector<KELPYLJournalEntry> _Entries;
  std::size_t _NbInputs = 0;
  int _InfoNumber;                           // from the reporter's info
  KELPYLJournalList* _Nested;                // type 10 only; owned by the list
};
