// The magnet store of the snapping assistant: the eight buckets, merging on
// entry, the candidate bookkeeping before a run, the removal of stale snaps,
// the finish of a run and the release of magnets.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "KELPYLnull.h"
#include "KELTimes.h"
#include "KELZEBGeoCopilot2Ext.h"
#include "KELZEBGeoCopilot2MagnetImp.h"
#include "KELZEBGeoCopilot2SnapImp.h"

namespace {
// Row: the bucket given to AddMagnet; column: a bucket searched for an
// equal magnet. Only points, lines and reference planes merge, each in its
// own bucket.
constexpr unsigned int KELMergeTable[KELZEBGeoCopilot2Ext::BucketCount][KELZEBGeoCopilot2Ext::BucketCount] = {
    {1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};

// Computation-mode bit: every new magnet is a plain append.
constexpr KELZEBComputationMode KELComputeWithoutMerge = 2;

// The context-driven snap types, built once without a candidate when none
// is current.
constexpr int KELContextDrivenTypes[] = {0, 35, 10, 25, 26, 27, 28, 44};
// The types each change requeues.
constexpr int KELPreviousPointTypes[] = {0, 1, 2, 3, 22, 23, 24, 35, 36, 37, 38, 44};
constexpr int KELReferencePointTypes[] = {48};
constexpr int KELUVFaceTypes[] = {35, 36, 37, 38, 39, 40, 41, 42};
constexpr int KELArcExtremityTypes[] = {25, 26, 27};
constexpr int KELRectangleTypes[] = {28, 0, 35};
constexpr int KELAlignmentEdgeTypes[] = {4, 5, 6, 7, 19, 20, 31};
// The types whose snaps name an alignment edge as second geometry, in the
// order their removal walks them.
constexpr int KELAlignmentEdgeSnapTypes[] = {4, 5, 6, 7, 19, 31, 20};

constexpr int KELMeshType = KELZEBSnapType_GeoMeshPoint;
}  // namespace

// ---- lists ----

template <class List>
void KELZEBGeoCopilot2Ext::TakeOut(List& ioList, const List& iRemovals) {
  for (int i = 1; i <= iRemovals.Size(); ++i) ioList.RemoveValue(iRemovals[i]);
}

KELZEBGeoCopilot2MagnetBucket* KELZEBGeoCopilot2Ext::GetBucket(int iBucket) const {
  if (iBucket < 0 || iBucket >= BucketCount) return nullptr;
  return _Buckets[static_cast<size_t>(iBucket)].get();
}

bool KELZEBGeoCopilot2Ext::IsHidden(KELZEBGeoCopilot2Magnet* iMagnet) const {
  return _HiddenMagnets.Locate(iMagnet, 1) != 0;
}

bool KELZEBGeoCopilot2Ext::IsExternal(KELZEBGeoCopilot2Magnet* iMagnet) const {
  return _ExternalSet.count(iMagnet) != 0;
}

void KELZEBGeoCopilot2Ext::RecordExternal(KELZEBGeoCopilot2Magnet* iMagnet) {
  if (!_ExternalMagnetManagement) return;
  // Once per magnet, however often it is reported.
  if (_ExternalSet.insert(iMagnet).second) _ExternalMagnets.Append(iMagnet);
}

void KELZEBGeoCopilot2Ext::AddHiddenMagnet(KELZEBGeoCopilot2MagnetImp* iMagnet) {
  if (!iMagnet) return KELPYLNULL(), void();
  if (!IsHidden(iMagnet)) _HiddenMagnets.Append(iMagnet);
}

// ---- entry ----

void KELZEBGeoCopilot2Ext::AppendMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet) {
  if (!iMagnet) return KELPYLNULL(), void();
  KELZEBGeoCopilot2MagnetBucket* bucket = GetBucket(iBucket);
  // A numeric accident never reaches the host.
  if (!bucket || !iMagnet->IsFinite()) {
    KELPYLNULL();
    iMagnet->Release();
    return;
  }
  bucket->Append(iMagnet, KELMagnetStateNew);
  if (HasEndGrid(iBucket)) GridInsert(iBucket, iMagnet);
  IndexMagnet(iBucket, iMagnet);
}

// ---- the point grid of bucket 0 ----

KELZEBGeoCopilot2Ext::GridKey KELZEBGeoCopilot2Ext::GridCellOf(const KELMathPoint& iPoint) const {
  // Cells eight merge distances wide: the tolerance box of a point meets
  // two cells along an axis only within a distance of a cell's side, so a
  // lookup reads two cells on average, at most eight.
  const double cell = _TolConfusion > 0.0 ? 8.0 * _TolConfusion : 1.0;
  return {static_cast<long long>(std::floor(iPoint.GetX() / cell)),
          static_cast<long long>(std::floor(iPoint.GetY() / cell)),
          static_cast<long long>(std::floor(iPoint.GetZ() / cell))};
}

bool KELZEBGeoCopilot2Ext::GetEnds(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet,
                                   std::vector<KELMathPoint>& oEnds) const {
  oEnds.clear();
  if (iBucket == 0) {
    KELMathPoint point;
    if (!iMagnet->GetPoint(point)) return false;
    oEnds.push_back(point);
    return true;
  }
  KELListValKELMathPoint ends;
  if (!iMagnet->GetSegment(ends) || ends.Size() != 2) return false;
  oEnds = {ends[1], ends[2]};
  return true;
}

void KELZEBGeoCopilot2Ext::GridInsert(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet) {
  EndGrid& grid = _EndGrids[iBucket];
  std::vector<KELMathPoint> ends;
  if (!GetEnds(iBucket, iMagnet, ends)) {
    ++grid._OtherKinds;
    return;
  }
  std::vector<GridKey>& keys = grid._Keys[iMagnet];
  for (const KELMathPoint& end : ends) {
    const GridKey key = GridCellOf(end);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(key);
    grid._Cells[key].push_back(iMagnet);
  }
  if (iMagnet->IsInfinite()) grid._Lines.insert(iMagnet);
}

void KELZEBGeoCopilot2Ext::GridErase(int iBucket, KELZEBGeoCopilot2Magnet* iMagnet) {
  EndGrid& grid = _EndGrids[iBucket];
  auto where = grid._Keys.find(iMagnet);
  if (where == grid._Keys.end()) {
    --grid._OtherKinds;
    return;
  }
  for (const GridKey& key : where->second) {
    auto cell = grid._Cells.find(key);
    if (cell == grid._Cells.end()) continue;
    auto& magnets = cell->second;
    magnets.erase(std::find(magnets.begin(), magnets.end(), iMagnet));
    if (magnets.empty()) grid._Cells.erase(cell);
  }
  grid._Keys.erase(where);
  grid._Lines.erase(iMagnet);
}

bool KELZEBGeoCopilot2Ext::MergeThroughGrid(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet) {
  std::vector<KELMathPoint> ends;
  if (!GetEnds(iBucket, iMagnet, ends)) return false;
  EndGrid& grid = _EndGrids[iBucket];
  KELZEBGeoCopilot2MagnetBucket& bucket = *_Buckets[static_cast<size_t>(iBucket)];
  // Whatever merges has an end within the tolerance of the first end; two
  // lines may merge whatever their ends.
  std::vector<KELZEBGeoCopilot2Magnet*> near;
  const double tol = _TolConfusion > 0.0 ? _TolConfusion : 0.5;
  const KELMathPoint& end = ends.front();
  const GridKey low = GridCellOf(KELMathPoint(end.GetX() - tol, end.GetY() - tol, end.GetZ() - tol));
  const GridKey high = GridCellOf(KELMathPoint(end.GetX() + tol, end.GetY() + tol, end.GetZ() + tol));
  for (long long x = low.X; x <= high.X; ++x)
    for (long long y = low.Y; y <= high.Y; ++y)
      for (long long z = low.Z; z <= high.Z; ++z) {
        auto cell = grid._Cells.find({x, y, z});
        if (cell != grid._Cells.end()) near.insert(near.end(), cell->second.begin(), cell->second.end());
      }
  if (iMagnet->IsInfinite())
    for (const KELZEBGeoCopilot2Magnet* line : grid._Lines) near.push_back(const_cast<KELZEBGeoCopilot2Magnet*>(line));
  // The live ones in bucket order, as the walk meets them.
  std::vector<std::pair<unsigned long long, KELZEBGeoCopilot2Magnet*>> candidates;
  for (KELZEBGeoCopilot2Magnet* held : near) {
    unsigned int state = 0;
    unsigned long long order = 0;
    if (bucket.GetStateOf(held, state, order) && state != KELMagnetStateRemoved) candidates.emplace_back(order, held);
  }
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (const auto& [order, held] : candidates) {
    auto* magnet = static_cast<KELZEBGeoCopilot2MagnetImp*>(held);
    if (!magnet->MergeWith(iMagnet, _TolConfusion, _TolAngle)) continue;
    unsigned int state = 0;
    unsigned long long rank = 0;
    bucket.GetStateOf(held, state, rank);
    if (state == KELMagnetStateCurrent) bucket.SetStateOf(held, KELMagnetStateModified);
    // The merge moved its points.
    GridErase(iBucket, held);
    GridInsert(iBucket, magnet);
    iMagnet->Release();
    return true;
  }
  return false;
}

void KELZEBGeoCopilot2Ext::AddMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet) {
  if (!iMagnet || !GetBucket(iBucket) || !iMagnet->IsFinite() || (_ComputationMode & KELComputeWithoutMerge))
    return AppendMagnet(iBucket, iMagnet);
  // Edges, faces (the planes of bucket 4) and circles never merge: no walk
  // can find them an equal.
  const KELZEBMagnetType kind = iMagnet->GetType();
  if (kind == KELZEBMagnetType_Edge || kind == KELZEBMagnetType_Face || kind == KELZEBMagnetType_Circle)
    return AppendMagnet(iBucket, iMagnet);
  for (int j = 0; j < BucketCount; ++j) {
    if (!KELMergeTable[iBucket][j]) continue;
    if (HasEndGrid(j) && !_PlainWalks && _EndGrids[j]._OtherKinds == 0) {
      if (MergeThroughGrid(j, iMagnet)) return;
      continue;
    }
    KELZEBGeoCopilot2MagnetBucket& bucket = *_Buckets[static_cast<size_t>(j)];
    bucket.ResetCursors();
    while (bucket.Next(0)) {
      KELZEBGeoCopilot2Magnet* held = nullptr;
      unsigned int state = 0;
      if (!bucket.Get(held, state, 0) || !held || state == KELMagnetStateRemoved) continue;
      // Only the assistant fills its buckets, with magnets of its making.
      if (!static_cast<KELZEBGeoCopilot2MagnetImp*>(held)->MergeWith(iMagnet, _TolConfusion, _TolAngle)) continue;
      if (state == KELMagnetStateCurrent) bucket.SetState(KELMagnetStateModified, 0);
      if (HasEndGrid(j)) {
        GridErase(j, held);
        GridInsert(j, static_cast<KELZEBGeoCopilot2MagnetImp*>(held));
      }
      iMagnet->Release();
      return;
    }
  }
  _Buckets[static_cast<size_t>(iBucket)]->Append(iMagnet, KELMagnetStateNew);
  if (HasEndGrid(iBucket)) GridInsert(iBucket, iMagnet);
  IndexMagnet(iBucket, iMagnet);
}

// ---- the snap index ----

void KELZEBGeoCopilot2Ext::IndexMagnet(int iBucket, KELZEBGeoCopilot2MagnetImp* iMagnet) {
  _IndexedBuckets[iMagnet] = iBucket;
  KELListPtrKELZEBGeoCopilot2Snap snaps;
  iMagnet->GetSnapList(snaps);
  for (int i = 1; i <= snaps.Size(); ++i) IndexSnap(iMagnet, snaps[i]);
}

void KELZEBGeoCopilot2Ext::NoteSnap(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBGeoCopilot2Snap* iSnap) {
  if (iMagnet && _IndexedBuckets.count(iMagnet)) IndexSnap(iMagnet, iSnap);
}

void KELZEBGeoCopilot2Ext::IndexSnap(KELZEBGeoCopilot2MagnetImp* iMagnet, KELZEBGeoCopilot2Snap* iSnap) {
  if (!iSnap) return;
  const int type = static_cast<int>(iSnap->GetType());
  auto add = [&](const void* iGeometry, bool iSecond) {
    _SnapIndex[{type, iGeometry, iSecond}].push_back(iMagnet);
    ++_SnapIndexEntries;
  };
  add(nullptr, false);
  if (type == KELMeshType) {
    KELListPtrKELZEBGeoMesh meshes;
    iSnap->GetGeoMeshes(meshes);
    for (int i = 1; i <= meshes.Size(); ++i)
      if (meshes[i]) add(meshes[i], false);
  } else {
    KELListPtrKELZEBGeometry geometries;
    iSnap->GetGeometries(geometries);
    for (int i = 1; i <= geometries.Size(); ++i)
      if (geometries[i]) add(geometries[i], false);
  }
  KELZEBGeometry* second = nullptr;
  if (iSnap->GetSecondGeometry(second) && second) add(second, true);
}

void KELZEBGeoCopilot2Ext::UnindexMagnet(KELZEBGeoCopilot2Magnet* iMagnet) {
  // Its entries in the lists go stale; they are dropped when a lookup
  // meets them or when the stale outnumber the live.
  _IndexedBuckets.erase(iMagnet);
}

template <class Removal>
void KELZEBGeoCopilot2Ext::ApplyIndexedRemoval(const SnapKey& iKey, Removal iRemoval) {
  auto where = _SnapIndex.find(iKey);
  if (where == _SnapIndex.end()) return;
  struct Hit {
    int Bucket;
    unsigned long long Order;
    KELZEBGeoCopilot2MagnetImp* Magnet;
    unsigned int State;
  };
  std::vector<Hit> hits;
  std::vector<KELZEBGeoCopilot2MagnetImp*>& listed = where->second;
  for (KELZEBGeoCopilot2MagnetImp* magnet : listed) {
    auto stored = _IndexedBuckets.find(magnet);
    unsigned int state = 0;
    unsigned long long order = 0;
    if (stored != _IndexedBuckets.end() &&
        _Buckets[static_cast<size_t>(stored->second)]->GetStateOf(magnet, state, order))
      hits.push_back({stored->second, order, magnet, state});
  }
  // The walk meets each entry once, bucket after bucket in entry order.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.Bucket != b.Bucket ? a.Bucket < b.Bucket : a.Order < b.Order;
  });
  hits.erase(std::unique(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.Magnet == b.Magnet; }),
             hits.end());
  // The key's list keeps its live magnets once each.
  _SnapIndexEntries -= listed.size() - hits.size();
  listed.clear();
  for (const Hit& hit : hits) listed.push_back(hit.Magnet);
  for (const Hit& hit : hits) {
    const int result = iRemoval(hit.Magnet);
    // As the walk: a removed entry stays removed.
    if (hit.State == KELMagnetStateRemoved) continue;
    KELZEBGeoCopilot2MagnetBucket& bucket = *_Buckets[static_cast<size_t>(hit.Bucket)];
    if (result == 1) bucket.SetStateOf(hit.Magnet, KELMagnetStateModified);
    else if (result == 2) bucket.SetStateOf(hit.Magnet, KELMagnetStateRemoved);
  }
}

// ---- before a run ----

void KELZEBGeoCopilot2Ext::RequeueSnapType(int iType) {
  const size_t t = static_cast<size_t>(iType);
  if (iType == KELMeshType) {
    // "All" stays all: the host's additions of this run are kept as they are.
    if (IsRemoveAll(_PendingMeshRemovals)) return;
    const KELListPtrKELZEBGeoMesh removals = _PendingMeshRemovals;
    _PendingMeshRemovals.Append(_MeshCandidates);
    _PendingMeshAdditions.Append(_MeshCandidates);
    TakeOut(_PendingMeshAdditions, removals);
    return;
  }
  if (IsRemoveAll(_PendingRemovals[t])) return;
  const KELListPtrKELZEBGeometry removals = _PendingRemovals[t];
  _PendingRemovals[t].Append(_Candidates[t]);
  _PendingAdditions[t].Append(_Candidates[t]);
  TakeOut(_PendingAdditions[t], removals);
}

void KELZEBGeoCopilot2Ext::MergePendingCandidates() {
  const unsigned int start = KELGetTimes();
  // An interrupted run may have left the request pending already.
  for (int t : KELContextDrivenTypes) {
    KELListPtrKELZEBGeometry& pending = _PendingAdditions[static_cast<size_t>(t)];
    if (_Candidates[static_cast<size_t>(t)].Size() == 0 && pending.Locate(nullptr, 1) == 0) pending.Append(nullptr);
  }

  if (_RestrictingPlane._Changed || _DomainChanged || _ExtrudeDirection._Changed || _RestrictingDistance._Changed) {
    // Everything is rebuilt from its current candidates, less those the
    // host removes in this run; reference planes included.
    for (int t = 0; t < KELZEBSnapTypeCount; ++t) {
      const size_t i = static_cast<size_t>(t);
      if (t == KELMeshType) {
        if (!IsRemoveAll(_PendingMeshRemovals)) {
          KELListPtrKELZEBGeoMesh requeued = _MeshCandidates;
          TakeOut(requeued, _PendingMeshRemovals);
          _PendingMeshAdditions.Append(requeued);
        }
        _MeshCandidates.RemoveAll(KELCollec::KeepAllocation);
        continue;
      }
      if (!IsRemoveAll(_PendingRemovals[i])) {
        KELListPtrKELZEBGeometry requeued = _Candidates[i];
        TakeOut(requeued, _PendingRemovals[i]);
        _PendingAdditions[i].Append(requeued);
      }
      _Candidates[i].RemoveAll(KELCollec::KeepAllocation);
    }
    for (auto& bucket : _Buckets) {
      bucket->ResetCursors();
      while (bucket->Next(0)) bucket->SetState(KELMagnetStateRemoved, 0);
    }
    if (_ArcChanged && _ArcCount != 2) _TangentArcRecords.Clear();
    return;
  }

  auto requeue = [this](const auto& iTypes) {
    for (int t : iTypes) RequeueSnapType(t);
  };
  if (_PreviousPoint._Changed) requeue(KELPreviousPointTypes);
  if (_RefPoint._Changed) requeue(KELReferencePointTypes);
  if (_UVFace._Changed) requeue(KELUVFaceTypes);
  if (_ArcChanged) {
    requeue(KELArcExtremityTypes);
    if (_ArcCount != 2) _TangentArcRecords.Clear();
  }
  if (_RectangleChanged) requeue(KELRectangleTypes);
  if (_AlignmentEdgesAdded.Size() > 0) requeue(KELAlignmentEdgeTypes);
  _Timers[PreRunMerge] = KELGetTimes() - start;
}

template <class Removal>
void KELZEBGeoCopilot2Ext::ApplyRemoval(Removal iRemoval) {
  for (auto& bucket : _Buckets) {
    bucket->ResetCursors();
    while (bucket->Next(0)) {
      KELZEBGeoCopilot2Magnet* magnet = nullptr;
      unsigned int state = 0;
      if (!bucket->Get(magnet, state, 0) || !magnet) continue;
      const int result = iRemoval(static_cast<KELZEBGeoCopilot2MagnetImp*>(magnet));
      // A removed entry stays removed: a magnet built for an old context
      // must not survive as modified.
      if (state == KELMagnetStateRemoved) continue;
      if (result == 1) bucket->SetState(KELMagnetStateModified, 0);
      else if (result == 2) bucket->SetState(KELMagnetStateRemoved, 0);
    }
  }
}

void KELZEBGeoCopilot2Ext::RemoveStaleSnaps() {
  const unsigned int start = KELGetTimes();
  for (int t = 0; t < KELZEBSnapTypeCount; ++t) {
    const auto type = static_cast<KELZEBSnapType>(t);
    const size_t i = static_cast<size_t>(t);
    if (t == KELMeshType) {
      for (int k = 1; k <= _PendingMeshRemovals.Size(); ++k) {
        // A mesh snap keeps its meshes in its geometry list as they are.
        auto* mesh = reinterpret_cast<KELZEBGeometry*>(_PendingMeshRemovals[k]);
        auto removal = [&](KELZEBGeoCopilot2MagnetImp* iMagnet) { return iMagnet->RemoveSnap(type, mesh); };
        if (_PlainWalks) ApplyRemoval(removal);
        else ApplyIndexedRemoval({t, mesh, false}, removal);
      }
      // "All" forgets every candidate, so none comes back on a requeue.
      if (IsRemoveAll(_PendingMeshRemovals)) _MeshCandidates.RemoveAll(KELCollec::KeepAllocation);
      else TakeOut(_MeshCandidates, _PendingMeshRemovals);
      continue;
    }
    for (int k = 1; k <= _PendingRemovals[i].Size(); ++k) {
      KELZEBGeometry* geometry = _PendingRemovals[i][k];
      auto removal = [&](KELZEBGeoCopilot2MagnetImp* iMagnet) { return iMagnet->RemoveSnap(type, geometry); };
      if (_PlainWalks) ApplyRemoval(removal);
      else ApplyIndexedRemoval({t, geometry, false}, removal);
    }
    if (IsRemoveAll(_PendingRemovals[i])) _Candidates[i].RemoveAll(KELCollec::KeepAllocation);
    else TakeOut(_Candidates[i], _PendingRemovals[i]);
  }
  for (int k = 1; k <= _AlignmentEdgesRemoved.Size(); ++k) {
    KELZEBGeometry* edge = _AlignmentEdgesRemoved[k];
    for (int t : KELAlignmentEdgeSnapTypes) {
      const auto type = static_cast<KELZEBSnapType>(t);
      auto removal = [&](KELZEBGeoCopilot2MagnetImp* iMagnet) { return iMagnet->RemoveSnapEdge(type, edge); };
      if (_PlainWalks) ApplyRemoval(removal);
      else ApplyIndexedRemoval({t, edge, true}, removal);
    }
  }
  TakeOut(_AlignmentEdges, _AlignmentEdgesRemoved);
  _Timers[StaleSnapRemoval] = KELGetTimes() - start;
}

// ---- after a run ----

void KELZEBGeoCopilot2Ext::FinishRun() {
  const unsigned int start = KELGetTimes();
  _ToAdd.RemoveAll(KELCollec::KeepAllocation);
  _ToRemove.RemoveAll(KELCollec::KeepAllocation);
  _ToModify.RemoveAll(KELCollec::KeepAllocation);
  // The snap index is made anew from the entries this walk keeps once it
  // doubled since it was last made: stale entries stay in proportion to the
  // store, at a cost spread over the entries added.
  const bool reindex = _SnapIndexEntries > 2 * _SnapIndexRebuiltEntries + 256;
  if (reindex) {
    _SnapIndex.clear();
    _SnapIndexEntries = 0;
  }
  for (size_t b = 0; b < _Buckets.size(); ++b) {
    auto& bucket = _Buckets[b];
    bucket->ResetCursors();
    while (bucket->Next(0)) {
      KELZEBGeoCopilot2Magnet* magnet = nullptr;
      unsigned int state = 0;
      if (!bucket->Get(magnet, state, 0) || !magnet) continue;
      if (reindex && state != KELMagnetStateRemoved)
        IndexMagnet(static_cast<int>(b), static_cast<KELZEBGeoCopilot2MagnetImp*>(magnet));
      const bool hidden = IsHidden(magnet);
      if (state == KELMagnetStateNew || state == KELMagnetStateModified) {
        if (!hidden) {
          (state == KELMagnetStateNew ? _ToAdd : _ToModify).Append(magnet);
          RecordExternal(magnet);
        }
        bucket->SetState(KELMagnetStateCurrent, 0);
      } else if (state == KELMagnetStateRemoved) {
        if (!hidden) {
          _ToRemove.Append(magnet);
          RecordExternal(magnet);
        } else {
          _HiddenMagnets.RemoveValue(magnet);
        }
        if (HasEndGrid(static_cast<int>(b))) GridErase(static_cast<int>(b), magnet);
        UnindexMagnet(magnet);
        bucket->RemoveCurrent(0);
        _Trash.Append(magnet);
      }
    }
  }
  if (reindex) _SnapIndexRebuiltEntries = _SnapIndexEntries;
  _Timers[Finish] = KELGetTimes() - start;
}

void KELZEBGeoCopilot2Ext::CleanRunData() {
  // Additions the pipeline did not reach (an interrupt) stay pending for
  // the next run; those it reached it made current. Removals are always
  // consumed before the first poll.
  _AlignmentEdgesRemoved.RemoveAll(KELCollec::KeepAllocation);
  for (auto& list : _PendingRemovals) list.RemoveAll(KELCollec::KeepAllocation);
  _PendingMeshRemovals.RemoveAll(KELCollec::KeepAllocation);
  _ShortEdgeVertices.RemoveAll(KELCollec::KeepAllocation);
  // The UV face's mark stays until Reset.
  _PreviousPoint._Changed = false;
  _RestrictingPlane._Changed = false;
  _DomainChanged = false;
  _ExtrudeDirection._Changed = false;
  _ArcChanged = false;
  _RectangleChanged = false;
  _RestrictingDistance._Changed = false;
  _RefPoint._Changed = false;
  for (unsigned int& timer : _Timers) timer = 0;
}

// ---- release ----

void KELZEBGeoCopilot2Ext::ReleaseMagnet(KELZEBGeoCopilot2Magnet* iMagnet) {
  if (!iMagnet) return;
  auto* magnet = static_cast<KELZEBGeoCopilot2MagnetImp*>(iMagnet);
  if (IsExternal(iMagnet)) {
    // The host's from now on, without model data.
    magnet->RemoveZEBData();
    return;
  }
  // A reference the host still holds must not reach this assistant later.
  magnet->DetachOwner();
  magnet->Release();
}

void KELZEBGeoCopilot2Ext::ReleaseAllMagnets() {
  for (int i = 1; i <= _Trash.Size(); ++i) ReleaseMagnet(_Trash[i]);
  _Trash.RemoveAll(KELCollec::KeepAllocation);
  for (auto& bucket : _Buckets) {
    bucket->ResetCursors();
    while (bucket->Next(0)) {
      KELZEBGeoCopilot2Magnet* magnet = nullptr;
      unsigned int state = 0;
      if (bucket->Get(magnet, state, 0)) ReleaseMagnet(magnet);
    }
    bucket->Clear();
  }
  for (EndGrid& grid : _EndGrids) grid = EndGrid();
  _SnapIndex.clear();
  _IndexedBuckets.clear();
  _SnapIndexEntries = _SnapIndexRebuiltEntries = 0;
}

void KELZEBGeoCopilot2Ext::ReleaseMagnets(KELListPtrKELZEBGeoCopilot2Magnet& ioMagnets) {
  for (int i = 1; i <= ioMagnets.Size(); ++i) ReleaseMagnet(ioMagnets[i]);
  ioMagnets.RemoveAll(KELCollec::KeepAllocation);
}
