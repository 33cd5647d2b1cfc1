#include <gtest/gtest.h>

#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVPiece.h"
#include "gui/controls/ButtonFaces.h"
#include "gui/controls/tests/ControlTestSupport.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

using namespace ButtonFace;

// Each case draws a face and, beside it, the calls the face must end in, made directly on a
// second recorder; both must record the same fills, lines, texts and images.
class ButtonFacesTest : public ControlTest {
 protected:
  ButtonFacesTest() {
    auto image = QVVOffscreen::CreateShared();
    image->Create(12, 10, 1, QVVOffscreen::kFourChannel);
    piece = QVPiece(image);
  }
  void ExpectSameCalls() {
    EXPECT_EQ(expected.fills, actual.fills);
    EXPECT_EQ(expected.lines, actual.lines);
    EXPECT_EQ(expected.texts, actual.texts);
    EXPECT_EQ(expected.images, actual.images);
  }
  void Push(const QVPiece& p, const QVString& text, int32_t kind, uint32_t flags) {
    DrawPushButtonFace(actual, r, p, text, kind, flags, face, hover, emphasis, ink, font);
  }
  void Check(const QVString& text, int32_t style, uint32_t flags, int32_t state) {
    DrawCheckBoxFace(actual, r, QVPiece(), text, style, flags, state, face, hover, emphasis, ink, font);
  }
  void ExpectText(const QVString& text, const SRect& in, int32_t alignment, int32_t flags,
                  const QVRGBColor& colour, uint8_t alpha) {
    expected.DrawTextInRect(in.left, in.top, in.right, in.bottom, text, font, alignment, flags, colour,
                            QVChannel::From8(alpha));
  }
  void ExpectPiece(int32_t x, int32_t y, int32_t mode, const QVRGBColor& tint, uint8_t amount,
                   uint8_t alpha) {
    piece.Draw(expected, x, y, 0, 0, 12, 10, mode, tint, QVChannel::From8(amount), QVChannel::From8(alpha));
  }
  SRect Inner() const { return {r.left + mx, r.top + my, r.right - mx, r.bottom - my}; }

  ControlRecorder actual;
  ControlRecorder expected;
  QVPiece piece;
  const QVFont font{QVString(u"DejaVu Sans"), 12.0, 0, 96.0};
  const SRect r{4, 6, 84, 30};
  const QVRGBColor face = QVRGBColor::From8(200, 210, 220);
  const QVRGBColor hover = QVRGBColor::From8(255, 0, 0);
  const QVRGBColor emphasis = QVRGBColor::From8(0, 0, 250);
  const QVRGBColor ink = QVRGBColor::From8(20, 30, 40);
  const QVChannel opaque = QVChannel::From8(255);
  const int32_t mx = ScaleToDisplayX(3);
  const int32_t my = ScaleToDisplayY(3);
};

TEST_F(ButtonFacesTest, BevelledFocusedDefaultButtonPressedUnderThePointer) {
  Push(QVPiece(), QVString("OK"), kFaceBevelled,
       kEnabled | kStrong | kHot | kFocused | kPressed | kDefaultFrame);
  expected.DrawBevel(4, 6, 84, 30, true, false, true, true, face, opaque);
  expected.DrawRoundedFrame(4, 6, 84, 30, emphasis, opaque);
  expected.DrawRoundedFrame(5, 7, 83, 29, QVRGBColor::Shade(emphasis)[1], opaque);
  expected.DrawSoftRoundedFrame(4, 6, 84, 30, hover, opaque);
  ExpectText(QVString("OK"), Inner(), 10, 1, ink, 255);
  ExpectSameCalls();
}

TEST_F(ButtonFacesTest, UnfocusedDefaultFrameTakesTheFaceShades) {
  Push(QVPiece(), QVString(), kFaceBevelled, kEnabled | kDefaultFrame);
  const QVRGBColor outer = QVRGBColor::Shade(face)[3];
  expected.DrawBevel(4, 6, 84, 30, false, false, false, true, face, opaque);
  expected.DrawRoundedFrame(4, 6, 84, 30, outer, opaque);
  expected.DrawRoundedFrame(5, 7, 83, 29, QVRGBColor::Mix(QVRGBColor::Shade(face)[2], outer, 196), opaque);
  ExpectSameCalls();
}

TEST_F(ButtonFacesTest, PressedButtonMovedOutIsRaised) {
  // Pressed but no longer hot: no inner shadow and no glow.
  Push(QVPiece(), QVString(), kFaceBevelled, kEnabled | kPressed);
  expected.DrawBevel(4, 6, 84, 30, false, false, false, true, face, opaque);
  ExpectSameCalls();
}

TEST_F(ButtonFacesTest, FlatFaceShowsABevelOnlyWhenTouchedLatchedOrFocused) {
  struct Case {
    uint32_t flags;
    bool bevel;
    bool latched;
  };
  const Case cases[] = {
      {kEnabled, false, false}, {kEnabled | kHot, true, false}, {kEnabled | kPressed, true, false},
      {kLatched, true, true},   {kHot, false, false},           {kEnabled | kLatched | kHot, true, true}};
  for (const Case& c : cases) {
    actual.Clear();
    expected.Clear();
    Push(QVPiece(), QVString("A"), kFaceFlat, c.flags);
    QVRGBColor f = face;
    QVRGBColor t = ink;
    if ((c.flags & kEnabled) == 0) {
      f = QVRGBColor::LightenSlightly(face);
      t = QVRGBColor::MixFixed96(ink, f);
    }
    if (c.bevel) expected.DrawBevel(4, 6, 84, 30, false, c.latched, false, true, f, opaque);
    ExpectText(QVString("A"), Inner(), 10, 1, t, 255);
    SCOPED_TRACE(c.flags);
    ExpectSameCalls();
  }
}

TEST_F(ButtonFacesTest, DisabledBevelledFaceIsSoftenedWithoutGlowAndWithAFaintPiece) {
  Push(piece, QVString(), kFaceBevelled, kHot | kStrong);
  const QVRGBColor soft = QVRGBColor::LightenSlightly(face);
  expected.DrawBevel(4, 6, 84, 30, false, false, false, true, soft, opaque);
  // The tint is taken before the face is softened; with no tint amount it shows nowhere.
  ExpectPiece(4 + (84 - 12 - 4) / 2, 6 + (30 - 10 - 6) / 2, 2, face, 0, 80);
  ExpectSameCalls();
}

TEST_F(ButtonFacesTest, ImageKindsTintAndFadeTheirPieceByState) {
  struct Case {
    int32_t kind;
    uint32_t flags;
    int32_t mode;
    QVRGBColor tint;
    uint8_t amount, alpha;
  };
  const QVRGBColor black;
  const Case cases[] = {
      {kFaceImage, kEnabled, 1, face, 0, 170},
      {kFaceImage, kEnabled | kHot, 1, face, 0, 255},
      {kFaceImage, kEnabled | kHot | kPressed, 1, black, 140, 255},
      {kFaceImage, kEnabled | kLatched, 1, black, 140, 170},
      {kFaceImage, kHot, 2, face, 128, 170},
      {kFaceTintedImage, kEnabled, 1, ink, 255, 96},
      {kFaceTintedImage, kEnabled | kHot, 1, ink, 255, 170},
      {kFaceTintedImage, kEnabled | kHot | kPressed, 1, ink, 255, 255},
      {kFaceTintedImage, kEnabled | kLatched, 1, ink, 255, 255},
      {kFaceTintedImage, kLatched | kHot, 2, ink, 255, 96},
  };
  for (const Case& c : cases) {
    actual.Clear();
    expected.Clear();
    Push(piece, QVString(), c.kind, c.flags);
    ExpectPiece(4 + (84 - 12 - 4) / 2, 6 + (30 - 10 - 6) / 2, c.mode, c.tint, c.amount, c.alpha);
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.flags);
    ExpectSameCalls();
  }
}

TEST_F(ButtonFacesTest, ImageKindsDrawTheirTextFadedWhileCold) {
  // Text only: the text's alpha is that of the frames, 170 while the pointer is away.
  Push(QVPiece(), QVString("Go"), kFaceTintedImage, kEnabled);
  ExpectText(QVString("Go"), Inner(), 10, 1, ink, 170);
  ExpectSameCalls();
}

TEST_F(ButtonFacesTest, PieceAndTextAreCentredTogether) {
  const QVString text("Open");
  Push(piece, text, kFaceFlat, kEnabled | kMnemonicShown);
  const int32_t tw = font.GetStringExtent(text, 9).width;
  ASSERT_GT(tw, 20);
  const int32_t x = 4 + (80 - (tw + 2 * mx + 12)) / 2;
  ExpectPiece(x, 6 + (24 - 10) / 2, 1, face, 0, 255);
  ExpectText(text, SRect{x + 12 + mx, 6 + my, 84 - mx, 30 - my}, 10, 9, ink, 255);
  ExpectSameCalls();
}

TEST_F(ButtonFacesTest, MnemonicBitsChooseTheTextFlags) {
  Push(QVPiece(), QVString("&Open"), kFaceFlat, kEnabled | kMnemonicHidden);
  Push(QVPiece(), QVString("&Open"), kFaceFlat, kEnabled | kMnemonicShown | kMnemonicHidden);
  ASSERT_EQ(2u, actual.texts.size());
  EXPECT_EQ(17, actual.texts[0].flags);
  EXPECT_EQ(9, actual.texts[1].flags);
}

TEST_F(ButtonFacesTest, EmptyRectangleDrawsNothing) {
  DrawPushButtonFace(actual, SRect{5, 5, 5, 20}, piece, QVString("x"), kFaceBevelled, kEnabled, face, hover,
                     emphasis, ink, font);
  DrawCheckBoxFace(actual, SRect{5, 5, 20, 5}, piece, QVString("x"), kCheckSquare, kEnabled, 1, face, hover,
                   emphasis, ink, font);
  EXPECT_TRUE(actual.fills.empty());
  EXPECT_TRUE(actual.texts.empty());
  EXPECT_TRUE(actual.images.empty());
}

TEST_F(ButtonFacesTest, SquareCheckBoxByState) {
  // Box: 24 x 24 at the left of the 80 x 24 rectangle; caption 4 pixels after it.
  const SRect box{4, 6, 28, 30};
  struct Case {
    uint32_t flags;
    int32_t state;
  };
  const Case cases[] = {{kEnabled | kHot | kFocused | kStrong, 1},
                        {kEnabled | kHot | kPressed, 2},
                        {kEnabled | CheckFace::kMnemonicShown, 0},
                        {kHot | CheckFace::kMnemonicHidden, 1}};
  for (const Case& c : cases) {
    actual.Clear();
    expected.Clear();
    Check(QVString("Snap"), kCheckSquare, c.flags, c.state);
    const bool enabled = (c.flags & kEnabled) != 0;
    const QVRGBColor f = enabled ? face : QVRGBColor::LightenSlightly(face);
    const QVRGBColor t = enabled ? ink : QVRGBColor::MixFixed96(ink, f);
    const bool hot = (c.flags & kHot) != 0;
    expected.DrawBevel(4, 6, 28, 30, hot && (c.flags & kPressed) != 0, false,
                       enabled && (c.flags & kStrong) != 0, true, f, opaque);
    if ((c.flags & kFocused) != 0) expected.DrawRoundedFrame(4, 6, 28, 30, emphasis, opaque);
    if (enabled && hot) expected.DrawSoftRoundedFrame(4, 6, 28, 30, hover, opaque);
    if (c.state == 1) expected.DrawTick(4, 6, 28, 30, t, opaque);
    if (c.state == 2) expected.FillRect(8, 18, 24, 20, t, opaque);
    const int32_t flags = (c.flags & CheckFace::kMnemonicShown) != 0    ? 9
                          : (c.flags & CheckFace::kMnemonicHidden) != 0 ? 17
                                                                        : 1;
    ExpectText(QVString("Snap"), SRect{box.right + 4, 6, 84, 30}, 9, flags, t, 255);
    SCOPED_TRACE(c.flags);
    ExpectSameCalls();
  }
}

TEST_F(ButtonFacesTest, RadioBoxDrawsItsDotInTheMiddleThird) {
  Check(QVString(), kCheckRadio, kEnabled | kHot | kPressed | kFocused, 1);
  expected.DrawShadedEllipse(4, 6, 28, 30, true, false, true, face, emphasis, opaque);
  expected.DrawEllipseGlow(4, 6, 28, 30, hover, opaque);
  expected.FillEllipse(12, 14, 20, 22, ink, opaque);
  ExpectSameCalls();
  actual.Clear();
  expected.Clear();
  Check(QVString(), kCheckRadio, kEnabled, 2);
  expected.DrawShadedEllipse(4, 6, 28, 30, false, false, false, face, emphasis, opaque);
  ExpectSameCalls();
}

TEST_F(ButtonFacesTest, LatchingStylesDrawPushButtonFacesWithTheStateAsLatched) {
  struct Case {
    int32_t style;
    int32_t kind;
    uint32_t checkFlags;
    int32_t state;
    uint32_t faceFlags;
  };
  const Case cases[] = {
      {kCheckLatchBevelled, kFaceBevelled, kEnabled | kHot | CheckFace::kMnemonicShown, 1,
       kEnabled | kHot | kLatched | kMnemonicShown},
      {kCheckLatchFlat, kFaceFlat, kEnabled | kFocused | CheckFace::kMnemonicHidden, 0,
       kEnabled | kFocused | kMnemonicHidden},
      {kCheckLatchFlat, kFaceFlat, kEnabled | kPressed, 2, kEnabled | kPressed},
  };
  for (const Case& c : cases) {
    actual.Clear();
    expected.Clear();
    DrawCheckBoxFace(actual, r, piece, QVString("Lock"), c.style, c.checkFlags, c.state, face, hover,
                     emphasis, ink, font);
    DrawPushButtonFace(expected, r, piece, QVString("Lock"), c.kind, c.faceFlags, face, hover, emphasis, ink,
                       font);
    SCOPED_TRACE(c.style);
    ExpectSameCalls();
    EXPECT_FALSE(actual.images.empty());
  }
}

TEST_F(ButtonFacesTest, PreferredSizes) {
  const QVString text("Apply");
  const SSize t = font.GetStringExtent(text, 0);
  ASSERT_GT(t.width, 20);
  const SSize hidden = font.GetStringExtent(QVString("&Apply"), 16);
  EXPECT_EQ((SRect{0, 0, 2 * mx + t.width, 2 * my + t.height}),
            CalcPushButtonSize(QVPiece(), text, kFaceBevelled, false, font));
  EXPECT_EQ((SRect{0, 0, 2 * mx + hidden.width, 2 * my + hidden.height}),
            CalcPushButtonSize(QVPiece(), QVString("&Apply"), kFaceFlat, true, font));
  EXPECT_EQ((SRect{0, 0, t.width + 3 * mx + 12, 2 * my + std::max(10, t.height)}),
            CalcPushButtonSize(piece, text, kFaceBevelled, false, font));
  EXPECT_EQ((SRect{0, 0, 12, 10}), CalcPushButtonSize(piece, QVString(), kFaceImage, false, font));
  EXPECT_EQ((SRect{0, 0, 2 * mx, 2 * my}), CalcPushButtonSize(QVPiece(), QVString(), kFaceFlat, false, font));
  EXPECT_EQ((SRect{0, 0, 16, 16}), CalcCheckBoxSize(piece, QVString(), kCheckSquare, false, font, 16));
  const int32_t h = std::max(40, t.height);
  EXPECT_EQ((SRect{0, 0, t.width + h + 4, h}), CalcCheckBoxSize(piece, text, kCheckRadio, false, font, 40));
  EXPECT_EQ(CalcPushButtonSize(piece, text, kFaceFlat, false, font),
            CalcCheckBoxSize(piece, text, kCheckLatchFlat, false, font, 16));
}

}  // namespace
}  // namespace Quivane
