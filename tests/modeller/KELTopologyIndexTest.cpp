// The kept indexes of the modeller (holder counts, the cells a cell bounds,
// the domain of a cell) against the same answers recomputed from scratch by
// a walk over the factory, after every step of random edit sequences with
// fixed seeds; and removal and clean-up against a recount of the holders.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "KELBody.h"
#include "KELDomain.h"
#include "KELEdge.h"
#include "KELFace.h"
#include "KELGeoFactory.h"
#include "KELMathPlane.h"
#include "KELModellerFixtures.h"
#include "KELPlane.h"
#include "KELPoint.h"
#include "KELPYLSpecialAccess.h"
#include "KELTolerance.h"
#include "KELTopOperator.h"
#include "KELTopTools.h"
#include "KELVertex.h"
#include "KELVolume.h"

namespace {
// Holders as the factory used to count them: for each object, the distinct
// other objects of the factory among whose parts it is.
std::map<const KELIPYLObject*, int> DistinctHolders(const KELGeoFactory* iFactory) {
  // Objects that nobody holds get no entry, so callers read a missing key as zero. An object that
  // lists itself is not counted as its own holder.
  std::map<const KELIPYLObject*, int> holders;
  std::vector<KELIPYLObject*> objects, parts;
  iFactory->GetObjects(objects);
  for (const KELIPYLObject* object : objects) {
    parts.clear();
    object->GetParts(parts);
    std::sort(parts.begin(), parts.end());
    // Duplicates are dropped per holder: an object that lists the same part twice adds one here,
    // while HeldPlaces adds two.
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    for (KELIPYLObject* part : parts)
      if (part != object && iFactory->Contains(part)) ++holders[part];
  }
  return holders;
}

// The places that hold each object, recounted from what every object
// stores itself.
std::map<const KELIPYLObject*, int> HeldPlaces(const KELGeoFactory* iFactory) {
  // No duplicates are dropped here, because the count is of places and not of holders. This is the
  // number GetNbHolders has to match.
  std::map<const KELIPYLObject*, int> places;
  std::vector<KELIPYLObject*> objects, parts;
  iFactory->GetObjects(objects);
  for (const KELIPYLObject* object : objects) {
    parts.clear();
    object->GetHeldParts(parts);
    for (KELIPYLObject* part : parts)
      if (part != object && iFactory->Contains(part)) ++places[part];
  }
  return places;
}

// The defaulted equality lets whole vectors be compared, so the order of entries, their repeats
// and their orientations all have to agree.
struct BoundEntry {
  KELCell* Cell;
  short Orientation;
  bool operator==(const BoundEntry&) const = default;
};

// The cells of the body that the cell bounds, by a walk over the body.
std::vector<BoundEntry> BoundByWalk(const KELBody* iBody, const KELCell* iCell) {
  // Entries come in the order of the body's cells, then of each cell's links. A cell linked twice
  // to iCell gives two entries, one for each link's orientation.
  std::vector<BoundEntry> bound;
  std::vector<KELCell*> cells;
  iBody->GetAllCells(-1, cells);
  std::vector<KELCell::Link> links;
  for (KELCell* cell : cells) {
    links.clear();
    cell->GetLinks(links);
    for (const KELCell::Link& link : links)
      if (link.Cell == iCell) bound.push_back({cell, link.Orientation});
  }
  return bound;
}

// Joins the two parallel lists of GetBoundCells into entries that can be compared with those of
// BoundByWalk. Both lists are read at the same index, so they must be of equal length.
std::vector<BoundEntry> BoundByBody(const KELBody* iBody, const KELCell* iCell) {
  std::vector<KELCell*> cells;
  std::vector<short> orientations;
  iBody->GetBoundCells(iCell, cells, &orientations);
  std::vector<BoundEntry> bound;
  for (size_t i = 0; i < cells.size(); ++i) bound.push_back({cells[i], orientations[i]});
  return bound;
}

// A domain's cells searched one by one.
bool ScanDomain(const KELDomain* iDomain, const KELCell* iCell, short& oOrientation) {
  // Domain cells are numbered from 1. The first match wins, and on a miss oOrientation keeps the
  // value the caller gave it.
  for (int i = 1; i <= iDomain->GetNbCells(); ++i) {
    short o = 0;
    if (iDomain->GetCell(i, &o) == iCell) {
      oOrientation = o;
      return true;
    }
  }
  return false;
}

// The domain of a cell by the search order: body domains, loops of the
// body's faces, shells of its volumes.
KELDomain* DomainByWalk(const KELBody* iBody, const KELCell* iCell, short& oOrientation) {
  // A cell may sit in several domains at once, so the order of these searches decides which one is
  // the answer. Changing it would make the walk disagree with GetDomainOf even where both find a
  // valid domain.
  for (int i = 1; i <= iBody->GetNbDomains(); ++i)
    if (ScanDomain(iBody->GetDomain(i), iCell, oOrientation)) return iBody->GetDomain(i);
  std::vector<KELCell*> faces, volumes;
  iBody->GetAllCells(2, faces);
  iBody->GetAllCells(3, volumes);
  for (KELCell* face : faces)
    for (int i = 1; i <= static_cast<KELFace*>(face)->GetNbLoops(); ++i)
      if (ScanDomain(static_cast<KELFace*>(face)->GetLoop(i), iCell, oOrientation))
        return static_cast<KELFace*>(face)->GetLoop(i);
  for (KELCell* volume : volumes)
    for (int i = 1; i <= static_cast<KELVolume*>(volume)->GetNbShells(); ++i)
      if (ScanDomain(static_cast<KELVolume*>(volume)->GetShell(i), iCell, oOrientation))
        return static_cast<KELVolume*>(volume)->GetShell(i);
  return nullptr;
}

// What a removal must free: the object, and in mode 1 the parts that
// nobody else holds or uses any more, by the distinct holders recounted.
std::set<const KELIPYLObject*> ExpectedRemoval(const KELGeoFactory* iFactory, KELIPYLObject* iObject, int iMode) {
  // An empty result means the removal must be refused: the object is in use or still has a holder.
  // Otherwise the result holds at least iObject itself, which is why Step expects Remove to return
  // true exactly when this set is not empty.
  std::map<const KELIPYLObject*, int> holders = DistinctHolders(iFactory);
  if (iObject->GetUseCount() > 0 || holders[iObject] > 0) return {};
  std::set<const KELIPYLObject*> doomed;
  std::vector<KELIPYLObject*> pending{iObject}, parts;
  while (!pending.empty()) {
    KELIPYLObject* object = pending.back();
    pending.pop_back();
    // In any mode but 1 the walk ends with the object itself and its parts stay. The insert also
    // stops an object from being expanded twice.
    if (!doomed.insert(object).second || iMode != 1) continue;
    parts.clear();
    object->GetParts(parts);
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    // A part follows only when its last holder goes. With two holders that are both doomed its
    // count runs 2, 1, 0 and it is queued at the second; with one holder outside the doomed set it
    // stops at 1 and survives. Counting a part twice for one holder would free it too early.
    for (KELIPYLObject* part : parts)
      if (part != object && iFactory->Contains(part) && --holders[part] == 0 && part->GetUseCount() <= 0)
        pending.push_back(part);
  }
  return doomed;
}

// What a clean-up above a mark must free: repeated sweeps newest first.
std::set<const KELIPYLObject*> ExpectedCleanUp(const KELGeoFactory* iFactory, int iMark, bool iAlsoExplicit) {
  // The counts are lowered as objects are doomed, so the factory itself is not touched and can be
  // cleaned up afterwards for comparison.
  std::map<const KELIPYLObject*, int> holders = DistinctHolders(iFactory);
  std::vector<KELIPYLObject*> objects, parts;
  iFactory->GetObjects(objects);
  std::set<const KELIPYLObject*> doomed;
  // One sweep is not enough when a part is newer than its holder. If the holder has tag 5 and the
  // part tag 8, the first sweep passes 8 while it is still held and then dooms 5; the second dooms
  // 8, and a third finds nothing and ends the loop.
  for (bool again = true; again;) {
    again = false;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      KELIPYLObject* object = *it;
      // The mark is exclusive: an object whose tag equals it stays. Explicit objects are spared
      // unless asked for, while a use count or a remaining holder protects an object in either
      // case.
      if (object->GetPersistentTag() <= iMark || doomed.count(object) || object->GetUseCount() > 0 ||
          (object->GetExplicitMode() && !iAlsoExplicit) || holders[object] > 0)
        continue;
      parts.clear();
      object->GetParts(parts);
      std::sort(parts.begin(), parts.end());
      parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
      // Parts outside the factory may get a negative count here. That does no harm, since only the
      // factory's own objects are looked up above.
      for (KELIPYLObject* part : parts)
        if (part != object) --holders[part];
      doomed.insert(object);
      again = true;
    }
  }
  return doomed;
}

// A sorted set is needed because Step feeds two of these snapshots to std::set_difference.
std::set<const KELIPYLObject*> Objects(const KELGeoFactory* iFactory) {
  std::vector<KELIPYLObject*> objects;
  iFactory->GetObjects(objects);
  return {objects.begin(), objects.end()};
}

// Random edits on a few unfinished bodies of one factory.
class RandomEdits {
 public:
  // The bodies are created with arguments 0, 1 and 0, so the edits run on bodies of both kinds.
  explicit RandomEdits(unsigned iSeed)
      : _Random(iSeed), _Factory(KELGeoFactory::CreateRoot(KELToleranceDefaultCategory)) {
    for (int i = 0; i < 3; ++i) _Factory->CreateBody(i % 2);
  }
  ~RandomEdits() { _Factory->Release(); }
  KELGeoFactory* Factory() const { return _Factory; }

  // One edit; returns what it was, for the failure message.
  const char* Step() {
    std::vector<KELBody*> bodies;
    _Factory->GetBodies(bodies);
    // Earlier removals may have freed every body, and Pick needs a list that is not empty. From
    // here on the factory holds at least one object, which cases 19 and 20 rely on.
    if (bodies.empty()) bodies.push_back(_Factory->CreateBody(1));
    KELBody* body = Pick(bodies);
    // The lists are read afresh on each call, so no cell pointer is carried from one step to the
    // next, where it might already be freed.
    auto cells = [&](int iDimension) {
      std::vector<KELCell*> out;
      body->GetAllCells(iDimension, out);
      return out;
    };
    const short side = Coin() ? 1 : -1;
    // Draws 0 to 22; 22 has no label of its own and reaches the clean-up in the default branch.
    // Edits with several labels come up more often, for example 3 times in 23 for filling domains.
    switch (Below(23)) {
      case 0: body->CreateVertex(Coin() ? _Factory->CreatePoint(Real(), Real(), Real()) : nullptr); return "vertex";
      case 1: body->CreateEdge(); return "edge";
      case 2:
        for (int i = 0; i < 3; ++i) body->CreateFace();
        return "faces";
      case 3: body->CreateVolume(); return "volume";
      case 4:
      case 5: {
        std::vector<KELCell*> edges = cells(1), vertices = cells(0);
        if (edges.empty() || vertices.empty()) return "none";
        static_cast<KELEdge*>(Pick(edges))->AddVertex(static_cast<KELVertex*>(Pick(vertices)), side, 0.0);
        return "edge vertex";
      }
      case 6: {
        std::vector<KELCell*> faces = cells(2);
        if (faces.empty()) return "none";
        KELDomain* loop = body->CreateLoop(Coin() ? KELLoopOuter : KELLoopLying);
        static_cast<KELFace*>(Pick(faces))->AddLoop(loop);
        // Remembered so that later steps can fill or empty it through LiveDomain, even after it
        // has been taken out of its face.
        _Domains.push_back(loop);
        return "loop";
      }
      case 7: {
        std::vector<KELCell*> volumes = cells(3);
        if (volumes.empty()) return "none";
        KELDomain* shell = body->CreateShell();
        static_cast<KELVolume*>(Pick(volumes))->AddShell(shell);
        _Domains.push_back(shell);
        return "shell";
      }
      case 8: {
        KELDomain* domain = body->CreateDomain(static_cast<short>(Below(4)), 3, 3);
        body->AddDomain(domain);
        _Domains.push_back(domain);
        return "body domain";
      }
      case 9:
      case 10:
      case 11: {
        // Into a live domain of any kind, cells of the body of its
        // dimension or another (refused), some twice; enough for a domain
        // to grow past the size it starts its index at.
        KELDomain* domain = LiveDomain();
        // With no live domain the second list falls back to dimension 0, only so that the null
        // pointer is not followed before the check below.
        std::vector<KELCell*> all = cells(-1), same = cells(domain ? domain->GetDimension() : 0);
        if (!domain || all.empty()) return "none";
        domain->AddCell(Pick(all), side);
        for (size_t i = 0; i < same.size() && i < 12; ++i) domain->AddCell(Pick(same), Coin() ? 1 : -1);
        return "domain cells";
      }
      case 12: {
        KELDomain* domain = LiveDomain();
        if (!domain || domain->GetNbCells() == 0) return "none";
        // The count is read again on every round because each removal shrinks the domain. Adding 1
        // turns a draw of 0 to n-1 into a cell number from 1 to n.
        for (int i = 0; i < 3 && domain->GetNbCells() > 0; ++i)
          domain->RemoveCell(domain->GetCell(1 + Below(domain->GetNbCells())));
        return "domain cells out";
      }
      case 13: {
        std::vector<KELCell*> faces = cells(2);
        if (faces.empty()) return "none";
        auto* face = static_cast<KELFace*>(Pick(faces));
        if (face->GetNbLoops() == 0) return "none";
        face->RemoveLoop(face->GetLoop(1 + Below(face->GetNbLoops())));
        return "loop out";
      }
      case 14: {
        std::vector<KELCell*> volumes = cells(3);
        if (volumes.empty()) return "none";
        auto* volume = static_cast<KELVolume*>(Pick(volumes));
        if (volume->GetNbShells() == 0) return "none";
        volume->RemoveShell(volume->GetShell(1 + Below(volume->GetNbShells())));
        return "shell out";
      }
      case 15: {
        if (body->GetNbDomains() == 0) return "none";
        body->RemoveDomain(body->GetDomain(1 + Below(body->GetNbDomains())));
        return "body domain out";
      }
      case 16: {
        std::vector<KELCell*> faces = cells(2), lower = cells(Coin() ? 0 : 1), volumes = cells(3);
        if (!faces.empty() && !lower.empty()) static_cast<KELFace*>(Pick(faces))->AddLyingCell(Pick(lower));
        if (!volumes.empty() && !faces.empty()) static_cast<KELVolume*>(Pick(volumes))->AddLyingCell(Pick(faces));
        return "lying cells";
      }
      case 17: {
        // A cell of one body entered into another.
        KELBody* other = Pick(bodies);
        std::vector<KELCell*> all = cells(-1);
        if (all.empty() || other->IsCompleted()) return "none";
        other->AddCell(Pick(all));
        return "shared cell";
      }
      case 18: {
        std::vector<KELCell*> faces = cells(2);
        if (faces.empty()) return "none";
        KELMathPlane plane(KELMathPoint(0, 0, Real()), KELMathVector(1, 0, 0), KELMathVector(0, 1, 0));
        static_cast<KELFace*>(Pick(faces))->SetSurface(Coin() ? _Factory->CreatePlane(plane) : nullptr, side);
        return "surface";
      }
      case 19: {
        std::vector<KELIPYLObject*> objects;
        _Factory->GetObjects(objects);
        KELIPYLObject* object = Pick(objects);
        // The count is lowered only when it is above zero, so it never goes negative. Objects left
        // in use here are what the later removals and clean-ups have to spare.
        if (Coin())
          KELPYLSpecialAccess::IncUseCount(object);
        else if (object->GetUseCount() > 0)
          KELPYLSpecialAccess::DecUseCount(object);
        return "use";
      }
      case 20: {
        std::vector<KELIPYLObject*> objects;
        _Factory->GetObjects(objects);
        KELIPYLObject* object = Pick(objects);
        const int mode = static_cast<int>(Below(2));
        // The expectation must be worked out before the call, while the doomed objects can still
        // be read. Afterwards the sets are compared by address alone.
        const std::set<const KELIPYLObject*> expected = ExpectedRemoval(_Factory, object, mode);
        const std::set<const KELIPYLObject*> before = Objects(_Factory);
        const bool removed = _Factory->Remove(object, mode);
        EXPECT_EQ(removed, !expected.empty());
        std::set<const KELIPYLObject*> after = Objects(_Factory), gone;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(gone, gone.end()));
        EXPECT_EQ(gone, expected) << "remove, mode " << mode;
        // Freed domains are dropped at once. A later object could be given the same address, and
        // LiveDomain would then take it for the old domain because the factory contains it.
        Forget(gone);
        return "remove";
      }
      case 21: {
        // A p-curve (any geometry stands for one) of an edge on a face,
        // the face not always one the edge bounds.
        std::vector<KELCell*> edges = cells(1), faces = cells(2);
        if (edges.empty() || faces.empty()) return "none";
        static_cast<KELEdge*>(Pick(edges))
            ->SetPCurve(static_cast<KELFace*>(Pick(faces)), side,
                        Coin() ? _Factory->CreatePoint(Real(), Real(), Real()) : nullptr);
        return "p-curve";
      }
      default: {
        // A mark of 0 opens the clean-up to every object with a positive tag. Otherwise it lies 0
        // to 39 below the last tag: with a last tag of 100 and a draw of 39 the mark is 61, and
        // only tags from 62 up are candidates.
        const int mark = Coin() ? 0 : _Factory->GetLastTag() - static_cast<int>(Below(40));
        const bool alsoExplicit = Coin();
        const std::set<const KELIPYLObject*> expected = ExpectedCleanUp(_Factory, mark, alsoExplicit);
        const std::set<const KELIPYLObject*> before = Objects(_Factory);
        EXPECT_EQ(_Factory->RemoveUnusedNewerThan(mark, alsoExplicit), static_cast<int>(expected.size()));
        std::set<const KELIPYLObject*> after = Objects(_Factory), gone;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::inserter(gone, gone.end()));
        EXPECT_EQ(gone, expected) << "clean-up above " << mark;
        Forget(gone);
        return "clean-up";
      }
    }
  }

 private:
  // The list must not be empty, so callers return "none" or check beforehand.
  template <class T>
  T Pick(const std::vector<T>& iFrom) {
    return iFrom[Below(iFrom.size())];
  }
  // The distribution includes both ends, hence the minus one. iCount must be at least 1, since 0
  // would wrap round to the largest size_t.
  size_t Below(size_t iCount) { return std::uniform_int_distribution<size_t>(0, iCount - 1)(_Random); }
  bool Coin() { return Below(2) == 0; }
  double Real() { return std::uniform_real_distribution<double>(-10.0, 10.0)(_Random); }
  // Returns null when no remembered domain is left in the factory, which callers have to check.
  // The domain may belong to another body than the one the step picked.
  KELDomain* LiveDomain() {
    std::erase_if(_Domains, [&](KELDomain* d) { return !_Factory->Contains(d); });
    return _Domains.empty() ? nullptr : Pick(_Domains);
  }
  void Forget(const std::set<const KELIPYLObject*>& iGone) {
    std::erase_if(_Domains, [&](KELDomain* d) { return iGone.count(d) > 0; });
  }

  // The one source of every random choice, so the whole edit sequence follows from the seed.
  std::mt19937 _Random;
  // Owned here and released in the destructor; the tests only borrow it through Factory().
  KELGeoFactory* _Factory;
  std::vector<KELDomain*> _Domains;  // made here; checked against the factory before use
};

// Every kept answer against its walk, for every object, cell and body.
void ExpectIndexesAsRecomputed(const KELGeoFactory* iFactory, const char* iStep) {
  // The assertions return from this function only, so the caller has to check for fatal failures
  // itself.
  const std::map<const KELIPYLObject*, int> places = HeldPlaces(iFactory);
  const std::map<const KELIPYLObject*, int> distinct = DistinctHolders(iFactory);
  std::vector<KELIPYLObject*> objects;
  iFactory->GetObjects(objects);
  for (const KELIPYLObject* object : objects) {
    const int held = places.count(object) ? places.at(object) : 0;
    ASSERT_EQ(object->GetNbHolders(), held) << "after " << iStep << ", tag " << object->GetPersistentTag();
    // The two recounts may differ in number but must agree on whether an object is held at all.
    // The expected removals rest on distinct holders, so they would mean nothing if the two
    // disagreed here.
    ASSERT_EQ(held > 0, distinct.count(object) > 0) << "after " << iStep << ", tag " << object->GetPersistentTag();
  }
  std::vector<KELBody*> bodies;
  iFactory->GetBodies(bodies);
  for (const KELBody* body : bodies) {
    std::vector<KELCell*> cells;
    body->GetAllCells(-1, cells);
    for (const KELCell* cell : cells) {
      ASSERT_EQ(BoundByBody(body, cell), BoundByWalk(body, cell)) << "after " << iStep;
      // Both start at 0 and are compared only when a domain was found, because a miss says nothing
      // about the orientation.
      short expected = 0, found = 0;
      KELDomain* domain = DomainByWalk(body, cell, expected);
      ASSERT_EQ(body->GetDomainOf(cell, &found), domain) << "after " << iStep;
      if (domain) {
        ASSERT_EQ(found, expected) << "after " << iStep;
      }
    }
  }
}

class TopologyIndexTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(TopologyIndexTest, KeptIndexesMatchAWalkAfterEveryEdit) {
  // Each seed gets its own factory and bodies, so the runs do not affect one another.
  RandomEdits edits(GetParam());
  constexpr int KELSteps = 500;
  for (int i = 0; i < KELSteps; ++i) {
    const char* step = edits.Step();
    ASSERT_NO_FATAL_FAILURE(ExpectIndexesAsRecomputed(edits.Factory(), step)) << "step " << i;
    // Step reports wrong removals with EXPECT, which does not stop a test. Stopping here keeps the
    // first bad step from being buried under failures that follow from it.
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TopologyIndexTest, ::testing::Values(1u, 7u, 19u, 2026u));

// A box's faces each find their shell, and the edges the faces they bound,
// on a body of many boxes built cell by cell and freed box by box.
TEST(TopologyIndex, BoxesFindTheirShellsAndLeaveNothingBehind) {
  KELGeoFactory* factory = KELGeoFactory::CreateRoot(KELToleranceDefaultCategory);
  KELBody* body = factory->CreateBody(0);
  std::vector<KELVolume*> volumes;
  // The boxes are placed at 0, 2, 4 and 6 along the first axis, each with its own volume and shell
  // in the same body.
  for (int i = 0; i < 4; ++i) volumes.push_back(KELFixtures::AddBox(body, 2.0 * i, 0.0, 0.0, 1.0));
  for (KELVolume* volume : volumes) {
    KELDomain* shell = volume->GetShell(1);
    for (int f = 1; f <= shell->GetNbCells(); ++f) {
      short side = 0;
      // Finding any shell is not enough: with four in the body, each face must lead back to the
      // shell it was read from.
      EXPECT_EQ(KELTopTools::GetShell(body, shell->GetCell(f), &side), shell);
      EXPECT_EQ(side, 1);
    }
  }
  const int before = factory->GetNbObjects();
  // Mode 1 takes the parts along with the body. Zero objects left shows that everything the boxes
  // created hung on the body and that no holder count stayed above zero.
  ASSERT_TRUE(factory->Remove(body, 1));
  EXPECT_EQ(factory->GetNbObjects(), 0) << "of " << before;
  factory->Release();
}
}  // namespace
