// The modeller stream: the labelled binary stream on a file or in memory, and
// the block that writes and restores a graph of modeller objects. Owned by
// whoever made it; it keeps a reference on the factory it read into.
#pragma once

#include <vector>

#include <cstdint>

#include "KELFlatMap.h"
#include "KELMathStream.h"

class KELGeoFactory;
class KELIPYLObject;

// Stream types of the constructors.
inline constexpr int KELPYLStreamWrite = 11;
inline constexpr int KELPYLStreamRead = 28;
// Object block versions the modeller writes and reads.
inline constexpr int KELPYLGeometryVersion = 1668;
inline constexpr int KELPYLGeometryVersionCurrent = 999;

// The modeller stream's implementation: knows how to write modeller objects.
class KELPYLStreamImpl : public KELMathStreamImpl {
 public:
  using KELMathStreamImpl::KELMathStreamImpl;
  // Writes the objects and everything they are made of, each once, in an
  // order that lets the reader rebuild them; then the count given objects
  // as references. Null objects, an unknown version or an object of a kind
  // the block cannot hold fail the stream (E_FAIL).
  HRESULT WriteGeometryWz2(KELIPYLObject** iObjects, unsigned int iCount, const char* iLabel,
                           int iVersion) override;

 private:
  friend class KELPYLStream;
  // The uses to write, as the caller counts them; null: each object's own.
  const KELFlatMap<const KELIPYLObject*, int>* _Uses = nullptr;
};

class KELPYLStream : public KELMathStream {
 public:
  // On a file, type 11 writing and 28 reading; with no path and type 11, a
  // memory stream to write. iMode is kept for the caller. A given
  // implementation is taken over instead of making one. A type other than
  // 11 and 28, or reading without a path, gives a failed stream.
  KELPYLStream(const char* iPath, int iType, unsigned char iMode = 0, KELMathStreamImpl* iImpl = nullptr);
  // A read stream over the caller's block (not copied; it must outlive the
  // stream).
  KELPYLStream(const void* iBuffer, uint64_t iLength);
  ~KELPYLStream() override;

  int GetStreamType() const { return _Type; }
  unsigned char GetMode() const { return _Mode; }

  // With iUses, the use count written for an object is its entry there (0
  // when it has none) instead of its own: its own also counts holders from
  // outside what is written (undo records, a sketch), whose bytes would then
  // depend on them.
  HRESULT WriteGeometryWz2(KELIPYLObject** iObjects, unsigned int iCount, const char* iLabel, int iVersion,
                           const KELFlatMap<const KELIPYLObject*, int>* iUses = nullptr);
  // Rebuilds the iCount objects a block holds into oObjects (every slot
  // null on failure), in the target factory or, without one, in a new root
  // factory of the scale the block was written at. Each object gets back
  // its tag unless another object of the factory has it (then it keeps the
  // new one); use counts start at 0, their holders take them again. E_FAIL
  // (the stream failed) for a damaged or short block or a count other than
  // the one written; nothing of a refused block stays in the factory.
  HRESULT ReadGeometryWz2(KELIPYLObject** oObjects, unsigned int iCount, const char* iLabel);
  // The same into a list that is sized only once the block has been read
  // whole (left empty on failure): a count read from damaged bytes makes
  // no table before the block's own head is checked.
  HRESULT ReadGeometryWz2(std::vector<KELIPYLObject*>& oObjects, unsigned int iCount, const char* iLabel);

  // The factory to read into (a reference is kept); null for a new one.
  void SetFactory(KELGeoFactory* iFactory);
  // The factory last read into, or the target; not a new reference.
  KELGeoFactory* GetFactory() const { return _Factory; }

 private:
  int _Type;                // 11 or 28
  unsigned char _Mode;      // the caller's mode byte
  KELGeoFactory* _Factory;  // one reference held, may be null
};
