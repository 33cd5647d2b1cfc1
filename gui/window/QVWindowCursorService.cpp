#include "gui/window/QVWindowCursorService.h"

#include "appcore/resources/QVCursor.h"
#include "platform/api/QVNativeCursor.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

namespace {

class NativeLayerCursor : public QVCursorService::NativeCursor {
 public:
  explicit NativeLayerCursor(Legacy::QVNativeCursor* cursor) : m_cursor(cursor) {}
  NativeLayerCursor(const NativeLayerCursor&) = delete;
  NativeLayerCursor& operator=(const NativeLayerCursor&) = delete;
  ~NativeLayerCursor() override { Legacy::QVNativeCursor::Delete(m_cursor); }

  const Legacy::QVNativeCursor* Get() const { return m_cursor; }

 private:
  Legacy::QVNativeCursor* m_cursor;
};

std::unique_ptr<QVCursorService::NativeCursor> Wrap(Legacy::QVNativeCursor* cursor) {
  if (!cursor) return nullptr;
  return std::make_unique<NativeLayerCursor>(cursor);
}

}  // namespace

std::unique_ptr<QVCursorService::NativeCursor> QVWindowCursorService::CreateSystem(int32_t standardId) {
  // The standard ids are the layer's cursor numbers.
  return Wrap(Legacy::QVNativeCursor::CreateSystem(standardId));
}

std::unique_ptr<QVCursorService::NativeCursor> QVWindowCursorService::CreateFromOffscreen(
    const std::shared_ptr<QVVOffscreen>& image, const SRect& area, const SPoint& hotSpot) {
  if (!image) return nullptr;
  return Wrap(Legacy::QVNativeCursor::CreateFromOffscreen(*image, area, hotSpot.x, hotSpot.y));
}

const Legacy::QVNativeCursor* QVWindowCursorService::NativeOf(const QVCursor* cursor) {
  if (!cursor) return nullptr;
  const auto* native = dynamic_cast<const NativeLayerCursor*>(cursor->GetNativeCursor());
  return native ? native->Get() : nullptr;
}

}  // namespace Quivane
