#include "text/GlyphBitmapCopy.h"

#include <cstring>

#include "foundation/QVAllocException.h"

namespace Quivane {

QVBitmap::Pointer CopyGlyphBitmap(const QVBitmap& source) {
  QVBitmap::Pointer copy = QVBitmap::CreateShared();
  if (!copy->Init(source.GetWidth(), source.GetHeight(), source.GetChannelBytes(), source.GetPixelFormat())) {
    ThrowQVAllocException(400, int64_t{source.GetRowBytes()} * source.GetHeight());
  }
  const size_t bytes = static_cast<size_t>(source.GetRowBytes()) * static_cast<size_t>(source.GetHeight());
  if (bytes > 0) std::memcpy(copy->GetPixels(), source.GetPixels(), bytes);
  return copy;
}

}  // namespace Quivane
