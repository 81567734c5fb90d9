// Drives a fuzz target without libFuzzer, in two ways.
//
//   kel_replay_<target> <folder or file>...
//     Replays every file of the folders given, in name order, once.
//
//   kel_replay_<target> --sweep <corpus folder> <file> <count> <out>
//     Runs the first <count> inputs of the file's fixed list of mutations
//     (bit flips, byte and field sets, counts set near their limits, cuts,
//     erases, copies, splices with another file of the corpus, stacks of
//     these); of a file beyond 64 KiB, whose every run costs more, only
//     <count> x 64 KiB / its size (at least one). The list depends only on
//     the file's name, its bytes and the corpus's bytes, so two runs run the
//     same inputs; there is no coverage feedback. Writes "<file name>
//     <inputs run> <SHA-256 of the inputs run>" to <out>.digest (the
//     target's own output goes to stdout and stderr as it comes).
//
//   kel_replay_<target> --mutation <corpus folder> <file> <index> <out>
//     Writes input <index> of that list to <out>, to reproduce a finding.
//
// Inputs ending in .gz are gunzipped first. A crash, a sanitizer report, an
// abort, a leak (checked after each swept input that left allocations), an
// input running longer than KEL_SWEEP_TIMEOUT seconds (default 30) or
// growing the process beyond 2 GiB fails the run. Each swept input is
// written to <out>.input before it runs, so that however the process dies
// the failing input is there; the file goes when the sweep passes.
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

// Feeds a fuzz target inputs one after another in a single process, either files as they stand or
// mutations derived from them. In a sweep, the corpus is loaded in name order, a seed is taken
// from the file's name, and each index is turned into one input that is hashed, saved and then run
// under a timer. What is running is kept in one global record, which the signal handlers and
// sanitizer callbacks read to name the failing input. That record must therefore be filled before
// the target is called, and the handlers must be able to read it without allocating.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize);

// The sanitizer runtime's hooks, when it is linked in.
extern "C" {
// Weak symbols: without a sanitizer runtime their addresses are null, so each is tested before it
// is called.
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                                    void (*)(const volatile void*));
__attribute__((weak)) int __lsan_do_recoverable_leak_check();
__attribute__((weak)) void __sanitizer_set_death_callback(void (*)());
__attribute__((weak)) void __sanitizer_print_stack_trace();
}

namespace {
// Replaces oBytes with the unpacked content. An empty file is a good read of zero bytes; a file
// that can't be opened, or a gzread that ends below zero, answers false.
bool ReadInput(const std::filesystem::path& iPath, std::vector<uint8_t>& oBytes) {
  // gzread passes a file that is not compressed through as it is.
  gzFile file = gzopen(iPath.c_str(), "rb");
  if (!file) return false;
  oBytes.clear();
  unsigned char chunk[1 << 16];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) oBytes.insert(oBytes.end(), chunk, chunk + got);
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

// Looks at the folder itself, not its subfolders. The sort matters because directory_iterator
// promises no order, and a splice picks its second file by position in this list.
std::vector<std::filesystem::path> FilesOf(const std::filesystem::path& iFolder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(iFolder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

int Replay(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      const std::vector<std::filesystem::path> files = FilesOf(arg);
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else {
      inputs.push_back(arg);
    }
  }
  // Sorts across all arguments, so inputs run in path order and not in the order given. A file
  // named twice runs twice.
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  std::vector<uint8_t> bytes;
  for (const std::filesystem::path& input : inputs) {
    if (!ReadInput(input, bytes)) {
      std::fprintf(stderr, "cannot read %s\n", input.c_str());
      return 1;
    }
    std::printf("replaying %s (%zu bytes)\n", input.c_str(), bytes.size());
    // Flushed before the call so that the name of the input is already out if the target kills the
    // process.
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}

// ---------------------------------------------------------------------------
// SHA-256, for the digest of the inputs a sweep runs.
class Sha256 {
 public:
  // Takes the message in pieces of any size: a block is compressed as soon as its 64 bytes are
  // there, so mFill is between 0 and 63 when the call returns.
  void Add(const uint8_t* iData, size_t iSize) {
    for (size_t i = 0; i < iSize; ++i) {
      mBlock[mFill++] = iData[i];
      if (mFill == 64) {
        Compress();
        mFill = 0;
      }
    }
    mBits += static_cast<uint64_t>(iSize) * 8;
  }
  // Puts a length, as eight bytes lowest first, before an input's bytes. Without it the inputs
  // "ab", "c" and "a", "bc" would feed the same bytes and give one digest.
  void AddSize(uint64_t iSize) {
    uint8_t le[8];
    for (int i = 0; i < 8; ++i) le[i] = static_cast<uint8_t>(iSize >> (8 * i));
    Add(le, 8);
  }
  // Pads and finishes the message, which alters the state, so it is to be called once, after the
  // last Add. For a 3-byte message the 0x80 byte brings the fill to 4, 52 zeros bring it to 56 and
  // the length completes the block at 64. With 60 bytes the padding runs on into a second block.
  std::string Hex() {
    // Taken before the padding, because Add counts the padding bytes in mBits too.
    const uint64_t bits = mBits;
    const uint8_t one = 0x80, zero = 0;
    Add(&one, 1);
    while (mFill != 56) Add(&zero, 1);
    uint8_t be[8];
    for (int i = 0; i < 8; ++i) be[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    Add(be, 8);
    std::string hex;
    char digits[9];
    for (uint32_t h : mState) {
      std::snprintf(digits, sizeof digits, "%08x", h);
      hex += digits;
    }
    return hex;
  }

 private:
  // n must lie between 1 and 31, since a shift by 32 is undefined; the calls here use 2 to 25.
  static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
  // Mixes one full mBlock into mState. Resetting mFill is left to Add, and the unsigned sums are
  // meant to wrap at 32 bits.
  void Compress() {
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    // The block gives the first 16 words, highest byte first; each later word is built from four
    // earlier ones.
    uint32_t w[64];
    for (int i = 0; i < 16; ++i)
      w[i] = (uint32_t(mBlock[4 * i]) << 24) | (uint32_t(mBlock[4 * i + 1]) << 16) |
             (uint32_t(mBlock[4 * i + 2]) << 8) | uint32_t(mBlock[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies, because the old state must still be there to be added to the
    // result at the end.
    uint32_t a = mState[0], b = mState[1], c = mState[2], d = mState[3];
    uint32_t e = mState[4], f = mState[5], g = mState[6], h = mState[7];
    for (int i = 0; i < 64; ++i) {
      const uint32_t t1 = h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
      const uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
      h = g;
      g = f;
      f = e;
      e = d + t1;
      d = c;
      c = b;
      b = a;
      a = t1 + t2;
    }
    mState[0] += a;
    mState[1] += b;
    mState[2] += c;
    mState[3] += d;
    mState[4] += e;
    mState[5] += f;
    mState[6] += g;
    mState[7] += h;
  }

  // The standard's starting values, set when the object is built; nothing resets them, so each
  // digest needs an object of its own.
  uint32_t mState[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t mBlock[64] = {};
  size_t mFill = 0;
  uint64_t mBits = 0;
};

// ---------------------------------------------------------------------------
// The mutation list. Everything here is integer arithmetic on a generator of
// our own, so that the list is the same on every machine and every run.
class Random {
 public:
  explicit Random(uint64_t iSeed) : mState(iSeed) {}
  // The state moves on by a fixed step and the output is a scrambled copy of it, so the seed alone
  // settles the whole sequence.
  uint64_t Next() {  // splitmix64
    uint64_t z = (mState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // In [0, n); n > 0.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

 private:
  uint64_t mState;
};

// 64-bit FNV-1a. It is spelled out here because the values of std::hash may differ between
// libraries, which would change the seeds. The unsigned char keeps bytes above 127 from being
// sign-extended.
uint64_t Fnv1a(const std::string& iText) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : iText) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

using Bytes = std::vector<uint8_t>;

enum class Kind { BitFlip, ByteSet, Field16, Field32, Field64, Real, Count, Cut, Erase, Copy, Splice, Stack };
// Make picks from this table by index modulo its length, so indexes 0 and 12 are both bit flips
// and 11 is a stack. Reordering or adding entries changes what an index stands for, and with it
// the digests.
constexpr Kind kKinds[] = {Kind::BitFlip, Kind::ByteSet, Kind::Field16, Kind::Field32,
                           Kind::Field64, Kind::Real,    Kind::Count,   Kind::Cut,
                           Kind::Erase,   Kind::Copy,    Kind::Splice,  Kind::Stack};
constexpr size_t kNbKinds = sizeof kKinds / sizeof kKinds[0];

// The names are string literals, so a pointer to one stays good for as long as a signal handler
// may want to print it.
const char* NameOf(Kind iKind) {
  switch (iKind) {
    case Kind::BitFlip: return "bit flip";
    case Kind::ByteSet: return "byte set";
    case Kind::Field16: return "16-bit field set";
    case Kind::Field32: return "32-bit field set";
    case Kind::Field64: return "64-bit field set";
    case Kind::Real: return "double set";
    case Kind::Count: return "count set near a limit";
    case Kind::Cut: return "cut";
    case Kind::Erase: return "erase";
    case Kind::Copy: return "copy of a range";
    case Kind::Splice: return "splice";
    case Kind::Stack: return "stack";
  }
  return "?";
}

// Little-endian, as the streams write; a big-endian field now and then
// reaches the compound file's and the image records' own fields.
void Put(Bytes& ioData, size_t iAt, uint64_t iValue, int iWidth, bool iBigEndian) {
  // The caller sees to it that iAt + iWidth stays within the data. For 0x7FFF at width 2,
  // little-endian writes FF 7F and big-endian 7F FF.
  for (int i = 0; i < iWidth; ++i) {
    const int shift = 8 * (iBigEndian ? iWidth - 1 - i : i);
    ioData[iAt + i] = static_cast<uint8_t>(iValue >> shift);
  }
}

// Needs four bytes from iAt on. Putting the word together byte by byte lets it sit at an unaligned
// offset.
uint32_t Get32(const Bytes& iData, size_t iAt) {
  return uint32_t(iData[iAt]) | (uint32_t(iData[iAt + 1]) << 8) | (uint32_t(iData[iAt + 2]) << 16) |
         (uint32_t(iData[iAt + 3]) << 24);
}

// The two vectors run in parallel: mFiles[i] holds the unpacked bytes of the file called
// mNames[i].
struct Corpus {
  std::vector<std::string> mNames;
  std::vector<Bytes> mFiles;
};

// Keeps references to the base file and the corpus, so both must outlive it. Only the table of
// likely counts is worked out up front.
class Mutator {
 public:
  Mutator(const Bytes& iBase, const Corpus& iCorpus) : mBase(iBase), mCorpus(iCorpus) {
    // Where a count or a length may sit: 32-bit words holding a small
    // positive number.
    for (size_t i = 0; i + 4 <= iBase.size(); ++i) {
      // Tried at each byte offset, aligned or not. The bytes 05 00 00 00 read as 5 and are noted;
      // 0 and values above 0xFFFF are passed over.
      const uint32_t v = Get32(iBase, i);
      if (v >= 1 && v <= 0xFFFF) mCounts.push_back(i);
    }
  }

  // Starts afresh from the base file with a generator of its own, so nothing carries over from one
  // index to the next and a single input can be made without those before it.
  Kind Make(uint64_t iSeed, size_t iIndex, Bytes& oInput) const {
    // The + 1 lets index 0 alter the seed as well; multiplied by 0 it would leave the seed as it
    // is.
    Random random(iSeed ^ (0x9e3779b97f4a7c15ull * (iIndex + 1)));
    oInput = mBase;
    const Kind kind = kKinds[iIndex % kNbKinds];
    if (kind == Kind::Stack) {
      // Gives 2 to 4 mutations, each applied to the result of the one before.
      const size_t n = 2 + random.Below(3);
      for (size_t i = 0; i < n; ++i) {
        // Cut and Splice are left out, as is Stack itself, for which Apply does nothing.
        static constexpr Kind kStacked[] = {Kind::BitFlip, Kind::ByteSet, Kind::Field16, Kind::Field32,
                                            Kind::Field64, Kind::Real,    Kind::Count,   Kind::Erase,
                                            Kind::Copy};
        Apply(kStacked[random.Below(sizeof kStacked / sizeof kStacked[0])], random, oInput);
      }
    } else {
      Apply(kind, random, oInput);
    }
    return kind;
  }

 private:
  void Apply(Kind iKind, Random& ioRandom, Bytes& ioData) const {
    static constexpr uint8_t kBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    static constexpr uint16_t k16[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF};
    static constexpr uint32_t k32[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 1u << 27, 1u << 16};
    static constexpr uint64_t k64[] = {0, 1, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, ~0ull,
                                       1ull << 27, 1ull << 32};
    static const double kReals[] = {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::denorm_min(), 3.04e-319,
                                    std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                                    -1.0, 1e-300};
    const size_t size = ioData.size();
    // Tells whether a field of this width fits. The field cases need the check before they compute
    // their range: with one byte, size - 1 would be 0 and Below(0) would divide by zero.
    auto field = [&](int iWidth) -> bool { return size >= static_cast<size_t>(iWidth); };
    switch (iKind) {
      case Kind::BitFlip:
        if (size == 0) return;
        ioData[ioRandom.Below(size)] ^= static_cast<uint8_t>(1u << ioRandom.Below(8));
        return;
      case Kind::ByteSet: {
        if (size == 0) return;
        const size_t at = ioRandom.Below(size);
        // Five fixed values plus one extra slot: on average one draw in six writes a random byte
        // instead.
        const size_t pick = ioRandom.Below(sizeof kBytes + 1);
        ioData[at] = pick < sizeof kBytes ? kBytes[pick] : static_cast<uint8_t>(ioRandom.Next());
        return;
      }
      case Kind::Field16:
        if (!field(2)) return;
        Put(ioData, ioRandom.Below(size - 1), k16[ioRandom.Below(std::size(k16))], 2, ioRandom.Below(4) == 0);
        return;
      case Kind::Field32:
        if (!field(4)) return;
        Put(ioData, ioRandom.Below(size - 3), k32[ioRandom.Below(std::size(k32))], 4, ioRandom.Below(4) == 0);
        return;
      case Kind::Field64:
        if (!field(8)) return;
        Put(ioData, ioRandom.Below(size - 7), k64[ioRandom.Below(std::size(k64))], 8, ioRandom.Below(4) == 0);
        return;
      case Kind::Real: {
        if (!field(8)) return;
        uint64_t bits = 0;
        const double value = kReals[ioRandom.Below(std::size(kReals))];
        // Copies the bit pattern, which keeps the sign of -0.0 and the NaN as they are.
        std::memcpy(&bits, &value, sizeof bits);
        Put(ioData, ioRandom.Below(size - 7), bits, 8, false);
        return;
      }
      case Kind::Count: {
        // Only where the word still is what the corpus file held there.
        if (mCounts.empty() || size != mBase.size()) return Apply(Kind::Field32, ioRandom, ioData);
        const size_t at = mCounts[ioRandom.Below(mCounts.size())];
        // Read from the data as it now stands, since an earlier step of a stack may have changed
        // the word. A count of 5 gives the candidates 0, 4, 6 and 10, then the fixed extremes.
        const uint32_t v = Get32(ioData, at);
        const uint32_t near[] = {0, v - 1, v + 1, 2 * v, 0x7FFFFFFF, 0xFFFFFFFF, 1u << 27, 1u << 31};
        Put(ioData, at, near[ioRandom.Below(std::size(near))], 4, false);
        return;
      }
      case Kind::Cut:
        if (size == 0) return;
        // The new length is between 0 and size - 1, so at least one byte goes.
        ioData.resize(ioRandom.Below(size));
        return;
      case Kind::Erase: {
        if (size == 0) return;
        const size_t at = ioRandom.Below(size);
        // Three times in four the erase is capped at 16 bytes, otherwise at what is left. With 100
        // bytes and at = 90, the cap is 10 either way. It is at least 1, because at is below size.
        const size_t most = std::min<size_t>(size - at, ioRandom.Below(4) == 0 ? size : 16);
        const size_t n = 1 + ioRandom.Below(most);
        ioData.erase(ioData.begin() + at, ioData.begin() + at + n);
        return;
      }
      case Kind::Copy: {
        if (size == 0) return;
        const size_t from = ioRandom.Below(size);
        const size_t most = std::min<size_t>(size - from, ioRandom.Below(4) == 0 ? size : 64);
        // Copied out first: inserting a vector's own range into itself would read through
        // iterators the insertion invalidates.
        const Bytes range(ioData.begin() + from, ioData.begin() + from + 1 + ioRandom.Below(most));
        // The + 1 allows the end as a place, so the range can also be appended.
        const size_t at = ioRandom.Below(size + 1);
        ioData.insert(ioData.begin() + at, range.begin(), range.end());
        return;
      }
      case Kind::Splice: {
        // This file's head, another file's tail.
        const Bytes& other = mCorpus.mFiles[ioRandom.Below(mCorpus.mFiles.size())];
        // Both cuts may fall at either end, so the result can be empty, or both files whole. The
        // other file may also be this same one.
        const size_t head = ioRandom.Below(size + 1);
        const size_t tail = ioRandom.Below(other.size() + 1);
        ioData.resize(head);
        ioData.insert(ioData.end(), other.begin() + tail, other.end());
        return;
      }
      // Make breaks a stack up into single kinds; this case just completes the switch.
      case Kind::Stack:
        return;
    }
  }

  const Bytes& mBase;
  const Corpus& mCorpus;
  std::vector<size_t> mCounts;
};

// Fails on the first unreadable file and on an empty folder. Splice relies on the latter, since it
// draws from the number of files.
bool LoadCorpus(const std::filesystem::path& iFolder, Corpus& oCorpus) {
  for (const std::filesystem::path& file : FilesOf(iFolder)) {
    Bytes bytes;
    if (!ReadInput(file, bytes)) {
      std::fprintf(stderr, "cannot read %s\n", file.c_str());
      return false;
    }
    oCorpus.mNames.push_back(file.filename().string());
    oCorpus.mFiles.push_back(std::move(bytes));
  }
  if (oCorpus.mFiles.empty()) {
    std::fprintf(stderr, "no corpus in %s\n", iFolder.c_str());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Which swept input failed, said from signal handlers and sanitizer
// callbacks: no allocation, only write(2).
struct Current {
  // Null means there is no input to name, and Report then prints nothing. The text belongs to
  // Sweep.
  const char* mArtifact = nullptr;
  size_t mIndex = 0;
  const char* mFile = "";
  const char* mKind = "";
  // Set by the first report, so that the abort which may follow a sanitizer report does not print
  // a second one.
  std::atomic<bool> mReported{false};
};
Current gCurrent;

constexpr size_t kMemoryLimit = size_t(2048) << 20;
constexpr size_t kLargeFile = size_t(64) << 10;
// Moved by the allocator hooks alone; without the sanitizer runtime both stay 0.
std::atomic<uint64_t> gMallocs{0}, gFrees{0};
// Confines the single-allocation limit to the target's own run, leaving out the sweep's buffers.
std::atomic<bool> gInInput{false};

void Say(const char* iText) {
  ssize_t ignored = write(2, iText, std::strlen(iText));
  (void)ignored;
}

// Collects the digits lowest first, then turns them round: 305 comes out as 5, 0, 3. The do loop
// makes 0 print one digit, and 24 characters hold the 20 digits of the largest 64-bit value.
void SayNumber(size_t iValue) {
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + iValue % 10);
    iValue /= 10;
  } while (iValue);
  char text[24];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  text[n] = 0;
  Say(text);
}

void Report(const char* iWhat) {
  if (gCurrent.mReported.exchange(true) || !gCurrent.mArtifact) return;
  Say("\nsweep: ");
  Say(iWhat);
  Say(" on mutation ");
  SayNumber(gCurrent.mIndex);
  Say(" (");
  Say(gCurrent.mKind);
  Say(") of ");
  Say(gCurrent.mFile);
  Say(", written to ");
  Say(gCurrent.mArtifact);
  Say("\n");
}

void OnDeath() { Report("sanitizer report"); }

// A timeout ends the process here with its own exit status. For the other signals the default
// action is put back and the signal raised again, so that the parent sees the process die of it.
void OnSignal(int iSignal) {
  Report(iSignal == SIGALRM ? "timeout" : iSignal == SIGABRT ? "abort" : "crash");
  if (iSignal == SIGALRM) {
    if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
    _exit(70);
  }
  signal(iSignal, SIG_DFL);
  raise(iSignal);
}

// Runs inside the allocator, so nothing on this path may allocate. It catches one huge request;
// many small ones that add up are left to the peak check after the run.
void OnMalloc(const volatile void*, size_t iSize) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  if (iSize > kMemoryLimit && gInInput.load(std::memory_order_relaxed)) {
    Report("allocation beyond 2 GiB");
    if (__sanitizer_print_stack_trace) __sanitizer_print_stack_trace();
    _exit(71);
  }
}
void OnFree(const volatile void* iPointer) {
  // Freeing null releases nothing, and counting it would upset the balance with the allocations.
  if (iPointer) gFrees.fetch_add(1, std::memory_order_relaxed);
}

void InstallHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  sigaction(SIGABRT, &action, nullptr);
  // With a sanitizer the fault signals are left to its own handlers, and the death callback names
  // the input instead.
  if (__sanitizer_set_death_callback) {
    // The sanitizers catch the faults themselves.
    __sanitizer_set_death_callback(OnDeath);
  } else {
    for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(s, &action, nullptr);
  }
  if (__sanitizer_install_malloc_and_free_hooks) __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}

// Counts wall-clock time, so an input that hangs asleep is caught too. It fires once, as the
// interval stays zero, and 0 seconds disarms it.
void SetAlarm(unsigned iSeconds) {
  itimerval timer = {};
  timer.it_value.tv_sec = iSeconds;
  setitimer(ITIMER_REAL, &timer, nullptr);
}

long PeakMemoryMb() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB. It is the highest value so far and does not fall again, so it
  // includes the corpus and earlier inputs.
  return usage.ru_maxrss / 1024;
}

bool WriteFile(const std::string& iPath, const Bytes& iBytes) {
  std::FILE* out = std::fopen(iPath.c_str(), "wb");
  bool ok = out != nullptr;
  if (ok && !iBytes.empty()) ok = std::fwrite(iBytes.data(), 1, iBytes.size(), out) == iBytes.size();
  // Buffered bytes may not reach the disk until the close, so a failure there counts as a failed
  // write.
  if (out && std::fclose(out) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", iPath.c_str());
  return ok;
}

// The number must reach to the end of the text: "12x" stops at the x and is refused, as is an
// empty text. errno is cleared first because strtoull does not reset it on success. oValue is left
// alone on failure.
bool ParseNumber(const char* iText, size_t& oValue) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(iText, &end, 10);
  if (errno || end == iText || *end) return false;
  oValue = static_cast<size_t>(v);
  return true;
}

// The corpus file named, its seed and its mutator.
struct Subject {
  Corpus mCorpus;
  size_t mFile = 0;
  uint64_t mSeed = 0;
};

// Uses just the last part of iFile: the bytes come from the file of that name in the corpus
// folder. The seed depends on that name as well, so moving the corpus elsewhere leaves it
// unchanged.
bool LoadSubject(const char* iFolder, const char* iFile, Subject& oSubject) {
  if (!LoadCorpus(iFolder, oSubject.mCorpus)) return false;
  const std::string name = std::filesystem::path(iFile).filename().string();
  const auto found = std::find(oSubject.mCorpus.mNames.begin(), oSubject.mCorpus.mNames.end(), name);
  if (found == oSubject.mCorpus.mNames.end()) {
    std::fprintf(stderr, "%s is not in %s\n", iFile, iFolder);
    return false;
  }
  oSubject.mFile = static_cast<size_t>(found - oSubject.mCorpus.mNames.begin());
  oSubject.mSeed = Fnv1a(name);
  return true;
}

// Answers 0 when all inputs passed, 1 for a finding or a failed write and 2 for bad arguments.
int Sweep(const char* iFolder, const char* iFile, const char* iCount, const std::string& iOut) {
  Subject subject;
  size_t count = 0;
  // The upper bound also keeps the scaling below from overflowing: 2^32 times 64 KiB is 2^48.
  if (!ParseNumber(iCount, count) || count > (size_t(1) << 32)) {
    std::fprintf(stderr, "bad count %s\n", iCount);
    return 2;
  }
  if (!LoadSubject(iFolder, iFile, subject)) return 2;
  size_t timeout = 30;
  // Zero is refused because it would switch the alarm off.
  if (const char* env = std::getenv("KEL_SWEEP_TIMEOUT"); env && (!ParseNumber(env, timeout) || timeout == 0)) {
    std::fprintf(stderr, "bad KEL_SWEEP_TIMEOUT %s\n", env);
    return 2;
  }
  const std::string& name = subject.mCorpus.mNames[subject.mFile];
  const Bytes& base = subject.mCorpus.mFiles[subject.mFile];
  // A count of 1000 on a 256 KiB file becomes 250; the max keeps a very large file from getting no
  // run at all.
  if (base.size() > kLargeFile) count = std::max<size_t>(1, count * kLargeFile / base.size());
  const Mutator mutator(base, subject.mCorpus);
  const std::string artifact = iOut + ".input";
  // gCurrent keeps bare pointers into artifact and name, so both strings must stay unchanged while
  // the handlers may read them.
  gCurrent.mArtifact = artifact.c_str();
  gCurrent.mFile = name.c_str();
  InstallHandlers();
  Sha256 digest;
  Bytes input;
  for (size_t i = 0; i < count; ++i) {
    const Kind kind = mutator.Make(subject.mSeed, i, input);
    digest.AddSize(input.size());
    digest.Add(input.data(), input.size());
    if (!WriteFile(artifact, input)) return 1;
    gCurrent.mIndex = i;
    gCurrent.mKind = NameOf(kind);
    // Taken just before the run, so that the comparison afterwards covers this input: 120
    // allocations against 118 frees leads to a leak check.
    const uint64_t mallocs = gMallocs.load(), frees = gFrees.load();
    SetAlarm(static_cast<unsigned>(timeout));
    gInInput = true;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    gInInput = false;
    // Disarmed before the leak check, whose heap scan would otherwise use up the input's time.
    SetAlarm(0);
    // As libFuzzer does: a leak check only after an input that left
    // allocations, since it scans the whole heap.
    if (__lsan_do_recoverable_leak_check && gMallocs.load() - mallocs != gFrees.load() - frees &&
        __lsan_do_recoverable_leak_check()) {
      // Returning from here leaves the artifact on disk, holding the input that leaked.
      Report("leak");
      return 1;
    }
    if (PeakMemoryMb() > static_cast<long>(kMemoryLimit >> 20)) {
      Report("process beyond 2 GiB");
      return 1;
    }
  }
  // The string goes away with this function but gCurrent does not; with null, a report made later,
  // while the process exits, prints nothing.
  gCurrent.mArtifact = nullptr;
  std::remove(artifact.c_str());
  // Records the count after scaling, the number of inputs the digest covers.
  const std::string line = name + " " + std::to_string(count) + " " + digest.Hex() + "\n";
  return WriteFile(iOut + ".digest", Bytes(line.begin(), line.end())) ? 0 : 1;
}

// Takes the same path through LoadSubject and Make as a sweep, so an index gives the input that
// the sweep reported. The target is not run, and the index may lie beyond a sweep's count.
int WriteMutation(const char* iFolder, const char* iFile, const char* iIndex, const char* iOut) {
  Subject subject;
  size_t index = 0;
  if (!ParseNumber(iIndex, index)) {
    std::fprintf(stderr, "bad index %s\n", iIndex);
    return 2;
  }
  if (!LoadSubject(iFolder, iFile, subject)) return 2;
  const Mutator mutator(subject.mCorpus.mFiles[subject.mFile], subject.mCorpus);
  Bytes input;
  const Kind kind = mutator.Make(subject.mSeed, index, input);
  if (!WriteFile(iOut, input)) return 1;
  std::printf("mutation %zu (%s) of %s: %zu bytes\n", index, NameOf(kind), iFile, input.size());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--sweep") == 0) {
    // Six are the program name, the option and its four operands.
    if (argc != 6) {
      std::fprintf(stderr, "usage: %s --sweep <corpus folder> <file> <count> <out>\n", argv[0]);
      return 2;
    }
    return Sweep(argv[2], argv[3], argv[4], argv[5]);
  }
  if (argc > 1 && std::strcmp(argv[1], "--mutation") == 0) {
    if (argc != 6) {
      std::fprintf(stderr, "usage: %s --mutation <corpus folder> <file> <index> <out>\n", argv[0]);
      return 2;
    }
    return WriteMutation(argv[2], argv[3], argv[4], argv[5]);
  }
  // Whatever does not start with one of the two options is taken as a list of paths; no argument
  // at all ends in an error from Replay.
  return Replay(argc, argv);
}
