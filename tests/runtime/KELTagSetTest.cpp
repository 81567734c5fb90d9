#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <vector>

#include "KELTagSet.h"

namespace {
// The set walked from the top through Last, as a clean-up walks it.
std::vector<int> Descending(const KELTagSet& iSet, int64_t iBelow = INT64_MAX) {
  std::vector<int> tags;
  for (int tag = iSet.Last(iBelow); tag > 0; tag = iSet.Last(tag)) tags.push_back(tag);
  return tags;
}

std::vector<int> Descending(const std::set<int>& iSet, int64_t iBelow = INT64_MAX) {
  std::vector<int> tags;
  for (auto it = iSet.rbegin(); it != iSet.rend(); ++it)
    if (*it < iBelow) tags.push_back(*it);
  return tags;
}

// Tags mostly near the last one handed out, at times far above it, on a
// word's edge, or not positive; the reserve grows as a factory's count.
int NextTag(std::mt19937& ioRandom, int& ioNext) {
  switch (ioRandom() % 16) {
    case 0: return static_cast<int>(ioRandom() & 0x7fffffff);
    case 1: return -static_cast<int>(ioRandom() % 4);
    case 2: return 64 * static_cast<int>(1 + ioRandom() % 100) - static_cast<int>(ioRandom() % 2);
    case 3: return static_cast<int>(1 + ioRandom() % static_cast<unsigned>(ioNext + 1));
    default: return ioNext += 1 + static_cast<int>(ioRandom() % 3);
  }
}
}  // namespace

TEST(TagSet, AgreesWithTheStandardSetOnRandomSequences) {
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    KELTagSet set;
    std::set<int> reference;
    int next = 0;
    for (int step = 0; step < 20000; ++step) {
      const int tag = NextTag(random, next);
      if (random() % 5 == 0) set.Reserve(static_cast<size_t>(step / 2));
      if (random() % 3 != 0) {
        ASSERT_EQ(set.Insert(tag), tag > 0 && reference.insert(tag).second) << "seed " << seed << " step " << step;
      } else {
        ASSERT_EQ(set.Erase(tag), reference.erase(tag) == 1) << "seed " << seed << " step " << step;
      }
      ASSERT_EQ(set.Size(), reference.size());
      const int probe = NextTag(random, next);
      ASSERT_EQ(set.Contains(probe), reference.count(probe) == 1) << "step " << step;
      // The greatest below a bound: a tag of the set, one next to it, any.
      const int64_t below = reference.empty() || random() % 2 ? probe : *reference.begin() + (random() % 3);
      auto it = reference.lower_bound(static_cast<int>(std::max<int64_t>(below, INT_MIN)));
      const int expected = below <= 1 || it == reference.begin() ? 0 : *std::prev(it);
      ASSERT_EQ(set.Last(below), expected) << "seed " << seed << " step " << step << " below " << below;
      if (step % 211 == 0) {
        ASSERT_EQ(Descending(set), Descending(reference)) << "step " << step;
        ASSERT_EQ(Descending(set, next / 2), Descending(reference, next / 2)) << "step " << step;
      }
    }
  }
}

TEST(TagSet, EdgesOfTheRange) {
  KELTagSet set;
  EXPECT_FALSE(set.Insert(0));
  EXPECT_FALSE(set.Insert(-5));
  EXPECT_FALSE(set.Erase(0));
  EXPECT_EQ(set.Last(), 0);
  // The greatest tag there is, found from the top.
  EXPECT_TRUE(set.Insert(INT_MAX));
  EXPECT_TRUE(set.Insert(1));
  EXPECT_TRUE(set.Insert(63));
  EXPECT_TRUE(set.Insert(64));
  EXPECT_EQ(Descending(set), (std::vector<int>{INT_MAX, 64, 63, 1}));
  EXPECT_EQ(set.Last(INT_MAX), 64);
  EXPECT_EQ(set.Last(64), 63);
  EXPECT_EQ(set.Last(63), 1);
  EXPECT_EQ(set.Last(1), 0);
  EXPECT_TRUE(set.Erase(INT_MAX));
  EXPECT_EQ(set.Last(), 64);
}

// Far tags from a stream do not make the array large; once the reserve
// reaches them they move into it and are still found, in order.
TEST(TagSet, FarTagsStayOutOfTheArrayUntilReserved) {
  KELTagSet set;
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(set.Insert(0x7fffffff - 1000 * i));
  for (int i = 1; i <= 3000; i += 2) ASSERT_TRUE(set.Insert(5000 + i));
  EXPECT_LE(set.ArrayBits(), 4u * 1600 + 1024 + 64);
  set.Reserve(3000);
  ASSERT_TRUE(set.Insert(9000));
  std::set<int> reference;
  for (int i = 0; i < 100; ++i) reference.insert(0x7fffffff - 1000 * i);
  for (int i = 1; i <= 3000; i += 2) reference.insert(5000 + i);
  reference.insert(9000);
  EXPECT_EQ(Descending(set), Descending(reference));
  EXPECT_EQ(set.Size(), reference.size());
  EXPECT_GT(set.ArrayBits(), 9000u);
  EXPECT_LE(set.ArrayBits(), 4u * 3002 + 1024 + 64);
}
