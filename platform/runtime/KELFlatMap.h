// A hash map of integer or pointer keys in one array (open addressing,
// linear probing): adding a key costs no allocation of its own, and a
// look-up one or two probes. The zero key (0, null) marks a free slot and
// cannot be stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

template <class Key, class Value>
class KELFlatMap {
  static_assert(std::is_integral_v<Key> || std::is_pointer_v<Key>, "integer or pointer keys");

 public:
  struct Slot {
    Key First{};
    Value Second{};
  };

  // The value of a key, or null.
  Value* Find(Key iKey) {
    const size_t i = Locate(iKey);
    return i == kNone ? nullptr : &_Slots[i].Second;
  }
  const Value* Find(Key iKey) const { return const_cast<KELFlatMap*>(this)->Find(iKey); }
  bool Contains(Key iKey) const { return Find(iKey) != nullptr; }

  // The value of the key, added as iValue when the key was not there;
  // true when it was added. A zero key is refused (null, false).
  std::pair<Value*, bool> Insert(Key iKey, const Value& iValue) {
    if (iKey == Key{}) return {nullptr, false};
    if (2 * (_Count + 1) > _Slots.size()) Rehash(_Slots.empty() ? 16 : 2 * _Slots.size());
    size_t i = Home(iKey);
    while (_Slots[i].First != Key{} && _Slots[i].First != iKey) i = (i + 1) & _Mask;
    if (_Slots[i].First == iKey) return {&_Slots[i].Second, false};
    _Slots[i] = {iKey, iValue};
    ++_Count;
    return {&_Slots[i].Second, true};
  }
  // Adds the key or gives it the new value.
  void Set(Key iKey, const Value& iValue) {
    auto [value, added] = Insert(iKey, iValue);
    if (value && !added) *value = iValue;
  }

  // Takes a key out; the keys after it in its run move back, so that every
  // look-up still stops at the first free slot. False when it was not there.
  bool Erase(Key iKey) {
    size_t hole = Locate(iKey);
    if (hole == kNone) return false;
    for (size_t i = (hole + 1) & _Mask; _Slots[i].First != Key{}; i = (i + 1) & _Mask) {
      const size_t home = Home(_Slots[i].First);
      // The key at i stays when its home lies after the hole, up to i
      // (cyclically); else it fills the hole.
      const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
      if (!stays) {
        _Slots[hole] = _Slots[i];
        hole = i;
      }
    }
    _Slots[hole] = Slot{};
    --_Count;
    return true;
  }

  // Room for iCount keys without growing.
  void Reserve(size_t iCount) {
    size_t size = 16;
    while (size < 2 * iCount) size *= 2;
    if (size > _Slots.size()) Rehash(size);
  }
  size_t Size() const { return _Count; }
  bool Empty() const { return _Count == 0; }
  // Empty, keeping the array when it is not far more than iCount keys need.
  void Clear(size_t iCount) {
    if (_Slots.size() > 8 * (iCount + 8)) {
      Clear();
      Reserve(iCount);
      return;
    }
    for (Slot& slot : _Slots) slot = Slot{};
    _Count = 0;
  }
  void Clear() {
    _Slots.clear();
    _Mask = 0;
    _Shift = 64;
    _Count = 0;
  }
  // Each stored key and value, in no order.
  template <class F>
  void ForEach(F&& iVisit) const {
    for (const Slot& slot : _Slots)
      if (slot.First != Key{}) iVisit(slot.First, slot.Second);
  }

 private:
  static constexpr size_t kNone = ~size_t{0};
  size_t Locate(Key iKey) const {
    if (iKey == Key{} || _Count == 0) return kNone;
    for (size_t i = Home(iKey);; i = (i + 1) & _Mask) {
      if (_Slots[i].First == iKey) return i;
      if (_Slots[i].First == Key{}) return kNone;
    }
  }
  static uint64_t Bits(Key iKey) {
    if constexpr (std::is_pointer_v<Key>) return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(iKey));
    else return static_cast<uint64_t>(iKey);
  }
  // Integers (which may come from outside) by Fibonacci hashing: the high
  // bits of the product spread near keys. Pointers, which come from the
  // allocator, keep their order within a stretch of memory as long as the
  // array: objects made one after the other land in neighbouring slots,
  // so a walk over them reads the array in order; each stretch starts at
  // its own spread offset, so that stretches filled alike do not pile up
  // on the same slots.
  size_t Home(Key iKey) const {
    if constexpr (std::is_pointer_v<Key>) {
      const uint64_t granule = Bits(iKey) >> 4;
      const unsigned bits = 64 - _Shift;
      const uint64_t stretch = bits < 64 ? granule >> bits : 0;
      return static_cast<size_t>((granule + stretch * 0x9E3779B97F4A7C15ull) & _Mask);
    } else {
      return static_cast<size_t>((Bits(iKey) * 0x9E3779B97F4A7C15ull) >> _Shift);
    }
  }
  void Rehash(size_t iSize) {
    std::vector<Slot> old;
    old.swap(_Slots);
    _Slots.assign(iSize, Slot{});
    _Mask = iSize - 1;
    _Shift = 64;
    for (size_t s = iSize; s > 1; s >>= 1) --_Shift;
    _Count = 0;
    for (const Slot& slot : old)
      if (slot.First != Key{}) Insert(slot.First, slot.Second);
  }

  std::vector<Slot> _Slots;
  size_t _Mask = 0;
  unsigned _Shift = 64;
  size_t _Count = 0;
};
