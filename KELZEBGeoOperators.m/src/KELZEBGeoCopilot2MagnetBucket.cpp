/*
 * Keeps magnets with a state word in a doubly linked list, in order of insertion, and lets several
 * cursors walk it, each passing over entries whose state shares no bit with its filter. A map from
 * magnet to entry reaches a state without a cursor. The bucket owns its entries, but never deletes
 * the magnets they point to.
 */
#include "KELZEBGeoCopilot2MagnetBucket.h"

#include <cstddef>

#include "KELPYLnull.h"

// At least one cursor is made, because Append writes to cursor 0 unchecked; a count of 0 or -3
// gives 1.
KELZEBGeoCopilot2MagnetBucket::KELZEBGeoCopilot2MagnetBucket(int iCursorCount)
    : _Cursors(static_cast<size_t>(iCursorCount < 1 ? 1 : iCursorCount)) {}

KELZEBGeoCopilot2MagnetBucket::~KELZEBGeoCopilot2MagnetBucket() { Clear(); }

void KELZEBGeoCopilot2MagnetBucket::Append(KELZEBGeoCopilot2Magnet* iMagnet, unsigned int iState) {
  if (!iMagnet) return KELPYLNULL(), void();
  auto* entry = new Entry;
  entry->_State = iState;
  entry->_Magnet = iMagnet;
  entry->_Previous = _Tail;
  entry->_Order = _NextOrder++;
  // A magnet appended twice has two entries in the list, and the map then leads to the newer one.
  _ByMagnet[iMagnet] = entry;
  if (_Tail) _Tail->_Next = entry;
  else _Head = entry;
  _Tail = entry;
  ++_Count;
  // Cursor 0 lands on the new entry whatever its filter.
  _Cursors[0]._Position = entry;
}

// A null position means before the head. The cursor moves only on a match: with filter 2 and
// states 1, 2, 1, the first call stops on the second entry, and the next returns false and stays
// there. State 0 matches no filter.
bool KELZEBGeoCopilot2MagnetBucket::Next(int iCursor) {
  if (!IsCursor(iCursor)) return false;
  Cursor& cursor = _Cursors[static_cast<size_t>(iCursor)];
  Entry* entry = cursor._Position;
  for (;;) {
    Entry* next = entry ? entry->_Next : _Head;
    if (!next) return false;
    entry = next;
    if (entry->_State & cursor._Filter) {
      cursor._Position = entry;
      return true;
    }
  }
}

bool KELZEBGeoCopilot2MagnetBucket::Get(KELZEBGeoCopilot2Magnet*& oMagnet, unsigned int& oState, int iCursor) const {
  if (!IsCursor(iCursor)) return false;
  const Entry* entry = _Cursors[static_cast<size_t>(iCursor)]._Position;
  if (!entry) return false;
  oMagnet = entry->_Magnet;
  oState = entry->_State;
  return true;
}

bool KELZEBGeoCopilot2MagnetBucket::SetState(unsigned int iState, int iCursor) {
  if (!IsCursor(iCursor)) return false;
  Entry* entry = _Cursors[static_cast<size_t>(iCursor)]._Position;
  if (!entry) return false;
  entry->_State = iState;
  return true;
}

bool KELZEBGeoCopilot2MagnetBucket::RemoveCurrent(int iCursor) {
  if (!IsCursor(iCursor)) return false;
  Cursor& cursor = _Cursors[static_cast<size_t>(iCursor)];
  Entry* entry = cursor._Position;
  if (!entry) return false;
  // Another cursor resting on this entry would be left pointing at freed memory, so removal is
  // refused.
  for (size_t c = 0; c < _Cursors.size(); ++c)
    if (static_cast<int>(c) != iCursor && _Cursors[c]._Position == entry) return KELPYLNULL(), false;
  if (entry->_Previous) entry->_Previous->_Next = entry->_Next;
  else _Head = entry->_Next;
  if (entry->_Next) entry->_Next->_Previous = entry->_Previous;
  else _Tail = entry->_Previous;
  // Stepping back lets the following Next examine the entry after the removed one; null, when the
  // head went, restarts at the new head.
  cursor._Position = entry->_Previous;
  auto found = _ByMagnet.find(entry->_Magnet);
  if (found != _ByMagnet.end() && found->second == entry) _ByMagnet.erase(found);
  delete entry;
  --_Count;
  return true;
}

void KELZEBGeoCopilot2MagnetBucket::ResetCursor(int iCursor) {
  if (!IsCursor(iCursor)) return;
  // The filter is replaced along with the position.
  _Cursors[static_cast<size_t>(iCursor)] = Cursor();
}

void KELZEBGeoCopilot2MagnetBucket::ResetCursors() {
  for (Cursor& cursor : _Cursors) cursor = Cursor();
}

void KELZEBGeoCopilot2MagnetBucket::SetFilter(unsigned int iFilter, int iCursor) {
  if (!IsCursor(iCursor)) return;
  _Cursors[static_cast<size_t>(iCursor)]._Filter = iFilter;
}

void KELZEBGeoCopilot2MagnetBucket::Clear() {
  for (Entry* entry = _Head; entry;) {
    Entry* next = entry->_Next;
    delete entry;
    entry = next;
  }
  // _NextOrder is not reset, so order numbers keep growing across a clear.
  _Head = _Tail = nullptr;
  _Count = 0;
  _ByMagnet.clear();
  ResetCursors();
}

bool KELZEBGeoCopilot2MagnetBucket::GetStateOf(const KELZEBGeoCopilot2Magnet* iMagnet, unsigned int& oState,
                                               unsigned long long& oOrder) const {
  auto found = _ByMagnet.find(iMagnet);
  if (found == _ByMagnet.end()) return false;
  oState = found->second->_State;
  oOrder = found->second->_Order;
  return true;
}

bool KELZEBGeoCopilot2MagnetBucket::SetStateOf(const KELZEBGeoCopilot2Magnet* iMagnet, unsigned int iState) {
  auto found = _ByMagnet.find(iMagnet);
  if (found == _ByMagnet.end()) return false;
  found->second->_State = iState;
  return true;
}
