/*
 * Gives constraints their common part between the relation class and the concrete kinds. Streaming
 * is not supported at this level: both stream calls report and return E_NOTIMPL. Copying takes two
 * steps, CopyTarget for the container and CompleteCopy for an object that has already been made.
 */
#include "KELZEBConstraint.h"

#include "KELPYLnull.h"
#include "KELZEBCopy.h"

KELImplementClass(KELZEBConstraint, KELBaseUnknown, "ZEBGeometry")

KELZEBConstraint::KELZEBConstraint(KELZEBContainer* iContainer) : KELZEBRelation(iContainer) {}

KELZEBConstraint::~KELZEBConstraint() = default;

int KELZEBConstraint::IsA(KELZEBObjectType iType) const {
  return iType == ZEBConstraintType || KELZEBRelation::IsA(iType);
}

HRESULT KELZEBConstraint::UnStream(KELZEBSysStream*, KELZEBContainer*) {
  KELPYLNULL();
  return E_NOTIMPL;
}

HRESULT KELZEBConstraint::Stream(KELZEBSysStream*) {
  KELPYLNULL();
  return E_NOTIMPL;
}

void KELZEBConstraint::GetLinkedGeometry(KELZEBSysStream*) { KELPYLNULL(); }

bool KELZEBConstraint::Compare(KELZEBObject* iOther) {
  if (!iOther || (IsA(iOther->GetType()) && iOther->GetTag() == GetTag())) KELPYLNULL();
  return false;
}

KELZEBContainer* KELZEBConstraint::CopyTarget(KELZEBCopy* iCopy) {
  KELZEBContainer* target = iCopy ? iCopy->GetTargetContainer() : nullptr;
  if (!target) KELPYLNULL();
  return target;
}

KELZEBObject* KELZEBConstraint::CompleteCopy(KELZEBConstraint* ioNew, KELZEBCopy* iCopy) {
  if (!ioNew || !iCopy) return nullptr;
  DuplicateHandles(ioNew, iCopy);
  // Registers the pair with the copy, which stands for the whole step: CompleteCopy itself creates
  // nothing.
  iCopy->SetCopy(this, ioNew, 1);
  return ioNew;
}
