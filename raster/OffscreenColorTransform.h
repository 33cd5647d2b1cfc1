#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"

namespace Quivane {

class QVColorTransform;
class QVColorTranslator;
class QVVOffscreen;

// Colour conversions of whole images through colour management. Only 1-byte images are
// converted; images of wider samples give 1 unchanged. Colour bytes lie blue, green, red
// (and a fourth byte) for RGB pixels and cyan, magenta, yellow, black for CMYK pixels.

// Writes into `destination` the pixels of `source` over the rectangle (cut to both
// images), converted by the transform's pair of spaces: the alpha is copied, the colour
// of every pixel whose alpha is not 0 converted. Parts of never-written source blocks are
// skipped. 0 when an image or the transform is missing, the channel widths differ, or an
// access is refused; else 1.
int32_t TransformOffscreenColors(QVVOffscreen* destination, QVVOffscreen* source,
                                 const std::shared_ptr<QVColorTransform>& transform, const SRect& rect);
// The same over the area both images share.
int32_t TransformOffscreenColorsInBounds(QVVOffscreen* destination, QVVOffscreen* source,
                                         const std::shared_ptr<QVColorTransform>& transform);

// Passes every pixel's red, green and blue in the rectangle through the translation in
// place, whatever its alpha; never-written blocks are skipped. 0 when the image or the
// translation is missing or the access is refused; else 1.
int32_t TranslateOffscreenColors(QVVOffscreen* image, const std::shared_ptr<QVColorTranslator>& translation,
                                 const SRect& rect);

}  // namespace Quivane
