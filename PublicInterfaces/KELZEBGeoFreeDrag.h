// The free drag of model cells: each cell moved by its own vector, the body
// rebuilt around them by the modeller-level free drag and the model body
// brought up to date from its journal. One operator serves one gesture:
// the host adds each pointer increment (AddCell again) and runs it again;
// every pass after the first takes the previous one back through the object
// layer's undo and drags the model as it was before the gesture with the
// vectors accumulated so far. Owned by the caller of Create.
#pragma once

#include <vector>

#include "KELMathVector.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoOperatorExt.h"
#include "ListPOfKELZEBGeometry.h"

class KELFreeDrag;
class KELZEBGeometry;

class KELZEBGeoFreeDragExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoFreeDragExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoFreeDragExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  int RunOperator() override;
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  // The base validation with the models compared structurally: a replay
  // makes several passes while the record holds the model after one.
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  bool IsUndoRedoAllowed() const override { return true; }

  // The cell, its vector, a capacity hint (-1 none), whether to map the
  // vector into the work path's frame, and the increment when it is not
  // the vector. A cell given again accumulates.
  virtual void AddCell(KELZEBGeometry* iCell, KELMathVector& iVector, int iCapacity, bool iMapToFrame,
                       KELMathVector* iSecond);

  void SetLastRunMode(unsigned char iLastRun, unsigned char iSecond);
  void SetSelectionFiltering(unsigned char iFiltering) { _SelectionFiltering = iFiltering != 0; }
  void SetPassCount(int iPasses) { _PassCount = iPasses; }

  const KELListPtrKELZEBGeometry& GetInputCells() const { return _InputCells; }
  const KELListPtrKELZEBGeometry& GetCellsForFreeDrag() const { return _CellsForFreeDrag; }
  const std::vector<KELMathVector>& GetVectors() const { return _VectorArray; }
  const std::vector<KELMathVector>& GetIncrements() const { return _Increments; }
  int GetVectorCapacity() const { return _VectorCapacity; }
  bool GetLastRun() const { return _LastRun; }
  bool GetLastRunSecond() const { return _LastRunSecond; }
  bool GetSelectionFiltering() const { return _SelectionFiltering; }
  int GetRunCount() const { return _RunCount; }
  int GetPassCount() const { return _PassCount; }
  // Whether the last pass switched the modeller drag's intersect mode on.
  bool GetIntersectUsed() const { return _IntersectUsed; }

  // Test hook: called with each modeller-level drag once its cells are set.
  using KELDragSpy = void (*)(KELFreeDrag* iDrag);
  static void SetDragSpy(KELDragSpy iSpy);

 protected:
  ~KELZEBGeoFreeDragExt() override;

 private:
  int RunOnePass();
  // What a filtered run drags: the vertices of the boundary of the input.
  void BoundaryVertices(KELListPtrKELZEBGeometry& oVertices) const;
  // The vectors of the pass's cells move by their increments (negated
  // first when asked); with selection filtering the input cells' own
  // vectors follow, so that both stay parallel to their lists.
  void StepVectors(bool iNegate);
  void TakeIncrementsBack();
  void ReleaseInputCells();

  KELListPtrKELZEBGeometry _CellsForFreeDrag;  // not referenced; rebuilt by each run
  std::vector<KELMathVector> _VectorArray;     // by position of the pass's cells
  std::vector<KELMathVector> _Increments;
  int _VectorCapacity = 0;
  bool _LastRun = false;
  bool _LastRunSecond = true;
  int _RunCount = 0;
  bool _SelectionFiltering = true;
  KELListPtrKELZEBGeometry _InputCells;  // one reference each
  int _PassCount = 1;
  // Outside a filtered run the input cells' own vectors, kept here while
  // the arrays serve the boundary cells.
  std::vector<KELMathVector> _InputVectors;
  std::vector<KELMathVector> _InputIncrements;
  bool _Filtered = false;
  bool _OwnUndoPoint = false;   // this operator set the object layer's point
  bool _UndoablePass = false;   // a pass of ours stands above the point
  bool _IntersectUsed = false;
};

class KELZEBGeoFreeDrag : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container, path or topological data,
  // or a path that cannot be worked on.
  static KELZEBGeoFreeDrag* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoFreeDrag* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  // The vector is mapped into the work path's frame.
  virtual void AddCell(KELZEBGeometry* iCell, KELMathVector& iVector);
  // Both true: check-up and dirty mark after RunSafe.
  virtual void SetLastRunMode(unsigned char iLastRun, unsigned char iSecond);
  void SetSelectionFiltering(unsigned char iFiltering);

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();
  KELZEBGeoFreeDragExt* GetFreeDragExt() const { return static_cast<KELZEBGeoFreeDragExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoFreeDrag(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoFreeDragExt* iExt);
  KELZEBGeoFreeDrag(KELTopData* iTopData, KELZEBGeoFreeDragExt* iExt);
};

// The replay loader of the free drag (record versions 1 to 3).
extern "C" KELZEBGeoFreeDrag* KELLoadKELZEBGeoFreeDrag(KELPYLStream& ioStream, short iUnused, short iVersion);
