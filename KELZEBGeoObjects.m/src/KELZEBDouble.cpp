/*
 * Holds one double as a variable of a container and carries it through copy, comparison, streaming
 * and undo. Stream and UnStream must keep the same order, object data first and then the value.
 * The undo paths exchange the value between two objects and leave the rest to the base class,
 * while AppendUndoSignature adds the bits of the value to the base class's words.
 */
#include "KELZEBDouble.h"

#include <cstring>
#include <memory>
#include <utility>

#include "KELFatal.h"
#include "KELPYLOutput.h"
#include "KELPYLnull.h"
#include "KELZEBCopy.h"
#include "KELZEBSysStream.h"
#include "KELZEBSysUtilities.h"

KELImplementClass(KELZEBDouble, KELZEBVariable, "KELZEBGeoObjects")

KELZEBDouble* KELZEBDouble::Create(KELZEBContainer* iContainer) {
  if (!iContainer) {
    KELPYLNULL();
    return nullptr;
  }
  return new KELZEBDouble(iContainer);
}

KELZEBDouble::KELZEBDouble(KELZEBContainer* iContainer) : KELZEBVariable(iContainer), _Value(0.0) {}

KELZEBDouble::~KELZEBDouble() { SetZEBLink(nullptr); }

int KELZEBDouble::IsA(KELZEBObjectType iType) const {
  return iType == ZEBDoubleType || KELZEBVariable::IsA(iType);
}

KELZEBObject* KELZEBDouble::CreateCopy(KELZEBCopy* iCopy) {
  KELZEBContainer* target = iCopy ? iCopy->GetTargetContainer() : nullptr;
  if (!target) {
    KELPYLNULL();
    return nullptr;
  }
  KELZEBDouble* copy = Create(target);
  copy->_Value = _Value;
  iCopy->SetCopy(this, copy, 1);
  return copy;
}

void KELZEBDouble::UndoRedoDataSwapping(KELZEBObject* iOther, int iEvent) {
  if (iOther && iOther != this && iOther->IsA(ZEBDoubleType))
    std::swap(_Value, static_cast<KELZEBDouble*>(iOther)->_Value);
  // The object layer's swap below tells of both.
  KELZEBVariable::UndoRedoDataSwapping(iOther, iEvent);
}

bool KELZEBDouble::Compare(KELZEBObject* iOther) {
  if (!iOther) {
    KELPYLNULL();
    return false;
  }
  // Types and tags must agree as well. The values are compared exactly, so an object that holds a
  // NaN differs even from itself.
  return IsA(iOther->GetType()) && iOther->IsA(ZEBDoubleType) && GetTag() == iOther->GetTag() &&
         _Value == static_cast<KELZEBDouble*>(iOther)->_Value;
}

HRESULT KELZEBDouble::Stream(KELZEBSysStream* iStream) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  const bool dump = KELZEBSysUtilities::Is_ZEB_StreamDump_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (dump) out << "\n" << "         KELZEBDouble::Stream begins : " << "\n";
  iStream->WriteObject(this);
  if (dump) out << GetTag() << "\n";
  iStream->WriteDouble(_Value);
  if (dump) {
    out << "            KELZEBDouble::Stream Value : " << _Value << "\n";
    out << "         KELZEBDouble::Stream ended " << "\n" << "\n";
  }
  return iStream->GetStatus();
}

HRESULT KELZEBDouble::UnStream(KELZEBSysStream* iStream, KELZEBContainer* iContainer) {
  if (!iStream) {
    KELPYLNULL();
    return E_POINTER;
  }
  // The container is not needed to read a value.
  if (!iContainer) KELPYLNULL();
  const bool dump = KELZEBSysUtilities::Is_ZEB_StreamDump_Activated();
  KELPYLOutput& out = KELPYLOutput::GetOut();
  if (dump) out << "            KELZEBDouble::UnStream begins : " << "\n";
  if (!iStream->ReadObject(this)) return E_FAIL;
  const double value = iStream->ReadDouble();
  // The value waits in a local until the stream status is known, so a failed read of it does not
  // reach _Value.
  if (iStream->IsFailed()) return E_FAIL;
  SetValue(value);
  if (dump) {
    out << "            KELZEBDouble::UnStream Value : " << _Value << "\n";
    out << "            KELZEBDouble::UnStream ended : " << "\n";
  }
  return S_OK;
}

void KELZEBDouble::SwapUndoData(KELZEBObject* iOther) {
  KELZEBVariable::SwapUndoData(iOther);
  if (iOther && iOther != this && iOther->IsA(ZEBDoubleType)) {
    std::swap(_Value, static_cast<KELZEBDouble*>(iOther)->_Value);
    // The value changes hands after the base class has done its part, so both objects are told of
    // the change here.
    NoteChange();
    iOther->NoteChange();
  }
}

void KELZEBDouble::AppendUndoSignature(std::vector<std::uintptr_t>& ioWords) const {
  KELZEBVariable::AppendUndoSignature(ioWords);
  // Starts from zero so that bytes beyond the double, where the word is wider, are the same each
  // time. The word holds bits, not a number: 0.0 and -0.0 give different signatures although
  // Compare finds them equal.
  std::uintptr_t bits = 0;
  static_assert(sizeof(bits) >= sizeof(_Value));
  std::memcpy(&bits, &_Value, sizeof(_Value));
  ioWords.push_back(bits);
}
