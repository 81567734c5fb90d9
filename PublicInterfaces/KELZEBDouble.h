// Real variable of the model (object type 7), the value of a dimensional
// constraint or an unknown of an equation. Owned by its system; relations
// hold it through their handles.
#pragma once

#include "KELZEBVariable.h"

class KELZEBDouble : public KELZEBVariable {
  KELDeclareClass
 public:
  // A new double of the container, value 0.0; null (after a soft
  // assertion) for a null container. One reference, the caller's.
  static KELZEBDouble* Create(KELZEBContainer* iContainer);

  int IsA(KELZEBObjectType iType) const override;
  KELZEBObjectType GetType() const override { return ZEBDoubleType; }
  const char* GetTypeName() const override { return "ZEBDouble"; }
  KELZEBObject* CreateCopy(KELZEBCopy* iCopy) override;
  // Undo and redo exchange the values, so that an undone edit of a
  // dimension restores it.
  void UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) override;
  void SwapUndoData(KELZEBObject* iOther) override;
  void AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const override;
  HRESULT UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) override;
  HRESULT Stream(KELZEBSysStream* iStream) override;
  void GetLinkedGeometry(KELZEBSysStream*) override {}
  bool Compare(KELZEBObject* iOther) override;

  double GetValue() const { return _Value; }
  void SetValue(double iValue) {
    _Value = iValue;
    NoteChange();
  }

 private:
  explicit KELZEBDouble(KELZEBContainer* iContainer);
  ~KELZEBDouble() override;

  double _Value;
};
