// A modeller stream held in memory presented as a list of memory areas, so
// that a model written to memory can be handed on. Owns its modeller stream.
#pragma once

#include "KELTypes.h"

class KELPYLStream;

class KELZEBStreamArea {
 public:
  // Takes over the given modeller stream.
  explicit KELZEBStreamArea(KELPYLStream* iStream);
  // A read stream over the caller's block, which is neither copied nor
  // owned: it must outlive the area and is never freed here.
  KELZEBStreamArea(void* iBuffer, unsigned int iLength);
  virtual ~KELZEBStreamArea();
  KELZEBStreamArea(const KELZEBStreamArea&) = delete;
  KELZEBStreamArea& operator=(const KELZEBStreamArea&) = delete;

  // This area has no memory block of its own besides its stream's.
  virtual void* Get() const { return nullptr; }
  virtual int IsMultipleArea() const { return 0; }
  // Total length, number, sizes and addresses of the stream's areas; the
  // caller frees both arrays with free(). E_FAIL without stream, or when a
  // size does not fit 32 bits.
  virtual HRESULT GetArea(unsigned int& oLength, unsigned int& oCount, unsigned int*& oSizes, void**& oAreas);
  virtual HRESULT FreeArea();

  KELPYLStream* GetStream() const { return _Stream; }

 private:
  KELPYLStream* _Stream;  // owned, null once freed
};
