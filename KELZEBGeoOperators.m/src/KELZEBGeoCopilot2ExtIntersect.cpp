// The intersection pass of the snapping assistant: the magnets new or
// modified in this run against each other and against those that exist,
// group by group, the results entering the buckets of their kind.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "KELTimes.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"

namespace {
using Magnet = KELZEBGeoCopilot2MagnetImp;
using Magnets = std::vector<Magnet*>;

// Entry filters of the pass.
constexpr unsigned int KELFilterNew = KELMagnetStateNew;
constexpr unsigned int KELFilterCurrentOrModified = KELMagnetStateCurrent | KELMagnetStateModified;
constexpr unsigned int KELFilterAlive = KELMagnetStateCurrent | KELMagnetStateNew | KELMagnetStateModified;
constexpr unsigned int KELFilterModified = KELMagnetStateModified;
constexpr unsigned int KELFilterCurrent = KELMagnetStateCurrent;

// Computation-mode bit: nothing is intersected.
constexpr KELZEBComputationMode KELComputeWithoutIntersection = 1;
}  // namespace

int KELZEBGeoCopilot2Ext::BucketOfMagnet(KELZEBGeoCopilot2MagnetImp* iMagnet) {
  if (!iMagnet) return -1;
  // The buckets do not follow the kinds' numbering past faces.
  switch (iMagnet->GetType()) {
    case KELZEBMagnetType_Point: return 0;
    case KELZEBMagnetType_Segment: return 1;
    case KELZEBMagnetType_Edge: return 2;
    case KELZEBMagnetType_Face: {
      KELZEBGeometry* face = nullptr;
      return iMagnet->GetFace(face) && face ? 3 : 4;
    }
    case KELZEBMagnetType_SegmentUV: return 5;
    case KELZEBMagnetType_Circle: return 6;
    case KELZEBMagnetType_PointList: return 7;
  }
  return -1;
}

std::vector<KELZEBGeoCopilot2MagnetImp*> KELZEBGeoCopilot2Ext::Entries(int iBucket, unsigned int iFilter,
                                                                        int iSnap) const {
  Magnets out;
  KELZEBGeoCopilot2MagnetBucket* bucket = GetBucket(iBucket);
  if (!bucket) return out;
  bucket->ResetCursor(0);
  while (bucket->Next(0)) {
    KELZEBGeoCopilot2Magnet* magnet = nullptr;
    unsigned int state = 0;
    if (!bucket->Get(magnet, state, 0) || !magnet || !(state & iFilter)) continue;
    auto* imp = static_cast<Magnet*>(magnet);
    if (iSnap >= 0 && !imp->FindSnap(static_cast<KELZEBSnapType>(iSnap))) continue;
    out.push_back(imp);
  }
  return out;
}

bool KELZEBGeoCopilot2Ext::PassInterrupted() {
  if (!PollInterrupt()) return false;
  if (!_IntersectionAfterInterrupt || _Interrupted) return true;
  _Interrupted = true;
  return false;
}

void KELZEBGeoCopilot2Ext::IntersectMagnets() {
  const unsigned int start = KELGetTimes();
  if (_ComputationMode & KELComputeWithoutIntersection) return;
  KELListPtrKELZEBGeoCopilot2Magnet results;
  // The pass changes no entry's state before its results are added: each
  // bucket is walked once, and its new and modified entries, the first side
  // of every group, are kept apart so that a group with none costs nothing.
  struct Listed {
    std::vector<std::pair<Magnet*, unsigned int>> All;
    Magnets New, Modified;
  };
  std::array<Listed, BucketCount> listed;
  for (int b = 0; b < BucketCount; ++b) {
    KELZEBGeoCopilot2MagnetBucket* bucket = GetBucket(b);
    bucket->ResetCursor(0);
    while (bucket->Next(0)) {
      KELZEBGeoCopilot2Magnet* magnet = nullptr;
      unsigned int state = 0;
      if (!bucket->Get(magnet, state, 0) || !magnet) continue;
      auto* imp = static_cast<Magnet*>(magnet);
      Listed& list = listed[static_cast<size_t>(b)];
      list.All.emplace_back(imp, state);
      if (state == KELMagnetStateNew) list.New.push_back(imp);
      if (state == KELMagnetStateModified) list.Modified.push_back(imp);
    }
  }
  // As Entries, from the lists.
  auto entries = [&](int iBucket, unsigned int iFilter, int iSnap = -1) {
    const Listed& list = listed[static_cast<size_t>(iBucket)];
    Magnets out;
    if (iFilter == KELFilterNew || iFilter == KELFilterModified) {
      out = iFilter == KELFilterNew ? list.New : list.Modified;
    } else {
      for (const auto& [magnet, state] : list.All)
        if (state & iFilter) out.push_back(magnet);
    }
    if (iSnap >= 0)
      out.erase(std::remove_if(out.begin(), out.end(),
                               [&](Magnet* m) { return !m->FindSnap(static_cast<KELZEBSnapType>(iSnap)); }),
                out.end());
    return out;
  };
  auto pair = [&](Magnet* iX, Magnet* iY) {
    KELListPtrKELZEBGeoCopilot2Magnet found;
    if (iX->IntersectWith(iY, _TolConfusion, found)) results.Append(found);
  };
  // Each unordered pair of distinct magnets once, in the order the square
  // walk meets them: every entry with the later ones.
  auto itself = [&](int iBucket, unsigned int iFilter) {
    const Magnets held = entries(iBucket, iFilter);
    for (size_t i = 0; i < held.size(); ++i)
      for (size_t j = i + 1; j < held.size(); ++j)
        if (held[i] != held[j]) pair(held[i], held[j]);
  };
  auto across = [&](int iA, unsigned int iFa, int iB, unsigned int iFb, int iSnap = -1) {
    const Magnets first = entries(iA, iFa, iSnap);
    if (first.empty()) return;
    const Magnets second = entries(iB, iFb);
    for (Magnet* x : first)
      for (Magnet* y : second) pair(x, y);
  };
  // A poll between groups: the gathered results are lost with the pass.
  auto stopped = [&] {
    if (!PassInterrupted()) return false;
    ReleaseMagnets(results);
    return true;
  };

  itself(1, KELFilterNew);
  if (stopped()) return;
  across(1, KELFilterNew, 1, KELFilterCurrentOrModified);
  if (stopped()) return;
  for (int b : {2, 3, 4}) across(1, KELFilterNew, b, KELFilterAlive);
  if (stopped()) return;
  for (int b : {1, 4}) across(2, KELFilterNew, b, KELFilterCurrentOrModified);
  if (stopped()) return;
  for (int b : {1, 4}) across(3, KELFilterNew, b, KELFilterCurrentOrModified);
  if (stopped()) return;
  across(4, KELFilterNew, 1, KELFilterCurrentOrModified);
  if (stopped()) return;
  for (int b : {2, 3}) across(4, KELFilterNew, b, KELFilterAlive);
  if (stopped()) return;
  for (int snap : {17, 29, 25}) {
    for (int b : {2, 3}) across(0, KELFilterNew, b, KELFilterAlive, snap);
    if (stopped()) return;
  }
  itself(5, KELFilterNew);
  across(5, KELFilterNew, 5, KELFilterCurrentOrModified);
  across(5, KELFilterNew, 2, KELFilterAlive);
  across(2, KELFilterNew, 5, KELFilterCurrentOrModified);
  if (stopped()) return;
  itself(6, KELFilterNew);
  across(6, KELFilterNew, 1, KELFilterCurrentOrModified);
  if (stopped()) return;
  for (int b : {2, 3, 4, 5, 6}) across(6, KELFilterNew, b, KELFilterAlive);
  for (int a = 1; a <= 6; ++a) {
    for (int b = 1; b <= 5; ++b) across(a, KELFilterModified, b, KELFilterCurrent);
    if (stopped()) return;
  }

  for (int i = 1; i <= results.Size(); ++i) {
    auto* magnet = static_cast<Magnet*>(results[i]);
    AddMagnet(BucketOfMagnet(magnet), magnet);
    if (!PassInterrupted()) continue;
    // The results not yet added go with the pass.
    KELListPtrKELZEBGeoCopilot2Magnet rest;
    for (int j = i + 1; j <= results.Size(); ++j) rest.Append(results[j]);
    ReleaseMagnets(rest);
    break;
  }
  _Timers[IntersectionPass] = KELGetTimes() - start;
}
