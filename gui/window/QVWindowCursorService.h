#pragma once

#include <cstdint>
#include <memory>

#include "appcore/resources/QVCursorService.h"

namespace Quivane {

class QVCursor;

namespace Legacy {
struct QVNativeCursor;
}

// Makes the cursors of QVCursor as cursors of the native window layer, so that a window can
// show any cursor a view names. Installed while the window registry exists.
class QVWindowCursorService : public QVCursorService {
 public:
  std::unique_ptr<NativeCursor> CreateSystem(int32_t standardId) override;
  std::unique_ptr<NativeCursor> CreateFromOffscreen(const std::shared_ptr<QVVOffscreen>& image,
                                                    const SRect& area, const SPoint& hotSpot) override;

  // The native cursor behind a cursor this service made; null for no cursor, or one made
  // before the service was installed.
  static const Legacy::QVNativeCursor* NativeOf(const QVCursor* cursor);
};

}  // namespace Quivane
