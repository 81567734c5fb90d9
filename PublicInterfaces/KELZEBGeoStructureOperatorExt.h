// The implementation base of the operators that exist only on a work
// instance path and change the product structure (instance creation,
// reference making): their records carry the structure as a working form
// saved beside them, and their replays are checked against the form saved
// after the run. Reference counted like every implementation; holds one
// reference on the session a loader read the structure into.
#pragma once

#include "KELZEBGeoOperatorExt.h"

class KELZEBGeoStream;
class KELZEBSession;
class KELUnicodeString;

class KELZEBGeoStructureOperatorExt : public KELZEBGeoOperatorExt {
 public:
  void Dump(KELPYLOutput& ioOutput) override;
  // The structure after the run, as the working form "TabryRef".
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;

  // What every loader of these records begins with: a new session holding
  // the working form beside the record (traced once open) and the record's
  // file name. Null (soft assertion) without a file name or a readable form.
  static KELZEBSession* OpenRecordStructure(KELPYLStream& ioStream, KELUnicodeString& oName);
  // The operator keeps the session the loader read its structure into.
  void AdoptReplaySession(KELZEBSession* iSession);

 protected:
  explicit KELZEBGeoStructureOperatorExt(KELTopData* iTopData);
  ~KELZEBGeoStructureOperatorExt() override;

  // Instance naming on, the working form beside the record, the work path
  // (when the form was saved), then a copy of the topological data.
  void WriteStructureAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream);

 private:
  KELZEBSession* _ReplaySession = nullptr;  // one reference held
};
