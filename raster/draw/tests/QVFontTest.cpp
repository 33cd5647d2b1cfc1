#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "raster/draw/QVFont.h"
#include "raster/draw/tests/RecordingFontSeam.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

class QVFontTest : public SwapMemoryTest {
 protected:
  // The serial of the native font a measurement reaches.
  int32_t SerialMeasuredBy(const QVFont& font) {
    font.GetStringSize(QVString("x"), 0);
    return seam.requests.back().serial;
  }

  RecordingFontSeam seam;
};

TEST_F(QVFontTest, DefaultFontIsMadeAtTheScreenResolution) {
  QVFont font;
  EXPECT_EQ(0, font.GetFamily().GetLength());
  EXPECT_EQ(0.0, font.GetSizeValue());
  EXPECT_EQ(0u, font.GetStyle());
  ASSERT_NE(nullptr, font.GetNativeFont());
  ASSERT_EQ(1u, seam.creations.size());
  EXPECT_EQ(0.0, seam.creations[0].resolution);  // the screen's, not the stored 72.0
}

TEST_F(QVFontTest, DescriptionReachesTheNativeFont) {
  QVFont screen(QVString("Serif"), 12.0, 0x3);
  QVFont printed(QVString("Mono"), 10.5, 0x10, 300.0);
  screen.GetNativeFont();
  printed.GetNativeFont();
  ASSERT_EQ(2u, seam.creations.size());
  EXPECT_EQ(QVString("Serif"), seam.creations[0].family);
  EXPECT_EQ(12.0, seam.creations[0].size);
  EXPECT_EQ(0x3u, seam.creations[0].style);
  EXPECT_EQ(0.0, seam.creations[0].resolution);
  EXPECT_EQ(QVString("Mono"), seam.creations[1].family);
  EXPECT_EQ(10.5, seam.creations[1].size);
  EXPECT_EQ(0x10u, seam.creations[1].style);
  EXPECT_EQ(300.0, seam.creations[1].resolution);
}

TEST_F(QVFontTest, NativeFontIsMadeOnceOnFirstUse) {
  QVFont font(QVString("Sans"), 9.0, 0);
  EXPECT_TRUE(seam.creations.empty());
  EXPECT_EQ((SSize{10, 7}), font.GetStringSize(QVString("abc"), 0x8));
  QVNativeFontRecord* first = font.GetNativeFont();
  font.GetStringSizeF(QVString("abc"), 0);
  EXPECT_EQ(first, font.GetNativeFont());
  EXPECT_EQ(1u, seam.creations.size());
  EXPECT_EQ(0x8, seam.requests[0].flags);
  EXPECT_EQ(QVString("abc"), seam.requests[0].text);
}

TEST_F(QVFontTest, MissingNativeFontIsNotAskedForAgainUntilAChange) {
  seam.failCreation = true;
  QVFont font(QVString("Sans"), 9.0, 0);
  EXPECT_EQ(nullptr, font.GetNativeFont());
  EXPECT_EQ((SSize{0, 0}), font.GetStringSize(QVString("abc")));
  EXPECT_EQ((SSizeF{0.0f, 0.0f}), font.GetStringSizeF(QVString("abc")));
  EXPECT_EQ((SSize{0, 0}), font.GetStringExtent(QVString("abc")));
  font.DrawString(QVVOffscreen::CreateShared(), 0.0f, 0.0f, QVString("abc"), 0, 0, QVRGBColor(),
                  QVChannel::From8(255), {0, 0, 10, 10});
  SFontMetrics metrics;
  EXPECT_EQ(0, font.GetOutlineMetrics(metrics));
  EXPECT_EQ(0, font.HasGlyph(u'A', 1));
  EXPECT_EQ(1u, seam.creations.size());
  EXPECT_TRUE(seam.requests.empty());

  seam.failCreation = false;
  font.SetSize(10.0);
  EXPECT_NE(nullptr, font.GetNativeFont());
  EXPECT_EQ(2u, seam.creations.size());
}

TEST_F(QVFontTest, OnlyRealChangesDropTheNativeFont) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    void (*change)(QVFont&);
    bool drops;
  };
  const Case cases[] = {
      {"same family", [](QVFont& f) { f.SetFamily(QVString("Sans")); }, false},
      {"family in other case", [](QVFont& f) { f.SetFamily(QVString("sans")); }, true},
      {"same size", [](QVFont& f) { f.SetSize(9.0); }, false},
      {"other size", [](QVFont& f) { f.SetSize(9.5); }, true},
      {"NaN size", [](QVFont& f) { f.SetSize(std::numeric_limits<double>::quiet_NaN()); }, true},
      {"same style", [](QVFont& f) { f.SetStyle(0x2); }, false},
      {"other style", [](QVFont& f) { f.SetStyle(0x3); }, true},
  };
  for (const Case& c : cases) {
    QVFont font(QVString("Sans"), 9.0, 0x2);
    font.GetNativeFont();
    const size_t before = seam.creations.size();
    c.change(font);
    font.GetNativeFont();
    EXPECT_EQ(c.drops ? before + 1 : before, seam.creations.size()) << c.name;
  }

  // A NaN size set again is still a change every time.
  QVFont font(QVString("Sans"), nan, 0);
  font.GetNativeFont();
  const size_t before = seam.creations.size();
  font.SetSize(nan);
  font.GetNativeFont();
  font.SetSize(nan);
  font.GetNativeFont();
  EXPECT_TRUE(std::isnan(font.GetSizeValue()));
  EXPECT_EQ(before + 2, seam.creations.size());
}

TEST_F(QVFontTest, CopiesShareTheNativeFontUntilOneChanges) {
  QVFont original(QVString("Sans"), 9.0, 0);
  const int32_t serial = SerialMeasuredBy(original);
  QVFont copy(original);
  QVFont assigned;
  assigned = original;
  QVFont second;
  second.Assign(original);
  EXPECT_EQ(serial, SerialMeasuredBy(copy));
  EXPECT_EQ(serial, SerialMeasuredBy(assigned));
  EXPECT_EQ(serial, SerialMeasuredBy(second));
  EXPECT_EQ(1u, seam.creations.size());

  assigned.SetSize(20.0);
  EXPECT_NE(serial, SerialMeasuredBy(assigned));
  EXPECT_EQ(serial, SerialMeasuredBy(original));
  EXPECT_EQ(9.0, original.GetSizeValue());
  EXPECT_EQ(2, seam.liveFonts);
}

TEST_F(QVFontTest, NativeFontGoesWithTheLastFontSharingIt) {
  {
    QVFont original(QVString("Sans"), 9.0, 0);
    original.GetNativeFont();
    {
      QVFont copy(original);
      original.SetStyle(0x1);
      EXPECT_EQ(1, seam.liveFonts);  // the copy still holds it
    }
    EXPECT_EQ(0, seam.liveFonts);
  }
  EXPECT_EQ(0, seam.liveFonts);
}

TEST_F(QVFontTest, ExtentRaisesTheFineMeasureToWholePixels) {
  QVFont font(QVString("Sans"), 9.0, 0);
  seam.measuredF = {10.25f, 7.0f};
  EXPECT_EQ((SSize{11, 7}), font.GetStringExtent(QVString("abc"), 0x10));
  EXPECT_EQ("MeasureTextF", seam.requests.back().name);
  EXPECT_EQ(0x10, seam.requests.back().flags);
}

TEST_F(QVFontTest, TwoUnitLettersHaveAGlyphWithoutAsking) {
  QVFont font(QVString("Sans"), 9.0, 0);
  EXPECT_EQ(1, font.HasGlyph(u'\xD83D', 2));
  EXPECT_TRUE(seam.creations.empty());
  EXPECT_TRUE(seam.requests.empty());
  EXPECT_EQ(1, font.HasGlyph(u'A', 1));
  EXPECT_EQ(0, font.HasGlyph(u'B', 1));
  EXPECT_EQ(2u, seam.requests.size());
}

TEST_F(QVFontTest, LetterQueriesForwardTheNativeAnswers) {
  QVFont font(QVString("Sans"), 9.0, 0);
  SFontMetrics metrics;
  EXPECT_EQ(1, font.GetOutlineMetrics(metrics));
  EXPECT_EQ(11.0, metrics.ascent);
  EXPECT_EQ(1.5, metrics.strikeOutThickness);
  SRect box;
  int32_t advance = 0;
  EXPECT_EQ(1, font.GetGlyphBox(u'g', box, advance));
  EXPECT_EQ((SRect{1, -9, 7, 0}), box);
  EXPECT_EQ(8, advance);
  // A letter of two units reaches the native font whole.
  SRect ink;
  EXPECT_EQ(1, font.GetGlyphInk(u"\U0001F600", 2, ink, advance));
  EXPECT_EQ(QVString(u"\U0001F600"), seam.requests.back().text);
  EXPECT_EQ((SRect{1, -9, 7, 0}), ink);
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  EXPECT_EQ(1, font.GetCharWidths(u'w', a, b, c));
  EXPECT_EQ(-1, a);
  EXPECT_EQ(6, b);
  EXPECT_EQ(2, c);
  EXPECT_EQ(QVString("w"), seam.requests.back().text);
}

TEST_F(QVFontTest, DrawingPassesItsArgumentsUnchanged) {
  QVFont font(QVString("Sans"), 9.0, 0);
  auto target = QVVOffscreen::CreateShared();
  const QVRGBColor red = QVRGBColor::From8(200, 0, 0);
  font.DrawString(target, 1.5f, 2.25f, QVString("at"), 0, 0, red, QVChannel::From8(99), {0, 0, 50, 40});
  font.DrawStringInRect(target, 1.0f, 2.0f, 30.5f, 12.0f, QVString("in"), 10, 0x11, red, QVChannel::From8(7),
                        {1, 1, 20, 20});
  ASSERT_EQ(2u, seam.requests.size());
  const auto& at = seam.requests[0];
  EXPECT_EQ("DrawTextOnImage", at.name);
  EXPECT_EQ((std::vector<float>{1.5f, 2.25f}), at.place);
  EXPECT_EQ(target.get(), at.image);
  EXPECT_EQ(200, at.red);
  EXPECT_EQ(99, at.alpha);
  EXPECT_EQ((SRect{0, 0, 50, 40}), at.limit);
  const auto& in = seam.requests[1];
  EXPECT_EQ("DrawTextInRect", in.name);
  EXPECT_EQ((std::vector<float>{1.0f, 2.0f, 30.5f, 12.0f}), in.place);
  EXPECT_EQ(10, in.alignment);
  EXPECT_EQ(0x11, in.flags);
  EXPECT_EQ(7, in.alpha);
  EXPECT_EQ((SRect{1, 1, 20, 20}), in.limit);
}

TEST_F(QVFontTest, PositionedRenderingCutsToTheRectangleAlongTheWritingDirection) {
  struct Case {
    uint32_t style;
    SRect rect;
    SSize size;
    std::vector<double> positions;
  };
  const Case cases[] = {
      {0, {10, 0, 30, 12}, {20, 12}, {-5.0, 2.5}},
      {0, {-5, 0, 60, 12}, {40, 12}, {10.0, 17.5}},  // a wider rectangle leaves the width
      {QVFont::kStyleVertical, {0, 4, 12, 14}, {40, 10}, {1.0, 8.5}},
  };
  for (const Case& c : cases) {
    QVFont font(QVString("Sans"), 9.0, c.style);
    auto output = QVVOffscreen::CreateShared();
    font.RenderTextPositioned(output, QVString("ab"), {40, 12}, {5.0, 12.5}, c.rect);
    const auto& request = seam.requests.back();
    EXPECT_EQ("RenderTextCoveragePositioned", request.name);
    EXPECT_EQ(c.size, request.size);
    EXPECT_EQ(c.positions, request.positions);
    EXPECT_EQ(output.get(), request.image);
  }
}

TEST_F(QVFontTest, ReducedRenderingRendersAtMultiplesOfTheFactorAndReduces) {
  // Constant 3 x 3 cells, so any reduction by 3 yields each cell's value.
  seam.coverage = [](int32_t x, int32_t y) { return static_cast<uint8_t>(x / 3 * 50 + y / 3 * 20); };
  seam.measured = {10, 7};
  QVFont font(QVString("Sans"), 9.0, 0);
  auto output = QVVOffscreen::CreateShared();
  font.RenderTextReduced(output, QVString("abc"), 3);

  ASSERT_EQ(2u, seam.requests.size());
  EXPECT_EQ("MeasureText", seam.requests[0].name);
  EXPECT_EQ("RenderTextCoverage", seam.requests[1].name);
  EXPECT_EQ((SSize{12, 9}), seam.requests[1].size);
  EXPECT_NE(output.get(), seam.requests[1].image);
  ASSERT_EQ(4u, output->GetWidth());
  ASSERT_EQ(3u, output->GetHeight());
  EXPECT_EQ(QVVOffscreen::kSingleChannel, output->GetPixelFormat());
  EXPECT_EQ(1, output->GetChannelBytes());
  PixelProbe probe(*output);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(static_cast<uint32_t>(x * 50 + y * 20), probe.Alpha(x, y));
  }
}

TEST_F(QVFontTest, ReducedRenderingByOneRendersTheMeasuredSizeDirectly) {
  seam.measured = {10, 7};
  QVFont font(QVString("Sans"), 9.0, 0);
  for (const int32_t n : {1, 0, -2}) {
    auto output = QVVOffscreen::CreateShared();
    font.RenderTextReduced(output, QVString("abc"), n);
    EXPECT_EQ((SSize{10, 7}), seam.requests.back().size);
    EXPECT_EQ(output.get(), seam.requests.back().image);
    EXPECT_EQ(10u, output->GetWidth());
  }
}

}  // namespace
}  // namespace Quivane
