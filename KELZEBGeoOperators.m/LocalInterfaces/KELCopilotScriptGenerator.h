// Records the calls the host makes on the snapping assistant into a
// numbered text script, and after each complete run the counts of the
// reported magnets into a reference file beside it. Diagnosis only: this
// library writes both files and never reads them back. Owns its two files;
// deleting it does not close them (the assistant calls Close first).
#pragma once

#include <cstdio>
#include <string>

#include "KELListValKELMathPoint.h"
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
class KELZEBGeometry;

class KELCopilotScriptGenerator {
 public:
  // The longest path either file may have, separator and name included.
  static constexpr size_t MaxPathLength = 2048;

  KELCopilotScriptGenerator(const char* iDirectory, bool iReference);
  virtual ~KELCopilotScriptGenerator();

  // Makes the first free numbered script (exclusive creation) and its
  // reference file; true when what was asked for is open.
  virtual bool Open();
  virtual void Close();
  virtual void Run();
  virtual void Reset();
  virtual void SetNoScreenLengthOptimization();
  virtual void SetPreviousPoint(const KELMathPoint* iPoint);
  virtual void SetRefPoint(const KELMathPoint* iPoint);
  virtual void SetRestrictingPlane(const KELMathPlane* iPlane);
  virtual void SetExtrudeDirection(const KELMathDirection* iDirection);
  virtual void SetDomain(const KELListValKELMathPoint* iCorners);
  virtual void SetDomain(const KELListValKELMathPoint* iCorners, const KELMathPoint* iEye, const KELMathPoint* iTarget);
  virtual void SetReferenceDirections(const KELListPtrKELMathDirection& iDirections);
  virtual void SetReferencePlanes(const KELListPtrKELMathPlane& iPlanes);
  virtual void SetAlignmentDirections(const KELListPtrKELMathDirection& iDirections);
  virtual void SetReferenceDirections2D(const KELListPtrKELMathDirection2D& iDirections);
  virtual void SetAlignmentDirections2D(const KELListPtrKELMathDirection2D& iDirections);
  virtual void AddMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeoMesh& iMeshes);
  virtual void AddMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeometry& iGeometries);
  virtual void RemoveMagnetGeometricCandidates(KELZEBSnapType iType);
  virtual void RemoveMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeoMesh& iMeshes);
  virtual void RemoveMagnetGeometricCandidates(KELZEBSnapType iType, const KELListPtrKELZEBGeometry& iGeometries);
  virtual void AddAlignmentEdges(const KELListPtrKELZEBGeometry& iEdges);
  virtual void RemoveAlignmentEdges(const KELListPtrKELZEBGeometry& iEdges);
  virtual void ComputeCandidateCells(const KELListPtrKELZEBBody& iBodies, int iMaxCount, int iMaxScanned,
                                     const KELListPtrKELZEBGeometry& iVertices, const KELListPtrKELZEBGeometry& iEdges,
                                     const KELListPtrKELZEBGeometry& iFaces, const KELListPtrKELZEBGeometry* iMiddles,
                                     const KELListPtrKELZEBGeometry* iCentres,
                                     const KELListPtrKELZEBGeometry* iCircles);
  virtual void SetArcExtremities(const KELListValKELMathPoint& iPoints, const KELListPtrKELZEBGeometry& iGeometries);
  virtual void SetRectangleMode(unsigned char iOn);
  virtual void SetExternalMagnetManagement();
  virtual void SetMagnetComputationMode(KELZEBComputationMode iMode);
  virtual void WriteResults(const KELListPtrKELZEBGeoCopilot2Magnet& iToAdd,
                            const KELListPtrKELZEBGeoCopilot2Magnet& iToRemove,
                            const KELListPtrKELZEBGeoCopilot2Magnet& iToModify);
  virtual void SetReferenceDirectionsUV(const KELListPtrKELMathDirection2D& iDirections);
  virtual void SetAlignmentDirectionsUV(const KELListPtrKELMathDirection2D& iDirections);
  virtual void SetComputeUVMagnetsOnFace(KELZEBGeometry* iFace);

  // "KELZEBSnapType_" and the type's name; empty for 34, 43, 44 and values
  // outside the types.
  static const char* GetSnapTypeName(int iType);

  int GetRunCounter() const { return _RunCounter; }
  const std::string& GetScriptPath() const { return _ScriptPath; }
  bool IsScriptOpen() const { return _Script != nullptr; }

 private:
  void Line(const char* iFormat, ...) __attribute__((format(printf, 2, 3)));
  void EndRecord();
  void TagList(const KELListPtrKELZEBGeometry& iGeometries);
  void Directions(const char* iName, const KELListPtrKELMathDirection& iDirections);
  void Directions2D(const char* iName, const KELListPtrKELMathDirection2D& iDirections);
  void OptionalPoint(const char* iName, const KELMathPoint* iPoint);

  std::FILE* _Script = nullptr;
  std::FILE* _Reference = nullptr;
  int _RunCounter = 0;
  std::string _Directory;
  bool _WithReference = false;
  std::string _ScriptPath;
};
