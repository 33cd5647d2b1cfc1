#include <cstring>
#include <thread>

#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

uint32_t Load(const uint8_t* at, int32_t c) {
  uint32_t v = 0;
  if (c == 1) return *at;
  if (c == 2) {
    uint16_t n;
    std::memcpy(&n, at, 2);
    return n;
  }
  std::memcpy(&v, at, 4);
  return v;
}

uint32_t MaxOf(int32_t c) { return c == 1 ? 0xFF : c == 2 ? 0xFFFF : 0xFFFFFFFF; }

// A different value for every pixel and sample (k 0 alpha, 1..3 colour) at the width.
uint32_t Pattern(int32_t x, int32_t y, int32_t k, int32_t c) {
  return (static_cast<uint32_t>(x) * 2654435761u + static_cast<uint32_t>(y) * 40503u + k * 977u) & MaxOf(c);
}

struct SFormat {
  int32_t code;
  int32_t c;
  bool oneBit;
};

const SFormat kFormats[] = {
    {0x01, 1, false}, {0x01, 2, false}, {0x11, 1, false}, {0x11, 2, false}, {0x21, 1, false},
    {0x21, 2, false}, {0x41, 1, false}, {0x41, 2, false}, {0x01, 1, true},  {0x11, 1, true},
};

class QVVOffscreenAccessorTest : public SwapMemoryTest {
 protected:
  static QVVOffscreen::Pointer Make(const SFormat& f, uint32_t w, uint32_t h) {
    auto image = QVVOffscreen::CreateShared();
    if (f.oneBit) {
      image->CreateBitPacked(w, h, f.code);
    } else {
      image->Create(w, h, f.c, f.code);
    }
    return image;
  }
  static int32_t LocksHeld(QVVOffscreen& image) {
    int32_t locks = 0;
    for (int32_t i = 0; i < image.GetBlockCount(); ++i) {
      locks += image.GetBlock(i).GetWriteLocks() + image.GetBlock(i).GetReadLocks();
    }
    return locks;
  }
};

TEST_F(QVVOffscreenAccessorTest, EveryFormatRoundTripsAcrossBlockBorders) {
  const SRect area{200, 230, 300, 270};  // four blocks of a 300 x 270 image, cut at its edge
  for (const SFormat& f : kFormats) {
    SCOPED_TRACE(testing::Message() << std::hex << f.code << " c" << f.c << (f.oneBit ? " one-bit" : ""));
    auto image = Make(f, 300, 270);
    const int32_t colors = f.code == 0x01 ? 0 : f.code == 0x11 ? 1 : 3;
    {
      QVVOffscreenAccessor writer(image.get());
      ASSERT_EQ(1, writer.BeginRect(1, area));
      QVVBlockGetter getter(writer);
      SRect part;
      while (getter.Next(part) != 0) {
        for (int32_t y = part.top; y < part.bottom; ++y) {
          ASSERT_EQ(1, writer.MoveTo(part.left, y));
          for (int32_t x = part.left; x < part.right; ++x) {
            writer.SetPixel(Pattern(x, y, 0, f.c), Pattern(x, y, 1, f.c), Pattern(x, y, 2, f.c),
                            Pattern(x, y, 3, f.c));
            EXPECT_LE(LocksHeld(*image), 1);
            writer.MoveNext();
          }
        }
      }
    }
    EXPECT_EQ(0, LocksHeld(*image));
    const auto expect = [&](uint32_t value) { return f.oneBit ? (value >= 128 ? 255u : 0u) : value; };
    QVVOffscreenAccessor reader(image.get());
    ASSERT_EQ(1, reader.BeginRect(0, area));
    EXPECT_EQ(f.oneBit ? 1 : f.c, reader.GetChannelBytes());
    QVVBlockGetter getter(reader);
    SRect part;
    int64_t checked = 0;
    while (getter.Next(part) != 0) {
      ASSERT_EQ(1, reader.MoveTo(part.left, part.top));
      const uint8_t* alphaRow = reader.GetAlpha();
      const uint8_t* colorRow = reader.GetPixel();
      for (int32_t y = part.top; y < part.bottom; ++y) {
        for (int32_t x = part.left; x < part.right; ++x) {
          const uint8_t* alpha = alphaRow + (x - part.left) * reader.GetAlphaStep();
          const uint8_t* color = colorRow + (x - part.left) * reader.GetPixelStep();
          ASSERT_EQ(expect(Pattern(x, y, 0, f.c)), Load(alpha, reader.GetChannelBytes())) << x << "," << y;
          for (int32_t k = 0; k < colors; ++k) {
            ASSERT_EQ(expect(Pattern(x, y, k + 1, f.c)), Load(color + k * f.c, f.c))
                << x << "," << y << " k" << k;
          }
          if (colors == 3 && f.c == 1) {
            ASSERT_EQ(Pattern(x, y, 0, 1), color[3]);
          }
          ++checked;
        }
        alphaRow += reader.GetAlphaRowBytes();
        colorRow += reader.GetPixelRowBytes();
      }
    }
    EXPECT_EQ(100 * 40, checked);
  }
}

TEST_F(QVVOffscreenAccessorTest, OneBitSamplesArePackedAtTheirTopBit) {
  auto image = Make({0x01, 1, true}, 300, 10);
  {
    QVVOffscreenAccessor writer(image.get());
    ASSERT_EQ(1, writer.BeginAll(1));
    ASSERT_EQ(1, writer.MoveTo(0, 0));
    writer.SetAlpha(128);
    writer.MoveNext();
    writer.SetAlpha(127);
    writer.MoveNext();
    writer.SetAlpha(255);
  }
  const uint8_t* packed = image->LockBlock(0, false, nullptr);
  ASSERT_NE(nullptr, packed);
  EXPECT_EQ(0xA0, packed[0]);
  image->UnlockBlock(0, false);
  QVVOffscreenAccessor reader(image.get());
  ASSERT_EQ(1, reader.BeginAll(0));
  ASSERT_EQ(1, reader.MoveTo(0, 0));
  EXPECT_EQ(255, reader.GetAlpha()[0]);
  EXPECT_EQ(0, reader.GetAlpha()[1]);
  EXPECT_EQ(255, reader.GetAlpha()[2]);
  EXPECT_EQ(0, reader.GetLayout().bitPacked);
  EXPECT_EQ(256, reader.GetAlphaRowBytes());
}

TEST_F(QVVOffscreenAccessorTest, NeverWrittenBlocksReadTheFillOrNothing) {
  for (const SFormat& f : kFormats) {
    SCOPED_TRACE(testing::Message() << std::hex << f.code << " c" << f.c << (f.oneBit ? " one-bit" : ""));
    auto image = Make(f, 300, 300);
    QVVOffscreenAccessor reader(image.get());
    ASSERT_EQ(1, reader.BeginAll(0));
    EXPECT_EQ(0, reader.MoveTo(260, 20));
    EXPECT_EQ(nullptr, reader.GetAlpha());
    EXPECT_EQ(nullptr, reader.GetPixel());
    reader.End();

    SInitColor fill;
    fill.DoInitialize = 1;
    // One-bit images keep only each value's top bit per sample: all set or all clear.
    const uint32_t alpha = f.oneBit ? 0xFFFFFFFF : 0xC0C0C0C0;
    const uint32_t gray = f.oneBit ? 0 : 0x9A9A9A9A;
    fill.AlphaValue = alpha;
    fill.ImageValues.assign(static_cast<size_t>(image->GetBlockData().ChannelImageCount), gray);
    image->SetInitColor(fill);
    ASSERT_EQ(1, reader.BeginAll(0));
    ASSERT_EQ(1, reader.MoveTo(260, 20));
    const int32_t c = reader.GetChannelBytes();
    EXPECT_EQ(alpha >> (32 - 8 * c), Load(reader.GetAlpha(), c));
    if (f.code != 0x01) {
      EXPECT_EQ(gray >> (32 - 8 * c), Load(reader.GetPixel(), c));
    }
    reader.End();
    EXPECT_FALSE(image->HasBlockMemory(1));
    EXPECT_EQ(0, LocksHeld(*image));
  }
}

TEST_F(QVVOffscreenAccessorTest, WriteAccessCreatesBlocksAndCountsTheChange) {
  auto image = Make({0x21, 1, false}, 300, 300);
  image->ClearModified();
  QVVOffscreenAccessor writer(image.get());
  ASSERT_EQ(1, writer.BeginRect(1, SRect{0, 0, 10, 10}));
  ASSERT_EQ(1, writer.MoveTo(5, 5));
  EXPECT_EQ(1, image->GetBlock(0).GetWriteLocks());
  writer.End();
  EXPECT_TRUE(image->HasBlockMemory(0));
  EXPECT_TRUE(image->GetBlock(0).IsModified());
  EXPECT_FALSE(image->GetBlock(1).IsModified());
  EXPECT_EQ(0, image->GetBlock(0).GetWriteLocks());
}

TEST_F(QVVOffscreenAccessorTest, MoveToReachesTheWidenedRectangleInsideTheImage) {
  auto image = Make({0x01, 1, false}, 300, 300);
  QVVOffscreenAccessor writer(image.get());
  EXPECT_EQ(0, writer.MoveTo(5, 5));  // nothing open yet
  ASSERT_EQ(1, writer.BeginRect(1, SRect{10, 10, 20, 20}));
  EXPECT_EQ((SRect{0, 0, 256, 256}), writer.GetReach());
  struct Case {
    int32_t x, y, result, block;
  };
  const Case cases[] = {
      {200, 200, 1, 0}, {260, 10, 0, -1}, {-1, 0, 0, -1}, {255, 255, 1, 0}, {0, 256, 0, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, writer.MoveTo(c.x, c.y)) << c.x << "," << c.y;
    EXPECT_EQ(c.block, writer.GetCurrentBlockIndex());
    EXPECT_EQ(c.result != 0, writer.GetAlpha() != nullptr);
  }
  // At the image's edge: inside the reach but outside the image.
  ASSERT_EQ(1, writer.BeginRect(1, SRect{250, 250, 400, 400}));
  EXPECT_EQ(1, writer.MoveTo(299, 299));
  EXPECT_EQ(0, writer.MoveTo(300, 299));
  EXPECT_EQ(0, writer.MoveTo(299, 300));
  EXPECT_EQ(0, LocksHeld(*image));
}

TEST_F(QVVOffscreenAccessorTest, MoveNextCrossesIntoTheNextBlockAndStopsAtTheEdge) {
  auto image = Make({0x11, 1, false}, 512, 300);
  QVVOffscreenAccessor writer(image.get());
  ASSERT_EQ(1, writer.BeginAll(1));
  ASSERT_EQ(1, writer.MoveTo(255, 7));
  writer.MoveNext();
  EXPECT_EQ(1, writer.GetCurrentBlockIndex());
  ASSERT_NE(nullptr, writer.GetPixel());
  writer.SetPixel(200, 77, 0, 0);
  EXPECT_EQ(1, LocksHeld(*image));
  ASSERT_EQ(1, writer.MoveTo(511, 7));
  writer.MoveNext();
  EXPECT_EQ(-1, writer.GetCurrentBlockIndex());
  EXPECT_EQ(nullptr, writer.GetAlpha());
  EXPECT_EQ(0, LocksHeld(*image));
  ASSERT_EQ(1, writer.MoveTo(256, 7));
  EXPECT_EQ(200, *writer.GetAlpha());
  EXPECT_EQ(77, *writer.GetPixel());
  // A rectangle's reach ends the walk at its block edge even inside the image.
  ASSERT_EQ(1, writer.BeginRect(1, SRect{0, 0, 10, 10}));
  ASSERT_EQ(1, writer.MoveTo(255, 0));
  writer.MoveNext();
  EXPECT_EQ(nullptr, writer.GetAlpha());
  EXPECT_EQ(0, LocksHeld(*image));
}

TEST_F(QVVOffscreenAccessorTest, PixelBlends) {
  auto image = Make({0x21, 1, false}, 16, 16);
  QVVOffscreenAccessor writer(image.get());
  ASSERT_EQ(1, writer.BeginAll(1));
  ASSERT_EQ(1, writer.MoveTo(0, 0));
  writer.SetPixel(128, 10, 20, 30);
  writer.BlendColorOver(128, 250, 250, 250);
  EXPECT_EQ(191, *writer.GetAlpha());
  ASSERT_EQ(1, writer.MoveTo(1, 0));
  writer.SetPixel(255, 0, 0, 0);
  writer.BlendColor(128, 200, 100, 0);
  EXPECT_EQ(100, writer.GetPixel()[0]);
  EXPECT_EQ(50, writer.GetPixel()[1]);
  EXPECT_EQ(0, writer.GetPixel()[2]);
  writer.SetColor(QVRGBColor::From8(1, 2, 3));
  EXPECT_EQ(3, writer.GetPixel()[0]);
  EXPECT_EQ(1, writer.GetPixel()[2]);
  EXPECT_EQ(255, writer.GetPixel()[3]);
  writer.BlendRGBColor(QVRGBColor::From8(255, 255, 255), QVChannel::From8(0));
  EXPECT_EQ(3, writer.GetPixel()[0]);

  auto deep = Make({0x21, 2, false}, 16, 16);
  QVVOffscreenAccessor deepWriter(deep.get());
  ASSERT_EQ(1, deepWriter.BeginAll(1));
  ASSERT_EQ(1, deepWriter.MoveTo(3, 3));
  deepWriter.SetPixel(0, 0, 0, 0);
  deepWriter.BlendColor(32768, 65535, 1000, 0);
  EXPECT_EQ(32768u, Load(deepWriter.GetPixel(), 2));
  EXPECT_EQ(500u, Load(deepWriter.GetPixel() + 2, 2));
  EXPECT_EQ(65535u, Load(deepWriter.GetAlpha(), 2));
  deepWriter.SetColor(QVRGBColor::From16(0x1234, 0x5678, 0x9ABC));
  EXPECT_EQ(0x9ABCu, Load(deepWriter.GetPixel(), 2));
  EXPECT_EQ(0x1234u, Load(deepWriter.GetPixel() + 4, 2));
}

TEST_F(QVVOffscreenAccessorTest, ReadAccessNeverWrites) {
  auto image = Make({0x21, 1, false}, 16, 16);
  {
    QVVOffscreenAccessor writer(image.get());
    ASSERT_EQ(1, writer.BeginAll(1));
    ASSERT_EQ(1, writer.MoveTo(0, 0));
    writer.SetPixel(9, 8, 7, 6);
  }
  QVVOffscreenAccessor reader(image.get());
  ASSERT_EQ(1, reader.BeginAll(0));
  ASSERT_EQ(1, reader.MoveTo(0, 0));
  reader.SetPixel(1, 1, 1, 1);
  reader.SetAlpha(1);
  reader.FillBlock(QVRGBColor::From8(255, 255, 255), nullptr);
  EXPECT_EQ(9, *reader.GetAlpha());
  EXPECT_EQ(8, *reader.GetPixel());
}

TEST_F(QVVOffscreenAccessorTest, WriteAccessesOfTwoThreadsExcludeEachOther) {
  auto image = Make({0x01, 1, false}, 600, 300);
  QVVOffscreenAccessor first(image.get());
  ASSERT_EQ(1, first.BeginRect(1, SRect{10, 10, 20, 20}));
  int32_t overlapWrite = -1;
  int32_t overlapRead = -1;
  int32_t elsewhereWrite = -1;
  std::thread([&] {
    QVVOffscreenAccessor second(image.get());
    overlapWrite = second.BeginRect(1, SRect{100, 100, 110, 110});
    overlapRead = second.BeginRect(0, SRect{100, 100, 110, 110});
    elsewhereWrite = second.BeginRect(1, SRect{300, 10, 310, 20});
  }).join();
  EXPECT_EQ(0, overlapWrite);
  EXPECT_EQ(1, overlapRead);
  EXPECT_EQ(1, elsewhereWrite);
  QVVOffscreenAccessor none(nullptr);
  EXPECT_EQ(0, none.BeginAll(1));
  EXPECT_EQ(0, none.GetStatus());
}

TEST_F(QVVOffscreenAccessorTest, QueuedBlocksAreDroppedAtEnd) {
  auto image = Make({0x01, 1, false}, 600, 300);
  QVVOffscreenAccessor writer(image.get());
  ASSERT_EQ(1, writer.BeginAll(1));
  ASSERT_EQ(1, writer.MoveTo(300, 5));
  ASSERT_EQ(1, writer.MoveTo(5, 5));
  writer.QueueBlockReleaseAt(301, 6);
  writer.QueueBlockReleaseAt(-5, 6);
  writer.QueueBlockRelease(99);
  EXPECT_TRUE(image->HasBlockMemory(1));
  writer.End();
  EXPECT_FALSE(image->HasBlockMemory(1));
  EXPECT_TRUE(image->HasBlockMemory(0));
  EXPECT_EQ(0, writer.GetStatus());
  EXPECT_EQ(0, writer.MoveTo(5, 5));
}

TEST_F(QVVOffscreenAccessorTest, FillsWriteTheHeldBlockOnly) {
  auto image = Make({0x21, 1, false}, 300, 20);
  QVVOffscreenAccessor writer(image.get());
  ASSERT_EQ(1, writer.BeginAll(1));
  ASSERT_EQ(1, writer.MoveTo(0, 0));
  writer.FillBlockRect(SRect{250, 2, 280, 4}, QVRGBColor::From8(10, 20, 30), nullptr);
  const QVChannel half = QVChannel::From8(128);
  writer.FillBlockRect(SRect{0, 10, 1, 11}, QVRGBColor::From8(200, 100, 0), &half);
  ASSERT_EQ(1, writer.MoveTo(255, 3));
  EXPECT_EQ(30, writer.GetPixel()[0]);
  EXPECT_EQ(10, writer.GetPixel()[2]);
  EXPECT_EQ(255, *writer.GetAlpha());
  ASSERT_EQ(1, writer.MoveTo(249, 3));
  EXPECT_EQ(0, *writer.GetAlpha());
  ASSERT_EQ(1, writer.MoveTo(0, 10));
  EXPECT_EQ(50, writer.GetPixel()[1]);
  ASSERT_EQ(1, writer.MoveTo(256, 3));
  EXPECT_EQ(0, *writer.GetAlpha());  // the next block is not touched
}

}  // namespace
}  // namespace Quivane
