// The snapping assistant: the host sets its interaction context, adds and
// removes candidate cells per snap type, runs it and reads the magnets to
// add, remove and modify since the previous run. It only reads the model.
// Owned by the caller of Create; every operation forwards to its
// implementation.
//
// The assistant holds no reference on its candidates: remove a cell from
// the candidates (and let a run take it out) before deleting it from the
// model. The interrupt function of the transaction it takes at creation is
// a plain function pointer and must outlive the assistant.
#pragma once

#include "KELListValKELMathPoint.h"
#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBSnapType.h"
#include "ListPOfKELMathDirection.h"
#include "ListPOfKELMathDirection2D.h"
#include "ListPOfKELMathPlane.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeoCopilot2Magnet.h"
#include "ListPOfKELZEBGeoMesh.h"
#include "ListPOfKELZEBGeometry.h"

class KELMathDirection;
class KELMathPlane;
class KELMathPoint;
class KELZEBGeoContainer;
class KELZEBGeoCopilot2Ext;
class KELZEBGeometry;

class KELZEBGeoCopilot2 : public KELZEBGeoOperator {
 public:
  // Null, with nothing left allocated, for a null container or top data or
  // when the facade cannot be made.
  static KELZEBGeoCopilot2* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void Reset();
  virtual void SetNoScreenLengthOptimization();
  virtual void SetIntersectionPostInterrupt(unsigned char iOn);
  virtual void SetExternalMagnetManagement();
  virtual void SetMagnetComputationMode(KELZEBComputationMode iMode);
  virtual void SetPreviousPoint(KELMathPoint* iPoint);
  virtual void SetRefPoint(KELMathPoint* iPoint);
  virtual void SetArcExtremities(KELListValKELMathPoint& iPoints, KELListPtrKELZEBGeometry& iGeometries);
  virtual void SetRectangleMode(unsigned char iOn);
  virtual void SetRestrictingPlane(KELMathPlane* iPlane);
  virtual void SetRestrictingDistance(double iDistance);
  virtual void SetExtrudeDirection(KELMathDirection* iDirection);
  virtual void SetDomain(KELListValKELMathPoint* iCorners, KELMathPoint* iEye, KELMathPoint* iTarget);
  virtual void SetReferenceDirections(KELListPtrKELMathDirection& iDirections);
  virtual void SetReferencePlanes(KELListPtrKELMathPlane& iPlanes);
  virtual void SetAlignmentDirections(KELListPtrKELMathDirection& iDirections);
  virtual void SetReferenceDirections2D(KELListPtrKELMathDirection2D& iDirections);
  virtual void SetAlignmentDirections2D(KELListPtrKELMathDirection2D& iDirections);
  virtual void SetComputeUVMagnetsOnFace(KELZEBGeometry* iFace);
  virtual void SetReferenceDirectionsUV(KELListPtrKELMathDirection2D& iDirections);
  virtual void SetAlignmentDirectionsUV(KELListPtrKELMathDirection2D& iDirections);
  virtual void AddMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeoMesh& iMeshes);
  virtual void AddMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeometry& iGeometries);
  virtual void RemoveMagnetGeometricCandidates(KELZEBSnapType iType);
  virtual void RemoveMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeoMesh& iMeshes);
  virtual void RemoveMagnetGeometricCandidates(KELZEBSnapType iType, KELListPtrKELZEBGeometry& iGeometries);
  virtual void AddAlignmentEdges(KELListPtrKELZEBGeometry& iEdges);
  virtual void RemoveAlignmentEdges(KELListPtrKELZEBGeometry& iEdges);
  virtual void GetMagnetListToAdd(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets);
  virtual void GetMagnetListToRemove(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets);
  virtual void GetMagnetListToModify(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets);
  // Middles, centres and circles are optional (null: not wanted) and are
  // appended to; vertices, edges and faces are emptied first.
  virtual void ComputeCandidateCells(KELListPtrKELZEBBody& iBodies, int iMaxCount, int iMaxScanned,
                                     KELListPtrKELZEBGeometry& oVertices, KELListPtrKELZEBGeometry& oEdges,
                                     KELListPtrKELZEBGeometry& oFaces, KELListPtrKELZEBGeometry* oMiddles,
                                     KELListPtrKELZEBGeometry* oCentres, KELListPtrKELZEBGeometry* oCircles);
  // CPU milliseconds of the assistant's timed steps since the last run.
  virtual unsigned int GetTiming();

 protected:
  friend class KELZEBGeoCopilot2Peer;  // tests
  KELZEBGeoCopilot2(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCopilot2Ext* iExt);
  KELZEBGeoCopilot2(KELTopData* iTopData, KELZEBGeoCopilot2Ext* iExt);
  KELZEBGeoCopilot2Ext* GetCopilotExt() const;
};
