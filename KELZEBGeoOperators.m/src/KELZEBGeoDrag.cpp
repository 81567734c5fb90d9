// The drag operator's facade: every operation forwards to the implementation.
#include "KELZEBGeoDrag.h"

#include "KELError.h"
#include "KELZEBDoFImp.h"
#include "KELZEBGeoDragExt.h"

// Gives callers a drag operator whose state and work live in a KELZEBGeoDragExt. Both Create
// overloads build the facade and its extension together through CreateOperator, for a container or
// for an instance path. The setters fill the extension with what to move and by how much, its
// RunOperator does the move, and the getters read back what that run stored. AreAllChecksOK
// belongs right after a run, because the flag is set afresh at the start of each one.
KELZEBGeoDrag::KELZEBGeoDrag(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoDragExt* iExt)
    : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
KELZEBGeoDrag::KELZEBGeoDrag(KELTopData* iTopData, KELZEBGeoDragExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}

KELZEBGeoDrag* KELZEBGeoDrag::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoDrag, KELZEBGeoDragExt>(iContainer, iTopData);
}

KELZEBGeoDrag* KELZEBGeoDrag::Create(KELZEBInstancePath* iPath, KELTopData* iTopData) {
  return CreateOperator<KELZEBGeoDrag, KELZEBGeoDragExt>(iPath, iTopData);
}

const KELString* KELZEBGeoDrag::GetDefaultOperatorId() {
  // Static, so the returned pointer stays valid after the call; KELZEBGeoDragExt::GetOperatorId
  // hands out its characters.
  static const KELString id("KELZEBGeoDrag");
  return &id;
}

// The cast is unchecked. It holds because both constructors accept only a KELZEBGeoDragExt and
// pass it to the base class.
KELZEBGeoDragExt* KELZEBGeoDrag::GetDragExt() const { return static_cast<KELZEBGeoDragExt*>(GetExt()); }
bool KELZEBGeoDrag::AreAllChecksOK() const { return GetDragExt()->_ChecksOK; }

void KELZEBGeoDrag::SetCells(KELListPtrKELZEBGeometry& iCells, KELListPtrKELZEBBody& iBodies,
                             unsigned char iWithNeighbours) {
  GetDragExt()->SetCells(iCells, iBodies, iWithNeighbours);
}
void KELZEBGeoDrag::SetObjects(KELListPtrKELZEBObject& iObjects, unsigned char iWithNeighbours) {
  GetDragExt()->SetObjects(iObjects, iWithNeighbours);
}
void KELZEBGeoDrag::SetInstancePath(KELZEBInstancePath* iPath) { GetDragExt()->SetInstancePath(iPath); }
void KELZEBGeoDrag::SetInstancePaths(KELListPtrKELZEBInstancePath& iPaths) { GetDragExt()->SetInstancePaths(iPaths); }
void KELZEBGeoDrag::SetTransformation(KELMathTransformation& iTransformation, KELRawColldouble& iDeltas) {
  GetDragExt()->SetTransformation(iTransformation, iDeltas);
}
void KELZEBGeoDrag::SetTransformation(KELMathTransformation& iTransformation, double iDelta) {
  GetDragExt()->SetTransformation(iTransformation, iDelta);
}
KELMathTransformation KELZEBGeoDrag::GetOutputTransformation() { return GetDragExt()->GetOutputTransformation(); }
void KELZEBGeoDrag::SetDoF(KELZEBDoFImp* iDoF) { GetDragExt()->SetDoF(iDoF); }
void KELZEBGeoDrag::SetManipulatorPoint(KELMathPoint& iPoint, KELZEBGeometry* iGeometry) {
  GetDragExt()->SetManipulatorPoint(iPoint, iGeometry);
}
KELMathPoint KELZEBGeoDrag::GetManipulatorPoint() { return GetDragExt()->GetManipulatorPoint(); }
const KELListPtrKELZEBGeometry* KELZEBGeoDrag::GetCellsToDrag() { return GetDragExt()->GetCellsToDrag(); }
void KELZEBGeoDrag::SetDragForExtrudeMode(unsigned char iMode) { GetDragExt()->SetDragForExtrudeMode(iMode); }
KELZEBDoF* KELZEBGeoDrag::GetDoF() { return GetDragExt()->GetDoF(); }

KELZEBDoF* KELZEBGeoDrag::GetPrivilegedDoF() {
  KELTry { return GetDragExt()->GetPrivilegedDoF(); }
  // A KELError ends here and becomes a null result, so the caller has to test the pointer before
  // using it.
  KELCatch(KELError, error) {
    Flush(error);
    return nullptr;
  }
  KELEndTry
}
