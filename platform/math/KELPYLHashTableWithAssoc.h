// A hash table from keys to associated values, both untyped pointers that the
// table never owns; the caller owns the table. Hash and comparison are the
// caller's (default: the pointer itself).
#pragma once

#include <cstddef>
#include <vector>

// Hash of an element, and comparison of two elements: 0 means equal.
typedef unsigned int (*KELPYLHashKeyFunction)(void* iElement);
typedef int (*KELPYLCompareFunction)(void* iElement1, void* iElement2);

class KELPYLHashTableWithAssoc {
 public:
  // iEstimatedSize entries fit before the first growth; null functions give
  // the pointer hashing and comparison.
  explicit KELPYLHashTableWithAssoc(int iEstimatedSize, KELPYLHashKeyFunction iHash = nullptr,
                                    KELPYLCompareFunction iCompare = nullptr);
  KELPYLHashTableWithAssoc(const KELPYLHashTableWithAssoc&) = delete;
  KELPYLHashTableWithAssoc& operator=(const KELPYLHashTableWithAssoc&) = delete;

  // Adds the pair and answers its 1-based position. A key already present
  // (or a null key, with the soft assertion) answers 0 and keeps the table.
  int Insert(void* iKey, void* iAssoc);
  // Sets the value of a key, adding the pair when the key is new; answers
  // its position (0 for a null key, with the soft assertion).
  int Replace(void* iKey, void* iAssoc);
  // 1-based position of the key, 0 when absent.
  int Locate(void* iKey) const;
  // The value of the key; null when absent (oFound tells absent from a null
  // value).
  void* LocateAssoc(void* iKey, bool* oFound = nullptr) const;
  // Removes the key; 1 when it was there, else 0. The last entry takes the
  // freed position.
  int Remove(void* iKey);
  void RemoveAll();

  int Size() const { return static_cast<int>(_Entries.size()); }
  // Entry at a position from 1 to Size; out of range: soft assertion, null.
  void* GetKey(int iPosition) const;
  void* GetAssoc(int iPosition) const;
  void SetAssoc(int iPosition, void* iAssoc);

 private:
  struct Entry {
    void* Key;
    void* Assoc;
    unsigned int Hash;
    int Next;  // next entry index of the same bucket, -1 at the end
  };

  unsigned int HashOf(void* iKey) const;
  bool Equal(void* iKey1, void* iKey2) const;
  int FindIndex(void* iKey, unsigned int iHash) const;
  void Rehash(std::size_t iBucketCount);

  KELPYLHashKeyFunction _Hash;     // null: pointer hashing
  KELPYLCompareFunction _Compare;  // null: pointer identity
  std::vector<Entry> _Entries;     // dense, so positions run from 1 to Size
  std::vector<int> _Buckets;       // first entry index of each bucket, -1 when none
};
