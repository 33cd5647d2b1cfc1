#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVFont;
class QVGraphicContext;
class QVPiece;

// The state bits of a popup button face.
namespace PopupFaceState {
constexpr uint32_t kNormal = 0x1;  // clear: the dimmed look
constexpr uint32_t kStrong = 0x2;  // strong bevel gradient (with kNormal)
constexpr uint32_t kHot = 0x4;     // inset bevel (with kDown); style 1: inner glow
constexpr uint32_t kFramed = 0x8;  // frame in the frame colour
constexpr uint32_t kDown = 0x10;   // inset bevel (with kHot); style 3: icon tinted dark
constexpr uint32_t kDoubleFrame = 0x20;
constexpr uint32_t kPressed = 0x40;  // pressed bevel; style 3: icon tinted dark
constexpr uint32_t kMnemonicShown = 0x80;
constexpr uint32_t kMnemonicHidden = 0x100;
constexpr uint32_t kArrow = 0x200;  // drop-down arrow part at the right
}  // namespace PopupFaceState

// The colours a popup button face is drawn in.
struct SPopupFaceColours {
  QVRGBColor face;
  QVRGBColor glow;
  QVRGBColor frame;
  QVRGBColor text;
  QVRGBColor arrow;
};

// The whole face of a popup start button: bevel and frames (style 3 has none), the icon and
// the text side by side, and with kArrow a down arrow at the right. An icon whose width or
// height is not positive is left out; an empty rectangle draws nothing.
void DrawPopupButtonFace(QVGraphicContext& gc, const SRect& rect, const QVPiece& icon, const QVString& text,
                         int32_t style, uint32_t state, const SPopupFaceColours& colours, const QVFont& font);

}  // namespace Quivane
