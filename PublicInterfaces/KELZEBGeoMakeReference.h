// The reference making on a work instance path: gathers model systems with
// a 3D representation and existing instances into a new component
// reference placed where they were. Systems of several references, of part
// of a reference or of the root are first copied into one new container
// (nested copy and delete). Not undoable. Owned by the caller of Create;
// owns the object layer's operator and holds the instance paths it is given.
#pragma once

#include <memory>
#include <vector>

#include "KELString.h"
#include "KELZEBGeoOperator.h"
#include "KELZEBGeoStructureOperatorExt.h"
#include "ListPOfKELZEBGeoRep.h"

class KELZEBGeoContainer;
class KELZEBGeoRep;
class KELZEBInstancePath;
class KELZEBLog;
class KELZEBMakeReference;
class KELZEBReference;

class KELZEBGeoMakeReferenceExt : public KELZEBGeoStructureOperatorExt {
 public:
  explicit KELZEBGeoMakeReferenceExt(KELTopData* iTopData);
  ~KELZEBGeoMakeReferenceExt() override;

  const char* GetOperatorId() override;
  void WriteInput(KELPYLStream& ioStream) override;
  // 1 when the preparation fails (nothing changed then), without the object
  // layer's operator, or when its run answers anything but S_OK.
  int RunOperator() override;

  // Null: the failure code; a system of no reference or component is
  // ignored; listed once.
  virtual HRESULT AddGeoRep(KELZEBGeoRep* iRep);
  virtual HRESULT AddInstance(KELZEBInstancePath* iPath);

  void MakeReferenceMaking();
  KELZEBMakeReference* GetReferenceMaking() const { return _ReferenceMaking; }
  // After a run that copied them, the copies stand in the places of what
  // they copy.
  const KELListPtrKELZEBGeoRep& GetSystems() const { return _Systems; }
  int GetNbInstancePaths() const { return static_cast<int>(_InstancePaths.size()); }

 private:
  // Gives the container every system then lives in, one reference taken
  // (a new one goes, when no reference took it, with what it holds).
  struct KELTargetRelease {
    void operator()(KELZEBGeoContainer* iTarget) const;
  };
  using KELHeldTarget = std::unique_ptr<KELZEBGeoContainer, KELTargetRelease>;
  // The target (once there is one) and the bodies that go once the
  // reference is made; false (soft assertion, model unchanged, copies
  // removed) when the systems cannot be gathered. The copies are logged in
  // iCopyLog.
  bool Prepare(KELHeldTarget& oTarget, KELZEBLog* iCopyLog, std::vector<KELZEBGeoRep*>& oToDelete);
  // The copies of one group into the target, in the places of their
  // sources; false (copies removed) unless each source has one.
  bool CopyGroup(const std::vector<int>& iPositions, KELZEBGeoContainer* iTarget, KELZEBLog* iLog);
  static KELZEBReference* GetOwnerReference(KELZEBGeoRep* iRep);

  KELZEBMakeReference* _ReferenceMaking = nullptr;  // owned
  KELListPtrKELZEBGeoRep _Systems;                   // not owned
  std::vector<KELZEBInstancePath*> _InstancePaths;   // one reference held on each
};

class KELZEBGeoMakeReference : public KELZEBGeoOperator {
 public:
  // Null (soft assertion) for a null path or one whose container cannot be
  // resolved.
  static KELZEBGeoMakeReference* Create(KELZEBInstancePath* iPath, KELTopData* iTopData);
  static const KELString* GetDefaultOperatorId();

  virtual HRESULT AddGeoRep(KELZEBGeoRep* iRep);
  virtual HRESULT AddInstance(KELZEBInstancePath* iPath);
  // The object layer's result; null before a run or without its operator.
  KELZEBReference* GetResultingReference();

  KELZEBGeoMakeReferenceExt* GetMakeReferenceExt() const { return static_cast<KELZEBGeoMakeReferenceExt*>(GetExt()); }

 protected:
  friend class KELZEBGeoOperator;
  KELZEBGeoMakeReference(KELTopData* iTopData, KELZEBGeoMakeReferenceExt* iExt) : KELZEBGeoOperator(iTopData, iExt) {}
};

// The replay loader of the reference making.
extern "C" KELZEBGeoMakeReference* KELLoadKELZEBGeoMakeReference(KELPYLStream& ioStream, short iUnused,
                                                                 short iVersion);
