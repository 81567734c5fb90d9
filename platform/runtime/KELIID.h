// Interface identifier (a GUID) of the component runtime; a plain value.
#pragma once

#include <cstdint>
#include <string>

struct KELIID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];

  bool operator==(const KELIID& o) const {
    if (Data1 != o.Data1 || Data2 != o.Data2 || Data3 != o.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (Data4[i] != o.Data4[i]) return false;
    return true;
  }
  bool operator!=(const KELIID& o) const { return !(*this == o); }
  bool operator<(const KELIID& o) const;

  // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper case.
  std::string ToString() const;
};

typedef const KELIID& REFIID;
