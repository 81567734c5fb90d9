// Raw collections, the string list and the simple hash table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "KELFatal.h"
#include "KELListValKELString.h"
#include "KELRawCollPV.h"
#include "KELRawColldouble.h"
#include "KELRawCollint.h"
#include "KELSysSimpleHashTable.h"

namespace {
// FatalOf results are compared with these texts as whole strings, so they must match the library's
// message character for character. Reading accepts 1 to _Size, inserting one position more,
// because an insert at _Size+1 appends.
constexpr const char* PositionCheck = "AssertionFailed:iPos > 0 && iPos <= _Size";
constexpr const char* InsertCheck = "AssertionFailed:iPos >= 1 && iPos <= _Size+1";

// The fatal message of the call, or "" when it returned.
template <class F>
std::string FatalOf(F iCall) {
  // The guard has to exist before the call: it turns a fatal error into the exception caught
  // below, while the default hook would stop the whole test process.
  KELFatalThrowGuard guard;
  try {
    iCall();
  } catch (const KELFatalErrorException& fatal) {
    return fatal.Message;
  }
  return "";
}
}  // namespace

TEST(KELRawCollTest, GrowsKeepingValuesAndPositionsFromOne) {
  constexpr int Count = 1000;
  // The argument is no starting size, as the next check shows, and the 1000 appends go far beyond
  // it, so values must survive every growth.
  KELRawCollint values(2);
  EXPECT_EQ(values.Size(), 0);
  for (int i = 1; i <= Count; ++i) values.Append(i * 3);
  ASSERT_EQ(values.Size(), Count);
  for (int i = 1; i <= Count; ++i) ASSERT_EQ(values[i], i * 3);

  // Position i holds 3*i, so 30 is at 10, a search starting at 11 has already passed it, and 31 is
  // no multiple of 3. Positions start at 1, which leaves 0 free to mean "not found".
  EXPECT_EQ(values.Locate(30), 10);
  EXPECT_EQ(values.Locate(30, 11), 0);
  EXPECT_EQ(values.Locate(31), 0);

  values.Size(Count + 2);  // grows with zeros
  EXPECT_EQ(values[Count + 2], 0);
  // Cutting to 3 leaves 3, 6, 9. The first insert gives -1, 3, 6, 9, the second puts 99 at
  // position 5, and removing position 2 drops the 3, so -1, 6, 9, 99 remain.
  values.Size(3);
  values.InsertAt(1, -1);
  values.InsertAt(5, 99);  // Size()+1 appends
  values.RemovePosition(2);
  EXPECT_EQ(std::vector<int>({values[1], values[2], values[3], values[4]}),
            std::vector<int>({-1, 6, 9, 99}));

  // Source and target are one object, so the source grows while it is being copied. The 4 entries
  // must be added just once, which puts a second 99 at position 8.
  values.Append(values);  // onto itself: doubled
  EXPECT_EQ(values.Size(), 8);
  EXPECT_EQ(values[8], 99);
  values.RemoveAll(KELCollec::KeepAllocation);
  EXPECT_EQ(values.Size(), 0);
}

TEST(KELRawCollTest, PositionsOutsideAreFatal) {
  KELRawColldouble values;
  values.Append(1.5);
  values.Append(2.5);
  struct Case {
    const char* Name;
    // A plain function pointer takes only lambdas without captures, so the collection is handed in
    // as a parameter.
    void (*Call)(KELRawColldouble&);
    const char* Fatal;
  };
  // All cases share one collection of two values, so none may change it. The limits are tested
  // right at the edge: position 3 is the first refused for reading and removing, 4 the first for
  // inserting, since 3 would append.
  const Case cases[] = {
      {"read 0", [](KELRawColldouble& v) { (void)v[0]; }, PositionCheck},
      {"read past end", [](KELRawColldouble& v) { (void)v[3]; }, PositionCheck},
      {"read negative", [](KELRawColldouble& v) { (void)v[-1]; }, PositionCheck},
      {"remove past end", [](KELRawColldouble& v) { v.RemovePosition(3); }, PositionCheck},
      {"insert at 0", [](KELRawColldouble& v) { v.InsertAt(0, 0.0); }, InsertCheck},
      {"insert past end", [](KELRawColldouble& v) { v.InsertAt(4, 0.0); }, InsertCheck},
      {"negative size", [](KELRawColldouble& v) { v.Size(-1); }, "AssertionFailed:iSize >= 0"},
      {"last", [](KELRawColldouble& v) { (void)v[2]; }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FatalOf([&] { c.Call(values); }), c.Fatal) << c.Name;
  // A refused call must fail before it touches the collection.
  EXPECT_EQ(values.Size(), 2);
}

TEST(KELRawCollTest, PointerArrayHoldsNullEntries) {
  int a = 0, b = 0;
  KELRawCollPV pointers;
  pointers.Append(&a);
  pointers.Append(nullptr);
  // The insert moves the null entry from position 2 to 3, where Locate then finds it: null is a
  // value like others here, not a mark for an empty slot.
  pointers.InsertAt(2, &b);
  EXPECT_EQ(pointers.Size(), 3);
  EXPECT_EQ(pointers[2], &b);
  EXPECT_EQ(pointers.Locate(nullptr), 3);
  pointers.Size(5);
  EXPECT_EQ(pointers[5], nullptr);
}

TEST(KELListValKELStringTest, KeepsCopiesInOrder) {
  KELListValKELString ids;
  {
    // This string dies with the block, before the list is read, so the checks below hold only if
    // the list keeps its own copy of the text.
    KELString id("KELZEBGeoCopy");
    ids.Append(id);
    ids.Append("KELZEBGeoCreateCircle");
  }
  ASSERT_EQ(ids.Size(), 2);
  EXPECT_STREQ(ids[1].CastToCharPtr(), "KELZEBGeoCopy");
  EXPECT_EQ(ids.Locate("KELZEBGeoCreateCircle"), 2);
  EXPECT_EQ(ids.Locate("KELZEBGeoCreateCube"), 0);
  EXPECT_EQ(FatalOf([&] { (void)ids[3]; }), PositionCheck);
}

namespace {
// Keys that all hash alike, so that every operation walks one chain.
struct Key {
  int Value;
};
unsigned int SameHash(void*) { return 7u; }
// Returns 0 for equal keys, as strcmp does; the 1 says only "different" and gives no order.
int CompareKeys(void* iKey1, void* iKey2) {
  return static_cast<Key*>(iKey1)->Value == static_cast<Key*>(iKey2)->Value ? 0 : 1;
}
// Keys that CompareKeys finds equal have the same Value and so the same hash, without which an
// equal key could be looked for in the wrong chain.
unsigned int HashKey(void* iKey) { return static_cast<unsigned int>(static_cast<Key*>(iKey)->Value); }
}  // namespace

TEST(KELSysSimpleHashTableTest, InsertLocateRemoveUnderCollisionsAndGrowth) {
  constexpr int Count = 40;  // well past the initial size: the table grows
  // The same steps run once with all keys in one chain and once with the keys spread by value.
  for (KELSysHashFunction hash : {&SameHash, &HashKey}) {
    // The table hands back the addresses it was given, so the vector gets its full size at once;
    // growing it later would move the keys and leave the table with dangling pointers.
    std::vector<Key> keys(Count);
    KELSysSimpleHashTable table(4, hash, &CompareKeys);
    for (int i = 0; i < Count; ++i) {
      keys[i].Value = i;
      ASSERT_EQ(table.Insert(&keys[i]), 1);
    }
    // The twin equals keys[5] in value but has another address, so Locate must return the stored
    // key and not the one it was asked with.
    Key twin{5};
    EXPECT_EQ(table.Insert(&twin), 0);  // an equal key is held already
    EXPECT_EQ(table.Locate(&twin), &keys[5]);
    EXPECT_EQ(table.Size(), Count);

    // Remove every third key, from the middle of the chain on.
    for (int i = 0; i < Count; i += 3) ASSERT_EQ(table.Remove(&keys[i]), &keys[i]);
    EXPECT_EQ(table.Remove(&keys[0]), nullptr);
    // Keys 0, 3, ... 39 are gone, 14 of 40. Walking positions 1 to Size() must still reach each of
    // the 26 others and none of those removed.
    std::set<void*> held;
    for (int pos = 1; pos <= table.Size(); ++pos) held.insert(table.Get(pos));
    for (int i = 0; i < Count; ++i) {
      const bool kept = i % 3 != 0;
      EXPECT_EQ(table.Locate(&keys[i]), kept ? &keys[i] : nullptr) << i;
      EXPECT_EQ(held.count(&keys[i]), kept ? 1u : 0u) << i;
    }
    table.RemoveAll();
    EXPECT_EQ(table.Size(), 0);
    EXPECT_EQ(table.Locate(&keys[1]), nullptr);
  }
}

TEST(KELSysSimpleHashTableTest, DefaultsComparePointersAndNullIsRefused) {
  Key a{1}, b{1};
  // Without a hash or compare function the address is the key, so a and b both go in although
  // their values are equal.
  KELSysSimpleHashTable table;
  EXPECT_EQ(table.Insert(&a), 1);
  EXPECT_EQ(table.Insert(&b), 1);  // equal values, different objects
  // Null gives 0, the same answer as a key already held, and does not count towards the size.
  EXPECT_EQ(table.Insert(nullptr), 0);
  EXPECT_EQ(table.Locate(nullptr), nullptr);
  EXPECT_EQ(table.Remove(nullptr), nullptr);
  EXPECT_EQ(table.Size(), 2);
  EXPECT_EQ(FatalOf([&] { (void)table.Get(3); }), PositionCheck);
}
