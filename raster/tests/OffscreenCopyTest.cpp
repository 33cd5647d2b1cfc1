#include <thread>

#include "raster/OffscreenCopy.h"
#include "raster/OffscreenFill.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

struct SFormat {
  int32_t code;
  int32_t channelBytes;
};
const SFormat kFormats[] = {{0x01, 1}, {0x01, 2}, {0x11, 1}, {0x11, 2},
                            {0x21, 1}, {0x21, 2}, {0x41, 1}, {0x41, 2}};

QVVOffscreen::Pointer MakeImage(int32_t code, int32_t channelBytes, uint32_t width, uint32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, channelBytes, code);
  return image;
}

int32_t ImageSamples(int32_t code) { return code == 0x01 ? 0 : code == 0x11 ? 1 : 4; }

// A value no neighbour shares, so a pixel landing one place off is caught.
uint32_t Marker(int32_t x, int32_t y, int32_t k) {
  return static_cast<uint32_t>((x * 7 + y * 13 + k * 29) % 250 + 3);
}

// Marks a sparse grid of the area with distinct pixels over an opaque ground colour.
void PaintPattern(QVVOffscreen& image, const SRect& area) {
  ASSERT_EQ(1, FillOffscreenRect(image, area, QVRGBColor::From8(1, 2, 2), nullptr));
  const int32_t n = ImageSamples(image.GetPixelFormat());
  for (int32_t y = area.top; y < area.bottom; y += 7) {
    for (int32_t x = area.left; x < area.right; x += 5) {
      const uint32_t a = Marker(x, y, 9);
      if (n == 0) PokePixel(image, x, y, a, {});
      if (n == 1) PokePixel(image, x, y, a, {Marker(x, y, 0)});
      if (n == 4)
        PokePixel(image, x, y, a, {Marker(x, y, 0), Marker(x, y, 1), Marker(x, y, 2), Marker(x, y, 3)});
    }
  }
}

// Every pixel of the source area equals the destination pixel `offset` away.
void ExpectCopied(QVVOffscreen& source, const SRect& area, QVVOffscreen& destination, int32_t ox,
                  int32_t oy) {
  PixelProbe s(source);
  PixelProbe d(destination);
  const int32_t n = ImageSamples(source.GetPixelFormat());
  int32_t failures = 0;
  for (int32_t y = area.top; y < area.bottom && failures < 5; ++y) {
    for (int32_t x = area.left; x < area.right && failures < 5; ++x) {
      bool same = s.Alpha(x, y) == d.Alpha(x + ox, y + oy);
      for (int32_t k = 0; k < n; ++k) same = same && s.Image(x, y, k) == d.Image(x + ox, y + oy, k);
      if (!same) {
        ADD_FAILURE() << "pixel " << x << "," << y;
        ++failures;
      }
    }
  }
}

class OffscreenCopyTest : public SwapMemoryTest {};

TEST_F(OffscreenCopyTest, CopyMovesEveryPixelAcrossBlockBordersInEveryFormat) {
  struct SCase {
    int32_t dx, dy;
  };
  // Same place (whole blocks, full-width runs and rows), then a shift off the block grid.
  for (const SCase c : {SCase{0, 0}, SCase{37, -21}}) {
    for (const SFormat& format : kFormats) {
      SCOPED_TRACE(testing::Message()
                   << "code " << format.code << " bytes " << format.channelBytes << " dx " << c.dx);
      auto source = MakeImage(format.code, format.channelBytes, 600, 560);
      auto destination = MakeImage(format.code, format.channelBytes, 640, 600);
      const SRect area{0, 30, 560, 530};
      PaintPattern(*source, area);
      ASSERT_EQ(1, CopyOffscreenRect(destination.get(), area.left + c.dx, area.top + c.dy, area.GetWidth(),
                                     area.GetHeight(), source.get(), area.left, area.top, 0));
      ExpectCopied(*source, area, *destination, c.dx, c.dy);
      PixelProbe d(*destination);
      EXPECT_EQ(0u, d.Alpha(area.left + c.dx + 5, area.top + c.dy - 1));
      EXPECT_EQ(0u, d.Alpha(area.right + c.dx, area.top + c.dy + 5));
    }
  }
}

TEST_F(OffscreenCopyTest, NegativeDestinationPositionShiftsTheSourceStart) {
  auto source = MakeImage(0x11, 1, 100, 20);
  auto destination = MakeImage(0x11, 1, 100, 20);
  PokePixel(*source, 9, 3, 200, {50});
  PokePixel(*source, 10, 3, 201, {51});
  PokePixel(*source, 99, 3, 202, {52});
  ASSERT_EQ(1, CopyOffscreenRect(destination.get(), -10, 0, 100, 20, source.get(), 0, 0, 0));
  PixelProbe d(*destination);
  EXPECT_EQ(201u, d.Alpha(0, 3));
  EXPECT_EQ(51u, d.Image(0, 3, 0));
  EXPECT_EQ(202u, d.Alpha(89, 3));
  // Width 100 - 10: nothing lands at 90 and beyond, and source x 9 is left behind.
  EXPECT_EQ(0u, d.Alpha(90, 3));
  EXPECT_EQ(0u, d.Alpha(99, 3));
}

TEST_F(OffscreenCopyTest, NegativeSourcePositionShiftsTheDestinationStart) {
  auto source = MakeImage(0x01, 1, 50, 50);
  auto destination = MakeImage(0x01, 1, 50, 50);
  PokePixel(*source, 0, 0, 77, {});
  ASSERT_EQ(1, CopyOffscreenRect(destination.get(), 0, 0, 50, 50, source.get(), -4, -6, 0));
  PixelProbe d(*destination);
  EXPECT_EQ(77u, d.Alpha(4, 6));
  EXPECT_EQ(0u, d.Alpha(0, 0));
}

TEST_F(OffscreenCopyTest, ConversionsBetweenFormatsGiveTheWorkedPixels) {
  struct SCase {
    const char* name;
    SFormat from;
    uint32_t alpha;
    std::initializer_list<uint32_t> samples;
    SFormat to;
    int32_t convert;
    uint32_t expectAlpha;
    std::vector<uint32_t> expectSamples;
  };
  const SCase cases[] = {
      {"gray to colour repeats the gray", {0x11, 1}, 90, {77}, {0x21, 1}, 0, 90, {77, 77, 77}},
      // 0.298912 x 200 + 0.586611 x 100 + 0.114478 x 50 = 124.17
      {"colour to gray takes the luminance", {0x21, 1}, 255, {50, 100, 200, 0}, {0x11, 1}, 0, 255, {124}},
      {"mask high becomes opaque black", {0x01, 1}, 255, {}, {0x21, 1}, 1, 255, {0, 0, 0}},
      {"mask low becomes transparent white", {0x01, 1}, 0, {}, {0x21, 1}, 1, 0, {255, 255, 255}},
      {"mask without the flag stays black", {0x01, 1}, 0, {}, {0x21, 1}, 0, 0, {0, 0, 0}},
      // (1 - 0.48693) x full alpha: the darkness of the colour.
      {"colour to mask keeps its darkness", {0x21, 1}, 255, {50, 100, 200, 0}, {0x01, 1}, 1, 131, {}},
      {"colour to mask without the flag keeps the alpha",
       {0x21, 1},
       255,
       {50, 100, 200, 0},
       {0x01, 1},
       0,
       255,
       {}},
      // Gray 64 at alpha 128: t = 0xBFBFBFBF, 0x80808080 x t / full = 0x60404040, top byte 96.
      {"gray to mask weighs the darkness by alpha", {0x11, 1}, 128, {64}, {0x01, 1}, 1, 96, {}},
      {"8-bit to 16-bit repeats the bytes",
       {0x11, 1},
       0x12,
       {0xAB},
       {0x21, 2},
       0,
       0x1212,
       {0xABAB, 0xABAB, 0xABAB}},
      // Luminance 0.59149 of full scale, 0x976B..., whose top byte is 0x97.
      {"16-bit colour to 8-bit gray keeps the top byte",
       {0x21, 2},
       0x12FF,
       {0x0101, 0x8080, 0xFE00, 0},
       {0x11, 1},
       0,
       0x12,
       {0x97}},
      {"16-bit gray to 8-bit gray", {0x11, 2}, 0x1234, {0xABCD}, {0x11, 1}, 0, 0x12, {0xAB}},
      {"colour to CMYK is left", {0x21, 1}, 255, {1, 2, 3, 4}, {0x41, 1}, 0, 0, {0, 0, 0, 0}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = MakeImage(c.from.code, c.from.channelBytes, 300, 300);
    auto destination = MakeImage(c.to.code, c.to.channelBytes, 300, 300);
    PokePixel(*source, 260, 250, c.alpha, c.samples);
    ASSERT_EQ(1, CopyOffscreenRect(destination.get(), 250, 250, 20, 20, source.get(), 260, 250, c.convert));
    PixelProbe d(*destination);
    EXPECT_EQ(c.expectAlpha, d.Alpha(250, 250));
    for (size_t k = 0; k < c.expectSamples.size(); ++k)
      EXPECT_EQ(c.expectSamples[k], d.Image(250, 250, k)) << k;
  }
}

TEST_F(OffscreenCopyTest, NeverWrittenSourceWithoutFillClearsWrittenDestinationBlocksOnly) {
  auto source = MakeImage(0x21, 1, 600, 300);
  auto destination = MakeImage(0x21, 1, 600, 300);
  ASSERT_EQ(1, FillOffscreenRect(*destination, SRect{0, 0, 10, 10}, QVRGBColor::From8(200, 10, 10), nullptr));
  ASSERT_EQ(1, CopyOffscreenRect(destination.get(), 0, 0, 600, 300, source.get(), 0, 0, 0));
  PixelProbe d(*destination);
  EXPECT_EQ(0u, d.Alpha(5, 5));
  for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(255u, d.Image(5, 5, k));
  EXPECT_EQ(1, d.BlocksWithMemory());
}

TEST_F(OffscreenCopyTest, NeverWrittenSourceWithFillCopiesTheFill) {
  SInitColor paper;
  paper.DoInitialize = 1;
  paper.AlphaValue = 0xFFFFFFFFu;
  paper.ImageValues = {0xF0F0F0F0u, 0xE0E0E0E0u, 0xD0D0D0D0u, 0xFFFFFFFFu};
  auto source = MakeImage(0x21, 1, 300, 300);
  source->SetInitColor(paper);
  auto destination = MakeImage(0x21, 1, 300, 300);
  ASSERT_EQ(1, FillOffscreenRect(*destination, SRect{0, 0, 300, 300}, QVRGBColor::From8(1, 2, 3), nullptr));
  ASSERT_EQ(1, CopyOffscreenRect(destination.get(), 0, 0, 300, 300, source.get(), 0, 0, 0));
  PixelProbe d(*destination);
  for (const SPoint p : {SPoint{0, 0}, SPoint{299, 299}}) {
    EXPECT_EQ(255u, d.Alpha(p.x, p.y));
    EXPECT_EQ(0xF0u, d.Image(p.x, p.y, 0));
    EXPECT_EQ(0xE0u, d.Image(p.x, p.y, 1));
    EXPECT_EQ(0xD0u, d.Image(p.x, p.y, 2));
  }
}

TEST_F(OffscreenCopyTest, NeverWrittenBlocksOfTheSameFillStayWithoutMemory) {
  SInitColor paper;
  paper.DoInitialize = 1;
  paper.AlphaValue = 0xFFFFFFFFu;
  auto source = MakeImage(0x11, 1, 600, 300);
  source->SetInitColor(paper);
  auto destination = MakeImage(0x11, 1, 600, 300);
  destination->SetInitColor(paper);
  PokePixel(*source, 300, 10, 9, {8});
  ASSERT_EQ(1, CopyOffscreenRect(destination.get(), 0, 0, 600, 300, source.get(), 0, 0, 0));
  PixelProbe d(*destination);
  EXPECT_EQ(1, d.BlocksWithMemory());
  EXPECT_EQ(9u, d.Alpha(300, 10));
  EXPECT_EQ(255u, d.Alpha(0, 0));
}

TEST_F(OffscreenCopyTest, OpaqueFilledDestinationBecomesTransparentUnderAnEmptySource) {
  SInitColor opaque;
  opaque.DoInitialize = 1;
  opaque.AlphaValue = 0xFFFFFFFFu;
  auto source = MakeImage(0x01, 1, 100, 100);
  auto destination = MakeImage(0x01, 1, 100, 100);
  destination->SetInitColor(opaque);
  ASSERT_EQ(1, CopyOffscreenRect(destination.get(), 10, 10, 20, 20, source.get(), 0, 0, 0));
  PixelProbe d(*destination);
  EXPECT_EQ(0u, d.Alpha(10, 10));
  EXPECT_EQ(0u, d.Alpha(29, 29));
  EXPECT_EQ(255u, d.Alpha(30, 30));
}

TEST_F(OffscreenCopyTest, RefusalsChangeNothing) {
  auto source = MakeImage(0x01, 1, 100, 100);
  auto destination = MakeImage(0x01, 1, 100, 100);
  PokePixel(*source, 1, 1, 50, {});
  EXPECT_EQ(0, CopyOffscreenRect(nullptr, 0, 0, 10, 10, source.get(), 0, 0, 0));
  EXPECT_EQ(0, CopyOffscreenRect(destination.get(), 0, 0, 10, 10, nullptr, 0, 0, 0));
  auto packed = QVVOffscreen::CreateShared();
  packed->CreateBitPacked(100, 100, 0x01);
  EXPECT_EQ(0, CopyOffscreenRect(packed.get(), 0, 0, 10, 10, source.get(), 0, 0, 0));
  // Another thread writing the destination area refuses the copy.
  QVVOffscreenAccessor holder(destination.get());
  std::thread([&] { ASSERT_EQ(1, holder.BeginRect(1, SRect{0, 0, 5, 5})); }).join();
  EXPECT_EQ(0, CopyOffscreenRect(destination.get(), 0, 0, 10, 10, source.get(), 0, 0, 0));
  EXPECT_EQ(0, PixelProbe(*destination).BlocksWithMemory());
  holder.End();
  EXPECT_EQ(1, CopyOffscreenRect(destination.get(), 0, 0, 10, 10, source.get(), 0, 0, 0));
  EXPECT_EQ(50u, PixelProbe(*destination).Alpha(1, 1));
}

TEST_F(OffscreenCopyTest, SharingGivesWholeBlocksTheSourceMemory) {
  auto source = MakeImage(0x21, 1, 600, 300);
  auto destination = MakeImage(0x21, 1, 600, 300);
  PaintPattern(*source, SRect{0, 0, 600, 300});
  // Covers block 1 of the top row only in part: it is shared whole.
  ASSERT_EQ(1, ShareOffscreenBlocks(destination.get(), 300, 10, 20, 20, source.get(), 300, 10));
  EXPECT_EQ(destination->GetBlock(1).GetMemory(), source->GetBlock(1).GetMemory());
  EXPECT_FALSE(destination->HasBlockMemory(0));
  ExpectCopied(*source, SRect{256, 0, 512, 256}, *destination, 0, 0);
  // One grid over: block 0 of the source into block 1 of the destination.
  ASSERT_EQ(1, ShareOffscreenBlocks(destination.get(), 256, 256, 10, 10, source.get(), 0, 0));
  EXPECT_EQ(destination->GetBlock(4).GetMemory(), source->GetBlock(0).GetMemory());
}

TEST_F(OffscreenCopyTest, SharingIsRefusedOffTheGridOrAcrossLayouts) {
  auto source = MakeImage(0x21, 1, 600, 300);
  auto destination = MakeImage(0x21, 1, 600, 300);
  auto gray = MakeImage(0x11, 1, 600, 300);
  PaintPattern(*source, SRect{0, 0, 20, 20});
  EXPECT_EQ(0, ShareOffscreenBlocks(destination.get(), 1, 0, 10, 10, source.get(), 0, 0));
  EXPECT_EQ(0, ShareOffscreenBlocks(gray.get(), 0, 0, 10, 10, source.get(), 0, 0));
  EXPECT_EQ(0, ShareOffscreenBlocks(nullptr, 0, 0, 10, 10, source.get(), 0, 0));
  EXPECT_FALSE(destination->HasBlockMemory(0));
  EXPECT_EQ(0, HaveSameBlockLayout(gray->GetBlockData(), source->GetBlockData()));
  EXPECT_EQ(1, HaveSameBlockLayout(destination->GetBlockData(), source->GetBlockData()));
}

TEST_F(OffscreenCopyTest, AlignUnionWidensFromTheFirstRectanglesCorner) {
  struct SCase {
    SRect r, b, expected;
  };
  const SCase cases[] = {
      {{0, 0, 100, 100}, {10, 10, 50, 50}, {0, 0, 256, 256}},
      // Relative union (-15, -20, 290, 110) widens to (-256, -256, 512, 256).
      {{10, 20, 110, 120}, {-5, 0, 300, 130}, {-246, -236, 522, 276}},
      {{10, 20, 110, 120}, {}, {10, 20, 266, 276}},
      {{0, 0, 256, 512}, {0, 0, 256, 1}, {0, 0, 256, 512}},
  };
  for (const SCase& c : cases) {
    SRect out;
    AlignUnionTo256(out, c.r, c.b);
    EXPECT_EQ(c.expected, out) << out.left << "," << out.top << "," << out.right << "," << out.bottom;
  }
}

}  // namespace
}  // namespace Quivane
