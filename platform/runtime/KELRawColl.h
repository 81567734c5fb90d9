// Growable array of plain values with 1-based positions, shared by the
// runtime's raw collections of int, void* and double. It owns its storage,
// not what a stored pointer points to.
#pragma once

#include <vector>

#include "KELCollecRoot.h"
#include "KELFatal.h"

template <class T>
class KELRawColl : public KELCollecRoot {
 public:
  KELRawColl() = default;
  // Reserves room for that many values; the array stays empty.
  explicit KELRawColl(int iInitialAlloc) {
    if (iInitialAlloc > 0) _Values.reserve(static_cast<size_t>(iInitialAlloc));
  }

  int Size() const { return static_cast<int>(_Values.size()); }
  // Grows with zeros (null pointers) or drops the tail.
  void Size(int iSize) {
    if (iSize < 0) KELFatalError("AssertionFailed:iSize >= 0", KELRawCollSource, __LINE__);
    _Values.resize(static_cast<size_t>(iSize), T());
  }

  void Append(T iValue) { _Values.push_back(iValue); }
  // Appends the other's values in order; appending an array to itself
  // doubles it.
  void Append(const KELRawColl& iOther) {
    const size_t count = iOther._Values.size();
    _Values.reserve(_Values.size() + count);
    for (size_t i = 0; i < count; ++i) _Values.push_back(iOther._Values[i]);
  }

  T& operator[](int iPos) {
    CheckPosition(iPos, __LINE__);
    return _Values[static_cast<size_t>(iPos - 1)];
  }
  const T& operator[](int iPos) const {
    CheckPosition(iPos, __LINE__);
    return _Values[static_cast<size_t>(iPos - 1)];
  }
  void Set(int iPos, T iValue) { (*this)[iPos] = iValue; }

  // Inserts before iPos; Size()+1 appends.
  void InsertAt(int iPos, T iValue) {
    if (iPos < 1 || iPos > Size() + 1)
      KELFatalError("AssertionFailed:iPos >= 1 && iPos <= _Size+1", KELRawCollSource, __LINE__);
    _Values.insert(_Values.begin() + (iPos - 1), iValue);
  }

  void RemovePosition(int iPos) {
    CheckPosition(iPos, __LINE__);
    _Values.erase(_Values.begin() + (iPos - 1));
  }

  // First position at or after iStartPos holding the value; 0 when none.
  // A start before 1 searches the whole array.
  int Locate(T iValue, int iStartPos = 1) const {
    for (int pos = iStartPos < 1 ? 1 : iStartPos; pos <= Size(); ++pos)
      if (_Values[static_cast<size_t>(pos - 1)] == iValue) return pos;
    return 0;
  }

  void RemoveAll(KELCollec::MemoryHandling iMode = KELCollec::ReleaseAllocation) {
    _Values.clear();
    if (iMode == KELCollec::ReleaseAllocation) _Values.shrink_to_fit();
  }

 private:
  static constexpr const char* KELRawCollSource = "KELRawColl.h";

  void CheckPosition(int iPos, int iLine) const {
    if (iPos < 1 || iPos > Size())
      KELFatalError("AssertionFailed:iPos > 0 && iPos <= _Size", KELRawCollSource, iLine);
  }

  std::vector<T> _Values;  // position i is element i-1
};

extern template class KELRawColl<int>;
extern template class KELRawColl<void*>;
extern template class KELRawColl<double>;
