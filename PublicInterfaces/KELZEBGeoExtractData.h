// The payload of copy, cut and paste: the extracted bodies and instance
// paths with their ownership flags, the seam a partial extraction left (the
// sewing interface) and the planes a paste places them with. Reference
// counted; its creator holds the first reference. It owns the objects
// flagged 1, its zenith lines, one reference on each magnet and one on its
// product-structure container.
#pragma once

#include <iosfwd>
#include <vector>

#include "KELBaseUnknown.h"
#include "KELMathBox.h"
#include "KELMathPlane.h"
#include "KELMathPoint.h"
#include "KELMathSetOfPoints.h"
#include "KELMathTransformation.h"
#include "KELRawCollint.h"
#include "ListPOfKELCell.h"
#include "ListPOfKELZEBGeoCopilot2Magnet.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"

class KELCell;
class KELFace;
class KELEdge;
class KELMathLine;
class KELPYLJournalList;
class KELUnicodeString;
class KELZEBBody;
class KELZEBContainer;
class KELZEBGeoContainer;
class KELZEBGeoCopy;
class KELZEBGeoMesh;
class KELZEBInstancePath;
class KELZEBObject;
class KELZEBPSContainer;
class KELZEBReference;

class KELZEBGeoExtractData : public KELBaseUnknown {
 public:
  // 1: extracted objects; 2: a reference to instantiate.
  typedef int Type;
  static constexpr Type ExtractedObjects = 1;
  static constexpr Type ReferenceToInstantiate = 2;

  // Null (soft assertion) for a null container.
  static KELZEBGeoExtractData* Create(KELZEBGeoContainer* iContainer);
  static KELZEBGeoExtractData* Create(KELZEBPSContainer* iPSContainer, Type iType);
  // Type 2 holding one path to the named reference (through its access
  // instance, its transformation locked), owned; null without report for
  // a null container, a name no reference bears or no path.
  static KELZEBGeoExtractData* Create(KELZEBPSContainer* iPSContainer, KELUnicodeString& iName);
  // Nothing for null; else Release, traced whether the data is gone.
  static void Release(KELZEBGeoExtractData* iData);
  using KELBaseUnknown::Release;

  const KELMetaClass* GetMetaObject() const override;
  static const KELMetaClass* MetaObject();

  // Frees what the data owns; mementos are off meanwhile.
  virtual void ReleaseData();

  // ---- objects ----
  // A null object is ignored.
  void AddZEBObjectToList(KELZEBObject* iObject, int iOwned);
  void GetObjectList(KELListPtrKELZEBObject& oObjects) const { oObjects = _Objects; }
  const KELRawCollint& GetOwnershipFlags() const { return _Owned; }
  Type GetExtractDataType() const { return _Type; }
  KELZEBGeoContainer* GetZEBGeoContainer() const { return _Container; }
  KELZEBPSContainer* GetZEBPSContainer() const { return _PSContainer; }
  double GetDistanceTolerance() const { return _DistanceTolerance; }
  double GetModelSize() const { return _ModelSize; }
  // S_OK once the data went through a transfer, with each clipboard
  // reference paired to the target reference bearing its source tag; E_FAIL
  // and empty lists before.
  HRESULT GetImageList(KELZEBInstancePath* iTarget, KELListPtrKELZEBObject& oClipboard,
                       KELListPtrKELZEBObject& oTargets);

  // Copies the objects into a clipboard container (geometric, or product
  // structure for a data made on one), deletes the extraction's temporaries
  // from the document, computes the magnets; the data then describes the
  // copies. Once per data; no undo memento is made. A failed copy leaves
  // the data and the document as they were.
  HRESULT TransferToClipBoard(KELZEBContainer* iTarget);
  bool IsTransferred() const { return _MagnetsComputed; }

  // ---- sewing interface ----
  // One cut: the source body, the faces left behind, the partial body, the
  // flat (edge, face left) pairs and one side per pair.
  void AddInterface(KELZEBBody* iSource, KELListPtrKELCell& iFacesLeft, KELZEBBody* iPartial,
                    KELListPtrKELCell& iPairs, KELRawCollint& iSides);
  void InitInterface();
  // The chosen interface face; null when there is none.
  KELZEBObject* GetInterface();
  unsigned char IsIntelligentMergeAllowed();
  void SetTargetInterface(KELZEBObject* iInterface, unsigned char iReset);
  KELZEBObject* GetTargetInterface() const { return _TargetInterface; }
  KELZEBBody* GetTargetBody() const;
  void SetSewImage(KELZEBGeoCopy* iCopy, KELMathTransformation* iTransformation);
  short GetSewKELSide(KELCell* iEdge, KELCell* iFace, KELCell*& oSewEdge, KELPYLJournalList* iJournal);

  int GetInterfaceIndex() const { return _InterfaceIndex; }
  const KELListPtrKELZEBObject& GetInterfaceFaces() const { return _InterfaceFaces; }
  const KELListPtrKELZEBGeometry& GetInterfacePairs() const { return _InterfacePairs; }
  const KELRawCollint& GetInterfaceSides() const { return _InterfaceSides; }
  const KELListPtrKELZEBGeometry& GetInterfaceEdges() const { return _InterfaceEdges; }
  const KELListPtrKELCell& GetSewImageEdges() const { return _SewImageEdges; }
  const KELListPtrKELZEBGeometry& GetReferenceVertices() const { return _ReferenceVertices; }
  const std::vector<KELMathLine*>& GetZenithLines() const { return _ZenithLines; }
  bool IsCutSpanningAPlane() const { return _CutSpansAPlane; }

  // ---- planes ----
  const KELMathPlane& GetReferencePlane() const { return _ReferencePlane; }
  const KELMathPlane& GetViewPlane() const { return _ViewPlane; }

  // ---- paste placement ----
  // A new view plane asks for the reference plane again.
  HRESULT SetViewPlane(const KELMathPlane& iPlane);
  HRESULT SetTargetViewPlane(const KELMathPlane& iPlane);
  // A non-zero reset on a data already placed restarts from the identity.
  HRESULT SetTargetPlane(const KELMathPlane& iPlane, unsigned char iReset);
  // E_FAIL, nothing changed, outside the modelling cube (within the
  // distance tolerance it is inside).
  HRESULT SetReferencePoint(const KELMathPoint& iPoint);
  // E_FAIL, the result untouched, before a view plane.
  HRESULT GetReferencePlane(KELMathPlane& oPlane);
  HRESULT GetTargetPlane(KELMathPlane& oPlane);
  // The paste transformation followed by the temporary one. A failed step
  // answers E_FAIL with the caller's own move composed in, and keeps the
  // placement as it was: the next call computes again.
  HRESULT GetTransformation(KELMathTransformation& ioTransformation);
  HRESULT SetTemporaryTransformation(const KELMathTransformation& iTransformation);
  HRESULT GetTemporaryTransformation(KELMathTransformation& oTransformation) const;
  HRESULT ResetTemporaryTransformation();
  // Folds the temporary move into the paste transformation.
  HRESULT CommitTemporaryTransformation();

  // ---- magnets and scale check ----
  // The held magnets (no reference for the caller). A type-2 data computes
  // them on first need; a type-1 data before its transfer: E_FAIL.
  HRESULT GetMagnetList(KELListPtrKELZEBGeoCopilot2Magnet& oMagnets);
  // S_OK when every object placed by the paste transformation stays in the
  // modelling cube; E_FAIL when one leaves it, cannot be tested, or before
  // any placement.
  HRESULT GetOutOfScaleFailure();

  // Planes that are set, target interface and body, bodies and paths; to
  // the standard output for null.
  void Dump(std::ostream* iStream) const;

 protected:
  KELZEBGeoExtractData(KELZEBGeoContainer* iContainer, KELZEBPSContainer* iPSContainer, Type iType);
  ~KELZEBGeoExtractData() override;

 private:
  friend class KELZEBGeoExtractDataPeer;
  friend class KELZEBGeoExtractDataPlacementPeer;
  // A failed extraction takes back the copies it made: the data forgets
  // them and the seam recorded on them.
  friend class KELZEBGeoExtractExt;
  void ForgetOwnedObjects();
  void Initialise();
  void SetZEBPSContainer(KELZEBPSContainer* iContainer);
  void ClearInterfaceLists();
  static void DeleteLines(std::vector<KELMathLine*>& ioLines);
  HRESULT GetSewReferencePlane(KELMathPlane& oPlane);
  KELMathLine* GetSewZenith(KELFace* iFace, KELEdge* iEdge);
  // Through the point, with the given directions or the current ones.
  HRESULT SetReferencePlane(const KELMathPoint& iPoint, const KELMathVector* iFirst, const KELMathVector* iSecond);
  void ComputeReferencePlane();
  // The plane through the plane's origin with a horizontal second direction
  // (or X, Y when it is horizontal), its normal turned towards the
  // orientation plane's when sewn onto a target.
  HRESULT PlaneAdaptation(const KELMathPlane& iOrientation, const KELMathPlane& iPlane, KELMathPlane& oResult,
                          const KELMathPlane* iSecond);
  KELZEBGeoContainer* GetMeasuringContainer() const;
  // The assistant's candidates of the bodies, then 27 box points per path.
  HRESULT ComputeMagnetPosition();
  void ReleaseMagnets();
  HRESULT IsBoxContaining(KELZEBBody* iBody, const KELMathBox& iBox, const KELMathTransformation& iT) const;
  HRESULT IsBoxContaining(KELZEBGeoMesh* iMesh, const KELMathBox& iBox, const KELMathTransformation& iT) const;
  HRESULT IsBoxContaining(KELZEBReference* iReference, const KELMathBox& iBox, const KELMathTransformation& iT) const;
  HRESULT IsSystemContained(KELZEBObject* iSystem, const KELMathBox& iBox, const KELMathTransformation& iT) const;

  KELZEBGeoContainer* _Container;     // not referenced
  KELZEBPSContainer* _PSContainer;    // one reference held
  Type _Type;
  KELListPtrKELZEBObject _Objects;     // bodies and instance paths
  KELRawCollint _Owned;                // one flag per object: 1 deleted with the data
  KELListPtrKELZEBObject _ClipboardReferences;
  KELRawCollint _SourceTags;           // one per clipboard reference
  KELZEBObject* _TargetInterface;      // not owned
  KELListPtrKELZEBObject _InterfaceFaces;   // tangent faces merged
  KELListPtrKELZEBGeometry _InterfaceEdges;
  KELListPtrKELCell _SewImageEdges;         // one per pair after a paste
  KELRawCollint _InterfaceSides;            // one per pair
  std::vector<KELMathLine*> _ZenithLines;       // owned, one per pair (null allowed)
  std::vector<KELMathLine*> _ImageZenithLines;  // owned
  KELListPtrKELZEBGeometry _ReferenceVertices;
  KELListPtrKELZEBGeometry _InterfacePairs;  // flat: (cut edge of the copy, face of the source)
  KELMathBox _InstanceBox;
  bool _InstanceBoxValid;
  KELMathSetOfPoints _ReferencePoints;
  KELListPtrKELZEBGeoCopilot2Magnet _Magnets;  // one reference held on each
  KELMathPlane _ReferencePlane;
  KELMathPlane _TargetPlane;
  KELMathPlane _PreviousTargetPlane;
  KELMathPlane _InitialReferencePlane;
  KELMathTransformation _Transformation;
  KELMathTransformation _TemporaryTransformation;
  bool _TransformationComputed;
  KELMathPlane _ViewPlane;
  KELMathPlane _TargetViewPlane;
  KELMathPoint _ReferencePoint;
  double _DistanceTolerance;
  double _ModelSize;
  int _InterfaceIndex;  // -1 not computed; 0 none; 1..n a face; n+1 a fitted plane
  bool _CutSpansAPlane;
  bool _ViewPlaneSet;
  bool _TargetPlaneSet;
  bool _TargetViewPlaneSet;
  bool _TargetMoved;
  bool _InitialReferencePlaneSaved;
  bool _ReferencePlaneComputed;
  bool _ReferencePointGiven;
  bool _MagnetsComputed;  // also set by the transfer to the clipboard
};
