// The systems that a container or a component lists, in order. Holds one
// reference on each, tagged with the owner's name, and keeps each system's
// owner-component link in step.
#pragma once

#include <cstdint>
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
  // Lists the system at a 1-based position (past the end: at the end).
  // 0 on success, -1 for a null system or one already listed.
  int Insert(KELZEBSystem* iSystem, int iPos);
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

  // The order without a walk: each listed system has a rank, greater for
  // one listed later; it keeps it until it is removed, and one added gets
  // a rank above every rank handed out before. 0 for a system not listed.
  // Ranks are handed out anew (all of them) only when an insertion finds
  // no room between two, or the ranks run out; the epoch counts those.
  uint64_t Rank(const KELZEBSystem* iSystem) const;
  uint64_t RankEpoch() const { return _Epoch; }
  // The highest rank handed out in this epoch: one added later ranks above.
  uint64_t TopRank() const { return _Top; }
  // How many listed systems have a rank below iRank.
  int CountRanksBelow(uint64_t iRank) const;

 private:
  // Ranks i * step from the first on.
  void Renumber();

  const char* _Holder;                 // tag of the references held
  KELZEBComponent* _OwnerComponent;    // set on each listed system
  std::vector<KELZEBSystem*> _Systems;
  std::vector<uint64_t> _Ranks;        // of _Systems, increasing
  // The listed systems and their ranks, so that adding one need not search
  // the list.
  KELFlatMap<const KELZEBSystem*, uint64_t> _Listed;
  uint64_t _Top = 0;                   // highest rank handed out since the last renumbering
  uint64_t _Epoch = 0;
};
