#pragma once

#include <cstdint>

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreen;

// Compositing of one offscreen onto another. Arguments and registrations as for
// CopyOffscreenRect: destination, destination x and y, width, height, source, source x and
// y; the area is cut to both images; 0 without an image or when an access is refused.
// Source blocks never written are skipped unless the source has a fill, which then takes
// part as the pixels those blocks read as.
//
// Blend arguments: blend mode (0 normal, others the layer blend modes of the block
// compositors), opacity (256 full) and a flag the compositors take as "keep the
// destination alpha".

// Colour destinations (format 0x21) through BlendRGBOffscreen without colour, others
// through BlendGrayOffscreen without gray.
int32_t BlendOffscreen(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                       QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode, int32_t opacity,
                       int32_t flag);
// The same with a layer colour: the colour itself on colour destinations, its luminance as
// the gray value on the others.
int32_t BlendOffscreenWithColor(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                                int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                                int32_t opacity, int32_t flag, const QVRGBColor& color);
// Composes onto a colour destination with QVBlockRender; 0 for any other destination.
int32_t BlendRGBOffscreen(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                          QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode, int32_t opacity,
                          int32_t flag, int32_t useColor, const QVRGBColor& color, int32_t useSecondColor,
                          const QVRGBColor& secondColor);
int32_t BlendRGBOffscreenPlain(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                               int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                               int32_t opacity, int32_t flag);
int32_t BlendRGBOffscreenWithColor(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                                   int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                                   int32_t opacity, int32_t flag, const QVRGBColor& color);
int32_t BlendRGBWithTwoColors(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                              int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                              int32_t opacity, int32_t flag, const QVRGBColor& color,
                              const QVRGBColor& secondColor);
// Composes onto a one-channel (1) or gray (0x11) destination with QVCompositeGray; 0 for
// any other destination.
int32_t BlendGrayOffscreen(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                           QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode, int32_t opacity,
                           int32_t flag, int32_t useGray, const QVChannel& gray);

// Source over destination with straight alpha. Colour destinations go to the colour
// compositor (normal, full opacity); other formats need the source's format and width
// (else 0) and take n = d + (M - d) s / M as alpha, and for gray images the gray
// ((n - s) g_d + s g_s) / n, in integer arithmetic.
int32_t ComposeOffscreenOver(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                             QVVOffscreen* source, int32_t sx, int32_t sy);

// Lowers the destination alpha by the source alpha: d becomes (M - s) d / M, 0 where s is full.
// The two images must have the same channel width (else 0).
int32_t EraseOffscreenByAlpha(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                              int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy);

// 1 when some pixel of the area has alpha in both images, else 0 (also for images of
// different channel widths). Reads only.
int32_t OffscreensOverlap(QVVOffscreen* first, int32_t dx, int32_t dy, int32_t width, int32_t height,
                          QVVOffscreen* second, int32_t sx, int32_t sy);

// Multiplies the destination alpha by the mask placed with its top-left at (x, y): d stays
// where the mask is full, becomes 0 where it is 0 and d m / M between; everything outside
// the placed mask becomes transparent. The two images must have the same channel width.
int32_t MultiplyAlphaByMask(QVVOffscreen* destination, QVVOffscreen* mask, int32_t x, int32_t y);

}  // namespace Quivane
