/*
 * Records the edges to extrude, the transversal edges and a summed operation type for a container.
 * An edge enters each list at most once, and Forget takes it out of both.
 */
#include "KEL3DSkContext.h"

#include "KELError.h"
#include "KELPYLnull.h"

namespace {
// Locate gives 0 for an absent edge; a null or repeated one throws instead of being skipped.
void AppendOnce(KELListPtrKEL3DSkEdge& ioList, KEL3DSkEdge* iEdge) {
  if (!iEdge || ioList.Locate(iEdge, 1))
    KELThrow(KELTopOpIntError("KELTopologicalOperators", "TopOpIntBadTopology", 15));
  ioList.Append(iEdge);
}
}  // namespace

KEL3DSkContext::KEL3DSkContext() : _Container(nullptr), _Type(0) {}

void KEL3DSkContext::SetContainer(KEL3DSkContainer* iContainer) {
  if (!iContainer) KELPYLNULL();
  _Container = iContainer;
}

void KEL3DSkContext::AddToExtrude(KEL3DSkEdge* iEdge) { AppendOnce(_ToExtrude, iEdge); }
void KEL3DSkContext::AddTransversal(KEL3DSkEdge* iEdge) { AppendOnce(_Transversal, iEdge); }

unsigned char KEL3DSkContext::IsToExtrude(KEL3DSkEdge* iEdge) const { return _ToExtrude.Locate(iEdge, 1) != 0; }
unsigned char KEL3DSkContext::IsTransversal(KEL3DSkEdge* iEdge) const {
  return _Transversal.Locate(iEdge, 1) != 0;
}

void KEL3DSkContext::Forget(KEL3DSkEdge* iEdge) {
  _ToExtrude.RemoveValue(iEdge);
  _Transversal.RemoveValue(iEdge);
}

// _Type is a sum, and additions are expected only while it is at most KELExtrudeType.
void KEL3DSkContext::AddType(int iValue) {
  if (iValue < KELExtrudeType || iValue > KELSimplifyType || _Type > KELExtrudeType) KELPYLNULL();
  _Type += iValue;
}
