#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "foundation/QVAllocator.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVZLib.h"
#include "foundation/swap/QVZLibSwapCompressor.h"
#include "foundation/swap/tests/ZLibFrames.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using namespace Testing;

// An RGBA tile with a gradient and a little grain, as a painting has them.
std::vector<uint8_t> TileBytes(size_t count) {
  std::vector<uint8_t> bytes(count);
  uint32_t noise = 7;
  for (size_t i = 0; i < count; ++i) {
    noise = noise * 1664525u + 1013904223u;
    bytes[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>((i / 4) % 256 / 2 + (i / 1024) % 64 + (noise >> 30));
  }
  return bytes;
}

std::vector<uint8_t> Compress(QVZLibSwapCompressor& compressor, const std::vector<uint8_t>& source) {
  std::vector<uint8_t> frame(
      static_cast<size_t>(QVZLibSwapCompressor::GetRequiredCapacity(static_cast<int32_t>(source.size()))));
  int32_t length = static_cast<int32_t>(frame.size());
  compressor.Compress(frame.data(), length, source.data(), static_cast<int32_t>(source.size()));
  frame.resize(static_cast<size_t>(length));
  return frame;
}

int DecompressCode(const std::vector<uint8_t>& frame, size_t destinationSize) {
  std::vector<uint8_t> destination(destinationSize);
  return CodeOf([&] {
    QVZLibSwapCompressor compressor(1);
    compressor.Decompress(destination.data(), static_cast<int32_t>(destinationSize), frame.data(),
                          static_cast<int32_t>(frame.size()));
  });
}

struct SSourceCase {
  const char* name;
  std::vector<uint8_t> source;
};

std::vector<SSourceCase> Sources() {
  return {{"empty", {}},
          {"one byte", {0x5a}},
          {"random", RandomBytes(100000, 1)},
          {"tile", TileBytes(327680)},
          {"largest block of zeros", std::vector<uint8_t>(1310720, 0)}};
}

TEST(QVZLibSwapCompressorTest, FramesHoldZlibStreamsThatZlibInflates) {
  // zlib's own header for a 32 KiB window at level 1, which readers may look at.
  uint8_t reference[64];
  uLongf referenceSize = sizeof reference;
  ASSERT_EQ(Z_OK, compress2(reference, &referenceSize, reinterpret_cast<const Bytef*>("x"), 1, 1));
  for (const SSourceCase& test : Sources()) {
    SCOPED_TRACE(test.name);
    QVZLibSwapCompressor compressor(1);
    const std::vector<uint8_t> frame = Compress(compressor, test.source);
    ASSERT_GE(frame.size(), 4u);
    const uint32_t count = LittleEndianCount(frame.data());
    EXPECT_EQ(count + 4, frame.size());
    EXPECT_EQ(frame[4], reference[0]);
    EXPECT_EQ(frame[5], reference[1]);

    std::vector<uint8_t> inflated(test.source.size() + 1);
    uLongf inflatedSize = inflated.size();
    ASSERT_EQ(Z_OK, uncompress(inflated.data(), &inflatedSize, frame.data() + 4, count));
    inflated.resize(inflatedSize);
    EXPECT_EQ(inflated, test.source);

    std::vector<uint8_t> restored(test.source.size());
    compressor.Decompress(restored.data(), static_cast<int32_t>(restored.size()), frame.data(),
                          static_cast<int32_t>(frame.size()));
    EXPECT_EQ(restored, test.source);
  }
}

TEST(QVZLibSwapCompressorTest, FramesWrittenByZlibStillExpand) {
  for (const SSourceCase& test : Sources()) {
    for (int level : {Z_DEFAULT_COMPRESSION, 0, 1, 9}) {
      SCOPED_TRACE(testing::Message() << test.name << " level " << level);
      const std::vector<uint8_t> frame = ZlibFrame(test.source, level);
      std::vector<uint8_t> restored(test.source.size());
      QVZLibSwapCompressor compressor(1);
      compressor.Decompress(restored.data(), static_cast<int32_t>(restored.size()), frame.data(),
                            static_cast<int32_t>(frame.size()));
      EXPECT_EQ(restored, test.source);
    }
  }
  // And framed by the zlib wrapper, which wrote swap and stored blocks before.
  const std::vector<uint8_t> tile = TileBytes(327680);
  QVZLib zlib;
  zlib.SetLevel(1);
  int32_t framedSize = 0;
  uint8_t* framed = zlib.Compress(tile.data(), static_cast<int32_t>(tile.size()), framedSize, false, nullptr,
                                  nullptr, nullptr, 0);
  std::vector<uint8_t> frame(framed, framed + framedSize);
  QVAllocator::Free(framed);
  EXPECT_EQ(DecompressCode(frame, tile.size()), kNoException);
}

TEST(QVZLibSwapCompressorTest, DamagedFramesGiveCode400) {
  QVZLibSwapCompressor compressor(1);
  const std::vector<uint8_t> source = TileBytes(50000);
  const std::vector<uint8_t> good = Compress(compressor, source);
  std::vector<SDamagedFrame> cases = DamagedFrames(good, source.size());
  std::vector<uint8_t> badHeader = good;
  badHeader[5] ^= 0x01;
  cases.push_back({"header check fails", badHeader, source.size()});
  for (const SDamagedFrame& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(DecompressCode(test.frame, test.destinationSize), 400);
  }
  EXPECT_EQ(DecompressCode(good, source.size()), kNoException);
}

TEST(QVZLibSwapCompressorTest, DestinationBelowTheRequiredCapacityIsRefused) {
  QVZLibSwapCompressor compressor(1);
  const std::vector<uint8_t> source = RandomBytes(200000, 5);
  const int32_t required = QVZLibSwapCompressor::GetRequiredCapacity(static_cast<int32_t>(source.size()));
  std::vector<uint8_t> destination(static_cast<size_t>(required));
  int32_t length = required - 1;
  EXPECT_THROW(
      compressor.Compress(destination.data(), length, source.data(), static_cast<int32_t>(source.size())),
      QVException);
  EXPECT_EQ(length, 0);
  // Data that does not shrink fits the required capacity exactly.
  length = required;
  compressor.Compress(destination.data(), length, source.data(), static_cast<int32_t>(source.size()));
  EXPECT_GT(length, static_cast<int32_t>(source.size()));
  EXPECT_LE(length, required);
}

TEST(QVZLibSwapCompressorTest, LevelDecidesTheCompression) {
  const std::vector<uint8_t> tile = TileBytes(327680);
  QVZLibSwapCompressor stored(0);
  QVZLibSwapCompressor fast(1);
  QVZLibSwapCompressor standard(-1);
  const size_t storedSize = Compress(stored, tile).size();
  const size_t fastSize = Compress(fast, tile).size();
  const size_t standardSize = Compress(standard, tile).size();
  EXPECT_GT(storedSize, tile.size()) << "level 0 keeps the bytes as they are";
  EXPECT_LT(fastSize, tile.size());
  EXPECT_LE(standardSize, fastSize);
}

}  // namespace
}  // namespace Quivane
