// The open-addressing map against the standard one: the same answers after
// every step of fixed random sequences of adds, changes and removals.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>

#include "KELFlatMap.h"

namespace {
// Keys from a small range, so that runs collide, wrap around the end of
// the array and removals move keys back; or spread over every bit.
template <class Key>
void CheckSequence(unsigned iSeed, Key (*iKey)(std::mt19937&)) {
  std::mt19937 random(iSeed);
  KELFlatMap<Key, int> map;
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
  size_t visited = 0;
  map.ForEach([&](Key k, int v) {
    ++visited;
    EXPECT_EQ(reference.at(k), v);
  });
  EXPECT_EQ(visited, reference.size());
}

int SmallKey(std::mt19937& ioRandom) { return static_cast<int>(ioRandom() % 600) - 100; }
int WideKey(std::mt19937& ioRandom) { return static_cast<int>(ioRandom() << (ioRandom() % 16)); }
const char* PointerKey(std::mt19937& ioRandom) {
  static const char block[512] = {};
  const unsigned at = ioRandom() % 513;
  return at == 512 ? nullptr : block + at;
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
