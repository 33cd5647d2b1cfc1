#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tone/QVTone.h"
#include "raster/tone/QVToneDraw.h"
#include "raster/tone/QVToneWorkData.h"
#include "raster/tone/SToneDrawParameter.h"

namespace Quivane {
namespace {

constexpr int32_t kInkOnly = 2;
constexpr int32_t kOpaque = 1;

class QVToneDrawTest : public SwapMemoryTest {
 protected:
  QVToneDrawTest() {
    m_tone.sourceKind = 1;
    m_tone.mode = 1;
    m_tone.screeningType = 1;
    m_tone.density = 50;
    m_tone.lineFrequency = 60.0;
    m_tone.angle = 45;
    m_tone.resolution = 600.0;
    m_parameter.outputMode = kInkOnly;
  }

  // A gradation whose curve is flat at y (0 is full ink, 255 none).
  void MakeFlatGradation(int32_t y) {
    m_tone.sourceKind = 2;
    m_tone.patternKind = 1;
    m_tone.patternBlock[0] = 2;
    m_tone.patternBlock[1] = 0;
    m_tone.patternBlock[2] = static_cast<uint8_t>(y);
    m_tone.patternBlock[3] = 255;
    m_tone.patternBlock[4] = static_cast<uint8_t>(y);
  }

  QVVOffscreen::Pointer Draw(int32_t code, uint32_t side, int32_t expected = 1, int32_t channelBytes = 1) {
    auto image = QVVOffscreen::CreateShared();
    image->Create(side, side, channelBytes, code);
    DrawInto(*image, SRect{0, 0, static_cast<int32_t>(side), static_cast<int32_t>(side)}, expected);
    return image;
  }

  void DrawInto(QVVOffscreen& image, const SRect& rect, int32_t expected = 1) {
    QVVOffscreenAccessor destination(&image);
    ASSERT_EQ(1, destination.BeginRect(1, rect));
    QVVOffscreenAccessor none(nullptr);
    m_parameter.blockRect = rect;
    EXPECT_EQ(expected, m_draw.Draw(none, destination, m_parameter, m_tone, &m_work, m_lattice.data()));
    destination.End();
  }

  static std::vector<int32_t> Alphas(QVVOffscreen& image) {
    std::vector<int32_t> values;
    QVVOffscreenAccessor reader(&image);
    const SRect bounds = image.GetBounds();
    EXPECT_EQ(1, reader.BeginRect(0, bounds));
    for (int32_t y = bounds.top; y < bounds.bottom; ++y) {
      for (int32_t x = bounds.left; x < bounds.right; ++x) {
        // A block never written reads as no ink.
        const uint8_t* a = reader.MoveTo(x, y) == 1 ? reader.GetAlpha() : nullptr;
        values.push_back(a == nullptr ? 0 : reader.GetChannelBytes() == 2 ? a[0] | (a[1] << 8) : a[0]);
      }
    }
    return values;
  }

  static double MeanInk(const std::vector<int32_t>& values, double maximum) {
    double sum = 0;
    for (const int32_t v : values) sum += v;
    return sum / values.size() / maximum;
  }

  // True when the picture repeats under the shift (dx, dy) wherever both pixels lie inside.
  static bool Repeats(const std::vector<int32_t>& values, int32_t side, int32_t dx, int32_t dy) {
    for (int32_t y = 0; y < side; ++y) {
      for (int32_t x = 0; x < side; ++x) {
        const int32_t sx = x + dx;
        const int32_t sy = y + dy;
        if (sx < 0 || sy < 0 || sx >= side || sy >= side) continue;
        if (values[y * side + x] != values[sy * side + sx]) return false;
      }
    }
    return true;
  }

  QVTone m_tone;
  SToneDrawParameter m_parameter;
  QVToneWorkData m_work;
  QVToneDraw m_draw;
  std::array<int32_t, 2> m_lattice{};
};

TEST_F(QVToneDrawTest, FlatRoundDotsCoverTheirDensityAndRepeatOnTheLattice) {
  auto image = Draw(QVVOffscreen::kSingleChannel, 512);
  EXPECT_EQ(3, m_work.kind);
  EXPECT_EQ(7, m_lattice[0]);
  EXPECT_EQ(7, m_lattice[1]);
  const std::vector<int32_t> values = Alphas(*image);
  EXPECT_NEAR(0.5, MeanInk(values, 255.0), 0.02);
  EXPECT_TRUE(Repeats(values, 512, 7, 7));
  EXPECT_TRUE(Repeats(values, 512, -7, 7));
  EXPECT_FALSE(Repeats(values, 512, 3, 0));
}

TEST_F(QVToneDrawTest, SixteenBitDestinationsShareTheLevels) {
  auto image = Draw(QVVOffscreen::kSingleChannel, 256, 1, 2);
  const std::vector<int32_t> values = Alphas(*image);
  EXPECT_NEAR(0.5, MeanInk(values, 65535.0), 0.02);
  EXPECT_TRUE(Repeats(values, 256, 7, 7));
}

TEST_F(QVToneDrawTest, ToneOriginMovesTheScreen) {
  auto plain = Draw(QVVOffscreen::kSingleChannel, 128);
  m_parameter.originX = 1.5;  // zoom 200: moved by 3 pixels
  m_parameter.scalePercent = 200.0;
  m_tone.scaleWithView = 0;
  auto moved = Draw(QVVOffscreen::kSingleChannel, 128);
  const std::vector<int32_t> a = Alphas(*plain);
  const std::vector<int32_t> b = Alphas(*moved);
  for (int32_t y = 0; y < 128; ++y)
    for (int32_t x = 0; x + 3 < 128; ++x) ASSERT_EQ(a[y * 128 + x], b[y * 128 + x + 3]) << x << "," << y;
}

TEST_F(QVToneDrawTest, GradationUsesTheSupercellLattice) {
  MakeFlatGradation(128);
  auto image = Draw(QVVOffscreen::kSingleChannel, 256);
  EXPECT_EQ(4, m_work.kind);
  EXPECT_EQ(2, m_work.supercell);
  EXPECT_EQ(14, m_lattice[0]);
  EXPECT_EQ(14, m_lattice[1]);
  const std::vector<int32_t> values = Alphas(*image);
  EXPECT_TRUE(Repeats(values, 256, 14, 14));
  EXPECT_TRUE(Repeats(values, 256, -14, 14));
  // Level 2040 of 4096: about half the pixels, all fully inked or untouched.
  EXPECT_NEAR(2040.0 / 4096.0, MeanInk(values, 255.0), 0.03);
  for (const int32_t v : values) ASSERT_TRUE(v == 0 || v == 255);
}

TEST_F(QVToneDrawTest, PackedInkRowsMatchThePixelWalk) {
  m_tone.patternKind = 1;
  MakeFlatGradation(100);
  // One-byte ink takes the row-copying path, grey with alpha the pixel-by-pixel walk.
  const std::vector<int32_t> packed = Alphas(*Draw(QVVOffscreen::kSingleChannel, 300));
  m_work.rebuildMark = 1;
  const std::vector<int32_t> walked = Alphas(*Draw(QVVOffscreen::kGrayAlpha, 300));
  EXPECT_EQ(walked, packed);
  // A rectangle narrower than a period, across a block edge, lands on the same pixels.
  auto part = QVVOffscreen::CreateShared();
  part->Create(300, 300, 1, QVVOffscreen::kSingleChannel);
  DrawInto(*part, SRect{250, 40, 262, 47});
  const std::vector<int32_t> values = Alphas(*part);
  for (int32_t y = 0; y < 300; ++y) {
    for (int32_t x = 0; x < 300; ++x) {
      const bool inside = x >= 250 && x < 262 && y >= 40 && y < 47;
      ASSERT_EQ(inside ? packed[y * 300 + x] : 0, values[y * 300 + x]) << x << "," << y;
    }
  }
}

TEST_F(QVToneDrawTest, ImageTonesTakeTheirLevelsFromTheSource) {
  m_tone.sourceKind = 3;
  for (const int32_t code : {QVVOffscreen::kSingleChannel, QVVOffscreen::kGrayAlpha}) {
    auto source = QVVOffscreen::CreateShared();
    source->Create(64, 64, 1, code);
    {
      QVVOffscreenAccessor write(source.get());
      ASSERT_EQ(1, write.BeginAll(1));
      for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
          ASSERT_EQ(1, write.MoveTo(x, y));
          // Left half: full ink (one channel 255, or opaque black grey); right half none.
          const bool ink = x < 32;
          if (code == QVVOffscreen::kSingleChannel) {
            write.SetAlpha(ink ? 255 : 0);
          } else {
            write.SetAlpha(255);
            *write.GetPixel() = ink ? 0 : 255;
          }
        }
      }
    }
    auto image = QVVOffscreen::CreateShared();
    image->Create(64, 64, 1, QVVOffscreen::kSingleChannel);
    QVVOffscreenAccessor reader(source.get());
    ASSERT_EQ(1, reader.BeginRect(0, source->GetBounds()));
    QVVOffscreenAccessor destination(image.get());
    ASSERT_EQ(1, destination.BeginRect(1, image->GetBounds()));
    m_parameter.blockRect = image->GetBounds();
    m_work.rebuildMark = 1;
    ASSERT_EQ(1, m_draw.Draw(reader, destination, m_parameter, m_tone, &m_work, nullptr));
    destination.End();
    reader.End();
    EXPECT_EQ(4, m_work.kind);
    const std::vector<int32_t> values = Alphas(*image);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) ASSERT_EQ(x < 32 ? 255 : 0, values[y * 64 + x]) << code << " " << x;
  }
}

TEST_F(QVToneDrawTest, LinearGradationInksMoreAlongItsRamp) {
  m_tone.sourceKind = 2;
  m_tone.patternKind = 1;
  m_tone.patternValueA = 2.54 * 256 / 600.0;  // 256 pixels
  m_tone.patternFlagA = 3;                    // no repeat: the ends hold
  m_tone.patternBlock[0] = 2;
  m_tone.patternBlock[1] = 0;
  m_tone.patternBlock[2] = 255;  // no ink at the start
  m_tone.patternBlock[3] = 255;
  m_tone.patternBlock[4] = 0;  // full ink at the end
  const std::vector<int32_t> values = Alphas(*Draw(QVVOffscreen::kSingleChannel, 256));
  EXPECT_EQ(256, m_work.gradationLength);
  auto columnsInk = [&](int32_t from) {
    double sum = 0;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = from; x < from + 32; ++x) sum += values[y * 256 + x];
    return sum / (32 * 256 * 255.0);
  };
  double previous = -1.0;
  for (int32_t from = 0; from < 256; from += 32) {
    const double share = columnsInk(from);
    EXPECT_GT(share, previous) << from;
    EXPECT_NEAR((from + 16) / 256.0, share, 0.08) << from;
    previous = share;
  }
}

TEST_F(QVToneDrawTest, CoordinateMapReplacesTheToneCoordinates) {
  m_tone.sourceKind = 2;
  m_tone.patternKind = 1;
  m_tone.patternValueA = 2.54 * 256 / 600.0;
  m_tone.patternFlagA = 3;
  m_tone.patternBlock[0] = 2;
  m_tone.patternBlock[1] = 0;
  m_tone.patternBlock[2] = 255;
  m_tone.patternBlock[3] = 255;
  m_tone.patternBlock[4] = 0;
  // Every pixel read at the ramp's inked end, then at its bare start.
  double along = 300.0;
  m_parameter.coordinateUserData = &along;
  m_parameter.coordinateMap = [](int32_t, int32_t, double& toneX, double& toneY, void* user) {
    toneX = *static_cast<double*>(user);
    toneY = 0.0;
  };
  for (const int32_t v : Alphas(*Draw(QVVOffscreen::kSingleChannel, 64))) ASSERT_EQ(255, v);
  along = -5.0;
  for (const int32_t v : Alphas(*Draw(QVVOffscreen::kSingleChannel, 64))) ASSERT_EQ(0, v);
}

TEST_F(QVToneDrawTest, LevelsZeroAndFullInRankedAndAnalyticKinds) {
  for (const double lines : {60.0, 20.0}) {
    for (const int32_t shape : {1, 2, 3, 4, 5, 6, 9, 22}) {
      m_tone.lineFrequency = lines;
      m_tone.screeningType = shape;
      MakeFlatGradation(255);
      m_work.rebuildMark = 1;
      auto none = Draw(QVVOffscreen::kSingleChannel, 64);
      EXPECT_EQ(lines == 60.0 ? 4 : 5, m_work.kind);
      for (const int32_t v : Alphas(*none)) ASSERT_EQ(0, v) << lines << " " << shape;
      MakeFlatGradation(0);
      m_work.rebuildMark = 1;
      auto full = Draw(QVVOffscreen::kSingleChannel, 64);
      for (const int32_t v : Alphas(*full)) ASSERT_EQ(255, v) << lines << " " << shape;
    }
  }
}

TEST_F(QVToneDrawTest, AnalyticDotsCoverAboutTheirLevel) {
  m_tone.lineFrequency = 20.0;
  MakeFlatGradation(191);  // level 4096 - 191 x 16.06 = 1028: a quarter
  auto image = Draw(QVVOffscreen::kSingleChannel, 300);
  EXPECT_EQ(5, m_work.kind);
  const std::vector<int32_t> values = Alphas(*image);
  EXPECT_NEAR(0.25, MeanInk(values, 255.0), 0.03);
}

TEST_F(QVToneDrawTest, OpaqueRankedPixelsBelowTheInkLevelBecomeWhitePaper) {
  MakeFlatGradation(128);
  m_parameter.outputMode = kOpaque;
  auto image = QVVOffscreen::CreateShared();
  image->Create(64, 64, 1, QVVOffscreen::kGrayAlpha);
  DrawInto(*image, SRect{0, 0, 64, 64});
  QVVOffscreenAccessor reader(image.get());
  ASSERT_EQ(1, reader.BeginRect(0, image->GetBounds()));
  int32_t black = 0;
  int32_t white = 0;
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      ASSERT_EQ(1, reader.MoveTo(x, y));
      ASSERT_EQ(255, *reader.GetAlpha());
      const int32_t grey = *reader.GetPixel();
      ASSERT_TRUE(grey == 0 || grey == 255);
      (grey == 0 ? black : white) += 1;
    }
  }
  EXPECT_GT(black, 1500);
  EXPECT_GT(white, 1500);
}

TEST_F(QVToneDrawTest, TablesAreReusedUntilZoomOrOutputModeChange) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(512, 256, 1, QVVOffscreen::kSingleChannel);
  DrawInto(*image, SRect{0, 0, 256, 256});
  EXPECT_EQ(1, m_work.GetBuildCount());
  EXPECT_EQ(0, m_work.rebuildMark);
  DrawInto(*image, SRect{256, 0, 512, 256});
  EXPECT_EQ(1, m_work.GetBuildCount());
  m_parameter.scalePercent = 50.0;
  DrawInto(*image, SRect{0, 0, 256, 256});
  EXPECT_EQ(2, m_work.GetBuildCount());
  m_parameter.edgeMode = 2;
  DrawInto(*image, SRect{0, 0, 256, 256});
  EXPECT_EQ(3, m_work.GetBuildCount());
  EXPECT_EQ(2, m_work.kind);
  m_work.rebuildMark = 1;
  DrawInto(*image, SRect{0, 0, 256, 256});
  EXPECT_EQ(4, m_work.GetBuildCount());
}

// The ordered-dither matrix by its recursive definition.
int32_t Bayer16(int32_t x, int32_t y) {
  int32_t value = 0;
  for (int32_t bit = 1; bit <= 8; bit *= 2) {
    const int32_t quadrant = ((x & bit) != 0 ? 1 : 0) + ((y & bit) != 0 ? 2 : 0);
    static constexpr int32_t kAdd[4] = {0, 2, 3, 1};
    value = 4 * value + kAdd[quadrant];
  }
  return value;
}

TEST_F(QVToneDrawTest, FineFlatToneWithDitherDrawsTheOrderedPattern) {
  const int32_t row0[] = {0, 128, 32, 160, 8, 136, 40, 168};
  for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(row0[x], Bayer16(x, 0));
  EXPECT_EQ(192, Bayer16(0, 1));
  EXPECT_EQ(96, Bayer16(3, 1));

  m_tone.lineFrequency = 85.0;
  m_tone.resolution = 100.0;  // cell 1.18
  m_parameter.dither = 1;
  m_parameter.scalePercent = 200.0;
  m_tone.scaleWithView = 0;
  m_parameter.originX = 2.5;  // 5 pixels at zoom 200
  m_parameter.originY = -1.0;
  auto image = Draw(QVVOffscreen::kSingleChannel, 64);
  EXPECT_EQ(1, m_work.kind);
  const std::vector<int32_t> values = Alphas(*image);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const bool ink = Bayer16(((x - 5) % 16 + 16) % 16, (y + 2) % 16) < 127;
      ASSERT_EQ(ink ? 255 : 0, values[y * 64 + x]) << x << "," << y;
    }
  }
}

TEST_F(QVToneDrawTest, FineFlatToneWithoutDitherIsAnEvenGrey) {
  m_tone.lineFrequency = 85.0;
  m_tone.resolution = 100.0;
  auto image = Draw(QVVOffscreen::kSingleChannel, 32);
  for (const int32_t v : Alphas(*image)) ASSERT_EQ(127, v);
}

TEST_F(QVToneDrawTest, NoiseAtDensityZeroAndFull) {
  m_tone.screeningType = 7;
  for (const int32_t output : {1, 2}) {
    m_tone.mode = output;
    m_tone.density = 0;
    m_work.rebuildMark = 1;
    auto none = Draw(QVVOffscreen::kFourChannel, 64);
    for (const int32_t v : Alphas(*none)) ASSERT_EQ(0, v);
    m_tone.density = 100;
    m_work.rebuildMark = 1;
    auto full = Draw(QVVOffscreen::kFourChannel, 64);
    for (const int32_t v : Alphas(*full)) ASSERT_EQ(255, v);
    m_tone.density = 40;
    m_work.rebuildMark = 1;
    auto some = Draw(QVVOffscreen::kFourChannel, 128);
    const double mean = MeanInk(Alphas(*some), 255.0);
    EXPECT_GT(mean, 0.1) << output;
    EXPECT_LT(mean, 0.9) << output;
  }
}

TEST_F(QVToneDrawTest, NoiseRowsShiftTheLevels) {
  m_tone.screeningType = 7;
  ASSERT_TRUE(m_work.Setup(m_tone, m_parameter));
  ASSERT_EQ(65536u, m_work.noiseTable.size());
  EXPECT_EQ(130, m_work.noiseTable[0 * 256 + 0]);
  EXPECT_EQ(255, m_work.noiseTable[0 * 256 + 200]);
  EXPECT_EQ(77, m_work.noiseTable[128 * 256 + 77]);
  EXPECT_EQ(0, m_work.noiseTable[255 * 256 + 100]);
  EXPECT_EQ(71, m_work.noiseTable[255 * 256 + 200]);
}

TEST_F(QVToneDrawTest, OpacityScalesTheDensityFirst) {
  m_tone.applyOpacity = 1;
  m_tone.density = 100;
  m_tone.opacity = 128;
  ASSERT_TRUE(m_work.Setup(m_tone, m_parameter));
  EXPECT_EQ(50, m_work.density);
  m_work.Dispose();
  m_tone.opacity = 256;
  ASSERT_TRUE(m_work.Setup(m_tone, m_parameter));
  EXPECT_EQ(100, m_work.density);
  m_work.Dispose();
  m_tone.density = 99;
  ASSERT_TRUE(m_work.Setup(m_tone, m_parameter));
  EXPECT_EQ(99, m_work.density);
}

TEST_F(QVToneDrawTest, EveryKindOfTheSelectionIsReached) {
  const struct {
    int32_t sourceKind;
    int32_t output;
    int32_t shape;
    double lines;
    int32_t outputMode;
    int32_t kind;
    double cell;
  } cases[] = {
      {1, 1, 1, 60.0, 0, 3, std::sqrt(98.0)},
      {1, 1, 1, 85.0 * 10, 0, 1, 1.0},
      {1, 1, 1, 60.0, 2, 2, std::sqrt(98.0)},
      {1, 1, 1, 600.0, 2, 2, std::sqrt(8.0)},
      {2, 1, 1, 60.0, 0, 4, std::sqrt(98.0)},
      {2, 1, 1, 20.0, 0, 5, std::sqrt(882.0)},
      {2, 1, 1, 300.0, 0, 1, std::sqrt(2.0)},
      {2, 1, 1, 20.0, 2, 5, std::sqrt(882.0)},
      {2, 1, 1, 300.0, 2, 4, std::sqrt(8.0)},
      {1, 2, 1, 60.0, 0, 1, std::sqrt(98.0)},
      {1, 2, 3, 60.0, 2, 2, std::sqrt(18.0)},
      {2, 2, 3, 60.0, 2, 4, std::sqrt(18.0)},
      {1, 1, 7, 60.0, 0, 6, 10.0},
      {1, 2, 7, 60.0, 0, 7, 10.0},
      {1, 2, 7, 60.0, 2, 6, 10.0},
      {1, 3, 1, 60.0, 0, 1, std::sqrt(98.0)},
  };
  for (const auto& c : cases) {
    QVToneWorkData work;
    QVTone tone = m_tone;
    tone.sourceKind = c.sourceKind;
    tone.mode = c.output;
    tone.screeningType = c.shape;
    tone.lineFrequency = c.lines;
    SToneDrawParameter parameter;
    parameter.edgeMode = c.outputMode;
    ASSERT_TRUE(work.Setup(tone, parameter));
    EXPECT_EQ(c.kind, work.kind) << c.sourceKind << " " << c.output << " " << c.shape << " " << c.lines;
    EXPECT_NEAR(c.cell, work.cellSize, 1e-9) << c.sourceKind << " " << c.output << " " << c.lines;
  }
}

TEST_F(QVToneDrawTest, SmallNoiseAtLowResolutionSwitchesToTheTable) {
  m_tone.screeningType = 7;
  m_tone.noiseSize = 40;  // 600 / 600 x 1 x 0.4 < 0.5
  ASSERT_TRUE(m_work.Setup(m_tone, m_parameter));
  EXPECT_EQ(7, m_work.kind);
}

TEST_F(QVToneDrawTest, EveryProfileShapeDrawsItsDensity) {
  for (int32_t shape = 8; shape <= 24; ++shape) {
    m_tone.screeningType = shape;
    m_work.rebuildMark = 1;
    auto image = Draw(QVVOffscreen::kSingleChannel, 140);
    const std::vector<int32_t> values = Alphas(*image);
    EXPECT_NEAR(0.5, MeanInk(values, 255.0), 0.1) << shape;
    EXPECT_TRUE(Repeats(values, 140, 7, 7)) << shape;
  }
}

TEST_F(QVToneDrawTest, LayeredScreensDrawEveryLayerShift) {
  MakeFlatGradation(0);
  m_parameter.hasExtraList = 1;
  m_parameter.extraHeader = {1, 0, 0};
  auto single = Draw(QVVOffscreen::kSingleChannel, 64);
  for (const int32_t v : Alphas(*single)) ASSERT_EQ(255, v);

  // Two layers: each inks up to half the levels, the second moved by the step.
  m_parameter.extraHeader = {2, 0, 0};
  const std::vector<int32_t> half = Alphas(*Draw(QVVOffscreen::kSingleChannel, 64));
  EXPECT_NEAR(0.5, MeanInk(half, 255.0), 0.05);
  m_parameter.extraHeader = {2, 3, 0};
  const std::vector<int32_t> both = Alphas(*Draw(QVVOffscreen::kSingleChannel, 64));
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 3; x < 64; ++x) {
      const bool ink = half[y * 64 + x] == 255 || half[y * 64 + x - 3] == 255;
      ASSERT_EQ(ink ? 255 : 0, both[y * 64 + x]) << x << "," << y;
    }
  }

  MakeFlatGradation(255);
  m_work.rebuildMark = 1;
  for (const int32_t v : Alphas(*Draw(QVVOffscreen::kSingleChannel, 64))) ASSERT_EQ(0, v);
}

TEST_F(QVToneDrawTest, OpaqueFillWritesPaperFirst) {
  m_parameter.edgeMode = 1;
  m_tone.density = 0;
  auto image = QVVOffscreen::CreateShared();
  image->Create(16, 16, 1, QVVOffscreen::kGrayAlpha);
  DrawInto(*image, SRect{0, 0, 16, 16});
  QVVOffscreenAccessor reader(image.get());
  ASSERT_EQ(1, reader.BeginRect(0, image->GetBounds()));
  ASSERT_EQ(1, reader.MoveTo(5, 5));
  EXPECT_EQ(255, *reader.GetAlpha());
  EXPECT_EQ(255, *reader.GetPixel());
  reader.End();
  m_tone.color.red8 = m_tone.color.green8 = m_tone.color.blue8 = 255;
  m_work.rebuildMark = 1;
  DrawInto(*image, SRect{0, 0, 16, 16});
  ASSERT_EQ(1, reader.BeginRect(0, image->GetBounds()));
  ASSERT_EQ(1, reader.MoveTo(5, 5));
  EXPECT_EQ(0, *reader.GetPixel());
}

}  // namespace
}  // namespace Quivane
