// Reading a fuzz input as a model file through a memory area, as the model
// file targets share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "KELZEBGeoContainer.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"

// Inputs past the area's 32-bit length say nothing new.
inline bool KELFuzzTooLong(size_t iSize) { return iSize > 0xFFFFFFFFu; }

inline bool KELFuzzReadModel(const uint8_t* iData, size_t iSize, KELZEBGeoContainer*& ioContainer,
                             KELZEBReference* iReference) {
  // One byte more so that an empty input still has a block.
  std::vector<unsigned char> bytes(iData, iData + iSize);
  bytes.push_back(0);
  KELZEBStreamArea area(bytes.data(), static_cast<unsigned int>(iSize));
  return KELZEBStreamUtilities::UnStream(ioContainer, &area, iReference, false);
}
