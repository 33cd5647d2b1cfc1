#include <gtest/gtest.h>

#include <algorithm>

#include "gui/controls/ControlFont.h"
#include "gui/controls/QVStaticText.h"
#include "gui/controls/tests/ControlTestSupport.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

class QVStaticTextTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    label = QVStaticText::Create();
    label->Move(SRect{0, 0, 300, 60});
    font = FindControlFont();
    ASSERT_NE(nullptr, font);
  }
  SSize Measure(const char16_t* text, int32_t flags = 0) const {
    return font->GetStringExtent(QVString(text), flags);
  }
  std::shared_ptr<ControlRecorder> DrawLabel(int32_t state = 0) {
    auto gc = std::make_shared<ControlRecorder>();
    Draw(*label, gc, state);
    return gc;
  }

  std::shared_ptr<QVStaticText> label;
  std::shared_ptr<QVFont> font;
};

TEST_F(QVStaticTextTest, DisplayTextMarksTheMnemonicAndAddsTheColon) {
  struct Case {
    const char* text;
    char16_t key;
    uint32_t colon;
    const char* shown;
  };
  const Case cases[] = {{"Size", u's', 0, "&Size"},
                        {"A&B", u'x', 0, "A&&B(&X)"},
                        {"A&B", 0, 0, "A&B"},
                        {"Name", 0, 1, "Name:"},
                        {"A&B", u'x', 1, "A&&B(&X):"},
                        {"", 0, 1, ":"},
                        {"size", u'\uFF53', 0, "size(&\uFF33)"}};
  for (const Case& c : cases) {
    label->SetAccessKey(c.key);
    QVStaticText::SetColonFlag(label, c.colon);
    QVStaticText::SetText(label, QVString(c.text));
    const QVString expected = c.key == u'\uFF53' ? QVString(u"size(&\uFF33)") : QVString(c.shown);
    EXPECT_EQ(expected, QVStaticText::GetDisplayText(label)) << c.text;
  }
  QVString source;
  EXPECT_TRUE(QVStaticText::GetText(label, source));
  EXPECT_EQ(QVString("size"), source);
}

TEST_F(QVStaticTextTest, MeasuresSplitAtCrLfButDrawsSplitAtLf) {
  QVStaticText::SetText(label, QVString(u"Top\r\nBottom line"));
  SRect extent;
  ASSERT_TRUE(QVStaticText::GetTextExtent(label, extent));
  EXPECT_EQ(
      (SRect{0, 0, Measure(u"Bottom line").width, Measure(u"Top").height + Measure(u"Bottom line").height}),
      extent);
  const auto gc = DrawLabel();
  ASSERT_EQ(2u, gc->texts.size());
  EXPECT_EQ(u"Top\r", gc->texts[0].text);
  EXPECT_EQ(u"Bottom line", gc->texts[1].text);
}

TEST_F(QVStaticTextTest, EmptyLabelDrawsNothingButMeasuresAsASpace) {
  QVStaticText::SetText(label, QVString());
  SRect extent;
  ASSERT_TRUE(QVStaticText::GetTextExtent(label, extent));
  EXPECT_EQ((SRect{0, 0, Measure(u" ").width, Measure(u" ").height}), extent);
  EXPECT_TRUE(DrawLabel()->texts.empty());
}

TEST_F(QVStaticTextTest, AlignmentsPlaceTheLines) {
  QVStaticText::SetText(label, QVString("One\nTwo"));
  SRect extent;
  QVStaticText::GetTextExtent(label, extent);
  const int32_t advance = Measure(u" ").height;
  struct Case {
    int32_t horizontal, vertical, flags, top;
  };
  const Case cases[] = {{1, 1, 5, 0},
                        {2, 2, 6, (60 - extent.GetHeight()) / 2},
                        {3, 3, 7, 60 - extent.GetHeight()},
                        {9, 9, 5, 0}};
  for (const Case& c : cases) {
    QVStaticText::SetHorizontalAlignment(label, c.horizontal);
    QVStaticText::SetVerticalAlignment(label, c.vertical);
    const auto gc = DrawLabel();
    ASSERT_EQ(2u, gc->texts.size());
    EXPECT_EQ((SRect{0, c.top, 300, c.top + advance}), gc->texts[0].rect);
    EXPECT_EQ((SRect{0, c.top + advance, 300, c.top + 2 * advance}), gc->texts[1].rect);
    EXPECT_EQ(c.flags, gc->texts[0].alignment);
    EXPECT_EQ(1, gc->texts[0].flags);
    EXPECT_TRUE(gc->texts[0].fitted);
    EXPECT_EQ(Entry(6).GetRed8(), gc->texts[0].red);
  }
}

TEST_F(QVStaticTextTest, MnemonicUnderlineFollowsTheDrawFlagAndDisabledTextIsDimmed) {
  QVStaticText::SetText(label, QVString("Size"));
  label->SetAccessKey(u's');
  EXPECT_EQ(9, DrawLabel(0x8)->texts.at(0).flags);
  EXPECT_EQ(17, DrawLabel(0)->texts.at(0).flags);
  label->SetEnabled(0);
  const auto gc = DrawLabel();
  const QVRGBColor dimmed = QVRGBColor::MixFixed96(Entry(6), Entry(5));
  EXPECT_EQ(dimmed.GetGreen8(), gc->texts.at(0).green);
}

TEST_F(QVStaticTextTest, WrappingLabelBreaksLongLinesAndFollowsItsWidth) {
  const QVString text("Wrapped words fill several lines of this label");
  QVStaticText::SetText(label, text);
  QVStaticText::SetWordWrap(label, 1);
  SRect wide;
  QVStaticText::GetTextExtent(label, wide);
  EXPECT_EQ(Measure(u"Wrapped words fill several lines of this label").height, wide.GetHeight());
  label->Move(SRect{0, 0, 80, 60});
  SRect narrow;
  QVStaticText::GetTextExtent(label, narrow);
  EXPECT_LE(narrow.GetWidth(), 80);
  EXPECT_GE(narrow.GetHeight(), 3 * wide.GetHeight());
  const auto gc = DrawLabel();
  ASSERT_GE(gc->texts.size(), 3u);
  std::u16string joined;
  for (const auto& piece : gc->texts) {
    EXPECT_FALSE(piece.fitted);
    EXPECT_EQ(1, piece.flags);
    joined += piece.text;
  }
  EXPECT_EQ(text.ToU16String(), joined);
  // Without wrapping the line is drawn whole and cut by the rectangle.
  QVStaticText::SetWordWrap(label, 0);
  const auto cut = DrawLabel();
  ASSERT_EQ(1u, cut->texts.size());
  EXPECT_TRUE(cut->texts[0].fitted);
}

TEST_F(QVStaticTextTest, TakesNoInputAndOtherViewsAnswerDefaults) {
  EXPECT_EQ(0u, label->GetMouseAcceptMask());
  EXPECT_EQ(0u, label->GetKeyAcceptMask());
  const QVView::Pointer plain = QVView::Create();
  SRect extent{1, 2, 3, 4};
  EXPECT_FALSE(QVStaticText::GetTextExtent(plain, extent));
  EXPECT_EQ(SRect{}, extent);
  QVString text("x");
  EXPECT_FALSE(QVStaticText::GetText(plain, text));
  EXPECT_EQ(QVString(), text);
  EXPECT_EQ(font, QVStaticText::GetFont(plain));
}

}  // namespace
}  // namespace Quivane
