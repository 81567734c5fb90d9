// The object layer's reference making: gathers representation systems of
// one container and instances of the work path's last reference into a new
// reference, and places one instance of it, by the identity, where they
// were. Owned (and deleted) by its creator; holds one reference on the
// path, on each system handed to it and on the reference it made.
#pragma once

#include <vector>

#include "KELZEBSysOperator.h"

class KELZEBContainer;
class KELZEBInstance;
class KELZEBInstancePath;
class KELZEBReference;
class KELZEBSystem;

class KELZEBMakeReference : public KELZEBSysOperator {
 public:
  // S_OK and a new operator on the path; E_POINTER (and null) for a null
  // path or one without product structure.
  static HRESULT Create(KELZEBInstancePath* iWorkPath, KELZEBMakeReference*& oOperator);
  ~KELZEBMakeReference() override;

  // A representation system or an instance; E_POINTER for null,
  // E_INVALIDARG for another kind of system. Listed once.
  HRESULT AddSystem(KELZEBSystem* iSystem);
  // Gives the system back; E_INVALIDARG when it is not listed.
  HRESULT RemoveSystem(KELZEBSystem* iSystem);
  int GetNbSystems() const { return static_cast<int>(_Systems.size()); }
  KELZEBSystem* GetSystem(int iPos) const { return _Systems[iPos - 1]; }

  // The new reference takes the container of the systems as its data:
  // a container of no reference is taken as it is; the container of
  // another reference only with all its representations, that reference
  // then getting a new empty container. The instances move into the new
  // reference with their placements; the new instance goes under the
  // path's last reference. Both are logged new. E_INVALIDARG (nothing
  // changed) for no system, systems of several containers, part of a
  // reference's representations, the root's container, or instances
  // placed elsewhere than in the path's last reference.
  HRESULT Run() override;
  // The reference the last successful run made; null before.
  KELZEBReference* GetResultingReference() const { return _Result; }
  KELZEBInstance* GetResultingInstance() const { return _Instance; }
  // Takes the last successful run back: the instances return to the path's
  // last reference, the container to the reference it came from, and the
  // new reference and instance leave the structure (logged released).
  // E_FAIL when there is no run to take back.
  HRESULT TakeBack();

 private:
  KELZEBMakeReference() = default;
  // The one container of the representation systems (null when there is
  // none), or false when they are spread or cannot move.
  bool GetRepContainer(KELZEBContainer*& oContainer) const;

  KELZEBInstancePath* _Path = nullptr;      // one reference held
  std::vector<KELZEBSystem*> _Systems;      // one reference held on each
  KELZEBReference* _Result = nullptr;       // one reference held
  KELZEBInstance* _Instance = nullptr;      // one reference held
  // What TakeBack needs of the last run.
  KELZEBReference* _Owner = nullptr;        // the container's former reference; not referenced
  std::vector<KELZEBInstance*> _Moved;      // not referenced: the systems list holds them
};
