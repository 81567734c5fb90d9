// A map of integer tags: tags are handed out one after the other, so most
// of them index one array directly (look-ups in tag order then walk memory
// in order, where a hash would jump across a table as large as the model);
// tags far above the count of entries, or below 1, go to a hash map. The
// array never grows past about four times the entries plus a small base,
// whatever the tags (they may come from a stream). The zero tag cannot be
// stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "KELFlatMap.h"

template <class Key, class Value>
class KELTagMap {
  static_assert(std::is_integral_v<Key>, "integer tags");

 public:
  Value* Find(Key iKey) {
    if (InArray(iKey)) {
      Slot& slot = _Array[static_cast<size_t>(iKey)];
      return slot.Used ? &slot.Data : nullptr;
    }
    return _Others.Find(iKey);
  }
  const Value* Find(Key iKey) const { return const_cast<KELTagMap*>(this)->Find(iKey); }
  bool Contains(Key iKey) const { return Find(iKey) != nullptr; }

  // The value of the key, added as iValue when the key was not there;
  // true when it was added. A zero key is refused (null, false).
  std::pair<Value*, bool> Insert(Key iKey, const Value& iValue) {
    if (iKey == Key{}) return {nullptr, false};
    if (!InArray(iKey)) Grow(iKey);
    if (!InArray(iKey)) {
      auto result = _Others.Insert(iKey, iValue);
      if (result.second) ++_Count;
      return result;
    }
    Slot& slot = _Array[static_cast<size_t>(iKey)];
    if (slot.Used) return {&slot.Data, false};
    slot = {iValue, true};
    ++_Count;
    return {&slot.Data, true};
  }
  // Adds the key or gives it the new value.
  void Set(Key iKey, const Value& iValue) {
    auto [value, added] = Insert(iKey, iValue);
    if (value && !added) *value = iValue;
  }
  // False when the key was not there.
  bool Erase(Key iKey) {
    if (InArray(iKey)) {
      Slot& slot = _Array[static_cast<size_t>(iKey)];
      if (!slot.Used) return false;
      slot = Slot{};
    } else if (!_Others.Erase(iKey)) {
      return false;
    }
    --_Count;
    return true;
  }

  // Room for about iCount entries of tags 1 to iTop, so that filling the
  // map moves nothing; iTop past what iCount entries may take (as for
  // Grow) keeps the array as it is. iCount comes from the caller's own
  // objects, or from a stream once checked against the bytes it holds.
  void Reserve(size_t iTop, size_t iCount) {
    if (iTop >= 4 * (std::max(iCount, _Count) + 1) + kBase || iTop < _Array.size()) return;
    _Array.resize(iTop + 1);
    MoveCovered();
  }

  size_t Size() const { return _Count; }
  size_t ArraySize() const { return _Array.size(); }
  bool Empty() const { return _Count == 0; }
  // Empty, keeping the array when it is not far more than iCount keys need.
  void Clear(size_t iCount) {
    if (_Array.size() > 8 * (iCount + kBase)) {
      Clear();
      return;
    }
    for (Slot& slot : _Array) slot = Slot{};
    _Others.Clear(iCount);
    _Count = 0;
  }
  void Clear() {
    _Array.clear();
    _Others.Clear();
    _Count = 0;
  }

 private:
  struct Slot {
    Value Data{};
    bool Used = false;
  };
  static constexpr size_t kBase = 1024;

  bool InArray(Key iKey) const { return iKey > Key{} && static_cast<size_t>(iKey) < _Array.size(); }

  // Takes the array up to iKey when the entries would fill at least a
  // quarter of it; the hash map's keys it now covers move into it.
  void Grow(Key iKey) {
    if (iKey <= Key{}) return;
    const size_t limit = 4 * (_Count + 1) + kBase;
    if (static_cast<size_t>(iKey) >= limit) return;
    size_t size = _Array.empty() ? kBase : 2 * _Array.size();
    while (size <= static_cast<size_t>(iKey)) size *= 2;
    if (size > limit) size = limit;
    _Array.resize(size);
    MoveCovered();
  }
  // The hash map's keys that the array covers now move into it.
  void MoveCovered() {
    if (_Others.Empty()) return;
    std::vector<std::pair<Key, Value>> moved;
    _Others.ForEach([&](Key iTag, const Value& iValue) {
      if (InArray(iTag)) moved.emplace_back(iTag, iValue);
    });
    for (const auto& [tag, value] : moved) {
      _Others.Erase(tag);
      _Array[static_cast<size_t>(tag)] = {value, true};
    }
  }

  std::vector<Slot> _Array;     // by tag, from 1
  KELFlatMap<Key, Value> _Others;
  size_t _Count = 0;
};
