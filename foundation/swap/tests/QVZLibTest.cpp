#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "foundation/QVAllocator.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVZLib.h"
#include "foundation/swap/tests/ZLibFrames.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using namespace Testing;

// Repetitive but not constant, so deflate has real work and the stream spans several slices.
std::vector<uint8_t> PatternBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 7) % 251 + (i / 4096));
  return bytes;
}

// A frame as the wrapper makes it, copied into a plain vector.
std::vector<uint8_t> CompressToVector(QVZLib& zlib, const std::vector<uint8_t>& source, bool bigEndian,
                                      int32_t workSize = 0) {
  int32_t framedSize = 0;
  uint8_t* frame = zlib.Compress(source.data(), static_cast<int32_t>(source.size()), framedSize, bigEndian,
                                 nullptr, nullptr, nullptr, workSize);
  std::vector<uint8_t> result(frame, frame + framedSize);
  QVAllocator::Free(frame);
  return result;
}

int DecompressCode(const uint8_t* frame, size_t frameLength, size_t destinationSize, bool bigEndian = false) {
  std::vector<uint8_t> destination(destinationSize);
  return CodeOf([&] {
    QVZLib zlib;
    zlib.Decompress(frame, static_cast<int32_t>(frameLength), destination.data(),
                    static_cast<int32_t>(destinationSize), bigEndian, nullptr, 0);
  });
}

struct RoundTripCase {
  const char* name;
  std::vector<uint8_t> source;
  bool bigEndian;
  int32_t workSize;
};

TEST(QVZLibTest, FramesRoundTripAndHoldPlainZlibStreams) {
  const std::vector<RoundTripCase> cases = {
      {"empty", {}, false, 0},
      {"one byte", {0x5a}, true, 0},
      {"random small", RandomBytes(1000, 1), false, 0},
      {"pattern over several work slices", PatternBytes(300000), false, 1000},
      {"random over default work size", RandomBytes(600000, 2), true, 0},
      {"pattern big-endian tiny work", PatternBytes(70000), true, 17},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    QVZLib zlib;
    const auto frame = CompressToVector(zlib, test.source, test.bigEndian, test.workSize);
    ASSERT_GE(frame.size(), 4u);
    const uint32_t count = test.bigEndian ? (static_cast<uint32_t>(frame[0]) << 24) | (frame[1] << 16) |
                                                (frame[2] << 8) | frame[3]
                                          : LittleEndianCount(frame.data());
    EXPECT_EQ(count + 4, frame.size());

    // Any zlib reader understands the bytes behind the count.
    std::vector<uint8_t> inflated(test.source.size() + 1);
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(Z_OK, uncompress(inflated.data(), &inflatedSize, frame.data() + 4, count));
    inflated.resize(inflatedSize);
    EXPECT_EQ(test.source, inflated);
    EXPECT_EQ(0x78, frame[4]) << "a 32 KiB window gives this header byte";

    std::vector<uint8_t> restored(test.source.size());
    zlib.Decompress(frame.data(), static_cast<int32_t>(frame.size()), restored.data(),
                    static_cast<int32_t>(restored.size()), test.bigEndian, nullptr, test.workSize);
    EXPECT_EQ(test.source, restored);
  }
}

TEST(QVZLibTest, EmptySourceGivesTheEmptyZlibStream) {
  QVZLib zlib;
  const auto frame = CompressToVector(zlib, {}, false);
  uint8_t reference[64];
  uLongf referenceSize = sizeof(reference);
  ASSERT_EQ(Z_OK, compress2(reference, &referenceSize, reinterpret_cast<const Bytef*>(""), 0,
                            Z_DEFAULT_COMPRESSION));
  EXPECT_EQ(referenceSize, LittleEndianCount(frame.data()));
  EXPECT_EQ(referenceSize + 4, frame.size());
}

TEST(QVZLibTest, AcceptsFrameMadeByAnotherZlibWriter) {
  const auto source = PatternBytes(200000);
  std::vector<uint8_t> frame(4 + compressBound(source.size()));
  uLongf streamSize = frame.size() - 4;
  ASSERT_EQ(Z_OK, compress2(frame.data() + 4, &streamSize, source.data(), source.size(), 9));
  frame.resize(4 + streamSize);
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(streamSize >> (8 * i));

  std::vector<uint8_t> restored(source.size());
  QVZLib zlib;
  zlib.Decompress(frame.data(), static_cast<int32_t>(frame.size()), restored.data(),
                  static_cast<int32_t>(restored.size()), false, nullptr, 4096);
  EXPECT_EQ(source, restored);
}

TEST(QVZLibTest, ByteOrderMismatchIsRefused) {
  QVZLib zlib;
  const auto source = PatternBytes(5000);
  const auto frame = CompressToVector(zlib, source, true);
  EXPECT_EQ(400, DecompressCode(frame.data(), frame.size(), source.size(), false));
  EXPECT_EQ(kNoException, DecompressCode(frame.data(), frame.size(), source.size(), true));
}

TEST(QVZLibTest, DamagedFramesGiveCode400) {
  QVZLib zlib;
  const auto source = PatternBytes(50000);
  const auto good = CompressToVector(zlib, source, false);
  std::vector<SDamagedFrame> cases = DamagedFrames(good, source.size());
  auto flipped = good;
  flipped[4 + LittleEndianCount(good.data()) / 2] ^= 0x55;
  cases.push_back({"corrupted data", flipped, source.size()});
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(400, DecompressCode(test.frame.data(), test.frame.size(), test.destinationSize));
  }
  EXPECT_EQ(kNoException, DecompressCode(good.data(), good.size(), source.size()));
}

// The frame sits right before a page that may not be read: a decoder trusting the count
// would fault instead of refusing.
TEST(QVZLibTest, LyingCountNeverReadsPastTheFrame) {
  const long page = sysconf(_SC_PAGESIZE);
  void* mapping = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(MAP_FAILED, mapping);
  auto* pages = static_cast<uint8_t*>(mapping);
  ASSERT_EQ(0, mprotect(pages + page, page, PROT_NONE));

  QVZLib zlib;
  const auto source = RandomBytes(1500, 9);
  auto frame = CompressToVector(zlib, source, false);
  frame.resize(frame.size() - 20);                               // the stream's tail is missing...
  const uint32_t claimed = static_cast<uint32_t>(frame.size());  // ...but the count says more
  for (int i = 0; i < 4; ++i) frame[i] = static_cast<uint8_t>(claimed >> (8 * i));
  uint8_t* placed = pages + page - frame.size();
  std::memcpy(placed, frame.data(), frame.size());

  EXPECT_EQ(400, DecompressCode(placed, frame.size(), source.size()));
  // With the count fixed to the bytes present, the decoder reads up to the last one and
  // reports the missing end.
  const uint32_t honest = claimed - 4;
  for (int i = 0; i < 4; ++i) placed[i] = static_cast<uint8_t>(honest >> (8 * i));
  EXPECT_EQ(400, DecompressCode(placed, frame.size(), source.size()));
  munmap(mapping, 2 * page);
}

TEST(QVZLibTest, IncompressibleDataGrowsTheCallersBuffer) {
  const auto shared = QVAllocator::GetShared();
  ASSERT_TRUE(shared);
  const int64_t bytesBefore = shared->GetVirtualBytes();
  const auto source = RandomBytes(100000, 3);
  auto* given =
      static_cast<uint8_t*>(QVAllocator::VirtualAllocate(shared, static_cast<int32_t>(source.size())));
  int32_t capacity = static_cast<int32_t>(source.size());
  int32_t framedSize = 0;

  QVZLib zlib;
  uint8_t* result = zlib.Compress(source.data(), static_cast<int32_t>(source.size()), framedSize, false,
                                  given, &capacity, nullptr, 0);
  EXPECT_NE(given, result);
  EXPECT_EQ(200000, capacity);
  EXPECT_EQ(capacity, QVAllocator::GetBlockSize(result));
  EXPECT_GT(framedSize, static_cast<int32_t>(source.size()));
  std::vector<uint8_t> restored(source.size());
  zlib.Decompress(result, framedSize, restored.data(), static_cast<int32_t>(restored.size()), false, nullptr,
                  0);
  EXPECT_EQ(source, restored);

  // The caller's buffer was freed: only the returned one is still counted.
  QVAllocator::Free(result);
  EXPECT_EQ(bytesBefore, shared->GetVirtualBytes());
}

TEST(QVZLibTest, CompressibleDataStaysInTheCallersBuffer) {
  const auto source = PatternBytes(100000);
  auto* given = static_cast<uint8_t*>(QVAllocator::VirtualAllocate(QVAllocator::GetShared(), 100000));
  int32_t framedSize = 0;
  QVZLib zlib;
  uint8_t* result = zlib.Compress(source.data(), 100000, framedSize, false, given, nullptr, nullptr, 0);
  EXPECT_EQ(given, result);
  EXPECT_LT(framedSize, 100000);
  QVAllocator::Free(result);
}

TEST(QVZLibTest, LevelChangesTakeEffectOnTheNextCompression) {
  const auto source = PatternBytes(100000);
  QVZLib zlib;
  EXPECT_EQ(-1, zlib.GetLevel());
  const size_t defaultSize = CompressToVector(zlib, source, false).size();
  zlib.SetLevel(0);
  const auto stored = CompressToVector(zlib, source, false);
  EXPECT_GT(stored.size(), source.size()) << "level 0 stores the bytes uncompressed";
  zlib.SetLevel(0);
  EXPECT_EQ(stored, CompressToVector(zlib, source, false));
  zlib.SetLevel(-1);
  EXPECT_EQ(defaultSize, CompressToVector(zlib, source, false).size());
}

}  // namespace
}  // namespace Quivane
