// The atoms of a model body by the cell each wraps, with their place in the
// atom loop. Valid while the body mirrors the same modeller body, that body's
// cells and the atom loop have not changed since it was stamped, and every
// atom wraps a cell of its own of dimension below 3.
#pragma once

#include <utility>
#include <vector>

#include "KELFlatMap.h"
#include "KELZEBBody.h"

class KELCell;
class KELGeometry;
class KELIPYLObject;
class KELZEBGeometry;

struct KELZEBBody::KELAtomIndex {
  struct Entry {
    KELZEBGeometry* Atom = nullptr;
    long long Order = 0;  // grows along the loop
  };
  KELFlatMap<const KELGeometry*, Entry> Atoms;
  long long NextOrder = 0;
  // The stamp: what the index was made for.
  const KELBody* Body = nullptr;  // compared only
  int BodyTag = 0;
  unsigned long long CellEdits = 0;
  unsigned long long AtomEdits = 0;
  bool Stamped = false;
  // Of the update under way: the cells it visits and the visited atoms
  // with their orders.
  std::vector<const KELGeometry*> Visited;
  std::vector<std::pair<KELZEBGeometry*, long long>> Staying;
  // Scratch of the selection, reused by each update.
  std::vector<KELCell*> Cells;
  std::vector<KELIPYLObject*> Images;
  std::vector<const Entry*> Old;
  KELFlatMap<const KELGeometry*, char> SeenOld, SeenNew;
};
