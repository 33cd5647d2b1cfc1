#include "gui/controls/ButtonFaces.h"

#include <algorithm>

#include "appcore/display/DisplayScale.h"
#include "appcore/resources/QVPiece.h"
#include "raster/QVChannel.h"
#include "raster/draw/QVFont.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

constexpr int32_t kAlignCentred = 10;
constexpr int32_t kAlignLeftMiddle = 9;
constexpr int32_t kColourMode = 1;
constexpr int32_t kGreyMode = 2;
constexpr int32_t kCaptionGap = 4;

// Text flags: the mnemonic underlined, its sign hidden, or "&" drawn as it stands; always
// with the end ellipsis.
int32_t CaptionFlags(bool shown, bool hidden) { return shown ? 9 : hidden ? 17 : 1; }

SRect Shrunk(const SRect& r, int32_t dx, int32_t dy) {
  return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// How the content of a face is drawn: its alpha, the piece's opacity, tint and mode.
struct SContentLook {
  uint8_t alpha = 255;
  uint8_t pieceAlpha = 255;
  uint8_t tintAmount = 0;
  QVRGBColor tint;
  int32_t mode = kColourMode;
};

void DrawPiece(QVGraphicContext& gc, const QVPiece& piece, int32_t x, int32_t y, const SContentLook& look) {
  const SRect r = piece.GetRect();
  piece.Draw(gc, x, y, 0, 0, r.GetWidth(), r.GetHeight(), look.mode, look.tint,
             QVChannel::From8(look.tintAmount), QVChannel::From8(look.pieceAlpha));
}

void DrawFaceContent(QVGraphicContext& gc, const SRect& r, const QVPiece& piece, const QVString& text,
                     uint32_t flags, const SContentLook& look, const QVRGBColor& textColour,
                     const QVFont& font) {
  const int32_t textFlags =
      CaptionFlags((flags & ButtonFace::kMnemonicShown) != 0, (flags & ButtonFace::kMnemonicHidden) != 0);
  const int32_t mx = ScaleToDisplayX(3);
  const int32_t my = ScaleToDisplayY(3);
  const int32_t pw = piece.GetRect().GetWidth();
  const int32_t ph = piece.GetRect().GetHeight();
  const bool pieceHasArea = pw > 0 && ph > 0;
  const QVChannel alpha = QVChannel::From8(look.alpha);
  if (text.GetLength() == 0 || !pieceHasArea) {
    if (pieceHasArea) {
      DrawPiece(gc, piece, r.left + (r.right - pw - r.left) / 2, r.top + (r.bottom - ph - r.top) / 2, look);
    } else if (text.GetLength() != 0) {
      const SRect t = Shrunk(r, mx, my);
      gc.DrawTextInRect(t.left, t.top, t.right, t.bottom, text, font, kAlignCentred, textFlags, textColour,
                        alpha);
    }
    return;
  }
  const int32_t tw = font.GetStringExtent(text, textFlags).width;
  const int32_t x = r.left + (r.GetWidth() - (tw + 2 * mx + pw)) / 2;
  const int32_t y = r.top + (r.GetHeight() - ph) / 2;
  DrawPiece(gc, piece, x, y, look);
  const SRect t = Shrunk(SRect{x + pw, r.top, r.right, r.bottom}, mx, my);
  gc.DrawTextInRect(t.left, t.top, t.right, t.bottom, text, font, kAlignCentred, textFlags, textColour,
                    alpha);
}

// Bevel, frames and glow of the bevelled and flat kinds; the look of the disabled face is
// mixed into the colours first.
void DrawBevelledFace(QVGraphicContext& gc, const SRect& r, int32_t kind, uint32_t flags,
                      const QVRGBColor& face, const QVRGBColor& hover, const QVRGBColor& emphasis,
                      const QVChannel& alpha) {
  using namespace ButtonFace;
  const bool enabled = (flags & kEnabled) != 0;
  const bool hot = (flags & kHot) != 0;
  const bool pressed = (flags & kPressed) != 0;
  const bool latched = (flags & kLatched) != 0;
  const bool focused = (flags & kFocused) != 0;
  const bool bevel = kind == kFaceBevelled || (enabled && (hot || pressed)) || latched || focused;
  if (!bevel) return;
  gc.DrawBevel(r.left, r.top, r.right, r.bottom, pressed && hot, latched, enabled && (flags & kStrong) != 0,
               true, face, alpha);
  if ((flags & kDefaultFrame) != 0) {
    const QVRGBColor outer = focused ? emphasis : QVRGBColor::Shade(face)[3];
    const QVRGBColor inner =
        focused ? QVRGBColor::Shade(emphasis)[1] : QVRGBColor::Mix(QVRGBColor::Shade(face)[2], outer, 196);
    gc.DrawRoundedFrame(r.left, r.top, r.right, r.bottom, outer, alpha);
    gc.DrawRoundedFrame(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, inner, alpha);
  } else if (focused) {
    gc.DrawRoundedFrame(r.left, r.top, r.right, r.bottom, emphasis, alpha);
  }
  if (kind == kFaceBevelled && enabled && hot)
    gc.DrawSoftRoundedFrame(r.left, r.top, r.right, r.bottom, hover, alpha);
}

}  // namespace

void DrawPushButtonFace(QVGraphicContext& gc, const SRect& rect, const QVPiece& piece, const QVString& text,
                        int32_t kind, uint32_t flags, QVRGBColor face, const QVRGBColor& hover,
                        const QVRGBColor& emphasis, QVRGBColor textColour, const QVFont& font) {
  using namespace ButtonFace;
  if (rect.IsEmpty()) return;
  const bool enabled = (flags & kEnabled) != 0;
  const bool hot = (flags & kHot) != 0;
  const bool down = (flags & (kPressed | kLatched)) != 0;
  SContentLook look;
  look.tint = face;
  look.mode = enabled ? kColourMode : kGreyMode;
  if (kind == kFaceImage) {
    if (!enabled) {
      look.tintAmount = 128;
      look.alpha = look.pieceAlpha = 170;
    } else {
      if (!hot) look.alpha = look.pieceAlpha = 170;
      if (down) {
        look.tint = QVRGBColor();
        look.tintAmount = 140;
      }
    }
  } else if (kind == kFaceTintedImage) {
    look.tint = textColour;
    look.tintAmount = 255;
    look.pieceAlpha = 170;
    if (!enabled || !hot) {
      look.alpha = 170;
      look.pieceAlpha = 96;
    }
    if (enabled && down) look.pieceAlpha = 255;
  } else {
    if (!enabled) {
      face = QVRGBColor::LightenSlightly(face);
      textColour = QVRGBColor::MixFixed96(textColour, face);
      look.pieceAlpha = 80;
    }
    DrawBevelledFace(gc, rect, kind, flags, face, hover, emphasis, QVChannel::From8(look.alpha));
  }
  DrawFaceContent(gc, rect, piece, text, flags, look, textColour, font);
}

void DrawCheckBoxFace(QVGraphicContext& gc, const SRect& rect, const QVPiece& piece, const QVString& text,
                      int32_t style, uint32_t flags, int32_t state, QVRGBColor face, const QVRGBColor& hover,
                      const QVRGBColor& emphasis, QVRGBColor textColour, const QVFont& font) {
  using namespace ButtonFace;
  if (style == kCheckLatchBevelled || style == kCheckLatchFlat) {
    uint32_t faceFlags = flags & 0x1F;
    if ((flags & CheckFace::kMnemonicShown) != 0) faceFlags |= kMnemonicShown;
    if ((flags & CheckFace::kMnemonicHidden) != 0) faceFlags |= kMnemonicHidden;
    if (state == 1) faceFlags |= kLatched;
    DrawPushButtonFace(gc, rect, piece, text, style == kCheckLatchBevelled ? kFaceBevelled : kFaceFlat,
                       faceFlags, face, hover, emphasis, textColour, font);
    return;
  }
  if (rect.IsEmpty()) return;
  const QVChannel alpha = QVChannel::From8(255);
  const bool enabled = (flags & kEnabled) != 0;
  const bool hot = (flags & kHot) != 0;
  const bool sunken = (flags & kPressed) != 0 && hot;
  const bool strong = enabled && (flags & kStrong) != 0;
  const bool focused = (flags & kFocused) != 0;
  const bool glow = enabled && hot;
  const int32_t s = std::min(rect.GetWidth(), rect.GetHeight());
  const int32_t top = rect.top + (rect.GetHeight() - s) / 2;
  const SRect box{rect.left, top, rect.left + s, top + s};
  if (!enabled) {
    face = QVRGBColor::LightenSlightly(face);
    textColour = QVRGBColor::MixFixed96(textColour, face);
  }
  if (style == kCheckSquare) {
    gc.DrawBevel(box.left, box.top, box.right, box.bottom, sunken, false, strong, true, face, alpha);
    if (focused) gc.DrawRoundedFrame(box.left, box.top, box.right, box.bottom, emphasis, alpha);
    if (glow) gc.DrawSoftRoundedFrame(box.left, box.top, box.right, box.bottom, hover, alpha);
    if (state == 1) gc.DrawTick(box.left, box.top, box.right, box.bottom, textColour, alpha);
    if (state == 2) {
      const int32_t m = (box.top + box.bottom) / 2;
      gc.FillRect(box.left + 4, m, box.right - 4, m + 2, textColour, alpha);
    }
  } else if (style == kCheckRadio) {
    gc.DrawShadedEllipse(box.left, box.top, box.right, box.bottom, sunken, strong, focused, face, emphasis,
                         alpha);
    if (glow) gc.DrawEllipseGlow(box.left, box.top, box.right, box.bottom, hover, alpha);
    if (state == 1) {
      const int32_t dx = box.GetWidth() / 3;
      const int32_t dy = box.GetHeight() / 3;
      gc.FillEllipse(box.left + dx, box.top + dy, box.right - dx, box.bottom - dy, textColour, alpha);
    }
  }
  if (text.GetLength() != 0) {
    const int32_t textFlags =
        CaptionFlags((flags & CheckFace::kMnemonicShown) != 0, (flags & CheckFace::kMnemonicHidden) != 0);
    gc.DrawTextInRect(box.right + kCaptionGap, rect.top, rect.right, rect.bottom, text, font,
                      kAlignLeftMiddle, textFlags, textColour, alpha);
  }
}

SRect CalcPushButtonSize(const QVPiece& piece, const QVString& text, int32_t kind, bool mnemonic,
                         const QVFont& font) {
  const int32_t mx = kind == kFaceImage ? 0 : ScaleToDisplayX(3);
  const int32_t my = kind == kFaceImage ? 0 : ScaleToDisplayY(3);
  const int32_t pw = piece.GetRect().GetWidth();
  const int32_t ph = piece.GetRect().GetHeight();
  const bool pieceHasArea = pw > 0 && ph > 0;
  if (text.GetLength() == 0) {
    return pieceHasArea ? SRect{0, 0, 2 * mx + pw, ph + 2 * my} : SRect{0, 0, 2 * mx, 2 * my};
  }
  const SSize t = font.GetStringExtent(text, mnemonic ? 16 : 0);
  if (!pieceHasArea) return {0, 0, 2 * mx + t.width, 2 * my + t.height};
  return {0, 0, t.width + 3 * mx + pw, 2 * my + std::max(ph, t.height)};
}

SRect CalcCheckBoxSize(const QVPiece& piece, const QVString& text, int32_t style, bool mnemonic,
                       const QVFont& font, int32_t boxSize) {
  if (style == kCheckLatchBevelled || style == kCheckLatchFlat) {
    return CalcPushButtonSize(piece, text, style == kCheckLatchBevelled ? kFaceBevelled : kFaceFlat, mnemonic,
                              font);
  }
  if (text.GetLength() == 0) return {0, 0, boxSize, boxSize};
  const SSize t = font.GetStringExtent(text, mnemonic ? 16 : 0);
  const int32_t h = std::max(boxSize, t.height);
  return {0, 0, t.width + h + kCaptionGap, h};
}

}  // namespace Quivane
