// The snapping assistant's magnet store: buckets and their cursors, merging
// on entry, the bookkeeping before a run, the states carried from run to run
// into the three lists, and who owns the magnets when.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KELCopilotMagnetFixture.h"
#include "KELPYLnull.h"

namespace {
using Peer = KELZEBGeoCopilot2Peer;
using Magnets = std::vector<KELZEBGeoCopilot2Magnet*>;

// The lists count from 1, so the loops run from 1 to Size inclusive. Copying into a vector keeps
// the order and lets the tests compare a whole list at once.
Magnets Of(const KELListPtrKELZEBGeoCopilot2Magnet& iList) {
  Magnets out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}
std::vector<KELZEBGeometry*> Of(const KELListPtrKELZEBGeometry& iList) {
  std::vector<KELZEBGeometry*> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}
// The entries' states in order, through a cursor with a filter.
std::vector<unsigned int> Walk(KELZEBGeoCopilot2MagnetBucket& ioBucket, unsigned int iFilter, int iCursor = 0) {
  // A reset cursor stands before the first entry, so Next must be called before Get. The filter is
  // set after the reset, because a reset of all the cursors is seen to drop filters.
  ioBucket.ResetCursor(iCursor);
  ioBucket.SetFilter(iFilter, iCursor);
  std::vector<unsigned int> states;
  while (ioBucket.Next(iCursor)) {
    KELZEBGeoCopilot2Magnet* m = nullptr;
    unsigned int state = 0;
    ioBucket.Get(m, state, iCursor);
    states.push_back(state);
  }
  return states;
}
}  // namespace

// The helpers reach the assistant's inner lists through Peer, so a test can prepare candidates and
// look at pending work without running the geometric pipeline for it.
class KELCopilotStoreTest : public KELCopilotMagnetTest {
 protected:
  KELZEBGeoCopilot2Ext* Ext() { return _Owner; }
  // A point magnet with one snap of the type on the geometry, stored as a
  // builder stores it, its candidate made current as the pipeline will.
  KELZEBGeoCopilot2MagnetImp* Place(int iBucket, const KELMathPoint& iPoint, KELZEBSnapType iType,
                                    KELZEBGeometry* iGeometry, KELZEBGeoCopilot2* iCopilot = nullptr) {
    KELZEBGeoCopilot2* copilot = iCopilot ? iCopilot : _Copilot.get();
    KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot);
    auto* magnet = new KELZEBGeoCopilot2MagnetImp(ext, iPoint);
    // The snap is given before the magnet enters the store, because AddMagnet may merge it at once
    // with an equal one. After such a merge the stored magnet is the earlier one, so the returned
    // pointer is of use only where no merge took place.
    magnet->AddSnap(iType, iGeometry);
    ext->AddMagnet(iBucket, magnet);
    auto& current = Peer::Candidates(copilot)[static_cast<size_t>(iType)];
    // Locate gives 0 when the geometry is absent. The check keeps a geometry placed several times
    // from becoming several current candidates.
    if (!current.Locate(iGeometry, 1)) current.Append(iGeometry);
    return magnet;
  }
  // These three read what the last finished run reported, in list order. Placing or removing
  // something shows up here only after another run.
  Magnets ToAdd() {
    KELListPtrKELZEBGeoCopilot2Magnet list;
    _Copilot->GetMagnetListToAdd(list);
    return Of(list);
  }
  Magnets ToRemove() {
    KELListPtrKELZEBGeoCopilot2Magnet list;
    _Copilot->GetMagnetListToRemove(list);
    return Of(list);
  }
  Magnets ToModify() {
    KELListPtrKELZEBGeoCopilot2Magnet list;
    _Copilot->GetMagnetListToModify(list);
    return Of(list);
  }
  // This only queues the removal. Snaps and candidates change when the next run, or the single
  // steps some tests call themselves, work through the queue.
  void Remove(KELZEBSnapType iType, KELZEBGeometry* iGeometry) {
    KELListPtrKELZEBGeometry list;
    list.Append(iGeometry);
    _Copilot->RemoveMagnetGeometricCandidates(iType, list);
  }
  // Both accessors return the assistant's own list, indexed by snap type number, so tests use them
  // to fill lists as well as to check them.
  KELListPtrKELZEBGeometry& Add(int iType) { return Peer::PendingAdditions(_Copilot.get())[static_cast<size_t>(iType)]; }
  KELListPtrKELZEBGeometry& Current(int iType) { return Peer::Candidates(_Copilot.get())[static_cast<size_t>(iType)]; }
};

// ---- buckets ----

TEST_F(KELCopilotStoreTest, BucketFiltersAndCursors) {
  KELZEBGeoCopilot2MagnetBucket bucket(2);
  std::vector<KELMagnetPtr> magnets;
  // The states are single bits and a filter is a mask over them: 9 is 8 + 1 and yields the entries
  // 1, 8, 1, while 11 leaves out just the entry in state 4. Order of entry is kept.
  const unsigned int states[] = {1, 2, 4, 8, 1};
  for (unsigned int s : states) {
    magnets.push_back(KELMakeMagnet(_Owner, KELMathPoint(s, 0, 0)));
    bucket.Append(magnets.back().get(), s);
  }
  EXPECT_EQ(bucket.GetCount(), 5);
  struct Case {
    unsigned int filter;
    std::vector<unsigned int> yields;
  };
  const std::vector<Case> cases = {{255, {1, 2, 4, 8, 1}}, {2, {2}}, {9, {1, 8, 1}},
                                   {11, {1, 2, 8, 1}},     {8, {8}}, {1, {1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    // Both cursors are put through every filter, since each one keeps a position and a filter of
    // its own.
    EXPECT_EQ(Walk(bucket, c.filter, 0), c.yields);
    EXPECT_EQ(Walk(bucket, c.filter, 1), c.yields);
  }
  // Two cursors walk apart.
  bucket.ResetCursors();
  // The walks above left filter 1 on both cursors, and ResetCursors cleared it. Under that filter
  // the second step would land on the fifth entry instead of the second.
  ASSERT_TRUE(bucket.Next(0));
  ASSERT_TRUE(bucket.Next(0));
  ASSERT_TRUE(bucket.Next(1));
  KELZEBGeoCopilot2Magnet* m = nullptr;
  unsigned int state = 0;
  ASSERT_TRUE(bucket.Get(m, state, 0));
  EXPECT_EQ(m, magnets[1].get());
  ASSERT_TRUE(bucket.Get(m, state, 1));
  EXPECT_EQ(m, magnets[0].get());
  // An entry under the other cursor is not deleted.
  ASSERT_TRUE(bucket.Next(0));  // cursor 0 on the third
  {
    KELPYLnullCounter reports;
    bucket.ResetCursor(1);
    ASSERT_TRUE(bucket.Next(1) && bucket.Next(1) && bucket.Next(1));  // cursor 1 on the third too
    // With cursor 1 standing on the same entry, the removal is refused, reported once, and changes
    // nothing. Deleting the entry would leave cursor 1 on something that no longer exists.
    EXPECT_FALSE(bucket.RemoveCurrent(0));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(bucket.GetCount(), 5);
  }
  // Removing the third: the next Next yields the fourth.
  bucket.ResetCursor(1);
  // Cursor 1 has been moved away, so the same call now succeeds. Cursor 0 falls back to the entry
  // before the removed one, which is why a loop of Next and RemoveCurrent skips nothing.
  ASSERT_TRUE(bucket.RemoveCurrent(0));
  EXPECT_EQ(bucket.GetCount(), 4);
  ASSERT_TRUE(bucket.Next(0));
  ASSERT_TRUE(bucket.Get(m, state, 0));
  EXPECT_EQ(m, magnets[3].get());
  // Removing the head leaves the cursor before the first entry.
  bucket.ResetCursors();
  ASSERT_TRUE(bucket.Next(0));
  ASSERT_TRUE(bucket.RemoveCurrent(0));
  // There is no entry before the head to fall back to, so Get has nothing to give until Next is
  // called again, and that yields the former second entry.
  EXPECT_FALSE(bucket.Get(m, state, 0));
  ASSERT_TRUE(bucket.Next(0));
  ASSERT_TRUE(bucket.Get(m, state, 0));
  EXPECT_EQ(m, magnets[1].get());
  // Cursor numbers out of range.
  for (int cursor : {-1, 2, 7}) {
    // The bucket was built with two cursors, so 0 and 1 are valid and 2 is the first number past
    // them. Calls with a result answer false, the others do nothing, and the three remaining
    // entries stay.
    EXPECT_FALSE(bucket.Next(cursor));
    EXPECT_FALSE(bucket.Get(m, state, cursor));
    EXPECT_FALSE(bucket.SetState(8, cursor));
    EXPECT_FALSE(bucket.RemoveCurrent(cursor));
    bucket.ResetCursor(cursor);
    bucket.SetFilter(1, cursor);
  }
  EXPECT_EQ(bucket.GetCount(), 3);
  {
    KELPYLnullCounter reports;
    // A null magnet is reported and not stored, so walks never have to test for it.
    bucket.Append(nullptr, 2);
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_EQ(bucket.GetCount(), 3);
  }
  bucket.Clear();
  EXPECT_EQ(bucket.GetCount(), 0);
  EXPECT_FALSE(bucket.Next(0));
  // A bucket asked for no cursors still gets one, since without a cursor it could not be walked.
  KELZEBGeoCopilot2MagnetBucket one(0);
  EXPECT_EQ(one.GetCursorCount(), 1);
}

// ---- entry ----

TEST_F(KELCopilotStoreTest, AddMagnetMergesOnlyWhereTheTableSays) {
  // Each bucket is tried in an assistant of its own. The two points lie 0.0004 apart, below the
  // tolerance of 0.001, so the bucket's number alone decides whether they merge.
  for (int b = 0; b < KELZEBGeoCopilot2Ext::BucketCount; ++b) {
    SCOPED_TRACE(b);
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot.get());
    Place(b, {1, 2, 3}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[0], copilot.get());
    Place(b, {1, 2, 3.0004}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[1], copilot.get());
    // Buckets 0, 1 and 4 merge on entry. The others keep both magnets, even when these are equal.
    const bool merges = b == 0 || b == 1 || b == 4;
    EXPECT_EQ(ext->GetBucket(b)->GetCount(), merges ? 1 : 2);
    for (int other = 0; other < KELZEBGeoCopilot2Ext::BucketCount; ++other) {
      if (other == b) continue;
      EXPECT_EQ(ext->GetBucket(other)->GetCount(), 0);
    }
  }
  // What a merge does to the held entry's state.
  struct Case {
    unsigned int held, after;
    int count;
  };
  // A merge turns a settled entry, state 1, into a modified one, state 8. An entry still new,
  // state 2, stays new because it has not been reported yet. An entry in state 4 takes no merge,
  // so the newcomer is stored beside it and the count is 2.
  for (const Case& c : std::vector<Case>{{1, 8, 1}, {2, 2, 1}, {8, 8, 1}, {4, 4, 2}}) {
    SCOPED_TRACE(c.held);
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot.get());
    Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[0], copilot.get());
    KELZEBGeoCopilot2MagnetBucket& bucket = *ext->GetBucket(0);
    bucket.ResetCursors();
    // SetState works on the entry under the cursor, so the cursor has to be stepped onto it first.
    ASSERT_TRUE(bucket.Next(0));
    bucket.SetState(c.held, 0);
    Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[1], copilot.get());
    EXPECT_EQ(bucket.GetCount(), c.count);
    // The held entry was stored first, so it is the front one even where the second magnet was
    // kept separately.
    EXPECT_EQ(Walk(bucket, 255).front(), c.after);
  }
  // Computation mode 2: both reach ToAdd.
  _Copilot->SetMagnetComputationMode(2);
  Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
  Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[1]);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd().size(), 2u);
}

TEST_F(KELCopilotStoreTest, RefusedMagnetsNeverEnterABucket) {
  // The counter is opened before the first call so that it sees every refusal: two null magnets,
  // two with a coordinate that is not a number, and two bucket numbers out of range, 6 in all.
  KELPYLnullCounter reports;
  Ext()->AddMagnet(0, nullptr);
  Ext()->AppendMagnet(2, nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Released by the store (the sanitizer sees to it): no caller reference is left.
  Ext()->AddMagnet(0, new KELZEBGeoCopilot2MagnetImp(_Owner, KELMathPoint(nan, 0, 0)));
  // Only one coordinate of the second end is not a number. That is enough to refuse the whole
  // segment, whichever entry call is used.
  Ext()->AppendMagnet(1, new KELZEBGeoCopilot2MagnetImp(_Owner, KELMathPoint(0, 0, 0), KELMathPoint(1, nan, 0), 1));
  Ext()->AddMagnet(8, new KELZEBGeoCopilot2MagnetImp(_Owner, KELMathPoint(0, 0, 0)));
  Ext()->AddMagnet(-1, new KELZEBGeoCopilot2MagnetImp(_Owner, KELMathPoint(0, 0, 0)));
  EXPECT_EQ(reports.Count(), 6);
  for (int b = 0; b < KELZEBGeoCopilot2Ext::BucketCount; ++b) EXPECT_EQ(Ext()->GetBucket(b)->GetCount(), 0);
  // Asking for a bucket that does not exist gives null, so a caller with a computed number has to
  // check the result.
  EXPECT_EQ(Ext()->GetBucket(8), nullptr);
}

// ---- runs ----

TEST_F(KELCopilotStoreTest, StatesFromRunToRun) {
  const auto type = KELZEBSnapType_CoincidentVertexSupport;
  // This one magnet goes through its whole life below: new, settled, modified twice, removed and
  // finally dropped by Reset.
  KELZEBGeoCopilot2MagnetImp* m = Place(0, {1, 2, 3}, type, _Vertices[0]);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), Magnets{m});
  EXPECT_TRUE(ToRemove().empty() && ToModify().empty());
  // Finishing the run turns the state from new to 1, and this is what keeps the next run from
  // reporting the magnet again.
  EXPECT_EQ(Walk(*Ext()->GetBucket(0), 255), std::vector<unsigned int>{1});

  // A run with nothing new reports nothing.
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty() && ToRemove().empty() && ToModify().empty());

  // An equal magnet merges into it: modified.
  Place(0, {1, 2, 3.0004}, type, _Vertices[1]);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToModify(), Magnets{m});
  EXPECT_TRUE(ToAdd().empty());
  // The two snaps have the same type and count as equal, so they become one snap with two
  // geometries, not two snaps.
  ASSERT_EQ(Snaps(m).size(), 1u);
  EXPECT_EQ(Geometries(Snaps(m)[0]), (std::vector<KELZEBGeometry*>{_Vertices[0], _Vertices[1]}));

  // One of its two candidates removed: modified; the last: removed, and the
  // magnet stays valid in the trash until Reset.
  Remove(type, _Vertices[0]);
  EXPECT_EQ(_Copilot->Run(), 0);
  // The snap still has vertex 1, so the magnet stays and is only modified. The removal also takes
  // vertex 0 out of the current candidates.
  EXPECT_EQ(ToModify(), Magnets{m});
  EXPECT_EQ(Of(Current(type)), std::vector<KELZEBGeometry*>{_Vertices[1]});
  Remove(type, _Vertices[1]);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToRemove(), Magnets{m});
  // When the last geometry goes, the snap goes, and with its last snap the magnet leaves the
  // bucket. It moves to the trash, since the host may still read it from the removed list.
  EXPECT_EQ(Ext()->GetBucket(0)->GetCount(), 0);
  EXPECT_EQ(Of(Peer::Trash(_Copilot.get())), Magnets{m});
  KELMathPoint p;
  ASSERT_TRUE(m->GetPoint(p));
  // The merge moved the point halfway between the two: z is (3 + 3.0004) / 2 = 3.0002.
  KELExpectPoint(p, {1, 2, 3.0002});
  // Reset empties the trash together with the lists, so nothing here reads m after this call.
  _Copilot->Reset();
  EXPECT_EQ(Peer::Trash(_Copilot.get()).Size(), 0);
  EXPECT_TRUE(ToRemove().empty());
}

TEST_F(KELCopilotStoreTest, HiddenMagnetsAreNeverReported) {
  const auto type = KELZEBSnapType_CoincidentFacePlaneSupport;
  auto* plane = new KELZEBGeoCopilot2MagnetImp(_Owner, _Faces[0]);
  plane->AddSnap(type, _Faces[0]);
  Ext()->AppendMagnet(3, plane);
  // Hiding does not take the magnet out of its bucket. It still lives and dies with its candidate,
  // and is merely left out of the lists the host receives.
  Ext()->AddHiddenMagnet(plane);
  Current(type).Append(_Faces[0]);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToAdd().empty());
  Remove(type, _Faces[0]);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_TRUE(ToRemove().empty());
  // The removed plane goes to the trash like any magnet and also leaves the hidden list, which
  // would otherwise keep pointing at a magnet that Reset gives up.
  EXPECT_EQ(Of(Peer::Trash(_Copilot.get())), Magnets{plane});
  EXPECT_EQ(Peer::HiddenMagnets(_Copilot.get()).Size(), 0);
}

TEST_F(KELCopilotStoreTest, InterruptedRunsStillReport) {
  // The callback asks for a stop every time. The run still returns 0 and fills its lists, so
  // magnets already in the store are not lost to the host.
  Peer::Interrupt(_Copilot.get()) = [](int, int) -> unsigned char { return 1; };
  KELZEBGeoCopilot2MagnetImp* m = Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[0]);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd(), Magnets{m});
  // The run stopped before the pipeline: its requests wait for the next.
  EXPECT_EQ(Of(Add(0)), std::vector<KELZEBGeometry*>{nullptr});
}

// ---- before a run ----

TEST_F(KELCopilotStoreTest, ContextDrivenRequests) {
  // Type 0 now has a candidate and therefore gets no request of its own. With no candidate, as in
  // the interrupted run above, it receives one.
  Current(0).Append(_Vertices[0]);
  Ext()->MergePendingCandidates();
  for (int t = 0; t < KELZEBSnapTypeCount; ++t) {
    SCOPED_TRACE(t);
    const bool requested = t == 35 || t == 10 || t == 25 || t == 26 || t == 27 || t == 28 || t == 44;
    // A request is a single null entry among the additions: it asks for the type to be computed
    // without a geometry. Types that need a geometry are left with an empty list.
    EXPECT_EQ(Of(Add(t)), requested ? std::vector<KELZEBGeometry*>{nullptr} : std::vector<KELZEBGeometry*>{});
  }
}

TEST_F(KELCopilotStoreTest, RequeuedTypesPerChange) {
  // The same edge is put among the candidates of every type. The types whose additions contain it
  // afterwards are those the change has requeued, and the null requests do not disturb the search.
  KELZEBGeometry* sentinel = _Edges[5];
  KELMathPoint point(1, 1, 1);
  KELListValKELMathPoint one;
  one.Append(point);
  KELListPtrKELZEBGeometry oneGeometry;
  oneGeometry.Append(_Edges[0]);
  // Both bounds are included, so range(35, 42) stands for eight types.
  auto range = [](int a, int b) {
    std::set<int> s;
    for (int t = a; t <= b; ++t) s.insert(t);
    return s;
  };
  struct Case {
    const char* name;
    std::function<void(KELZEBGeoCopilot2*)> change;
    std::set<int> requeued;
  };
  const std::vector<Case> cases = {
      {"previous point", [&](auto* c) { c->SetPreviousPoint(&point); }, {0, 1, 2, 3, 22, 23, 24, 35, 36, 37, 38, 44}},
      {"reference point", [&](auto* c) { c->SetRefPoint(&point); }, {48}},
      {"UV face", [&](auto* c) { c->SetComputeUVMagnetsOnFace(_Faces[0]); }, range(35, 42)},
      {"arc extremities", [&](auto* c) { c->SetArcExtremities(one, oneGeometry); }, {25, 26, 27}},
      {"rectangle mode", [&](auto* c) { c->SetRectangleMode(1); }, {28, 0, 35}},
      {"alignment edges added", [&](auto* c) { c->AddAlignmentEdges(oneGeometry); }, {4, 5, 6, 7, 19, 20, 31}},
      {"nothing", [&](auto*) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new assistant for each row keeps one change from adding its types to the next row's
    // result.
    auto copilot = MakeCopilot();
    for (int t = 0; t < KELZEBSnapTypeCount; ++t) Peer::Candidates(copilot.get())[static_cast<size_t>(t)].Append(sentinel);
    c.change(copilot.get());
    Peer::Ext(copilot.get())->MergePendingCandidates();
    std::set<int> requeued;
    for (int t = 0; t < KELZEBSnapTypeCount; ++t) {
      const auto& add = Peer::PendingAdditions(copilot.get())[static_cast<size_t>(t)];
      if (add.Locate(sentinel, 1)) requeued.insert(t);
      // Requeued candidates are also removed, so their magnets are rebuilt.
      const auto& removals = Peer::PendingRemovals(copilot.get())[static_cast<size_t>(t)];
      // The two lists must agree for every type. A candidate that was only added again would leave
      // its old magnets beside the rebuilt ones.
      EXPECT_EQ(removals.Locate(sentinel, 1) != 0, add.Locate(sentinel, 1) != 0) << t;
    }
    EXPECT_EQ(requeued, c.requeued);
  }
  // The UV face stays changed until Reset: every run requeues its types.
  auto copilot = MakeCopilot();
  KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot.get());
  copilot->SetComputeUVMagnetsOnFace(_Faces[0]);
  // This run uses up the one-time changes. Whatever still requeues type 36 afterwards must come
  // from the face being treated as changed.
  EXPECT_EQ(copilot->Run(), 0);
  Peer::Candidates(copilot.get())[36].Append(sentinel);
  ext->MergePendingCandidates();
  EXPECT_TRUE(Peer::PendingAdditions(copilot.get())[36].Locate(sentinel, 1));
  // MergePendingCandidates was called by itself, so its run data has to be cleaned up before Reset
  // and the second try.
  ext->CleanRunData();
  copilot->Reset();
  // The candidate is put in again, so that the last check fails to find an addition because
  // nothing changed, not because there was nothing to requeue.
  Peer::Candidates(copilot.get())[36].Append(sentinel);
  ext->MergePendingCandidates();
  EXPECT_FALSE(Peer::PendingAdditions(copilot.get())[36].Locate(sentinel, 1));
}

TEST_F(KELCopilotStoreTest, FullRecomputation) {
  const auto type = KELZEBSnapType_CoincidentVertexSupport;
  // a carries two candidates, b one.
  KELZEBGeoCopilot2MagnetImp* a = Place(0, {0, 0, 0}, type, _Vertices[0]);
  KELZEBGeoCopilot2MagnetImp* b = Place(1, {5, 0, 0}, type, _Vertices[1]);
  // This point equals a's and goes to the same merging bucket, so vertex 2 joins a. The magnet b
  // stays apart in bucket 1.
  Place(0, {0, 0, 0}, type, _Vertices[2]);
  // A reference plane magnet, hidden, from the request of type 10.
  auto* plane = new KELZEBGeoCopilot2MagnetImp(_Owner, KELMathPlane());
  // The snap carries a null geometry, which matches the null candidate that stands for the request
  // of type 10.
  plane->AddSnap(KELZEBSnapType_ReferencePlanePoint, static_cast<KELZEBGeometry*>(nullptr));
  Ext()->AppendMagnet(4, plane);
  Ext()->AddHiddenMagnet(plane);
  EXPECT_EQ(_Copilot->Run(), 0);
  // The pipeline made the request current.
  EXPECT_EQ(Of(Current(10)), std::vector<KELZEBGeometry*>{nullptr});
  // Three magnets are stored, but the hidden plane is not reported.
  ASSERT_EQ(ToAdd().size(), 2u);

  // A new restricting plane; one of the two candidates removed in the same
  // run stays out of what is rebuilt.
  KELMathPlane z5(KELMathPoint(0, 0, 5), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  // A change of the restricting plane touches everything, so no candidate can be kept: all are
  // queued again and every stored entry is marked as removed.
  _Copilot->SetRestrictingPlane(&z5);
  Remove(type, _Vertices[0]);
  Ext()->MergePendingCandidates();
  // Vertex 0 is missing because its removal is taken into account before the candidates are
  // requeued. In the other order it would come back to life.
  EXPECT_EQ(Of(Add(type)), (std::vector<KELZEBGeometry*>{_Vertices[1], _Vertices[2]}));
  // Reference planes are rebuilt too.
  EXPECT_EQ(Of(Add(10)), std::vector<KELZEBGeometry*>{nullptr});
  // The candidates have moved to the additions and become current again only when the pipeline
  // takes them up, so in between every type is empty.
  for (int t = 0; t < KELZEBSnapTypeCount; ++t) EXPECT_EQ(Current(t).Size(), 0) << t;
  for (int bucket : {0, 1, 4}) EXPECT_EQ(Walk(*Ext()->GetBucket(bucket), 255), std::vector<unsigned int>{4}) << bucket;

  // The removed candidate's snap goes in the same run while a's other
  // candidate stays: the entry in state 4 stays removed, never modified.
  Ext()->RemoveStaleSnaps();
  ASSERT_EQ(Snaps(a).size(), 1u);
  EXPECT_EQ(Geometries(Snaps(a)[0]), std::vector<KELZEBGeometry*>{_Vertices[2]});
  EXPECT_EQ(Walk(*Ext()->GetBucket(0), 255), std::vector<unsigned int>{4});
  Ext()->FinishRun();
  Ext()->CleanRunData();
  const Magnets removedList = ToRemove();
  // A set is compared, because the order of the removed magnets is not what is tested.
  const std::set<KELZEBGeoCopilot2Magnet*> removed(removedList.begin(), removedList.end());
  EXPECT_EQ(removed, (std::set<KELZEBGeoCopilot2Magnet*>{a, b}));
  EXPECT_TRUE(ToModify().empty());
  EXPECT_EQ(Peer::HiddenMagnets(_Copilot.get()).Size(), 0);
  // The trash holds a, b and the hidden plane, which is one more than the host was told about.
  EXPECT_EQ(Peer::Trash(_Copilot.get()).Size(), 3);
}

TEST_F(KELCopilotStoreTest, RemoveAllWithAPreviousPointChange) {
  const auto type = KELZEBSnapType_ReferenceDirection;
  KELZEBGeoCopilot2MagnetImp* m = Place(1, {0, 0, 0}, type, _Edges[0]);
  EXPECT_EQ(_Copilot->Run(), 0);
  KELMathPoint p(1, 1, 1);
  // The two requests pull in opposite directions: the first withdraws all candidates of type 0,
  // and the second requeues that type. The withdrawal has to win.
  _Copilot->RemoveMagnetGeometricCandidates(type);
  _Copilot->SetPreviousPoint(&p);
  Ext()->MergePendingCandidates();
  EXPECT_FALSE(Add(type).Locate(_Edges[0], 1));
  Ext()->RemoveStaleSnaps();
  Ext()->FinishRun();
  Ext()->CleanRunData();
  EXPECT_EQ(ToRemove(), Magnets{m});
  // Gone for good: a later change rebuilds nothing of it.
  _Copilot->SetPreviousPoint(&p);
  Ext()->MergePendingCandidates();
  // With no candidate left, type 0 is back to its bare request. Edge 0 would appear here if the
  // withdrawal had only skipped a single run.
  EXPECT_EQ(Of(Add(type)), std::vector<KELZEBGeometry*>{nullptr});
}

TEST_F(KELCopilotStoreTest, TangentArcRecordsEmptiedOnBothPaths) {
  KELListValKELMathPoint one, two;
  one.Append(KELMathPoint(1, 0, 0));
  // The first point and the first edge are the same in both pairs of lists, so the number of
  // extremities is the only difference between the cases.
  two.Append(KELMathPoint(1, 0, 0));
  two.Append(KELMathPoint(0, 1, 0));
  KELListPtrKELZEBGeometry oneGeometry, twoGeometries;
  oneGeometry.Append(_Edges[0]);
  twoGeometries.Append(_Edges[0]);
  twoGeometries.Append(_Edges[1]);
  const KELMathPlane z5(KELMathPoint(0, 0, 5), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
  struct Case {
    const char* name;
    bool two, full;
    bool emptied;
  };
  // The number of extremities decides: with one the records are emptied, with two they are kept. A
  // full recomputation takes another path through the merge and must come to the same result.
  for (const Case& c : std::vector<Case>{{"one extremity", false, false, true},
                                         {"one extremity, full recomputation", false, true, true},
                                         {"two extremities", true, false, false},
                                         {"two extremities, full recomputation", true, true, false}}) {
    SCOPED_TRACE(c.name);
    auto copilot = MakeCopilot();
    auto& records = Peer::TangentArcRecords(copilot.get());
    // One complete record is planted, with an entry in each of the four parallel lists. They have
    // to grow and shrink together, since an index refers to the same record in all of them.
    records._Edges.Append(_Edges[2]);
    records._TangentPoints.Append(KELMathPoint(0, 0, 0));
    records._CornerPoints.Append(KELMathPoint(0, 0, 0));
    records._TangentLengths.push_back(1.0);
    if (c.two) copilot->SetArcExtremities(two, twoGeometries);
    else copilot->SetArcExtremities(one, oneGeometry);
    if (c.full) copilot->SetRestrictingPlane(const_cast<KELMathPlane*>(&z5));
    Peer::Ext(copilot.get())->MergePendingCandidates();
    EXPECT_EQ(records.Size(), c.emptied ? 0 : 1);
    // The lengths are kept in a separate vector, so their count is checked apart from Size.
    EXPECT_EQ(records._TangentLengths.size(), c.emptied ? 0u : 1u);
  }
}

TEST_F(KELCopilotStoreTest, RemovedAlignmentEdge) {
  KELZEBGeometry* edge = _Edges[3];
  // The snap has the vertex as its first geometry and the alignment edge as its second. The points
  // used below are 1 apart, so none of the three magnets merge.
  auto place = [&](int bucket, const KELMathPoint& p, KELZEBSnapType type) {
    auto* magnet = new KELZEBGeoCopilot2MagnetImp(_Owner, p);
    magnet->AddSnap(type, _Vertices[0], edge);
    Ext()->AddMagnet(bucket, magnet);
    return magnet;
  };
  KELZEBGeoCopilot2MagnetImp* aligned = place(0, {0, 0, 0}, KELZEBSnapType_AlignedVertexPoint);
  KELZEBGeoCopilot2MagnetImp* centre = place(0, {1, 0, 0}, KELZEBSnapType_AlignedCircleCenterOnDemandPoint);
  // This snap holds the same second geometry, but its type is not one of the alignment types. It
  // shows that the removal looks at the type as well as at the edge.
  KELZEBGeoCopilot2MagnetImp* other = place(0, {2, 0, 0}, KELZEBSnapType_CoincidentVertexSupport);
  Peer::AlignmentEdges(_Copilot.get()).Append(edge);
  EXPECT_EQ(_Copilot->Run(), 0);
  EXPECT_EQ(ToAdd().size(), 3u);
  KELListPtrKELZEBGeometry removed;
  removed.Append(edge);
  _Copilot->RemoveAlignmentEdges(removed);
  EXPECT_EQ(_Copilot->Run(), 0);
  const Magnets goneList = ToRemove();
  const std::set<KELZEBGeoCopilot2Magnet*> gone(goneList.begin(), goneList.end());
  EXPECT_EQ(gone, (std::set<KELZEBGeoCopilot2Magnet*>{aligned, centre}));
  // Each of the two magnets had a single snap, so losing it removes the magnet. Neither may be
  // reported as modified on the way.
  EXPECT_TRUE(ToModify().empty());
  EXPECT_EQ(Snaps(other).size(), 1u);
  EXPECT_EQ(Peer::AlignmentEdges(_Copilot.get()).Size(), 0);
}

// ---- ownership ----

TEST_F(KELCopilotStoreTest, ExternallyOwnedMagnets) {
  auto copilot = MakeCopilot();
  // This is set before the first magnet is placed, so m is handed over to the host from its first
  // report.
  copilot->SetExternalMagnetManagement();
  KELZEBGeoCopilot2MagnetImp* m = Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[0],
                                        copilot.get());
  EXPECT_EQ(copilot->Run(), 0);
  // Both vertices merge into m, so it is reported once as added and twice as modified. A second
  // record of it would mean that it is handed back twice.
  for (KELZEBGeometry* v : {_Vertices[1], _Vertices[2]}) {
    Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, v, copilot.get());
    EXPECT_EQ(copilot->Run(), 0);
  }
  // Reported three times, recorded once.
  EXPECT_EQ(Of(Peer::ExternalMagnets(copilot.get())), Magnets{m});
  // Reset gives up the assistant's hold on m and cuts its links to the owner and the model,
  // leaving a null entry where the vertices were.
  copilot->Reset();
  // Stripped of its model data, alive, the host's.
  EXPECT_EQ(m->GetCopilot(), nullptr);
  ASSERT_EQ(Snaps(m).size(), 1u);
  EXPECT_EQ(Geometries(Snaps(m)[0]), std::vector<KELZEBGeometry*>{nullptr});
  EXPECT_EQ(Peer::ExternalMagnets(copilot.get()).Size(), 0);
  // The host holds the reference now, so the test has to release it.
  m->Release();

  // At destruction too.
  KELZEBGeoCopilot2MagnetImp* kept = Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[0],
                                           copilot.get());
  EXPECT_EQ(copilot->Run(), 0);
  copilot.reset();
  EXPECT_EQ(kept->GetCopilot(), nullptr);
  kept->Release();
}

TEST_F(KELCopilotStoreTest, AMagnetTheHostKeepsOutlivesTheAssistant) {
  auto copilot = MakeCopilot();
  KELMathPoint previous(1, 2, 3);
  copilot->SetPreviousPoint(&previous);
  KELZEBGeoCopilot2MagnetImp* m = Place(0, {0, 0, 0}, KELZEBSnapType_CoincidentVertexSupport, _Vertices[0],
                                        copilot.get());
  EXPECT_EQ(copilot->Run(), 0);
  KELMathPoint p;
  // With the owner alive the call succeeds. This gives the false answer after the destruction its
  // meaning.
  ASSERT_TRUE(m->GetPreviousPoint(p));
  // The extra reference is taken while the assistant still exists. Without it m could be gone
  // together with the store.
  m->AddRef();
  copilot.reset();
  // Its owner is gone: the owner calls answer false, and reach no freed memory.
  EXPECT_FALSE(m->GetPreviousPoint(p));
  KELListValKELMathPoint points;
  KELListPtrKELZEBGeometry geometries;
  EXPECT_FALSE(m->GetArcExtremities(points, geometries));
  // The point is the magnet's own data and needs no owner, so it can still be read.
  ASSERT_TRUE(m->GetPoint(p));
  KELExpectPoint(p, {0, 0, 0});
  m->Release();
}

// ---- the point grid gives what the walk gives ----

namespace {
// The switch is static and so shared by all assistants. The guard puts the former value back when
// the scope ends, by whatever way it is left, so later tests are not changed.
struct KELPlainWalksGuard {
  explicit KELPlainWalksGuard(bool iOn) : _Was(KELZEBGeoCopilot2Ext::_PlainWalks) {
    KELZEBGeoCopilot2Ext::_PlainWalks = iOn;
  }
  ~KELPlainWalksGuard() { KELZEBGeoCopilot2Ext::_PlainWalks = _Was; }
  bool _Was;
};

// A run's three lists as rows of numbers: each magnet's point, then what
// iDescribe adds of it.
using KELListsTrace = std::vector<std::vector<double>>;
template <class Describe>
void KELTraceLists(KELZEBGeoCopilot2* iCopilot, Describe iDescribe, KELListsTrace& ioTrace) {
  // A run adds exactly three rows in the order add, remove, modify, and an empty list still gives
  // an empty row. So the row number modulo 3 tells which list a row belongs to.
  KELListPtrKELZEBGeoCopilot2Magnet lists[3];
  iCopilot->GetMagnetListToAdd(lists[0]);
  iCopilot->GetMagnetListToRemove(lists[1]);
  iCopilot->GetMagnetListToModify(lists[2]);
  for (auto& list : lists) {
    std::vector<double> row;
    for (int i = 1; i <= list.Size(); ++i) {
      KELMathPoint p;
      list[i]->GetPoint(p);
      row.insert(row.end(), {p.GetX(), p.GetY(), p.GetZ()});
      iDescribe(list[i], row);
    }
    ioTrace.push_back(row);
  }
}
}  // namespace

TEST_F(KELCopilotStoreTest, GridAndWalkGiveTheSameLists) {
  // Each run's three lists, the points in list order with their snaps' geometry counts.
  using Trace = std::vector<std::vector<double>>;
  auto play = [&](bool iPlain) {
    // The guard comes before the assistant, so the setting holds from its creation to its
    // destruction.
    KELPlainWalksGuard guard(iPlain);
    auto copilot = MakeCopilot();
    // The seed is fixed, so both plays draw the same points, vertices and removals. Any difference
    // between the traces then comes from the search method.
    std::mt19937 random(7);
    Trace trace;
    for (int run = 0; run < 12; ++run) {
      // Neighbours on the lattice lie 0.0007 apart, and 0.00099 across a square, both under the
      // tolerance of 0.001. The diagonal of a cube, about 0.0012, is over it. So some points
      // nearby merge and others do not, and which of them merge depends on the order of the
      // search.
      for (int k = 0; k < 40; ++k) {
        // A lattice finer than the tolerance, so that many points merge.
        const KELMathPoint p(0.0007 * static_cast<double>(random() % 12), 0.0007 * static_cast<double>(random() % 12),
                             0.0007 * static_cast<double>(random() % 3));
        Place(0, p, KELZEBSnapType_CoincidentVertexSupport, _Vertices[random() % 8], copilot.get());
      }
      // Runs 2, 5, 8 and 11 also remove a vertex, so the grid has to follow entries that leave as
      // well as those that arrive.
      if (run % 3 == 2) {
        KELListPtrKELZEBGeometry removed;
        removed.Append(_Vertices[random() % 8]);
        copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, removed);
      }
      EXPECT_EQ(copilot->Run(), 0);
      KELTraceLists(
          copilot.get(),
          [&](KELZEBGeoCopilot2Magnet* iMagnet, std::vector<double>& ioRow) {
            auto snaps = Snaps(iMagnet);
            ioRow.insert(ioRow.end(), {static_cast<double>(snaps.size()),
                                       snaps.empty() ? 0.0 : static_cast<double>(Geometries(snaps[0]).size())});
          },
          trace);
    }
    return trace;
  };
  const Trace walked = play(true);
  const Trace gridded = play(false);
  // The numbers are compared exactly, without a tolerance. A magnet merged with another partner
  // gets another point, and the difference would show here.
  EXPECT_EQ(walked, gridded);
  // The case is not empty: merges and removals happened.
  size_t reported = 0;
  for (const auto& row : walked) reported += row.size();
  // Two empty traces would be equal too. This makes sure the comparison had something to compare.
  EXPECT_GT(reported, 100u);
}

// The stale-snap removal through the snap index against the walk of every
// entry: several buckets and types, snaps with a second geometry, snaps
// given to magnets already stored, removals of one geometry, of every
// candidate of a type and of alignment edges, and removals in a run that
// rebuilds everything; each run's three lists with
// every magnet's snaps must be the same.
TEST_F(KELCopilotStoreTest, SnapIndexAndWalkRemoveTheSameSnaps) {
  using Trace = std::vector<std::vector<double>>;
  const KELZEBSnapType types[] = {KELZEBSnapType_CoincidentVertexSupport, KELZEBSnapType_CoincidentMiddleSupport,
                                  KELZEBSnapType_AlignedVertexPoint};
  auto play = [&](bool iPlain) {
    KELPlainWalksGuard guard(iPlain);
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot.get());
    std::mt19937 random(11);
    std::vector<std::pair<int, KELZEBGeoCopilot2MagnetImp*>> placed;
    Trace trace;
    for (int run = 0; run < 16; ++run) {
      for (int k = 0; k < 30; ++k) {
        // Buckets 0 and 1 merge on entry, 2 and 3 store every magnet, so the index is tested on
        // both kinds.
        const int bucket = static_cast<int>(random() % 4);
        const KELZEBSnapType type = types[random() % 3];
        const KELMathPoint p(0.0007 * static_cast<double>(random() % 10), 0.0007 * static_cast<double>(random() % 10),
                             0.0);
        KELZEBGeometry* geometry = type == KELZEBSnapType_CoincidentVertexSupport ? _Vertices[random() % 8]
                                                                                   : _Edges[random() % 12];
        auto* magnet = new KELZEBGeoCopilot2MagnetImp(ext, p);
        // For the alignment type the edge is the second geometry and a random vertex the first. An
        // index that knew only first geometries would miss these snaps when alignment edges are
        // removed.
        if (type == KELZEBSnapType_AlignedVertexPoint) magnet->AddSnap(type, _Vertices[random() % 8], geometry);
        else magnet->AddSnap(type, geometry);
        ext->AddMagnet(bucket, magnet);
        auto& current = Peer::Candidates(copilot.get())[static_cast<size_t>(type)];
        if (!current.Locate(geometry, 1)) current.Append(geometry);
        placed.emplace_back(bucket, magnet);
      }
      // A snap given to a magnet already stored (one that a merge did not
      // absorb: still in its bucket).
      for (int k = 0; k < 5; ++k) {
        const auto& [bucket, magnet] = placed[random() % placed.size()];
        unsigned int state = 0;
        unsigned long long order = 0;
        // A remembered pointer may belong to a magnet that a merge absorbed or an earlier run
        // removed. It is therefore only looked up in the bucket, and not used as a magnet until
        // the bucket has confirmed it.
        if (!ext->GetBucket(bucket)->GetStateOf(magnet, state, order) || state == KELMagnetStateRemoved) continue;
        // The magnet is already stored, so the store does not see this snap arrive through
        // AddMagnet. The index has to learn of it all the same, or the edge removals below would
        // pass it by.
        magnet->AddSnap(KELZEBSnapType_CoincidentEdgeSupport, _Edges[random() % 12]);
      }
      KELListPtrKELZEBGeometry removed;
      // Sixteen runs go four times through the four kinds of removal, so each kind also meets what
      // the others left behind.
      switch (run % 4) {
        case 0:
          removed.Append(_Vertices[random() % 8]);
          copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, removed);
          // The list is used again for another type, so the vertex has to go before the edge is
          // added.
          removed.RemoveAll(KELCollec::KeepAllocation);
          removed.Append(_Edges[random() % 12]);
          copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeSupport, removed);
          break;
        case 1: copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentMiddleSupport); break;
        case 2:
          removed.Append(_Edges[random() % 12]);
          removed.Append(_Edges[random() % 12]);
          ext->RemoveAlignmentEdges(removed);
          break;
        default: {
          // A new domain: every entry removed and rebuilt, and a removal in
          // the same run must leave the removed entries removed.
          KELListValKELMathPoint corners = KELViewB();
          ext->SetDomain(&corners, nullptr, nullptr);
          for (int v = 0; v < 4; ++v) removed.Append(_Vertices[random() % 8]);
          copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentVertexSupport, removed);
          break;
        }
      }
      EXPECT_EQ(copilot->Run(), 0);
      KELTraceLists(
          copilot.get(),
          [&](KELZEBGeoCopilot2Magnet* iMagnet, std::vector<double>& ioRow) {
            // Each snap adds its type and its number of geometries, and -1 closes the magnet.
            // Without the end mark, snaps that had moved from one magnet to the next could give
            // the same row.
            for (KELZEBGeoCopilot2Snap* snap : Snaps(iMagnet))
              ioRow.insert(ioRow.end(),
                           {static_cast<double>(snap->GetType()), static_cast<double>(Geometries(snap).size())});
            ioRow.push_back(-1.0);
          },
          trace);
    }
    return trace;
  };
  const Trace walked = play(true);
  const Trace indexed = play(false);
  EXPECT_EQ(walked, indexed);
  // Not empty: reports in every list.
  size_t removedRows = 0, modifiedRows = 0;
  // Each run fills three rows, so r stands on the added list, r + 1 on the removed one and r + 2
  // on the modified one.
  for (size_t r = 0; r < walked.size(); r += 3) {
    removedRows += walked[r + 1].empty() ? 0 : 1;
    modifiedRows += walked[r + 2].empty() ? 0 : 1;
  }
  EXPECT_GT(removedRows, 4u);
  EXPECT_GT(modifiedRows, 4u);
}

// Segments and lines merged through the grid of their ends (and the list of
// lines) against the walk of bucket 1: bounded and infinite pieces on a
// lattice finer than the tolerance, either way round, some lines parallel
// but apart; each run's three lists must be the same.
TEST_F(KELCopilotStoreTest, SegmentGridAndWalkGiveTheSameLists) {
  auto play = [&](bool iPlain) {
    KELPlainWalksGuard guard(iPlain);
    auto copilot = MakeCopilot();
    KELZEBGeoCopilot2Ext* ext = Peer::Ext(copilot.get());
    std::mt19937 random(5);
    KELListsTrace trace;
    auto lattice = [&](double iZ) {
      // With 6 by 6 places, 0.0007 apart, many ends coincide or lie within the tolerance. The
      // height is given by the caller, which keeps the two ends of a piece 1 apart.
      return KELMathPoint(0.0007 * static_cast<double>(random() % 6), 0.0007 * static_cast<double>(random() % 6), iZ);
    };
    for (int run = 0; run < 10; ++run) {
      for (int k = 0; k < 30; ++k) {
        KELMathPoint a = lattice(0.0), b = lattice(1.0);
        // Half of the pieces are turned round. A segment and its reverse must find each other, so
        // the grid may not depend on which end comes first.
        if (random() % 2) std::swap(a, b);
        // A line's defining points anywhere along it: merged with another
        // line by direction and distance alone.
        const bool infinite = random() % 3 == 0;
        // About one piece in six becomes a line exactly along z, with its second point 2, 2.5 or 3
        // above the first. Lines that coincide may thus have no defining point in common, and a
        // search by end points alone would not find them.
        if (infinite && random() % 2) b = KELMathPoint(a.GetX(), a.GetY(), a.GetZ() + 2.0 + 0.5 * (random() % 3));
        auto* magnet = new KELZEBGeoCopilot2MagnetImp(ext, a, b, infinite ? 1 : 0);
        magnet->AddSnap(KELZEBSnapType_CoincidentEdgeLineSupport, _Edges[random() % 12]);
        // Bounded and infinite pieces share bucket 1, which merges on entry, so the search also
        // has to keep the two kinds apart.
        ext->AddMagnet(1, magnet);
      }
      if (run % 3 == 2) {
        KELListPtrKELZEBGeometry removed;
        removed.Append(_Edges[random() % 12]);
        copilot->RemoveMagnetGeometricCandidates(KELZEBSnapType_CoincidentEdgeLineSupport, removed);
      }
      EXPECT_EQ(copilot->Run(), 0);
      KELTraceLists(
          copilot.get(),
          [&](KELZEBGeoCopilot2Magnet* iMagnet, std::vector<double>& ioRow) {
            KELListValKELMathPoint ends;
            iMagnet->GetSegment(ends);
            // The ends are written in the order the magnet gives them, so a merge that turned the
            // segment round in just one of the plays would show.
            for (int e = 1; e <= ends.Size(); ++e) ioRow.insert(ioRow.end(), {ends[e].GetX(), ends[e].GetY(), ends[e].GetZ()});
            auto snaps = Snaps(iMagnet);
            ioRow.push_back(snaps.empty() ? 0.0 : static_cast<double>(Geometries(snaps[0]).size()));
          },
          trace);
    }
    return trace;
  };
  const KELListsTrace walked = play(true);
  const KELListsTrace gridded = play(false);
  EXPECT_EQ(walked, gridded);
  size_t reported = 0, modified = 0;
  for (size_t r = 0; r < walked.size(); ++r) {
    reported += walked[r].size();
    // Every third row, starting with the third, is a modified list. Only those that are not empty
    // count as evidence of merging.
    if (r % 3 == 2) modified += walked[r].empty() ? 0 : 1;
  }
  EXPECT_GT(reported, 100u);
  EXPECT_GT(modified, 3u) << "merges happened";
}
