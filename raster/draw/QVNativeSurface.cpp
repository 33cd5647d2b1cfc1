#include "raster/draw/QVNativeSurface.h"

#include <new>

#include "foundation/QVAllocException.h"

namespace Quivane {
namespace {

// Bit 0 of an offscreen's pixel format code is its alpha plane.
constexpr int32_t kAlphaPlaneBit = 0x1;
constexpr int16_t kOutOfMemory = 400;

}  // namespace

std::unique_ptr<QVNativeSurface> QVNativeSurface::Create(const QVVOffscreen::Pointer& offscreen) {
  try {
    return std::make_unique<QVNativeSurface>(offscreen);
  } catch (const std::bad_alloc&) {
    ThrowQVAllocException(kOutOfMemory, static_cast<int64_t>(sizeof(QVNativeSurface)));
  }
}

QVNativeSurface::QVNativeSurface(const QVVOffscreen::Pointer& offscreen)
    : m_offscreen(offscreen),
      m_pixelFormat(offscreen && (offscreen->GetPixelFormat() & kAlphaPlaneBit) != 0 ? kFormatARGB32
                                                                                     : kFormatRGB32) {}

}  // namespace Quivane
