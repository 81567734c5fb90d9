// The data every topological operator runs with: the software configuration
// (not owned) and the journal that receives the operator's report (not owned;
// null for no journal). Value class, copied freely.
#pragma once

#include "KELTypes.h"

class KELGeoFactory;
class KELPYLJournalList;
class KELPYLStream;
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
  // Replay record (KELTopDataStream.cpp): whether a configuration and a
  // journal were given. UnStream makes a new configuration for a record that
  // had one (the caller releases it) and never a journal; E_FAIL on damage.
  HRESULT Stream(KELGeoFactory* iFactory, KELPYLStream& ioStream) const;
  HRESULT UnStream(KELGeoFactory* iFactory, KELPYLStream& ioStream, int iVersion);

 private:
  KELSoftwareConfiguration* _Configuration;  // the caller's
  KELPYLJournalList* _Journal;               // the caller's
};
