// The systems that a container or a component lists, in order. Holds one
// reference on each, tagged with the owner's name, and keeps each system's
// owner-component link in step.
#pragma once

#include <vector>

#include "KELFlatMap.h"

class KELZEBSystem;
class KELZEBComponent;

class KELZEBSystemList {
 public:
  // iOwnerComponent: the component that owns the list, null for a container.
  KELZEBSystemList(const char* iHolder, KELZEBComponent* iOwnerComponent);
  ~KELZEBSystemList();
  KELZEBSystemList(const KELZEBSystemList&) = delete;
  KELZEBSystemList& operator=(const KELZEBSystemList&) = delete;

  // 0 on success, -1 for a null system or one already listed.
  int Add(KELZEBSystem* iSystem);
  // 0 on success, -1 when the system is not listed.
  int Remove(KELZEBSystem* iSystem);
  int Size() const { return static_cast<int>(_Systems.size()); }
  // 1-based; null out of range.
  KELZEBSystem* Get(int iPos) const;
  bool Contains(const KELZEBSystem* iSystem) const;
  // Releases every system, last first.
  void Clear();
  // Element-wise Compare of the systems; false on a count mismatch.
  bool Compare(const KELZEBSystemList& iOther) const;

 private:
  const char* _Holder;                 // tag of the references held
  KELZEBComponent* _OwnerComponent;    // set on each listed system
  std::vector<KELZEBSystem*> _Systems;
  // The listed systems, so that adding one need not search the list.
  KELFlatMap<const KELZEBSystem*, bool> _Listed;
};
