// Common base of sketch bodies and cells: what the export back to the
// modeller needs (to-be-exported flag, the modeller object mirrored before
// the flag was set, the journal lent during an export). Owned by the sketch
// container; the old modeller object and the journal are not owned.
#pragma once

#include "KEL3DSkObject.h"

class KEL3DSkBody;
class KELPYLJournalList;

class KEL3DSkTopology : public KEL3DSkObject {
 public:
  KEL3DSkTopology(KEL3DSkContainer* iContainer, KELIPYLObject* iPYLObject);
  ~KEL3DSkTopology() override = default;

  const char* IsA() const override;
  // The base release, then the object is flagged for export.
  void ReleasePYLObject() override;
  // Writes the object when flagged; TRUE when it was written.
  virtual unsigned char Export(unsigned char iExportOnlyNewObjects);
  virtual void ExportPYL(unsigned char iExportOnlyNewObjects) = 0;
  virtual KEL3DSkBody* GetCurrentBody() = 0;

  unsigned char GetPYLTopologyToBeExported() const { return _ToBeExported; }
  // Flagging also lets go of the current modeller object, kept as old.
  void SetPYLTopologyToBeExported(unsigned char iFlag);
  KELIPYLObject* GetOldPYLObject() const { return _OldPYLObject; }
  // No use count is touched.
  void SetOldPYLObject(KELIPYLObject* iObject) { _OldPYLObject = iObject; }
  KELPYLJournalList* GetJournalList() const { return _JournalList; }
  void SetJournalList(KELPYLJournalList* iJournal) { _JournalList = iJournal; }

 private:
  unsigned char _ToBeExported;        // written by the next export
  KELIPYLObject* _OldPYLObject;       // named by journals while re-exported
  KELPYLJournalList* _JournalList;    // lent by the export
};
