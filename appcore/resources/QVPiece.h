#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"

namespace Quivane {

class QVChannel;
class QVGraphicContext;
class QVRGBColor;
class QVVOffscreen;

// A rectangular part of a shared image: an icon, a button face, a skin part. Copies share
// the image, so pieces are cheap to pass around. The source rectangle always lies inside
// the image; an empty piece has no image and an all-zero rectangle.
//
// The drawing operations take the region that starts at (sx, sy) inside the source
// rectangle and is w x h large. The region is cut to the source rectangle, but the
// destination is not moved by what was cut on the left or top: a region starting at
// sx = -5 draws the piece's left edge at x, not at x + 5. An empty region, or a piece
// without an image, draws nothing.
class QVPiece {
 public:
  QVPiece();
  // The whole image; an empty pointer gives an empty piece.
  explicit QVPiece(const std::shared_ptr<QVVOffscreen>& image);
  // `rect` cut to the image; a rectangle empty in x or in y stands for the whole image.
  QVPiece(const std::shared_ptr<QVVOffscreen>& image, const SRect& rect);
  QVPiece(const QVPiece&) = default;
  QVPiece& operator=(const QVPiece&) = default;
  virtual ~QVPiece();

  void Reset();
  const std::shared_ptr<QVVOffscreen>& GetImage() const { return m_image; }
  SRect GetRect() const { return m_rect; }

  // Through the context's toned image drawing, with its mode, tint and alpha.
  void Draw(QVGraphicContext& gc, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
            int32_t mode, const QVRGBColor& tint, const QVChannel& tintAmount, const QVChannel& alpha) const;
  // Copies the region into the target at (x, y), converting between pixel formats.
  void CopyTo(const std::shared_ptr<QVVOffscreen>& target, int32_t x, int32_t y, int32_t sx, int32_t sy,
              int32_t w, int32_t h) const;
  // Composes the region onto the target at (x, y) with a blend mode and an opacity (256 full).
  void BlendTo(const std::shared_ptr<QVVOffscreen>& target, int32_t x, int32_t y, int32_t sx, int32_t sy,
               int32_t w, int32_t h, int32_t mode, int32_t alpha) const;
  // With `scale`, the region resampled to dw x dh and composed onto the target at (x, y);
  // without, the region copied unscaled into (x, y, x + dw, y + dh).
  void DrawScaled(const std::shared_ptr<QVVOffscreen>& target, int32_t x, int32_t y, int32_t dw, int32_t dh,
                  int32_t sx, int32_t sy, int32_t w, int32_t h, bool scale, int32_t mode,
                  int32_t alpha) const;

 private:
  // The region in image coordinates; false when nothing is to be drawn.
  bool SelectRegion(int32_t sx, int32_t sy, int32_t w, int32_t h, SRect& out) const;

  std::shared_ptr<QVVOffscreen> m_image;
  SRect m_rect;
};

}  // namespace Quivane
