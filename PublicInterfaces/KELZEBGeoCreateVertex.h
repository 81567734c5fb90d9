// The vertex creation: a model vertex at a point, as a new body of one
// vertex, or projected onto a support cell along a direction and merged
// into the support's body, or the support itself when it is a vertex and
// merging is on. Owned by the caller of Create; undoable.
#pragma once

#include "KELMathPoint.h"
#include "KELMathVector.h"
#include "KELString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"

class KELMathDirection;
class KELZEBBody;
class KELZEBComponent;
class KELZEBGeometry;

class KELZEBGeoCreateVertexExt : public KELZEBGeoCreateSystemExt {
 public:
  KELZEBGeoCreateVertexExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCreateVertexExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  bool IsUndoRedoAllowed() const override { return true; }
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  int RunSystemOperator() override;
  // A null direction keeps the one stored.
  virtual void SetSupportProjectionMode(bool iMode, const KELMathDirection* iDirection);

  void SetPoint(const KELMathPoint& iPoint) { _MathPoint = iPoint; }
  void SetSupportGeometry(KELZEBGeometry* iSupport) { _ZEBSupportGeometry = iSupport; }
  void SetSupportMergeMode(bool iMode) { _SupportMergeMode = iMode; }
  KELZEBGeometry* GetCreatedVertex() const { return _CreatedVertex; }

  const KELMathPoint& GetPoint() const { return _MathPoint; }
  KELZEBGeometry* GetSupportGeometry() const { return _ZEBSupportGeometry; }
  bool GetSupportProjectionMode() const { return _ProjectionMode; }
  const KELMathVector& GetProjectionDirection() const { return _ProjectionDirection; }
  bool GetSupportMergeMode() const { return _SupportMergeMode; }

 private:
  // The run itself, under RunSystemOperator's clean-up.
  int RunVertex();
  // Follows the created vertex through the support merge.
  void FindVertexAfterMerge(KELZEBBody* iSupportBody, KELZEBBody* iVertexBody, KELPYLJournalList* iJournal);

  // As the host gave them: a run on a path maps copies, so a second run
  // (or a replay) maps once.
  KELMathPoint _MathPoint;
  KELZEBGeometry* _CreatedVertex;        // not referenced
  KELZEBGeometry* _ZEBSupportGeometry;   // not referenced
  bool _ProjectionMode;
  KELMathVector _ProjectionDirection;    // unit, or what a record gave
  bool _SupportMergeMode;
};

class KELZEBGeoCreateVertex : public KELZEBGeoOperator {
 public:
  static KELZEBGeoCreateVertex* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCreateVertex* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void SetPoint(KELMathPoint& iPoint);
  virtual void SetSupportGeometry(KELZEBGeometry* iSupport);
  virtual void SetSupportProjectionMode(bool iMode, KELMathDirection* iDirection);
  virtual void SetSupportMergeMode(bool iMode);
  virtual void SetHostComponent(KELZEBComponent* iComponent);
  virtual KELZEBGeometry* GetCreatedVertex();
  virtual KELZEBBody* GetResultingZEBBody();

  KELZEBGeoCreateVertexExt* GetVertexExt() const { return static_cast<KELZEBGeoCreateVertexExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCreateVertex(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCreateVertexExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCreateVertex(KELTopData* iTopData, KELZEBGeoCreateVertexExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the vertex creation (record versions 1 to 3).
extern "C" KELZEBGeoCreateVertex* KELLoadKELZEBGeoCreateVertex(KELPYLStream& ioStream, short iUnused, short iVersion);
