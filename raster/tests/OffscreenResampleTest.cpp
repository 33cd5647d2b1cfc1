#include <algorithm>
#include <ostream>
#include <vector>

#include "raster/OffscreenResample.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

QVVOffscreen::Pointer MakeImage(int32_t code, int32_t channelBytes, uint32_t width, uint32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, channelBytes, code);
  return image;
}

// A gray image whose `rows` rows all hold the pixels (alpha, gray).
QVVOffscreen::Pointer GrayRow(int32_t channelBytes, const std::vector<std::pair<uint32_t, uint32_t>>& pixels,
                              int32_t rows = 1) {
  auto image =
      MakeImage(0x11, channelBytes, static_cast<uint32_t>(pixels.size()), static_cast<uint32_t>(rows));
  for (int32_t y = 0; y < rows; ++y) {
    for (size_t x = 0; x < pixels.size(); ++x) {
      PokePixel(*image, static_cast<int32_t>(x), y, pixels[x].first, {pixels[x].second});
    }
  }
  return image;
}

struct SGray {
  uint32_t alpha;
  uint32_t gray;
  bool operator==(const SGray&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SGray& p) {
  return out << "(" << p.alpha << ", " << p.gray << ")";
}

std::vector<SGray> ReadRow(QVVOffscreen& image, int32_t y, int32_t left, int32_t right) {
  PixelProbe probe(image);
  std::vector<SGray> row;
  for (int32_t x = left; x < right; ++x) row.push_back({probe.Alpha(x, y), probe.Image(x, y, 0)});
  return row;
}

class OffscreenResampleTest : public SwapMemoryTest {};

// One row resampled by every mode, 1- and 2-byte gray, values worked by hand.
struct SRowCase {
  const char* name;
  int32_t channelBytes;
  std::vector<std::pair<uint32_t, uint32_t>> source;
  int32_t destinationWidth;
  int32_t mode;
  int32_t sourceRows;
  int32_t destinationRows;
  std::vector<SGray> expected;
};

TEST_F(OffscreenResampleTest, RowCasesGiveHandWorkedPixels) {
  const std::vector<SRowCase> cases = {
      // Nearest doubles each pixel; reduced, it takes the pixel under each centre.
      {"nearest up",
       1,
       {{255, 10}, {128, 20}},
       4,
       kResampleNearest,
       1,
       1,
       {{255, 10}, {255, 10}, {128, 20}, {128, 20}}},
      {"nearest down",
       1,
       {{255, 1}, {255, 2}, {255, 3}, {255, 4}},
       2,
       kResampleNearest,
       1,
       1,
       {{255, 2}, {255, 4}}},
      // Bilinear at half steps: the mean of two neighbours; past the right edge the
      // missing neighbour adds no alpha and no colour.
      {"bilinear up",
       1,
       {{255, 0}, {255, 200}},
       4,
       kResampleBilinear,
       1,
       1,
       {{255, 0}, {255, 100}, {255, 200}, {127, 200}}},
      {"bilinear up 16",
       2,
       {{65535, 0}, {65535, 40000}},
       4,
       kResampleBilinear,
       1,
       1,
       {{65535, 0}, {65535, 20000}, {65535, 40000}, {32767, 40000}}},
      // Colour comes only from pixels with alpha, weighted by their weight.
      {"bilinear transparent neighbour",
       1,
       {{255, 80}, {0, 0}},
       4,
       kResampleBilinear,
       1,
       1,
       {{255, 80}, {127, 80}, {0, 255}, {0, 255}}},
      // Area: alpha over the whole span, colour over its pixels with alpha.
      {"area down",
       1,
       {{255, 10}, {255, 30}, {0, 99}, {128, 50}},
       2,
       kResampleAreaAverage,
       1,
       1,
       {{255, 20}, {64, 50}}},
      {"area down 16",
       2,
       {{65535, 1000}, {65535, 3000}, {0, 7}, {0, 7}},
       2,
       kResampleAreaAverage,
       1,
       1,
       {{65535, 2000}, {0, 0xFFFF}}},
      // Box: spans of 1.5 pixels, the middle pixel counted half in each.
      {"box 3 to 2", 1, {{255, 0}, {51, 100}, {255, 30}}, 2, kResampleBox, 1, 1, {{187, 9}, {187, 36}}},
      {"box 16",
       2,
       {{65535, 0}, {65535, 3000}, {65535, 600}},
       2,
       kResampleBox,
       1,
       1,
       {{65535, 1000}, {65535, 1400}}},
      // Automatic: 0.25 source pixels per destination pixel is nearest, 3.0 is area.
      {"auto enlarges by nearest",
       1,
       {{255, 0}, {255, 200}},
       8,
       kResampleAutomatic,
       1,
       4,
       {{255, 0}, {255, 0}, {255, 0}, {255, 0}, {255, 200}, {255, 200}, {255, 200}, {255, 200}}},
      {"auto reduces by area",
       1,
       {{255, 3}, {255, 6}, {255, 9}, {255, 30}, {255, 60}, {255, 90}},
       2,
       kResampleAutomatic,
       3,
       1,
       {{255, 6}, {255, 60}}},
  };
  for (const SRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = GrayRow(c.channelBytes, c.source, c.sourceRows);
    auto destination = MakeImage(0x11, c.channelBytes, 8, 4);
    const int32_t width = static_cast<int32_t>(c.source.size());
    ASSERT_EQ(1, ScaleOffscreen(destination, SRect{0, 0, c.destinationWidth, c.destinationRows}, source,
                                SRect{0, 0, width, c.sourceRows}, c.mode));
    EXPECT_EQ(c.expected, ReadRow(*destination, 0, 0, c.destinationWidth));
  }
}

TEST_F(OffscreenResampleTest, MirroredDrawingIsTheMirrorImageInEveryMode) {
  const std::vector<std::pair<uint32_t, uint32_t>> pixels = {{255, 10}, {200, 20}, {255, 30}, {100, 40}};
  auto source = GrayRow(1, pixels);
  for (const int32_t mode :
       {kResampleAutomatic, kResampleNearest, kResampleBilinear, kResampleAreaAverage, kResampleBox}) {
    SCOPED_TRACE(mode);
    auto plain = MakeImage(0x11, 1, 8, 1);
    auto mirrored = MakeImage(0x11, 1, 8, 1);
    ASSERT_EQ(1, ScaleOffscreenWithin(plain, SRect{0, 0, 8, 1}, source, SRect{0, 0, 4, 1}, SRect{0, 0, 8, 1},
                                      mode, true, false));
    // Twice the size: mirrored once more by hand it must match the plain drawing.
    ASSERT_EQ(1, ScaleOffscreen(mirrored, SRect{0, 0, 8, 1}, source, SRect{0, 0, 4, 1}, mode));
    std::vector<SGray> flipped = ReadRow(*plain, 0, 0, 8);
    std::reverse(flipped.begin(), flipped.end());
    EXPECT_EQ(ReadRow(*mirrored, 0, 0, 8), flipped);
  }
  // At equal sizes a flip is no plain copy: automatic runs bilinear, an exact mirror.
  auto same = MakeImage(0x11, 1, 4, 1);
  ASSERT_EQ(1, ScaleOffscreenWithin(same, SRect{0, 0, 4, 1}, source, SRect{0, 0, 4, 1}, SRect{0, 0, 4, 1}, 0,
                                    true, false));
  EXPECT_EQ((std::vector<SGray>{{100, 40}, {255, 30}, {200, 20}, {255, 10}}), ReadRow(*same, 0, 0, 4));
}

TEST_F(OffscreenResampleTest, VerticalFlipAndClip) {
  auto source = MakeImage(0x11, 1, 1, 3);
  for (int32_t y = 0; y < 3; ++y) PokePixel(*source, 0, y, 255, {static_cast<uint32_t>(10 * (y + 1))});
  auto destination = MakeImage(0x11, 1, 2, 3);
  PokePixel(*destination, 1, 0, 9, {9});
  // Only the clip's column 0 is drawn: nearest 1x3 into 2x3 flipped.
  ASSERT_EQ(1, ScaleOffscreenWithin(destination, SRect{0, 0, 2, 3}, source, SRect{0, 0, 1, 3},
                                    SRect{0, 0, 1, 3}, kResampleNearest, false, true));
  PixelProbe probe(*destination);
  EXPECT_EQ(30u, probe.Image(0, 0, 0));
  EXPECT_EQ(20u, probe.Image(0, 1, 0));
  EXPECT_EQ(10u, probe.Image(0, 2, 0));
  EXPECT_EQ(9u, probe.Alpha(1, 0));
}

struct STileCase {
  const char* name;
  int32_t tiling;
  int32_t mode;
  std::vector<uint32_t> grays;
};

TEST_F(OffscreenResampleTest, TilingRepeatsMirrorsAndFlips) {
  // Source grays 0 and 200 drawn into (0, 0, 2, 1) with the clip six pixels wide.
  const std::vector<STileCase> cases = {
      {"repeat", kTileHorizontal, kResampleNearest, {0, 200, 0, 200, 0, 200}},
      {"mirror", kTileHorizontal | kTileMirror, kResampleNearest, {0, 200, 200, 0, 0, 200}},
      {"flip", kTileHorizontal | kTileFlip, kResampleNearest, {200, 0, 200, 0, 200, 0}},
      // Area requests run as bilinear; at 1:1 that is a copy of the wrapped pixels.
      {"area as bilinear", kTileHorizontal, kResampleAreaAverage, {0, 200, 0, 200, 0, 200}},
  };
  auto source = GrayRow(1, {{255, 0}, {255, 200}});
  for (const STileCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto destination = MakeImage(0x11, 1, 6, 1);
    ASSERT_EQ(1, ScaleOffscreenTiled(destination, SRect{0, 0, 2, 1}, source, SRect{0, 0, 2, 1},
                                     SRect{0, 0, 6, 1}, c.mode, false, false, c.tiling));
    std::vector<SGray> expected;
    for (const uint32_t g : c.grays) expected.push_back({255, g});
    EXPECT_EQ(expected, ReadRow(*destination, 0, 0, 6));
  }
  // Enlarged bilinear: the neighbour past the right edge wraps to the first pixel
  // instead of fading out, and an area request does the same.
  auto destination = MakeImage(0x11, 1, 4, 1);
  ASSERT_EQ(1, ScaleOffscreenTiled(destination, SRect{0, 0, 4, 1}, source, SRect{0, 0, 2, 1},
                                   SRect{0, 0, 4, 1}, kResampleAreaAverage, false, false, kTileHorizontal));
  EXPECT_EQ((std::vector<SGray>{{255, 0}, {255, 100}, {255, 200}, {255, 100}}),
            ReadRow(*destination, 0, 0, 4));
}

TEST_F(OffscreenResampleTest, NearestTilingLeavesRowsOutsideUnwritten) {
  auto source = GrayRow(1, {{255, 50}, {255, 60}});
  auto destination = MakeImage(0x11, 1, 4, 2);
  PokePixel(*destination, 0, 1, 77, {77});
  ASSERT_EQ(1, ScaleOffscreenTiled(destination, SRect{0, 0, 2, 1}, source, SRect{0, 0, 2, 1},
                                   SRect{0, 0, 4, 2}, kResampleNearest, false, false, kTileHorizontal));
  EXPECT_EQ((std::vector<SGray>{{255, 50}, {255, 60}, {255, 50}, {255, 60}}), ReadRow(*destination, 0, 0, 4));
  EXPECT_EQ(77u, PixelProbe(*destination).Alpha(0, 1));
}

TEST_F(OffscreenResampleTest, EnlargingAcrossBlockBordersStaysContinuous) {
  std::vector<std::pair<uint32_t, uint32_t>> pixels;
  for (uint32_t x = 0; x < 200; ++x) pixels.push_back({255, x});
  auto source = GrayRow(1, pixels);
  for (const int32_t mode : {kResampleNearest, kResampleBilinear}) {
    SCOPED_TRACE(mode);
    auto destination = MakeImage(0x11, 1, 400, 1);
    ASSERT_EQ(1, ScaleOffscreen(destination, SRect{0, 0, 400, 1}, source, SRect{0, 0, 200, 1}, mode));
    // Destination pixel d shows source pixel d / 2 (bilinear halves truncate down).
    EXPECT_EQ((std::vector<SGray>{{255, 127}, {255, 127}, {255, 128}, {255, 128}}),
              ReadRow(*destination, 0, 254, 258));
    EXPECT_EQ((SGray{255, 199}), ReadRow(*destination, 0, 398, 399)[0]);
    EXPECT_EQ((SGray{mode == kResampleNearest ? 255u : 127u, 199}), ReadRow(*destination, 0, 399, 400)[0]);
  }
}

TEST_F(OffscreenResampleTest, ReducingAcrossBlockBordersAveragesEachSpan) {
  // 600 x 2 pixels, gray x % 250, drawn at half size one pixel right of the origin so
  // no dedicated halving applies; spans [2i, 2i + 2) cross the source blocks at 256 and 512.
  auto source = MakeImage(0x11, 1, 600, 2);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 600; ++x) PokePixel(*source, x, y, 255, {static_cast<uint32_t>(x % 250)});
  }
  auto destination = MakeImage(0x11, 1, 302, 1);
  ASSERT_EQ(
      1, ScaleOffscreen(destination, SRect{1, 0, 301, 1}, source, SRect{0, 0, 600, 2}, kResampleAreaAverage));
  // Destination 128 covers source 254, 255 (4, 5: 4); 129 covers 256, 257 (6, 7: 6);
  // 126 covers 250, 251 (0, 1: 0); 257 covers 512, 513 (12, 13: 12).
  const auto row = ReadRow(*destination, 0, 0, 302);
  EXPECT_EQ((SGray{0, 0}), row[0]);
  EXPECT_EQ((SGray{255, 0}), row[126]);
  EXPECT_EQ((SGray{255, 4}), row[128]);
  EXPECT_EQ((SGray{255, 6}), row[129]);
  EXPECT_EQ((SGray{255, 12}), row[257]);
  EXPECT_EQ((SGray{255, 98}), row[300]);  // 598, 599
}

TEST_F(OffscreenResampleTest, ColourFormatsAverageTheirColourChannels) {
  // Two opaque pixels blended half and half by bilinear enlargement.
  struct SCase {
    int32_t code;
    int32_t bytes;
    std::vector<uint32_t> left;
    std::vector<uint32_t> right;
    std::vector<uint32_t> expected;  // destination pixel 1; the fourth of 0x21 is left
  };
  const std::vector<SCase> cases = {
      {0x21, 1, {0, 100, 200, 7}, {100, 0, 50, 9}, {50, 50, 125, 33}},
      {0x21, 2, {0, 1000, 2000, 7}, {1000, 0, 500, 9}, {500, 500, 1250, 33}},
      {0x41, 1, {0, 100, 200, 10}, {100, 0, 50, 30}, {50, 50, 125, 20}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.code * 10 + c.bytes);
    auto source = MakeImage(c.code, c.bytes, 2, 1);
    const uint32_t full = c.bytes == 1 ? 255 : 65535;
    PokePixel(*source, 0, 0, full, {c.left[0], c.left[1], c.left[2], c.left[3]});
    PokePixel(*source, 1, 0, full, {c.right[0], c.right[1], c.right[2], c.right[3]});
    auto destination = MakeImage(c.code, c.bytes, 4, 1);
    PokePixel(*destination, 1, 0, 0, {0, 0, 0, 33});
    ASSERT_EQ(1,
              ScaleOffscreen(destination, SRect{0, 0, 4, 1}, source, SRect{0, 0, 2, 1}, kResampleBilinear));
    PixelProbe probe(*destination);
    EXPECT_EQ(full, probe.Alpha(1, 0));
    for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(c.expected[static_cast<size_t>(k)], probe.Image(1, 0, k)) << k;
  }
}

TEST_F(OffscreenResampleTest, AlphaOnlyImagesOfEveryWidth) {
  // Box filter 3 -> 2 on a one-channel image: alphas (a0 + a1 / 2) / 1.5 rounded.
  for (const int32_t bytes : {1, 2, 4}) {
    SCOPED_TRACE(bytes);
    auto source = MakeImage(0x01, bytes, 3, 1);
    PokePixel(*source, 0, 0, 30, {});
    PokePixel(*source, 1, 0, 60, {});
    PokePixel(*source, 2, 0, 90, {});
    auto destination = MakeImage(0x01, bytes, 2, 1);
    ASSERT_EQ(1, ScaleOffscreen(destination, SRect{0, 0, 2, 1}, source, SRect{0, 0, 3, 1}, kResampleBox));
    PixelProbe probe(*destination);
    EXPECT_EQ(40u, probe.Alpha(0, 0));
    EXPECT_EQ(80u, probe.Alpha(1, 0));
  }
}

TEST_F(OffscreenResampleTest, NeverWrittenSourceReadsAsFillWithWhite) {
  auto source = MakeImage(0x11, 1, 4, 4);
  SInitColor fill;
  fill.DoInitialize = 1;
  fill.AlphaValue = 0x80000000;
  source->SetInitColor(fill);
  auto destination = MakeImage(0x11, 1, 2, 2);
  ASSERT_EQ(1, ScaleOffscreen(destination, SRect{0, 0, 2, 2}, source, SRect{0, 0, 4, 4}, kResampleNearest));
  PixelProbe probe(*destination);
  EXPECT_EQ(0x80u, probe.Alpha(1, 1));
  EXPECT_EQ(255u, probe.Image(1, 1, 0));
  // Area (off the origin, so no halving): never-written pixels count as black at the
  // fill alpha, while halving reads them white.
  auto area = MakeImage(0x11, 1, 3, 3);
  ASSERT_EQ(1, ScaleOffscreen(area, SRect{1, 1, 3, 3}, source, SRect{0, 0, 4, 4}, kResampleAreaAverage));
  EXPECT_EQ(0x80u, PixelProbe(*area).Alpha(1, 1));
  EXPECT_EQ(0u, PixelProbe(*area).Image(1, 1, 0));
  auto halved = MakeImage(0x11, 1, 2, 2);
  ASSERT_EQ(1, ScaleOffscreen(halved, SRect{0, 0, 2, 2}, source, SRect{0, 0, 4, 4}, kResampleAreaAverage));
  EXPECT_EQ(0x80u, PixelProbe(*halved).Alpha(1, 1));
  EXPECT_EQ(255u, PixelProbe(*halved).Image(1, 1, 0));
}

TEST_F(OffscreenResampleTest, HalvingMeansOpaquePixelsAndWhitensEmptyOnes) {
  auto source = MakeImage(0x21, 1, 4, 2);
  PokePixel(*source, 0, 0, 255, {0, 0, 255, 1});  // red (blue, green, red order)
  PokePixel(*source, 1, 0, 255, {255, 0, 0, 1});  // blue
  PokePixel(*source, 0, 1, 0, {0, 255, 0, 1});    // green, transparent
  PokePixel(*source, 1, 1, 0, {0, 255, 0, 1});
  for (int32_t x = 2; x < 4; ++x) {
    for (int32_t y = 0; y < 2; ++y) PokePixel(*source, x, y, 0, {1, 2, 3, 4});
  }
  auto destination = MakeImage(0x21, 1, 2, 1);
  ASSERT_EQ(1, HalveOffscreen(destination, source));
  PixelProbe probe(*destination);
  EXPECT_EQ(127u, probe.Alpha(0, 0));
  EXPECT_EQ((std::vector<uint32_t>{127, 0, 127, 255}),
            (std::vector<uint32_t>{probe.Image(0, 0, 0), probe.Image(0, 0, 1), probe.Image(0, 0, 2),
                                   probe.Image(0, 0, 3)}));
  EXPECT_EQ(0u, probe.Alpha(1, 0));
  EXPECT_EQ(255u, probe.Image(1, 0, 0));
  // A whole source drawn at half size at the origin takes the same path, unless nearest.
  auto scaled = MakeImage(0x21, 1, 2, 1);
  ASSERT_EQ(1, ScaleOffscreen(scaled, SRect{0, 0, 2, 1}, source, SRect{0, 0, 4, 2}, kResampleBilinear));
  EXPECT_EQ(127u, PixelProbe(*scaled).Alpha(0, 0));
  auto nearest = MakeImage(0x21, 1, 2, 1);
  ASSERT_EQ(1, ScaleOffscreen(nearest, SRect{0, 0, 2, 1}, source, SRect{0, 0, 4, 2}, kResampleNearest));
  EXPECT_EQ(0u, PixelProbe(*nearest).Alpha(0, 0));  // the pixel under the centre, (1, 1)
}

TEST_F(OffscreenResampleTest, HalvingAnOddSizedImageAcrossBlocks) {
  auto source = MakeImage(0x11, 2, 301, 3);
  for (int32_t x = 254; x < 260; ++x) {
    for (int32_t y = 0; y < 2; ++y)
      PokePixel(*source, x, y, 65535, {static_cast<uint32_t>(1000 * x + 10 * y)});
  }
  auto destination = MakeImage(0x11, 2, 150, 1);
  ASSERT_EQ(
      1, ScaleOffscreen(destination, SRect{0, 0, 150, 1}, source, SRect{0, 0, 301, 3}, kResampleAutomatic));
  const auto row = ReadRow(*destination, 0, 126, 130);
  // 127: source 254, 255 over rows 0 and 1: mean gray 254505; 16-bit samples keep the
  // low 16 bits of the stored values.
  EXPECT_EQ(65535u, row[1].alpha);
  EXPECT_EQ(static_cast<uint32_t>(static_cast<uint16_t>(254000) + static_cast<uint16_t>(255000) +
                                  static_cast<uint16_t>(254010) + static_cast<uint16_t>(255010)) /
                4,
            row[1].gray);
  EXPECT_EQ(65535u, row[2].alpha);
  EXPECT_EQ((SGray{0, 0xFFFF}), row[0]);
}

TEST_F(OffscreenResampleTest, ReduceByPowerOfTwo) {
  auto source = MakeImage(0x11, 1, 8, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) PokePixel(*source, x, y, 255, {static_cast<uint32_t>(16 * y + x)});
    for (int32_t x = 4; x < 8; ++x) PokePixel(*source, x, y, x == 4 && y == 0 ? 200 : 0, {50});
  }
  auto destination = MakeImage(0x11, 1, 2, 1);
  EXPECT_EQ(0, ReduceOffscreenByPowerOfTwo(destination, SRect{0, 0, 2, 1}, source, 0.3));
  EXPECT_EQ(0, PixelProbe(*destination).BlocksWithMemory());
  ASSERT_EQ(1, ReduceOffscreenByPowerOfTwo(destination, SRect{0, 0, 2, 1}, source, 0.25));
  // All opaque: sums shifted, (sum of 16y + x) / 16 = 25. One pixel of 200: 200 >> 4.
  EXPECT_EQ((std::vector<SGray>{{255, 25}, {12, 50}}), ReadRow(*destination, 0, 0, 2));
}

TEST_F(OffscreenResampleTest, ReduceClearsOnlyDestinationsThatHaveMemory) {
  auto source = MakeImage(0x11, 1, 512, 2);
  auto kept = MakeImage(0x11, 1, 256, 1);
  ASSERT_EQ(1, ReduceOffscreenByPowerOfTwo(kept, SRect{0, 0, 256, 1}, source, 0.5));
  EXPECT_EQ(0, PixelProbe(*kept).BlocksWithMemory());
  auto written = MakeImage(0x11, 1, 256, 1);
  PokePixel(*written, 3, 0, 99, {99});
  ASSERT_EQ(1, ReduceOffscreenByPowerOfTwo(written, SRect{0, 0, 256, 1}, source, 0.5));
  EXPECT_EQ((SGray{0, 0}), ReadRow(*written, 0, 3, 4)[0]);
}

TEST_F(OffscreenResampleTest, TransformMapsThroughTheMatrix) {
  // 2 x 3 source, gray 10 * (x + 2 y + 1), rotated a quarter turn: (x, y) -> (2 - y, x).
  auto source = MakeImage(0x11, 1, 2, 3);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 2; ++x)
      PokePixel(*source, x, y, 255, {static_cast<uint32_t>(10 * (x + 2 * y + 1))});
  }
  auto destination = MakeImage(0x11, 1, 4, 4);
  ASSERT_EQ(
      1, TransformOffscreen(destination, source, SRect{0, 0, 2, 3}, SAffineMatrix{0, -1, 3, 1, 0, 0}, false));
  EXPECT_EQ((std::vector<SGray>{{255, 50}, {255, 30}, {255, 10}, {0, 0}}), ReadRow(*destination, 0, 0, 4));
  EXPECT_EQ((std::vector<SGray>{{255, 60}, {255, 40}, {255, 20}, {0, 0}}), ReadRow(*destination, 1, 0, 4));
  EXPECT_EQ(0, PixelProbe(*destination).Alpha(0, 2));
  // No inverse: refused, nothing written.
  auto untouched = MakeImage(0x11, 1, 4, 4);
  EXPECT_EQ(0,
            TransformOffscreen(untouched, source, SRect{0, 0, 2, 3}, SAffineMatrix{1, 2, 0, 2, 4, 0}, false));
  EXPECT_EQ(0, PixelProbe(*untouched).BlocksWithMemory());
}

TEST_F(OffscreenResampleTest, TransformSamplesOnlyTheSourceRectangle) {
  auto source = GrayRow(1, {{255, 10}, {255, 20}, {255, 30}});
  // Half a pixel right, bilinear, rectangle = the middle pixel: its neighbours outside
  // the rectangle are skipped, so both halves fade to half alpha.
  auto destination = MakeImage(0x11, 1, 4, 1);
  ASSERT_EQ(
      1, TransformOffscreen(destination, source, SRect{1, 0, 2, 1}, SAffineMatrix{1, 0, 0.5, 0, 1, 0}, true));
  EXPECT_EQ((std::vector<SGray>{{0, 0}, {127, 20}, {127, 20}, {0, 0}}), ReadRow(*destination, 0, 0, 4));
  // Tiling wraps into the rectangle: every sample is the middle pixel.
  auto tiled = MakeImage(0x11, 1, 4, 1);
  ASSERT_EQ(1, TransformOffscreenTiled(tiled, source, SRect{1, 0, 2, 1}, SAffineMatrix{1, 0, 0.5, 0, 1, 0},
                                       SRect{0, 0, 4, 1}, true, kTileHorizontal | kTileVertical));
  EXPECT_EQ((std::vector<SGray>{{255, 20}, {255, 20}, {255, 20}, {255, 20}}), ReadRow(*tiled, 0, 0, 4));
}

TEST_F(OffscreenResampleTest, IsolatedScalingNeverReadsOutsideTheRectangle) {
  auto source = GrayRow(1, {{255, 0}, {255, 100}, {255, 200}, {255, 50}});
  auto plain = MakeImage(0x11, 1, 4, 1);
  auto isolated = MakeImage(0x11, 1, 4, 1);
  ASSERT_EQ(1, ScaleOffscreen(plain, SRect{0, 0, 4, 1}, source, SRect{1, 0, 3, 1}, kResampleBilinear));
  ASSERT_EQ(
      1, ScaleOffscreenIsolated(isolated, SRect{0, 0, 4, 1}, source, SRect{1, 0, 3, 1}, kResampleBilinear));
  EXPECT_EQ((SGray{255, 125}), ReadRow(*plain, 0, 3, 4)[0]);
  EXPECT_EQ((std::vector<SGray>{{255, 100}, {255, 150}, {255, 200}, {127, 200}}),
            ReadRow(*isolated, 0, 0, 4));
}

TEST_F(OffscreenResampleTest, RefusalsLeaveTheDestinationUntouched) {
  auto source = GrayRow(1, {{255, 10}, {255, 20}});
  auto otherWidth = MakeImage(0x11, 2, 4, 1);
  auto otherFormat = MakeImage(0x21, 1, 4, 1);
  auto destination = MakeImage(0x11, 1, 4, 1);
  EXPECT_EQ(0, ScaleOffscreen(otherWidth, SRect{0, 0, 4, 1}, source, SRect{0, 0, 2, 1}, 0));
  EXPECT_EQ(0, ScaleOffscreen(otherFormat, SRect{0, 0, 4, 1}, source, SRect{0, 0, 2, 1}, 0));
  EXPECT_EQ(0, HalveOffscreen(otherFormat, source));
  EXPECT_EQ(0, ScaleOffscreen(destination, SRect{0, 0, 0, 1}, source, SRect{0, 0, 2, 1}, 0));
  EXPECT_EQ(0, ScaleOffscreen(destination, SRect{0, 0, 4, 1}, source, SRect{2, 0, 2, 1}, 0));
  EXPECT_EQ(0, ScaleOffscreen(nullptr, SRect{0, 0, 4, 1}, source, SRect{0, 0, 2, 1}, 0));
  // An empty clip succeeds and writes nothing.
  EXPECT_EQ(1, ScaleOffscreenWithin(destination, SRect{0, 0, 4, 1}, source, SRect{0, 0, 2, 1},
                                    SRect{5, 0, 9, 1}, 0, false, false));
  for (auto* image : {&otherWidth, &otherFormat, &destination})
    EXPECT_EQ(0, PixelProbe(**image).BlocksWithMemory());
}

TEST_F(OffscreenResampleTest, EqualSizesCopyTheClipArea) {
  auto source = MakeImage(0x11, 1, 100, 100);
  PokePixel(*source, 10, 20, 255, {42});
  PokePixel(*source, 60, 20, 255, {43});
  auto destination = MakeImage(0x11, 1, 120, 120);
  ASSERT_EQ(1, ScaleOffscreenWithin(destination, SRect{5, 5, 105, 105}, source, SRect{0, 0, 100, 100},
                                    SRect{0, 0, 50, 120}, kResampleBox, false, false));
  EXPECT_EQ((SGray{255, 42}), ReadRow(*destination, 25, 15, 16)[0]);
  EXPECT_EQ(0u, PixelProbe(*destination).Alpha(65, 25));
}

}  // namespace
}  // namespace Quivane
