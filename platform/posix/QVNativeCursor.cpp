#include "platform/api/QVNativeCursor.h"

#include <new>
#include <vector>

#include "platform/posix/NativeWindowState.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane::Legacy {

QVNativeCursor* QVNativeCursor::CreateSystem(int32_t number) {
  QVWindowBackEnd* backEnd = QVWindowBackEnd::Get();
  if (!backEnd) return nullptr;
  uint64_t handle = backEnd->CreateSystemCursor(number);
  if (!handle) return nullptr;
  auto* cursor = new (std::nothrow) QVNativeCursor;
  if (!cursor) {
    backEnd->DeleteCursor(handle);
    return nullptr;
  }
  // Shapes of the system are freed with their records too: X gives each its own id.
  cursor->owned = 1;
  cursor->handle = handle;
  return cursor;
}

QVNativeCursor* QVNativeCursor::CreateFromOffscreen(QVVOffscreen& offscreen, const SRect& area, int32_t hotX,
                                                    int32_t hotY) {
  QVWindowBackEnd* backEnd = QVWindowBackEnd::Get();
  auto* cursor = new (std::nothrow) QVNativeCursor;
  if (!cursor || !backEnd) return cursor;
  cursor->owned = 1;
  int32_t size = backEnd->GetCursorSize();
  SRect r = area;
  if (r.right - r.left > size) {
    r.left = (r.left + r.right - size) / 2;
    r.right = r.left + size;
  }
  if (r.bottom - r.top > size) {
    r.top = (r.top + r.bottom - size) / 2;
    r.bottom = r.top + size;
  }
  std::vector<uint8_t> image(static_cast<size_t>(size) * size * 4, 0);
  QVVOffscreenAccessor access(&offscreen);
  int32_t channel = offscreen.GetChannelBytes();
  int32_t top = channel - 1;  // the byte holding a sample's top eight bits
  if (access.BeginRect(0, r)) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        if (!access.MoveTo(x, y)) continue;
        const uint8_t* color = access.GetPixel();
        const uint8_t* alpha = access.GetAlpha();
        uint8_t a = alpha ? alpha[top] : color[3 * channel + top];
        if (a == 0) continue;  // stays transparent
        uint8_t* out = &image[(static_cast<size_t>(y - r.top) * size + (x - r.left)) * 4];
        // The image of a cursor is premultiplied.
        out[0] = static_cast<uint8_t>(color[top] * a / 255);
        out[1] = static_cast<uint8_t>(color[channel + top] * a / 255);
        out[2] = static_cast<uint8_t>(color[2 * channel + top] * a / 255);
        out[3] = a;
      }
  }
  SSurfacePixels pixels{image.data(), size, size, size * 4};
  cursor->handle = backEnd->CreateImageCursor(pixels, hotX - r.left, hotY - r.top);
  return cursor;
}

uint64_t QVNativeCursor::GetHandle(const QVNativeCursor* cursor) { return cursor ? cursor->handle : 0; }

void QVNativeCursor::Delete(QVNativeCursor* cursor) {
  if (!cursor) return;
  if (cursor->owned && cursor->handle)
    if (QVWindowBackEnd* backEnd = QVWindowBackEnd::Get()) backEnd->DeleteCursor(cursor->handle);
  delete cursor;
}

}  // namespace Quivane::Legacy
