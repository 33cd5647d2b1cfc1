#pragma once

// Helpers of the tests of zlib frames as the swap and stored blocks hold them: the stream's
// length, four bytes little-endian, then the zlib stream.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

namespace Quivane::Testing {

inline std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

inline uint32_t LittleEndianCount(const uint8_t* frame) {
  return frame[0] | (frame[1] << 8) | (frame[2] << 16) | (static_cast<uint32_t>(frame[3]) << 24);
}

// The first `keep` bytes of `frame` with its count replaced by `count`.
inline std::vector<uint8_t> WithCount(const std::vector<uint8_t>& frame, uint32_t count, size_t keep) {
  std::vector<uint8_t> changed(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(keep));
  for (int i = 0; i < 4; ++i) changed[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
  return changed;
}

// A frame of `bytes` made by zlib's own deflate with the given level: 15 window bits,
// memory level 9, default strategy.
inline std::vector<uint8_t> ZlibFrame(const std::vector<uint8_t>& bytes, int level) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  // Some zlib releases bound an empty stored stream a few bytes short.
  std::vector<uint8_t> frame(64 + deflateBound(&stream, bytes.size()));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = frame.data() + 4;
  stream.avail_out = static_cast<uInt>(frame.size() - 4);
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  const auto count = static_cast<uint32_t>(stream.total_out);
  deflateEnd(&stream);
  frame.resize(4 + count);
  for (int i = 0; i < 4; ++i) frame[static_cast<size_t>(i)] = static_cast<uint8_t>(count >> (8 * i));
  return frame;
}

struct SDamagedFrame {
  const char* name;
  std::vector<uint8_t> frame;
  size_t destinationSize;
};

// The damaged frames and wrong destination sizes every frame reader refuses, made from
// `good`, a frame of `sourceSize` bytes.
inline std::vector<SDamagedFrame> DamagedFrames(const std::vector<uint8_t>& good, size_t sourceSize) {
  const uint32_t count = LittleEndianCount(good.data());
  std::vector<uint8_t> badChecksum = good;
  badChecksum.back() ^= 0x01;
  return {
      {"shorter than the count field", {0x01, 0x00}, sourceSize},
      {"count beyond the bytes given", WithCount(good, count + 1, good.size()), sourceSize},
      {"count near 4 GiB", WithCount(good, 0xFFFFFFF0u, good.size()), sourceSize},
      {"stream cut short", WithCount(good, count - 10, good.size() - 10), sourceSize},
      {"wrong checksum", badChecksum, sourceSize},
      {"destination one byte short", good, sourceSize - 1},
      {"destination one byte long", good, sourceSize + 1},
      {"empty destination", good, 0},
  };
}

}  // namespace Quivane::Testing
