// The target the replay driver's sweep is checked on: a planted fault of
// each kind the sweep must catch, chosen by KEL_PLANTED_FAULT, fires on any
// input shorter than 100 bytes (a cut of the check's longer corpus files
// gives one). With no fault chosen it reads nothing and always passes.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {
void* volatile gSink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize) {
  static const char* fault = std::getenv("KEL_PLANTED_FAULT");
  if (!fault || iSize >= 100) return 0;
  if (std::strcmp(fault, "overflow") == 0) {
    char* copy = new char[iSize + 1];
    std::memcpy(copy, iData, iSize);
    gSink = copy;
    volatile char past = copy[iSize + 1];
    (void)past;
    delete[] copy;
  } else if (std::strcmp(fault, "leak") == 0) {
    gSink = std::malloc(16);
    gSink = nullptr;
  } else if (std::strcmp(fault, "undefined") == 0) {
    volatile int big = INT_MAX;
    volatile int sum = big + static_cast<int>(iSize + 1);
    (void)sum;
  } else if (std::strcmp(fault, "throw") == 0) {
    throw std::runtime_error("planted");
  } else if (std::strcmp(fault, "segv") == 0) {
    int* volatile wild = reinterpret_cast<int*>(uintptr_t{16});
    *wild = 1;
  } else if (std::strcmp(fault, "hang") == 0) {
    volatile unsigned spin = 0;
    for (;;) spin = spin + 1;
  } else if (std::strcmp(fault, "memory") == 0) {
    gSink = std::malloc(size_t(3) << 30);
    std::free(gSink);
  }
  return 0;
}
