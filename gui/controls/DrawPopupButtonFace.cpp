#include "gui/controls/DrawPopupButtonFace.h"

#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVPiece.h"
#include "raster/QVChannel.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

using namespace PopupFaceState;

constexpr uint8_t kFaintAlpha = 170;
constexpr uint8_t kDimIconAlpha = 80;
constexpr uint8_t kDarkTint = 140;
constexpr uint8_t kGreyTint = 128;
constexpr int32_t kIconModeNormal = 1;
constexpr int32_t kIconModeGrey = 2;
constexpr int32_t kAlignLeftMiddle = 9;
constexpr int32_t kAlignCentre = 10;
// How far a centred icon-and-text group is moved left, and the start below which it goes
// to the left edge instead.
constexpr int32_t kGroupShift = 10;

bool Has(uint32_t state, uint32_t bits) { return (state & bits) == bits; }

// A dimmed face keeps its hue but loses half its saturation: the colour mixed halfway
// toward its own grey.
QVRGBColor Muted(const QVRGBColor& c) {
  const auto grey = static_cast<uint8_t>((c.GetRed8() + c.GetGreen8() + c.GetBlue8()) / 3);
  return QVRGBColor::MixHalf(c, QVRGBColor::From8(grey, grey, grey));
}

// What the face's content is drawn with once the style and state are applied.
struct SLook {
  QVChannel frameAlpha = QVChannel::From8(255);
  QVChannel iconAlpha = QVChannel::From8(255);
  QVChannel tintAmount = QVChannel::From8(0);
  QVRGBColor tint;
  QVRGBColor face;
  QVRGBColor text;
  int32_t iconMode = kIconModeNormal;
  bool bevel = false;
};

SLook MakeLook(int32_t style, uint32_t state, const SPopupFaceColours& colours) {
  SLook look;
  look.tint = colours.face;
  look.face = colours.face;
  look.text = colours.text;
  const bool normal = Has(state, kNormal);
  look.iconMode = normal ? kIconModeNormal : kIconModeGrey;
  if (style == 3) {
    if (normal) {
      if (!Has(state, kHot)) look.frameAlpha = look.iconAlpha = QVChannel::From8(kFaintAlpha);
      if (Has(state, kDown) || Has(state, kPressed)) {
        look.tint = QVRGBColor::From8(0, 0, 0);
        look.tintAmount = QVChannel::From8(kDarkTint);
      }
    } else {
      look.tintAmount = QVChannel::From8(kGreyTint);
      look.frameAlpha = look.iconAlpha = QVChannel::From8(kFaintAlpha);
    }
    return look;
  }
  if (!normal) {
    look.face = Muted(colours.face);
    look.text = QVRGBColor::MixFixed96(colours.text, look.face);
    look.iconAlpha = QVChannel::From8(kDimIconAlpha);
  }
  // Buttons other than style 1 show a face only when active or marked.
  const bool active = Has(state, kNormal | kHot) || Has(state, kNormal | kDown);
  look.bevel = style == 1 || active || Has(state, kPressed) || Has(state, kFramed);
  return look;
}

void DrawFrames(QVGraphicContext& gc, const SRect& r, uint32_t state, const SPopupFaceColours& colours,
                const SLook& look) {
  const QVChannel& a = look.frameAlpha;
  if (Has(state, kDoubleFrame)) {
    QVRGBColor outer;
    QVRGBColor inner;
    if (Has(state, kFramed)) {
      outer = colours.frame;
      inner = QVRGBColor::Shade(colours.frame)[1];
    } else {
      const QVBevelShades shades = QVRGBColor::Shade(look.face);
      outer = shades[3];
      inner = QVRGBColor::Mix(shades[2], shades[3], 196);
    }
    gc.DrawRoundedFrame(r.left, r.top, r.right, r.bottom, outer, a);
    gc.DrawRoundedFrame(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, inner, a);
  } else if (Has(state, kFramed)) {
    gc.DrawRoundedFrame(r.left, r.top, r.right, r.bottom, colours.frame, a);
  }
}

void DrawFace(QVGraphicContext& gc, const SRect& r, int32_t style, uint32_t state,
              const SPopupFaceColours& colours, const SLook& look) {
  if (look.bevel) {
    gc.DrawBevel(r.left, r.top, r.right, r.bottom, Has(state, kDown | kHot), Has(state, kPressed),
                 Has(state, kNormal | kStrong), true, look.face, look.frameAlpha);
    DrawFrames(gc, r, state, colours, look);
  }
  // The glow of a hot button: soft rings inside its rounded outline, whose corners stay out.
  if (style == 1 && Has(state, kNormal | kHot))
    gc.DrawSoftRoundedFrame(r.left, r.top, r.right, r.bottom, colours.glow, look.frameAlpha);
}

int32_t TextFlags(uint32_t state) {
  if (Has(state, kMnemonicShown)) return 9;
  if (Has(state, kMnemonicHidden)) return 17;
  return 1;
}

// The arrow's width: two pixels narrower per step of a quarter of the height on a wide
// face, nearly the whole width on a narrow one.
int32_t ArrowWidth(const SRect& r) {
  const int32_t w = r.GetWidth();
  const int32_t h = r.GetHeight();
  if (w > h) return (h / 4) * 2 - 1;
  return w - 5 - (w % 2 != 0 ? 1 : 0);
}

// Places and draws the icon and the text; `rightEdge` is where the content area ends.
struct SContent {
  QVGraphicContext& gc;
  const SRect& r;
  const QVPiece& icon;
  const QVString& text;
  const QVFont& font;
  const SLook& look;
  int32_t textFlags;
  int32_t mx;
  int32_t my;

  void Icon(int32_t x) const {
    const SRect source = icon.GetRect();
    const int32_t y = r.top + (r.GetHeight() - source.GetHeight()) / 2;
    icon.Draw(gc, x, y, 0, 0, source.GetWidth(), source.GetHeight(), look.iconMode, look.tint,
              look.tintAmount, look.iconAlpha);
  }
  void Text(int32_t left, int32_t right, int32_t alignment) const {
    gc.DrawTextInRect(left, r.top + my, right, r.bottom - my, text, font, alignment, textFlags, look.text,
                      look.frameAlpha);
  }
};

}  // namespace

void DrawPopupButtonFace(QVGraphicContext& gc, const SRect& rect, const QVPiece& icon, const QVString& text,
                         int32_t style, uint32_t state, const SPopupFaceColours& colours,
                         const QVFont& font) {
  if (rect.IsEmpty()) return;
  const SLook look = MakeLook(style, state, colours);
  if (style != 3) DrawFace(gc, rect, style, state, colours, look);

  const SContent content{
      gc, rect, icon, text, font, look, TextFlags(state), ScaleToDisplayX(3), ScaleToDisplayY(3)};
  const SRect iconRect = icon.GetRect();
  const int32_t iw = iconRect.GetWidth();
  const bool hasIcon = iw > 0 && iconRect.GetHeight() > 0;
  const bool hasText = text.GetLength() > 0;
  const int32_t mx = content.mx;
  const int32_t w = rect.GetWidth();
  const int32_t tw = hasIcon && hasText ? font.GetStringExtent(text, content.textFlags).width : 0;

  if (Has(state, kArrow)) {
    const int32_t k = ArrowWidth(rect);
    if (hasIcon && hasText) {
      const int32_t x = rect.left + (w - k - iw - tw - mx) / 2;
      content.Icon(x);
      content.Text(x + iw + mx, rect.right - k - mx, kAlignLeftMiddle);
    } else if (hasIcon) {
      content.Icon(rect.left + (rect.right - k - iw - rect.left) / 2);
    } else if (hasText) {
      content.Text(rect.left + mx, rect.right - k - mx, kAlignCentre);
    }
    gc.FillTriangleDown(rect.right - mx - k, rect.top, rect.right - mx, rect.bottom, colours.arrow,
                        look.frameAlpha);
    return;
  }
  if (hasIcon && hasText) {
    int32_t x = rect.left + (w - iw - tw - mx) / 2;
    x = x < kGroupShift + 1 ? 0 : x - kGroupShift;
    content.Icon(x);
    content.Text(x + iw + mx, rect.right - mx, kAlignLeftMiddle);
  } else if (hasIcon) {
    content.Icon(rect.left + (w - iw) / 2);
  } else if (hasText) {
    content.Text(rect.left + mx, rect.right - mx, kAlignCentre);
  }
}

}  // namespace Quivane
