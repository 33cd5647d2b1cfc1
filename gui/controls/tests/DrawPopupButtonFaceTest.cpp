#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVPiece.h"
#include "gui/controls/DrawPopupButtonFace.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace Quivane {
namespace {

using namespace PopupFaceState;

bool Covers(const SRect& r, const SPoint& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Also records the icon and text calls the face ends in, without rendering anything.
class FaceRecorder : public RecordingGraphicContext {
 public:
  struct SIcon {
    SPoint at;
    SSize size;
    int32_t mode = 0;
    uint8_t tintRed = 0;
    uint8_t tintAmount = 0;
    uint8_t alpha = 0;
  };
  struct SText {
    SRect rect;
    int32_t alignment = 0;
    int32_t flags = 0;
    uint8_t red = 0;
    uint8_t alpha = 0;
  };
  void DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer&, int32_t, int32_t, int32_t width,
                      int32_t height, int32_t mode, const QVRGBColor& tint, const QVChannel& tintAmount,
                      const QVChannel& alpha) override {
    icons.push_back({{x, y}, {width, height}, mode, tint.GetRed8(), tintAmount.Get8(), alpha.Get8()});
  }
  void DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const QVString&,
                      const QVFont&, int32_t alignment, int32_t textFlags, const QVRGBColor& colour,
                      const QVChannel& alpha) override {
    texts.push_back({{left, top, right, bottom}, alignment, textFlags, colour.GetRed8(), alpha.Get8()});
  }
  std::vector<SIcon> icons;
  std::vector<SText> texts;
};

class DrawPopupButtonFaceTest : public ::testing::Test {
 protected:
  DrawPopupButtonFaceTest() {
    auto image = QVVOffscreen::CreateShared();
    image->Create(16, 16, 1, QVVOffscreen::kFourChannel);
    icon = QVPiece(image);
    colours.face = QVRGBColor::From8(200, 200, 200);
    colours.glow = QVRGBColor::From8(255, 0, 0);
    colours.frame = QVRGBColor::From8(0, 0, 255);
    colours.text = QVRGBColor::From8(10, 10, 10);
    colours.arrow = QVRGBColor::From8(0, 255, 0);
  }

  void Draw(const SRect& r, const QVPiece& piece, const QVString& text, int32_t style, uint32_t state) {
    DrawPopupButtonFace(gc, r, piece, text, style, state, colours, font);
  }

  FaceRecorder gc;
  QVPiece icon;
  SPopupFaceColours colours;
  QVFont font;
  const int32_t mx = ScaleToDisplayX(3);
  const int32_t my = ScaleToDisplayY(3);
};

TEST_F(DrawPopupButtonFaceTest, FlatStyleDownTintsTheIconDarkAndFaint) {
  Draw({10, 5, 50, 25}, icon, QVString(), 3, kNormal | kDown);
  EXPECT_TRUE(gc.fills.empty());  // no bevel, no frame
  ASSERT_EQ(gc.icons.size(), 1u);
  const auto& drawn = gc.icons[0];
  EXPECT_EQ(drawn.at, (SPoint{10 + (40 - 16) / 2, 5 + (20 - 16) / 2}));
  EXPECT_EQ(drawn.size, (SSize{16, 16}));
  EXPECT_EQ(drawn.mode, 1);
  EXPECT_EQ(drawn.tintRed, 0);
  EXPECT_EQ(drawn.tintAmount, 140);
  EXPECT_EQ(drawn.alpha, 170);
}

TEST_F(DrawPopupButtonFaceTest, FlatStyleTextIsFaintAndCentredInTheMargins) {
  Draw({0, 0, 60, 20}, QVPiece(), QVString(u"Open"), 3, kNormal | kDown);
  ASSERT_EQ(gc.texts.size(), 1u);
  const auto& text = gc.texts[0];
  EXPECT_EQ(text.rect, (SRect{mx, my, 60 - mx, 20 - my}));
  EXPECT_EQ(text.alignment, 10);
  EXPECT_EQ(text.flags, 1);
  EXPECT_EQ(text.red, 10);
  EXPECT_EQ(text.alpha, 170);
}

TEST_F(DrawPopupButtonFaceTest, ArrowOfAWideFaceIsNineWideEndingAtTheMargin) {
  const SRect r{100, 50, 140, 70};
  Draw(r, QVPiece(), QVString(), 3, kNormal | kArrow);
  ASSERT_FALSE(gc.fills.empty());
  int32_t left = INT32_MAX;
  int32_t right = INT32_MIN;
  for (const auto& fill : gc.fills) {
    EXPECT_EQ(fill.green, 255);
    left = std::min(left, fill.rect.left);
    right = std::max(right, fill.rect.right);
  }
  EXPECT_EQ(right, r.right - mx);
  EXPECT_EQ(right - left, (20 / 4) * 2 - 1);
}

TEST_F(DrawPopupButtonFaceTest, TextFlagsFollowTheMnemonicBits) {
  struct SCase {
    uint32_t state;
    int32_t flags;
  };
  for (const SCase c :
       {SCase{0, 1}, {kMnemonicShown, 9}, {kMnemonicHidden, 17}, {kMnemonicShown | kMnemonicHidden, 9}}) {
    gc.texts.clear();
    Draw({0, 0, 60, 20}, QVPiece(), QVString(u"A"), 3, kNormal | c.state);
    ASSERT_EQ(gc.texts.size(), 1u);
    EXPECT_EQ(gc.texts[0].flags, c.flags) << c.state;
  }
}

TEST_F(DrawPopupButtonFaceTest, PlainButtonShowsAFaceOnlyWhenActiveOrMarked) {
  struct SCase {
    uint32_t state;
    bool face;
  };
  for (const SCase c : {SCase{kNormal, false},
                        {kNormal | kHot, true},
                        {kNormal | kDown, true},
                        {kHot | kDown, false},
                        {kPressed, true},
                        {kFramed, true}}) {
    gc.fills.clear();
    Draw({0, 0, 30, 20}, QVPiece(), QVString(), 0, c.state);
    EXPECT_EQ(!gc.fills.empty(), c.face) << c.state;
  }
}

TEST_F(DrawPopupButtonFaceTest, HotStyleOneGlowsInsideTheRoundedOutline) {
  Draw({0, 0, 30, 20}, QVPiece(), QVString(), 1, kNormal | kHot);
  std::vector<RecordingGraphicContext::SFill> glow;
  for (const auto& fill : gc.fills)
    if (fill.red == 255 && fill.green == 0) glow.push_back(fill);
  ASSERT_FALSE(glow.empty());
  // The outermost glow ring is the faintest but one; its rings leave the corner pixels out.
  const uint16_t outer = static_cast<uint16_t>(65535 * 12288 / 65535);
  int32_t outerFills = 0;
  for (const auto& fill : glow) {
    if (fill.alpha16 != outer) continue;
    ++outerFills;
    for (const SPoint corner : {SPoint{0, 0}, SPoint{29, 0}, SPoint{0, 19}, SPoint{29, 19}})
      EXPECT_FALSE(Covers(fill.rect, corner)) << corner.x << "," << corner.y;
  }
  EXPECT_GT(outerFills, 0);
}

TEST_F(DrawPopupButtonFaceTest, DimmedButtonGreysItsIconAndKeepsTheFrameColour) {
  Draw({0, 0, 30, 20}, icon, QVString(), 1, kFramed);
  ASSERT_EQ(gc.icons.size(), 1u);
  EXPECT_EQ(gc.icons[0].mode, 2);
  EXPECT_EQ(gc.icons[0].alpha, 80);
  // The frame keeps its colour; the bevel takes the muted face.
  EXPECT_TRUE(std::any_of(gc.fills.begin(), gc.fills.end(),
                          [](const auto& fill) { return fill.blue == 255 && fill.red == 0; }));
}

TEST_F(DrawPopupButtonFaceTest, EmptyRectangleDrawsNothing) {
  Draw({10, 10, 10, 30}, icon, QVString(u"A"), 1, kNormal | kHot | kArrow);
  EXPECT_TRUE(gc.fills.empty());
  EXPECT_TRUE(gc.icons.empty());
  EXPECT_TRUE(gc.texts.empty());
}

}  // namespace
}  // namespace Quivane
