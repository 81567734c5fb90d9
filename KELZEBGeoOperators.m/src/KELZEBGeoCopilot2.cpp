/*
 * Creates the magnet assistant's operator and forwards its calls to the KELZEBGeoCopilot2Ext that
 * does the work. No setting is kept in the methods here: settings, pending candidates and result
 * lists live in the implementation, reached through GetCopilotExt on each call. A recorded call
 * goes first to the script generator, when there is one, and then to the implementation with the
 * same arguments. Callers set the context and queue candidates, run the operator, and then read
 * the three magnet lists.
 */
#include "KELZEBGeoCopilot2.h"

#include <new>

#include "KELCopilotScriptGenerator.h"
#include "KELFailureSeam.h"
#include "KELPYLnull.h"
#include "KELZEBGeoCopilot2Ext.h"

// Returns null for a missing argument, for a failed facade allocation and when the seam fails. An
// exception from the tolerance read or from the facade's constructor reaches the caller after the
// implementation has been released.
KELZEBGeoCopilot2* KELZEBGeoCopilot2::Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData) {
  // The comma expression calls KELPYLNULL first and then yields the null that is returned.
  if (!iContainer || !iTopData) return KELPYLNULL(), nullptr;
  // Allocated outside the try block: if this new throws, there is no implementation to release
  // yet.
  KELZEBGeoCopilot2Ext* ext = new KELZEBGeoCopilot2Ext(iContainer, iTopData);
  // The implementation goes on every path where no facade takes it.
  KELZEBGeoCopilot2* facade = nullptr;
  try {
    // The tolerances must be in place before any setter runs, because SetRestrictingDistance
    // compares with the confusion tolerance without reading it first.
    ext->ReadTolerances();
    // When the seam fails, facade stays null and control falls through to the same release and
    // return as after a failed nothrow allocation.
    if (!KEL_SEAM_FAILS(KELSeamPoint::ModellerOperator))
      facade = new (std::nothrow) KELZEBGeoCopilot2(iContainer, iTopData, ext);
  } catch (...) {
    // No facade is returned on this path, so Create gives up its own reference before the same
    // exception travels on.
    ext->Release();
    throw;
  }
  // This drops only the reference that Create holds. With a facade the implementation lives on;
  // without one it goes here, and null is returned.
  ext->Release();  // the facade's base holds it
  return facade;
}

const KELString* KELZEBGeoCopilot2::GetDefaultOperatorId() {
  // A function-local static is built on the first call and shared by later ones, so the returned
  // pointer stays valid and callers must not delete it.
  static const KELString id("KELZEBGeoCopilot2");
  return &id;
}

void KELZEBGeoCopilot2::Reset() {
  // The generator is null unless the script switch was on when the implementation was constructed,
  // hence the test before each recorder call in this class.
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->Reset();
  GetCopilotExt()->Reset();
}
void KELZEBGeoCopilot2::SetNoScreenLengthOptimization() {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetNoScreenLengthOptimization();
  GetCopilotExt()->SetNoScreenLengthOptimization();
}
void KELZEBGeoCopilot2::SetIntersectionPostInterrupt(unsigned char iOn) { GetCopilotExt()->SetIntersectionPostInterrupt(iOn); }
void KELZEBGeoCopilot2::SetExternalMagnetManagement() {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetExternalMagnetManagement();
  GetCopilotExt()->SetExternalMagnetManagement();
}
void KELZEBGeoCopilot2::SetMagnetComputationMode(KELZEBComputationMode iMode) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetMagnetComputationMode(iMode);
  GetCopilotExt()->SetMagnetComputationMode(iMode);
}
// Null is a valid argument here: it clears the point in the implementation. The reference point,
// restricting plane and extrude direction follow the same rule.
void KELZEBGeoCopilot2::SetPreviousPoint(KELMathPoint* iPoint) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetPreviousPoint(iPoint);
  GetCopilotExt()->SetPreviousPoint(iPoint);
}
void KELZEBGeoCopilot2::SetRefPoint(KELMathPoint* iPoint) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetRefPoint(iPoint);
  GetCopilotExt()->SetRefPoint(iPoint);
}
void KELZEBGeoCopilot2::SetArcExtremities(KELListValKELMathPoint& iPoints, KELListPtrKELZEBGeometry& iGeometries) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetArcExtremities(iPoints, iGeometries);
  GetCopilotExt()->SetArcExtremities(iPoints, iGeometries);
}
void KELZEBGeoCopilot2::SetRectangleMode(unsigned char iOn) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetRectangleMode(iOn);
  GetCopilotExt()->SetRectangleMode(iOn);
}
void KELZEBGeoCopilot2::SetRestrictingPlane(KELMathPlane* iPlane) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetRestrictingPlane(iPlane);
  GetCopilotExt()->SetRestrictingPlane(iPlane);
}
void KELZEBGeoCopilot2::SetRestrictingDistance(double iDistance) { GetCopilotExt()->SetRestrictingDistance(iDistance); }
void KELZEBGeoCopilot2::SetExtrudeDirection(KELMathDirection* iDirection) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetExtrudeDirection(iDirection);
  GetCopilotExt()->SetExtrudeDirection(iDirection);
}
void KELZEBGeoCopilot2::SetDomain(KELListValKELMathPoint* iCorners, KELMathPoint* iEye, KELMathPoint* iTarget) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetDomain(iCorners, iEye, iTarget);
  GetCopilotExt()->SetDomain(iCorners, iEye, iTarget);
}
// Each call replaces the implementation's whole list with copies of the elements. The other
// direction and plane lists work the same way, while candidates and alignment edges accumulate
// from call to call.
void KELZEBGeoCopilot2::SetReferenceDirections(KELListPtrKELMathDirection& iDirections) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetReferenceDirections(iDirections);
  GetCopilotExt()->SetReferenceDirections(iDirections);
}
void KELZEBGeoCopilot2::SetReferencePlanes(KELListPtrKELMathPlane& iPlanes) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetReferencePlanes(iPlanes);
  GetCopilotExt()->SetReferencePlanes(iPlanes);
}
void KELZEBGeoCopilot2::SetAlignmentDirections(KELListPtrKELMathDirection& iDirections) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetAlignmentDirections(iDirections);
  GetCopilotExt()->SetAlignmentDirections(iDirections);
}
void KELZEBGeoCopilot2::SetReferenceDirections2D(KELListPtrKELMathDirection2D& iDirections) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetReferenceDirections2D(iDirections);
  GetCopilotExt()->SetReferenceDirections2D(iDirections);
}
void KELZEBGeoCopilot2::SetAlignmentDirections2D(KELListPtrKELMathDirection2D& iDirections) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetAlignmentDirections2D(iDirections);
  GetCopilotExt()->SetAlignmentDirections2D(iDirections);
}
// A null face switches the setting off.
void KELZEBGeoCopilot2::SetComputeUVMagnetsOnFace(KELZEBGeometry* iFace) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetComputeUVMagnetsOnFace(iFace);
  GetCopilotExt()->SetComputeUVMagnetsOnFace(iFace);
}
void KELZEBGeoCopilot2::SetReferenceDirectionsUV(KELListPtrKELMathDirection2D& iDirections) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetReferenceDirectionsUV(iDirections);
  GetCopilotExt()->SetReferenceDirectionsUV(iDirections);
}
void KELZEBGeoCopilot2::SetAlignmentDirectionsUV(KELListPtrKELMathDirection2D& iDirections) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->SetAlignmentDirectionsUV(iDirections);
  GetCopilotExt()->SetAlignmentDirectionsUV(iDirections);
}
// The mesh overload serves one snap type only. The recorder's condition matches the
// implementation's own test, so a call that is ignored there is not recorded either.
void KELZEBGeoCopilot2::AddMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeoMesh& iMeshes) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator(); r && iType == KELZEBSnapType_GeoMeshPoint) r->AddMagnetGeometricCandidates(iType, iMeshes);
  GetCopilotExt()->AddMagnetGeometricCandidates(iType, iMeshes);
}
// The recorder sees only types that the implementation will queue: inside the range and not the
// mesh type. The bounds matter because an enum variable can hold a value that is not one of its
// enumerators.
void KELZEBGeoCopilot2::AddMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeometry& iGeometries) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator(); r && iType != KELZEBSnapType_GeoMeshPoint && iType >= 0 && iType < KELZEBSnapTypeCount) r->AddMagnetGeometricCandidates(iType, iGeometries);
  GetCopilotExt()->AddMagnetGeometricCandidates(iType, iGeometries);
}
// Asks for the removal of every candidate of the type, so no list is needed. The range test is
// left to the implementation, which ignores a type outside it.
void KELZEBGeoCopilot2::RemoveMagnetGeometricCandidates(KELZEBSnapType iType) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->RemoveMagnetGeometricCandidates(iType);
  GetCopilotExt()->RemoveMagnetGeometricCandidates(iType);
}
void KELZEBGeoCopilot2::RemoveMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeoMesh& iMeshes) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator(); r && iType == KELZEBSnapType_GeoMeshPoint) r->RemoveMagnetGeometricCandidates(iType, iMeshes);
  GetCopilotExt()->RemoveMagnetGeometricCandidates(iType, iMeshes);
}
// The type filter is the one of the matching Add overload, so additions and removals of a type are
// recorded under the same condition.
void KELZEBGeoCopilot2::RemoveMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeometry& iGeometries) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator(); r && iType != KELZEBSnapType_GeoMeshPoint && iType >= 0 && iType < KELZEBSnapTypeCount) r->RemoveMagnetGeometricCandidates(iType, iGeometries);
  GetCopilotExt()->RemoveMagnetGeometricCandidates(iType, iGeometries);
}
// Edges are queued for the next run rather than replacing earlier ones; a second call before the
// run adds to the first.
void KELZEBGeoCopilot2::AddAlignmentEdges(KELListPtrKELZEBGeometry& iEdges) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->AddAlignmentEdges(iEdges);
  GetCopilotExt()->AddAlignmentEdges(iEdges);
}
void KELZEBGeoCopilot2::RemoveAlignmentEdges(KELListPtrKELZEBGeometry& iEdges) {
  if (auto* r = GetCopilotExt()->GetScriptGenerator()) r->RemoveAlignmentEdges(iEdges);
  GetCopilotExt()->RemoveAlignmentEdges(iEdges);
}
// Reset empties the implementation's result lists and releases their magnets, so the results have
// to be used before it is called.
void KELZEBGeoCopilot2::GetMagnetListToAdd(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets) { GetCopilotExt()->GetMagnetListToAdd(oMagnets); }
void KELZEBGeoCopilot2::GetMagnetListToRemove(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets) { GetCopilotExt()->GetMagnetListToRemove(oMagnets); }
void KELZEBGeoCopilot2::GetMagnetListToModify(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets) { GetCopilotExt()->GetMagnetListToModify(oMagnets); }
void KELZEBGeoCopilot2::ComputeCandidateCells(KELListPtrKELZEBBody& iBodies, int iMaxCount, int iMaxScanned,
    KELListPtrKELZEBGeometry& oVertices, KELListPtrKELZEBGeometry& oEdges, KELListPtrKELZEBGeometry& oFaces,
    KELListPtrKELZEBGeometry* oMiddles, KELListPtrKELZEBGeometry* oCentres, KELListPtrKELZEBGeometry* oCircles) {
  // The recorder runs before the implementation, so it receives the output lists as the caller
  // passed them, not the cells computed by this call.
  if (auto* r = GetCopilotExt()->GetScriptGenerator())
    r->ComputeCandidateCells(iBodies, iMaxCount, iMaxScanned, oVertices, oEdges, oFaces, oMiddles, oCentres, oCircles);
  GetCopilotExt()->ComputeCandidateCells(iBodies, iMaxCount, iMaxScanned, oVertices, oEdges, oFaces, oMiddles, oCentres, oCircles);
}
unsigned int KELZEBGeoCopilot2::GetTiming() { return GetCopilotExt()->GetTiming(); }
