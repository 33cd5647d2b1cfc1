#pragma once

#include <cstdint>
#include <memory>

#include "raster/QVVOffscreen.h"

namespace Quivane {

// What a native drawing service needs to draw into an offscreen: the offscreen itself,
// shared so that it outlives the drawing, and the 32-bit pixel format its bytes are read
// as: ARGB when the offscreen has an alpha plane, else RGB.
class QVNativeSurface {
 public:
  static constexpr uint32_t kFormatARGB32 = 0x26200A;
  static constexpr uint32_t kFormatRGB32 = 0x22009;

  // QVAllocException 400 when the descriptor cannot be allocated.
  static std::unique_ptr<QVNativeSurface> Create(const QVVOffscreen::Pointer& offscreen);

  explicit QVNativeSurface(const QVVOffscreen::Pointer& offscreen);
  QVNativeSurface(const QVNativeSurface&) = delete;
  QVNativeSurface& operator=(const QVNativeSurface&) = delete;

  const QVVOffscreen::Pointer& GetOffscreen() const { return m_offscreen; }
  uint32_t GetPixelFormat() const { return m_pixelFormat; }

 private:
  QVVOffscreen::Pointer m_offscreen;
  uint32_t m_pixelFormat;
};

}  // namespace Quivane
