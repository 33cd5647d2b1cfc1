#include <algorithm>

#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenCursor.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

class QVVOffscreenCursorTest : public SwapMemoryTest {
 protected:
  static QVVOffscreen::Pointer Make(int32_t code, int32_t c, uint32_t w, uint32_t h) {
    auto image = QVVOffscreen::CreateShared();
    image->Create(w, h, c, code);
    return image;
  }
  static QVVOffscreen::Pointer MakeOneBit(int32_t code, uint32_t w, uint32_t h) {
    auto image = QVVOffscreen::CreateShared();
    image->CreateBitPacked(w, h, code);
    return image;
  }
};

TEST_F(QVVOffscreenCursorTest, MoveOutsideReleasesTheBlock) {
  auto image = Make(0x21, 1, 300, 300);
  QVVOffscreenCursor cursor(image.get());
  EXPECT_EQ(-1, cursor.GetX());
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 10, 20, true));
  EXPECT_EQ(cursor.GetBlockData() + 20 * 256 + 10, cursor.GetAlpha());
  EXPECT_EQ(cursor.GetBlockData() + 65536 + 20 * 1024 + 40, cursor.GetColor());
  EXPECT_EQ(1, image->GetBlock(0).GetWriteLocks());
  EXPECT_EQ(0, cursor.MoveTo(image.get(), -1, 0, true));
  EXPECT_EQ(0, image->GetBlock(0).GetWriteLocks());
  EXPECT_EQ(-1, cursor.GetBlockIndex());
  EXPECT_EQ(nullptr, cursor.GetAlpha());
  EXPECT_EQ(nullptr, cursor.GetColor());
}

TEST_F(QVVOffscreenCursorTest, NextPixelContinuesAtColumnZeroOfTheNextBlock) {
  auto image = Make(0x11, 2, 600, 300);
  QVVOffscreenCursor cursor(image.get());
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 254, 3, true));
  uint8_t* const before = cursor.GetAlpha();
  cursor.NextPixel(image.get(), true);
  EXPECT_EQ(before + 2, cursor.GetAlpha());
  cursor.NextPixel(image.get(), true);
  EXPECT_EQ(256, cursor.GetX());
  EXPECT_EQ(1, cursor.GetBlockIndex());
  EXPECT_EQ(cursor.GetBlockData() + 3 * 512, cursor.GetAlpha());
  EXPECT_EQ(cursor.GetBlockData() + 131072 + 3 * 512, cursor.GetColor());
  EXPECT_EQ(0, image->GetBlock(0).GetWriteLocks());
  EXPECT_EQ(1, image->GetBlock(1).GetWriteLocks());
  cursor.ReleaseBlock(image.get(), true);
  EXPECT_EQ(0, image->GetBlock(1).GetWriteLocks());
}

TEST_F(QVVOffscreenCursorTest, BlendsOnOneByteSamples) {
  auto image = Make(0x21, 1, 16, 16);
  QVVOffscreenCursor cursor(image.get());
  struct Case {
    uint8_t alpha;  // the pixel's alpha before
    uint32_t a;     // the source's
    uint8_t outAlpha;
    uint8_t outBlue;
  };
  // Pixel (b, g, r) = (100, 100, 100), source (200, 0, 0).
  const Case over[] = {
      {0, 128, 128, 200}, {255, 128, 255, 150}, {128, 128, 191, 167}, {77, 0, 77, 100}, {77, 255, 255, 200}};
  for (const Case& c : over) {
    SCOPED_TRACE(testing::Message() << int{c.alpha} << " " << c.a);
    ASSERT_EQ(1, cursor.MoveTo(image.get(), 1, 1, true));
    cursor.SetPixelValues(c.alpha, 100, 100, 100);
    cursor.BlendOver(c.a, 200, 0, 0);
    EXPECT_EQ(c.outAlpha, *cursor.GetAlpha());
    EXPECT_EQ(c.outBlue, cursor.GetColor()[0]);
  }
  cursor.SetPixelValues(0, 0, 0, 0);
  cursor.BlendColor(128, 200, 100, 0);
  EXPECT_EQ(100, cursor.GetColor()[0]);
  EXPECT_EQ(50, cursor.GetColor()[1]);
  EXPECT_EQ(0, cursor.GetColor()[2]);
  EXPECT_EQ(0, cursor.GetColor()[3]);  // the fourth byte keeps the old alpha written with it
  EXPECT_EQ(255, *cursor.GetAlpha());
  cursor.BlendColorWithChannel(QVRGBColor::From8(0, 0, 255), QVChannel::From8(255));
  EXPECT_EQ(255, cursor.GetColor()[0]);
}

TEST_F(QVVOffscreenCursorTest, GrayAndMaskWritesStayInTheirPixel) {
  auto gray = Make(0x11, 1, 16, 16);
  QVVOffscreenCursor cursor(gray.get());
  ASSERT_EQ(1, cursor.MoveTo(gray.get(), 1, 0, true));
  cursor.SetPixelValues(9, 40, 50, 60);
  cursor.BlendValue(255, 70);
  EXPECT_EQ(70, cursor.GetColor()[0]);
  EXPECT_EQ(0, cursor.GetColor()[1]);  // the next pixel's gray
  EXPECT_EQ(255, *cursor.GetAlpha());
  cursor.BlendValue(51, 170);
  EXPECT_EQ((51 * 170 + 204 * 70) / 255, cursor.GetColor()[0]);
  cursor.ReleaseBlock(gray.get(), true);

  auto mask = Make(0x01, 1, 16, 16);
  QVVOffscreenCursor maskCursor(mask.get());
  ASSERT_EQ(1, maskCursor.MoveTo(mask.get(), 1, 0, true));
  maskCursor.SetPixelValues(33, 44, 55, 66);
  EXPECT_EQ(33, *maskCursor.GetAlpha());
  EXPECT_EQ(0, maskCursor.GetBlockData()[0]);  // the colour address of a mask is its first sample
  maskCursor.ReleaseBlock(mask.get(), true);
}

TEST_F(QVVOffscreenCursorTest, FillBlockByFormat) {
  struct Case {
    int32_t code;
    bool withChannel;
    uint32_t alpha;
    uint32_t sample0;
    uint32_t sample3;
  };
  // Colour (r, g, b) = (255, 255, 255) without a channel, (200, 100, 0) at 128 with one.
  const Case cases[] = {
      {0x21, false, 255, 255, 255}, {0x11, false, 255, 255, 0}, {0x01, false, 255, 0, 0},
      {0x21, true, 255, 0, 0},      {0x11, true, 255, 59, 0},   {0x01, true, 128, 0, 0},
      {0x41, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << " " << c.withChannel);
    auto image = Make(c.code, 1, 300, 256);
    QVVOffscreenCursor cursor(image.get());
    ASSERT_EQ(1, cursor.MoveTo(image.get(), 0, 0, true));
    const QVChannel half = QVChannel::From8(128);
    if (c.withChannel) {
      cursor.FillBlock(QVRGBColor::From8(200, 100, 0), &half);
    } else {
      cursor.FillBlock(QVRGBColor::From8(255, 255, 255), nullptr);
    }
    ASSERT_EQ(1, cursor.MoveTo(image.get(), 255, 255, true));
    EXPECT_EQ(c.alpha, *cursor.GetAlpha());
    if (c.code != 0x01) {
      EXPECT_EQ(c.sample0, cursor.GetColor()[0]);
      if (c.code != 0x11) {
        EXPECT_EQ(c.sample3, cursor.GetColor()[3]);
      }
    }
    cursor.ReleaseBlock(image.get(), true);
  }
}

// Area fills write whole rows at once; they must leave exactly the bytes that filling the
// same pixels one at a time leaves, padding and untouched pixels included.
TEST_F(QVVOffscreenCursorTest, AreaFillsMatchPixelByPixelFills) {
  struct Format {
    int32_t code;
    int32_t channelBytes;  // 0: one bit per sample
  };
  const Format formats[] = {{0x01, 1}, {0x01, 2}, {0x01, 4}, {0x11, 1}, {0x11, 2}, {0x11, 4}, {0x21, 1},
                            {0x21, 2}, {0x21, 4}, {0x41, 1}, {0x41, 2}, {0x41, 4}, {0x01, 0}, {0x11, 0}};
  const QVRGBColor color = QVRGBColor::FromRaw(0x12345678u, 0x9ABCDEF0u, 0x0FEDCBA9u);
  const QVChannel partial = QVChannel::FromRaw(0x80402010u);
  const QVChannel* channels[] = {nullptr, &partial};
  const SRect areas[] = {SRect{0, 0, 256, 256}, SRect{3, 5, 200, 77}, SRect{255, 0, 256, 256}};
  for (const Format& f : formats) {
    for (const QVChannel* channel : channels) {
      for (const SRect& area : areas) {
        SCOPED_TRACE(testing::Message() << std::hex << f.code << " c" << f.channelBytes << " channel "
                                        << (channel != nullptr) << " area " << std::dec << area.left << ","
                                        << area.top << "," << area.right << "," << area.bottom);
        auto fast =
            f.channelBytes == 0 ? MakeOneBit(f.code, 256, 256) : Make(f.code, f.channelBytes, 256, 256);
        auto slow =
            f.channelBytes == 0 ? MakeOneBit(f.code, 256, 256) : Make(f.code, f.channelBytes, 256, 256);
        QVVOffscreenCursor fastCursor(fast.get());
        QVVOffscreenCursor slowCursor(slow.get());
        ASSERT_EQ(1, fastCursor.MoveTo(fast.get(), 0, 0, true));
        ASSERT_EQ(1, slowCursor.MoveTo(slow.get(), 0, 0, true));
        const auto bytes = static_cast<size_t>(GetBlockBytes(fastCursor.GetLayout()));
        for (size_t i = 0; i < bytes; ++i) {
          fastCursor.GetBlockData()[i] = slowCursor.GetBlockData()[i] = static_cast<uint8_t>(i * 131 + 7);
        }
        if (area.GetWidth() == 256 && area.GetHeight() == 256) {
          fastCursor.FillBlock(color, channel);
        } else {
          fastCursor.FillRect(area, color, channel);
        }
        for (int32_t y = area.top; y < area.bottom; ++y) {
          for (int32_t x = area.left; x < area.right; ++x)
            slowCursor.FillRect(SRect{x, y, x + 1, y + 1}, color, channel);
        }
        const uint8_t* a = fastCursor.GetBlockData();
        const uint8_t* b = slowCursor.GetBlockData();
        const size_t firstDiff = static_cast<size_t>(std::mismatch(a, a + bytes, b).first - a);
        EXPECT_EQ(bytes, firstDiff) << "first differing byte";
        fastCursor.ReleaseBlock(fast.get(), true);
        slowCursor.ReleaseBlock(slow.get(), true);
      }
    }
  }
}

TEST_F(QVVOffscreenCursorTest, FillRectIsCutToTheHeldBlock) {
  auto image = Make(0x01, 2, 600, 16);
  QVVOffscreenCursor cursor(image.get());
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 300, 0, true));
  cursor.FillRect(SRect{200, 1, 320, 2}, QVRGBColor(), nullptr);
  const uint16_t* row = reinterpret_cast<const uint16_t*>(cursor.GetBlockData() + 512);
  EXPECT_EQ(0xFFFF, row[0]);
  EXPECT_EQ(0xFFFF, row[63]);
  EXPECT_EQ(0, row[64]);
  EXPECT_EQ(0, row[-1]);  // the last sample of row 0
  cursor.ReleaseBlock(image.get(), true);
  EXPECT_FALSE(image->HasBlockMemory(0));
}

TEST_F(QVVOffscreenCursorTest, OneBitBlocksUnpackOnLockAndPackOnWriteRelease) {
  auto image = MakeOneBit(0x11, 300, 300);
  // Packed bits set behind the cursor: alpha 0b1000'0001 at row 2, gray 0b0100'0000 at row 0.
  uint8_t* packed = image->LockBlock(0, true, nullptr);
  ASSERT_NE(nullptr, packed);
  packed[2 * 32] = 0x81;
  packed[8192] = 0x40;
  image->UnlockBlock(0, true);

  QVVOffscreenCursor reader(image.get());
  EXPECT_TRUE(reader.IsConverting());
  EXPECT_EQ(256, reader.GetLayout().OffsetAlphaRowBytes);
  ASSERT_EQ(1, reader.MoveTo(image.get(), 0, 2, false));
  EXPECT_EQ(255, reader.GetAlpha()[0]);
  EXPECT_EQ(0, reader.GetAlpha()[1]);
  EXPECT_EQ(255, reader.GetAlpha()[7]);
  ASSERT_EQ(1, reader.MoveTo(image.get(), 1, 0, false));
  EXPECT_EQ(255, reader.GetColor()[0]);
  EXPECT_EQ(0, reader.GetColor()[1]);
  reader.ReleaseBlock(image.get(), false);

  QVVOffscreenCursor writer(image.get());
  ASSERT_EQ(1, writer.MoveTo(image.get(), 8, 2, true));
  writer.SetPixelValues(128, 127, 0, 0);
  writer.NextPixel(image.get(), true);
  writer.SetPixelValues(127, 200, 0, 0);
  writer.WriteBack(false);  // packs without leaving the block
  const uint8_t* stored = image->LockBlock(0, false, nullptr);
  EXPECT_EQ(0x80, stored[2 * 32 + 1]);
  EXPECT_EQ(0x40, stored[8192 + 2 * 32 + 1]);
  EXPECT_EQ(0x81, stored[2 * 32]);  // untouched neighbours survive the round trip
  image->UnlockBlock(0, false);
  writer.MoveTo(image.get(), -1, -1, true);
  EXPECT_EQ(0, image->GetBlock(0).GetWriteLocks());

  // A new read sees the written bits once the cached copies of the old access are gone.
  reader.ForgetWorkingCopies();
  ASSERT_EQ(1, reader.MoveTo(image.get(), 8, 2, false));
  EXPECT_EQ(255, *reader.GetAlpha());
  EXPECT_EQ(0, reader.GetColor()[0]);
  EXPECT_EQ(0, reader.GetAlpha()[1]);
  EXPECT_EQ(255, reader.GetColor()[1]);
  reader.ReleaseBlock(image.get(), false);
}

TEST_F(QVVOffscreenCursorTest, WorkingCopiesAreReusedWhileReading) {
  auto image = MakeOneBit(0x01, 256 * 6, 10);
  QVVOffscreenCursor cursor(image.get());
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 0, 0, true));
  cursor.SetPixelValues(255, 0, 0, 0);
  cursor.ReleaseBlock(image.get(), true);
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 300, 0, true));
  cursor.ReleaseBlock(image.get(), true);
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 0, 0, false));
  uint8_t* const first = cursor.GetBlockData();
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 300, 0, false));
  EXPECT_NE(first, cursor.GetBlockData());
  ASSERT_EQ(1, cursor.MoveTo(image.get(), 0, 0, false));
  EXPECT_EQ(first, cursor.GetBlockData());
  EXPECT_EQ(255, *cursor.GetAlpha());
  cursor.ReleaseBlock(image.get(), false);
}

TEST_F(QVVOffscreenCursorTest, WithoutOffscreenUsesTheDefaultLayout) {
  QVVOffscreenCursor cursor(nullptr);
  EXPECT_EQ(1, cursor.GetLayout().ChannelOrder);
  EXPECT_EQ(256, cursor.GetLayout().HorizontalBlockWide);
  EXPECT_EQ(0, cursor.MoveTo(nullptr, 0, 0, false));
  cursor.SetPixelValues(1, 2, 3, 4);  // nothing held: nothing happens
  EXPECT_EQ(nullptr, cursor.GetAlpha());
}

}  // namespace
}  // namespace Quivane
