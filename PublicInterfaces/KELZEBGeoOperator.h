// The facade base of every modelling operator: the host makes one through
// the concrete operator's Create, sets it, runs it (Run or RunSafe) and
// deletes it. It keeps no geometry of its own (its implementation does) and
// adds the run protocol: nesting level, undo action, check-up, leak
// clean-up, dirty mark and result codes. Owned by the caller of Create; it
// holds the reference that keeps its implementation alive.
#pragma once

#include "KELPYLnull.h"
#include "KELRawCollint.h"
#include "KELTopOperator.h"
#include "KELTypes.h"
#include "KELZEBObjectType.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBObject.h"

class KELBody;
class KELExtPYLReplay;
class KELGeoFactory;
class KELPYLJournalList;
class KELUnicodeString;
class KELZEBGeoCheckup;
class KELZEBGeoContainer;
class KELZEBGeoOpDiag;
class KELZEBGeoOperatorExt;
class KELZEBInstancePath;
class KELZEBLog;
class KELRunMarks;

class KELZEBGeoOperator : public KELTopOperator {
 public:
  // Number of operator runs in progress: 1 for a top-level run.
  static int _CallRecursivityLevel;

  ~KELZEBGeoOperator() override;

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

  // ---- replaced slots of the modeller base ----
  int ValidateTopOutput(KELTopCheckJournal* iCheck, KELPYLOutput& ioOutput) override;
  void Dump(KELPYLOutput& ioOutput) override;
  virtual void WriteInput(KELPYLStream& ioStream);
  virtual int CheckOutput(KELPYLOutput& ioOutput);
  void WriteOutput(KELPYLStream& ioStream) override;
  int ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput, int iMode) override;
  using KELPYLOperator::IsRecordable;
  virtual KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion);

  // ---- own slots ----
  // Run with every KELError turned into a result code: S_OK for success
  // (and for an error after the model was already changed), E_FAIL
  // otherwise. Errors of other classes pass.
  virtual HRESULT RunSafe();
  virtual KELZEBGeoOpDiag* GetDiag();
  virtual bool GetOutOfScaleFailure();
  virtual void SetPYLReplaySession();

  // ---- forwarding ----
  KELPYLJournalList* GetJournalList(bool iGive);
  void GetLoggedZEBObjects(KELListPtrKELZEBBody& oBodies, KELRawCollint& oKinds, KELListPtrKELZEBObject& oObjects);
  void GetNewZEBObjects(KELListPtrKELZEBObject& ioObjects, KELZEBObjectType iType);
  KELBody* GetZEBTopOutput();
  void SetLog(KELZEBLog* iLog);
  void SetDataFileName(KELUnicodeString& iName);
  void GetDataFileName(KELUnicodeString& oName);
  void SetNoInputObjects();
  void SetResultForPYLReplay(KELBody* iBody);

  // Check-up setting: 1 check-up and dirty mark, -1 check-up only, 0 none.
  int GetCheckupSetting() const { return _CheckupSetting; }
  bool HasFailedAfter() const { return _FailedAfter; }
  bool HasFailedBefore() const { return _FailedBefore; }
  // The check-up object of the current or last run, until RunSafe ends.
  KELZEBGeoCheckup* GetLastCheckup() const { return _Checkup; }

 protected:
  KELZEBGeoOperator(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoOperatorExt* iExtensible);
  KELZEBGeoOperator(KELTopData* iTopData, KELZEBGeoOperatorExt* iExtensible);

  int RunOperator() override;
  void SetCheckupSetting(int iSetting) { _CheckupSetting = iSetting; }
  void SetPYLCheckMode(bool iOn) { _PYLCheck = iOn; }
  // The implementation, asked of the base only when the stored one is null.
  KELZEBGeoOperatorExt* GetExt() const;

  // The Create pattern of every concrete operator: the implementation is
  // made first, the facade only once the implementation took its inputs,
  // so that no half-built operator reaches the caller. Facade and Ext must
  // be constructible from here (friend).
  template <class Facade, class Ext>
  static Facade* CreateOperator(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  template <class Facade, class Ext>
  static Facade* CreateOperator(KELZEBInstancePath* iPath, KELTopData* iTopData);

 private:
  KELZEBGeoOperator(KELGeoFactory* iFactory, KELTopData* iTopData, KELZEBGeoOperatorExt* iExtensible);
  virtual bool Checkup(bool iAfter);
  // The check-up after a run, unless one failed already.
  void CheckupAfter(const char* iId);
  virtual void UpdateContainerDirtyState();
  bool IsUndoRedoAllowed() const;
  void TraceLevel(const char* iWhat) const;
  // What every failed run does before its error goes on: reverse links
  // off, the undo action forgotten, what the run left unused removed.
  void CleanAfterError(int iLevel, bool iUndo, KELRunMarks& ioMarks, const char* iId);
  void DeleteCheckup();

  int _CheckupSetting;           // 1, 0 or -1
  bool _FailedAfter;             // once set, never cleared
  bool _FailedBefore;            // recomputed at each run
  bool _PYLCheck;                // the check-up also checks the modeller bodies
  KELZEBGeoCheckup* _Checkup;    // owned; lives from the check before to RunSafe's end
  bool _TakenBack;               // the last failed top-level run was taken back by its undo action
};

template <class Facade, class Ext>
Facade* KELZEBGeoOperator::CreateOperator(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  if (!iContainer) return KELPYLNULL(), nullptr;
  Ext* ext = new Ext(iContainer, iTopData);
  Facade* facade = new Facade(iContainer, iTopData, ext);
  ext->Release();  // the facade's base holds it
  return facade;
}

template <class Facade, class Ext>
Facade* KELZEBGeoOperator::CreateOperator(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  if (!iPath) return KELPYLNULL(), nullptr;
  Ext* ext = new Ext(iTopData);
  if (ext->SetWorkInstancePath(iPath) != 0) {
    ext->Release();
    return KELPYLNULL(), nullptr;
  }
  Facade* facade = new Facade(iTopData, ext);
  ext->Release();
  return facade;
}
