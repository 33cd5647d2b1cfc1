#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/bitmap/BitmapOffscreenCopy.h"
#include "raster/bitmap/QVBitmap.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

// Pixel values that differ per position and channel.
uint8_t Pattern(int32_t x, int32_t y, int32_t channel) {
  return static_cast<uint8_t>(x * 7 + y * 13 + channel * 61 + 1);
}

void FillPattern(QVBitmap& bitmap) {
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
      uint8_t* p = bitmap.GetPixelAddress(x, y);
      for (int32_t c = 0; c < bitmap.GetBytesPerPixel(); ++c) p[c] = Pattern(x, y, c);
    }
  }
}

// The offscreen's samples at a pixel read through its own accessor: colour channels, then
// alpha; empty when the pixel has no samples.
std::vector<uint32_t> ReadSamples(QVVOffscreen& offscreen, int32_t x, int32_t y, int32_t colorChannels) {
  QVVOffscreenAccessor reader(&offscreen);
  EXPECT_EQ(reader.BeginRect(0, {x, y, x + 1, y + 1}), 1);
  if (reader.MoveTo(x, y) == 0 || reader.GetAlpha() == nullptr) return {};
  const int32_t bytes = reader.GetChannelBytes();
  auto sample = [bytes](const uint8_t* p) -> uint32_t {
    return bytes == 2 ? uint32_t(p[0] | p[1] << 8) : uint32_t(p[0]);
  };
  std::vector<uint32_t> out;
  for (int32_t c = 0; c < colorChannels; ++c) out.push_back(sample(reader.GetPixel() + c * bytes));
  out.push_back(sample(reader.GetAlpha()));
  return out;
}

struct FormatCase {
  int32_t format;
  int32_t colorChannels;
};

class BitmapOffscreenRoundTrip : public SwapMemoryTest, public ::testing::WithParamInterface<FormatCase> {};

class BitmapOffscreenCopyTest : public SwapMemoryTest {};

TEST_P(BitmapOffscreenRoundTrip, BytesSurviveBothDirections) {
  const FormatCase c = GetParam();
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->Create(600, 40, 1, c.format);
  QVBitmap source;
  ASSERT_TRUE(source.Init(300, 20, 1, c.format));
  FillPattern(source);

  // Placed across the first block edge so that several blocks are written.
  const int32_t left = offscreen->GetBlockWidth() - 100;
  ASSERT_TRUE(CopyBitmapToOffscreen(*offscreen, left, 10, 300, 20, source, 0, 0));
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{99, 5}, std::pair{100, 5}, std::pair{299, 19}}) {
    std::vector<uint32_t> expected;
    for (int32_t ch = 0; ch <= c.colorChannels; ++ch) expected.push_back(Pattern(x, y, ch));
    EXPECT_EQ(ReadSamples(*offscreen, left + x, 10 + y, c.colorChannels), expected) << x << "," << y;
  }

  QVBitmap back;
  ASSERT_TRUE(back.Init(300, 20, 1, c.format));
  ASSERT_TRUE(CopyOffscreenToBitmap(back, 0, 0, 300, 20, *offscreen, left, 10));
  for (int32_t y = 0; y < 20; ++y) {
    ASSERT_EQ(
        std::memcmp(back.GetPixelAddress(0, y), source.GetPixelAddress(0, y), 300 * back.GetBytesPerPixel()),
        0)
        << "row " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapOffscreenRoundTrip,
                         ::testing::Values(FormatCase{0x01, 0}, FormatCase{0x11, 1}, FormatCase{0x21, 3}));

TEST_F(BitmapOffscreenCopyTest, SixteenBitChannelsKeepAllTheirBits) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(8, 8, 2);
  {
    QVVOffscreenAccessor writer(offscreen.get());
    ASSERT_EQ(writer.BeginRect(1, {0, 0, 8, 8}), 1);
    ASSERT_EQ(writer.MoveTo(3, 2), 1);
    writer.SetPixel(0xFEDC, 0x1234, 0x5678, 0x9ABC);
  }
  QVBitmap bitmap;
  ASSERT_TRUE(bitmap.Init(8, 8, 2, 0x21));
  ASSERT_TRUE(CopyOffscreenToBitmap(bitmap, 0, 0, 8, 8, *offscreen, 0, 0));
  uint16_t pixel[4];
  std::memcpy(pixel, bitmap.GetPixelAddress(3, 2), 8);
  const std::vector<uint32_t> expected = ReadSamples(*offscreen, 3, 2, 3);
  EXPECT_EQ((std::vector<uint32_t>{pixel[0], pixel[1], pixel[2], pixel[3]}), expected);
  EXPECT_EQ(pixel[3], 0xFEDC);

  QVBitmap alpha;
  ASSERT_TRUE(alpha.Init(8, 8, 2, 0x01));
  ASSERT_TRUE(CopyOffscreenAlphaToBitmap(alpha, 0, 0, 8, 8, *offscreen, 0, 0));
  std::memcpy(pixel, alpha.GetPixelAddress(3, 2), 2);
  EXPECT_EQ(pixel[0], 0xFEDC);
}

TEST_F(BitmapOffscreenCopyTest, NeverPaintedAreasReadAsZeros) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(600, 10, 1);
  QVBitmap source;
  ASSERT_TRUE(source.InitRGBA32(10, 10));
  FillPattern(source);
  ASSERT_TRUE(CopyBitmapToOffscreen(*offscreen, 0, 0, 10, 10, source, 0, 0));

  QVBitmap bitmap;
  ASSERT_TRUE(bitmap.InitRGBA32(600, 10));
  std::memset(bitmap.GetPixels(), 0xAB, bitmap.GetRowBytes() * 10);
  ASSERT_TRUE(CopyOffscreenToBitmap(bitmap, 0, 0, 600, 10, *offscreen, 0, 0));
  EXPECT_EQ(bitmap.GetPixelAddress(2, 3)[1], Pattern(2, 3, 1));
  // The second block was never written.
  const int32_t x = offscreen->GetBlockWidth() + 5;
  EXPECT_EQ(std::vector<uint8_t>(bitmap.GetPixelAddress(x, 4), bitmap.GetPixelAddress(x, 4) + 4),
            (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(BitmapOffscreenCopyTest, MismatchedFormatsFailAndTouchNothing) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(8, 8, 1);
  QVBitmap mask;
  ASSERT_TRUE(mask.InitIndexed8(8, 8));
  std::memset(mask.GetPixels(), 0x5A, mask.GetRowBytes() * 8);
  EXPECT_FALSE(CopyOffscreenToBitmap(mask, 0, 0, 8, 8, *offscreen, 0, 0));
  EXPECT_FALSE(CopyBitmapToOffscreen(*offscreen, 0, 0, 8, 8, mask, 0, 0));
  EXPECT_EQ(ReadSamples(*offscreen, 0, 0, 3), std::vector<uint32_t>{});
  for (int32_t i = 0; i < mask.GetRowBytes() * 8; ++i) ASSERT_EQ(mask.GetPixels()[i], 0x5A);

  QVBitmap deepMask;
  ASSERT_TRUE(deepMask.Init(8, 8, 2, 0x01));
  EXPECT_FALSE(CopyOffscreenAlphaToBitmap(deepMask, 0, 0, 8, 8, *offscreen, 0, 0));

  QVBitmap deep;
  ASSERT_TRUE(deep.Init(8, 8, 2, 0x21));
  auto deepOffscreen = QVVOffscreen::CreateShared();
  deepOffscreen->SetupFourChannel(8, 8, 2);
  EXPECT_FALSE(CopyBitmapToOffscreen(*deepOffscreen, 0, 0, 8, 8, deep, 0, 0));
}

TEST_F(BitmapOffscreenCopyTest, NegativePositionsShiftBothSides) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupSingleChannel(4, 4, 1);
  QVBitmap source;
  ASSERT_TRUE(source.InitIndexed8(4, 4));
  FillPattern(source);
  ASSERT_TRUE(CopyBitmapToOffscreen(*offscreen, -2, 1, 4, 4, source, 0, 0));
  // Offscreen (0, 1) holds bitmap (2, 0).
  EXPECT_EQ(ReadSamples(*offscreen, 0, 1, 0), std::vector<uint32_t>{Pattern(2, 0, 0)});
  EXPECT_EQ(ReadSamples(*offscreen, 1, 3, 0), std::vector<uint32_t>{Pattern(3, 2, 0)});
}

}  // namespace
}  // namespace Quivane
