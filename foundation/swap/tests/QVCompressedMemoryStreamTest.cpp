#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/QVAllocException.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/swap/QVCompressedMemoryStream.h"

namespace Quivane {
namespace {

constexpr int32_t kCapacity = 16;

std::vector<uint8_t> Pattern(int32_t count, uint8_t first) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(first + i);
  return bytes;
}

std::shared_ptr<QVDataStream> StreamOf(const std::vector<uint8_t>& bytes) {
  auto stream = std::make_shared<QVDataStream>();
  stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  return stream;
}

// What a buffer holds after a fill that filled it up with known bytes.
struct Contents {
  std::vector<uint8_t> bytes;
  int32_t length;
  int32_t rawSize;
};

Contents Read(const QVCompressedMemoryStream& buffer) {
  return {std::vector<uint8_t>(buffer.GetBuffer(), buffer.GetBuffer() + buffer.GetLength()),
          buffer.GetLength(), buffer.GetRawSize()};
}

void ExpectAllocFailure(const std::function<void()>& fill) {
  try {
    fill();
    ADD_FAILURE() << "no exception";
  } catch (const QVAllocException& e) {
    EXPECT_EQ(e.GetCode(), 400);
  }
}

TEST(QVCompressedMemoryStreamTest, SetDataFillsUpToTheCapacityAndRefusesOneByteMore) {
  QVCompressedMemoryStream buffer(kCapacity);
  const auto full = Pattern(kCapacity, 1);
  buffer.SetData(full.data(), kCapacity, 77);
  EXPECT_EQ(Read(buffer).bytes, full);
  EXPECT_EQ(buffer.GetRawSize(), 77);

  const auto over = Pattern(kCapacity + 1, 100);
  ExpectAllocFailure([&] { buffer.SetData(over.data(), kCapacity + 1, 5); });
  EXPECT_EQ(Read(buffer).bytes, full);
  EXPECT_EQ(buffer.GetLength(), kCapacity);
  EXPECT_EQ(buffer.GetRawSize(), 77);
}

TEST(QVCompressedMemoryStreamTest, SetDataWithoutBytesChangesNothing) {
  QVCompressedMemoryStream buffer(kCapacity);
  const auto some = Pattern(4, 9);
  buffer.SetData(some.data(), 4, 3);
  buffer.SetData(nullptr, 8, 12);
  buffer.SetData(nullptr, kCapacity + 1, 12);
  EXPECT_EQ(Read(buffer).bytes, some);
  EXPECT_EQ(buffer.GetRawSize(), 3);
}

TEST(QVCompressedMemoryStreamTest, ReadDataFillsUpToTheCapacityAndRefusesOneByteMore) {
  QVCompressedMemoryStream buffer(kCapacity);
  const auto source = Pattern(kCapacity + 1, 40);
  QVImportStream input(StreamOf(source));
  buffer.ReadData(input, kCapacity, 21);
  EXPECT_EQ(Read(buffer).bytes, std::vector<uint8_t>(source.begin(), source.begin() + kCapacity));
  EXPECT_EQ(buffer.GetRawSize(), 21);

  const Contents before = Read(buffer);
  QVImportStream again(StreamOf(Pattern(kCapacity + 1, 200)));
  ExpectAllocFailure([&] { buffer.ReadData(again, kCapacity + 1, 8); });
  EXPECT_EQ(Read(buffer).bytes, before.bytes);
  EXPECT_EQ(buffer.GetRawSize(), before.rawSize);
  EXPECT_EQ(again.GetPosition(), 0);  // nothing was taken from the stream
}

TEST(QVCompressedMemoryStreamTest, GrowCapacityAddsHalfTruncatedTowardZero) {
  struct Case {
    int32_t capacity;
    int32_t grown;
  };
  const Case cases[] = {
      {7, 10}, {0, 0}, {1, 1}, {2, 3}, {-7, -10}, {1310720, 1966080}, {1431655764, 2147483646}};
  for (const Case& c : cases) EXPECT_EQ(GrowCapacity(c.capacity), c.grown) << c.capacity;
  ExpectAllocFailure([] { GrowCapacity(1431655766); });
  ExpectAllocFailure([] { GrowCapacity(std::numeric_limits<int32_t>::min()); });
}

}  // namespace
}  // namespace Quivane
