// The open-addressing map and the tag map against the standard one: the
// same answers after every step of fixed random sequences of adds, changes
// and removals.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "KELFlatMap.h"
#include "KELTagMap.h"

namespace {
// Keys from a small range, so that runs collide, wrap around the end of
// the array and removals move keys back; or spread over every bit.
template <class Key, class Map = KELFlatMap<Key, int>>
void CheckSequence(unsigned iSeed, Key (*iKey)(std::mt19937&), Map&& map = Map()) {
  std::mt19937 random(iSeed);
  std::unordered_map<Key, int> reference;
  for (int step = 0; step < 20000; ++step) {
    const Key key = iKey(random);
    const int value = step;
    switch (random() % 4) {
      case 0:
      case 1: {
        const auto [stored, added] = map.Insert(key, value);
        const bool expectAdded = key != Key{} && reference.emplace(key, value).second;
        ASSERT_EQ(added, expectAdded) << "step " << step;
        if (key != Key{}) {
          ASSERT_EQ(*stored, reference[key]);
        }
        break;
      }
      case 2:
        map.Set(key, value);
        if (key != Key{}) reference[key] = value;
        break;
      default:
        ASSERT_EQ(map.Erase(key), reference.erase(key) == 1) << "step " << step;
    }
    ASSERT_EQ(map.Size(), reference.size());
    // Every key still found after the step, removals included.
    if (step % 97 == 0)
      for (const auto& [k, v] : reference) {
        const int* found = map.Find(k);
        ASSERT_TRUE(found) << "step " << step;
        ASSERT_EQ(*found, v);
      }
    const Key probe = iKey(random);
    const int* found = map.Find(probe);
    const auto it = reference.find(probe);
    ASSERT_EQ(found != nullptr, it != reference.end());
  }
  if constexpr (requires { map.ForEach([](Key, int) {}); }) {
    size_t visited = 0;
    map.ForEach([&](Key k, int v) {
      ++visited;
      EXPECT_EQ(reference.at(k), v);
    });
    EXPECT_EQ(visited, reference.size());
  }
}

int SmallKey(std::mt19937& ioRandom) { return static_cast<int>(ioRandom() % 600) - 100; }
int WideKey(std::mt19937& ioRandom) { return static_cast<int>(ioRandom() << (ioRandom() % 16)); }
const char* PointerKey(std::mt19937& ioRandom) {
  static const char block[512] = {};
  const unsigned at = ioRandom() % 513;
  return at == 512 ? nullptr : block + at;
}
// Tags mostly in the order they are handed out, now and then far above
// (they then wait in the hash part until the array reaches them), zero or
// negative.
int TagKey(std::mt19937& ioRandom) {
  static int next = 0;
  switch (ioRandom() % 16) {
    case 0: return static_cast<int>(ioRandom() % 20000);
    case 1: return -static_cast<int>(ioRandom() % 50);
    case 2: return static_cast<int>(ioRandom() & 0x7fffffff);
    default: return next = (next + 1 + static_cast<int>(ioRandom() % 3)) % 30000;
  }
}
}  // namespace

TEST(FlatMap, AgreesWithTheStandardMapOnRandomSequences) {
  for (unsigned seed : {1u, 2u, 3u}) {
    CheckSequence<int>(seed, SmallKey);
    CheckSequence<int>(seed, WideKey);
    CheckSequence<const char*>(seed, PointerKey);
  }
}

TEST(FlatMap, ZeroKeyIsRefusedAndReserveKeepsKeys) {
  KELFlatMap<int, int> map;
  EXPECT_EQ(map.Insert(0, 5).first, nullptr);
  EXPECT_FALSE(map.Erase(0));
  EXPECT_EQ(map.Find(0), nullptr);
  EXPECT_TRUE(map.Empty());
  for (int i = 1; i <= 100; ++i) map.Insert(i, -i);
  map.Reserve(10000);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(*map.Find(i), -i);
  map.Clear();
  EXPECT_EQ(map.Find(1), nullptr);
  EXPECT_EQ(map.Size(), 0u);
}

TEST(TagMap, AgreesWithTheStandardMapOnRandomSequences) {
  for (unsigned seed : {1u, 2u, 3u}) {
    CheckSequence<int>(seed, TagKey, KELTagMap<int, int>());
    CheckSequence<int>(seed, SmallKey, KELTagMap<int, int>());
    CheckSequence<int>(seed, WideKey, KELTagMap<int, int>());
  }
}

// Room made beforehand covers the tags asked for when the entries to come
// would fill a quarter of it, and takes in the hashed tags it now covers.
TEST(TagMap, ReserveCoversTagsAndKeepsEntries) {
  KELTagMap<int, int> map;
  ASSERT_TRUE(map.Insert(3000, 30).second);  // far for an empty map: hashed
  ASSERT_TRUE(map.Insert(7, 70).second);
  EXPECT_LT(map.ArraySize(), 3001u);
  map.Reserve(5000, 10);  // 10 entries cannot fill a quarter of 5000 tags
  EXPECT_LT(map.ArraySize(), 3001u);
  map.Reserve(5000, 5000);
  EXPECT_EQ(map.ArraySize(), 5001u);
  EXPECT_EQ(*map.Find(3000), 30);
  EXPECT_EQ(*map.Find(7), 70);
  EXPECT_EQ(map.Size(), 2u);
  for (int i = 1; i <= 5000; ++i) map.Set(i, -i);
  EXPECT_EQ(map.ArraySize(), 5001u);
  EXPECT_EQ(map.Size(), 5000u);
  EXPECT_TRUE(map.Erase(3000));
  EXPECT_EQ(map.Find(3000), nullptr);
  EXPECT_EQ(map.Size(), 4999u);
  map.Reserve(100, 100);  // never shrinks
  EXPECT_EQ(map.ArraySize(), 5001u);
}

// Tags from a stream may be anything: the array stays within a few times
// the entries, the rest is hashed and still found.
TEST(TagMap, FarTagsDoNotGrowTheArray) {
  KELTagMap<int, int> map;
  EXPECT_EQ(map.Insert(0, 5).first, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(map.Insert(0x7fffffff - 1000 * i, i).second);
  EXPECT_LE(map.ArraySize(), 4u * 100 + 1024);
  for (int i = 1; i <= 5000; ++i) ASSERT_TRUE(map.Insert(i, -i).second);
  EXPECT_LE(map.ArraySize(), 4u * 5100 + 1024);
  EXPECT_GE(map.ArraySize(), 5001u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(*map.Find(0x7fffffff - 1000 * i), i);
  for (int i = 1; i <= 5000; ++i) ASSERT_EQ(*map.Find(i), -i);
  EXPECT_EQ(map.Size(), 5100u);
  // Sparse tags: one in ten stays out of the array once past its base.
  KELTagMap<int, int> sparse;
  for (int i = 1; i <= 2000; ++i) ASSERT_TRUE(sparse.Insert(10 * i, i).second);
  EXPECT_LE(sparse.ArraySize(), 4u * 2000 + 1024);
  for (int i = 1; i <= 2000; ++i) ASSERT_EQ(*sparse.Find(10 * i), i);
  EXPECT_EQ(sparse.Find(15), nullptr);
  map.Clear(10);
  EXPECT_EQ(map.Find(1), nullptr);
  EXPECT_EQ(map.Find(0x7fffffff), nullptr);
  EXPECT_TRUE(map.Empty());
}
