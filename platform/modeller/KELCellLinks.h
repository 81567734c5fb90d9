// Link lists lent to the walks over cells of one thread: a list keeps its
// room from one walk to the next, so that a walk allocates only when it
// meets more links than any walk before; a walk inside another gets a list
// of its own.
#pragma once

#include <vector>

#include "KELCell.h"

class KELLentLinks {
 public:
  KELLentLinks();
  ~KELLentLinks();
  KELLentLinks(const KELLentLinks&) = delete;
  KELLentLinks& operator=(const KELLentLinks&) = delete;
  // Empty when lent.
  std::vector<KELCell::Link>& operator*() { return _Links; }
  std::vector<KELCell::Link>* operator->() { return &_Links; }

 private:
  std::vector<KELCell::Link> _Links;
};
