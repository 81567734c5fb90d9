// A bucket of the snapping assistant's magnet store: a doubly linked list of
// (magnet, state) entries walked by a fixed number of independent cursors,
// each with a state filter. Owned by the assistant; it owns its entries,
// never their magnets.
#pragma once

#include <unordered_map>
#include <vector>

class KELZEBGeoCopilot2Magnet;

// Entry states, used as bits so that a filter selects several.
inline constexpr unsigned int KELMagnetStateCurrent = 1;
inline constexpr unsigned int KELMagnetStateNew = 2;
inline constexpr unsigned int KELMagnetStateRemoved = 4;
inline constexpr unsigned int KELMagnetStateModified = 8;
inline constexpr unsigned int KELMagnetFilterAll = 255;

class KELZEBGeoCopilot2MagnetBucket {
 public:
  struct Entry {
    virtual ~Entry() = default;
    unsigned int _State = 0;
    KELZEBGeoCopilot2Magnet* _Magnet = nullptr;  // not referenced
    Entry* _Previous = nullptr;
    Entry* _Next = nullptr;
    unsigned long long _Order = 0;  // rank in the bucket: later entries higher
  };

  // Fewer than one cursor is taken as one.
  explicit KELZEBGeoCopilot2MagnetBucket(int iCursorCount);
  virtual ~KELZEBGeoCopilot2MagnetBucket();
  KELZEBGeoCopilot2MagnetBucket(const KELZEBGeoCopilot2MagnetBucket&) = delete;
  KELZEBGeoCopilot2MagnetBucket& operator=(const KELZEBGeoCopilot2MagnetBucket&) = delete;

  int GetCount() const { return _Count; }
  int GetCursorCount() const { return static_cast<int>(_Cursors.size()); }

  // A new entry at the tail; cursor 0 is put on it. A null magnet: soft
  // assertion, nothing stored.
  void Append(KELZEBGeoCopilot2Magnet* iMagnet, unsigned int iState);
  // To the next entry whose state shares a bit with the cursor's filter.
  bool Next(int iCursor);
  bool Get(KELZEBGeoCopilot2Magnet*& oMagnet, unsigned int& oState, int iCursor) const;
  bool SetState(unsigned int iState, int iCursor);
  // Deletes the entry under the cursor, which goes back to the previous
  // one so that Next yields the follower. An entry under another cursor is
  // not deleted (soft assertion, false).
  bool RemoveCurrent(int iCursor);
  void ResetCursor(int iCursor);
  void ResetCursors();
  void SetFilter(unsigned int iFilter, int iCursor);
  void Clear();
  // The state and rank of the entry holding a magnet; false when none does.
  bool GetStateOf(const KELZEBGeoCopilot2Magnet* iMagnet, unsigned int& oState, unsigned long long& oOrder) const;
  bool SetStateOf(const KELZEBGeoCopilot2Magnet* iMagnet, unsigned int iState);

 private:
  bool IsCursor(int iCursor) const { return iCursor >= 0 && iCursor < GetCursorCount(); }

  struct Cursor {
    Entry* _Position = nullptr;  // null: before the first entry
    unsigned int _Filter = KELMagnetFilterAll;
  };
  int _Count = 0;
  Entry* _Head = nullptr;
  Entry* _Tail = nullptr;
  std::vector<Cursor> _Cursors;
  unsigned long long _NextOrder = 0;
  // The entry of each magnet, so that an index can ask for its state.
  std::unordered_map<const KELZEBGeoCopilot2Magnet*, Entry*> _ByMagnet;
};
