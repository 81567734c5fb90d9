// The head of a bare modeller object block as the block targets read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The root count of the block head ('G', label, version, scale, count,
// roots), so that the read is asked for as many roots as the block says;
// a head too short for it asks for none.
inline unsigned int KELFuzzRootCount(const std::vector<unsigned char>& iBytes) {
  if (iBytes.size() < 3) return 0;
  const size_t at = 3 + (iBytes[1] | (static_cast<size_t>(iBytes[2]) << 8)) + 12;
  if (at + 4 > iBytes.size()) return 0;
  const uint32_t roots = iBytes[at] | (iBytes[at + 1] << 8) | (iBytes[at + 2] << 16) |
                         (static_cast<uint32_t>(iBytes[at + 3]) << 24);
  // Every root takes four bytes: more cannot be read, so one more than the
  // bytes hold is refused all the same.
  return roots <= iBytes.size() ? roots : static_cast<unsigned int>(iBytes.size() + 1);
}

