// Behaviour of the pointer lists, shown on the list of model geometry cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "KELFatal.h"
#include "ListPOfKELZEBGeometry.h"
#include "ListProbe.h"

namespace {

using List = KELListPtrKELZEBGeometry;
using Probe = ListProbe<List>;
using G = KELZEBGeometry;
using Items = std::vector<G*>;

G* const a = Elem<G>(0);
G* const b = Elem<G>(1);
G* const c = Elem<G>(2);
G* const n = nullptr;

// Starts at 10 to stay clear of a, b and c, so an element inserted into a counted list can be told
// from its neighbours.
G* Nth(int i) { return Elem<G>(10 + i); }

// A list of the first iCount stand-ins, appended one by one.
Probe Counted(int iCount, int iAlloc = 0) {
  Probe list(iAlloc);
  // One Append per element makes the list pass through each growth step: Counted(21) goes from 10
  // slots to 20 and then to 40.
  for (int i = 0; i < iCount; ++i) list.Append(Nth(i));
  return list;
}

// Forces the list's own copy constructor (no elision).
Probe Copied(const List& iSource) { return Probe(iSource); }

// The expected contents come from a std::vector, so a fault in the list cannot hide in the value
// it is compared with.
Items CountedItems(int iCount) {
  Items out;
  for (int i = 0; i < iCount; ++i) out.push_back(Nth(i));
  return out;
}

// One way to build a list, with the size and capacity it must end with. Whether it is inline
// follows from the capacity and needs no column.
struct StorageCase {
  const char* name;
  std::function<Probe()> make;
  int size;
  int capacity;
};

// Two growth rules are at work. Adding a single element to a full list doubles the capacity (10 to
// 20, 15 to 30), while copying, Size, assignment and appending a list take exactly the count
// needed once the present slots are too few. Capacity never falls below the 10 inline slots.
TEST(ListPtr, StorageGrowsAsSpecified) {
  const StorageCase cases[] = {
      {"new list", [] { return Probe(); }, 0, 10},
      {"10 appends stay inline", [] { return Counted(10); }, 10, 10},
      {"11th append doubles to 20", [] { return Counted(11); }, 11, 20},
      {"21st append doubles to 40", [] { return Counted(21); }, 21, 40},
      {"initial allocation 15", [] { return Probe(15); }, 0, 15},
      {"initial allocation 11", [] { return Probe(11); }, 0, 11},
      {"initial allocation 10 is inline", [] { return Probe(10); }, 0, 10},
      {"initial allocation 5 is inline", [] { return Probe(5); }, 0, 10},
      {"negative allocation is inline", [] { return Probe(-3); }, 0, 10},
      {"15 appends into 15 slots do not grow", [] { return Counted(15, 15); }, 15, 15},
      {"16th append into 15 slots doubles", [] { return Counted(16, 15); }, 16, 30},
      {"copy of 10 is inline", [] { return Copied(Counted(10)); }, 10, 10},
      {"copy of 25 is exact", [] { return Copied(Counted(25)); }, 25, 25},
      {"array of 12 is exact",
       [] {
         Items items = CountedItems(12);
         return Probe(items.data(), 12);
       },
       12, 12},
      {"array with negative count is empty", [] { return Probe(nullptr, -2); }, 0, 10},
      {"Size(4) on empty stays inline",
       [] {
         Probe l;
         l.Size(4);
         return l;
       },
       4, 10},
      {"Size(12) grows exactly",
       [] {
         // Twelve do not fit in the 10 inline slots, so the capacity becomes 12, not the 20 that
         // doubling would give.
         Probe l = Counted(3);
         l.Size(12);
         return l;
       },
       12, 12},
      {"shrinking Size keeps capacity",
       [] {
         Probe l;
         l.Size(30);
         l.Size(2);
         return l;
       },
       2, 30},
      {"negative Size empties",
       [] {
         Probe l = Counted(3);
         l.Size(-1);
         return l;
       },
       0, 10},
      {"assigning 15 to inline grows exactly",
       [] {
         Probe l = Counted(2);
         l = Counted(15);
         return l;
       },
       15, 15},
      {"assigning 15 to 40 slots keeps 40",
       [] {
         // 21 appends leave 40 slots. The 15 assigned elements fit there, so the array is kept,
         // although a fresh copy of them would have only 15.
         Probe l = Counted(21);
         l = Counted(15);
         return l;
       },
       15, 40},
      {"assigning 25 to 20 slots grows exactly",
       [] {
         // 11 appends leave 20 slots, too few for 25, so assignment goes to exactly 25 instead of
         // doubling to 40.
         Probe l = Counted(11);
         l = Counted(25);
         return l;
       },
       25, 25},
      {"appending 5 to 8 grows exactly to 13",
       [] {
         Probe l = Counted(8);
         l.Append(Counted(5));
         return l;
       },
       13, 13},
      {"appending 5 to 3 stays inline",
       [] {
         Probe l = Counted(3);
         l.Append(Counted(5));
         return l;
       },
       8, 10},
      {"self-append of 6 grows exactly",
       [] {
         // Source and target are the same object, so its count has to be fixed before anything is
         // added: 6 + 6 = 12 exceeds the inline slots and gives exactly 12.
         Probe l = Counted(6);
         l.Append(l);
         return l;
       },
       12, 12},
      {"InsertAt on a full inline list doubles",
       [] {
         Probe l = Counted(10);
         l.InsertAt(4, a);
         return l;
       },
       11, 20},
      {"RemoveAll(0) keeps the heap array",
       [] {
         // 25 appends have doubled the capacity to 40, and it is this array that stays with the
         // emptied list.
         Probe l = Counted(25);
         l.RemoveAll(KELCollec::KeepAllocation);
         return l;
       },
       0, 40},
      {"RemoveAll(1) returns inline",
       [] {
         Probe l = Counted(25);
         l.RemoveAll(KELCollec::ReleaseAllocation);
         return l;
       },
       0, 10},
      {"RemovePosition keeps capacity",
       [] {
         Probe l = Counted(11);
         l.RemovePosition(1);
         return l;
       },
       10, 20},
      {"Remove of itself returns inline",
       [] {
         // The list is read while it is being emptied, yet all 30 elements must be counted. Unlike
         // RemovePosition, this way of emptying also gives up the heap array.
         Probe l = Counted(30);
         EXPECT_EQ(l.Remove(l), 30);
         return l;
       },
       0, 10},
  };
  for (const StorageCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    // The list is built after the trace is set, so an expectation that fails inside a make
    // function is reported with its case name too.
    const Probe list = tc.make();
    EXPECT_EQ(list.Size(), tc.size);
    EXPECT_EQ(list.Capacity(), tc.capacity);
    EXPECT_EQ(list.Inline(), tc.capacity == List::_SBSize);
  }
}

TEST(ListPtr, GrowthKeepsElementsInOrder) {
  // The 41st append forces the third growth (10, 20, 40, 80), so the elements are carried over to
  // new storage three times.
  const Probe grown = Counted(41);
  EXPECT_EQ(Contents(grown), CountedItems(41));

  Probe inserted = Counted(10);
  // The list is full, so this insertion has to enlarge the storage and open a gap in the same
  // call.
  inserted.InsertAt(4, a);
  Items expected = CountedItems(10);
  // List positions count from 1 and vector indices from 0, so position 4 is begin() + 3.
  expected.insert(expected.begin() + 3, a);
  EXPECT_EQ(Contents(inserted), expected);

  Probe sized = Counted(3);
  sized.Size(12);
  expected = CountedItems(3);
  // The slots that Size adds must read as null, not as leftover memory.
  expected.resize(12, nullptr);
  EXPECT_EQ(Contents(sized), expected);

  Probe doubled = Counted(11);
  doubled.Append(doubled);
  expected = CountedItems(11);
  // A separate copy is needed because std::vector::insert may not take a range from the vector it
  // inserts into.
  Items tail = expected;
  expected.insert(expected.end(), tail.begin(), tail.end());
  EXPECT_EQ(Contents(doubled), expected);
}

// An edit with no result of its own returns 0, so that every case fits the same result column.
struct EditCase {
  const char* name;
  Items before;
  std::function<int(List&)> edit;
  int result;
  Items after;
};

// Positions are 1-based, and Locate and RemoveValue return the position found, or 0 for none. Null
// is an ordinary value here: it can be stored, located and counted.
TEST(ListPtr, EditsAndSearches) {
  const EditCase cases[] = {
      {"InsertAt(1) on empty appends", {}, [](List& l) { l.InsertAt(1, c); return 0; }, 0, {c}},
      {"InsertAt(1) in front", {a, b}, [](List& l) { l.InsertAt(1, c); return 0; }, 0, {c, a, b}},
      {"InsertAt(2) in the middle", {a, b}, [](List& l) { l.InsertAt(2, c); return 0; }, 0,
       {a, c, b}},
      {"InsertAt(size+1) at the end", {a, b}, [](List& l) { l.InsertAt(3, c); return 0; }, 0,
       {a, b, c}},
      {"RemovePosition(1) at the front", {a, b, c}, [](List& l) { l.RemovePosition(1); return 0; },
       0, {b, c}},
      {"RemovePosition(size) at the end", {a, b, c},
       [](List& l) { l.RemovePosition(3); return 0; }, 0, {a, b}},
      {"Locate from 1", {b, a, c, a}, [](List& l) { return l.Locate(a, 1); }, 2, {b, a, c, a}},
      {"Locate from 3 skips earlier", {b, a, c, a}, [](List& l) { return l.Locate(a, 3); }, 4,
       {b, a, c, a}},
      {"Locate from 2 ignores position 1", {b, a, c}, [](List& l) { return l.Locate(b, 2); }, 0,
       {b, a, c}},
      {"Locate from the last position", {b, a, c, a}, [](List& l) { return l.Locate(a, 4); }, 4,
       {b, a, c, a}},
      {"Locate beyond size", {a, b}, [](List& l) { return l.Locate(a, 3); }, 0, {a, b}},
      {"Locate on empty", {}, [](List& l) { return l.Locate(a, 1); }, 0, {}},
      {"Locate null", {a, n}, [](List& l) { return l.Locate(nullptr, 1); }, 2, {a, n}},
      {"Locate from 0 searches all", {a, b}, [](List& l) { return l.Locate(a, 0); }, 1, {a, b}},
      {"NbOccur twice", {a, b, a, n}, [](List& l) { return l.NbOccur(a); }, 2, {a, b, a, n}},
      {"NbOccur null", {a, n, b}, [](List& l) { return l.NbOccur(nullptr); }, 1, {a, n, b}},
      {"NbOccur absent", {a, b}, [](List& l) { return l.NbOccur(c); }, 0, {a, b}},
      {"RemoveValue absent", {a, b}, [](List& l) { return l.RemoveValue(c); }, 0, {a, b}},
      {"RemoveValue first of two", {a, b, c, b}, [](List& l) { return l.RemoveValue(b); }, 2,
       {a, c, b}},
      {"Remove [a, a] from [a, b, a]", {a, b, a},
       [](List& l) {
         // Both entries equal to a go, and the result is the number of elements removed from the
         // list, 2.
         Probe other;
         Fill(other, {a, a});
         return l.Remove(other);
       },
       2, {b}},
      {"Remove an absent pointer", {a, b},
       [](List& l) {
         Probe other;
         Fill(other, {c});
         return l.Remove(other);
       },
       0, {a, b}},
      {"RemoveDuplicates", {a, b, a, n, b, n}, [](List& l) { return l.RemoveDuplicates(nullptr); },
       3, {a, b, n}},
      {"RemoveDuplicates of a run", {a, a, a}, [](List& l) { return l.RemoveDuplicates(nullptr); },
       2, {a}},
      {"RemoveNulls", {n, a, n, n, b, n}, [](List& l) { return l.RemoveNulls(); }, 4, {a, b}},
      {"RemoveNulls without nulls", {a, b}, [](List& l) { return l.RemoveNulls(); }, 0, {a, b}},
      {"Swap ends", {a, b, c}, [](List& l) { l.Swap(1, 3); return 0; }, 0, {c, b, a}},
      {"Swap a position with itself", {a, b}, [](List& l) { l.Swap(2, 2); return 0; }, 0, {a, b}},
      {"store through operator[]", {a, b}, [](List& l) { l[2] = c; return 0; }, 0, {a, c}},
      {"self-append", {a, b}, [](List& l) { l.Append(l); return 0; }, 0, {a, b, a, b}},
  };
  for (const EditCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Probe list;
    for (G* elem : tc.before) list.Append(elem);
    EXPECT_EQ(tc.edit(list), tc.result);
    EXPECT_EQ(Contents(list), tc.after);
  }
}

TEST(ListPtr, RemoveDuplicatesHandsOverWhatItRemoves) {
  Probe list;
  Fill(list, {a, b, a, n, b, n});
  Probe removed;
  // The receiving list starts with c to show that removed pointers are appended to it and its
  // earlier contents stay.
  Fill(removed, {c});
  EXPECT_EQ(list.RemoveDuplicates(&removed), 3);
  EXPECT_EQ(Contents(removed), (Items{c, a, b, n}));
}

// Handing the list its own removals must end, with the removals after the survivors.
TEST(ListPtr, RemoveDuplicatesIntoItselfEnds) {
  Probe list;
  Fill(list, {a, b, a, n, b, n});
  // The result counts the removed pointers, 3, even though the list ends with six entries again
  // because they were appended back to it.
  EXPECT_EQ(list.RemoveDuplicates(&list), 3);
  EXPECT_EQ(Contents(list), (Items{a, b, n, a, b, n}));
}

// The survivors keep their order; the removed pointers come grouped by the
// survivor they repeat, each group in list order (as a scan from the front
// removes them), whatever the pointers' addresses.
TEST(ListPtr, RemoveDuplicatesKeepsTheFirstOfEachAndGroupsTheRest) {
  struct Case {
    const char* name;
    Items before, after, removed;
  };
  // In the crossed pair a, b, b, a the repeated b is met before the repeated a, yet the removed
  // list is a, b, because groups follow the order of the survivors. With nulls first, null is
  // removed twice and a once, giving n, n, a.
  const Case cases[] = {
      {"empty", {}, {}, {}},
      {"one", {c}, {c}, {}},
      {"no repeats, addresses falling", {c, b, a}, {c, b, a}, {}},
      {"a pair crossed", {a, b, b, a}, {a, b}, {a, b}},
      {"addresses falling", {c, a, a, c, a}, {c, a}, {c, a, a}},
      {"nulls first", {n, a, n, c, a, n}, {n, a, c}, {n, n, a}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Probe list;
    for (G* elem : tc.before) list.Append(elem);
    Probe removed;
    EXPECT_EQ(list.RemoveDuplicates(&removed), static_cast<int>(tc.removed.size()));
    EXPECT_EQ(Contents(list), tc.after);
    EXPECT_EQ(Contents(removed), tc.removed);
  }
  // A long list: 25 stand-ins, last to first, three rounds.
  Probe list;
  Items after, removed;
  for (int round = 0; round < 3; ++round)
    for (int i = 24; i >= 0; --i) list.Append(Nth(i));
  // Each of the 25 pointers occurs three times, so one survives and two are removed side by side:
  // 75 - 25 = 50. Going from last to first makes the addresses fall, so an order taken from
  // sorting by address would be noticed.
  for (int i = 24; i >= 0; --i) {
    after.push_back(Nth(i));
    removed.push_back(Nth(i));
    removed.push_back(Nth(i));
  }
  EXPECT_EQ(list.RemoveDuplicates(nullptr), 50);
  EXPECT_EQ(Contents(list), after);
  // The first list has already lost its duplicates, so the same input is built again to check the
  // handed-over pointers.
  Probe again;
  for (int round = 0; round < 3; ++round)
    for (int i = 24; i >= 0; --i) again.Append(Nth(i));
  Probe out;
  again.RemoveDuplicates(&out);
  EXPECT_EQ(Contents(out), removed);
}

TEST(ListPtr, Equality) {
  Probe left = Counted(12);
  // This list has 40 slots and the left one 20, so equality must depend on the elements and not on
  // the capacity.
  Probe right(40);
  right.Append(left);
  EXPECT_EQ(left == left, 1);
  EXPECT_EQ(left == right, 1);
  EXPECT_EQ(left != right, 0);
  // Only the last element differs, so a comparison that stops early would miss it.
  right[12] = a;
  EXPECT_EQ(left == right, 0);
  EXPECT_EQ(left != right, 1);
  // Now the 11 remaining elements match the start of the left list, and only the sizes, 11 and 12,
  // tell them apart.
  right.RemovePosition(12);
  EXPECT_EQ(left == right, 0);
  EXPECT_EQ(Probe() == Probe(30), 1);
}

TEST(ListPtr, AssignmentCopiesPointersAndIgnoresItself) {
  Probe list = Counted(25);
  // The list is on the heap here, where releasing the old array before copying would destroy the
  // source.
  list = list;
  EXPECT_EQ(Contents(list), CountedItems(25));
  Probe target;
  // The target starts longer than what it is assigned, so a leftover third element would show.
  Fill(target, {a, b, c});
  target = Counted(2);
  EXPECT_EQ(Contents(target), CountedItems(2));
}

TEST(ListPtr, FillArrayAndStorage) {
  Probe list;
  Fill(list, {a, b, c});
  G* out[5] = {n, n, n, n, n};
  // The second argument is the room in the array: two of the three elements are written, and with
  // room for five below, just three.
  list.FillArray(out, 2);
  EXPECT_EQ(Items(out, out + 5), (Items{a, b, n, n, n}));
  list.FillArray(out, 5);
  EXPECT_EQ(Items(out, out + 5), (Items{a, b, c, n, n}));
  // Storage() is a plain array indexed from 0, so element 3 of the list is at index 2.
  EXPECT_EQ(list.Storage()[2], c);

  Probe heap = Counted(11);
  EXPECT_FALSE(heap.Inline());
  EXPECT_EQ(heap.Storage()[10], Nth(10));
}

// The first list decides both order and repetition: each of its entries found in the second is
// appended to the result, so {a, a, b} with {a} gives {a, a}. The result is never emptied first.
TEST(ListPtr, IntersectionAppendsInFirstOrder) {
  struct Case {
    const char* name;
    Items first, second, before, after;
  } cases[] = {
      {"duplicates of the first kept", {a, a, b}, {a}, {}, {a, a}},
      {"order of the first", {c, b, a}, {a, c}, {}, {c, a}},
      {"result not emptied", {a, b}, {b}, {c}, {c, b}},
      {"empty first", {}, {a}, {c}, {c}},
      {"empty second", {a}, {}, {}, {}},
      {"null entries match", {n, a}, {n}, {}, {n}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Probe first, second, out;
    for (G* e : tc.first) first.Append(e);
    for (G* e : tc.second) second.Append(e);
    for (G* e : tc.before) out.Append(e);
    List::Intersection(first, second, out);
    EXPECT_EQ(Contents(out), tc.after);
  }
}

TEST(ListPtr, IntersectionWithItself) {
  Probe list;
  Fill(list, {a, b, a});
  Probe out;
  List::Intersection(list, list, out);
  EXPECT_EQ(Contents(out), (Items{a, b, a}));
  // The result may be an input: only the first list's original elements count.
  List::Intersection(list, list, list);
  // The three original entries all match and are appended once, giving six. If the scan followed
  // the growing list it would keep meeting its own additions.
  EXPECT_EQ(Contents(list), (Items{a, b, a, a, b, a}));
  Probe second;
  Fill(second, {b});
  // The list now holds six entries, two of them b, so two more b are appended.
  List::Intersection(list, second, list);
  EXPECT_EQ(Contents(list), (Items{a, b, a, a, b, a, b, b}));
}

struct FatalCase {
  const char* name;
  std::function<void(List&)> misuse;
  const char* message;
  const char* source;
};

TEST(ListPtr, BadPositionsAreFatal) {
  // These texts are compared whole with the reported message, so rewording a condition in the
  // list's assertions means changing it here too.
  const char* access = "AssertionFailed:iPos > 0 && iPos <= _Size";
  const char* insert = "AssertionFailed:iPos >= 1 && iPos <= _Size+1";
  const char* swap =
      "AssertionFailed:iPos1 > 0 && iPos1 <= _Size && iPos2 > 0 && iPos2 <= _Size";
  const char* header = "ListPOfKELZEBGeometry.h";
  const char* source = "ListPOfKELZEBGeometry.cpp";
  const FatalCase cases[] = {
      {"operator[] 0", [](List& l) { l[0] = a; }, access, header},
      {"operator[] size+1", [](List& l) { l[4] = a; }, access, header},
      {"const operator[] size+1", [](List& l) { (void)static_cast<const List&>(l)[4]; }, access,
       header},
      {"const operator[] -1", [](List& l) { (void)static_cast<const List&>(l)[-1]; }, access,
       header},
      {"InsertAt 0", [](List& l) { l.InsertAt(0, a); }, insert, source},
      {"InsertAt size+2", [](List& l) { l.InsertAt(5, a); }, insert, source},
      {"RemovePosition 0", [](List& l) { l.RemovePosition(0); }, access, source},
      {"RemovePosition size+1", [](List& l) { l.RemovePosition(4); }, access, source},
      {"Swap first 0", [](List& l) { l.Swap(0, 1); }, swap, source},
      {"Swap second size+1", [](List& l) { l.Swap(1, 4); }, swap, source},
  };
  // The guard has to live through the whole loop, so that each misuse arrives as an exception the
  // test can catch.
  KELFatalThrowGuard guard;
  for (const FatalCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    Probe list;
    Fill(list, {a, b, c});
    try {
      tc.misuse(list);
      // Reached only when the misuse returned normally.
      ADD_FAILURE() << "no fatal error";
    } catch (const KELFatalErrorException& fatal) {
      EXPECT_EQ(fatal.Message, tc.message);
      EXPECT_EQ(fatal.Source, tc.source);
      EXPECT_GT(fatal.Line, 0);
    }
    // A refused call must leave the list as it was, so the position has to be checked before any
    // element is moved or written.
    EXPECT_EQ(Contents(list), (Items{a, b, c}));
  }
}

// Position 1 is the lowest valid one elsewhere, but with a size of 0 even it is out of range, also
// when swapped with itself.
TEST(ListPtr, EmptyListAccessIsFatal) {
  KELFatalThrowGuard guard;
  Probe list;
  EXPECT_THROW(list[1], KELFatalErrorException);
  EXPECT_THROW(list.RemovePosition(1), KELFatalErrorException);
  EXPECT_THROW(list.Swap(1, 1), KELFatalErrorException);
}

// std::less orders any two pointers consistently, which the built-in < does not promise for
// pointers into different objects.
int ByAddress(G* iLeft, G* iRight) {
  const std::less<G*> less;
  return less(iLeft, iRight) ? -1 : (less(iRight, iLeft) ? 1 : 0);
}
int ByAddressDown(G* iLeft, G* iRight) { return ByAddress(iRight, iLeft); }
// Receives the addresses of two slots, as a qsort comparator does, so each must be dereferenced
// once to get the pointers to compare.
int SlotsByAddress(G** iLeft, G** iRight) { return ByAddress(*iLeft, *iRight); }

int comparatorCalls = 0;
int CountingEqual(G*, G*) {
  ++comparatorCalls;
  return 0;
}
// Returns 7 rather than 1 so that the tests can see whether Compare passes on the comparator's own
// value or just its sign.
int FirstDiffers(G* iLeft, G* iRight) { return iLeft == iRight ? 0 : 7; }

// QuickSort leaves its comparator in the class slot, while QuickSort_s takes a comparator on slots
// and must leave that slot unchanged.
TEST(ListPtr, QuickSortUsesTheClassSlot) {
  Probe list;
  Fill(list, {c, a, n, b, a});
  list.QuickSort(&ByAddress);
  EXPECT_EQ(Contents(list), (Items{n, a, a, b, c}));
  EXPECT_EQ(Probe::Slot(), &ByAddress);

  list.QuickSort_s(&SlotsByAddress);
  EXPECT_EQ(Contents(list), (Items{n, a, a, b, c}));
  EXPECT_EQ(Probe::Slot(), &ByAddress);

  Probe big = Counted(30);
  big.QuickSort(&ByAddressDown);
  Items down = CountedItems(30);
  std::reverse(down.begin(), down.end());
  EXPECT_EQ(Contents(big), down);
  // The list is in falling order at this point, so this call shows that QuickSort_s really
  // reorders, here on a heap array of 30.
  big.QuickSort_s(&SlotsByAddress);
  EXPECT_EQ(Contents(big), CountedItems(30));
}

TEST(ListPtr, SortWithoutComparatorKeepsOrder) {
  Probe list;
  Fill(list, {c, a, b});
  list.QuickSort(nullptr);
  list.QuickSort_s(nullptr);
  EXPECT_EQ(Contents(list), (Items{c, a, b}));
}

// Sizes are compared first, and a shorter list gives -1 without any call to the comparator. With
// equal sizes the first non-zero comparator result is returned.
TEST(ListPtr, Compare) {
  Probe one, two, ab, ac, empty1, empty2;
  Fill(one, {a});
  Fill(two, {a, b});
  Fill(ab, {a, b});
  Fill(ac, {a, c});

  comparatorCalls = 0;
  EXPECT_EQ(List::Compare(one, two, &CountingEqual), -1);
  EXPECT_EQ(List::Compare(two, one, &CountingEqual), 1);
  EXPECT_EQ(comparatorCalls, 0);
  EXPECT_EQ(List::Compare(empty1, empty2, &FirstDiffers), 0);
  EXPECT_EQ(List::Compare(ac, ac, &FirstDiffers), 0);
  // The first elements are equal and give 0, then b against c gives 7, which comes back unaltered.
  EXPECT_EQ(List::Compare(ab, ac, &FirstDiffers), 7);
  EXPECT_EQ(List::Compare(ab, two, &FirstDiffers), 0);
  EXPECT_EQ(List::Compare(ab, ac, &ByAddress), ByAddress(b, c));
  EXPECT_EQ(Probe::Slot(), &ByAddress);

  EXPECT_EQ(List::Compare_s(ab, ac, &FirstDiffers), 7);
  EXPECT_EQ(List::Compare_s(one, two, &FirstDiffers), -1);
  // Compare_s was just called with another comparator, yet the slot still holds the one from the
  // last Compare.
  EXPECT_EQ(Probe::Slot(), &ByAddress);

  // With no comparator, lists of equal size count as equal even though b and c differ, and unequal
  // sizes still decide the result.
  EXPECT_EQ(List::Compare(ab, ac, nullptr), 0);
  EXPECT_EQ(List::Compare_s(one, two, nullptr), -1);
}

}  // namespace
