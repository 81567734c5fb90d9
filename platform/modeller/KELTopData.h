// The data every topological operator runs with: the software configuration
// (not owned) and the journal that receives the operator's report (not owned;
// null for no journal). Value class, copied freely.
#pragma once

class KELPYLJournalList;
class KELSoftwareConfiguration;

class KELTopData {
 public:
  explicit KELTopData(KELSoftwareConfiguration* iConfiguration = nullptr, KELPYLJournalList* iJournal = nullptr)
      : _Configuration(iConfiguration), _Journal(iJournal) {}

  KELSoftwareConfiguration* GetSoftwareConfiguration() const { return _Configuration; }
  void SetSoftwareConfiguration(KELSoftwareConfiguration* iConfiguration) { _Configuration = iConfiguration; }
  KELPYLJournalList* GetJournal() const { return _Journal; }
  void SetJournal(KELPYLJournalList* iJournal) { _Journal = iJournal; }
  // Back to a fresh one: no configuration, no journal.
  void Reset() { *this = KELTopData(); }

 private:
  KELSoftwareConfiguration* _Configuration;  // the caller's
  KELPYLJournalList* _Journal;               // the caller's
};
