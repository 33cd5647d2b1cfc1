#include "text/GlyphCoverage.h"

#include <algorithm>

#include "foundation/QVAllocException.h"

namespace Quivane {

namespace {

QVBitmap::Pointer NewCoverage(int32_t width, int32_t height) {
  QVBitmap::Pointer bitmap = QVBitmap::CreateShared();
  if (!bitmap->Init(width, height, 1, 1)) ThrowQVAllocException(400, int64_t{width} * height);
  return bitmap;
}

}  // namespace

QVBitmap::Pointer MakeCoverageBitmap(const QVBitmap1Bit& oneBit, int32_t width, int32_t height,
                                     int32_t scale) {
  // Only bits inside both the requested size and the one-bit image count.
  const int32_t inkWidth = std::min(width, oneBit.GetWidth());
  const int32_t inkHeight = std::min(height, oneBit.GetHeight());
  if (scale != 4) {
    QVBitmap::Pointer coverage = NewCoverage(std::max(width, 0), std::max(height, 0));
    for (int32_t y = 0; y < coverage->GetHeight(); ++y) {
      uint8_t* row = coverage->GetPixelAddress(0, y);
      for (int32_t x = 0; x < coverage->GetWidth(); ++x) {
        row[x] = x < inkWidth && y < inkHeight && oneBit.Get(x, y) ? 255 : 0;
      }
    }
    return coverage;
  }
  QVBitmap::Pointer coverage = NewCoverage(std::max(width / 4, 1), std::max(height / 4, 1));
  for (int32_t y = 0; y < coverage->GetHeight(); ++y) {
    uint8_t* row = coverage->GetPixelAddress(0, y);
    for (int32_t x = 0; x < coverage->GetWidth(); ++x) {
      int32_t count = 0;
      for (int32_t sy = 4 * y; sy < std::min(4 * y + 4, inkHeight); ++sy) {
        for (int32_t sx = 4 * x; sx < std::min(4 * x + 4, inkWidth); ++sx)
          count += oneBit.Get(sx, sy) ? 1 : 0;
      }
      row[x] = static_cast<uint8_t>(count * 255 / 16);
    }
  }
  return coverage;
}

}  // namespace Quivane
