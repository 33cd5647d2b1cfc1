#include "appcore/resources/QVPiece.h"

#include <algorithm>

#include "raster/OffscreenBlend.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenResample.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

namespace {

SRect BoundsOf(const std::shared_ptr<QVVOffscreen>& image) {
  if (!image) return SRect{};
  return image->GetBounds();
}

// Offsets come from callers' layout arithmetic; the request is formed in 64 bits and cut
// to the source rectangle, so no sum can wrap.
int32_t Clamp(int64_t value, int32_t low, int32_t high) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
}

}  // namespace

QVPiece::QVPiece() = default;

QVPiece::QVPiece(const std::shared_ptr<QVVOffscreen>& image) : m_image(image), m_rect(BoundsOf(image)) {}

QVPiece::QVPiece(const std::shared_ptr<QVVOffscreen>& image, const SRect& rect) : m_image(image) {
  m_rect = BoundsOf(image);
  if (!rect.IsEmpty()) m_rect.Intersect(rect);
}

QVPiece::~QVPiece() = default;

void QVPiece::Reset() {
  m_image.reset();
  m_rect = SRect{};
}

bool QVPiece::SelectRegion(int32_t sx, int32_t sy, int32_t w, int32_t h, SRect& out) const {
  if (!m_image || m_rect.IsEmpty()) return false;
  int64_t left = int64_t{m_rect.left} + sx;
  int64_t top = int64_t{m_rect.top} + sy;
  out.left = Clamp(left, m_rect.left, m_rect.right);
  out.top = Clamp(top, m_rect.top, m_rect.bottom);
  out.right = Clamp(left + w, m_rect.left, m_rect.right);
  out.bottom = Clamp(top + h, m_rect.top, m_rect.bottom);
  return !out.IsEmpty();
}

void QVPiece::Draw(QVGraphicContext& gc, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t w, int32_t h,
                   int32_t mode, const QVRGBColor& tint, const QVChannel& tintAmount,
                   const QVChannel& alpha) const {
  SRect region;
  if (!SelectRegion(sx, sy, w, h, region)) return;
  gc.DrawImageToned(x, y, m_image, region.left, region.top, region.GetWidth(), region.GetHeight(), mode, tint,
                    tintAmount, alpha);
}

void QVPiece::CopyTo(const std::shared_ptr<QVVOffscreen>& target, int32_t x, int32_t y, int32_t sx,
                     int32_t sy, int32_t w, int32_t h) const {
  SRect region;
  if (!target || !SelectRegion(sx, sy, w, h, region)) return;
  CopyOffscreenRect(target.get(), x, y, region.GetWidth(), region.GetHeight(), m_image.get(), region.left,
                    region.top, 1);
}

void QVPiece::BlendTo(const std::shared_ptr<QVVOffscreen>& target, int32_t x, int32_t y, int32_t sx,
                      int32_t sy, int32_t w, int32_t h, int32_t mode, int32_t alpha) const {
  SRect region;
  if (!target || !SelectRegion(sx, sy, w, h, region)) return;
  BlendOffscreen(target.get(), x, y, region.GetWidth(), region.GetHeight(), m_image.get(), region.left,
                 region.top, mode, alpha, 0);
}

void QVPiece::DrawScaled(const std::shared_ptr<QVVOffscreen>& target, int32_t x, int32_t y, int32_t dw,
                         int32_t dh, int32_t sx, int32_t sy, int32_t w, int32_t h, bool scale, int32_t mode,
                         int32_t alpha) const {
  SRect region;
  if (!target || dw <= 0 || dh <= 0 || !SelectRegion(sx, sy, w, h, region)) return;
  if (!scale) {
    CopyOffscreenRect(target.get(), x, y, std::min(dw, region.GetWidth()), std::min(dh, region.GetHeight()),
                      m_image.get(), region.left, region.top, 1);
    return;
  }
  auto scaled = QVVOffscreen::CreateShared();
  scaled->CopyLayoutFrom(static_cast<uint32_t>(dw), static_cast<uint32_t>(dh), *m_image);
  if (ScaleOffscreenIsolated(scaled, SRect{0, 0, dw, dh}, m_image, region, kResampleAutomatic) == 0) return;
  BlendOffscreen(target.get(), x, y, dw, dh, scaled.get(), 0, 0, mode, alpha, 0);
}

}  // namespace Quivane
