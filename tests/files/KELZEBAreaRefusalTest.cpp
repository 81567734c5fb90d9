// A memory area that cannot be a model is refused at the cost of reading
// its header: it is read where it lies (not copied whole first), and no
// table is sized by a count before the bytes that fill it have been read.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "KELPYLStream.h"
#include "KELPYLnull.h"
#include "KELZEBGeoContainer.h"
#include "KELZEBStreamArea.h"
#include "KELZEBStreamUtilities.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its interface header is not
// installed with the compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
#define KEL_ALLOCATION_HOOKS 1
#endif

namespace {
// The size of the areas refused, and the most one allocation may take
// while refusing one.
constexpr size_t kAreaBytes = size_t{64} << 20;
constexpr size_t kMostAllocation = size_t{1} << 20;
// The count a good head claims: one object per eight bytes of the area.
constexpr uint32_t kClaimedObjects = uint32_t{1} << 23;

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

#ifdef KEL_ALLOCATION_HOOKS
void OnMalloc(const volatile void*, size_t iSize) {
  if (!gWatching.load(std::memory_order_relaxed)) return;
  size_t largest = gLargest.load(std::memory_order_relaxed);
  while (iSize > largest && !gLargest.compare_exchange_weak(largest, iSize)) {
  }
}
void OnFree(const volatile void*) {}
#endif

// The largest single allocation made while the area is refused.
size_t LargestAllocationRefusing(std::vector<unsigned char>& ioBytes) {
  static const bool installed = [] {
#ifdef KEL_ALLOCATION_HOOKS
    return __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
#else
    return false;
#endif
  }();
  EXPECT_TRUE(installed);
  KELZEBStreamArea area(ioBytes.data(), static_cast<unsigned int>(ioBytes.size()));
  KELZEBGeoContainer* read = nullptr;
  KELPYLnullCounter asserts;
  gLargest = 0;
  gWatching = true;
  const bool refused = !KELZEBStreamUtilities::UnStream(read, &area, nullptr, false);
  gWatching = false;
  EXPECT_TRUE(refused);
  EXPECT_EQ(read, nullptr);
  if (read) read->Release();
  return gLargest;
}

// A model file of an empty model up to its object count, the count made
// iCount, then kAreaBytes of zeros (room for as many pointers as claimed); the header's length word (after the
// 16-byte label record and the 2-byte version) counts what follows the
// 26-byte header.
std::vector<unsigned char> GoodHeadClaiming(uint32_t iCount) {
  KELZEBGeoContainer* model = KELZEBGeoContainer::CreateContainer(nullptr);
  KELPYLStream out(nullptr, KELPYLStreamWrite);
  EXPECT_TRUE(KELZEBStreamUtilities::WriteZEBFile(model, &out, nullptr, false, false));
  model->Release();
  const std::string text(reinterpret_cast<const char*>(out.GetImpl()->GetData()), out.GetImpl()->GetLength());
  const std::string label = "PYLObjectInInputNumber";
  const size_t at = text.find(label);
  EXPECT_NE(at, std::string::npos);
  std::vector<unsigned char> bytes(text.begin(), text.begin() + static_cast<long>(at + label.size()));
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(iCount >> (8 * i)));
  bytes.resize(bytes.size() + kAreaBytes, 0);
  const uint64_t length = bytes.size() - 26;
  std::memcpy(bytes.data() + 18, &length, 8);
  return bytes;
}
}  // namespace

TEST(AreaRefusal, ZerosAndAClaimedCountAreRefusedWithoutTheirSizeInMemory) {
#ifndef KEL_ALLOCATION_HOOKS
  GTEST_SKIP() << "allocations are watched through the address sanitizer";
#endif
  KELZEBGeoSessionScaleGuard scale;
  std::vector<unsigned char> zeros(kAreaBytes, 0);
  EXPECT_LT(LargestAllocationRefusing(zeros), kMostAllocation) << "zeros";
  std::vector<unsigned char> claimed = GoodHeadClaiming(kClaimedObjects);
  EXPECT_LT(LargestAllocationRefusing(claimed), kMostAllocation) << "a good head claiming many objects";
}
