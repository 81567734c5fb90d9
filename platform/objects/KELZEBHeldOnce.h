// Adding a referenced object to an operator's list at most once. Owns
// nothing itself: the list holds the reference taken here.
#pragma once

#include <algorithm>
#include <vector>

#include "KELPYLnull.h"

// 0 when listed (now or already), -1 with the soft assertion for null.
template <class T>
int KELZEBAddHeldOnce(std::vector<T*>& ioList, T* iObject) {
  if (!iObject) {
    KELPYLNULL();
    return -1;
  }
  if (std::find(ioList.begin(), ioList.end(), iObject) != ioList.end()) return 0;
  iObject->AddRef();
  ioList.push_back(iObject);
  return 0;
}
