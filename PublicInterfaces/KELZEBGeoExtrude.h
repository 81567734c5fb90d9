// The extrusion of one planar face of a model body along a vector (prism)
// or about an axis (revolution), merged into the face's body. The host runs
// it once per step of a drag; each run takes the previous one back through
// the object layer's undo and builds the result for the accumulated vector
// or angle; a last run keeps or cancels. Owned by the caller of Create;
// drives the object layer's undo itself.
#pragma once

#include "KELMathAxis.h"
#include "KELMathVector.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELZEBGeometry.h"

class KELBody;
class KELCell;
class KELGeoFactory;
class KELPYLJournalList;
class KELZEBBody;
class KELZEBGeoDrag;
class KELZEBLog;
class KELZEBSession;

class KELZEBGeoExtrudeExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoExtrudeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoExtrudeExt(KELTopData* iTopData);

  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  const char* GetOperatorId() override;
  int RunOperator() override;
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  void UpdateContainerDirtyState() override;

  void AddCellToExtrude(KELZEBGeometry* iCell);
  void SetExtrudeVector(KELMathVector& ioVector);
  void SetRevolAxis(KELMathAxis& ioAxis);
  void SetRevolAngle(double& iAngle);
  void SetCheckInputOnlyMode(unsigned char iMode) { _CheckInputOnlyMode = iMode ? 1 : 0; }
  void SetLastRunMode(unsigned char iLast, unsigned char iKeep);
  void GetTopCells(KELListPtrKELZEBGeometry& ioCells) const { ioCells.Append(_TopCells); }
  unsigned char IsValidInput() const { return _IsValidInput; }
  void SetPrismeMode(unsigned char iMode) { _PrismeMode = iMode ? 1 : 0; }
  void SetAngleTolForPrismeDirection(double iDegrees) { _AngleTolForPrismeDirection = iDegrees; }
  // Set by the replay loader: the record's run is four runs of the
  // interaction, the last keeping the result.
  void SetReplayRuns(int iRuns);
  // The loader's: values already in the path's frame, mapped no more.
  void SetMappedExtrudeVector(const KELMathVector& iVector);
  void SetMappedRevolAxis(const KELMathAxis& iAxis);
  // The loader's session, released with the operator; the record's version.
  void AdoptReplaySession(KELZEBSession* iSession) { _LoadedSession = iSession; }
  void SetRecordVersion(short iVersion) { _RecordVersion = iVersion; }
  short GetRecordVersion() const { return _RecordVersion; }

  // 1 prism, 2 revolution, 0 (soft assertion) both increments given.
  int GetExtrusionType() const;
  unsigned char IsExtrudeFromScratch() const { return _ExtrudeFromScratch; }
  int GetRunCount() const { return _RunCount; }
  const KELMathVector& GetTotalExtrudeVector() const { return _TotalExtrudeVector; }
  const KELMathVector& GetPendingVector() const { return _PendingVector; }
  double GetTotalRevolAngle() const { return _TotalRevolAngle; }
  KELZEBBody* GetExtrusionBody() const { return _ExtrusionBody; }
  const KELListPtrKELZEBGeometry& GetCellsToExtrude() const { return _CellsToExtrude; }

 protected:
  ~KELZEBGeoExtrudeExt() override;

 private:
  // ---- the interaction (KELZEBGeoExtrude.cpp) ----
  bool CheckInput();
  bool IsSimplePlanarProfile();
  bool RevolAxisCutsFace(KELCell* iFace, const KELMathAxis& iAxis);
  double ComputeRevolRadius();
  double GetRunLength();
  void RunOnce();
  KELZEBBody* GetBody();
  void SetExtrusionBody(KELZEBBody* iBody);
  // The extrusion body out of the model when anything besides this
  // operator still holds it, then its reference released.
  void DeleteExtrusionBody();
  void RemoveCellsToExtrude();
  // The object layer's undo point, and the way back to it; only a point
  // this operator set counts.
  void SetOwnUndoPoint();
  void UndoToPoint();
  // A run that failed on the way: the model, the undo stack and the
  // operator's lists back as they were at the run's start (iRunStart undo
  // steps; -1 without the object layer's recording).
  void RewindFailedRun(int iRunStart);
  bool IsUndoRecording() const;
  // The modeller factory the sweeps work in: the face body's.
  KELGeoFactory* GetWorkFactory();

  // ---- the build (KELZEBGeoExtrudeBuild.cpp) ----
  void BuildExtrusionBody();
  void ExtrudeInSketch();
  void ExtrudeWithModeler();
  void DragTopCells();
  void MergeSweptBodies();
  void ClassifySweptCells(KELBody* iResult, KELPYLJournalList* iJournal, KELBody* ioNew, KELListPtrKELCell& oTop,
                          KELListPtrKELCell& oOther, KELListPtrKELCell& oCreated);

  // ---- the replay (KELZEBGeoExtrudeRecord.cpp) ----
  // The replayed model against the recorded one, pair by pair of systems.
  bool ValidateStructure(KELPYLOutput& ioOutput);

  // ---- the merge (KELZEBGeoExtrudeMerge.cpp) ----
  void MergeWithBody();
  void FillSweptVolume();
  void SimplifyResult();

  KELListPtrKELZEBGeometry _CellsToExtrude;  // referenced
  KELMathVector _ExtrudeVector;
  unsigned char _LastRunMode = 0;
  unsigned char _KeepResult = 1;
  KELMathAxis _RevolAxis;
  double _RevolAngle = 0.0;
  unsigned char _CheckInputOnlyMode = 0;
  KELMathVector _TotalExtrudeVector;
  double _TotalRevolAngle = 0.0;
  // Accepted but not applied yet: a run out of scale offers it again.
  KELMathVector _PendingVector;
  KELListPtrKELZEBGeometry _TopCellsBeforeMerge;
  KELListPtrKELZEBGeometry _CreatedCells;
  KELListPtrKELZEBGeometry _NonManifoldLateralFaces;
  KELZEBGeoDrag* _Drag = nullptr;  // owned
  KELZEBBody* _Body = nullptr;  // of the first cell; not referenced
  KELZEBBody* _ExtrusionBody = nullptr;  // referenced
  KELListPtrKELZEBGeometry _CellsToExtrudeAfterMerge;
  KELListPtrKELZEBGeometry _LateralFacesAfterMerge;
  KELPYLJournalList* _ExtrusionJournal = nullptr;  // owned
  int _RunCount = 0;
  KELZEBLog* _ExtrusionLog = nullptr;  // owned
  unsigned char _PrismeMode = 1;
  unsigned char _IsValidInput = 0;
  int _InputKind = 0;
  double _AngleTolForPrismeDirection = 5.0;
  int _NbRuns = 1;
  unsigned char _ReplayMode = 0;
  KELListPtrKELZEBGeometry _TopCells;
  double _RevolRadius = 0.0;
  unsigned char _IsRevolRadiusValid = 0;
  unsigned char _ExtrudeFromScratch = 0;
  // The undo steps at the interaction's first point, which a cancel comes
  // back to and a keep folds into one step; -1 before it.
  int _FirstPointSteps = -1;
  bool _OwnUndoPoint = false;
  // A run that built something and kept it: the dirty mark of a kept
  // interaction.
  bool _Built = false;
  KELZEBSession* _LoadedSession = nullptr;  // one reference held
  short _RecordVersion = 4;
};

class KELZEBGeoExtrude : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container, path or topological data,
  // or a path that cannot be worked on.
  static KELZEBGeoExtrude* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoExtrude* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void AddCellToExtrude(KELZEBGeometry* iCell);
  // Mapped in place into the work path's frame.
  virtual void SetExtrudeVector(KELMathVector& ioVector);
  virtual void SetRevolAxis(KELMathAxis& ioAxis);
  virtual void SetRevolAngle(double& iAngle);
  virtual void SetCheckInputOnlyMode(unsigned char iMode);
  virtual void SetLastRunMode(unsigned char iLast, unsigned char iKeep);
  // Appends.
  virtual void GetTopCells(KELListPtrKELZEBGeometry& ioCells);
  virtual unsigned char IsValidInput();
  virtual void SetPrismeMode(unsigned char iMode);
  virtual void SetAngleTolForPrismeDirection(double iDegrees);

  KELZEBGeoExtrudeExt* GetExtrudeExt() const { return static_cast<KELZEBGeoExtrudeExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoExtrude(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoExtrudeExt* iExt);
  KELZEBGeoExtrude(KELTopData* iTopData, KELZEBGeoExtrudeExt* iExt);
};

// The replay loader of the extrusion (record versions 1 to 4).
extern "C" KELZEBGeoExtrude* KELLoadKELZEBGeoExtrude(KELPYLStream& ioStream, short iUnused, short iVersion);
