/*
 * Orders interface ids, so that they can be keys of sorted maps, and writes them as hexadecimal
 * text.
 */
#include "KELIID.h"

#include <cstdio>
#include <tuple>

namespace {
// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" plus the terminating null.
constexpr int KELIIDTextSize = 37;
}  // namespace

// The numeric fields decide first, then the eight bytes in turn. Equal ids give false both ways,
// as std::map needs.
bool KELIID::operator<(const KELIID& o) const {
  if (std::tie(Data1, Data2, Data3) != std::tie(o.Data1, o.Data2, o.Data3))
    return std::tie(Data1, Data2, Data3) < std::tie(o.Data1, o.Data2, o.Data3);
  for (int i = 0; i < 8; ++i)
    if (Data4[i] != o.Data4[i]) return Data4[i] < o.Data4[i];
  return false;
}

std::string KELIID::ToString() const {
  char text[KELIIDTextSize];
  // Fixed widths keep leading zeros: a Data2 of 0x1F is written 001F.
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(Data1), static_cast<unsigned>(Data2),
                static_cast<unsigned>(Data3), Data4[0], Data4[1], Data4[2], Data4[3],
                Data4[4], Data4[5], Data4[6], Data4[7]);
  return text;
}
