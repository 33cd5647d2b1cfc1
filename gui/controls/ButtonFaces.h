#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "foundation/QVString.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVFont;
class QVGraphicContext;
class QVPiece;

// The state bits of a push-button face.
namespace ButtonFace {
constexpr uint32_t kEnabled = 0x1;
constexpr uint32_t kStrong = 0x2;  // strong bevel gradient (with kEnabled)
constexpr uint32_t kHot = 0x4;
constexpr uint32_t kFocused = 0x8;
constexpr uint32_t kPressed = 0x10;
constexpr uint32_t kDefaultFrame = 0x20;  // the double frame of a dialog's default button
constexpr uint32_t kLatched = 0x40;
constexpr uint32_t kMnemonicShown = 0x80;
constexpr uint32_t kMnemonicHidden = 0x100;
}  // namespace ButtonFace

// The state bits of a check-box face: the first five as for the push-button face.
namespace CheckFace {
constexpr uint32_t kMnemonicShown = 0x20;
constexpr uint32_t kMnemonicHidden = 0x40;
}  // namespace CheckFace

// Face kinds of a push button.
enum : int32_t { kFaceBevelled = 1, kFaceFlat = 2, kFaceImage = 3, kFaceTintedImage = 4 };
// Styles of a check box.
enum : int32_t { kCheckSquare = 1, kCheckRadio = 2, kCheckLatchBevelled = 3, kCheckLatchFlat = 4 };

// A push button's face over `rect`: bevel, frames and hover glow by kind and state, then the
// piece and the text centred side by side. Nothing for an empty rectangle.
void DrawPushButtonFace(QVGraphicContext& gc, const SRect& rect, const QVPiece& piece, const QVString& text,
                        int32_t kind, uint32_t flags, QVRGBColor face, const QVRGBColor& hover,
                        const QVRGBColor& emphasis, QVRGBColor textColour, const QVFont& font);
// A check box's face: a square or round box at the left with the caption after it, or for
// the latching styles a push-button face that shows state 1 as latched.
void DrawCheckBoxFace(QVGraphicContext& gc, const SRect& rect, const QVPiece& piece, const QVString& text,
                      int32_t style, uint32_t flags, int32_t state, QVRGBColor face, const QVRGBColor& hover,
                      const QVRGBColor& emphasis, QVRGBColor textColour, const QVFont& font);

// The preferred sizes, as (0, 0, width, height).
SRect CalcPushButtonSize(const QVPiece& piece, const QVString& text, int32_t kind, bool mnemonic,
                         const QVFont& font);
SRect CalcCheckBoxSize(const QVPiece& piece, const QVString& text, int32_t style, bool mnemonic,
                       const QVFont& font, int32_t boxSize);

}  // namespace Quivane
