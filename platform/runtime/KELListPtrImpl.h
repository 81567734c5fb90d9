// Shared implementation of the library's typed pointer lists: 1-based growable
// arrays of T* that own their heap array but never their elements.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "KELCollecRoot.h"
#include "KELFatal.h"

// Each concrete list class L passes itself as L, so that every list class gets
// its own comparator slot. L provides the private names _HeaderName and
// _SourceName that fatal reports carry, and its own exported _SBSize.
template <class T, class L>
class KELListPtrImpl : public KELCollecRoot {
 public:
  typedef int (*ElementComparator)(T*, T*);
  typedef int (*SlotComparator)(T**, T**);

  // Number of inline slots, used until the list needs more.
  static constexpr int _SBSize = 10;

  ~KELListPtrImpl() override;

  int operator==(const L& iOther) const;
  int operator!=(const L& iOther) const;

  // Inline so that element access costs no call; the check reports the header.
  T*& operator[](int iPos) {
    if (iPos <= 0 || iPos > _Size) KELFatalError(_PositionCheck, L::_HeaderName, __LINE__);
    return _Storage[iPos - 1];
  }
  T* operator[](int iPos) const {
    if (iPos <= 0 || iPos > _Size) KELFatalError(_PositionCheck, L::_HeaderName, __LINE__);
    return _Storage[iPos - 1];
  }

  int Size() const { return _Size; }
  void Size(int iSize);

  void Append(T* iElem) {
    if (_Size == _Capacity) MoveStorage(Doubled(_Capacity));
    _Storage[_Size++] = iElem;
  }
  void Append(const L& iOther);
  void InsertAt(int iPos, T* iElem);

  // Inline: most lists are short, where a call would cost as much as the scan.
  int Locate(T* iElem, int iStart) const {
    // Positions before the first do not exist: search from the first.
    const int start = std::max(iStart, 1);
    if (start > _Size) return 0;
    T** const end = _Storage + _Size;
    T** const found = std::find(_Storage + start - 1, end, iElem);
    return found == end ? 0 : static_cast<int>(found - _Storage) + 1;
  }
  int NbOccur(T* iElem);

  void RemovePosition(int iPos);
  int RemoveValue(T* iElem);
  int Remove(const L& iOther);
  void RemoveAll(KELCollec::MemoryHandling iMode);
  int RemoveDuplicates(L* oRemoved);
  int RemoveNulls();

  void Swap(int iPos1, int iPos2);
  void FillArray(T** oArray, int iCount) const;
  T** Storage() const;

  void QuickSort(ElementComparator iCompare);
  void QuickSort_s(SlotComparator iCompare);

  static int Compare(const L& iList1, const L& iList2, ElementComparator iCompare);
  static int Compare_s(const L& iList1, const L& iList2, ElementComparator iCompare);
  static void Intersection(const L& iList1, const L& iList2, L& ioResult);

 protected:
  explicit KELListPtrImpl(int iInitialAlloc);
  KELListPtrImpl(const KELListPtrImpl& iCopy);
  KELListPtrImpl(T** iArray, int iCount);
  KELListPtrImpl& operator=(const KELListPtrImpl& iCopy);

  void GetStorage(int iCount, T**& oArray);
  void FreeStorage(T**& ioArray);

  int _Size;                  // number of elements
  int _Capacity;              // usable slots: _SBSize inline, else the heap array's length
  T* _StaticBlock[_SBSize];   // inline slots, so small lists never touch the heap
  T** _Storage;               // first slot in use: _StaticBlock or a heap array

  // Class-wide comparator that QuickSort and Compare store and call back.
  static ElementComparator _CompareFunction;

 private:
  static constexpr const char _PositionCheck[] = "AssertionFailed:iPos > 0 && iPos <= _Size";
  static constexpr const char _InsertCheck[] = "AssertionFailed:iPos >= 1 && iPos <= _Size+1";
  static constexpr const char _SwapCheck[] =
      "AssertionFailed:iPos1 > 0 && iPos1 <= _Size && iPos2 > 0 && iPos2 <= _Size";

  static const KELListPtrImpl& Base(const L& iList) { return iList; }
  static int Doubled(int iCapacity);
  static int Summed(int iSize1, int iSize2);
  void CopyFrom(T* const* iArray, int iCount);
  void MoveStorage(int iNewCapacity);
  void ReleaseStorage();
  static int CompareWith(const KELListPtrImpl& iList1, const KELListPtrImpl& iList2,
                         ElementComparator iCompare);
  static int ClassSlotAdapter(const void* iSlot1, const void* iSlot2);
  static int SlotAdapter(const void* iSlot1, const void* iSlot2);
  static SlotComparator& CurrentSlotComparator();
};

template <class T, class L>
typename KELListPtrImpl<T, L>::ElementComparator KELListPtrImpl<T, L>::_CompareFunction = nullptr;

template <class T, class L>
KELListPtrImpl<T, L>::KELListPtrImpl(int iInitialAlloc)
    : _Size(0), _Capacity(_SBSize), _StaticBlock(), _Storage(_StaticBlock) {
  if (iInitialAlloc > _SBSize) {
    GetStorage(iInitialAlloc, _Storage);
    _Capacity = iInitialAlloc;
  }
}

template <class T, class L>
KELListPtrImpl<T, L>::KELListPtrImpl(const KELListPtrImpl& iCopy)
    : KELCollecRoot(), _Size(0), _Capacity(_SBSize), _StaticBlock(), _Storage(_StaticBlock) {
  CopyFrom(iCopy._Storage, iCopy._Size);
}

template <class T, class L>
KELListPtrImpl<T, L>::KELListPtrImpl(T** iArray, int iCount)
    : _Size(0), _Capacity(_SBSize), _StaticBlock(), _Storage(_StaticBlock) {
  CopyFrom(iArray, iCount);
}

template <class T, class L>
KELListPtrImpl<T, L>::~KELListPtrImpl() {
  ReleaseStorage();
}

// Only for a freshly constructed (inline, empty) list; capacity stays inline
// when the pointers fit, otherwise it is exactly their number.
template <class T, class L>
void KELListPtrImpl<T, L>::CopyFrom(T* const* iArray, int iCount) {
  // A negative count would leave a negative size behind: copy nothing.
  const int count = std::max(iCount, 0);
  if (count > _SBSize) {
    GetStorage(count, _Storage);
    _Capacity = count;
  }
  std::copy_n(iArray, count, _Storage);
  _Size = count;
}

template <class T, class L>
KELListPtrImpl<T, L>& KELListPtrImpl<T, L>::operator=(const KELListPtrImpl& iCopy) {
  if (this == &iCopy) return *this;
  if (iCopy._Size > _Capacity) {
    T** fresh = nullptr;
    GetStorage(iCopy._Size, fresh);
    ReleaseStorage();
    _Storage = fresh;
    _Capacity = iCopy._Size;
  }
  std::copy_n(iCopy._Storage, iCopy._Size, _Storage);
  _Size = iCopy._Size;
  return *this;
}

template <class T, class L>
int KELListPtrImpl<T, L>::operator==(const L& iOther) const {
  const KELListPtrImpl& other = Base(iOther);
  if (this == &other) return 1;
  if (_Size != other._Size) return 0;
  return std::equal(_Storage, _Storage + _Size, other._Storage) ? 1 : 0;
}

template <class T, class L>
int KELListPtrImpl<T, L>::operator!=(const L& iOther) const {
  return *this == iOther ? 0 : 1;
}

template <class T, class L>
void KELListPtrImpl<T, L>::Size(int iSize) {
  // A negative size would break every later operation: treat it as empty.
  const int size = std::max(iSize, 0);
  if (size > _Capacity) MoveStorage(size);
  if (size > _Size) std::fill(_Storage + _Size, _Storage + size, nullptr);
  _Size = size;
}

template <class T, class L>
void KELListPtrImpl<T, L>::Append(const L& iOther) {
  const KELListPtrImpl& other = Base(iOther);
  // Read before growing: other may be this list.
  const int count = other._Size;
  const int total = Summed(_Size, count);
  if (total > _Capacity) MoveStorage(total);
  std::copy_n(other._Storage, count, _Storage + _Size);
  _Size += count;
}

template <class T, class L>
void KELListPtrImpl<T, L>::InsertAt(int iPos, T* iElem) {
  if (iPos < 1 || iPos > _Size + 1) KELFatalError(_InsertCheck, L::_SourceName, __LINE__);
  const int index = iPos - 1;
  if (_Size == _Capacity) {
    // One pass into the new array: the head, the new element, the tail.
    const int capacity = Doubled(_Capacity);
    T** fresh = nullptr;
    GetStorage(capacity, fresh);
    std::copy_n(_Storage, index, fresh);
    fresh[index] = iElem;
    std::copy(_Storage + index, _Storage + _Size, fresh + index + 1);
    ReleaseStorage();
    _Storage = fresh;
    _Capacity = capacity;
  } else {
    std::copy_backward(_Storage + index, _Storage + _Size, _Storage + _Size + 1);
    _Storage[index] = iElem;
  }
  ++_Size;
}

template <class T, class L>
int KELListPtrImpl<T, L>::NbOccur(T* iElem) {
  return static_cast<int>(std::count(_Storage, _Storage + _Size, iElem));
}

template <class T, class L>
void KELListPtrImpl<T, L>::RemovePosition(int iPos) {
  if (iPos <= 0 || iPos > _Size) KELFatalError(_PositionCheck, L::_SourceName, __LINE__);
  std::copy(_Storage + iPos, _Storage + _Size, _Storage + iPos - 1);
  --_Size;
}

template <class T, class L>
int KELListPtrImpl<T, L>::RemoveValue(T* iElem) {
  const int pos = Locate(iElem, 1);
  if (pos != 0) RemovePosition(pos);
  return pos;
}

template <class T, class L>
int KELListPtrImpl<T, L>::Remove(const L& iOther) {
  const KELListPtrImpl& other = Base(iOther);
  if (this == &other) {
    const int removed = _Size;
    _Size = 0;
    ReleaseStorage();
    return removed;
  }
  int removed = 0;
  for (int i = 0; i < other._Size; ++i) {
    if (RemoveValue(other._Storage[i]) != 0) ++removed;
  }
  return removed;
}

template <class T, class L>
void KELListPtrImpl<T, L>::RemoveAll(KELCollec::MemoryHandling iMode) {
  _Size = 0;
  if (iMode == KELCollec::ReleaseAllocation) ReleaseStorage();
}

template <class T, class L>
int KELListPtrImpl<T, L>::RemoveDuplicates(L* oRemoved) {
  if (_Size < 2) return 0;
  // Positions sorted by pointer find the duplicates in n log n: the export
  // hands over lists of thousands of cells, too many for a pairwise scan.
  std::vector<std::pair<T*, int>> byPointer;
  byPointer.reserve(static_cast<size_t>(_Size));
  for (int i = 0; i < _Size; ++i) byPointer.emplace_back(_Storage[i], i);
  std::sort(byPointer.begin(), byPointer.end(), [](const std::pair<T*, int>& a, const std::pair<T*, int>& b) {
    return std::less<T*>()(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  // Each position's survivor: the first position holding the same pointer.
  std::vector<std::pair<int, int>> dropped;  // (survivor, position)
  for (size_t k = 1; k < byPointer.size(); ++k) {
    if (byPointer[k].first != byPointer[k - 1].first) continue;
    const int survivor = dropped.empty() || dropped.back().second != byPointer[k - 1].second
                             ? byPointer[k - 1].second
                             : dropped.back().first;
    dropped.emplace_back(survivor, byPointer[k].second);
  }
  if (dropped.empty()) return 0;
  // The removed pointers go out grouped by survivor, in list order, as a
  // scan from the front removes them.
  std::sort(dropped.begin(), dropped.end());
  std::vector<T*> removedElems;
  if (oRemoved != nullptr) {
    removedElems.reserve(dropped.size());
    for (const std::pair<int, int>& d : dropped) removedElems.push_back(_Storage[d.second]);
  }
  std::vector<bool> gone(static_cast<size_t>(_Size), false);
  for (const std::pair<int, int>& d : dropped) gone[static_cast<size_t>(d.second)] = true;
  int kept = 0;
  for (int i = 0; i < _Size; ++i)
    if (!gone[static_cast<size_t>(i)]) _Storage[kept++] = _Storage[i];
  _Size = kept;
  // Appending only now also serves a caller that passes the list itself.
  for (T* elem : removedElems) oRemoved->Append(elem);
  return static_cast<int>(dropped.size());
}

template <class T, class L>
int KELListPtrImpl<T, L>::RemoveNulls() {
  int removed = 0;
  for (int pos = Locate(nullptr, 1); pos != 0; pos = Locate(nullptr, pos)) {
    RemovePosition(pos);
    ++removed;
  }
  return removed;
}

template <class T, class L>
void KELListPtrImpl<T, L>::Swap(int iPos1, int iPos2) {
  if (iPos1 <= 0 || iPos1 > _Size || iPos2 <= 0 || iPos2 > _Size)
    KELFatalError(_SwapCheck, L::_SourceName, __LINE__);
  if (iPos1 != iPos2) std::swap(_Storage[iPos1 - 1], _Storage[iPos2 - 1]);
}

template <class T, class L>
void KELListPtrImpl<T, L>::FillArray(T** oArray, int iCount) const {
  const int count = std::min(iCount, _Size);
  if (count > 0) std::copy_n(_Storage, count, oArray);
}

template <class T, class L>
T** KELListPtrImpl<T, L>::Storage() const {
  return _Storage;
}

template <class T, class L>
int KELListPtrImpl<T, L>::ClassSlotAdapter(const void* iSlot1, const void* iSlot2) {
  return _CompareFunction(*static_cast<T* const*>(iSlot1), *static_cast<T* const*>(iSlot2));
}

// The comparator of the QuickSort_s in progress on this thread; saved and
// restored around each sort so that nested sorts and other threads are safe.
template <class T, class L>
typename KELListPtrImpl<T, L>::SlotComparator& KELListPtrImpl<T, L>::CurrentSlotComparator() {
  static thread_local SlotComparator current = nullptr;
  return current;
}

template <class T, class L>
int KELListPtrImpl<T, L>::SlotAdapter(const void* iSlot1, const void* iSlot2) {
  // qsort hands out const addresses of the caller's own slots.
  return CurrentSlotComparator()(static_cast<T**>(const_cast<void*>(iSlot1)),
                                 static_cast<T**>(const_cast<void*>(iSlot2)));
}

template <class T, class L>
void KELListPtrImpl<T, L>::QuickSort(ElementComparator iCompare) {
  _CompareFunction = iCompare;
  // Without a comparator there is no order to establish: leave the list as it is.
  if (iCompare == nullptr) return;
  std::qsort(_Storage, static_cast<size_t>(_Size), sizeof(T*), &ClassSlotAdapter);
}

template <class T, class L>
void KELListPtrImpl<T, L>::QuickSort_s(SlotComparator iCompare) {
  if (iCompare == nullptr) return;
  SlotComparator& current = CurrentSlotComparator();
  const SlotComparator outer = current;
  current = iCompare;
  std::qsort(_Storage, static_cast<size_t>(_Size), sizeof(T*), &SlotAdapter);
  current = outer;
}

// A missing comparator counts every pair as equal: sizes alone decide.
template <class T, class L>
int KELListPtrImpl<T, L>::CompareWith(const KELListPtrImpl& iList1, const KELListPtrImpl& iList2,
                                      ElementComparator iCompare) {
  if (&iList1 == &iList2) return 0;
  if (iList1._Size != iList2._Size) return iList1._Size < iList2._Size ? -1 : 1;
  if (iCompare == nullptr) return 0;
  for (int i = 0; i < iList1._Size; ++i) {
    const int result = iCompare(iList1._Storage[i], iList2._Storage[i]);
    if (result != 0) return result;
  }
  return 0;
}

template <class T, class L>
int KELListPtrImpl<T, L>::Compare(const L& iList1, const L& iList2, ElementComparator iCompare) {
  _CompareFunction = iCompare;
  return CompareWith(Base(iList1), Base(iList2), _CompareFunction);
}

template <class T, class L>
int KELListPtrImpl<T, L>::Compare_s(const L& iList1, const L& iList2, ElementComparator iCompare) {
  return CompareWith(Base(iList1), Base(iList2), iCompare);
}

template <class T, class L>
void KELListPtrImpl<T, L>::Intersection(const L& iList1, const L& iList2, L& ioResult) {
  const KELListPtrImpl& list1 = Base(iList1);
  const KELListPtrImpl& list2 = Base(iList2);
  if (&list1 == &list2) {
    ioResult.Append(iList1);
    return;
  }
  // The result may be one of the inputs: read sizes and slots afresh each
  // time, and stop at the first list's original size.
  const int count = list1._Size;
  for (int i = 0; i < count; ++i) {
    T* elem = list1._Storage[i];
    if (list2.Locate(elem, 1) != 0) ioResult.Append(elem);
  }
}

template <class T, class L>
void KELListPtrImpl<T, L>::GetStorage(int iCount, T**& oArray) {
  oArray = new T*[static_cast<size_t>(iCount)];
}

template <class T, class L>
void KELListPtrImpl<T, L>::FreeStorage(T**& ioArray) {
  if (ioArray != nullptr) {
    delete[] ioArray;
    ioArray = nullptr;
  }
}

// Capacities stay within int; beyond it the request is as unsatisfiable as a
// failed allocation, and reported the same way.
template <class T, class L>
int KELListPtrImpl<T, L>::Doubled(int iCapacity) {
  if (iCapacity > INT_MAX / 2) throw std::bad_array_new_length();
  return 2 * iCapacity;
}

template <class T, class L>
int KELListPtrImpl<T, L>::Summed(int iSize1, int iSize2) {
  if (iSize1 > INT_MAX - iSize2) throw std::bad_array_new_length();
  return iSize1 + iSize2;
}

// The new array is taken before anything changes, so a failed allocation
// leaves the list as it was.
template <class T, class L>
void KELListPtrImpl<T, L>::MoveStorage(int iNewCapacity) {
  T** fresh = nullptr;
  GetStorage(iNewCapacity, fresh);
  std::copy_n(_Storage, _Size, fresh);
  ReleaseStorage();
  _Storage = fresh;
  _Capacity = iNewCapacity;
}

// Back to the inline slots; the one test that decides every release.
template <class T, class L>
void KELListPtrImpl<T, L>::ReleaseStorage() {
  if (_Capacity > _SBSize) {
    FreeStorage(_Storage);
    _Storage = _StaticBlock;
    _Capacity = _SBSize;
  }
}

// Declares list class KELListPtr<Elem> in its header ListPOf<Elem>.h; the code
// itself is instantiated once, in ListPOf<Elem>.cpp, by KEL_DEFINE_LISTPTR.
#define KEL_DECLARE_LISTPTR(Elem)                                            \
  class Elem;                                                                \
  class KELListPtr##Elem;                                                    \
  extern template class KELListPtrImpl<Elem, KELListPtr##Elem>;              \
  class KELListPtr##Elem : public KELListPtrImpl<Elem, KELListPtr##Elem> {   \
   public:                                                                   \
    static const int _SBSize = KELListPtrImpl::_SBSize;                      \
    KELListPtr##Elem(int iInitialAlloc = 0);                                 \
    KELListPtr##Elem(const KELListPtr##Elem& iCopy);                         \
    KELListPtr##Elem(Elem** iArray, int iCount);                             \
    ~KELListPtr##Elem() override;                                            \
    KELListPtr##Elem& operator=(const KELListPtr##Elem& iCopy);              \
                                                                             \
   private:                                                                  \
    friend class KELListPtrImpl<Elem, KELListPtr##Elem>;                     \
    static constexpr const char* _HeaderName = "ListPOf" #Elem ".h";         \
    static constexpr const char* _SourceName = "ListPOf" #Elem ".cpp";       \
  }

#define KEL_DEFINE_LISTPTR(Elem)                                             \
  template class KELListPtrImpl<Elem, KELListPtr##Elem>;                     \
  const int KELListPtr##Elem::_SBSize;                                       \
  KELListPtr##Elem::KELListPtr##Elem(int iInitialAlloc)                      \
      : KELListPtrImpl(iInitialAlloc) {}                                     \
  KELListPtr##Elem::KELListPtr##Elem(const KELListPtr##Elem& iCopy)          \
      : KELListPtrImpl(iCopy) {}                                             \
  KELListPtr##Elem::KELListPtr##Elem(Elem** iArray, int iCount)              \
      : KELListPtrImpl(iArray, iCount) {}                                    \
  KELListPtr##Elem::~KELListPtr##Elem() = default;                           \
  KELListPtr##Elem& KELListPtr##Elem::operator=(const KELListPtr##Elem& iCopy) { \
    KELListPtrImpl::operator=(iCopy);                                        \
    return *this;                                                            \
  }
