#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"
#include "raster/SAffineMatrix.h"

namespace Quivane {

// Scaled, flipped, tiled and affine copies of a rectangle of one offscreen into another,
// and the power-of-two reductions behind mip-map levels. The work runs block by block over
// the destination; scaling and the reductions read source rows gathered from the source's
// blocks (QVSourceRowCache), the affine copies read pixel by pixel. Source pixels of
// never-written blocks read as the source's fill alpha (0 without a fill) with white
// colour, and every written pixel whose alpha ends up 0 gets white colour. Rectangles are
// half-open. Every routine returns 1 on success and 0 on refusal, leaving the destination
// untouched: a missing offscreen, offscreens of different channel width or pixel format,
// an empty source or destination rectangle, a matrix without inverse, an access another
// thread holds. An empty effective clip is a success that writes nothing. Positions are
// stepped in signed 32.32 fixed point.

// Resampling modes.
constexpr int32_t kResampleAutomatic = 0;  // by the mean scale: nearest, bilinear or area
constexpr int32_t kResampleNearest = 1;
constexpr int32_t kResampleBilinear = 2;
constexpr int32_t kResampleAreaAverage = 3;
constexpr int32_t kResampleBox = 4;  // exact box filter with fractional coverage

// Tiling flags: outside the source the image repeats.
constexpr int32_t kTileVertical = 0x01;
constexpr int32_t kTileHorizontal = 0x02;
constexpr int32_t kTileMirror = 0x10;  // every other tile mirrored
constexpr int32_t kTileFlip = 0x20;    // every tile flipped; alone it means no tiling

// The source rectangle scaled into the destination rectangle, drawing only inside it.
int32_t ScaleOffscreen(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                       const QVVOffscreen::Pointer& source, const SRect& sourceRect, int32_t mode);
// The same, drawing only inside `clip`, mirrored along the chosen axes.
int32_t ScaleOffscreenWithin(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                             const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SRect& clip,
                             int32_t mode, bool flipHorizontal, bool flipVertical);
// With tiling flags other than 0 every pixel of `clip` is drawn, also outside the
// destination rectangle, the source repeating as the flags say; area and box modes then
// run as bilinear.
int32_t ScaleOffscreenTiled(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                            const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SRect& clip,
                            int32_t mode, bool flipHorizontal, bool flipVertical, int32_t tiling);
// As ScaleOffscreen, but interpolation never reads source pixels outside the source
// rectangle: a rectangle smaller than the source is first copied alone into a temporary.
int32_t ScaleOffscreenIsolated(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                               const QVVOffscreen::Pointer& source, const SRect& sourceRect, int32_t mode);

// The source rectangle mapped through the matrix, nearest or bilinear; sampling stays
// inside the source rectangle unless tiling wraps into it.
int32_t TransformOffscreen(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source,
                           const SRect& sourceRect, const SAffineMatrix& matrix, bool bilinear);
int32_t TransformOffscreenWithin(const QVVOffscreen::Pointer& destination,
                                 const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                                 const SAffineMatrix& matrix, const SRect& clip, bool bilinear);
int32_t TransformOffscreenTiled(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source,
                                const SRect& sourceRect, const SAffineMatrix& matrix, const SRect& clip,
                                bool bilinear, int32_t tiling);

// Exact 2:1 reduction of the whole source into the destination's (0, 0, w / 2, h / 2).
int32_t HalveOffscreen(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source);
// Reduction by 2^k for a scale of 2^-k (k >= 1, within 1e-8) of the destination rectangle.
int32_t ReduceOffscreenByPowerOfTwo(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                                    const QVVOffscreen::Pointer& source, double scale);

}  // namespace Quivane
