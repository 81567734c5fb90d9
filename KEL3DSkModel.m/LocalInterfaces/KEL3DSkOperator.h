// Base of the operations on the 3D sketch: made on one sketch container and
// one body, configured, run once, read, and deleted by whoever made it. It
// owns the journal it made or was given until a caller takes it.
#pragma once

#include "KEL3DSkBody.h"
#include "ListPOfKEL3DSkBody.h"

class KEL3DSkContainer;
class KELPYLJournalList;
class KELTolerance;

class KEL3DSkOperator {
 public:
  KEL3DSkOperator(KEL3DSkContainer* iContainer, KEL3DSkBody* iBody);
  // Never deletes the journal: the derived operators that own one delete it first.
  virtual ~KEL3DSkOperator();
  KEL3DSkOperator(const KEL3DSkOperator&) = delete;
  KEL3DSkOperator& operator=(const KEL3DSkOperator&) = delete;

  // Failures are thrown as KELError.
  virtual void Run() = 0;

  KEL3DSkBody* GetResult() const { return _Result; }
  // Appends the exported bodies; out is expected empty (soft assertion otherwise).
  void GetExportedBodies(KELListPtrKEL3DSkBody& oBodies) const;
  // Null with a soft assertion without journal; with iGive the caller owns it from then on.
  KELPYLJournalList* GetJournalList(unsigned char iGive);
  // Holds the journal as its own, the previous one left as it is.
  void SetJournalList(KELPYLJournalList* iJournal) { _Journal = iJournal; }
  KEL3DSkExportDiagnostic GetExportDiagnostic() const { return _ExportDiagnostic; }
  unsigned char GetVisualizationMode() const { return _VisualizationMode; }
  void SetVisualizationMode(unsigned char iMode) { _VisualizationMode = iMode; }

 protected:
  KEL3DSkContainer* GetContainer() const { return _Container; }
  KEL3DSkBody* GetBody() const { return _Body; }
  void SetResult(KEL3DSkBody* iBody) { _Result = iBody; }
  void AddExportedBody(KEL3DSkBody* iBody);
  void AddExportedBodies(KELListPtrKEL3DSkBody& iBodies);
  KELPYLJournalList* InitJournalList();
  void DeleteJournalList();
  void SetExportDiagnostic(KEL3DSkExportDiagnostic iDiagnostic) { _ExportDiagnostic = iDiagnostic; }
  int GetSavedOperationType() const { return _SavedOperationType; }
  void SetSavedOperationType(int iType) { _SavedOperationType = iType; }

  // The geometric container's tolerance: fatal without sketch or geometric container.
  const KELTolerance& GetToleranceObject() const;
  // The geometric container's values; 0.0 with a soft assertion without one.
  double GetDistanceTolerance() const;
  double GetAngleTolerance() const;
  double GetEpsgForLengthTest() const;
  double GetLargeEpsgForLengthTest() const;

 private:
  KEL3DSkContainer* _Container;             // worked in; not owned
  KEL3DSkBody* _Body;                       // worked on; not owned
  KEL3DSkBody* _Result;                     // set by the derived operators
  KELListPtrKEL3DSkBody _ExportedBodies;    // each once, first come first listed; not owned
  KELPYLJournalList* _Journal;              // owned until taken
  unsigned char _VisualizationMode;         // 0: operators that export at the end skip it
  int _SavedOperationType;                  // the container's, restored by who changed it
  KEL3DSkExportDiagnostic _ExportDiagnostic;
};
