// Structured storage of the runtime: OLE2 compound files (root storage,
// sub-storages, streams) written and read through libgsf. Storages and
// streams are reference counted; each child holds a reference on its parent,
// so a parent lives until its last child is released.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KELBaseUnknown.h"
#include "KELTypes.h"

// Result codes of the storage calls.
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002)
#define STG_E_TOOMANYOPENFILES ((HRESULT)0x80030004)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005)
#define STG_E_INSUFFICIENTMEMORY ((HRESULT)0x80030008)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009)
#define STG_E_WRITEFAULT ((HRESULT)0x8003001D)
#define STG_E_READFAULT ((HRESULT)0x8003001E)
#define STG_E_FILEALREADYEXISTS ((HRESULT)0x80030050)
#define STG_E_INVALIDPARAMETER ((HRESULT)0x80030057)
#define STG_E_INVALIDNAME ((HRESULT)0x800300FC)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FF)
#define STG_E_REVERTED ((HRESULT)0x80030102)
#define STG_E_OLDFORMAT ((HRESULT)0x80030104)
#define STG_E_OLDDLL ((HRESULT)0x80030105)

// Modes of the open calls: read an existing file, or create (truncate) one.
inline constexpr int KELStorageRead = 0;
inline constexpr int KELStorageCreate = 1;
// Sharing of the root storage: only exclusive access is offered.
inline constexpr int KELStorageShareExclusive = 1;

class KELStorage;
struct KELStorageImpl;
struct KELStreamImpl;

// What Stat tells of a stream.
struct KELStreamStat {
  uint64_t _Size = 0;  // bytes written so far, or bytes readable in all
  std::string _Name;   // the stream's name in its storage, UTF-8
};

class KELStream : public KELBaseUnknown {
 public:
  // Appends bytes to a stream opened to create; STG_E_REVERTED once closed,
  // STG_E_ACCESSDENIED on a stream opened to read, STG_E_WRITEFAULT when
  // libgsf refuses.
  HRESULT Write(const void* iData, uint64_t iSize, uint64_t* oWritten = nullptr);
  // Reads up to iSize bytes from the current position; S_OK with fewer
  // bytes at the end.
  HRESULT Read(void* oData, uint64_t iSize, uint64_t* oRead = nullptr);
  // iFlag 1: the name is filled in as well.
  HRESULT Stat(KELStreamStat& oStat, int iFlag);
  // Ends the stream: a written stream is closed into its storage. Later
  // calls answer STG_E_REVERTED. iFlag is reserved (0).
  HRESULT Close(int iFlag);

 private:
  friend class KELStorage;
  KELStream(KELStorage* iParent, KELStreamImpl* iImpl);
  ~KELStream() override;
  KELStorage* _Parent;    // one reference held
  KELStreamImpl* _Impl;   // owned
};

class KELStorage : public KELBaseUnknown {
 public:
  // The root storage of the file at the path: iMode KELStorageCreate makes
  // (or truncates) it, KELStorageRead opens an existing compound file. The
  // root is null on failure: STG_E_INVALIDPOINTER for a null path,
  // STG_E_INVALIDFLAG for an unknown mode, STG_E_INVALIDFUNCTION when the
  // sharing is not exclusive, STG_E_FILENOTFOUND / STG_E_ACCESSDENIED when
  // the file cannot be opened, STG_E_OLDFORMAT when it is no compound file.
  static HRESULT OpenRootStg(const char* iPath, int iMode, KELStorage*& oRoot, int iShare);
  // A sub-storage or a stream by name (16-bit characters, at most 31, none
  // of / \ : !): made in a storage opened to create, looked up in one
  // opened to read. STG_E_FILENOTFOUND when absent, STG_E_INVALIDNAME for
  // a bad name, STG_E_REVERTED once this storage is committed or closed.
  HRESULT OpenStorage(const char16_t* iName, int iMode, KELStorage*& oStorage);
  HRESULT OpenStream(const char16_t* iName, int iMode, KELStream*& oStream);
  // Names of the children of a storage opened to read, in file order.
  HRESULT GetChildNames(std::vector<std::string>& oNames) const;
  // Writes the storage out: every stream and sub-storage made in it must be
  // closed or committed first. For the root this closes the file, and any
  // failure to write shows here. A storage opened to read has nothing to
  // commit (S_OK).
  HRESULT Commit();
  // Ends the storage; a storage opened to create and not committed is
  // committed first. iFlag is reserved (0).
  HRESULT Close(int iFlag);

 private:
  friend class KELStream;
  KELStorage(KELStorage* iParent, KELStorageImpl* iImpl);
  ~KELStorage() override;
  KELStorage* _Parent;     // one reference held; null for the root
  KELStorageImpl* _Impl;   // owned
};
