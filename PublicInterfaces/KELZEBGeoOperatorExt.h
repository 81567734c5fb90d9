// The implementation base of every modelling operator: the inputs, the
// container worked on, the log, the journal, the diagnostic and the
// tolerances that all operators share. Reference counted; its facade holds
// the reference that keeps it alive. It holds one reference on its
// container and on its work instance path.
#pragma once

#include "KELExtTopOperator.h"
#include "KELUnicodeString.h"
#include "KELZEBGeoTopoRule.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"

class KEL3DSkContainer;
class KELExtPYLReplay;
class KELMathAxis;
class KELMathPoint;
class KELMathTransformation;
class KELMathVector;
class KELPYLJournalList;
class KELPYLOutput;
class KELPYLStream;
class KELTolerance;
class KELZEBBody;
class KELZEBGeoContainer;
class KELZEBGeoOpDiag;
class KELZEBGeoStream;
class KELZEBGeoOperator;
class KELZEBGeometry;
class KELZEBInstancePath;
class KELZEBLog;
class KELZEBObject;
class KELZEBPSContainer;
class KELZEBReference;

class KELZEBGeoOperatorExt : public KELExtTopOperator {
 public:
  // ---- replaced slots of the modeller base ----
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  int CheckOutput(KELPYLOutput& ioOutput) override;

  // ---- own slots ----
  // Marks the container dirty unless the log exists and is empty.
  virtual void UpdateContainerDirtyState();
  // The replay extension when the operator can be recorded, with the first
  // value 1 and the record version; null otherwise.
  virtual KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion);
  virtual void WriteOutput(KELPYLStream& ioStream);
  virtual bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput);
  virtual bool ValidateOutputWithTabry(KELPYLStream& ioStream, KELPYLOutput& ioOutput);
  // The modeller body recorded as result.
  virtual KELBody* GetZEBTopOutput();
  virtual void SetPYLReplaySession();
  virtual bool IsUndoRedoAllowed() const;

  // ---- access ----
  KELZEBGeoContainer* GetZEBGeoContainer() const { return _Container; }
  KELZEBGeoOperator* GetZEBGeoOperator() const;
  KELZEBInstancePath* GetWorkInstancePath() const { return _WorkInstancePath; }
  // 0, or a failure code when a path is set already or leads to another
  // container than the operator's.
  HRESULT SetWorkInstancePath(KELZEBInstancePath* iPath);
  void SetPSContainerForPYLReplay(KELZEBPSContainer* iContainer) { _PSContainer = iContainer; }
  void SetNamingForZEBInstances(KELZEBPSContainer* iContainer);
  void SetTopoRule(KELZEBGeoTopoRule iRule) { _TopoRule = iRule; }

  // Adopts the given log (null too) when none exists; the operator does not
  // own it. Another log than the current one is refused (soft assertion).
  void SetLog(KELZEBLog* iLog);
  KELZEBLog* GetLog() const { return _Log; }
  // The journal; null (soft assertion) when there is none. With iGive the
  // caller owns it and the operator forgets it.
  KELPYLJournalList* GetJournalList(bool iGive);
  KELZEBGeoOpDiag* GetDiag() const { return _Diag; }
  bool GetOutOfScaleFailure() const;
  bool HasZEBModelBeenModified() const { return _ModelModified; }
  int GetTypeOfPYLReplayStreaming() const { return _ReplayStreamingType; }
  void SetTypeOfPYLReplayStreaming(int iType) { _ReplayStreamingType = iType; }
  void GetDataFileName(KELUnicodeString& oName) const { oName = _DataFileName; }
  void SetDataFileName(KELUnicodeString& iName) { _DataFileName = iName; }
  bool IsPYLReplaySession() const { return _ReplaySession; }

  // Runs a nested operator: S_OK for a result of 0, E_FAIL for another
  // result, a null operator or a KELError (consumed); other errors pass.
  static HRESULT RunNoThrow(KELZEBGeoOperator* iOperator);
  // What a loader reads of that frame: the container (null when none was
  // read) and the topological data. Writes the loader's trace line first.
  static void ReadContainerAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream,
                                      KELZEBGeoContainer*& oContainer, KELTopData& oTopData);
  // What the loader holds of that frame once the operator was made (the
  // operator holds its own references): the container's and the
  // configuration's references.
  static void ReleaseLoadedFrame(KELZEBGeoContainer* iContainer, KELTopData& ioTopData);

 protected:
  KELZEBGeoOperatorExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoOperatorExt(KELTopData* iTopData);
  ~KELZEBGeoOperatorExt() override;

  // Adopts the object's container when it is a geometric one; null refused.
  virtual void SetSameZEBGeoContainer(KELZEBObject* iObject);
  virtual HRESULT GetGeoContainerFromWorkInstancePath();
  void SetZEBGeoContainer(KELZEBGeoContainer* iContainer);
  KELZEBReference* GetWorkReference(KELZEBGeoContainer** oContainer) const;
  KELZEBPSContainer* GetPSContainer() const;
  KELZEBPSContainer* GetPSContainerForPYLReplay() const { return _PSContainer; }

  double GetDistanceTolerance() const;
  double GetAngleTolerance() const;
  double GetEpsgForLengthTest() const;
  double GetLargeEpsgForLengthTest() const;
  const KELTolerance& GetToleranceObject() const;
  KELZEBGeoTopoRule GetTopoRule();

  KELZEBLog* InitializeLog();
  void DeleteLog();
  KELPYLJournalList* InitJournalList();
  void SetJournalList(KELPYLJournalList* iJournal);
  void DeleteJournalList();
  void SetOutOfScaleFailure(bool iFailure);
  void SetModelModified(bool iModified = true) { _ModelModified = iModified; }
  void AddBodyToCheckForCollision(KELZEBBody* iBody);
  void AddGeometryToIntersect(KELZEBGeometry* iGeometry);
  const KELListPtrKELZEBBody& GetBodiesToCheckForCollision() const { return _BodiesToCheck; }
  const KELListPtrKELZEBGeometry& GetGeometriesToIntersect() const { return _GeometriesToIntersect; }
  void SetResultForPYLReplay(KELBody* iBody);

  // The temporary sketch container of a run; destroyed with the operator
  // when the run left it.
  KEL3DSkContainer* GetSketchContainer() const { return _SketchContainer; }
  void SetSketchContainer(KEL3DSkContainer* iContainer) { _SketchContainer = iContainer; }
  void DestroySketchContainer();

  // Maps a value from the host's frame into the work reference's; 0 and the
  // value unchanged without a work path.
  HRESULT TransformInput(double& ioValue);
  HRESULT TransformInput(KELMathAxis& ioValue);
  HRESULT TransformInput(KELMathPoint& ioValue);
  HRESULT TransformInput(KELMathTransformation& ioValue);
  HRESULT TransformInput(KELMathVector& ioValue);

  // ---- replay records ----
  // The frame every record of an operator on a geometric container begins
  // with: the container, then the operator's topological data.
  void WriteContainerAndTopData(KELPYLStream& ioStream, KELZEBGeoStream& ioGeoStream);
  // Undo, then redo, of the object layer's last action, traced.
  void ValidateUndoRedo(KELPYLOutput& ioOutput);
  // The product structure as a working form beside the record.
  bool SaveWorkingFormInTabryFile(KELPYLStream& ioStream, KELZEBPSContainer* iPSContainer, KELUnicodeString* iSuffix);

  // The container read back from a replay record.
  KELZEBGeoContainer* GetReadBackContainer() const { return _ReadBackContainer; }
  void SetReadBackContainer(KELZEBGeoContainer* iContainer) { _ReadBackContainer = iContainer; }

 private:
  void CreateDiag();
  void ReleaseDiag();
  template <class Value>
  HRESULT MapInput(Value& ioValue);

  KELZEBGeoContainer* _Container;              // one reference held
  KEL3DSkContainer* _SketchContainer;          // owned while set
  KELListPtrKELZEBBody _BodiesToCheck;         // not owning; no duplicates
  KELListPtrKELZEBGeometry _GeometriesToIntersect;  // not owning; no duplicates
  KELZEBGeoOpDiag* _Diag;                      // one reference held
  bool _ModelModified;                         // the run changed the model before it may fail
  bool _ReplaySession;
  KELZEBGeoContainer* _ReadBackContainer;      // of a replay validation
  KELZEBLog* _Log;
  bool _OwnsLog;
  KELPYLJournalList* _Journal;                 // owned until given away
  KELZEBGeoTopoRule _TopoRule;                 // 0 until read
  KELZEBInstancePath* _WorkInstancePath;       // one reference held
  KELZEBPSContainer* _PSContainer;             // not referenced
  int _ReplayStreamingType;
  KELUnicodeString _DataFileName;              // replay data of an instance-path operator
};
