// The copy operator: copies whole systems (bodies and components), selected
// cells of one body (split off in a temporary sketch) and instances given by
// instance paths, possibly into another geometric container and moved by a
// transformation; names the copies and places them under a host. Owned by
// the caller of Create; owns the object layer's copy operator it makes.
#pragma once

#include "KELMathTransformation.h"
#include "KELString.h"
#include "KELZEBGeoCreateSystemExt.h"
#include "KELZEBGeoOperator.h"
#include "ListPOfKELZEBBody.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListPOfKELZEBObject.h"
#include "ListPOfKELZEBSystem.h"

#include <vector>

class KELBody;
class KELPYLJournalList;
class KELZEBBody;
class KELZEBComponent;
class KELZEBCopy;
class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBSystem;

class KELZEBGeoCopyExt : public KELZEBGeoCreateSystemExt {
 public:
  KELZEBGeoCopyExt(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  explicit KELZEBGeoCopyExt(KELTopData* iTopData);
  ~KELZEBGeoCopyExt() override;

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  void Dump(KELPYLOutput& ioOutput) override;
  // The target container, when there is one, is the one changed.
  void UpdateContainerDirtyState() override;
  // Versions 1 and 2.
  KELExtPYLReplay* IsRecordable(short& oFirst, short& oVersion) override;
  // A record made with a target container is not validated; otherwise the
  // framework's verdict is printed and TRUE answered whatever it was.
  bool ValidateOutput(KELPYLStream& ioStream, KELPYLOutput& ioOutput) override;
  // 0 in every case but a singular transformation (1): callers read the
  // out-of-scale flag and the resulting systems.
  int RunSystemOperator() override;
  virtual void SetTargetContainerMode(bool iMode) { _TargetContainerMode = iMode; }

  // Instance paths go to the instance list (which is emptied first, with
  // the resulting instances); every other non-null object is appended.
  void SetObjectList(KELListPtrKELZEBObject& iObjects);
  void AddSystemToCopy(KELZEBSystem* iSystem);
  void SetTargetContainer(KELZEBGeoContainer* iContainer) { _TargetContainer = iContainer; }
  // One reference held.
  void SetTargetInstancePath(KELZEBInstancePath* iPath);
  void SetTransformation(const KELMathTransformation& iTransformation) { _Transformation = iTransformation; }
  HRESULT SetImageList(KELListPtrKELZEBObject& iSources, KELListPtrKELZEBObject& iImages);
  // The copy object's image of the object; null (soft assertion) without
  // object or copy object.
  KELZEBObject* GetCopy(KELZEBObject* iObject);
  int GetNbResultingSystems() const { return _ResultingSystems.Size(); }
  // From 1; null (soft assertion) outside.
  KELZEBSystem* GetResultingSystem(int iIndex);
  void GetResultingSystems(KELListPtrKELZEBSystem& oSystems);
  // New paths (the caller's, one reference each) to each resulting instance.
  HRESULT GetResultingInstancePathList(KELListPtrKELZEBObject& oPaths);

  const KELListPtrKELZEBObject& GetObjectList() const { return _ObjectList; }
  KELZEBGeoContainer* GetTargetContainer() const { return _TargetContainer; }
  KELZEBInstancePath* GetTargetInstancePath() const { return _TargetInstancePath; }
  const KELMathTransformation& GetTransformation() const { return _Transformation; }
  bool GetTargetContainerMode() const { return _TargetContainerMode; }
  int GetNbInstancePaths() const { return static_cast<int>(_InstancePaths.size()); }

 private:
  void SortObjectList();
  void CopySystems();
  // One system: its copy, given its modeller body (moved, or split off in
  // the sketch), named and placed; the result system is set. False when the
  // copy came to nothing.
  bool CopySystem(KELZEBSystem* iSystem, bool iSplitMode);
  bool UpdateComponentCopy(KELZEBComponent* iSource, KELZEBComponent* iCopy, const KELMathTransformation& iMove);
  // A new modeller body and its journal (the caller's) for the copy of a
  // body, or null: out of scale (the failure is set) or a failed split.
  KELBody* CopyPYLBody(KELBody* iBody, bool iSplitMode, const KELMathTransformation& iMove,
                       KELPYLJournalList*& oJournal);
  KELBody* MoveBody(KELBody* iBody, const KELMathTransformation& iMove, KELPYLJournalList*& oJournal);
  // The copy of a body follows its new modeller body.
  void FollowBody(KELZEBBody* iCopy, KELBody* iNewBody, KELPYLJournalList* iJournal);
  HRESULT CopyInstancePaths();
  void OutOfScale();
  KELZEBGeoContainer* GetCopyContainer() const;
  KELZEBCopy* MakeCopyObject(KELZEBSystem* iSystem);

  KELListPtrKELZEBObject _ObjectList;          // not referenced
  KELListPtrKELZEBGeometry _CellList;          // derived at each run
  KELListPtrKELZEBSystem _SystemList;          // derived at each run
  KELListPtrKELZEBSystem _ResultingSystems;    // accumulate across runs; not referenced
  KELListPtrKELZEBBody _Bodies;                // the sketch imports them for a cell copy
  KELZEBBody* _CurrentBody;
  KELZEBComponent* _CurrentComponent;
  int _ExtensionIncrementValue;
  KELZEBCopy* _CopyObject;                     // owned
  KELZEBGeoContainer* _TargetContainer;        // not referenced
  KELZEBInstancePath* _TargetInstancePath;     // one reference held
  KELMathTransformation _Transformation;
  bool _TargetContainerMode;
  KELListPtrKELZEBObject _Sources, _Images;    // forced correspondences of instance copies
  std::vector<KELZEBInstancePath*> _InstancePaths;  // one reference held on each
  std::vector<KELZEBInstance*> _ResultingInstances;  // one reference held on each
  // A step of this run failed: what it made is taken back.
  bool _Failed = false;
};

class KELZEBGeoCopy : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null container or path, or a path whose
  // reference can hold no geometric container.
  static KELZEBGeoCopy* Create(KELZEBGeoContainer* iContainer, KELTopData* iTopData);
  static KELZEBGeoCopy* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual void AddSystemToCopy(KELZEBSystem* iSystem);
  virtual void SetObjectList(KELListPtrKELZEBObject& iObjects);
  virtual void SetTargetContainer(KELZEBGeoContainer* iContainer);
  virtual void SetTargetInstancePath(KELZEBInstancePath* iPath);
  virtual void SetHostComponent(KELZEBComponent* iComponent);
  virtual KELZEBObject* GetCopy(KELZEBObject* iObject);

  void SetTransformation(KELMathTransformation& iTransformation);
  HRESULT SetImageList(KELListPtrKELZEBObject& iSources, KELListPtrKELZEBObject& iImages);
  int GetNbResultingSystems();
  KELZEBSystem* GetResultingSystem(int iIndex);
  void GetResultingSystems(KELListPtrKELZEBSystem& oSystems);
  HRESULT GetResultingInstancePathList(KELListPtrKELZEBObject& oPaths);

  KELZEBGeoCopyExt* GetCopyExt() const { return static_cast<KELZEBGeoCopyExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoCopy(KELZEBGeoContainer* iContainer, KELTopData* iTopData, KELZEBGeoCopyExt* iExt)
      : KELZEBGeoOperator(iContainer, iTopData, iExt) {}
  KELZEBGeoCopy(KELTopData* iTopData, KELZEBGeoCopyExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the copy.
extern "C" KELZEBGeoCopy* KELLoadKELZEBGeoCopy(KELPYLStream& ioStream, short iUnused, short iVersion);
