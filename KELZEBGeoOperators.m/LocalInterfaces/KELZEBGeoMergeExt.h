// The implementation of the merge operators (merge and advanced merge).
// Reference counted; its facade holds it. It does not reference the bodies
// it is given.
#pragma once

#include "KELZEBGeoMerge.h"
#include "KELZEBGeoOperatorExt.h"

class KELZEBGeoMergeExt : public KELZEBGeoOperatorExt {
 public:
  KELZEBGeoMergeExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoMergeExt(KELTopData* iTopData);

  const char* GetOperatorId() override;
  int RunOperator() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  bool IsUndoRedoAllowed() const override { return true; }
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;

  KELZEBBody* _Body1 = nullptr;        // merged into, or split
  KELZEBBody* _Body2 = nullptr;        // merged from; null for a split
  KELListPtrKELZEBGeometry _Cells;     // that split the first body
  bool _CollisionTestMode = false;
  KELZEBGeoMerge::Type _BooleanType = KELZEBGeoMerge::NoBooleanType;
  unsigned char _CollisionTestResult = 0;  // of a split in collision-test mode

 private:
  int MergeTwoBodies();
  int Split();
};
