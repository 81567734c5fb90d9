// Test view of a pointer list: exposes its capacity, storage and comparator slot.
// Owned by the list tests; elements are stand-in addresses that are never dereferenced.
#pragma once

#include <initializer_list>
#include <type_traits>
#include <vector>

template <class L>
class ListProbe : public L {
 public:
  using L::L;
  ListProbe(const L& iList) : L(iList) {}

  int Capacity() const { return this->_Capacity; }
  bool Inline() const { return this->Storage() == this->_StaticBlock; }
  static auto Slot() { return L::_CompareFunction; }
};

// Distinct, stable addresses standing for elements of type T.
template <class T>
T* Elem(int iIndex) {
  alignas(8) static char cells[64][8];
  return reinterpret_cast<T*>(cells[iIndex]);
}

template <class L, class T>
void Fill(L& ioList, std::initializer_list<T*> iElems) {
  for (T* elem : iElems) ioList.Append(elem);
}

template <class L>
auto Contents(const L& iList) {
  std::vector<std::remove_reference_t<decltype(iList.Storage()[0])>> out;
  for (int i = 1; i <= iList.Size(); ++i) out.push_back(iList[i]);
  return out;
}
