// The boundary offset: a loop parallel to the outer boundary of model faces,
// inside each face (splitting it) for a positive distance, outside it on a
// new ring face for a negative one. The host runs it pass after pass while
// the distance changes; each pass takes the previous one back through the
// object layer's undo and offsets the model as it was before the first.
// Owned by the caller of Create; drives the object layer's undo itself.
#pragma once

#include <vector>

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELBody.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELZEBGeometry.h"

class KELBody;
class KELCell;
class KELGeoFactory;
class KELPYLJournalList;
class KELZEBBody;
class KELZEBLog;
class KELZEBSysUndoRedoMemento;

class KELZEBGeoOffsetExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoOffsetExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoOffsetExt(KELTopData* iTopData);

  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  const char* GetOperatorId() override;
  int RunOperator() override;
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  void WriteOutput(KELPYLStream& ioStream) override;
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  void UpdateContainerDirtyState() override;

  void AddCellForBoundaryOffset(KELZEBGeometry* iFace);
  void SetOffsetValue(double& ioValue);
  void SetLastRunMode(unsigned char iLastRun, unsigned char iKeep);
  void GetOffsetCells(KELListPtrKELZEBGeometry& ioCells) const;
  // Set by the replay loader: the record's run is four passes.
  void SetReplayPasses(int iPasses);

  double GetOffsetValue() const { return _OffsetValue; }
  double GetCumulatedOffsetValue() const { return _CumulatedOffsetValue; }
  unsigned char GetLastRun() const { return _LastRunMode[0]; }
  const KELListPtrKELZEBGeometry& GetCellsForBoundaryOffset() const { return _CellsForBoundaryOffset; }
  int GetNbRuns() const { return _NbRuns; }

 protected:
  ~KELZEBGeoOffsetExt() override;

 private:
  // What stage 1 keeps of one face for the later stages.
  struct FaceRecord {
    KELBody* _Parallel = nullptr;        // the factory's
    KELBody* _Support = nullptr;         // the factory's
    KELPYLJournalList* _Journal = nullptr;  // owned
    int _Extended = 0;                   // the support is the ring outside the face
    KELCell* _FirstEdge = nullptr;       // first edge of the face's outer loop
  };

  void RunOnePass();
  // A failed model update: the pass's changes forgotten, its body dropped.
  void AbandonPass();
  bool ComputeBoundaryOffset();
  void CreateOffsetBody();
  void BuildOffsetResults();
  void MergeOffsetBody(KELZEBBody* iBody, KELZEBBody* iOffsetBody, KELListPtrKELZEBGeometry& iCells,
                       KELListPtrKELZEBGeometry& oMergedCells, KELListPtrKELZEBGeometry& iOffsetEdges,
                       KELListPtrKELZEBGeometry& oNewOffsetCells);
  KELZEBBody* GetZEBBody();
  void SetOffsetBody(KELZEBBody* iBody);
  void DeleteOffsetBody();
  // Takes the model back to the undo point of the first computing pass;
  // only a point this operator set counts.
  void UndoPreviousPass();
  void ReleaseFaceRecord(FaceRecord& ioRecord);
  void ClearFaceRecord(FaceRecord& ioRecord);
  void ClearFaceRecords();
  // Whether the object layer records the changes of the container worked
  // on, which a later pass relies on to take the previous one back.
  bool IsUndoRecording() const;
  KELGeoFactory* GetWorkFactory() const;

  KELListPtrKELZEBGeometry _CellsForBoundaryOffset;  // referenced
  double _OffsetValue = 0.0;
  unsigned char _LastRunMode[2] = {0, 1};  // last run; keep the result
  double _CumulatedOffsetValue = 0.0;
  KELListPtrKELZEBGeometry _OffsetEdges;
  KELListPtrKELZEBGeometry _KeptFaces;
  KELZEBBody* _ZEBBody = nullptr;  // cached, not referenced
  KELZEBBody* _OffsetBody = nullptr;  // referenced
  KELListPtrKELZEBGeometry _MergedCells;
  KELPYLJournalList* _OffsetJournal = nullptr;  // owned
  int _NbRuns = 0;
  KELZEBLog* _PassLog = nullptr;  // owned while a pass runs
  int _NbPasses = 1;
  unsigned char _ReplayMode = 0;
  KELListPtrKELZEBGeometry _OffsetCells;
  KELListPtrKELZEBGeometry _NewOffsetCells;
  KELBody* _PYLBody = nullptr;  // captured by the first pass
  KELListPtrKELCell _PYLCells;  // captured by the first pass
  std::vector<FaceRecord> _FaceRecords;
  bool _OwnUndoPoint = false;  // this operator set the object layer's point
  bool _PassFailed = false;  // a pass of the run made no offset
  KELZEBSysUndoRedoMemento* _PointMemento = nullptr;  // the last action at the point; referenced
};

class KELZEBGeoOffset : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container, path or topological data,
  // or a path that cannot be worked on.
  static KELZEBGeoOffset* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoOffset* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void AddCellForBoundaryOffset(KELZEBGeometry* iFace);
  // The value is mapped into the work path's frame; the caller's variable
  // receives the mapped value.
  virtual void SetOffsetValue(double& ioValue);
  virtual void SetLastRunMode(unsigned char iLastRun, unsigned char iKeep);
  // Appends the offset cells of the last run.
  virtual void GetOffsetCells(KELListPtrKELZEBGeometry& ioCells);

  KELZEBGeoOffsetExt* GetOffsetExt() const { return static_cast<KELZEBGeoOffsetExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoOffset(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoOffsetExt* iExt);
  KELZEBGeoOffset(KELTopData* iTopData, KELZEBGeoOffsetExt* iExt);
};

// The replay loader of the boundary offset (record version 1).
extern "C" KELZEBGeoOffset* KELLoadKELZEBGeoOffset(KELPYLStream& ioStream, short iUnused, short iVersion);
