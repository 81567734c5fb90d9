// An ordered set of positive integer tags, walked from the greatest down:
// tags up to a bound are bits of one array, so adding and taking out cost
// no allocation; tags above it go to an ordered tree. The bound follows a
// count that the owner reserves (the tags in use around the set), never
// the tags themselves (they may come from a stream): the array stays
// within about four bits per reserved tag plus a small base.
#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class KELTagSet {
 public:
  // Lets the array grow to cover about four times iCount tags.
  void Reserve(size_t iCount) {
    if (iCount > _Reserved) _Reserved = iCount;
  }

  // True when the tag was added; tags below 1 are refused (false).
  bool Insert(int iTag) {
    if (iTag <= 0) return false;
    if (!InArray(iTag)) Grow(iTag);
    if (!InArray(iTag)) {
      const bool added = _Far.insert(iTag).second;
      _Count += added;
      return added;
    }
    uint64_t& word = _Words[Word(iTag)];
    const uint64_t bit = Bit(iTag);
    if (word & bit) return false;
    word |= bit;
    ++_Count;
    return true;
  }
  // True when the tag was there.
  bool Erase(int iTag) {
    if (iTag <= 0) return false;
    if (InArray(iTag)) {
      uint64_t& word = _Words[Word(iTag)];
      const uint64_t bit = Bit(iTag);
      if (!(word & bit)) return false;
      word &= ~bit;
    } else if (_Far.erase(iTag) == 0) {
      return false;
    }
    --_Count;
    return true;
  }
  bool Contains(int iTag) const {
    if (iTag <= 0) return false;
    if (InArray(iTag)) return (_Words[Word(iTag)] & Bit(iTag)) != 0;
    return _Far.count(iTag) != 0;
  }
  size_t Size() const { return _Count; }
  bool Empty() const { return _Count == 0; }
  // Tags the array covers.
  uint64_t ArrayBits() const { return Bits(); }

  // The greatest tag of the set below iBelow (of all without it); 0 when
  // there is none.
  int Last(int64_t iBelow = INT64_MAX) const {
    if (iBelow <= 1) return 0;
    // Tags of the tree lie above every tag of the array.
    if (iBelow > INT_MAX) {
      if (!_Far.empty()) return *_Far.rbegin();
    } else if (auto it = _Far.lower_bound(static_cast<int>(iBelow)); it != _Far.begin()) {
      return *--it;
    }
    const uint64_t top = static_cast<uint64_t>(iBelow) - 1;  // the greatest tag it may be
    size_t word = 0;
    uint64_t bits = 0;
    if (top >= Bits()) {
      if (_Words.empty()) return 0;
      word = _Words.size() - 1;
      bits = _Words[word];
    } else {
      word = static_cast<size_t>(top / kWordBits);
      const unsigned shift = static_cast<unsigned>(kWordBits - 1 - top % kWordBits);
      bits = (_Words[word] << shift) >> shift;  // the bits of tags up to top
    }
    for (;;) {
      if (bits) return static_cast<int>(word * kWordBits + kWordBits - 1 - std::countl_zero(bits));
      if (word == 0) return 0;
      bits = _Words[--word];
    }
  }

 private:
  static constexpr uint64_t kWordBits = 64;
  static constexpr size_t kBase = 1024;

  static size_t Word(int iTag) { return static_cast<size_t>(iTag) / kWordBits; }
  static uint64_t Bit(int iTag) { return uint64_t{1} << (static_cast<unsigned>(iTag) % kWordBits); }
  uint64_t Bits() const { return _Words.size() * kWordBits; }
  bool InArray(int iTag) const { return static_cast<uint64_t>(iTag) < Bits(); }

  // Takes the array up to iTag when that stays within the bound; the
  // tree's tags it now covers move into it.
  void Grow(int iTag) {
    const uint64_t limit = 4 * (static_cast<uint64_t>(std::max(_Reserved, _Count)) + 1) + kBase;
    if (static_cast<uint64_t>(iTag) >= limit) return;
    uint64_t bits = _Words.empty() ? kBase : 2 * Bits();
    while (bits <= static_cast<uint64_t>(iTag)) bits *= 2;
    if (bits > limit) bits = limit;
    _Words.resize(static_cast<size_t>((bits + kWordBits - 1) / kWordBits), 0);
    while (!_Far.empty() && InArray(*_Far.begin())) {
      const int tag = *_Far.begin();
      _Far.erase(_Far.begin());
      _Words[Word(tag)] |= Bit(tag);
    }
  }

  std::vector<uint64_t> _Words;  // bit t of the array: tag t
  std::set<int> _Far;            // tags above the array
  size_t _Count = 0;
  size_t _Reserved = 0;
};
