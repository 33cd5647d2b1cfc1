#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/tests/RecordingFontSeam.h"
#include "raster/draw/tests/RecordingGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

class QVGraphicContextTest : public SwapMemoryTest {
 protected:
  static QVVOffscreen::Pointer Image(uint32_t width, uint32_t height) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupSingleChannel(width, height, 1);
    return image;
  }

  RecordingFontSeam seam;
  RecordingGraphicContext gc;
  QVFont font{QVString("Sans"), 9.0, 0};
  const QVRGBColor red = QVRGBColor::From8(200, 0, 0);
  const QVChannel alpha = QVChannel::From8(150);
};

TEST_F(QVGraphicContextTest, NewContextHasNoClipAndTheIdentityToneTable) {
  EXPECT_EQ((SPoint{0, 0}), gc.GetOrigin());
  EXPECT_EQ((SRect{0, 0, 0, 0}), gc.GetClipRect());
  EXPECT_EQ(0, gc.GetToneLevel());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(i, gc.GetToneTable()[i]);
}

TEST_F(QVGraphicContextTest, OriginCarriesTheClipOverTheSameTargetPixels) {
  gc.SetClipRect({0, 0, 100, 100});
  gc.SetOrigin({10, 20});
  EXPECT_EQ((SPoint{10, 20}), gc.GetOrigin());
  EXPECT_EQ((SRect{-10, -20, 90, 80}), gc.GetClipRect());
  gc.SetOrigin({-3, 4});
  EXPECT_EQ((SRect{3, -4, 103, 96}), gc.GetClipRect());
  gc.SetClipRect({5, 5, 6, 6});  // stored as given
  EXPECT_EQ((SRect{5, 5, 6, 6}), gc.GetClipRect());
}

TEST_F(QVGraphicContextTest, FrameRectPaintsEachBorderPixelOnce) {
  struct Case {
    SRect rect;
    int32_t thickness;
  };
  for (const Case& c : {Case{{0, 0, 4, 3}, 1}, Case{{2, 3, 12, 11}, 2}, Case{{-4, -4, 3, 5}, 3}}) {
    gc.fills.clear();
    gc.FrameRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.thickness, red, alpha);
    ASSERT_EQ(4u, gc.fills.size());
    std::map<std::pair<int32_t, int32_t>, int> painted;
    for (const auto& fill : gc.fills) {
      EXPECT_EQ(200, fill.red);
      EXPECT_EQ(150 * 257, fill.alpha16);
      for (int32_t y = fill.rect.top; y < fill.rect.bottom; ++y) {
        for (int32_t x = fill.rect.left; x < fill.rect.right; ++x) ++painted[{x, y}];
      }
    }
    int border = 0;
    for (int32_t y = c.rect.top; y < c.rect.bottom; ++y) {
      for (int32_t x = c.rect.left; x < c.rect.right; ++x) {
        const bool onBorder = x < c.rect.left + c.thickness || x >= c.rect.right - c.thickness ||
                              y < c.rect.top + c.thickness || y >= c.rect.bottom - c.thickness;
        border += onBorder ? 1 : 0;
        const auto found = painted.find(std::make_pair(x, y));
        const int times = found == painted.end() ? 0 : found->second;
        EXPECT_EQ(onBorder ? 1 : 0, times) << x << "," << y;
      }
    }
    EXPECT_EQ(static_cast<size_t>(border), painted.size());
  }
  gc.fills.clear();
  gc.FrameRect(0, 0, 4, 3, 1, red, alpha);
  const std::vector<RecordingGraphicContext::SFill> expected{{{0, 0, 4, 1}, 200, 0, 0, 150 * 257},
                                                             {{0, 1, 1, 2}, 200, 0, 0, 150 * 257},
                                                             {{3, 1, 4, 2}, 200, 0, 0, 150 * 257},
                                                             {{0, 2, 4, 3}, 200, 0, 0, 150 * 257}};
  EXPECT_EQ(expected, gc.fills);
}

TEST_F(QVGraphicContextTest, FillPixelFillsOnePixel) {
  gc.FillPixel(-3, 7, red, alpha);
  ASSERT_EQ(1u, gc.fills.size());
  EXPECT_EQ((SRect{-3, 7, -2, 8}), gc.fills[0].rect);
}

TEST_F(QVGraphicContextTest, ToneLevelBrightensAndDarkens) {
  // Reference values of 255 x (i / 255)^p computed outside this code.
  struct Case {
    int32_t level;
    uint8_t at1, at64, at128, at200, at254;
  };
  const Case cases[] = {{255, 15, 127, 180, 225, 254},  {-255, 0, 16, 64, 156, 253},
                        {-128, 0, 31, 90, 177, 253},    {100, 2, 83, 146, 209, 254},
                        {1000, 15, 127, 180, 225, 254},  // clamped to 255
                        {0, 1, 64, 128, 200, 254}};
  for (const Case& c : cases) {
    gc.SetToneLevel(c.level);
    const auto& table = gc.GetToneTable();
    EXPECT_EQ(std::clamp(c.level, -255, 255), gc.GetToneLevel());
    EXPECT_EQ(c.at1, table[1]) << c.level;
    EXPECT_EQ(c.at64, table[64]) << c.level;
    EXPECT_EQ(c.at128, table[128]) << c.level;
    EXPECT_EQ(c.at200, table[200]) << c.level;
    EXPECT_EQ(c.at254, table[254]) << c.level;
  }
  for (int32_t level = -255; level <= 255; level += 17) {
    gc.SetToneLevel(level);
    EXPECT_EQ(0, gc.GetToneTable()[0]) << level;
    EXPECT_EQ(255, gc.GetToneTable()[255]) << level;
  }
}

TEST_F(QVGraphicContextTest, DefaultDrawTextDrawsTheRenderedTextAsAMask) {
  seam.measured = {10, 7};
  gc.DrawText(4, -2, QVString("Hi"), font, red, alpha);
  ASSERT_EQ(2u, seam.requests.size());
  EXPECT_EQ("MeasureText", seam.requests[0].name);
  EXPECT_EQ(0, seam.requests[0].flags);
  const auto& render = seam.requests[1];
  EXPECT_EQ("RenderTextCoverage", render.name);
  EXPECT_EQ((SSize{10, 7}), render.size);
  EXPECT_EQ(0, render.flags);
  ASSERT_EQ(1u, gc.masks.size());
  const auto& mask = gc.masks[0];
  EXPECT_EQ((SPoint{4, -2}), mask.at);
  EXPECT_EQ(render.image, mask.mask);
  EXPECT_EQ((SPoint{0, 0}), mask.source);
  EXPECT_EQ((SSize{10, 7}), mask.size);
  EXPECT_FALSE(mask.fade);
  EXPECT_EQ(200, mask.red);
  EXPECT_EQ(150, mask.alpha);
}

TEST_F(QVGraphicContextTest, DefaultDrawTextInRectAlignsCutsAndClips) {
  seam.measuredF = {30.2f, 11.0f};  // an extent of 31 x 11
  struct Case {
    const char* name;
    SRect rect;
    int32_t alignment;
    int32_t flags;
    int32_t measureFlags;
    int32_t renderFlags;
    SSize size;
    SPoint at;
  };
  const Case cases[] = {
      {"left top", {0, 0, 100, 40}, 0, 0x8, 0x8, 0x8, {31, 11}, {0, 0}},
      {"explicit left top", {5, 6, 100, 40}, 1 + 4, 0, 0, 0, {31, 11}, {5, 6}},
      {"centre middle", {0, 0, 100, 40}, 2 + 8, 0, 0, 0, {31, 11}, {34, 14}},
      {"right bottom", {0, 0, 100, 40}, 3 + 12, 0, 0, 0, {31, 11}, {69, 29}},
      {"cut to a narrow rectangle", {0, 0, 20, 15}, 0, 0x11, 0x10, 0x11, {20, 11}, {0, 0}},
      {"cut flag in a wide rectangle", {0, 0, 100, 40}, 0, 0x1, 0, 0, {31, 11}, {0, 0}},
      {"centred wider text starts before the left", {0, 0, 20, 15}, 2, 0, 0, 0, {31, 11}, {-5, 0}},
  };
  gc.SetClipRect({-50, 2, 60, 200});
  for (const Case& c : cases) {
    seam.requests.clear();
    gc.masks.clear();
    gc.DrawTextInRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, QVString("Text"), font,
                      c.alignment, c.flags, red, alpha);
    ASSERT_EQ(2u, seam.requests.size()) << c.name;
    EXPECT_EQ("MeasureTextF", seam.requests[0].name) << c.name;
    EXPECT_EQ(c.measureFlags, seam.requests[0].flags) << c.name;
    EXPECT_EQ(c.size, seam.requests[1].size) << c.name;
    EXPECT_EQ(c.renderFlags, seam.requests[1].flags) << c.name;
    ASSERT_EQ(1u, gc.masks.size()) << c.name;
    EXPECT_EQ(c.at, gc.masks[0].at) << c.name;
    EXPECT_EQ(c.size, gc.masks[0].size) << c.name;
    EXPECT_EQ((SPoint{0, 0}), gc.masks[0].source) << c.name;
    EXPECT_FALSE(gc.masks[0].fade) << c.name;
    SRect clip{-50, 2, 60, 200};
    clip.Intersect(c.rect);
    EXPECT_EQ(clip, gc.masks[0].clip) << c.name;
    EXPECT_EQ((SRect{-50, 2, 60, 200}), gc.GetClipRect()) << c.name;
  }
}

TEST_F(QVGraphicContextTest, DefaultFittedTextDrawsAsTextInRect) {
  seam.measuredF = {30.2f, 11.0f};
  gc.DrawTextInRectFitted(0, 0, 20, 15, QVString("Text"), font, 2 + 8, 0x1, red, alpha);
  ASSERT_EQ(1u, gc.masks.size());
  EXPECT_EQ((SPoint{0, 2}), gc.masks[0].at);
  EXPECT_EQ((SSize{20, 11}), gc.masks[0].size);
  EXPECT_EQ(0x1, seam.requests.back().flags);
}

TEST_F(QVGraphicContextTest, AlignedImageIsPlacedAndCutToTheRectangle) {
  struct Case {
    const char* name;
    SSize image;
    int32_t alignment;
    bool fit;
    SPoint at;
    SPoint source;
    SSize size;
    bool fade;
  };
  const Case cases[] = {
      {"centre middle", {5, 5}, 2 + 8, true, {2, 2}, {0, 0}, {5, 5}, false},
      {"right bottom", {5, 4}, 3 + 12, true, {5, 6}, {0, 0}, {5, 4}, false},
      {"wider, centred and fitted", {12, 4}, 2, true, {0, 0}, {1, 0}, {10, 4}, true},
      {"wider, centred, not fitted", {12, 4}, 2, false, {0, 0}, {1, 0}, {10, 4}, false},
      {"wider, right", {12, 4}, 3, true, {0, 0}, {2, 0}, {10, 4}, true},
      {"wider, left", {12, 4}, 0, true, {0, 0}, {0, 0}, {10, 4}, true},
      {"taller, bottom", {3, 13}, 12, true, {0, 0}, {0, 3}, {3, 10}, true},
      {"taller, middle", {3, 13}, 8, true, {0, 0}, {0, 1}, {3, 10}, true},
  };
  for (const Case& c : cases) {
    gc.masks.clear();
    const auto image = Image(static_cast<uint32_t>(c.image.width), static_cast<uint32_t>(c.image.height));
    gc.DrawImageAligned(0, 0, 10, 10, image, c.alignment, c.fit, red, alpha);
    ASSERT_EQ(1u, gc.masks.size()) << c.name;
    const auto& mask = gc.masks[0];
    EXPECT_EQ(c.at, mask.at) << c.name;
    EXPECT_EQ(c.source, mask.source) << c.name;
    EXPECT_EQ(c.size, mask.size) << c.name;
    EXPECT_EQ(c.fade, mask.fade) << c.name;
    EXPECT_EQ(image.get(), mask.mask) << c.name;
  }
}

TEST_F(QVGraphicContextTest, AlignedImageDrawsNothingWithoutAVisiblePart) {
  gc.DrawImageAligned(0, 0, 10, 10, Image(0, 0), 0, true, red, alpha);
  gc.DrawImageAligned(5, 5, 5, 10, Image(4, 4), 0, true, red, alpha);
  gc.DrawImageAligned(0, 0, 10, 10, Image(4, 0), 2 + 8, true, red, alpha);
  EXPECT_TRUE(gc.masks.empty());
}

TEST_F(QVGraphicContextTest, TextRunForcesTheExtentAlongTheWritingDirection) {
  seam.measured = {10, 7};
  const std::vector<double> positions{0.0, 4.5, 9.0};
  struct Case {
    uint32_t style;
    int32_t extent;
    SSize size;
  };
  for (const Case& c : {Case{0, 25, {25, 7}}, Case{0, 0, {10, 7}}, Case{0, -3, {10, 7}},
                        Case{QVFont::kStyleVertical, 25, {10, 25}}}) {
    font.SetStyle(c.style);
    gc.masks.clear();
    gc.DrawTextRun(3, 4, c.extent, positions, QVString("abc"), font, red, alpha);
    const auto& render = seam.requests.back();
    EXPECT_EQ("RenderTextCoveragePositioned", render.name);
    EXPECT_EQ(c.size, render.size);
    EXPECT_EQ(positions, render.positions);
    ASSERT_EQ(1u, gc.masks.size());
    EXPECT_EQ((SPoint{3, 4}), gc.masks[0].at);
    EXPECT_EQ((SPoint{0, 0}), gc.masks[0].source);
    EXPECT_EQ(c.size, gc.masks[0].size);
    EXPECT_EQ(render.image, gc.masks[0].mask);
  }
}

TEST_F(QVGraphicContextTest, ClippedTextRunDrawsOnlyThePartInsideTheRectangle) {
  const std::vector<double> positions{0.0, 12.0, 24.0};
  struct Case {
    const char* name;
    uint32_t style;
    SSize measured;
    SRect clip;
    SSize size;
    std::vector<double> positions;
    SPoint at;
  };
  const Case cases[] = {
      {"horizontal", 0, {40, 12}, {110, 0, 130, 100}, {20, 12}, {-10.0, 2.0, 14.0}, {110, 50}},
      {"horizontal, all inside", 0, {40, 12}, {0, 0, 500, 500}, {40, 12}, {0.0, 12.0, 24.0}, {100, 50}},
      {"vertical",
       QVFont::kStyleVertical,
       {12, 40},
       {0, 60, 500, 75},
       {12, 15},
       {-10.0, 2.0, 14.0},
       {100, 60}},
  };
  for (const Case& c : cases) {
    seam.measured = c.measured;
    font.SetStyle(c.style);
    gc.masks.clear();
    gc.DrawTextRunClipped(100, 50, 0, positions, QVString("abc"), font, red, alpha, c.clip);
    const auto& render = seam.requests.back();
    EXPECT_EQ("RenderTextCoveragePositioned", render.name) << c.name;
    EXPECT_EQ(c.size, render.size) << c.name;
    EXPECT_EQ(c.positions, render.positions) << c.name;
    ASSERT_EQ(1u, gc.masks.size()) << c.name;
    EXPECT_EQ(c.at, gc.masks[0].at) << c.name;
    EXPECT_EQ((SPoint{0, 0}), gc.masks[0].source) << c.name;
    EXPECT_EQ(c.size, gc.masks[0].size) << c.name;
  }
  seam.requests.clear();
  gc.masks.clear();
  gc.DrawTextRunClipped(100, 50, 0, positions, QVString("abc"), font, red, alpha, {0, 0, 100, 100});
  EXPECT_TRUE(gc.masks.empty());
  EXPECT_EQ(1u, seam.requests.size());  // measured, nothing rendered
}

TEST_F(QVGraphicContextTest, ClipTransferCutsToClipTargetAndSource) {
  struct Case {
    const char* name;
    SRect clip;
    SPoint at;
    SPoint from;
    SSize size;
    SSize target;
    SSize source;
    bool done;
    SRect destination;
    SPoint start;
  };
  const Case cases[] = {
      {"inside",
       {0, 0, 100, 100},
       {10, 10},
       {0, 0},
       {20, 20},
       {100, 100},
       {50, 50},
       true,
       {10, 10, 30, 30},
       {0, 0}},
      {"clip moves the source",
       {15, 12, 100, 100},
       {10, 10},
       {0, 0},
       {20, 20},
       {100, 100},
       {50, 50},
       true,
       {15, 12, 30, 30},
       {5, 2}},
      {"negative destination",
       {-50, -50, 100, 100},
       {-5, -3},
       {2, 1},
       {20, 20},
       {100, 100},
       {50, 50},
       true,
       {0, 0, 15, 17},
       {7, 4}},
      {"negative source",
       {0, 0, 100, 100},
       {10, 10},
       {-4, 0},
       {20, 20},
       {100, 100},
       {50, 50},
       true,
       {14, 10, 30, 30},
       {0, 0}},
      {"target edge",
       {0, 0, 100, 100},
       {10, 10},
       {0, 0},
       {20, 20},
       {25, 100},
       {50, 50},
       true,
       {10, 10, 25, 30},
       {0, 0}},
      {"source edge",
       {0, 0, 100, 100},
       {10, 10},
       {0, 0},
       {20, 20},
       {100, 100},
       {8, 50},
       true,
       {10, 10, 18, 30},
       {0, 0}},
      {"outside the clip", {0, 0, 5, 5}, {10, 10}, {0, 0}, {20, 20}, {100, 100}, {50, 50}, false, {}, {}},
      {"source past its image",
       {0, 0, 100, 100},
       {10, 10},
       {50, 0},
       {20, 20},
       {100, 100},
       {50, 50},
       false,
       {},
       {}},
      {"nothing to move", {0, 0, 100, 100}, {10, 10}, {0, 0}, {0, 20}, {100, 100}, {50, 50}, false, {}, {}},
  };
  for (const Case& c : cases) {
    gc.SetClipRect(c.clip);
    SRect destination;
    SPoint start;
    EXPECT_EQ(c.done, gc.ClipTransfer(c.at.x, c.at.y, c.from.x, c.from.y, c.size.width, c.size.height,
                                      c.target, c.source, destination, start))
        << c.name;
    if (!c.done) continue;
    EXPECT_EQ(c.destination, destination) << c.name;
    EXPECT_EQ(c.start, start) << c.name;
  }
}

TEST_F(QVGraphicContextTest, ClipTransferMeetsTheImageBoundsInTargetPixels) {
  gc.SetClipRect({0, 0, 100, 100});
  gc.SetOrigin({10, 20});
  SRect destination;
  SPoint start;
  // Context (-5, -5) is target pixel (5, 15): inside the target, nothing to cut.
  ASSERT_TRUE(gc.ClipTransfer(-5, -5, 0, 0, 10, 10, {100, 100}, {10, 10}, destination, start));
  EXPECT_EQ((SRect{5, 15, 15, 25}), destination);
  EXPECT_EQ((SPoint{0, 0}), start);
  // Context 0..20 is target 90..110: the target ends at 100.
  gc.SetOrigin({90, 0});
  gc.SetClipRect({-90, 0, 10, 100});
  ASSERT_TRUE(gc.ClipTransfer(0, 0, 0, 0, 20, 10, {100, 100}, {50, 50}, destination, start));
  EXPECT_EQ((SRect{90, 0, 100, 10}), destination);
}

TEST_F(QVGraphicContextTest, ClipTransferOfExtremeValuesDoesNotWrap) {
  gc.SetClipRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  SRect destination;
  SPoint start;
  ASSERT_TRUE(gc.ClipTransfer(INT32_MAX - 5, 0, 0, 0, INT32_MAX, 10, {INT32_MAX, 100}, {100, 100},
                              destination, start));
  EXPECT_EQ((SRect{INT32_MAX - 5, 0, INT32_MAX, 10}), destination);
  EXPECT_FALSE(
      gc.ClipTransfer(INT32_MIN, 0, INT32_MAX, 0, 100, 10, {100, 100}, {100, 100}, destination, start));
}

}  // namespace
}  // namespace Quivane
