#include <gtest/gtest.h>

#include "gui/controls/ControlFont.h"
#include "gui/controls/QVSeparator.h"
#include "gui/controls/tests/ControlTestSupport.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

using Line = RecordingGraphicContext::SLine;

class QVSeparatorTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    separator = QVSeparator::Create();
    separator->Move(SRect{0, 0, 200, 15});
  }
  std::shared_ptr<ControlRecorder> DrawIt() {
    auto gc = std::make_shared<ControlRecorder>();
    Draw(*separator, gc, 0);
    return gc;
  }
  // A dark line on row 7 and a light one on row 8 (the middle of 15 rows) from x1 to x2.
  std::vector<Line> Segment(int32_t x1, int32_t x2, int32_t thickness = 1) const {
    const QVBevelShades shades = QVRGBColor::Shade(Entry(5));
    const QVRGBColor& dark = shades[2];
    const QVRGBColor& light = shades[1];
    return {{{x1, 7, x2, 7}, thickness, dark.GetRed8(), dark.GetGreen8(), dark.GetBlue8(), 0xFFFF},
            {{x1, 8, x2, 8}, 1, light.GetRed8(), light.GetGreen8(), light.GetBlue8(), 0xFFFF}};
  }
  static std::vector<Line> Join(std::vector<Line> a, const std::vector<Line>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  std::shared_ptr<QVSeparator> separator;
};

TEST_F(QVSeparatorTest, LineWithoutCaptionSpansTheView) {
  QVSeparator::SetThickness(separator, 2);
  EXPECT_EQ(Segment(1, 198, 2), DrawIt()->lines);
  EXPECT_TRUE(DrawIt()->texts.empty());
}

TEST_F(QVSeparatorTest, CaptionAlignmentsCutTheLine) {
  QVSeparator::SetText(separator, QVString("Layers"));
  const int32_t w = QVSeparator::GetFont(separator)->GetStringExtent(QVString("Layers"), 1).width;
  ASSERT_GT(w, 10);
  struct Case {
    int32_t alignment;
    int32_t textLeft;
    int32_t textAlignment;
    std::vector<Line> lines;
  };
  const int32_t s = 100 - (w >> 1);
  const Case cases[] = {{1, 0, 9, Segment(w + 1, 198)},
                        {2, 0, 10, Join(Segment(1, s - 2), Segment(s + w, 198))},
                        {3, 0, 11, Segment(1, 200 - w - 2)},
                        {4, 6, 9, Join(Segment(1, 4), Segment(w + 7, 198))},
                        {7, 0, 9, Segment(w + 1, 198)}};
  for (const Case& c : cases) {
    QVSeparator::SetAlignment(separator, c.alignment);
    const auto gc = DrawIt();
    SCOPED_TRACE(c.alignment);
    EXPECT_EQ(c.lines, gc->lines);
    ASSERT_EQ(1u, gc->texts.size());
    EXPECT_EQ((SRect{c.textLeft, 0, 200, 15}), gc->texts[0].rect);
    EXPECT_EQ(c.textAlignment, gc->texts[0].alignment);
    EXPECT_EQ(1, gc->texts[0].flags);
  }
}

TEST_F(QVSeparatorTest, WideCaptionOrNoThicknessDrawsNoLine) {
  QVSeparator::SetText(separator, QVString("A caption far wider than this small separator"));
  separator->Move(SRect{0, 0, 40, 15});
  EXPECT_TRUE(DrawIt()->lines.empty());
  EXPECT_EQ(1u, DrawIt()->texts.size());
  QVSeparator::SetText(separator, QVString());
  QVSeparator::SetThickness(separator, 0);
  EXPECT_TRUE(DrawIt()->lines.empty());
}

TEST_F(QVSeparatorTest, VerticalSeparatorNeverDrawsItsCaption) {
  QVSeparator::SetText(separator, QVString("Hidden"));
  QVSeparator::SetVertical(separator, true);
  separator->Move(SRect{0, 0, 9, 50});
  const auto gc = DrawIt();
  EXPECT_TRUE(gc->texts.empty());
  ASSERT_EQ(2u, gc->lines.size());
  EXPECT_EQ((SLineSegment{5, 1, 5, 49}), gc->lines[0].ends);
  EXPECT_EQ((SLineSegment{6, 1, 6, 49}), gc->lines[1].ends);
}

TEST_F(QVSeparatorTest, DisabledCaptionIsDimmedAndTheFontFallsBackToTheControlFont) {
  QVSeparator::SetText(separator, QVString("Off"));
  separator->SetEnabled(0);
  const QVRGBColor dimmed = QVRGBColor::MixFixed96(Entry(6), Entry(5));
  EXPECT_EQ(dimmed.GetBlue8(), DrawIt()->texts.at(0).blue);
  EXPECT_EQ(FindControlFont(), QVSeparator::GetFont(separator));
  auto own = std::make_shared<QVFont>(QVString(u"DejaVu Sans"), 20.0, 0, 96.0);
  QVSeparator::SetFont(separator, own);
  EXPECT_EQ(own, QVSeparator::GetFont(separator));
  EXPECT_EQ(FindControlFont(), QVSeparator::GetFont(QVView::Create()));
}

}  // namespace
}  // namespace Quivane
