/*
 * Owns a modeller stream and hands out its bytes as memory areas with 32-bit sizes. GetArea first
 * asks the stream's implementation for the total and the count, fills arrays of that count, and
 * sets its outputs only once every size has passed. After FreeArea has deleted the stream, GetArea
 * returns E_FAIL.
 */
#include "KELZEBStreamArea.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "KELPYLStream.h"
#include "KELPYLnull.h"

// Ownership passes here: FreeArea deletes the stream, so the caller must not.
KELZEBStreamArea::KELZEBStreamArea(KELPYLStream* iStream) : _Stream(iStream) {}

KELZEBStreamArea::KELZEBStreamArea(void* iBuffer, unsigned int iLength)
    : _Stream(new KELPYLStream(iBuffer, iLength)) {}

KELZEBStreamArea::~KELZEBStreamArea() { FreeArea(); }

HRESULT KELZEBStreamArea::FreeArea() {
  delete _Stream;
  // Cleared so that the destructor, which calls FreeArea again, deletes nothing twice.
  _Stream = nullptr;
  return S_OK;
}

HRESULT KELZEBStreamArea::GetArea(unsigned int& oLength, unsigned int& oCount, unsigned int*& oSizes,
                                  void**& oAreas) {
  oLength = 0;
  oCount = 0;
  oSizes = nullptr;
  oAreas = nullptr;
  if (!_Stream) return E_FAIL;
  KELMathStreamImpl* impl = _Stream->GetImpl();
  if (!impl) {
    KELPYLNULL();
    return E_FAIL;
  }
  constexpr uint64_t limit = std::numeric_limits<unsigned int>::max();
  uint64_t total = 0;
  unsigned int count = 0;
  HRESULT result = impl->GetNumberOfArea(total, count);
  if (FAILED(result)) return result;
  // Sizes are handed out in 32 bits: a larger stream is refused, not cut.
  if (total > limit) return E_FAIL;
  // Success with null arrays: callers must test oCount before reading oAreas[0].
  if (count == 0 || total == 0) return S_OK;

  // The caller releases both handed-out arrays with std::free, hence calloc and not new.
  void** areas = static_cast<void**>(std::calloc(count, sizeof(void*)));
  unsigned int* sizes = static_cast<unsigned int*>(std::calloc(count, sizeof(unsigned int)));
  uint64_t* wide = static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t)));
  if (!areas || !sizes || !wide) {
    std::free(areas);
    std::free(sizes);
    std::free(wide);
    return E_FAIL;
  }
  result = impl->GetValueOfArea(wide, areas);
  for (unsigned int i = 0; i < count && SUCCEEDED(result); ++i) {
    if (wide[i] > limit) result = E_FAIL;
    else sizes[i] = static_cast<unsigned int>(wide[i]);
  }
  std::free(wide);
  if (FAILED(result)) {
    std::free(sizes);
    std::free(areas);
    return result;
  }
  oLength = static_cast<unsigned int>(total);
  oCount = count;
  oSizes = sizes;
  oAreas = areas;
  return S_OK;
}
