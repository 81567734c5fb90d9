// Hash set of opaque pointers under the caller's hashing and equality (a
// table of references while a stream is read ...). It never owns its elements.
#pragma once

#include <cstddef>
#include <vector>

typedef unsigned int (*KELSysHashFunction)(void* iElem);
// 0 when the two elements are equal.
typedef int (*KELSysCompareFunction)(void* iElem1, void* iElem2);

class KELSysSimpleHashTable {
 public:
  // iSize: the number of elements expected. Null functions hash and compare
  // the pointers themselves.
  explicit KELSysSimpleHashTable(int iSize = 0, KELSysHashFunction iHash = nullptr,
                                 KELSysCompareFunction iCompare = nullptr);

  // 1 when inserted; 0, with the table unchanged, for null or when an equal
  // element is held already.
  int Insert(void* iElem);
  // The held element equal to iElem; null when none.
  void* Locate(void* iElem) const;
  // Takes the held element equal to iElem out and returns it; null when none.
  void* Remove(void* iElem);
  void RemoveAll();

  int Size() const { return static_cast<int>(_Entries.size()); }
  // The held elements as positions 1..Size(), in no given order; any removal
  // may reorder them. A position outside is fatal.
  void* Get(int iPos) const;

 private:
  static constexpr int NoEntry = -1;

  struct Entry {
    void* Elem;
    unsigned int Hash;  // kept so that growth never calls the hash again
    int Next;           // next entry of the same bucket, or NoEntry
  };

  unsigned int HashOf(void* iElem) const;
  bool Equal(void* iElem1, void* iElem2) const;
  int Bucket(unsigned int iHash) const;
  // Index of the entry holding an element equal to iElem; NoEntry when none.
  int Find(void* iElem, unsigned int iHash) const;
  // The link (bucket head or Next field) that points to entry iIndex.
  int& LinkTo(int iIndex);
  void Rebuild(size_t iBucketCount);

  KELSysHashFunction _Hash;
  KELSysCompareFunction _Compare;
  std::vector<Entry> _Entries;  // dense, so that Get is direct
  std::vector<int> _Buckets;    // first entry of each bucket, or NoEntry
};
