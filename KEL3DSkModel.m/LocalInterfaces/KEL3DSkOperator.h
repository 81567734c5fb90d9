// Base of the operations on the 3D sketch: made on one sketch container and
// one body, configured, run once, read, and deleted by whoever made it. It
// owns the journal it made or was given until a caller takes it.
#pragma once

#include <vector>

#include "KEL3DSkBody.h"
#include "KELPYLJournalItem.h"
#include "ListPOfKEL3DSkBody.h"
#include "ListPOfKEL3DSkCell.h"
#include "ListPOfKELCell.h"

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

  // The journal read back as sketch cells. Every object the journal's
  // creations made counts, nested journals included; 0 without journal.
  int GetNbCreatedCells() const;
  // The sketch cell of the i-th created object (from 1) and the sketch cells
  // it came from; both untouched out of range or for an object that is no
  // cell.
  void GetCreatedCell(int iPosition, KEL3DSkCell*& oCell, KELListPtrKEL3DSkCell& oOrigins) const;
  // The sketch cells the given cells finally became, each once. Without
  // journal the sketch cells are copied as they are (the modeller cells
  // draw a soft assertion).
  void GetNewObjects(KELListPtrKEL3DSkCell& iCells, KELListPtrKEL3DSkCell& oImages) const;
  void GetNewObjects(KELListPtrKELCell& iCells, KELListPtrKEL3DSkCell& oImages) const;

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
  static void GetCreatedCells(const KELPYLJournalList* iJournal, std::vector<KELPYLJournalEntry>& oCreated);
  // The sketch cell of a modeller object still alive in the sketch's factories.
  KEL3DSkCell* SketchCellOf(KELIPYLObject* iObject) const;
  void AppendImages(KELCell* iCell, KELListPtrKEL3DSkCell& oImages) const;

  KEL3DSkContainer* _Container;             // worked in; not owned
  KEL3DSkBody* _Body;                       // worked on; not owned
  KEL3DSkBody* _Result;                     // set by the derived operators
  KELListPtrKEL3DSkBody _ExportedBodies;    // each once, first come first listed; not owned
  KELPYLJournalList* _Journal;              // owned until taken
  unsigned char _VisualizationMode;         // 0: operators that export at the end skip it
  int _SavedOperationType;                  // the container's, restored by who changed it
  KEL3DSkExportDiagnostic _ExportDiagnostic;
};
